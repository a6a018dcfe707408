#include "vehicle/Bus.h"

#include <cmath>
#include <cstring>
#include <string>

#include <tinyxml2.h>

#include "Graphics/GraphicsManager.h"
#include "Graphics/Light.h"
#include "Graphics/RModel.h"
#include "Graphics/RenderObject.h"
#include "physics/BulletMath.h"
#include "physics/CollisionGroups.h"
#include "physics/ConstraintHinge.h"
#include "physics/ConstraintHinge2.h"
#include "physics/PhysicalBodyConvexHull.h"
#include "physics/PhysicalBodyCylinder.h"
#include "physics/PhysicsManager.h"
#include "resources/DataFile.h"
#include "resources/DataPath.h"
#include "resources/ResourceManager.h"
#include "scene/BulletHelpers.h"
#include "scene/Helpers.h"
#include "scene/SceneManager.h"
#include "scene/SceneObject.h"
#include "sound/SoundComponent.h"
#include "sound/SoundManager.h"
#include "vehicle/DoorSE.h"
#include "vehicle/DoorSimple.h"
#include "vehicle/Engine.h"
#include "vehicle/Gearbox.h"

namespace
{
// Suspension travel along the spring axis: up into the body, down out of it.
constexpr float kSuspensionUp = 0.25f;
constexpr float kSuspensionDown = -0.14f;

// Bounds on what a configuration file can ask of the physics: a bus is
// some metres long, and its masses, springs and brakes are hundreds at most.
// Numbers far beyond these (or not finite) make the solver's sums overflow
// within a step, and the whole bus then sits at a position of NaN.
constexpr float kMaxBusLength = 100.0f;
constexpr float kMaxBusNumber = 1.0e4f;

// A configuration file has no root of its own: Gearbox, Engine and Object
// stand side by side.
const DataFileKind kBusConfigFile = {nullptr, "", "the bus is not built", false};

// The configuration file being read, for the lines of the readers below;
// set only while loadXMLdata runs.
const DataFile* configFile = nullptr;

const char* text(const tinyxml2::XMLElement* element, const char* name)
{
    return DataFile::text(element, name);
}

float number(const tinyxml2::XMLElement* element, const char* name)
{
    return configFile->bounded(element, name, kMaxBusNumber);
}

// A moving part's mass. Bullet takes a mass of 0 or less for a body that
// never moves: a bus body, wheel or door without one stands fixed in the
// world, and the bus with it. Read as the design reads it, with a line
// that says so.
float partMass(const tinyxml2::XMLElement* element, const char* name = "mass")
{
    const float mass = number(element, name);
    if (!(mass > 0.0f))
        configFile->report(element->Name(), " ", name, " \"", DataFile::text(element, name),
                           "\" is not above 0: the part is fixed where it stands and does not move");
    return mass;
}

glm::vec3 vec3(const tinyxml2::XMLElement* element, const char* name)
{
    return configFile->boundedVec3(element, name, kMaxBusLength);
}

template <typename... Parts>
void report(const Parts&... parts)
{
    configFile->report(parts...);
}

}  // namespace

Bus::Bus(SceneManager* sceneManager, PhysicsManager* physicsManager, SoundManager* soundManager, std::string name)
    : _sceneObject(nullptr),
      _chassisBody(nullptr),
      _sceneManager(sceneManager),
      _physicsManager(physicsManager),
      _soundManager(soundManager),
      _gearbox(nullptr),
      _engine(nullptr),
      _steeringWheelObject(nullptr),
      _driverPosition(0.0f, 0.0f, 0.0f),
      _isEnableLights(false),
      _isEnableHeadlights(false),
      _collidesWith(COL_MASK_BUS),
      _accelerate(false),
      _brake(false),
      _handbrake(true),
      _maxSteerAngle(0.55f),
      _steerSpeed(0.5f),
      _position(0.0f),
      _rotation(0.0f)
{
    logLine("Bus Konstruktor");
    loadXMLdata(name);
}

Bus::~Bus()
{
    logLine("Bus Destruktor");
    delete _gearbox;
    delete _engine;
    for (Wheel* wheel : _wheels)
    {
        if (wheel->suspension != nullptr)
        {
            // Handed back by the manager: ours to delete, which also takes
            // it off both bodies' lists.
            _physicsManager->removeConstraint(wheel->suspension);
            delete wheel->suspension;
        }
        delete wheel;
    }
    for (Door* door : _doors)
        delete door;
    _wheels.clear();
    _doors.clear();
}

Door* Bus::getDoor(unsigned char index) const
{
    return index < _doors.size() ? _doors[index] : nullptr;
}

void Bus::loadXMLdata(std::string name)
{
    if (name.empty())
    {
        logFileProblem("game.xml", "game.xml: the Bus element names no bus; the bus is not built");
        return;
    }
    _busFolder = "Buses/" + name + "/";
    _texturePath = _busFolder;
    if (_sceneManager == nullptr || _physicsManager == nullptr)
    {
        logLine(_busFolder, "config.xml: no scene or physics manager; the bus is not built");
        return;
    }
    DataFile file;
    if (!file.open("Buses/", name + "/config.xml", kBusConfigFile))
        return;
    configFile = &file;
    struct Forget
    {
        ~Forget() { configFile = nullptr; }
    } forget;

    if (const tinyxml2::XMLElement* gearbox = file.topElement("Gearbox"))
        _gearbox = new Gearbox(text(gearbox, "model"));
    else
        report("no Gearbox element; the bus cannot drive");
    if (const tinyxml2::XMLElement* engine = file.topElement("Engine"))
        _engine = new Engine(text(engine, "model"));
    else
        report("no Engine element; the bus cannot drive");

    const tinyxml2::XMLElement* object = file.topElement("Object");
    if (object == nullptr)
    {
        report("no Object element; the bus has no body");
        return;
    }
    const char* objectName = text(object, "name");
    logLine("XML DATA");
    logLine(objectName);
    _sceneObject = _sceneManager->addSceneObject(objectName);

    if (_engine != nullptr && !_engine->getSoundFilename().empty())
    {
        if (SoundComponent* sound = addSound(_engine->getSoundFilename(), true))
            _sceneObject->addComponent(sound);
    }

    std::vector<const tinyxml2::XMLElement*> mirrors;
    for (const tinyxml2::XMLElement* element = object->FirstChildElement(); element != nullptr;
         element = element->NextSiblingElement())
    {
        const char* elementName = element->Name();
        if (std::strcmp(elementName, "transform") == 0)
            readTransform(element);
        else if (std::strcmp(elementName, "body") == 0)
        {
            if (!readBody(element))
                return;
        }
        else if (std::strcmp(elementName, "wheel") == 0)
            readWheel(element);
        else if (std::strcmp(elementName, "door") == 0)
            readDoor(element);
        else if (std::strcmp(elementName, "steering_wheel") == 0)
            readSteeringWheel(element);
        else if (std::strcmp(elementName, "driver") == 0)
            _driverPosition = vec3(element, "position");
        else if (std::strcmp(elementName, "light") == 0)
            readLight(element);
        else if (std::strcmp(elementName, "headlights") == 0)
            readHeadlight(element);
        else if (std::strcmp(elementName, "brakes") == 0)
            readBrakes(element);
        else if (std::strcmp(elementName, "stop_brake") == 0)
            readStopBrake(element);
        else if (std::strcmp(elementName, "kneeling") == 0)
            readKneeling(element);
        else if (std::strcmp(elementName, "indicators") == 0)
            readIndicators(element);
        else if (std::strcmp(elementName, "passengers") == 0)
            readPassengers(element);
        else if (std::strcmp(elementName, "mirror") == 0)
            mirrors.push_back(element);
    }
    readMirrors(mirrors);

    // Wheels and doors before the body have said so one by one; this says
    // what the bus as a whole lacks.
    if (_chassisBody == nullptr)
        report("no body element; the bus has no body and cannot drive");
    else if (_wheels.empty())
        report("no wheels were built; the bus cannot drive");

    _sceneObject->setPosition(_position);
    _sceneObject->setRotation(_rotation);
    setHandbrakeLock(_handbrake);
}

void Bus::readTransform(const tinyxml2::XMLElement* element)
{
    // Without a "scale" the bus keeps its size: a scale of zero would fold
    // every wheel and door onto the body's origin.
    if (element->Attribute("scale") != nullptr)
        _sceneObject->setScale(vec3(element, "scale"));
    _position = vec3(element, "position");
    _rotation = vec3(element, "rotation");
}

bool Bus::readBody(const tinyxml2::XMLElement* element)
{
    // A second body would be a second chassis in the same scene object,
    // pulled apart from the first by the solver; the wheels and doors are
    // already joined to the first.
    if (_chassisBody != nullptr)
    {
        report("a second body element is ignored; the bus keeps its first body");
        return true;
    }
    // A texture folder outside the data folder would only be refused file by
    // file later; the bus folder itself serves instead.
    const char* textures = text(element, "textures");
    const std::string folder = *textures != '\0' ? dataFilePath(_texturePath, textures) : _texturePath;
    if (!folder.empty())
        _texturePath = folder + "/";
    RModel* model = loadBusModel(text(element, "model"), _texturePath);
    if (model != nullptr)
        _sceneObject->addComponent(GraphicsManager::getInstance()->addRenderObject(new RenderObject(model)));

    if (model == nullptr || model->getCollisionMeshSize() == 0)
    {
        logFileProblem(_busFolder + "config.xml", "ERROR: Collision mesh not found in bus model!\n");
        return false;
    }
    _chassisBody = _physicsManager->createPhysicalBodyConvexHull(
        model->getCollisionMesh(), model->getCollisionMeshSize(), partMass(element), COL_BUS_BODY,
        static_cast<short>(_collidesWith));
    _chassisBody->getRigidBody()->setActivationState(DISABLE_DEACTIVATION);
    _sceneObject->addComponent(_chassisBody);
    return true;
}

void Bus::readWheel(const tinyxml2::XMLElement* element)
{
    logLine("XML: Wheel data");
    const char* name = text(element, "name");
    if (_chassisBody == nullptr)
    {
        report("wheel ", name, " comes before the bus body; skipped");
        return;
    }
    const glm::vec3 localPosition = vec3(element, "position");
    const glm::vec3 position = _chassisBody->getSceneObject()->transformLocalPointToGlobal(localPosition);

    SceneObject* wheelObject = addModelObject(name, loadBusModel(text(element, "model"), _texturePath));
    wheelObject->setPosition(position);

    const float radius = number(element, "radius");
    PhysicalBodyCylinder* body = _physicsManager->createPhysicalBodyCylinder(
        btVector3(number(element, "width"), radius, radius), partMass(element), ALIGN_X, COL_BUS_WHEEL,
        COL_MASK_BUS);
    body->getRigidBody()->setFriction(10.0f);
    body->setRestitution(0.1f);
    wheelObject->addComponent(body);

    // The joint reads its anchor in the bus body's frame: the wheel's place
    // in bus coordinates is its global position at any scale of the bus.
    ConstraintHinge2* suspension = _physicsManager->createConstraintHinge2(
        _chassisBody, body, toBullet(localPosition), btVector3(0.0f, 1.0f, 0.0f), btVector3(1.0f, 0.0f, 0.0f));
    if (suspension != nullptr)
    {
        suspension->setSuspension(number(element, "stiffness"), number(element, "damping"), kSuspensionDown,
                                  kSuspensionUp);
        suspension->setSteeringAngle(0.0f);
    }

    Wheel* wheel = new Wheel;
    wheel->body = body;
    wheel->suspension = suspension;
    wheel->steering = toInt(text(element, "steering")) != 0;
    wheel->powered = toInt(text(element, "powered")) != 0;
    wheel->currentAngle = 0.0f;
    wheel->brakeForce = number(element, "brakeForce");
    wheel->side = std::strcmp(text(element, "side"), "right") == 0 ? 0 : 1;
    _wheels.push_back(wheel);
}

void Bus::readDoor(const tinyxml2::XMLElement* element)
{
    logLine("XML: Door data");
    const char* name = text(element, "name");
    const char* type = text(element, "type");
    const bool simple = std::strcmp(type, "s") == 0;
    if (!simple && std::strcmp(type, "se") != 0)
    {
        report("door ", name, " has unknown type \"", type, "\" (not \"s\" or \"se\"); skipped");
        return;
    }
    if (_chassisBody == nullptr)
    {
        report("door ", name, " comes before the bus body; skipped");
        return;
    }
    if (_doors.size() >= 127)
    {
        report("door ", name, " is one door too many (127 at most); skipped");
        return;
    }
    const char group = static_cast<char>(toInt(text(element, "group")));
    const char* openName = text(element, "doorOpenSound");
    logLine("Door open sound:", _busFolder, openName);
    SoundComponent* openSound = addSound(dataFilePath(_busFolder, openName), false);
    SoundComponent* closeSound = addSound(dataFilePath(_busFolder, text(element, "doorCloseSound")), false);

    SceneObject* leaf = nullptr;
    Door* door = simple ? readDoorSimple(element, openSound, closeSound, group, &leaf)
                        : readDoorSE(element, openSound, closeSound, group, &leaf);
    if (leaf != nullptr)
    {
        if (openSound != nullptr)
            leaf->addComponent(openSound);
        if (closeSound != nullptr)
            leaf->addComponent(closeSound);
    }
    _doors.push_back(door);
}

Door* Bus::readDoorSimple(const tinyxml2::XMLElement* element, SoundComponent* openSound, SoundComponent* closeSound,
                          char group, SceneObject** leafObject)
{
    const glm::vec3 position = _sceneObject->transformLocalPointToGlobal(vec3(element, "position"));
    PhysicalBodyConvexHull* body = addDoorPart(text(element, "name"), text(element, "model"),
                                               partMass(element), position, COL_BUS_DOOR, COL_MASK_BUS,
                                               leafObject);
    ConstraintHinge* hinge = addHinge(_chassisBody, body, element, "pivotA", "pivotB");
    RenderObject* render = static_cast<RenderObject*>((*leafObject)->getComponent(CT_RENDER_OBJECT));
    return new DoorSimple(render != nullptr ? render->getModel() : nullptr, body, hinge, openSound, closeSound,
                          group);
}

Door* Bus::readDoorSE(const tinyxml2::XMLElement* element, SoundComponent* openSound, SoundComponent* closeSound,
                      char group, SceneObject** leafObject)
{
    // All three parts are placed through the bus's transform, like wheels
    // and simple doors, so that a bus file with a transform position does
    // not count that position twice once the bus is moved to it.
    const glm::vec3 armPosition = vec3(element, "armPosition");
    SceneObject* armObject = nullptr;
    PhysicalBodyConvexHull* arm = addDoorPart(
        text(element, "armName"), text(element, "arm"), partMass(element, "armMass"),
        _sceneObject->transformLocalPointToGlobal(armPosition), COL_BUS_DOOR, COL_MASK_BUS, &armObject);
    ConstraintHinge* armHinge = addHinge(_chassisBody, arm, element, "armPivotA", "armPivotB");

    SceneObject* arm2Object = nullptr;
    PhysicalBodyConvexHull* arm2 = addDoorPart(
        text(element, "arm2Name"), text(element, "arm2"), partMass(element, "arm2Mass"),
        _sceneObject->transformLocalPointToGlobal(vec3(element, "arm2Position")), COL_BUS_DOOR, COL_NOTHING,
        &arm2Object);
    addHinge(_chassisBody, arm2, element, "arm2PivotA", "arm2PivotB");

    PhysicalBodyConvexHull* leaf = addDoorPart(
        text(element, "name"), text(element, "model"), partMass(element),
        _sceneObject->transformLocalPointToGlobal(armPosition + vec3(element, "position")), COL_BUS_DOOR,
        COL_MASK_DOOR, leafObject);
    const RotationDir dir = std::strcmp(text(element, "rotationDir"), "CCW") == 0 ? CCW : CW;
    ConstraintHinge* leafHinge = addHinge(arm, leaf, element, "pivotA", "pivotB");
    addHinge(arm2, leaf, element, "pivotC", "pivotD");

    RenderObject* armRender = static_cast<RenderObject*>(armObject->getComponent(CT_RENDER_OBJECT));
    DoorSE* door = new DoorSE(nullptr, nullptr, armRender != nullptr ? armRender->getModel() : nullptr, arm,
                              armHinge, leafHinge, openSound, closeSound, dir, group);
    const glm::vec2 armLimits = XMLstringToVec2(text(element, "arm1limits"));
    door->setArmLimits(armLimits.x, armLimits.y);
    return door;
}

void Bus::readSteeringWheel(const tinyxml2::XMLElement* element)
{
    _steeringWheelObject = addModelObject("steeringWheel", loadBusModel(text(element, "model"), "./"));
    _steeringWheelObject->setPosition(vec3(element, "position"));
    _steeringWheelObject->setRotation(vec3(element, "rotation") * kPi);
    // As for the bus's transform: without a "scale" the wheel keeps its size
    // rather than shrinking to nothing.
    if (element->Attribute("scale") != nullptr)
        _steeringWheelObject->setScale(vec3(element, "scale"));
    _sceneObject->addChild(_steeringWheelObject);
}

void Bus::readLight(const tinyxml2::XMLElement* element)
{
    const glm::vec3 attenuation = vec3(element, "attenuation");
    SceneObject* object = _sceneManager->addSceneObject("busLight" + toString(_lights.size()));
    Light* light = GraphicsManager::getInstance()->addPointLight(
        vec3(element, "color"), number(element, "ambientIntensity"), number(element, "diffuseIntensity"),
        LightAttenuation(attenuation.x, attenuation.y, attenuation.z));
    object->addComponent(light);
    object->setPosition(vec3(element, "position"));
    _sceneObject->addChild(object);
    light->setIsActive(_isEnableLights);
    _lights.push_back(light);
}

void Bus::readHeadlight(const tinyxml2::XMLElement* element)
{
    const glm::vec3 attenuation = vec3(element, "attenuation");
    SceneObject* object = _sceneManager->addSceneObject(text(element, "name"));
    Light* light = GraphicsManager::getInstance()->addSpotLight(
        vec3(element, "color"), number(element, "ambientIntensity"), number(element, "diffuseIntensity"),
        number(element, "cutoff"), LightAttenuation(attenuation.x, attenuation.y, attenuation.z));
    object->addComponent(light);
    object->setPosition(vec3(element, "position"));
    object->setRotation(vec3(element, "rotation"));
    _sceneObject->addChild(object);
    light->setIsActive(_isEnableHeadlights);
    _headlights.push_back(light);
}

SceneObject* Bus::addModelObject(const std::string& objectName, RModel* model)
{
    SceneObject* object = _sceneManager->addSceneObject(objectName);
    if (model != nullptr)
        object->addComponent(GraphicsManager::getInstance()->addRenderObject(new RenderObject(model)));
    return object;
}

RModel* Bus::loadBusModel(const char* file, const std::string& texturePath)
{
    const std::string path = dataFilePath(_busFolder, file);
    if (path.empty())
    {
        if (*file == '\0')
            report("a model is named by no file");
        return nullptr;
    }
    RModel* model = ResourceManager::getInstance()->loadModel(path, texturePath);
    if (model == nullptr)
        logFileProblem(_busFolder + "config.xml", path, ": the bus model cannot be loaded");
    return model;
}

PhysicalBodyConvexHull* Bus::addDoorPart(const std::string& objectName, const char* file, float mass,
                                         glm::vec3 position, short group, short mask, SceneObject** object)
{
    RModel* model = loadBusModel(file, _texturePath);
    *object = addModelObject(objectName, model);
    (*object)->setPosition(position);
    // Without a hull the part is a point at its origin: the door still
    // hinges and swings, and knocks against nothing. A model that is missing
    // has been named already; one without a hull is named here, since the
    // author sees the leaf drawn and would not know why it passes through
    // the kerb.
    const bool hasHull = model != nullptr && model->getCollisionMeshSize() > 0;
    if (model != nullptr && !hasHull)
        report("door part ", objectName, ": ", dataFilePath(_busFolder, file),
               " has no collision hull (no \"Collision\" material); the part is a point that collides with nothing");
    // The body keeps the array and reads it again when it is rebuilt.
    static glm::vec3 origin(0.0f);
    PhysicalBodyConvexHull* body =
        hasHull ? _physicsManager->createPhysicalBodyConvexHull(model->getCollisionMesh(),
                                                                model->getCollisionMeshSize(), mass, group, mask)
                : _physicsManager->createPhysicalBodyConvexHull(&origin, 1u, mass, group, mask);
    (*object)->addComponent(body);
    return body;
}

ConstraintHinge* Bus::addHinge(PhysicalBodyConvexHull* bodyA, PhysicalBodyConvexHull* bodyB,
                               const tinyxml2::XMLElement* element, const char* pivotA, const char* pivotB)
{
    // Held within the bus's reach like every other position: a pivot
    // 1e37 m away is finite, yet the solver's sums overflow on it.
    const btVector3 up(0.0f, 1.0f, 0.0f);
    const glm::vec3 a = vec3(element, pivotA);
    const glm::vec3 b = vec3(element, pivotB);
    return _physicsManager->createConstraintHinge(bodyA, bodyB, btVector3(a.x, a.y, a.z), btVector3(b.x, b.y, b.z), up,
                                                  up);
}

SoundComponent* Bus::addSound(const std::string& path, bool looping)
{
    // An empty path: no file named, or one refused already.
    if (_soundManager == nullptr || path.empty() || !isInsideDataFolder(path))
        return nullptr;
    return _soundManager->addSoundComponent(new SoundComponent(path, ST_VEHICLE, looping));
}
