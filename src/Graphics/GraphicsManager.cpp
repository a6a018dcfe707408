#include "Graphics/GraphicsManager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <tuple>
#include <memory>

#include "Graphics/RModel.h"
#include "Graphics/RTexture.h"
#include "scene/SceneObject.h"

namespace
{

// A glass under this many pixels from corner to corner on screen keeps the
// picture it has: a few pixels of reflection show no detail a new pass
// would change, and a pass costs its vertices and draw calls whatever the
// glass's size (two mirrors seen from the start camera's 29 m: a tenth of
// the frame). A glass without a picture yet gets one.
const float kSmallGlassPixels = 24.0f;

bool isSmallOnScreen(const BoundingBox& box, const glm::vec3& eye, float pixelsPerUnit)
{
    if (box.isEmpty())
        return false;
    const glm::vec3 centre = (box.min + box.max) * 0.5f;
    const float across = glm::length(box.max - box.min);
    const float distance = glm::length(centre - eye) - across * 0.5f;
    return distance > 0.0f && across * pixelsPerUnit < kSmallGlassPixels * distance;
}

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
    _mirrors.clear();
    _mirrorsInView.clear();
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

Mirror* GraphicsManager::addMirror(Mirror* mirror)
{
    if (mirror != nullptr)
    {
        _renderObjects.push_back(mirror);
        _mirrors.push_back(mirror);
    }
    return mirror;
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
    auto it = std::find(_renderObjects.begin(), _renderObjects.end(), object);
    if (it == _renderObjects.end())
        return;
    // Only a registered object leaves the mirrors: a stray pointer must not
    // take a registered mirror's place away.
    _mirrors.erase(std::remove(_mirrors.begin(), _mirrors.end(), object), _mirrors.end());
    _mirrorsInView.erase(std::remove(_mirrorsInView.begin(), _mirrorsInView.end(), object), _mirrorsInView.end());
    _renderObjects.erase(it);
    delete object;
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

RenderData* GraphicsManager::newRenderData() const
{
    RenderData* data = new RenderData;
    data->camera = _cameras.empty() ? nullptr : _cameras.front();
    // Lights are not culled: every active light goes into the one lights
    // buffer, and a light out of view still lights what is in it.
    for (Light* light : _lights)
        if (light->getSceneObject() != nullptr && light->isActive())
            data->lights.push_back(light);
    return data;
}

RenderData* GraphicsManager::getRenderData()
{
    RenderData* data = newRenderData();
    DrawView view;
    if (CameraStatic* camera = data->camera)
    {
        const glm::mat4 projection = camera->getProjectionMatrix();
        view.frustum = ViewFrustum(projection * camera->getViewMatrix());
        view.eye = camera->getPosition();
        view.pixelsPerUnit = projection[1][1] * 0.5f * float(camera->getWindowHeight());
        view.maxPixelError = _options.terrainPixelError;
        view.culling = _options.culling;
    }
    fillRenderList(data, view, false, _stats, _lastRenderListSize);
    return data;
}

const std::vector<Mirror*>& GraphicsManager::getMirrorsInView()
{
    _mirrorsInView.clear();
    CameraStatic* camera = _cameras.empty() ? nullptr : _cameras.front();
    if (camera == nullptr || _mirrors.empty())
        return _mirrorsInView;
    const ViewFrustum frustum(camera->getProjectionMatrix() * camera->getViewMatrix());
    const glm::vec3 eye = camera->getPosition();
    const float pixelsPerUnit = camera->getProjectionMatrix()[1][1] * 0.5f * float(camera->getWindowHeight());
    for (Mirror* mirror : _mirrors)
        if (mirror->getSceneObject() != nullptr && mirror->isActive() && mirror->isUsable() &&
            mirror->isFacing(eye) && mirror->isInView(frustum) &&
            !(mirror->hasPicture() && isSmallOnScreen(mirror->getWorldBounds(), eye, pixelsPerUnit)))
            _mirrorsInView.push_back(mirror);
    return _mirrorsInView;
}

RenderData* GraphicsManager::getMirrorRenderData(Mirror* mirror)
{
    RenderData* data = newRenderData();
    data->mirror = mirror;
    const MirrorView mirrorView = mirror->getView();
    DrawView view;
    view.frustum = ViewFrustum(mirrorView.projection * mirrorView.view);
    view.eye = mirrorView.eye;
    view.pixelsPerUnit = mirrorView.projection[1][1] * 0.5f * float(mirror->getOptics().resolution.y);
    view.maxPixelError = _options.terrainPixelError;
    view.culling = _options.culling;
    fillRenderList(data, view, true, _mirrorStats, _lastMirrorListSize);
    return data;
}

void GraphicsManager::fillRenderList(RenderData* data, const DrawView& view, bool mirrorPass, RenderListStats& stats,
                                     size_t& sizeHint)
{
    stats = RenderListStats();

    // Opaque meshes are drawn in the reverse of the order visited, so the
    // objects and their meshes are walked backwards and the opaque ones
    // appended as met; transparent ones are drawn in the order visited, so
    // they are gathered on the way and appended last to first.
    RenderList& list = data->renderList;
    list.reserve(sizeHint);  // nearly always last frame's size: one allocation
    _transparent.clear();    // in case a throw cut the last frame short
    _late.clear();
    for (auto it = _renderObjects.rbegin(); it != _renderObjects.rend(); ++it)
    {
        RenderObject* object = *it;
        SceneObject* sceneObject = object->getSceneObject();
        RModel* model = object->getModel();
        if (sceneObject == nullptr || model == nullptr || !object->isActive() ||
            (mirrorPass && object->isMirrorGlass()))
            continue;
        ++stats.renderObjects;
        if (view.culling && !object->isInView(view.frustum))
        {
            ++stats.culled;
            continue;
        }
        // Both references point into the object's caches, which stay valid
        // until its next transform change: none happens before drawing.
        TransformMatrices matrices(sceneObject->getGlobalTransformMatrix(),
                                   sceneObject->getGlobalNormalMatrix());
        _chosenMeshes.clear();
        if (_options.terrainChunks && object->chooseMeshes(view, _chosenMeshes))
        {
            // Meshes the object picked (terrain chunks), in its order. When
            // sorted, the opaque ones are drawn after every other opaque
            // mesh but the sky: the ground lies under everything else, and
            // what covers it is then drawn first, so the depth test turns
            // away the ground's hidden pixels before they are shaded, which
            // on a software renderer is most of a frame's work.
            RModel* drawModel = object->getDrawModel();
            for (Mesh* mesh : _chosenMeshes)
            {
                if (mesh->material.transparency == 0.0f)
                    (_options.sortOpaque ? _late : list).emplace_back(drawModel, mesh, matrices, sceneObject);
                else
                    _transparent.emplace_back(drawModel, mesh, matrices, sceneObject);
            }
            continue;
        }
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
    if (_options.sortOpaque)
        sortByState(list, view.eye);
    _late.clear();
    for (auto it = _transparent.rbegin(); it != _transparent.rend(); ++it)
        list.push_back(*it);
    _transparent.clear();
    sizeHint = list.size();
    stats.meshes = list.size();
}

void GraphicsManager::sortByState(RenderList& opaque, const glm::vec3& eye)
{
    // What a draw binds, in the order the renderer would have to change
    // it: the program, the textures, then the buffers; by OpenGL's names,
    // which follow the order of loading, so the order (and with it any tie
    // between equally deep pixels) is the same in every run, as addresses
    // would not be. Within one model, nearer objects first, so that they
    // hide what lies behind them before it is shaded. The sky goes last of
    // all: it lies behind everything, and only its uncovered pixels are
    // then shaded. Packed into two numbers, since a frame sorts some
    // hundreds of meshes: names beyond their field only group less well.
    auto name = [](const RTexture* texture, unsigned int bits) {
        const uint64_t n = texture != nullptr ? texture->getName() : 0u;
        return std::min<uint64_t>(n, (uint64_t(1) << bits) - 1);
    };
    _keys.clear();
    for (size_t i = 0; i < opaque.size(); ++i)
    {
        RenderListElement& element = opaque[i];
        const Material& m = element.getMesh()->material;
        const VBO* vbo = element.getModel()->getVBO();
        const glm::vec3 away = glm::vec3(element.getTransformMatrices().transformMatrix[3]) - eye;
        // A non-negative float's bits order as the float does.
        const float distance = std::min(glm::dot(away, away), std::numeric_limits<float>::max());
        uint32_t distanceBits = 0;
        std::memcpy(&distanceBits, &distance, sizeof distanceBits);
        SortKey key;
        key.state = uint64_t(m.shader == ST_SKY) << 63 | uint64_t(unsigned(m.shader) & 0x7F) << 56 |
                    name(m.diffuseTexture, 24) << 32 | name(m.normalmapTexture, 16) << 16 | name(m.alphaTexture, 16);
        key.buffer = uint64_t(vbo != nullptr ? vbo->getName() : 0u) << 32 | distanceBits;
        key.index = i;
        _keys.push_back(key);
    }
    // The index breaks ties, so equal keys keep their order.
    std::sort(_keys.begin(), _keys.end(), [](const SortKey& a, const SortKey& b) {
        return a.state != b.state ? a.state < b.state : a.buffer != b.buffer ? a.buffer < b.buffer : a.index < b.index;
    });

    // The elements hold references, so they cannot be assigned: the list is
    // built anew in the new order, with the late meshes before the sky, and
    // takes the place of the old one (whose storage serves the next frame).
    _sortScratch.clear();
    _sortScratch.reserve(opaque.size() + _late.size() + _transparent.size());
    bool lateAdded = false;
    auto addLate = [this, &lateAdded]() {
        for (const RenderListElement& element : _late)
            _sortScratch.push_back(element);
        lateAdded = true;
    };
    for (const SortKey& key : _keys)
    {
        if (!lateAdded && (key.state >> 63) != 0)
            addLate();
        _sortScratch.push_back(opaque[key.index]);
    }
    if (!lateAdded)
        addLate();
    opaque.swap(_sortScratch);
    _sortScratch.clear();
}
