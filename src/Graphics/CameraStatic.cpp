/*
 * Derives view and projection matrices from a scene object's pose and the lens settings, computing
 * each on first request and caching it behind a flag. The view is built in stages: Euler angles
 * give local vectors, the parent's matrix turns these into world directions, and position plus
 * direction gives the look-at point. A change of pose clears the flags of the view stages, while a
 * change of lens or window clears only the projection's. The position is read afresh on each call.
 */
#include "Graphics/CameraStatic.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "scene/SceneObject.h"

// With the flags all false, each getter computes its value before the initial one could be
// returned.
CameraStatic::CameraStatic(int windowWidth, int windowHeight, float viewAngle, float nearValue,
                           float farValue)
    : Component(CT_CAMERA),
      _projectionMatrix(1.0f),
      _projectionMatrixIsCalculated(false),
      _viewMatrix(1.0f),
      _viewMatrixIsCalculated(false),
      _lookAt(0.0f),
      _lookAtIsCalculated(false),
      _upVector(0.0f, 1.0f, 0.0f),
      _upVectorIsCalculated(false),
      _direction(0.0f),
      _directionIsCalculated(false),
      _rightVector(0.0f),
      _rightVectorIsCalculated(false),
      _localUpVector(0.0f),
      _localUpVectorIsCalculated(false),
      _localDirection(0.0f),
      _localDirectionIsCalculated(false),
      _localRightVector(0.0f),
      _localRightVectorIsCalculated(false),
      _farValue(farValue),
      _nearValue(nearValue),
      _viewAngle(viewAngle),
      _windowWidth(windowWidth),
      _windowHeight(windowHeight)
{
}

// The cached values feed one another (local direction, direction, look-at, view), so the flags
// must be cleared together: one left set would carry the old pose into the next view matrix. World
// vectors also depend on the parent, so a move of the parent has to lead here too.
void CameraStatic::changedTransform()
{
    _viewMatrixIsCalculated = false;
    _lookAtIsCalculated = false;
    _upVectorIsCalculated = false;
    _directionIsCalculated = false;
    _rightVectorIsCalculated = false;
    _localUpVectorIsCalculated = false;
    _localDirectionIsCalculated = false;
    _localRightVectorIsCalculated = false;
}

glm::vec3 CameraStatic::getObjectRotation() const
{
    return _object != nullptr ? _object->getRotation() : glm::vec3(0.0f);
}

glm::vec3 CameraStatic::getPosition() const
{
    if (_object == nullptr)
        return glm::vec3(0.0f);
    // With w = 1 the matrix's translation applies, so the object's origin lands at its world
    // position.
    return glm::vec3(_object->getGlobalTransformMatrix() * glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
}

glm::vec3 CameraStatic::getLocalDirection() const
{
    if (!_localDirectionIsCalculated)
    {
        const glm::vec3 rotation = getObjectRotation();
        const double pitch = rotation.x;
        const double yaw = rotation.y;
        // Unit length for any angles: pitch 0 and a yaw of a quarter turn give (1, 0, 0).
        _localDirection = glm::vec3(static_cast<float>(cos(pitch) * sin(yaw)),
                                    static_cast<float>(sin(pitch)),
                                    static_cast<float>(cos(pitch) * cos(yaw)));
        _localDirectionIsCalculated = true;
    }
    return _localDirection;
}

glm::vec3 CameraStatic::getLocalRightVector() const
{
    if (!_localRightVectorIsCalculated)
    {
        // Built from the yaw alone, so strafing stays level whatever the pitch.
        const double angle = static_cast<double>(getObjectRotation().y) - static_cast<double>(1.5707964f);
        // Yaw 0 gives (-1, 0, 0). The result is perpendicular to the local direction at any pitch.
        _localRightVector =
            glm::vec3(static_cast<float>(sin(angle)), 0.0f, static_cast<float>(cos(angle)));
        _localRightVectorIsCalculated = true;
    }
    return _localRightVector;
}

glm::vec3 CameraStatic::getLocalUpVector() const
{
    if (!_localUpVectorIsCalculated)
    {
        // The order of the operands sets the sign: unrotated, (-1, 0, 0) x (0, 0, 1) = (0, 1, 0),
        // and swapping them would point down. Both are perpendicular unit vectors, so no
        // normalising is needed.
        _localUpVector = glm::cross(getLocalRightVector(), getLocalDirection());
        _localUpVectorIsCalculated = true;
    }
    return _localUpVector;
}

glm::vec3 CameraStatic::transformToGlobal(glm::vec3 vector) const
{
    // With w = 0 the parent's translation is left out, as a direction has no place. Normalising
    // then removes the parent's scale; the vector must not be zero, which has no direction to
    // keep.
    if (_object != nullptr && _object->hasParent())
        vector = glm::vec3(_object->getParent()->getGlobalTransformMatrix() * glm::vec4(vector, 0.0f));
    return glm::normalize(vector);
}

glm::vec3 CameraStatic::getDirection() const
{
    if (!_directionIsCalculated)
    {
        _direction = transformToGlobal(getLocalDirection());
        _directionIsCalculated = true;
    }
    return _direction;
}

glm::vec3 CameraStatic::getRightVector() const
{
    if (!_rightVectorIsCalculated)
    {
        _rightVector = transformToGlobal(getLocalRightVector());
        _rightVectorIsCalculated = true;
    }
    return _rightVector;
}

glm::vec3 CameraStatic::getUpVector() const
{
    if (!_upVectorIsCalculated)
    {
        _upVector = transformToGlobal(getLocalUpVector());
        _upVectorIsCalculated = true;
    }
    return _upVector;
}

glm::vec3 CameraStatic::getLookAtVector() const
{
    if (!_lookAtIsCalculated)
    {
        _lookAt = getPosition() + getDirection();
        _lookAtIsCalculated = true;
    }
    return _lookAt;
}

glm::mat4 CameraStatic::getViewMatrix() const
{
    if (!_viewMatrixIsCalculated)
    {
        // Parent scaling can leave the up vector not quite perpendicular to the view; glm::lookAt
        // squares it up again.
        _viewMatrix = glm::lookAt(getPosition(), getLookAtVector(), getUpVector());
        _viewMatrixIsCalculated = true;
    }
    return _viewMatrix;
}

glm::mat4 CameraStatic::getProjectionMatrix() const
{
    if (!_projectionMatrixIsCalculated)
    {
        // A zero height (a broken game.xml) would make the aspect infinite
        // and the whole matrix NaN; a square aspect keeps the picture usable.
        const float aspect = _windowHeight != 0
                                 ? static_cast<float>(_windowWidth) / static_cast<float>(_windowHeight)
                                 : 1.0f;
        // The aspect is divided as floats: 1280 by 720 gives about 1.78, where integers would give
        // 1.
        _projectionMatrix = glm::perspective(_viewAngle, aspect, _nearValue, _farValue);
        _projectionMatrixIsCalculated = true;
    }
    return _projectionMatrix;
}

void CameraStatic::setNearValue(float value)
{
    _nearValue = value;
    _projectionMatrixIsCalculated = false;
}

void CameraStatic::setFarValue(float value)
{
    _farValue = value;
    _projectionMatrixIsCalculated = false;
}

void CameraStatic::setViewAngle(float angle)
{
    _viewAngle = angle;
    _projectionMatrixIsCalculated = false;
}

// CameraFPS also takes its window centre for mouse look from these two values.
void CameraStatic::setWindowDimensions(int width, int height)
{
    _windowWidth = width;
    _windowHeight = height;
    _projectionMatrixIsCalculated = false;
}
