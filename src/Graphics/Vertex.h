#ifndef LINDORA_GRAPHICS_VERTEX_H
#define LINDORA_GRAPHICS_VERTEX_H

#include <glm/glm.hpp>

// The vertex of every model: five tightly packed float vectors, 56 bytes. It
// is also the vertex buffer layout the shaders read (locations 0 to 4).
struct Vertex
{
    glm::vec3 position{0.0f};
    glm::vec2 texCoord{0.0f};
    glm::vec3 normal{0.0f};
    glm::vec3 tangent{0.0f};
    glm::vec3 bitangent{0.0f};
};

static_assert(sizeof(Vertex) == 56, "Vertex must match the 56-byte buffer layout");

#endif
