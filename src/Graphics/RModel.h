#ifndef LINDORA_GRAPHICS_RMODEL_H
#define LINDORA_GRAPHICS_RMODEL_H

#include <string>

#include "Graphics/Model.h"
#include "Graphics/ViewFrustum.h"
#include "resources/Resource.h"

// A model as a cached resource, keyed by its file path (empty for generated
// terrain and roads). It takes over everything a Model held.
class RModel : virtual public Resource
{
public:
    // Takes the model's arrays and buffers; the model is left empty
    // (Model::disown) and may then be deleted without harm.
    RModel(std::string path, Model* model);
    // Releases the buffers (through the OpenGL driver) and the arrays.
    virtual ~RModel();

    RModel(const RModel&) = delete;
    RModel& operator=(const RModel&) = delete;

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
    // Around every vertex, in the model's own frame; empty without vertices.
    const BoundingBox& getBounds() const { return _bounds; }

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
    BoundingBox _bounds;
};

#endif
