#ifndef LINDORA_MAP_GENERATEDGEOMETRY_H
#define LINDORA_MAP_GENERATEDGEOMETRY_H

#include <vector>

#include <glm/glm.hpp>

#include "Graphics/Mesh.h"
#include "Graphics/NVMeshMender/MeshMender.h"
#include "Graphics/Vertex.h"

class Model;

// Geometry built at map load (roads, terrain) in plain arrays, before it is
// uploaded: what a Model is made of, testable without an OpenGL context.
struct GeneratedGeometry
{
    std::vector<Vertex> vertices;
    std::vector<unsigned int> indices;
    std::vector<Mesh> meshes;
    // Three points per triangle, in index order.
    std::vector<glm::vec3> collision;
};

// Normals, tangents and binormals for ground geometry: every crease between
// faces shades hard (normal crease cosine 0), tangents and binormals split
// above about 45 degrees, normals weighted by area. Vertices at a crease are
// duplicated, so the vertex list may grow; the triangles keep their order.
// False, leaving the mesh without a tangent frame, when the mender refuses
// the index list.
bool mendGroundMesh(std::vector<MeshMender::Vertex>& vertices, std::vector<unsigned int>& indices);

// Appends mended vertices in the model's layout (the binormal becomes the
// bitangent).
void appendVertices(const std::vector<MeshMender::Vertex>& mended, std::vector<Vertex>& out);

// Appends one position per index: the triangle list a collision mesh is.
void appendCollisionTriangles(const std::vector<Vertex>& vertices, const std::vector<unsigned int>& indices,
                              size_t firstIndex, std::vector<glm::vec3>& out);

// offset + scale * distance, the texture coordinate of generated ground,
// worked in double and held to the float range: a material's offset and
// scale are data-file numbers that may each be the largest float, and their
// float sum or product would be infinite, which no sampler can use.
float groundTextureCoordinate(float offset, float scale, double distance);

// A new GL_TRIANGLES model of the geometry, which it empties: each array is
// released as soon as the model has its copy, so that a large terrain does
// not hold two copies of everything at once. Uploads the arrays, so it needs
// an OpenGL context. The caller owns the model.
Model* createGeneratedModel(GeneratedGeometry&& geometry);

#endif
