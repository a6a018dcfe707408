#ifndef LINDORA_GRAPHICS_RENDERDATA_H
#define LINDORA_GRAPHICS_RENDERDATA_H

#include <list>
#include <vector>

#include <glm/glm.hpp>

class CameraStatic;
class Light;
class Mirror;
class RModel;
class SceneObject;
struct Mesh;

// The object's own cached matrices, referred to rather than copied: the
// renderer reads them in the frame the list was built, before anything can
// move.
struct TransformMatrices
{
    TransformMatrices(glm::mat4& transformMatrix_, glm::mat4& normalMatrix_)
        : transformMatrix(transformMatrix_), normalMatrix(normalMatrix_)
    {
    }

    glm::mat4& transformMatrix;
    glm::mat4& normalMatrix;
};

// One mesh to draw.
class RenderListElement
{
public:
    RenderListElement(RModel* model, Mesh* mesh, TransformMatrices matrices, SceneObject* object)
        : _model(model), _mesh(mesh), _transformMatrices(matrices), _object(object)
    {
    }

    RModel* getModel() const { return _model; }
    Mesh* getMesh() const { return _mesh; }
    TransformMatrices& getTransformMatrices() { return _transformMatrices; }
    SceneObject* getObject() const { return _object; }

private:
    RModel* _model;
    Mesh* _mesh;
    TransformMatrices _transformMatrices;
    SceneObject* _object;
};

// A frame's meshes in drawing order. An array rather than a linked list: it
// is built once and walked once per frame, and an array costs one
// allocation per frame instead of one node per mesh, with no links to make
// or follow.
using RenderList = std::vector<RenderListElement>;

// One frame's input to the renderer, which deletes it after drawing. Only
// the lists are owned; lights, models, objects and the mirror are not.
struct RenderData
{
    RenderList renderList;  // opaque meshes first
    CameraStatic* camera = nullptr;           // null when no camera is registered
    std::list<Light*> lights;                 // active lights in registration order
    // Set for a mirror's pass: drawn from the mirror's view into its
    // picture instead of from `camera` into what is bound.
    Mirror* mirror = nullptr;
};

#endif
