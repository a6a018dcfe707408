#ifndef LINDORA_GRAPHICS_LIGHT_H
#define LINDORA_GRAPHICS_LIGHT_H

#include <glm/glm.hpp>

#include "scene/Component.h"

// Passed around as numbers, so the values are fixed.
enum LightType
{
    LT_DIRECTIONAL = 0,
    LT_POINT = 1,
    LT_SPOT = 2
};

// Fall-off with distance d: 1 / (constant + linear * d + exp * d * d).
struct LightAttenuation
{
    LightAttenuation() = default;
    LightAttenuation(float constant_, float linear_, float exp_)
        : constant(constant_), linear(linear_), exp(exp_)
    {
    }

    float constant = 0.0f;
    float linear = 0.0f;
    float exp = 0.0f;
};

// A light source riding on its scene object: position and direction are read
// from the object whenever asked, so a light follows what carries it (a
// bus's headlights move with the bus). Made and owned by the graphics
// manager; it takes part in drawing only while it and its object are active.
class Light : public Component
{
public:
    explicit Light(LightType type);
    Light(LightType type, glm::vec3 color, float ambientIntensity, float diffuseIntensity);
    virtual ~Light() = default;

    void setColor(glm::vec3 color) { _color = color; }
    void setAmbientIntensity(float intensity) { _ambientIntensity = intensity; }
    void setDiffuseIntensity(float intensity) { _diffuseIntensity = intensity; }
    void setAttenuation(float constant, float linear, float exp);
    void setAttenuation(LightAttenuation attenuation) { _attenuation = attenuation; }
    // The half-angle of a spot light's cone, in radians; keeps its cosine.
    void setCutoff(float cutoff);

    LightType getLightType() const { return _lightType; }
    glm::vec3 getColor() const { return _color; }
    float getAmbientIntensity() const { return _ambientIntensity; }
    float getDiffiseIntenisty() const { return _diffuseIntensity; }
    LightAttenuation& getAttenuation() { return _attenuation; }
    float getCutoff() const { return _cutoff; }
    float getCutoffCos() const { return _cutoffCos; }

    // World position of the object; the origin while detached.
    glm::vec3 getPosition() const;
    // The unit direction the light shines in, world space: the object's
    // pitch (x angle) and yaw (y angle) turned by its parent; roll plays no
    // part. Along +Z while detached. Not cached: lights are few.
    glm::vec3 getDirection() const;

private:
    LightType _lightType;
    glm::vec3 _color;
    float _ambientIntensity;
    float _diffuseIntensity;
    LightAttenuation _attenuation;
    float _cutoff;
    float _cutoffCos;
};

#endif
