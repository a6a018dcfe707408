#ifndef LINDORA_SCENE_SCENEMANAGER_H
#define LINDORA_SCENE_SCENEMANAGER_H

#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "scene/RoadSegment.h"
#include "scene/SceneObject.h"

class DataFile;
class Model;
class PhysicalBody;
class PhysicsManager;
class RModel;
class RTextureCubeMap;
class Skybox;
struct RoadLane;
class SoundManager;

// The map's start point for the bus. The rotation is in degrees as the scene
// file writes it; start-up converts the y angle when it places the bus.
struct BusStart
{
    glm::vec3 position{0.0f, 0.0f, 0.0f};
    glm::vec3 rotation{0.0f, 0.0f, 0.0f};
    bool given = false;  // a scene file's Start element was read
};

namespace tinyxml2
{
class XMLElement;
}

// The lanes of every road profile read so far, by profile name (map/Roads.h
// has the lane).
using RoadProfileMap = std::map<std::string, std::vector<RoadLane>>;

// Owns every scene object of the running world. The map loading below
// (loadScene and what it calls) lives in map/SceneFiles.cpp, with the map
// builder that uses every subsystem.
class SceneManager
{
public:
    // Holds a reference to the physics manager (either may be null: without
    // a physics manager maps load without bodies, without a sound manager
    // without sounds).
    SceneManager(PhysicsManager* physicsManager, SoundManager* soundManager);
    // Destroys every scene object in creation order, then the terrain and
    // road models it generated (the OpenGL context must still be current
    // when a map was loaded), then drops the physics manager, which deletes
    // the bodies if no one else holds it.
    ~SceneManager();

    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    // A new root object, owned by this manager. Names need not be unique.
    SceneObject* addSceneObject(std::string name);
    // Destroys the object if this manager holds it; otherwise nothing.
    void removeSceneObject(SceneObject* object);
    // Destroys every object of that name.
    void removeSceneObject(const std::string& name);
    // The first object of that name in creation order, or null.
    SceneObject* getSceneObject(const std::string& name) const;
    const std::list<SceneObject*>& getSceneObjects() const { return _sceneObjects; }

    // Replaces the sky: every object named like the current sky is
    // destroyed, then a new sky box of this cube map is made and owned here.
    // A null cube map (the sky images could not be read) leaves the scene as
    // it is, with one log line: the clear colour stands in for the sky.
    void addSky(RTextureCubeMap* cubeMap);
    Skybox* getSky() const { return _sky; }

    BusStart& getBusStart() { return _busStart; }

    // Builds the map "Maps/<mapName>/scene.xml": start point, terrain,
    // placed objects, roads. Bad or missing parts are logged and left out;
    // the rest is built. A second call adds a second set of objects and
    // overwrites the start point. Needs an OpenGL context.
    void loadScene(std::string mapName);
    // Called by loadScene as each of its phases ends, with the phase's name:
    // "scene file" (read and parsed, start point taken), "terrain",
    // "objects", "roads". For timing the load; unset by default, and then
    // costs nothing.
    void setLoadPhaseCallback(std::function<void(const char* phase)> callback)
    {
        _loadPhaseCallback = std::move(callback);
    }
    // Builds one placed object of the type "Objects/<typeName>/object.xml"
    // at `position` with `rotation` (degrees about x, y, z). A type whose
    // first component is not "render", or one of whose models cannot be
    // loaded, is skipped whole with one log line: nothing of it is left in
    // the world.
    void loadObject(std::string typeName, glm::vec3 position, glm::vec3 rotation);
    // Reads "RoadProfiles/<profileName>/profile.xml" and stores its lanes
    // under the profile name. A profile that cannot be read, or has no
    // Lanes, stores nothing.
    void loadRoadProfile(std::string profileName, RoadProfileMap* profiles);

    // The centre line of each road built so far, by its name (the first of a
    // name when several share it); null for a road the map does not have.
    const std::vector<RoadSegment>* getRoadCentreLine(const std::string& name) const;
    const std::map<std::string, std::vector<RoadSegment>>& getRoadCentreLines() const { return _roadCentreLines; }

    PhysicsManager* getPhysicsManager() const { return _physicsManager; }
    SoundManager* getSoundManager() const { return _soundManager; }

private:
    // Every removal goes through here, so the sky pointer never outlives
    // the sky.
    void destroySceneObject(SceneObject* object);

    void loadTerrain(const tinyxml2::XMLElement* terrain, const std::string& mapFolder, const DataFile& sceneFile);
    void loadRoad(const tinyxml2::XMLElement* road, RoadProfileMap& profiles);
    void loadPhaseDone(const char* phase) const
    {
        if (_loadPhaseCallback)
            _loadPhaseCallback(phase);
    }
    // The terrain's or a road's scene object: the model shown and given a
    // triangle-mesh body of the ground group. Takes the model.
    // `chunked`: drawn as terrain chunks with levels of detail (the body
    // keeps the whole mesh).
    void addGroundObject(const std::string& name, Model* model, bool chunked = false);
    // The body a "physics" component asks for, in the world but not yet
    // attached; null for unknown kinds.
    PhysicalBody* createObjectBody(const tinyxml2::XMLElement* component, RModel* model);
    void addObjectSound(const tinyxml2::XMLElement* component, const std::string& objectFolder,
                        const DataFile& objectFile, SceneObject* object);

    PhysicsManager* _physicsManager;
    SoundManager* _soundManager;
    std::list<SceneObject*> _sceneObjects;
    Skybox* _sky = nullptr;  // also an entry of _sceneObjects
    BusStart _busStart;
    std::function<void(const char*)> _loadPhaseCallback;
    // The generated terrain and road models: not in the resource cache, so
    // the manager that made them frees them once their objects are gone.
    std::vector<std::unique_ptr<RModel>> _generatedModels;
    // The segments each built road was made of, usable ones only.
    std::map<std::string, std::vector<RoadSegment>> _roadCentreLines;
};

#endif
