/*
 * Builds a cube's mesh from fixed tables scaled by the edge length. Prefab::init() calls
 * generateModel(), which fills heap arrays, wraps them in a Model and passes that to an RModel,
 * kept in _model until the prefab's destructor deletes it.
 */
#include "scene/Cube.h"

#include <GL/glew.h>

#include "Graphics/Model.h"
#include "Graphics/RModel.h"

Cube::Cube(float size, Material material) : _size(size), _material(std::move(material))
{
}

void Cube::generateModel()
{
    const float h = _size / 2.0f;
    // Row order matters: the row picks the face normal and the column the texture corner. Vertex
    // 13 is in row 13 / 4 = 3, so it gets the -x normal, and in column 13 % 4 = 1, so it gets (0,
    // 1).
    const glm::vec3 corners[24] = {
        {h, h, h},   {-h, h, h},   {-h, -h, h},   {h, -h, h},    // +z
        {h, h, -h},  {-h, h, -h},  {-h, -h, -h},  {h, -h, -h},   // -z
        {h, h, h},   {h, -h, h},   {h, -h, -h},   {h, h, -h},    // +x
        {-h, h, h},  {-h, -h, h},  {-h, -h, -h},  {-h, h, -h},   // -x
        {h, h, -h},  {-h, h, -h},  {-h, h, h},    {h, h, h},     // +y
        {h, -h, -h}, {-h, -h, -h}, {-h, -h, h},   {h, -h, h},    // -y
    };
    const glm::vec3 normals[6] = {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    const glm::vec2 texCoords[4] = {{1, 1}, {0, 1}, {0, 0}, {1, 0}};
    // Every triangle is counter-clockwise seen from outside.
    const unsigned int indices[36] = {0,  1,  2,  0,  2,  3,  5,  4,  7,  5,  7,  6,
                                      8,  9,  10, 8,  10, 11, 15, 14, 13, 15, 13, 12,
                                      16, 17, 18, 16, 18, 19, 22, 21, 20, 22, 20, 23};

    // Allocated with new[] because the model keeps these arrays after the local tables are gone.
    Vertex* vertices = new Vertex[24];
    for (int i = 0; i < 24; ++i)
    {
        vertices[i].position = corners[i];
        vertices[i].normal = normals[i / 4];
        vertices[i].texCoord = texCoords[i % 4];
    }
    unsigned int* indexArray = new unsigned int[36];
    for (int i = 0; i < 36; ++i)
        indexArray[i] = indices[i];

    Mesh* meshes = new Mesh[1];
    meshes[0].material = _material;
    meshes[0].firstVertex = 0;
    // Counts indices, not distinct vertices: 6 faces * 2 triangles * 3 = 36.
    meshes[0].quantumOfVertices = 36;

    Model* model = new Model(vertices, 24, indexArray, 36, meshes, 1, nullptr, 0, GL_TRIANGLES);
    // Not entered in the resource cache: the prefab owns it.
    _model = new RModel("", model);
    delete model;  // emptied by RModel, which took over its arrays and buffers
}
