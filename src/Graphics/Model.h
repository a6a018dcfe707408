#ifndef LINDORA_GRAPHICS_MODEL_H
#define LINDORA_GRAPHICS_MODEL_H

#include <glm/glm.hpp>

#include "Graphics/IBO.h"
#include "Graphics/Mesh.h"
#include "Graphics/VBO.h"
#include "Graphics/Vertex.h"

// A model's geometry in memory and on the graphics card. The vertex and
// index arrays stay in memory after the upload because physical bodies read
// them. The collision mesh is a plain triangle list (three points per
// triangle) for convex-hull bodies; it may be empty.
class Model
{
public:
    // Takes ownership of the four arrays (allocated with new[]) and uploads
    // vertices and indices into buffers sized exactly for them. Mesh ranges
    // reaching past the index array are cut back to it, and indices that
    // name no vertex are replaced by 0, with one log line: a bad range or
    // index would make the graphics card read past its buffers.
    Model(Vertex* vertices, unsigned int quantumOfVertices, unsigned int* indices,
          unsigned int indicesSize, Mesh* meshes, unsigned int quantumOfMeshes,
          glm::vec3* collisionMesh, unsigned int collisionMeshSize, unsigned int primitiveType);
    // Releases the buffers (through the OpenGL driver) and the arrays.
    ~Model();

    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    VBO* getVBO() const { return _vbo; }
    IBO* getIBO() const { return _ibo; }
    unsigned int getQuantumOfVertices() const { return _quantumOfVertices; }
    Vertex* getVertices() const { return _vertices; }
    unsigned int getIndicesSize() const { return _indicesSize; }
    unsigned int* getIndices() const { return _indices; }
    unsigned int getQuantumOfMeshes() const { return _quantumOfMeshes; }
    Mesh* getMeshes() const { return _meshes; }
    Mesh* getMesh(unsigned int i) const { return i < _quantumOfMeshes ? &_meshes[i] : nullptr; }
    unsigned int getCollisionMeshSize() const { return _collisionMeshSize; }
    glm::vec3* getCollisionMesh() const { return _collisionMesh; }
    unsigned int getPrimitiveType() const { return _primitiveType; }

    // Hands everything over to a new owner (an RModel): afterwards this
    // object holds nothing and its destructor releases nothing.
    void disown();

private:
    Vertex* _vertices;
    unsigned int _quantumOfVertices;
    unsigned int* _indices;
    unsigned int _indicesSize;
    Mesh* _meshes;
    unsigned int _quantumOfMeshes;
    glm::vec3* _collisionMesh;
    unsigned int _collisionMeshSize;
    VBO* _vbo;
    IBO* _ibo;
    unsigned int _primitiveType;
};

// Releases a model's buffers (through the OpenGL driver) and arrays in the
// order the log lines name them, each line `logPrefix` + "Usuwanie _field",
// and leaves every pointer null. Shared by Model and RModel, which hold the
// same storage.
void releaseModelStorage(const char* logPrefix, VBO*& vbo, IBO*& ibo, Vertex*& vertices,
                         unsigned int*& indices, Mesh*& meshes, glm::vec3*& collisionMesh);

#endif
