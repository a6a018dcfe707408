/*
 * Keeps a light's settings and works out its position and direction from its scene object at each
 * call.
 */
#include "Graphics/Light.h"

#include <cmath>

#include "scene/SceneObject.h"

Light::Light(LightType type) : Light(type, glm::vec3(1.0f), 0.5f, 1.0f)
{
}

// The cosine starts at 1 to agree with the zero cutoff.
Light::Light(LightType type, glm::vec3 color, float ambientIntensity, float diffuseIntensity)
    : Component(CT_LIGHT),
      _lightType(type),
      _color(color),
      _ambientIntensity(ambientIntensity),
      _diffuseIntensity(diffuseIntensity),
      _attenuation(0.0f, 0.0f, 0.0f),
      _cutoff(0.0f),
      _cutoffCos(1.0f)
{
}

void Light::setAttenuation(float constant, float linear, float exp)
{
    _attenuation = LightAttenuation(constant, linear, exp);
}

void Light::setCutoff(float cutoff)
{
    _cutoff = cutoff;
    _cutoffCos = cosf(cutoff);
}

glm::vec3 Light::getPosition() const
{
    if (_object == nullptr)
        return glm::vec3(0.0f);
    return glm::vec3(_object->getGlobalTransformMatrix() * glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
}

glm::vec3 Light::getDirection() const
{
    if (_object == nullptr)
        return glm::vec3(0.0f, 0.0f, 1.0f);

    // Zero pitch and yaw give +Z, a yaw of a quarter turn gives +X, and positive pitch tilts
    // towards +Y.
    const glm::vec3 rotation = _object->getRotation();
    const double pitch = rotation.x;
    const double yaw = rotation.y;
    glm::vec4 direction(static_cast<float>(cos(pitch) * sin(yaw)), static_cast<float>(sin(pitch)),
                        static_cast<float>(cos(pitch) * cos(yaw)), 0.0f);
    // With w at 0 the parent's translation has no effect; normalizing below removes any scale it
    // brings in.
    if (_object->hasParent())
        direction = _object->getParent()->getGlobalTransformMatrix() * direction;
    return glm::normalize(glm::vec3(direction));
}
