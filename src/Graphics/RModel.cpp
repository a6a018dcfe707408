#include "Graphics/RModel.h"

#include <iostream>

#include "Graphics/OGLDriver.h"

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
    model->disown();
}

RModel::~RModel()
{
    std::cout << "*** RModel: Destruktor: " << _path << std::endl;
    OGLDriver* driver = OGLDriver::getInstance();
    std::cout << "*** RModel: Usuwanie _vbo" << std::endl;
    if (_vbo != nullptr)
        driver->deleteVBO(_vbo);
    _vbo = nullptr;
    std::cout << "*** RModel: Usuwanie _ibo" << std::endl;
    if (_ibo != nullptr)
        driver->deleteIBO(_ibo);
    _ibo = nullptr;
    std::cout << "*** RModel: Usuwanie _vertices" << std::endl;
    delete[] _vertices;
    _vertices = nullptr;
    std::cout << "*** RModel: Usuwanie _indices" << std::endl;
    delete[] _indices;
    _indices = nullptr;
    std::cout << "*** RModel: Usuwanie _meshes" << std::endl;
    delete[] _meshes;
    _meshes = nullptr;
    std::cout << "*** RModel: Usuwanie _collisionMesh" << std::endl;
    delete[] _collisionMesh;
    _collisionMesh = nullptr;
}
