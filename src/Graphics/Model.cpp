/*
 * Builds a model's geometry from raw arrays, repairs out-of-range values in those arrays, then
 * uploads vertices and indices to driver-made buffers. Ownership ends in one of two ways: the
 * destructor passes the fields to releaseModelStorage(), or disown() clears them first so that the
 * destructor finds only nulls.
 */
#include "Graphics/Model.h"

#include <iostream>

#include "Graphics/OGLDriver.h"

// A null array forces its count to zero, so the loops below never dereference it whatever count
// was passed.
Model::Model(Vertex* vertices, unsigned int quantumOfVertices, unsigned int* indices,
             unsigned int indicesSize, Mesh* meshes, unsigned int quantumOfMeshes,
             glm::vec3* collisionMesh, unsigned int collisionMeshSize, unsigned int primitiveType)
    : _vertices(vertices),
      _quantumOfVertices(vertices != nullptr ? quantumOfVertices : 0),
      _indices(indices),
      _indicesSize(indices != nullptr ? indicesSize : 0),
      _meshes(meshes),
      _quantumOfMeshes(meshes != nullptr ? quantumOfMeshes : 0),
      _collisionMesh(collisionMesh),
      _collisionMeshSize(collisionMesh != nullptr ? collisionMeshSize : 0),
      _vbo(nullptr),
      _ibo(nullptr),
      _primitiveType(primitiveType)
{
    std::cout << "*** Model: Konstruktor" << std::endl;

    // The repairs edit the passed arrays in place and must precede the upload, which sends those
    // same arrays.
    unsigned int badIndices = 0;
    for (unsigned int i = 0; i < _indicesSize; ++i)
    {
        if (_indices[i] >= _quantumOfVertices)
        {
            _indices[i] = 0;
            ++badIndices;
        }
    }
    unsigned int badMeshes = 0;
    for (unsigned int i = 0; i < _quantumOfMeshes; ++i)
    {
        Mesh& mesh = _meshes[i];
        if (mesh.firstVertex > _indicesSize)
        {
            mesh.firstVertex = _indicesSize;
            ++badMeshes;
        }
        // The start was capped above, so this subtraction cannot wrap below zero. With 300
        // indices, a range of 30 from 290 is cut to 10; one from 400 becomes an empty range at 300
        // and adds two to badMeshes.
        if (mesh.quantumOfVertices > _indicesSize - mesh.firstVertex)
        {
            mesh.quantumOfVertices = _indicesSize - mesh.firstVertex;
            ++badMeshes;
        }
    }
    if (badIndices > 0 || badMeshes > 0)
        std::cout << "Model: " << badIndices << " indices past the " << _quantumOfVertices
                  << " vertices and " << badMeshes << " mesh ranges past the " << _indicesSize
                  << " indices were clamped" << std::endl;

    OGLDriver* driver = OGLDriver::getInstance();
    _vbo = driver->createVBO(_quantumOfVertices * static_cast<unsigned int>(sizeof(Vertex)));
    _vbo->addVertexData(_vertices, _quantumOfVertices);
    // Four bytes per index: 300 indices ask for 1200.
    _ibo = driver->createIBO(_indicesSize * 4u);
    _ibo->addIndices(_indices, _indicesSize);
}

Model::~Model()
{
    std::cout << "*** Model: Destruktor" << std::endl;
    releaseModelStorage("*** Model: ", _vbo, _ibo, _vertices, _indices, _meshes, _collisionMesh);
}

// The pointers come by reference so that the caller's own fields become null, and a repeated call
// frees nothing twice.
void releaseModelStorage(const char* logPrefix, VBO*& vbo, IBO*& ibo, Vertex*& vertices,
                         unsigned int*& indices, Mesh*& meshes, glm::vec3*& collisionMesh)
{
    OGLDriver* driver = OGLDriver::getInstance();
    std::cout << logPrefix << "Usuwanie _vbo" << std::endl;
    // Only the driver calls need a null check, as delete[] accepts null.
    if (vbo != nullptr)
        driver->deleteVBO(vbo);
    vbo = nullptr;
    std::cout << logPrefix << "Usuwanie _ibo" << std::endl;
    if (ibo != nullptr)
        driver->deleteIBO(ibo);
    ibo = nullptr;
    std::cout << logPrefix << "Usuwanie _vertices" << std::endl;
    delete[] vertices;
    vertices = nullptr;
    std::cout << logPrefix << "Usuwanie _indices" << std::endl;
    delete[] indices;
    indices = nullptr;
    std::cout << logPrefix << "Usuwanie _meshes" << std::endl;
    delete[] meshes;
    meshes = nullptr;
    std::cout << logPrefix << "Usuwanie _collisionMesh" << std::endl;
    delete[] collisionMesh;
    collisionMesh = nullptr;
}

// Frees nothing, so the new owner must have copied the pointers beforehand or they leak. The
// primitive type is kept.
void Model::disown()
{
    _vertices = nullptr;
    _quantumOfVertices = 0;
    _indices = nullptr;
    _indicesSize = 0;
    _meshes = nullptr;
    _quantumOfMeshes = 0;
    _collisionMesh = nullptr;
    _collisionMeshSize = 0;
    _vbo = nullptr;
    _ibo = nullptr;
}
