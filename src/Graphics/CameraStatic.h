#ifndef LINDORA_GRAPHICS_CAMERASTATIC_H
#define LINDORA_GRAPHICS_CAMERASTATIC_H

#include <glm/glm.hpp>

#include "scene/Component.h"

// A camera riding on its scene object. It has no pose of its own: it reads
// the object's position and Euler angles (x = pitch, y = yaw; roll is
// ignored) and caches what it derives until the object's transform changes.
// At pitch = yaw = 0 it looks along +Z with its right-hand side towards -X.
// Made and owned by the graphics manager. A detached camera answers as if
// its object stood at the origin unrotated.
class CameraStatic : public Component
{
public:
    // viewAngle is the vertical field of view in radians.
    CameraStatic(int windowWidth, int windowHeight, float viewAngle, float nearValue, float farValue);

    // Drops the cached view data; the projection does not depend on the pose.
    void changedTransform() override;
    virtual ~CameraStatic() = default;

    glm::vec3 getPosition() const;
    glm::vec3 getDirection() const;
    glm::vec3 getUpVector() const;
    glm::vec3 getRightVector() const;
    // The point one unit ahead of the eye.
    glm::vec3 getLookAtVector() const;

    // In the frame of the object's parent.
    glm::vec3 getLocalDirection() const;
    glm::vec3 getLocalUpVector() const;
    glm::vec3 getLocalRightVector() const;

    // Turns a direction from the parent's frame into a unit world direction
    // (the object's own rotation is already in the local vectors; its scale
    // is not applied).
    glm::vec3 transformToGlobal(glm::vec3 vector) const;

    glm::mat4 getViewMatrix() const;
    glm::mat4 getProjectionMatrix() const;

    float getNearValue() const { return _nearValue; }
    float getFarValue() const { return _farValue; }
    float getViewAngle() const { return _viewAngle; }
    int getWindowWidth() const { return _windowWidth; }
    int getWindowHeight() const { return _windowHeight; }
    void setNearValue(float value);
    void setFarValue(float value);
    void setViewAngle(float angle);
    void setWindowDimensions(int width, int height);

protected:
    // The object's Euler angles, zero while detached.
    glm::vec3 getObjectRotation() const;

    mutable glm::mat4 _projectionMatrix;
    mutable bool _projectionMatrixIsCalculated;
    mutable glm::mat4 _viewMatrix;
    mutable bool _viewMatrixIsCalculated;

    mutable glm::vec3 _lookAt;
    mutable bool _lookAtIsCalculated;
    mutable glm::vec3 _upVector;
    mutable bool _upVectorIsCalculated;
    mutable glm::vec3 _direction;
    mutable bool _directionIsCalculated;
    mutable glm::vec3 _rightVector;
    mutable bool _rightVectorIsCalculated;
    mutable glm::vec3 _localUpVector;
    mutable bool _localUpVectorIsCalculated;
    mutable glm::vec3 _localDirection;
    mutable bool _localDirectionIsCalculated;
    mutable glm::vec3 _localRightVector;
    mutable bool _localRightVectorIsCalculated;

    float _farValue;
    float _nearValue;
    float _viewAngle;
    int _windowWidth;
    int _windowHeight;
};

#endif
