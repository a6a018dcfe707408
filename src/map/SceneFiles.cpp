// The scene manager's file loaders: scene files (start point, terrain,
// placed objects, roads), object files and road profiles. Everything a data
// file names is checked against the data folder before it is opened, and
// whatever is missing or refused is logged and left out: a map with bad parts
// still loads the rest.

#include "scene/SceneManager.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <tinyxml2.h>

#include "Graphics/GraphicsManager.h"
#include "Graphics/LoadMaterial.h"
#include "Graphics/Model.h"
#include "Graphics/RModel.h"
#include "Graphics/RenderObject.h"
#include "map/Roads.h"
#include "map/Terrain.h"
#include "map/TerrainChunks.h"
#include "physics/CollisionGroups.h"
#include "physics/PhysicalBodyBox.h"
#include "physics/PhysicalBodyBvtTriangleMesh.h"
#include "physics/PhysicalBodyConvexHull.h"
#include "physics/PhysicsManager.h"
#include "resources/DataFile.h"
#include "resources/ResourceManager.h"
#include "scene/Helpers.h"
#include "scene/TreeComponent.h"
#include "sound/SoundComponent.h"
#include "sound/SoundManager.h"

using tinyxml2::XMLElement;

namespace
{

const char* text(const XMLElement* element, const char* attribute)
{
    return DataFile::text(element, attribute);
}

const float kTerrainMaxHeight = 20.0f;
const float kGroundRestitution = 0.9f;
const float kGroundFriction = 1.0f;

// A file that a data file names, folder + name: "" when it names none (with
// a line saying so) or when the path is refused.
std::string namedFilePath(const std::string& folder, const std::string& name, const DataFile& file, const char* what)
{
    if (name.empty())
    {
        file.report(what, " names no file");
        return std::string();
    }
    return dataFilePath(folder, name);
}

// A sound component's playDistance or volume, read as atoi reads it. A text
// that is not a whole number gets a line: "0.5" would otherwise be a silent
// sound, or one heard nowhere, without a word.
float wholeNumber(const XMLElement* component, const char* attribute, const DataFile& file)
{
    const char* value = text(component, attribute);
    const int number = toInt(value);
    char* end = nullptr;
    std::strtoll(value, &end, 10);
    while (end != value && (*end == ' ' || *end == '\t'))
        ++end;
    if (end == value || *end != '\0')
        file.report("a sound component's ", attribute, " \"", value, "\" is not a whole number; it is read as ",
                    number);
    return static_cast<float>(number);
}

// Scene, object and profile files print LoadFile's result on a line of its
// own, then the missing root's line whatever kept the root away.
const DataFileKind kSceneFile = {"Scene", "Scene element not found!", "", true};
const DataFileKind kObjectFile = {"Object", "Object element not found!", "", true};
const DataFileKind kProfileFile = {"Profile", "Profile element not found!", "", true};

// A name that game.xml or the scene leaves empty: "Maps/" + "" + "/scene.xml"
// would otherwise be refused as the absolute path "/scene.xml".
bool namesSomething(const std::string& name, const char* dataFile, const char* what)
{
    if (!name.empty())
        return true;
    logFileProblem(dataFile, dataFile, ": ", what, " names nothing; it is left out");
    return false;
}

}  // namespace

void SceneManager::loadScene(std::string mapName)
{
    if (!namesSomething(mapName, "game.xml", "the Map element"))
        return;
    const std::string mapFolder = "Maps/" + mapName + "/";
    DataFile file;
    if (!file.open("Maps/", mapName + "/scene.xml", kSceneFile))
        return;
    const XMLElement* scene = file.root();

    if (const XMLElement* start = scene->FirstChildElement("Start"))
    {
        _busStart.position = XMLstringToVec3(text(start, "position"));
        _busStart.rotation = XMLstringToVec3(text(start, "rotation"));
        _busStart.given = true;
    }
    else
    {
        logFileProblem(file.path(), "Start point not found!");
    }
    loadPhaseDone("scene file");

    const XMLElement* terrain = scene->FirstChildElement("Terrain");
    if (terrain == nullptr)
    {
        logFileProblem(file.path(), "Terrain element not found!");
        return;
    }
    loadTerrain(terrain, mapFolder, file);
    loadPhaseDone("terrain");

    if (const XMLElement* objects = scene->FirstChildElement("Objects"))
    {
        for (const XMLElement* object = objects->FirstChildElement("Object"); object != nullptr;
             object = object->NextSiblingElement("Object"))
        {
            const char* name = text(object, "name");
            const char* position = text(object, "position");
            const char* rotation = text(object, "rotation");
            logLine("==> SCENE OBJECT");
            logLine("Name: ", name);
            logLine("Position: ", position);
            logLine("Rotation: ", rotation);
            loadObject(name, XMLstringToVec3(position), XMLstringToVec3(rotation));
        }
    }
    else
    {
        file.report("no Objects element, the map has no placed objects");
    }
    loadPhaseDone("objects");

    if (const XMLElement* roads = scene->FirstChildElement("Roads"))
    {
        // Lives for this load only: a profile shared by several roads is read
        // once per map.
        RoadProfileMap profiles;
        for (const XMLElement* road = roads->FirstChildElement("Road"); road != nullptr;
             road = road->NextSiblingElement("Road"))
            loadRoad(road, profiles);
    }
    else
    {
        file.report("no Roads element, the map has no roads");
    }
    loadPhaseDone("roads");
}

void SceneManager::loadTerrain(const XMLElement* terrain, const std::string& mapFolder, const DataFile& sceneFile)
{
    const std::string heightmap = text(terrain, "heightmap");
    const std::string material = text(terrain, "material");
    logLine("*** TERRAIN DATA ***");
    logLine("Heightmap: ", heightmap);
    logLine("Material: ", material);

    const std::string heightmapPath = namedFilePath(mapFolder, heightmap, sceneFile, "the Terrain element");
    Model* model = nullptr;
    if (!heightmapPath.empty())
        model = loadTerrainModel(heightmapPath.c_str(), mapFolder + MaterialLoader::createMaterialFileName(heightmap),
                                 material, mapFolder, kTerrainMaxHeight);
    if (model == nullptr)
    {
        logFileProblem(sceneFile.path(), "No terrain: the height map \"", heightmap, "\" of ", mapFolder,
                       " gave no model; the map has no ground");
        return;
    }
    addGroundObject("terrain", model, true);
}

void SceneManager::loadRoad(const XMLElement* road, RoadProfileMap& profiles)
{
    const std::string name = text(road, "name");
    const std::string profile = text(road, "profile");
    logLine("==> ROAD");
    logLine("profile name: ", profile);
    if (profiles.find(profile) == profiles.end())
        loadRoadProfile(profile, &profiles);

    std::vector<RoadSegment> segments;
    int index = 0;
    for (const XMLElement* element = road->FirstChildElement("Segment"); element != nullptr;
         element = element->NextSiblingElement("Segment"), ++index)
    {
        RoadSegment segment;
        // A misspelt word still builds a piece (a line, a linear height), so
        // without a line the map maker would only see a road that goes the
        // wrong way.
        const std::string type = text(element, "type");
        segment.type = type == "arc" ? RST_ARC : RST_LINE;
        if (type != "arc" && type != "line")
            logFileProblem("", "Road \"", name, "\": segment ", index, ": type \"", type,
                           "\" is neither \"line\" nor \"arc\"; it is laid as a line");
        segment.radius = toFloat(text(element, "radius"));
        segment.beginPoint = XMLstringToVec3(text(element, "beginPoint"));
        segment.endPoint = XMLstringToVec3(text(element, "endPoint"));
        segment.pointsCount = toInt(text(element, "points"));
        const std::string interpolation = text(element, "interpolation");
        if (interpolation == "lin")
            segment.interpolation = RI_LIN;
        else if (interpolation == "cos")
            segment.interpolation = RI_COS;
        else
            logFileProblem("", "Road \"", name, "\": segment ", index, ": interpolation \"", interpolation,
                           "\" is neither \"lin\" nor \"cos\"; its height changes linearly");

        // Such a segment has no geometry: the square root of a negative
        // number or a division by zero would put NaNs into the road's mesh
        // and its collision shape.
        if (const char* problem = roadSegmentProblem(segment))
        {
            logFileProblem("", "Road \"", name, "\": segment ", index, " left out: ", problem);
            continue;
        }
        segments.push_back(segment);
    }

    auto lanes = profiles.find(profile);
    if (segments.empty())
    {
        logFileProblem("", "Road \"", name, "\": no segment with geometry, the road is left out");
        return;
    }
    if (lanes == profiles.end() || lanes->second.empty())
    {
        logFileProblem("", "Road \"", name, "\": profile \"", profile, "\" gives no lanes, the road is left out");
        return;
    }
    Model* model = createRoadModel(lanes->second, static_cast<int>(lanes->second.size()), segments);
    if (model == nullptr || model->getIndicesSize() == 0)
    {
        // The road builder has said why (lanes it could not use, a road too
        // large); an object without triangles would only be an empty body.
        logFileProblem("", "Road \"", name, "\": no triangles were built, the road is left out");
        delete model;
        return;
    }
    addGroundObject(name, model);
    _roadCentreLines.emplace(name, segments);
}

void SceneManager::addGroundObject(const std::string& name, Model* model, bool chunked)
{
    RModel* rmodel = new RModel("", model);
    // The RModel has taken the arrays and buffers; the emptied Model holds
    // nothing.
    delete model;
    _generatedModels.emplace_back(rmodel);

    RenderObject* renderObject = GraphicsManager::getInstance()->addRenderObject(
        chunked ? createTerrainRenderObject(rmodel) : new RenderObject(rmodel));
    SceneObject* object = addSceneObject(name);
    PhysicalBody* body = nullptr;
    if (_physicsManager != nullptr)
    {
        body = _physicsManager->createPhysicalBodyBvtTriangleMesh(rmodel, COL_GROUND, COL_MASK_GROUND);
        body->setRestitution(kGroundRestitution);
        body->getRigidBody()->setFriction(kGroundFriction);
    }
    object->addComponent(renderObject);
    object->addComponent(body);
}

void SceneManager::loadObject(std::string typeName, glm::vec3 position, glm::vec3 rotation)
{
    if (!namesSomething(typeName, "the scene", "an Object"))
        return;
    const std::string objectFolder = "Objects/" + typeName + "/";
    DataFile file;
    if (!file.open("Objects/", typeName + "/object.xml", kObjectFile))
        return;
    const XMLElement* root = file.root();
    const DataFile::Description description = file.readDescription();
    if (!description.found)
        return;
    logLine("*** OBJECT DATA ***");
    description.log("Name: ");
    logLine("COMPONENTS:");

    const XMLElement* components = root->FirstChildElement("Components");
    const XMLElement* first = components != nullptr ? components->FirstChildElement("Component") : nullptr;
    if (first == nullptr)
    {
        file.report("no components, the object is skipped");
        return;
    }

    // Everything that can fail is settled before anything is built: a sound
    // component handed to the sound manager cannot be taken back, so an
    // object found broken half-way would stay half-built in the world. The
    // scene object and the model come from the render component, which the
    // other kinds need, so it must come first.
    if (std::string(text(first, "type")) != "render")
    {
        file.report("the first component is \"", text(first, "type"), "\", not \"render\"; the object is skipped");
        return;
    }
    std::vector<RModel*> models;
    for (const XMLElement* component = first; component != nullptr;
         component = component->NextSiblingElement("Component"))
    {
        if (std::string(text(component, "type")) != "render")
            continue;
        const std::string modelPath = namedFilePath(objectFolder, text(component, "model"), file, "a render component");
        RModel *model =
            modelPath.empty() ? nullptr : ResourceManager::getInstance()->loadModel(modelPath, objectFolder);
        if (model == nullptr)
        {
            file.report("model \"", text(component, "model"), "\" cannot be loaded; the object is skipped");
            return;
        }
        models.push_back(model);
    }

    SceneObject* object = nullptr;
    RModel* model = nullptr;
    size_t nextModel = 0;
    const glm::vec3 rotationRadians(degToRad(rotation.x), degToRad(rotation.y), degToRad(rotation.z));
    for (const XMLElement* component = first; component != nullptr;
         component = component->NextSiblingElement("Component"))
    {
        const std::string type = text(component, "type");
        logLine("Component: ", type);
        if (type == "render")
        {
            // The placed object is named after its type, and each render
            // component makes one.
            object = addSceneObject(typeName);
            model = models[nextModel++];
            object->addComponent(GraphicsManager::getInstance()->addRenderObject(new RenderObject(model)));
            if (const char* scale = component->Attribute("scale"))
                logLine("Object scale: ", scale);
        }
        else if (type == "physics")
        {
            const std::string body = text(component, "body");
            if ((body == "static" || body == "dynamic") && model->getCollisionMeshSize() == 0)
                file.report("model ", model->getPath(), " has no collision hull (no \"Collision\" material); its ",
                            body, " body is a point at the object's origin");
            object->addComponent(createObjectBody(component, model));
        }
        else if (type == "tree")
        {
            object->addComponent(new TreeComponent());
        }
        else if (type == "sound")
        {
            addObjectSound(component, objectFolder, file, object);
        }
        // Each following component starts from the object's final transform.
        object->setPosition(position);
        object->setRotation(rotationRadians);
    }
}

PhysicalBody* SceneManager::createObjectBody(const XMLElement* component, RModel* model)
{
    const std::string body = text(component, "body");
    const bool known = body == "box" || body == "dynamic" || body == "static" || body == "bvh";
    if (!known)
        return nullptr;
    if (_physicsManager == nullptr)
    {
        logLine("No physics world: the \"", body, "\" body is left out");
        return nullptr;
    }

    if (body == "box")
    {
        // Floats read as by atof.
        const float halfExtent = XMLstringToFloat(text(component, "halfExtents"));
        const float mass = XMLstringToFloat(text(component, "mass"));
        return _physicsManager->createPhysicalBodyBox(btVector3(halfExtent, halfExtent, halfExtent), mass,
                                                      COL_PLACED_OBJECT, COL_MASK_BOX);
    }
    // A model without a hull has been named by the caller; the body is then
    // a point at the object's origin. The body keeps the array it is given.
    static glm::vec3 origin(0.0f);
    glm::vec3* hull = model->getCollisionMeshSize() > 0 ? model->getCollisionMesh() : &origin;
    const unsigned int hullSize = model->getCollisionMeshSize() > 0 ? model->getCollisionMeshSize() : 1u;
    if (body == "dynamic")
    {
        logLine("- Creating dynamic Convex Hull collision shape");
        // The mass of a dynamic hull is read as an integer, as by atoi:
        // "2.5" weighs 2.
        const float mass = static_cast<float>(toInt(text(component, "mass")));
        return _physicsManager->createPhysicalBodyConvexHull(hull, hullSize, mass, COL_PLACED_OBJECT, COL_MASK_ALL);
    }
    if (body == "static")
    {
        logLine("- Creating static Convex Hull collision shape");
        return _physicsManager->createPhysicalBodyConvexHull(hull, hullSize, 0.0f, COL_PLACED_OBJECT, COL_MASK_GROUND);
    }
    logLine("- Creating BVH Triangle Mesh collision shape");
    return _physicsManager->createPhysicalBodyBvtTriangleMesh(model, COL_PLACED_OBJECT, COL_MASK_GROUND);
}

void SceneManager::addObjectSound(const XMLElement* component, const std::string& objectFolder,
                                  const DataFile& objectFile, SceneObject* object)
{
    const std::string path = namedFilePath(objectFolder, text(component, "file"), objectFile, "a sound component");
    if (path.empty())
        return;
    if (_soundManager == nullptr)
    {
        logLine("No sound manager: the sound ", path, " is left out");
        return;
    }
    const bool looping = std::string(text(component, "looping")) == "true";
    const float playDistance = wholeNumber(component, "playDistance", objectFile);
    const float volume = wholeNumber(component, "volume", objectFile);
    SoundComponent* sound = _soundManager->addSoundComponent(new SoundComponent(path, ST_ENVIRONMENT, looping));
    sound->setPlayDistance(playDistance);
    sound->setGain(volume);
    object->addComponent(sound);
}

void SceneManager::loadRoadProfile(std::string profileName, RoadProfileMap* profiles)
{
    if (profiles == nullptr)
        return;
    if (!namesSomething(profileName, "the scene", "a Road's profile"))
        return;
    const std::string profileFolder = "RoadProfiles/" + profileName + "/";
    DataFile file;
    if (!file.open("RoadProfiles/", profileName + "/profile.xml", kProfileFile))
        return;
    const XMLElement* root = file.root();
    const DataFile::Description description = file.readDescription();
    if (!description.found)
        return;
    logLine("*** PROFILE DATA ***");
    description.log("Name: ");

    MaterialLoader materials;
    materials.openFile(MaterialLoader::createMaterialFileName(file.path()).c_str());

    const XMLElement* lanesElement = root->FirstChildElement("Lanes");
    if (lanesElement == nullptr)
    {
        logFileProblem(file.path(), "Lanes element not found");
        return;
    }
    std::vector<RoadLane>& lanes = (*profiles)[profileName];
    lanes.clear();
    for (const XMLElement* element = lanesElement->FirstChildElement("Lane"); element != nullptr;
         element = element->NextSiblingElement("Lane"))
    {
        RoadLane lane;
        lane.material = materials.loadMaterial(text(element, "material"), profileFolder);
        lane.x1 = toFloat(text(element, "x1"));
        lane.x2 = toFloat(text(element, "x2"));
        lane.y1 = toFloat(text(element, "y1"));
        lane.y2 = toFloat(text(element, "y2"));
        lanes.push_back(lane);
    }
}
