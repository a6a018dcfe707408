/*
 * Turns cursor offsets and elapsed time into changes of the attached scene object. Mouse look adds
 * to the object's current angles; the movement calls scale a local direction from the base class
 * and share one helper. No pose is kept here.
 */
#include "Graphics/CameraFPS.h"

#include <algorithm>

#include "scene/SceneObject.h"

namespace
{
const float kFullTurn = 6.2831855f;
const float kPitchLimit = 1.2566371f;  // 0.4 pi: looking straight up or down would flip the up vector
}  // namespace

// CameraStatic is a virtual base, so a class derived from this one must initialise it itself.
CameraFPS::CameraFPS(int windowWidth, int windowHeight, float viewAngle, float nearValue, float farValue)
    : CameraStatic(windowWidth, windowHeight, viewAngle, nearValue, farValue),
      _moveSpeed(3.0f),
      _rotationSpeed(0.0005f)
{
}

void CameraFPS::setRotation(int cursorX, int cursorY)
{
    if (_object == nullptr)
        return;

    const glm::vec3 rotation = _object->getRotation();
    // The offset is added on each call, so a cursor left off centre keeps turning the view. With
    // width 800 and x = 500, yaw changes by 0.0005 * (400 - 500) = -0.05 radians, to the right.
    float yaw = rotation.y + _rotationSpeed * static_cast<float>(_windowWidth / 2 - cursorX);
    float pitch = rotation.x + _rotationSpeed * static_cast<float>(_windowHeight / 2 - cursorY);

    if (yaw > kFullTurn || yaw < -kFullTurn)
        yaw = 0.0f;
    pitch = std::min(std::max(pitch, -kPitchLimit), kPitchLimit);

    // Notifies this camera through changedTransform().
    _object->setRotation(pitch, yaw, 0.0f);
}

void CameraFPS::moveAlong(const glm::vec3& localVector, double distance)
{
    if (_object == nullptr)
        return;
    _object->move(localVector * static_cast<float>(distance));
}

void CameraFPS::moveForward(double dt)
{
    moveAlong(getLocalDirection(), _moveSpeed * dt);
}

void CameraFPS::moveBackward(double dt)
{
    moveAlong(getLocalDirection(), -(_moveSpeed * dt));
}

void CameraFPS::strafeRight(double dt)
{
    moveAlong(getLocalRightVector(), _moveSpeed * dt);
}

void CameraFPS::strafeLeft(double dt)
{
    moveAlong(getLocalRightVector(), -(_moveSpeed * dt));
}
