#include "scene/SceneManager.h"

#include <algorithm>
#include <iostream>

#include "scene/Skybox.h"

#include "Graphics/RModel.h"
#include "physics/PhysicsManager.h"

SceneManager::SceneManager(PhysicsManager* physicsManager, SoundManager* soundManager)
    : _physicsManager(physicsManager), _soundManager(soundManager)
{
    if (_physicsManager != nullptr)
        _physicsManager->grab();
    _busStart.position = glm::vec3(0.0f, 3.0f, 0.0f);
    _busStart.rotation = glm::vec3(0.0f, 0.0f, 0.0f);
}

SceneManager::~SceneManager()
{
    // Objects are destroyed in creation order. Each one detaches its
    // children and leaves its parent's list, so the order of parents and
    // children in the list does not matter.
    while (!_sceneObjects.empty())
    {
        SceneObject* object = _sceneObjects.front();
        _sceneObjects.pop_front();
        destroySceneObject(object);
    }
    // Only now: the render objects that showed them went with their objects.
    _generatedModels.clear();
    // Last: the bodies of the objects above belong to the physics manager,
    // and this may be its final reference.
    if (_physicsManager != nullptr)
        _physicsManager->drop();
    _physicsManager = nullptr;
}

SceneObject* SceneManager::addSceneObject(std::string name)
{
    SceneObject* object = new SceneObject(std::move(name), this, nullptr);
    _sceneObjects.push_back(object);
    return object;
}

void SceneManager::removeSceneObject(SceneObject* object)
{
    auto it = std::find(_sceneObjects.begin(), _sceneObjects.end(), object);
    if (it == _sceneObjects.end())
        return;
    _sceneObjects.erase(it);
    destroySceneObject(object);
}

void SceneManager::removeSceneObject(const std::string& name)
{
    for (auto it = _sceneObjects.begin(); it != _sceneObjects.end();)
    {
        if ((*it)->getName() == name)
        {
            SceneObject* object = *it;
            it = _sceneObjects.erase(it);
            destroySceneObject(object);
        }
        else
        {
            ++it;
        }
    }
}

SceneObject* SceneManager::getSceneObject(const std::string& name) const
{
    for (SceneObject* object : _sceneObjects)
        if (object->getName() == name)
            return object;
    return nullptr;
}

const std::vector<RoadSegment>* SceneManager::getRoadCentreLine(const std::string& name) const
{
    auto road = _roadCentreLines.find(name);
    return road != _roadCentreLines.end() ? &road->second : nullptr;
}

void SceneManager::destroySceneObject(SceneObject* object)
{
    if (object == _sky)
        _sky = nullptr;
    delete object;
}

void SceneManager::addSky(RTextureCubeMap* cubeMap)
{
    if (cubeMap == nullptr)
    {
        std::cout << "Sky box: no cube map to show; the sky is left as it was" << std::endl;
        return;
    }
    if (_sky != nullptr)
        removeSceneObject(_sky->getName());
    _sky = new Skybox(cubeMap, this);
    _sceneObjects.push_back(_sky);
}
