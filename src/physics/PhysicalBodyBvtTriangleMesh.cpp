#include "physics/PhysicalBodyBvtTriangleMesh.h"

#include <cmath>
#include <iostream>

#include "Graphics/RModel.h"

PhysicalBodyBvtTriangleMesh::PhysicalBodyBvtTriangleMesh(RModel* model)
    : PhysicalBody(0.0f), _model(model), _triangleMesh(nullptr)
{
    std::cout << "BvtTriangleMeshShape - Konstruktor" << std::endl;
    updateBody();
}

PhysicalBodyBvtTriangleMesh::~PhysicalBodyBvtTriangleMesh()
{
    std::cout << "BvtTriangleMeshShape - Destruktor" << std::endl;
    // The shape refers to the mesh without owning it: it goes first.
    releaseBulletObjects();
    delete _triangleMesh;
    _triangleMesh = nullptr;
}

void PhysicalBodyBvtTriangleMesh::updateBody()
{
    if (!canRebuild())
        return;

    // 32-bit indices, three-component vertices.
    btTriangleMesh* mesh = new btTriangleMesh(true, false);
    unsigned int skipped = 0;
    if (_model != nullptr && _model->getIndices() != nullptr)
    {
        const Vertex* vertices = _model->getVertices();
        const unsigned int vertexCount = vertices != nullptr ? _model->getQuantumOfVertices() : 0;
        const unsigned int* indices = _model->getIndices();
        const unsigned int indexCount = _model->getIndicesSize();
        const int triangles = static_cast<int>(indexCount / 3);
        // Without merging every triangle adds three vertices of its own, and
        // Bullet counts the vertex reserve in floats: nine per triangle.
        mesh->preallocateVertices(triangles * 9);
        mesh->preallocateIndices(triangles * 3);

        for (unsigned int i = 0; i + 2 < indexCount; i += 3)
        {
            btVector3 corners[3];
            bool usable = true;
            for (int k = 0; k < 3 && usable; ++k)
            {
                const unsigned int index = indices[i + k];
                if (index >= vertexCount)
                {
                    usable = false;
                    break;
                }
                const glm::vec3& p = vertices[index].position;
                usable = std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
                corners[k] = btVector3(p.x, p.y, p.z);
            }
            if (!usable)
            {
                ++skipped;
                continue;
            }
            mesh->addTriangle(corners[0], corners[1], corners[2], false);
        }
    }
    if (skipped > 0)
        std::cout << "BvtTriangleMeshShape: " << skipped
                  << " triangles with a missing vertex or a corner that is not a finite number were left out"
                  << std::endl;

    btCollisionShape* shape = nullptr;
    if (mesh->getNumTriangles() > 0)
    {
        // Quantized compression on, hierarchy built now: the large ground
        // meshes are built once and queried every step.
        shape = new btBvhTriangleMeshShape(mesh, true, true);
    }
    else
    {
        std::cout << "BvtTriangleMeshShape: "
                  << (_model == nullptr ? "no model" : "the model has no usable triangles")
                  << "; the body has an empty shape and touches nothing" << std::endl;
        shape = new btEmptyShape();
    }

    btTriangleMesh* previous = _triangleMesh;
    buildRigidBody(shape, _defaultPosition, false);
    delete previous;
    _triangleMesh = mesh;
}
