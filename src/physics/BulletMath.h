#ifndef LINDORA_PHYSICS_BULLETMATH_H
#define LINDORA_PHYSICS_BULLETMATH_H

#include <cmath>

#include <LinearMath/btVector3.h>
#include <glm/glm.hpp>

// Vectors across the boundary between the scene's GLM and Bullet, and the
// check Bullet itself never makes: a NaN handed to the solver spreads to
// every body it touches within a step.

inline btVector3 toBullet(const glm::vec3& v)
{
    return btVector3(v.x, v.y, v.z);
}

inline glm::vec3 toGlm(const btVector3& v)
{
    return glm::vec3(v.x(), v.y(), v.z());
}

inline bool isFinite(const btVector3& v)
{
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}

#endif
