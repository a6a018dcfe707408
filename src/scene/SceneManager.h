#ifndef LINDORA_SCENE_SCENEMANAGER_H
#define LINDORA_SCENE_SCENEMANAGER_H

#include <list>
#include <string>

#include <glm/glm.hpp>

#include "scene/SceneObject.h"

class PhysicsManager;
class RTextureCubeMap;
class Skybox;
class SoundManager;

// The map's start point for the bus. The rotation is in degrees as the scene
// file writes it; start-up converts the y angle when it places the bus.
struct BusStart
{
    glm::vec3 position{0.0f, 0.0f, 0.0f};
    glm::vec3 rotation{0.0f, 0.0f, 0.0f};
};

// Owns every scene object of the running world.
class SceneManager
{
public:
    // Holds a reference to the physics manager (either may be null).
    SceneManager(PhysicsManager* physicsManager, SoundManager* soundManager);
    // Destroys every scene object in creation order, then drops the physics
    // manager, which deletes the bodies if no one else holds it.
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

    PhysicsManager* getPhysicsManager() const { return _physicsManager; }
    SoundManager* getSoundManager() const { return _soundManager; }

private:
    // Every removal goes through here, so the sky pointer never outlives
    // the sky.
    void destroySceneObject(SceneObject* object);

    PhysicsManager* _physicsManager;
    SoundManager* _soundManager;
    std::list<SceneObject*> _sceneObjects;
    Skybox* _sky = nullptr;  // also an entry of _sceneObjects
    BusStart _busStart;
};

#endif
