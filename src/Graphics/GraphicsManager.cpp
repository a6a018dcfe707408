#include "Graphics/GraphicsManager.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "Graphics/RModel.h"
#include "scene/SceneObject.h"

namespace
{

// Erases the first entry equal to `item` and deletes it; anything not
// registered is neither erased nor deleted.
template <typename Container, typename T>
void removeAndDelete(Container& container, T* item)
{
    auto it = std::find(container.begin(), container.end(), item);
    if (it == container.end())
        return;
    container.erase(it);
    delete item;
}

template <typename Container>
void deleteAll(Container& container)
{
    // Deleting may reach back into the manager (a component's destructor
    // asking to be removed), so the list is emptied before anything goes.
    Container items;
    items.swap(container);
    for (auto* item : items)
        delete item;
}

}  // namespace

GraphicsManager* GraphicsManager::getInstance()
{
    // Function-local, so it is destroyed before the OpenGL driver's
    // file-scope instance: a prefab still registered at exit releases its
    // buffers while the driver exists.
    static std::unique_ptr<GraphicsManager> gmInstance;
    if (!gmInstance)
        gmInstance.reset(new GraphicsManager());
    return gmInstance.get();
}

GraphicsManager::GraphicsManager()
    : _windDirection(0.0f), _windVelocity(0.0f), _windValue(0.0f), _windVector(0.0f), _lastRenderListSize(0)
{
}

GraphicsManager::~GraphicsManager()
{
    release();
}

void GraphicsManager::release()
{
    deleteAll(_renderObjects);
    deleteAll(_cameras);
    deleteAll(_lights);
}

RenderObject* GraphicsManager::addRenderObject(RenderObject* object)
{
    if (object != nullptr)
        _renderObjects.push_back(object);
    return object;
}

CameraStatic* GraphicsManager::addCameraStatic(int windowWidth, int windowHeight, float viewAngle,
                                               float nearValue, float farValue)
{
    CameraStatic* camera = new CameraStatic(windowWidth, windowHeight, viewAngle, nearValue, farValue);
    _cameras.push_back(camera);
    return camera;
}

CameraFPS* GraphicsManager::addCameraFPS(int windowWidth, int windowHeight, float viewAngle,
                                         float nearValue, float farValue)
{
    CameraFPS* camera = new CameraFPS(windowWidth, windowHeight, viewAngle, nearValue, farValue);
    _cameras.push_back(camera);
    return camera;
}

Light* GraphicsManager::addDirectionalLight(glm::vec3 color, float ambientIntensity,
                                            float diffuseIntensity)
{
    Light* light = new Light(LT_DIRECTIONAL, color, ambientIntensity, diffuseIntensity);
    _lights.push_back(light);
    return light;
}

Light* GraphicsManager::addPointLight(glm::vec3 color, float ambientIntensity, float diffuseIntensity,
                                      LightAttenuation attenuation)
{
    Light* light = new Light(LT_POINT, color, ambientIntensity, diffuseIntensity);
    light->setAttenuation(attenuation);
    _lights.push_back(light);
    return light;
}

Light* GraphicsManager::addSpotLight(glm::vec3 color, float ambientIntensity, float diffuseIntensity,
                                     float cutoff, LightAttenuation attenuation)
{
    Light* light = new Light(LT_SPOT, color, ambientIntensity, diffuseIntensity);
    light->setAttenuation(attenuation);
    light->setCutoff(cutoff);
    _lights.push_back(light);
    return light;
}

void GraphicsManager::removeRenderObject(RenderObject* object)
{
    removeAndDelete(_renderObjects, object);
}

void GraphicsManager::removeCamera(CameraStatic* camera)
{
    removeAndDelete(_cameras, camera);
}

void GraphicsManager::removeLight(Light* light)
{
    removeAndDelete(_lights, light);
}

void GraphicsManager::update(float dt)
{
    _windValue += _windVelocity * dt;
    _windVector = _windDirection * sinf(_windValue);
}

void GraphicsManager::resetWind()
{
    _windDirection = glm::vec3(0.0f);
    _windVelocity = 0.0f;
    _windValue = 0.0f;
    _windVector = glm::vec3(0.0f);
}

RenderData* GraphicsManager::getRenderData()
{
    RenderData* data = new RenderData;
    data->camera = _cameras.empty() ? nullptr : _cameras.front();

    for (Light* light : _lights)
        if (light->getSceneObject() != nullptr && light->isActive())
            data->lights.push_back(light);

    // Opaque meshes are drawn in the reverse of the order visited, so the
    // objects and their meshes are walked backwards and the opaque ones
    // appended as met; transparent ones are drawn in the order visited, so
    // they are gathered on the way and appended last to first.
    RenderList& list = data->renderList;
    list.reserve(_lastRenderListSize);  // nearly always last frame's size: one allocation
    _transparent.clear();                // in case a throw cut the last frame short
    for (auto it = _renderObjects.rbegin(); it != _renderObjects.rend(); ++it)
    {
        RenderObject* object = *it;
        SceneObject* sceneObject = object->getSceneObject();
        RModel* model = object->getModel();
        if (sceneObject == nullptr || model == nullptr || !object->isActive())
            continue;

        // Both references point into the object's caches, which stay valid
        // until its next transform change: none happens before drawing.
        TransformMatrices matrices(sceneObject->getGlobalTransformMatrix(),
                                   sceneObject->getGlobalNormalMatrix());
        Mesh* meshes = model->getMeshes();
        const unsigned int count = meshes != nullptr ? model->getQuantumOfMeshes() : 0;
        for (Mesh* mesh = meshes + count; mesh != meshes;)
        {
            --mesh;
            // Opaque meshes go in front, so they are drawn before anything
            // that blends with what lies behind it.
            if (mesh->material.transparency == 0.0f)
                list.emplace_back(model, mesh, matrices, sceneObject);
            else
                _transparent.emplace_back(model, mesh, matrices, sceneObject);
        }
    }
    for (auto it = _transparent.rbegin(); it != _transparent.rend(); ++it)
        list.push_back(*it);
    _transparent.clear();
    _lastRenderListSize = list.size();
    return data;
}
