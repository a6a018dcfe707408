#ifndef LINDORA_GRAPHICS_MESH_H
#define LINDORA_GRAPHICS_MESH_H

#include "Graphics/Material.h"

// One drawable part of a model: a range of its index array and a material.
struct Mesh
{
    Mesh();
    Mesh(const Mesh& other) = default;
    Mesh& operator=(const Mesh& other) = default;
    virtual ~Mesh();

    Material material;
    unsigned int firstVertex = 0;       // first index of the mesh in the model's index array
    unsigned int quantumOfVertices = 0;  // number of indices, 3 per triangle
};

#endif
