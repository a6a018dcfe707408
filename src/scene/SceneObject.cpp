#include "scene/SceneObject.h"

#include <algorithm>
#include <iostream>

#include <glm/gtc/matrix_transform.hpp>

#include "Graphics/GraphicsManager.h"
#include "sound/SoundComponent.h"
#include "sound/SoundManager.h"

SceneObject::SceneObject(std::string name, SceneManager* sceneManager, SceneObject* parent)
    : _parent(nullptr),
      _name(std::move(name)),
      _isActive(true),
      _sceneManager(sceneManager),
      _rotationMode(RM_QUATERNION),
      _position(0.0f),
      _rotation(0.0f),
      _rotationQuaternion(1.0f, 0.0f, 0.0f, 0.0f),
      _scale(1.0f),
      _localTransformMatrix(1.0f),
      _localTransformMatrixIsCalculated(false),
      _localNormalMatrix(1.0f),
      _localNormalMatrixIsCalculated(false),
      _globalTransformMatrix(1.0f),
      _globalTransformMatrixIsCalculated(false),
      _globalNormalMatrix(1.0f),
      _globalNormalMatrixIsCalculated(false)
{
    // The parent is linked through addChild so that it lists us; storing the
    // pointer first would make addChild's removeParent() erase the entry it
    // has just appended.
    if (parent != nullptr)
        parent->addChild(this);
    changedTransform();
    std::cout << "Create SceneObject: " << _name << std::endl;
}

SceneObject::~SceneObject()
{
    std::cout << "Destroy SceneObject: " << _name << std::endl;

    std::vector<Component*> components;
    components.swap(_components);
    for (Component* component : components)
    {
        // Read first: releasing a render object, camera or light deletes it.
        const bool isSound = component->getType() == CT_SOUND;
        releaseComponent(component);
        // A sound of a gone object has nowhere to play from: its manager
        // stops and deletes it (a sound taken off a living object stays).
        if (isSound)
            if (SoundComponent* sound = dynamic_cast<SoundComponent*>(component))
                if (SoundManager* manager = sound->getSoundManager())
                    manager->removeSoundComponent(sound);
    }

    // The children become roots: their global matrices no longer include
    // this object, and their components (a body, a camera) must hear so.
    std::list<SceneObject*> children;
    children.swap(_children);
    for (SceneObject* child : children)
        child->_parent = nullptr;
    for (SceneObject* child : children)
        child->changedTransform();
    removeParent();
}

// Gives a component back to whoever owns it: render objects, cameras and
// lights to the graphics manager, which deletes them; tree components belong
// to their object; bodies and sounds stay with the physics and sound managers,
// which go on stepping them: they forget this object, or the next physics
// step would write its pose into freed memory. A body stays in the world
// until its manager removes it (PhysicsManager::removePhysicalBody).
void SceneObject::releaseComponent(Component* component)
{
    GraphicsManager* graphicsManager = GraphicsManager::getInstance();
    switch (component->getType())
    {
    case CT_RENDER_OBJECT:
        if (RenderObject* renderObject = dynamic_cast<RenderObject*>(component))
            graphicsManager->removeRenderObject(renderObject);
        break;
    case CT_CAMERA:
        if (CameraStatic* camera = dynamic_cast<CameraStatic*>(component))
            graphicsManager->removeCamera(camera);
        break;
    case CT_LIGHT:
        if (Light* light = dynamic_cast<Light*>(component))
            graphicsManager->removeLight(light);
        break;
    case CT_TREE_COMPONENT:
        delete component;
        break;
    case CT_PHYSICAL_BODY:
    case CT_SOUND:
        component->detachFromSceneObject();
        break;
    }
}

void SceneObject::addChild(SceneObject* child)
{
    if (child == nullptr || child == this)
        return;
    // Refuse to make an ancestor our child: the tree would become a loop and
    // every matrix read or notification would recurse without end.
    for (SceneObject* ancestor = _parent; ancestor != nullptr; ancestor = ancestor->_parent)
        if (ancestor == child)
            return;

    _children.push_back(child);
    // Takes the child out of its previous parent's list: the first matching
    // entry, which is the one just appended when that parent is us.
    child->removeParent();
    child->_parent = this;
}

bool SceneObject::removeChild(SceneObject* child)
{
    if (child == nullptr)
        return false;
    auto it = std::find(_children.begin(), _children.end(), child);
    if (it == _children.end())
        return false;
    child->_parent = nullptr;
    _children.erase(it);
    return true;
}

void SceneObject::removeAllChildren()
{
    for (SceneObject* child : _children)
        child->_parent = nullptr;
    _children.clear();
}

void SceneObject::removeParent()
{
    if (_parent != nullptr)
    {
        _parent->removeChild(this);
        _parent = nullptr;
    }
}

void SceneObject::addComponent(Component* component)
{
    if (component == nullptr)
        return;
    component->setSceneObject(this);
    _components.push_back(component);
    component->changedTransform();
}

void SceneObject::removeComponent(Component* component)
{
    auto it = std::find(_components.begin(), _components.end(), component);
    if (it == _components.end())
        return;
    _components.erase(it);
    releaseComponent(component);
}

Component* SceneObject::getComponent(unsigned int index) const
{
    if (index >= _components.size())
        return nullptr;
    return _components[index];
}

Component* SceneObject::getComponent(ComponentType type) const
{
    for (Component* component : _components)
        if (component->getType() == type)
            return component;
    return nullptr;
}

bool SceneObject::isActive() const
{
    if (_parent == nullptr)
        return _isActive;
    return _parent->isActive() && _isActive;
}

void SceneObject::setPosition(const glm::vec3& position)
{
    _position = position;
    changedTransform();
}

void SceneObject::setPosition(float x, float y, float z)
{
    setPosition(glm::vec3(x, y, z));
}

void SceneObject::setRotation(const glm::vec3& rotation)
{
    _rotation = rotation;
    _rotationQuaternion = glm::quat(rotation);
    _rotationMode = RM_EULER_ANGLES;
    changedTransform();
}

void SceneObject::setRotation(float x, float y, float z)
{
    setRotation(glm::vec3(x, y, z));
}

void SceneObject::setRotationQuaternion(const glm::quat& rotation)
{
    _rotationQuaternion = rotation;
    _rotation = glm::eulerAngles(rotation);
    _rotationMode = RM_QUATERNION;
    changedTransform();
}

void SceneObject::setRotationQuaternion(float x, float y, float z, float w)
{
    _rotationQuaternion = glm::quat(w, x, y, z);
    _rotationMode = RM_QUATERNION;
    changedTransform();
}

void SceneObject::setScale(const glm::vec3& scale)
{
    _scale = scale;
    changedTransform();
}

void SceneObject::setScale(float x, float y, float z)
{
    setScale(glm::vec3(x, y, z));
}

void SceneObject::setScale(float scale)
{
    setScale(glm::vec3(scale, scale, scale));
}

void SceneObject::move(const glm::vec3& delta)
{
    _position += delta;
    changedTransform();
}

void SceneObject::move(float x, float y, float z)
{
    move(glm::vec3(x, y, z));
}

void SceneObject::rotate(const glm::vec3& delta)
{
    _rotation += delta;
    changedTransform();
}

void SceneObject::rotate(float x, float y, float z)
{
    rotate(glm::vec3(x, y, z));
}

void SceneObject::scale(const glm::vec3& factors)
{
    _scale *= factors;
    changedTransform();
}

void SceneObject::scale(float x, float y, float z)
{
    scale(glm::vec3(x, y, z));
}

void SceneObject::calculateLocalTransformMatrix() const
{
    const glm::mat4 identity(1.0f);
    glm::mat4 rotation;
    if (_rotationMode == RM_QUATERNION)
    {
        rotation = glm::mat4_cast(_rotationQuaternion);
    }
    else
    {
        rotation = glm::rotate(identity, _rotation.x, glm::vec3(1.0f, 0.0f, 0.0f)) *
                   glm::rotate(identity, _rotation.y, glm::vec3(0.0f, 1.0f, 0.0f)) *
                   glm::rotate(identity, _rotation.z, glm::vec3(0.0f, 0.0f, 1.0f));
    }
    _localTransformMatrix =
        glm::translate(identity, _position) * rotation * glm::scale(identity, _scale);
    _localTransformMatrixIsCalculated = true;
}

void SceneObject::calculateGlobalTransformMatrix() const
{
    if (_parent != nullptr)
        _globalTransformMatrix = _parent->getGlobalTransformMatrix() * getLocalTransformMatrix();
    else
        _globalTransformMatrix = getLocalTransformMatrix();
    _globalTransformMatrixIsCalculated = true;
}

glm::mat4& SceneObject::getLocalTransformMatrix() const
{
    if (!_localTransformMatrixIsCalculated)
        calculateLocalTransformMatrix();
    return _localTransformMatrix;
}

glm::mat4& SceneObject::getLocalNormalMatrix() const
{
    if (!_localNormalMatrixIsCalculated)
    {
        _localNormalMatrix = glm::transpose(glm::inverse(getLocalTransformMatrix()));
        _localNormalMatrixIsCalculated = true;
    }
    return _localNormalMatrix;
}

void SceneObject::calculateGlobalNormalMatrix() const
{
    _globalNormalMatrix = glm::transpose(glm::inverse(getGlobalTransformMatrix()));
    _globalNormalMatrixIsCalculated = true;
}

glm::vec3 SceneObject::transformLocalPointToGlobal(const glm::vec3& point) const
{
    return glm::vec3(getGlobalTransformMatrix() * glm::vec4(point, 1.0f));
}

glm::vec3 SceneObject::transformLocalVectorToGlobal(const glm::vec3& vector) const
{
    return glm::vec3(getGlobalNormalMatrix() * glm::vec4(vector, 0.0f));
}

void SceneObject::changedTransform()
{
    _localTransformMatrixIsCalculated = false;
    _localNormalMatrixIsCalculated = false;
    _globalTransformMatrixIsCalculated = false;
    _globalNormalMatrixIsCalculated = false;

    for (SceneObject* child : _children)
        child->changedTransform();
    for (Component* component : _components)
        component->changedTransform();
}
