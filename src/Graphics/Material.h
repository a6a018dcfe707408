#ifndef LINDORA_GRAPHICS_MATERIAL_H
#define LINDORA_GRAPHICS_MATERIAL_H

#include <string>

#include <glm/glm.hpp>

#include "Graphics/ShaderType.h"

class RTexture;

// How a mesh is drawn. The textures belong to the resource cache; copying a
// material shares them.
struct Material
{
    virtual ~Material() = default;

    std::string name;
    glm::vec4 ambientColor{0.0f};
    glm::vec4 diffuseColor{0.0f};
    glm::vec4 specularColor{0.0f};
    RTexture* diffuseTexture = nullptr;
    RTexture* normalmapTexture = nullptr;
    RTexture* alphaTexture = nullptr;
    float shininess = 0.0f;
    float transparency = 0.0f;
    glm::vec2 offset{0.0f};
    glm::vec2 scale{0.0f};
    ShaderType shader = ST_SOLID;
};

#endif
