#include "Graphics/CameraChase.h"

#include <cmath>

#include "scene/SceneObject.h"

CameraChase::CameraChase(float distance, float height, float lookHeight, float stiffness)
    : _distance(distance), _height(height), _lookHeight(lookHeight), _stiffness(stiffness)
{
}

void CameraChase::start(SceneObject* cameraObject, SceneObject* target)
{
    _camera = cameraObject;
    _target = target;
    if (!isActive())
        return;
    // The first view is already in place: easing in from wherever the free
    // camera stood would sweep across the town.
    _eye = placeBehind();
    aim();
}

void CameraChase::stop()
{
    _camera = nullptr;
    _target = nullptr;
}

glm::vec3 CameraChase::lookPoint() const
{
    const glm::mat4& m = _target->getGlobalTransformMatrix();
    return glm::vec3(m[3]) + glm::vec3(0.0f, _lookHeight, 0.0f);
}

glm::vec3 CameraChase::placeBehind() const
{
    const glm::mat4& m = _target->getGlobalTransformMatrix();
    glm::vec3 forward(m[2]);
    forward.y = 0.0f;
    const float length = glm::length(forward);
    forward = length > 1e-4f ? forward / length : glm::vec3(0.0f, 0.0f, 1.0f);
    return glm::vec3(m[3]) - forward * _distance + glm::vec3(0.0f, _height, 0.0f);
}

void CameraChase::follow(float dt)
{
    if (!isActive())
        return;
    // Exponential easing, the same for any step length.
    const float share = 1.0f - std::exp(-_stiffness * dt);
    _eye += (placeBehind() - _eye) * share;
    aim();
}

void CameraChase::aim()
{
    const glm::vec3 look = lookPoint() - _eye;
    const float length = glm::length(look);
    if (length < 1e-4f)
        return;
    const glm::vec3 d = look / length;
    // The camera's pitch and yaw: it looks along (cos p sin y, sin p, cos p cos y).
    _camera->setPosition(_eye);
    _camera->setRotation(std::asin(d.y), std::atan2(d.x, d.z), 0.0f);
}
