/*
 * Takes over a loaded model's arrays and buffers as one cached resource, boxes its vertices once,
 * and frees the lot on destruction.
 */
#include "Graphics/RModel.h"

#include <iostream>


RModel::RModel(std::string path, Model* model)
    : Resource(std::move(path)),
      _vertices(model->getVertices()),
      _quantumOfVertices(model->getQuantumOfVertices()),
      _indices(model->getIndices()),
      _indicesSize(model->getIndicesSize()),
      _meshes(model->getMeshes()),
      _quantumOfMeshes(model->getQuantumOfMeshes()),
      _collisionMesh(model->getCollisionMesh()),
      _collisionMeshSize(model->getCollisionMeshSize()),
      _vbo(model->getVBO()),
      _ibo(model->getIBO()),
      _primitiveType(model->getPrimitiveType())
{
    std::cout << "*** RModel: Konstruktor: " << _path << std::endl;
    // Only after the initialisers have copied every pointer; until then both objects refer to the
    // same storage.
    model->disown();
    // Null vertices leave the box empty, which RenderObject counts as in view.
    for (unsigned int i = 0; _vertices != nullptr && i < _quantumOfVertices; ++i)
        _bounds.add(_vertices[i].position);
}

RModel::~RModel()
{
    std::cout << "*** RModel: Destruktor: " << _path << std::endl;
    releaseModelStorage("*** RModel: ", _vbo, _ibo, _vertices, _indices, _meshes, _collisionMesh);
}
