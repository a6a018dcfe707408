#ifndef ASSETGEN_MODELCOMMON_H
#define ASSETGEN_MODELCOMMON_H

#include <string>

#include "Maths.h"
#include "Model3ds.h"
#include "Shapes.h"

namespace models
{

// A textured material: white colours so the texture shows as painted.
inline MaterialDef textured(const std::string& name, const std::string& texture, float shininess = 0.08f,
                             float specular = 0.12f)
{
    MaterialDef m;
    m.name = name;
    m.texture = texture;
    m.specular = glm::vec3(specular);
    m.shininess = shininess;
    return m;
}

inline MaterialDef normalMapped(const std::string& name, const std::string& texture, const std::string& normalMap)
{
    MaterialDef m = textured(name, texture);
    m.normalMap = normalMap;
    return m;
}

// An untextured material drawn in its colour.
inline MaterialDef coloured(const std::string& name, glm::vec3 colour, float shininess = 0.1f, float specular = 0.2f)
{
    MaterialDef m;
    m.name = name;
    m.ambient = colour;
    m.diffuse = colour;
    m.specular = glm::vec3(specular);
    m.shininess = shininess;
    return m;
}

// See-through glass: the texture's alpha carries the tint.
inline MaterialDef glassMaterial(const std::string& name, const std::string& texture)
{
    MaterialDef m = textured(name, texture, 0.5f, 0.8f);
    m.type = "transparency";
    m.transparency = 0.6f;
    return m;
}

inline MaterialDef collisionMaterial()
{
    MaterialDef m;
    m.name = kCollisionMaterial;
    m.ambient = m.diffuse = glm::vec3(1.0f, 0.0f, 1.0f);
    return m;
}

// Texture coordinates that ignore the position: for faces painted one
// colour from one spot of a texture.
inline UvMapping fixedUv(glm::vec2 uv)
{
    return [uv](const glm::vec3&, const glm::vec3&) { return uv; };
}

}  // namespace models

#endif
