#ifndef LINDORA_GRAPHICS_RENDEROBJECT_H
#define LINDORA_GRAPHICS_RENDEROBJECT_H

#include <vector>

#include <glm/glm.hpp>

#include "Graphics/ViewFrustum.h"
#include "scene/Component.h"

class RModel;
struct Mesh;

// What the graphics manager knows of the frame it builds the render list
// for: the camera's view volume and what decides a terrain's detail.
struct DrawView
{
    ViewFrustum frustum;
    glm::vec3 eye{0.0f};
    // The size in pixels of one unit seen from one unit away.
    float pixelsPerUnit = 0.0f;
    // The largest height error, in pixels, a coarser terrain level may show;
    // 0 draws the terrain at full detail.
    float maxPixelError = 0.0f;
    bool culling = false;
};

// Shows a model at its scene object's transform. The model belongs to the
// resource cache (or, for a prefab, to the prefab); the render object itself
// is owned by the graphics manager.
class RenderObject : public Component
{
public:
    explicit RenderObject(RModel* model = nullptr);
    virtual ~RenderObject() = default;

    void setModel(RModel* model) { _model = model; }
    RModel* getModel() const { return _model; }

    // The cached world box goes with the old transform.
    void changedTransform() override { _worldBoundsValid = false; }

    // Whether any of the model can show inside `frustum`, from the model's
    // box carried by the object's transform. The sky, drawn around the eye
    // wherever its object stands, and a model without vertices always
    // count as seen; foliage counts with the farthest its crown can sway.
    bool isInView(const ViewFrustum& frustum);
    // The model's box carried by the object's transform, as the last
    // isInView found it.
    const BoundingBox& getWorldBounds() const { return _worldBounds; }

    // The model whose buffers the meshes of chooseMeshes belong to.
    virtual RModel* getDrawModel() const { return _model; }
    // Appends this frame's meshes of getDrawModel() and answers true when
    // the object picks them itself; false draws every mesh of the model.
    virtual bool chooseMeshes(const DrawView& view, std::vector<Mesh*>& meshes)
    {
        (void)view;
        (void)meshes;
        return false;
    }

    // A mirror's glass, which is left out of every mirror's pass: a mirror
    // drawn into its own picture would read the texture it writes.
    bool isMirrorGlass() const { return _mirrorGlass; }

protected:
    RModel* _model;
    bool _mirrorGlass = false;

private:
    void findModelBounds();

    // What the bounds were found for: a prefab sets its model after
    // construction, and setModel may change it.
    const RModel* _boundsModel = nullptr;
    BoundingBox _modelBounds;
    BoundingBox _worldBounds;
    bool _worldBoundsValid = false;
    bool _alwaysInView = false;
    bool _sways = false;
    float _swayHeight = 0.0f;  // the highest point above the model's origin that sways
};

#endif
