// The scene manager's file loaders: scene files (start point, terrain,
// placed objects, roads), object files and road profiles. Everything a data
// file names is checked against the data folder before it is opened, and
// whatever is missing or refused is logged and left out: a map with bad parts
// still loads the rest.

#include "scene/SceneManager.h"

#include <filesystem>
#include <iostream>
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
#include "physics/CollisionGroups.h"
#include "physics/PhysicalBodyBox.h"
#include "physics/PhysicalBodyBvtTriangleMesh.h"
#include "physics/PhysicalBodyConvexHull.h"
#include "physics/PhysicsManager.h"
#include "resources/DataPath.h"
#include "resources/ResourceManager.h"
#include "scene/Helpers.h"
#include "scene/TreeComponent.h"
#include "sound/SoundComponent.h"
#include "sound/SoundManager.h"

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

namespace
{

const float TERRAIN_MAX_HEIGHT = 20.0f;
const float GROUND_RESTITUTION = 0.9f;
const float GROUND_FRICTION = 1.0f;

// An attribute's text, or "" when it is absent: absent attributes read as
// empty texts and zero numbers, never as a null pointer.
const char* text(const XMLElement* element, const char* attribute)
{
    const char* value = element->Attribute(attribute);
    return value != nullptr ? value : "";
}

bool isAbsoluteName(const std::string& name)
{
    const std::filesystem::path path(name);
    return path.is_absolute() || path.has_root_name() || path.has_root_directory();
}

// The path of a file that a data file names: folder + name. Empty, with one
// line, when the name is empty, absolute or leads out of the data folder;
// the caller then treats the file as missing. An absolute name is refused
// by itself even where folder + name would stay inside ("Maps//etc/x").
std::string dataFilePath(const std::string& folder, const std::string& name, const std::string& dataFile,
                         const char* what)
{
    if (name.empty())
    {
        std::cout << dataFile << ": " << what << " names no file" << std::endl;
        return std::string();
    }
    if (isAbsoluteName(name))
    {
        isInsideDataFolder(name);  // refuses it with its line
        return std::string();
    }
    const std::string path = folder + name;
    return isInsideDataFolder(path) ? path : std::string();
}

// Parses `path` (entity processing on, white space preserved) and logs the
// LoadFile result on its own line, then, on failure, a line naming the file
// and the parser's reason: the result code and the missing-root message
// that follow name neither. Something that exists but is not a regular file
// is not handed to the parser (its size would be whatever seeking a
// directory returns) and reads as a missing file.
void loadXml(XMLDocument& document, const std::string& path)
{
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
    {
        std::cout << path << ": not a regular file" << std::endl;
        std::cout << tinyxml2::XML_ERROR_FILE_NOT_FOUND << std::endl;
        return;
    }
    const tinyxml2::XMLError result = document.LoadFile(path.c_str());
    std::cout << result << std::endl;
    if (result != tinyxml2::XML_SUCCESS)
        std::cout << path << ": cannot be read (" << document.ErrorName() << ")" << std::endl;
}

// The document's root element of that name. A file that parsed but has
// another root gets a line naming it; the caller then logs its own
// missing-root message.
const XMLElement* rootElement(const XMLDocument& document, const std::string& path, const char* name)
{
    const XMLElement* root = document.FirstChildElement(name);
    if (root == nullptr && !document.Error())
        std::cout << path << ": no " << name << " root element" << std::endl;
    return root;
}

// A name that game.xml or the scene leaves empty: "Maps/" + "" + "/scene.xml"
// would otherwise be refused as the absolute path "/scene.xml".
bool namesSomething(const std::string& name, const char* dataFile, const char* what)
{
    if (!name.empty())
        return true;
    std::cout << dataFile << ": " << what << " names nothing; it is left out" << std::endl;
    return false;
}

}  // namespace

void SceneManager::loadScene(std::string mapName)
{
    if (!namesSomething(mapName, "game.xml", "the Map element"))
        return;
    const std::string mapFolder = "Maps/" + mapName + "/";
    const std::string sceneFile = dataFilePath("Maps/", mapName + "/scene.xml", "game.xml", "the map");
    if (sceneFile.empty())
        return;

    XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    loadXml(document, sceneFile);

    const XMLElement* scene = rootElement(document, sceneFile, "Scene");
    if (scene == nullptr)
    {
        std::cout << "Scene element not found!" << std::endl;
        return;
    }

    if (const XMLElement* start = scene->FirstChildElement("Start"))
    {
        _busStart.position = XMLstringToVec3(text(start, "position"));
        _busStart.rotation = XMLstringToVec3(text(start, "rotation"));
    }
    else
    {
        std::cout << "Start point not found!" << std::endl;
    }
    loadPhaseDone("scene file");

    const XMLElement* terrain = scene->FirstChildElement("Terrain");
    if (terrain == nullptr)
    {
        std::cout << "Terrain element not found!" << std::endl;
        return;
    }
    loadTerrain(terrain, mapFolder);
    loadPhaseDone("terrain");

    if (const XMLElement* objects = scene->FirstChildElement("Objects"))
    {
        for (const XMLElement* object = objects->FirstChildElement("Object"); object != nullptr;
             object = object->NextSiblingElement("Object"))
        {
            const char* name = text(object, "name");
            const char* position = text(object, "position");
            const char* rotation = text(object, "rotation");
            std::cout << "==> SCENE OBJECT" << std::endl;
            std::cout << "Name: " << name << std::endl;
            std::cout << "Position: " << position << std::endl;
            std::cout << "Rotation: " << rotation << std::endl;
            loadObject(name, XMLstringToVec3(position), XMLstringToVec3(rotation));
        }
    }
    else
    {
        std::cout << sceneFile << ": no Objects element, the map has no placed objects" << std::endl;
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
        std::cout << sceneFile << ": no Roads element, the map has no roads" << std::endl;
    }
    loadPhaseDone("roads");
}

void SceneManager::loadTerrain(const XMLElement* terrain, const std::string& mapFolder)
{
    const std::string heightmap = text(terrain, "heightmap");
    const std::string material = text(terrain, "material");
    std::cout << "*** TERRAIN DATA ***" << std::endl;
    std::cout << "Heightmap: " << heightmap << std::endl;
    std::cout << "Material: " << material << std::endl;

    const std::string heightmapPath =
        dataFilePath(mapFolder, heightmap, mapFolder + "scene.xml", "the Terrain element");
    Model* model = nullptr;
    if (!heightmapPath.empty())
        model = loadTerrainModel(heightmapPath.c_str(), mapFolder + MaterialLoader::createMaterialFileName(heightmap),
                                 material, mapFolder, TERRAIN_MAX_HEIGHT);
    if (model == nullptr)
    {
        std::cout << "No terrain: the height map \"" << heightmap << "\" of " << mapFolder
                  << " gave no model; the map has no ground" << std::endl;
        return;
    }
    addGroundObject("terrain", model);
}

void SceneManager::loadRoad(const XMLElement* road, RoadProfileMap& profiles)
{
    const std::string name = text(road, "name");
    const std::string profile = text(road, "profile");
    std::cout << "==> ROAD" << std::endl;
    std::cout << "profile name: " << profile << std::endl;
    if (profiles.find(profile) == profiles.end())
        loadRoadProfile(profile, &profiles);

    std::vector<RoadSegment> segments;
    int index = 0;
    for (const XMLElement* element = road->FirstChildElement("Segment"); element != nullptr;
         element = element->NextSiblingElement("Segment"), ++index)
    {
        RoadSegment segment;
        segment.type = std::string(text(element, "type")) == "arc" ? RST_ARC : RST_LINE;
        segment.radius = toFloat(text(element, "radius"));
        segment.beginPoint = XMLstringToVec3(text(element, "beginPoint"));
        segment.endPoint = XMLstringToVec3(text(element, "endPoint"));
        segment.pointsCount = toInt(text(element, "points"));
        const std::string interpolation = text(element, "interpolation");
        if (interpolation == "lin")
            segment.interpolation = RI_LIN;
        else if (interpolation == "cos")
            segment.interpolation = RI_COS;

        // Such a segment has no geometry: the square root of a negative
        // number or a division by zero would put NaNs into the road's mesh
        // and its collision shape.
        if (const char* problem = roadSegmentProblem(segment))
        {
            std::cout << "Road \"" << name << "\": segment " << index << " left out: " << problem << std::endl;
            continue;
        }
        segments.push_back(segment);
    }

    auto lanes = profiles.find(profile);
    if (segments.empty())
    {
        std::cout << "Road \"" << name << "\": no segment with geometry, the road is left out" << std::endl;
        return;
    }
    if (lanes == profiles.end() || lanes->second.empty())
    {
        std::cout << "Road \"" << name << "\": profile \"" << profile << "\" gives no lanes, the road is left out"
                  << std::endl;
        return;
    }
    Model* model = createRoadModel(lanes->second, static_cast<int>(lanes->second.size()), segments);
    if (model == nullptr || model->getIndicesSize() == 0)
    {
        // The road builder has said why (lanes it could not use, a road too
        // large); an object without triangles would only be an empty body.
        std::cout << "Road \"" << name << "\": no triangles were built, the road is left out" << std::endl;
        delete model;
        return;
    }
    addGroundObject(name, model);
}

void SceneManager::addGroundObject(const std::string& name, Model* model)
{
    RModel* rmodel = new RModel("", model);
    // The RModel has taken the arrays and buffers; the emptied Model holds
    // nothing.
    delete model;
    _generatedModels.emplace_back(rmodel);

    RenderObject* renderObject = GraphicsManager::getInstance()->addRenderObject(new RenderObject(rmodel));
    SceneObject* object = addSceneObject(name);
    PhysicalBody* body = nullptr;
    if (_physicsManager != nullptr)
    {
        body = _physicsManager->createPhysicalBodyBvtTriangleMesh(rmodel, COL_GROUND, COL_MASK_GROUND);
        body->setRestitution(GROUND_RESTITUTION);
        body->getRigidBody()->setFriction(GROUND_FRICTION);
    }
    object->addComponent(renderObject);
    object->addComponent(body);
}

void SceneManager::loadObject(std::string typeName, glm::vec3 position, glm::vec3 rotation)
{
    if (!namesSomething(typeName, "the scene", "an Object"))
        return;
    const std::string objectFolder = "Objects/" + typeName + "/";
    const std::string objectFile = dataFilePath("Objects/", typeName + "/object.xml", "the scene", "an Object");
    if (objectFile.empty())
        return;

    XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    loadXml(document, objectFile);

    const XMLElement* root = rootElement(document, objectFile, "Object");
    if (root == nullptr)
    {
        std::cout << "Object element not found!" << std::endl;
        return;
    }
    const XMLElement* description = root->FirstChildElement("Description");
    if (description == nullptr)
    {
        std::cout << "Description element not found" << std::endl;
        return;
    }
    std::cout << "*** OBJECT DATA ***" << std::endl;
    std::cout << "Author: " << text(description, "author") << std::endl;
    std::cout << "Name: " << text(description, "name") << std::endl;
    std::cout << "Comment: " << text(description, "comment") << std::endl;
    std::cout << "COMPONENTS:" << std::endl;

    const XMLElement* components = root->FirstChildElement("Components");
    const XMLElement* first = components != nullptr ? components->FirstChildElement("Component") : nullptr;
    if (first == nullptr)
    {
        std::cout << objectFile << ": no components, the object is skipped" << std::endl;
        return;
    }

    // Everything that can fail is settled before anything is built: a sound
    // component handed to the sound manager cannot be taken back, so an
    // object found broken half-way would stay half-built in the world. The
    // scene object and the model come from the render component, which the
    // other kinds need, so it must come first.
    if (std::string(text(first, "type")) != "render")
    {
        std::cout << objectFile << ": the first component is \"" << text(first, "type")
                  << "\", not \"render\"; the object is skipped" << std::endl;
        return;
    }
    std::vector<RModel*> models;
    for (const XMLElement* component = first; component != nullptr;
         component = component->NextSiblingElement("Component"))
    {
        if (std::string(text(component, "type")) != "render")
            continue;
        const std::string modelPath =
            dataFilePath(objectFolder, text(component, "model"), objectFile, "a render component");
        RModel* model = modelPath.empty() ? nullptr : ResourceManager::getInstance()->loadModel(modelPath, objectFolder);
        if (model == nullptr)
        {
            std::cout << objectFile << ": model \"" << text(component, "model")
                      << "\" cannot be loaded; the object is skipped" << std::endl;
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
        std::cout << "Component: " << type << std::endl;
        if (type == "render")
        {
            // The placed object is named after its type, and each render
            // component makes one.
            object = addSceneObject(typeName);
            model = models[nextModel++];
            object->addComponent(GraphicsManager::getInstance()->addRenderObject(new RenderObject(model)));
            if (const char* scale = component->Attribute("scale"))
                std::cout << "Object scale: " << scale << std::endl;
        }
        else if (type == "physics")
        {
            object->addComponent(createObjectBody(component, model));
        }
        else if (type == "tree")
        {
            object->addComponent(new TreeComponent());
        }
        else if (type == "sound")
        {
            addObjectSound(component, objectFolder, objectFile, object);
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
        std::cout << "No physics world: the \"" << body << "\" body is left out" << std::endl;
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
    if (body == "dynamic")
    {
        std::cout << "- Creating dynamic Convex Hull collision shape" << std::endl;
        // The mass of a dynamic hull is read as an integer, as by atoi:
        // "2.5" weighs 2.
        const float mass = static_cast<float>(toInt(text(component, "mass")));
        return _physicsManager->createPhysicalBodyConvexHull(model->getCollisionMesh(), model->getCollisionMeshSize(),
                                                             mass, COL_PLACED_OBJECT, COL_MASK_ALL);
    }
    if (body == "static")
    {
        std::cout << "- Creating static Convex Hull collision shape" << std::endl;
        return _physicsManager->createPhysicalBodyConvexHull(model->getCollisionMesh(), model->getCollisionMeshSize(),
                                                             0.0f, COL_PLACED_OBJECT, COL_MASK_GROUND);
    }
    std::cout << "- Creating BVH Triangle Mesh collision shape" << std::endl;
    return _physicsManager->createPhysicalBodyBvtTriangleMesh(model, COL_PLACED_OBJECT, COL_MASK_GROUND);
}

void SceneManager::addObjectSound(const XMLElement* component, const std::string& objectFolder,
                                  const std::string& objectFile, SceneObject* object)
{
    const std::string path = dataFilePath(objectFolder, text(component, "file"), objectFile, "a sound component");
    if (path.empty())
        return;
    if (_soundManager == nullptr)
    {
        std::cout << "No sound manager: the sound " << path << " is left out" << std::endl;
        return;
    }
    const bool looping = std::string(text(component, "looping")) == "true";
    SoundComponent* sound = _soundManager->addSoundComponent(new SoundComponent(path, ST_ENVIRONMENT, looping));
    // Both read as integers, as by atoi: a volume of "0.5" is silence.
    sound->setPlayDistance(static_cast<float>(toInt(text(component, "playDistance"))));
    sound->setGain(static_cast<float>(toInt(text(component, "volume"))));
    object->addComponent(sound);
}

void SceneManager::loadRoadProfile(std::string profileName, RoadProfileMap* profiles)
{
    if (profiles == nullptr)
        return;
    if (!namesSomething(profileName, "the scene", "a Road's profile"))
        return;
    const std::string profileFolder = "RoadProfiles/" + profileName + "/";
    const std::string profileFile = dataFilePath("RoadProfiles/", profileName + "/profile.xml", "the scene", "a Road");
    if (profileFile.empty())
        return;

    XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    loadXml(document, profileFile);

    const XMLElement* root = rootElement(document, profileFile, "Profile");
    if (root == nullptr)
    {
        std::cout << "Profile element not found!" << std::endl;
        return;
    }
    const XMLElement* description = root->FirstChildElement("Description");
    if (description == nullptr)
    {
        std::cout << "Description element not found" << std::endl;
        return;
    }
    std::cout << "*** PROFILE DATA ***" << std::endl;
    std::cout << "Author: " << text(description, "author") << std::endl;
    std::cout << "Name: " << text(description, "name") << std::endl;
    std::cout << "Comment: " << text(description, "comment") << std::endl;

    MaterialLoader materials;
    materials.openFile(MaterialLoader::createMaterialFileName(profileFile).c_str());

    const XMLElement* lanesElement = root->FirstChildElement("Lanes");
    if (lanesElement == nullptr)
    {
        std::cout << "Lanes element not found" << std::endl;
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
