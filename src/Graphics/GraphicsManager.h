#ifndef LINDORA_GRAPHICS_GRAPHICSMANAGER_H
#define LINDORA_GRAPHICS_GRAPHICSMANAGER_H

#include <cstdint>
#include <list>
#include <vector>

#include <glm/glm.hpp>

#include "Graphics/CameraFPS.h"
#include "Graphics/CameraStatic.h"
#include "Graphics/Light.h"
#include "Graphics/Mirror.h"
#include "Graphics/RenderData.h"
#include "Graphics/RenderObject.h"

// How the render list is made. Every field at its default draws what a
// player sees; the others are for comparing pictures and counting.
struct RenderListOptions
{
    // Leaves out render objects and terrain chunks wholly outside the
    // camera's view.
    bool culling = true;
    // Orders the opaque meshes by program, then material, then model, so
    // that the renderer changes state less often (transparent ones keep
    // their order).
    bool sortOpaque = true;
    // Draws a terrain in chunks, each at its own level of detail; false
    // draws it whole, as one mesh.
    bool terrainChunks = true;
    // The largest height error, in pixels at the camera's window size, a
    // coarser terrain level may show; 0 draws every chunk at full detail.
    // At 4 the default town's picture differs from the whole terrain's in
    // fewer than one pixel in a thousand, by a mean of under 0.1 of 255.
    float terrainPixelError = 4.0f;
};

// What the last render list held.
struct RenderListStats
{
    size_t renderObjects = 0;  // registered, active and attached
    size_t culled = 0;         // of those, left out as out of view
    size_t meshes = 0;         // elements of the list
};

// The process-wide registry of what is drawn or takes part in drawing:
// render objects, cameras and lights. It owns every component registered
// here; the scene objects they are attached to give them back through the
// remove operations, which delete them. It also keeps the global wind that
// sways trees.
class GraphicsManager
{
public:
    static GraphicsManager* getInstance();

    // Deletes every registered render object, then every camera, then every
    // light (see release()).
    ~GraphicsManager();

    GraphicsManager(const GraphicsManager&) = delete;
    GraphicsManager& operator=(const GraphicsManager&) = delete;

    // Takes ownership of the object and returns it.
    RenderObject* addRenderObject(RenderObject* object);
    // A render object too (owned, removed and deleted as one), whose picture
    // is drawn before the frames that can see its glass
    // (Renderer::renderMirrors).
    Mirror* addMirror(Mirror* mirror);
    // The first camera registered (and still registered) is the one drawn from.
    CameraStatic* addCameraStatic(int windowWidth, int windowHeight, float viewAngle, float nearValue,
                                  float farValue);
    CameraFPS* addCameraFPS(int windowWidth, int windowHeight, float viewAngle, float nearValue,
                            float farValue);
    Light* addDirectionalLight(glm::vec3 color, float ambientIntensity, float diffuseIntensity);
    Light* addPointLight(glm::vec3 color, float ambientIntensity, float diffuseIntensity,
                         LightAttenuation attenuation);
    Light* addSpotLight(glm::vec3 color, float ambientIntensity, float diffuseIntensity, float cutoff,
                        LightAttenuation attenuation);

    // Unregister and delete. A pointer that is not registered is left alone.
    void removeRenderObject(RenderObject* object);
    void removeCamera(CameraStatic* camera);
    void removeLight(Light* light);

    void setWindDirection(glm::vec3 direction) { _windDirection = direction; }
    void setWindVelocity(float velocity) { _windVelocity = velocity; }
    glm::vec3 getWindDirection() const { return _windDirection; }
    float getWindVelocity() const { return _windVelocity; }
    glm::vec3 getWindVector() const { return _windVector; }
    float getWindValue() const { return _windValue; }

    // Advances the wind by one simulation step of dt seconds.
    void update(float dt);
    // Back to a still wind, as a new manager has: direction, velocity, the
    // accumulated value and the vector all zero. The wind outlives anything
    // that set it (the manager lives for the whole process).
    void resetWind();

    // This frame's camera, active lights and meshes, opaque ones first (in
    // the reverse of the order visited, or sorted: see RenderListOptions),
    // then transparent ones (in order). Components not attached to a scene
    // object are left out, and with culling on so is whatever lies wholly
    // outside the first camera's view. The caller owns the result (the
    // renderer deletes it) and draws it before asking for the next one: a
    // terrain rewrites its frame mesh for every list.
    RenderData* getRenderData();

    // The mirrors whose pictures this frame needs, in registration order:
    // attached, active and usable, the glass facing the first camera and in
    // its view (whatever the culling option: a picture nobody sees is never
    // drawn). Valid until the next call or a removal.
    const std::vector<Mirror*>& getMirrorsInView();
    // One mirror's pass, made as getRenderData makes the camera's list, with
    // the same options, but from the mirror's view and without any mirror's
    // glass. The lights and camera are the frame's; `mirror` is set. Drawn,
    // like every list, before the next one is made. Leaves
    // getLastRenderListStats to the camera's list.
    RenderData* getMirrorRenderData(Mirror* mirror);

    // Deletes everything registered. The application calls it at shutdown,
    // after the scene objects are gone (a live object would keep pointers to
    // what this deletes) and while the OpenGL context still exists: a
    // prefab's model releases its buffers, which must not happen after the
    // driver is gone.
    void release();

    void setRenderListOptions(const RenderListOptions& options) { _options = options; }
    const RenderListOptions& getRenderListOptions() const { return _options; }
    const RenderListStats& getLastRenderListStats() const { return _stats; }
    const RenderListStats& getLastMirrorListStats() const { return _mirrorStats; }

    size_t getRenderObjectsCount() const { return _renderObjects.size(); }
    size_t getCamerasCount() const { return _cameras.size(); }
    const std::vector<CameraStatic*>& getCameras() const { return _cameras; }
    size_t getLightsCount() const { return _lights.size(); }
    size_t getMirrorsCount() const { return _mirrors.size(); }

private:
    GraphicsManager();
    // The frame's camera and active lights.
    RenderData* newRenderData() const;
    // Appends the render objects' meshes seen in `view` to data's list, in
    // getRenderData's order; mirror passes leave out mirror glass.
    void fillRenderList(RenderData* data, const DrawView& view, bool mirrorPass, RenderListStats& stats,
                        size_t& sizeHint);
    // Orders the list (opaque meshes only) by what each draw binds, puts
    // the late meshes after it and the sky last.
    void sortByState(RenderList& opaque, const glm::vec3& eye);

    std::list<RenderObject*> _renderObjects;
    // The mirrors among _renderObjects, and this frame's choice of them.
    std::vector<Mirror*> _mirrors;
    std::vector<Mirror*> _mirrorsInView;
    std::vector<CameraStatic*> _cameras;
    std::list<Light*> _lights;

    glm::vec3 _windDirection;
    float _windVelocity;
    float _windValue;
    glm::vec3 _windVector;

    // getRenderData's scratch for the transparent meshes of a frame (empty
    // between frames, kept for its storage) and the last list's length.
    std::vector<RenderListElement> _transparent;
    size_t _lastRenderListSize;
    size_t _lastMirrorListSize = 0;
    // The same for the meshes a render object picks itself, and for the
    // opaque meshes' sort.
    std::vector<Mesh*> _chosenMeshes;
    struct SortKey
    {
        uint64_t state;   // sky last, then program and textures
        uint64_t buffer;  // vertex buffer, then distance
        size_t index;
    };
    std::vector<SortKey> _keys;
    std::vector<RenderListElement> _sortScratch;
    // Opaque meshes drawn after the sorted ones (the terrain's chunks).
    std::vector<RenderListElement> _late;

    RenderListOptions _options;
    RenderListStats _stats;
    RenderListStats _mirrorStats;
};

#endif
