/*
 * Ties a component to its scene object and combines their active flags.
 */
#include "scene/Component.h"

#include "scene/SceneObject.h"

Component::Component(ComponentType type)
    : _type(type), _object(nullptr), _isActive(true)
{
}

void Component::changedTransform()
{
}

void Component::setSceneObject(SceneObject* object)
{
    if (object != nullptr)
        _object = object;
}

bool Component::isActive() const
{
    // A detached component has no object to ask.
    if (_object == nullptr)
        return _isActive;
    return _isActive && _object->isActive();
}
