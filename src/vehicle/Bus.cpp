#include "vehicle/Bus.h"

#include <cmath>
#include <cstring>
#include <iostream>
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
constexpr float kPi = 3.1415927f;

// Suspension travel along the spring axis: up into the body, down out of it.
constexpr float kSuspensionUp = 0.25f;
constexpr float kSuspensionDown = -0.14f;

const char* text(const char* value)
{
    return value != nullptr ? value : "";
}

// Bounds on what a configuration file can ask of the physics: a bus is
// some metres long, and its masses, springs and brakes are hundreds at most.
// Numbers far beyond these (or not finite) make the solver's sums overflow
// within a step, and the whole bus then sits at a position of NaN.
constexpr float kMaxBusLength = 100.0f;
constexpr float kMaxBusNumber = 1.0e4f;

// The configuration file being read, for the lines of the readers below.
std::string configFile;

float bounded(tinyxml2::XMLElement* element, const char* name, float value, float limit)
{
    if (std::isfinite(value) && std::fabs(value) <= limit)
        return value;
    const float used = std::isnan(value) ? 0.0f : std::copysign(limit, value);
    std::cout << configFile << ": " << element->Name() << " " << name << " \"" << text(element->Attribute(name))
              << "\" is not a number within +-" << limit << "; " << used << " used" << std::endl;
    return used;
}

float number(tinyxml2::XMLElement* element, const char* name)
{
    return bounded(element, name, XMLstringToFloat(element->Attribute(name)), kMaxBusNumber);
}

glm::vec3 vec3(tinyxml2::XMLElement* element, const char* name)
{
    glm::vec3 v = XMLstringToVec3(element->Attribute(name));
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(v[i]) || std::fabs(v[i]) > kMaxBusLength)
            return glm::vec3(bounded(element, name, v.x, kMaxBusLength), bounded(element, name, v.y, kMaxBusLength),
                             bounded(element, name, v.z, kMaxBusLength));
    return v;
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
    std::cout << "Bus Konstruktor" << std::endl;
    loadXMLdata(name);
}

Bus::~Bus()
{
    std::cout << "Bus Destruktor" << std::endl;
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
        std::cout << "game.xml: the Bus element names no bus; the bus is not built" << std::endl;
        return;
    }
    _busFolder = "Buses/" + name + "/";
    _texturePath = _busFolder;
    const std::string fileName = _busFolder + "config.xml";
    configFile = fileName;
    if (_sceneManager == nullptr || _physicsManager == nullptr)
    {
        std::cout << fileName << ": no scene or physics manager; the bus is not built" << std::endl;
        return;
    }
    if (!isInsideDataFolder(fileName))
    {
        std::cout << fileName << ": refused; the bus is not built" << std::endl;
        return;
    }
    tinyxml2::XMLDocument doc;
    if (doc.LoadFile(fileName.c_str()) != tinyxml2::XML_SUCCESS)
    {
        std::cout << fileName << ": cannot be read (" << doc.ErrorName() << "); the bus is not built" << std::endl;
        return;
    }

    if (tinyxml2::XMLElement* gearbox = doc.FirstChildElement("Gearbox"))
        _gearbox = new Gearbox(text(gearbox->Attribute("model")));
    else
        std::cout << fileName << ": no Gearbox element; the bus cannot drive" << std::endl;
    if (tinyxml2::XMLElement* engine = doc.FirstChildElement("Engine"))
        _engine = new Engine(text(engine->Attribute("model")));
    else
        std::cout << fileName << ": no Engine element; the bus cannot drive" << std::endl;

    tinyxml2::XMLElement* object = doc.FirstChildElement("Object");
    if (object == nullptr)
    {
        std::cout << fileName << ": no Object element; the bus has no body" << std::endl;
        return;
    }
    const char* objectName = text(object->Attribute("name"));
    std::cout << "XML DATA" << std::endl;
    std::cout << objectName << std::endl;
    _sceneObject = _sceneManager->addSceneObject(objectName);

    if (_engine != nullptr && !_engine->getSoundFilename().empty())
    {
        if (SoundComponent* sound = addSound(_engine->getSoundFilename(), true))
            _sceneObject->addComponent(sound);
    }

    for (tinyxml2::XMLElement* element = object->FirstChildElement(); element != nullptr;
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
    }

    // Wheels and doors before the body have said so one by one; this says
    // what the bus as a whole lacks.
    if (_chassisBody == nullptr)
        std::cout << fileName << ": no body element; the bus has no body and cannot drive" << std::endl;
    else if (_wheels.empty())
        std::cout << fileName << ": no wheels were built; the bus cannot drive" << std::endl;

    _sceneObject->setPosition(_position);
    _sceneObject->setRotation(_rotation);
    setHandbrakeLock(_handbrake);
}

void Bus::readTransform(tinyxml2::XMLElement* element)
{
    // Without a "scale" the bus keeps its size: a scale of zero would fold
    // every wheel and door onto the body's origin.
    if (element->Attribute("scale") != nullptr)
        _sceneObject->setScale(vec3(element, "scale"));
    _position = vec3(element, "position");
    _rotation = vec3(element, "rotation");
}

bool Bus::readBody(tinyxml2::XMLElement* element)
{
    const std::string textures = _texturePath + text(element->Attribute("textures")) + "/";
    // A texture folder outside the data folder would only be refused file by
    // file later; the bus folder itself serves instead.
    if (isInsideDataFolder(textures))
        _texturePath = textures;
    RModel* model = loadBusModel(element->Attribute("model"), _texturePath);
    if (model != nullptr)
        _sceneObject->addComponent(GraphicsManager::getInstance()->addRenderObject(new RenderObject(model)));

    if (model == nullptr || model->getCollisionMeshSize() == 0)
    {
        std::cout << "ERROR: Collision mesh not found in bus model!\n" << std::endl;
        return false;
    }
    if (_chassisBody != nullptr)
    {
        std::cout << "XML: a second body element is ignored; the bus keeps its first body" << std::endl;
        return true;
    }
    _chassisBody = _physicsManager->createPhysicalBodyConvexHull(
        model->getCollisionMesh(), model->getCollisionMeshSize(), number(element, "mass"), COL_BUS_BODY,
        static_cast<short>(_collidesWith));
    _chassisBody->getRigidBody()->setActivationState(DISABLE_DEACTIVATION);
    _sceneObject->addComponent(_chassisBody);
    return true;
}

void Bus::readWheel(tinyxml2::XMLElement* element)
{
    std::cout << "XML: Wheel data" << std::endl;
    const char* name = text(element->Attribute("name"));
    if (_chassisBody == nullptr)
    {
        std::cout << "XML: wheel " << name << " comes before the bus body; skipped" << std::endl;
        return;
    }
    const glm::vec3 localPosition = vec3(element, "position");
    const glm::vec3 position = _chassisBody->getSceneObject()->transformLocalPointToGlobal(localPosition);

    SceneObject* wheelObject = addModelObject(name, loadBusModel(element->Attribute("model"), _texturePath));
    wheelObject->setPosition(position);

    const float radius = number(element, "radius");
    PhysicalBodyCylinder* body = _physicsManager->createPhysicalBodyCylinder(
        btVector3(number(element, "width"), radius, radius), number(element, "mass"), ALIGN_X, COL_BUS_WHEEL,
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
    wheel->steering = toInt(element->Attribute("steering")) != 0;
    wheel->powered = toInt(element->Attribute("powered")) != 0;
    wheel->currentAngle = 0.0f;
    wheel->brakeForce = number(element, "brakeForce");
    wheel->side = std::strcmp(text(element->Attribute("side")), "right") == 0 ? 0 : 1;
    _wheels.push_back(wheel);
}

void Bus::readDoor(tinyxml2::XMLElement* element)
{
    std::cout << "XML: Door data" << std::endl;
    const char* name = text(element->Attribute("name"));
    const char* type = text(element->Attribute("type"));
    const bool simple = std::strcmp(type, "s") == 0;
    if (!simple && std::strcmp(type, "se") != 0)
    {
        std::cout << "XML: door " << name << " has unknown type \"" << type << "\" (not \"s\" or \"se\"); skipped"
                  << std::endl;
        return;
    }
    if (_chassisBody == nullptr)
    {
        std::cout << "XML: door " << name << " comes before the bus body; skipped" << std::endl;
        return;
    }
    if (_doors.size() >= 127)
    {
        std::cout << "XML: door " << name << " is one door too many (127 at most); skipped" << std::endl;
        return;
    }
    const char group = static_cast<char>(toInt(element->Attribute("group")));
    const std::string openPath = _busFolder + text(element->Attribute("doorOpenSound"));
    std::cout << "Door open sound:" << openPath << std::endl;
    SoundComponent* openSound = addSound(openPath, false);
    SoundComponent* closeSound = addSound(_busFolder + text(element->Attribute("doorCloseSound")), false);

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

Door* Bus::readDoorSimple(tinyxml2::XMLElement* element, SoundComponent* openSound, SoundComponent* closeSound,
                          char group, SceneObject** leafObject)
{
    const glm::vec3 position = _sceneObject->transformLocalPointToGlobal(vec3(element, "position"));
    PhysicalBodyConvexHull* body = addDoorPart(text(element->Attribute("name")), element->Attribute("model"),
                                               number(element, "mass"), position, COL_BUS_DOOR, COL_MASK_BUS,
                                               leafObject);
    ConstraintHinge* hinge = addHinge(_chassisBody, body, element, "pivotA", "pivotB");
    RenderObject* render = static_cast<RenderObject*>((*leafObject)->getComponent(CT_RENDER_OBJECT));
    return new DoorSimple(render != nullptr ? render->getModel() : nullptr, body, hinge, openSound, closeSound,
                          group);
}

Door* Bus::readDoorSE(tinyxml2::XMLElement* element, SoundComponent* openSound, SoundComponent* closeSound,
                      char group, SceneObject** leafObject)
{
    // All three parts are placed through the bus's transform, like wheels
    // and simple doors, so that a bus file with a transform position does
    // not count that position twice once the bus is moved to it.
    const glm::vec3 armPosition = vec3(element, "armPosition");
    SceneObject* armObject = nullptr;
    PhysicalBodyConvexHull* arm = addDoorPart(
        text(element->Attribute("armName")), element->Attribute("arm"), number(element, "armMass"),
        _sceneObject->transformLocalPointToGlobal(armPosition), COL_BUS_DOOR, COL_MASK_BUS, &armObject);
    ConstraintHinge* armHinge = addHinge(_chassisBody, arm, element, "armPivotA", "armPivotB");

    SceneObject* arm2Object = nullptr;
    PhysicalBodyConvexHull* arm2 = addDoorPart(
        text(element->Attribute("arm2Name")), element->Attribute("arm2"), number(element, "arm2Mass"),
        _sceneObject->transformLocalPointToGlobal(vec3(element, "arm2Position")), COL_BUS_DOOR, COL_NOTHING,
        &arm2Object);
    addHinge(_chassisBody, arm2, element, "arm2PivotA", "arm2PivotB");

    PhysicalBodyConvexHull* leaf = addDoorPart(
        text(element->Attribute("name")), element->Attribute("model"), number(element, "mass"),
        _sceneObject->transformLocalPointToGlobal(armPosition + vec3(element, "position")), COL_BUS_DOOR,
        COL_MASK_DOOR, leafObject);
    const RotationDir dir = std::strcmp(text(element->Attribute("rotationDir")), "CCW") == 0 ? CCW : CW;
    ConstraintHinge* leafHinge = addHinge(arm, leaf, element, "pivotA", "pivotB");
    addHinge(arm2, leaf, element, "pivotC", "pivotD");

    RenderObject* armRender = static_cast<RenderObject*>(armObject->getComponent(CT_RENDER_OBJECT));
    DoorSE* door = new DoorSE(nullptr, nullptr, armRender != nullptr ? armRender->getModel() : nullptr, arm,
                              armHinge, leafHinge, openSound, closeSound, dir, group);
    const glm::vec2 armLimits = XMLstringToVec2(element->Attribute("arm1limits"));
    door->setArmLimits(armLimits.x, armLimits.y);
    return door;
}

void Bus::readSteeringWheel(tinyxml2::XMLElement* element)
{
    _steeringWheelObject = addModelObject("steeringWheel", loadBusModel(element->Attribute("model"), "./"));
    _steeringWheelObject->setPosition(vec3(element, "position"));
    _steeringWheelObject->setRotation(vec3(element, "rotation") * kPi);
    _steeringWheelObject->setScale(vec3(element, "scale"));
    _sceneObject->addChild(_steeringWheelObject);
}

void Bus::readLight(tinyxml2::XMLElement* element)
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

void Bus::readHeadlight(tinyxml2::XMLElement* element)
{
    const glm::vec3 attenuation = vec3(element, "attenuation");
    SceneObject* object = _sceneManager->addSceneObject(text(element->Attribute("name")));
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
    const std::string path = _busFolder + text(file);
    if (!isInsideDataFolder(path))
        return nullptr;
    RModel* model = ResourceManager::getInstance()->loadModel(path, texturePath);
    if (model == nullptr)
        std::cout << path << ": the bus model cannot be loaded" << std::endl;
    return model;
}

PhysicalBodyConvexHull* Bus::addDoorPart(const std::string& objectName, const char* file, float mass,
                                         glm::vec3 position, short group, short mask, SceneObject** object)
{
    RModel* model = loadBusModel(file, _texturePath);
    *object = addModelObject(objectName, model);
    (*object)->setPosition(position);
    // Without a model the hull is a small ball at the part's origin (the
    // body says so): the door still hinges and swings, unseen.
    PhysicalBodyConvexHull* body = _physicsManager->createPhysicalBodyConvexHull(
        model != nullptr ? model->getCollisionMesh() : nullptr,
        model != nullptr ? model->getCollisionMeshSize() : 0u, mass, group, mask);
    (*object)->addComponent(body);
    return body;
}

ConstraintHinge* Bus::addHinge(PhysicalBodyConvexHull* bodyA, PhysicalBodyConvexHull* bodyB,
                               tinyxml2::XMLElement* element, const char* pivotA, const char* pivotB)
{
    const btVector3 up(0.0f, 1.0f, 0.0f);
    return _physicsManager->createConstraintHinge(bodyA, bodyB, XMLstringToBtVec3(element->Attribute(pivotA)),
                                                  XMLstringToBtVec3(element->Attribute(pivotB)), up, up);
}

SoundComponent* Bus::addSound(const std::string& path, bool looping)
{
    if (_soundManager == nullptr || !isInsideDataFolder(path))
        return nullptr;
    return _soundManager->addSoundComponent(new SoundComponent(path, ST_VEHICLE, looping));
}
