#include "Graphics/RenderObject.h"

#include <algorithm>
#include <typeinfo>

#include "Graphics/GraphicsManager.h"
#include "Graphics/RModel.h"
#include "scene/SceneObject.h"
#include "scene/TreeComponent.h"

namespace
{

// The tree shader's sway, a displacement of the wind vector times this
// times the square of the height above the model's origin
// (Shaders/tree.vert): the bounds grow by as much.
const float kSwayPerSquaredMetre = 0.005f;

}  // namespace

RenderObject::RenderObject(RModel* model) : Component(CT_RENDER_OBJECT), _model(model)
{
}

void RenderObject::findModelBounds()
{
    _boundsModel = _model;
    _worldBoundsValid = false;
    _alwaysInView = false;
    _sways = false;
    _modelBounds = BoundingBox();
    if (_model == nullptr)
        return;
    _modelBounds = _model->getBounds();
    for (unsigned int i = 0; i < _model->getQuantumOfMeshes(); ++i)
    {
        const ShaderType shader = _model->getMesh(i)->material.shader;
        _alwaysInView = _alwaysInView || shader == ST_SKY;
        _sways = _sways || shader == ST_TREE;
    }
    _alwaysInView = _alwaysInView || _modelBounds.isEmpty();
    _swayHeight = std::max(_modelBounds.max.y, 0.0f);
}

bool RenderObject::isInView(const ViewFrustum& frustum)
{
    if (_model != _boundsModel)
        findModelBounds();
    if (_alwaysInView || _object == nullptr)
        return true;
    if (_sways)
    {
        // The wind changes every step, so the swayed box is made anew: the
        // displacement is at most |direction + offset| times the sway at
        // the crown, in the model's frame.
        GraphicsManager* graphics = GraphicsManager::getInstance();
        glm::vec3 wind = graphics->getWindDirection();
        Component* tree = _object->getComponent(CT_TREE_COMPONENT);
        if (tree != nullptr && typeid(*tree) == typeid(TreeComponent))
            wind += static_cast<TreeComponent*>(tree)->getWindDirectionOffset();
        const float sway = glm::length(wind) * kSwayPerSquaredMetre * _swayHeight * _swayHeight;
        BoundingBox swayed = _modelBounds;
        swayed.min -= glm::vec3(sway);
        swayed.max += glm::vec3(sway);
        return frustum.intersects(swayed.transformed(_object->getGlobalTransformMatrix()));
    }
    if (!_worldBoundsValid)
    {
        _worldBounds = _modelBounds.transformed(_object->getGlobalTransformMatrix());
        _worldBoundsValid = true;
    }
    return frustum.intersects(_worldBounds);
}
