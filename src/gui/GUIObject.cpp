/*
 * Keeps the placement shared by the display's objects and reports each change of it. The overloads
 * taking separate floats or a shorter vector forward to one version, which stores the value and
 * then calls the virtual notification, so that a kind caching its matrices can mark them stale.
 * The notifications here do nothing and the matrices are the identity.
 */
#include "gui/GUIObject.h"

GUIObject::GUIObject()
    : _identityMatrix(1.0f),
      _position(0.0f),
      _scale(1.0f, 1.0f),
      _rotation(0.0f),
      _color(1.0f, 1.0f, 1.0f, 1.0f),
      _isActive(true)
{
}

void GUIObject::changedVerticesTransformMatrixParameters()
{
}

void GUIObject::changedTexCoordTransformMatrixParameters()
{
}

const glm::mat4& GUIObject::getVerticesTransformMatrix(unsigned int index)
{
    return _identityMatrix;
}

const glm::mat4& GUIObject::getTexCoordTransformMatrix(unsigned int index)
{
    return _identityMatrix;
}

void GUIObject::setPosition(glm::vec3 position)
{
    _position = position;
    changedVerticesTransformMatrixParameters();
}

void GUIObject::setPosition(glm::vec2 position)
{
    setPosition(glm::vec3(position, 0.0f));
}

void GUIObject::setPosition(float x, float y, float z)
{
    setPosition(glm::vec3(x, y, z));
}

void GUIObject::move(glm::vec3 offset)
{
    _position += offset;
    changedVerticesTransformMatrixParameters();
}

void GUIObject::move(glm::vec2 offset)
{
    // A zero z offset keeps the object's depth, whereas the two-component setPosition() resets it
    // to 0.
    move(glm::vec3(offset, 0.0f));
}

void GUIObject::move(float x, float y, float z)
{
    move(glm::vec3(x, y, z));
}

void GUIObject::setScale(glm::vec2 scale)
{
    _scale = scale;
    changedVerticesTransformMatrixParameters();
}

void GUIObject::setScale(float x, float y)
{
    setScale(glm::vec2(x, y));
}

void GUIObject::scale(glm::vec2 factors)
{
    // Factors accumulate: a scale of (0.5, 0.5) multiplied by (2, 3) becomes (1, 1.5).
    _scale *= factors;
    changedVerticesTransformMatrixParameters();
}

void GUIObject::scale(float x, float y)
{
    scale(glm::vec2(x, y));
}

void GUIObject::setRotation(float angle)
{
    _rotation = angle;
    changedVerticesTransformMatrixParameters();
}

void GUIObject::rotate(float angle)
{
    _rotation += angle;
    changedVerticesTransformMatrixParameters();
}

VBO* GUIObject::getVBO(unsigned int index) const
{
    return index < _vbos.size() ? _vbos[index] : nullptr;
}
