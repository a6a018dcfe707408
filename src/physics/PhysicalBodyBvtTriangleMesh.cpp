#include "physics/PhysicalBodyBvtTriangleMesh.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>

#include "Graphics/RModel.h"
#include "resources/Log.h"

namespace
{
// The bounds of a run of triangles, handed to Bullet as a premade box:
// without one, each btBvhTriangleMeshShape finds its box by six passes over
// its triangles, about a tenth of the whole build.
struct Bounds
{
    btVector3 min;
    btVector3 max;
};
}  // namespace

PhysicalBodyBvtTriangleMesh::PhysicalBodyBvtTriangleMesh(RModel* model)
    : PhysicalBody(0.0f), _model(model), _triangleMesh(nullptr)
{
    std::cout << "BvtTriangleMeshShape - Konstruktor" << std::endl;
    updateBody();
}

PhysicalBodyBvtTriangleMesh::~PhysicalBodyBvtTriangleMesh()
{
    std::cout << "BvtTriangleMeshShape - Destruktor" << std::endl;
    // Each shape refers to what comes after it without owning it: the
    // compound to its children, the children to their views, the views and
    // an unsplit shape to the mesh.
    releaseBulletObjects();
    _chunkShapes.clear();
    _chunkTriangles.clear();
    delete _triangleMesh;
    _triangleMesh = nullptr;
}

void PhysicalBodyBvtTriangleMesh::updateBody()
{
    if (!canRebuild())
        return;

    // 32-bit indices, three-component vertices.
    std::unique_ptr<btTriangleMesh> mesh(new btTriangleMesh(true, false));
    // One entry per chunk of kChunkTriangles added triangles.
    std::vector<Bounds> chunkBounds;
    unsigned int skipped = 0;
    if (_model != nullptr && _model->getIndices() != nullptr)
    {
        const Vertex* vertices = _model->getVertices();
        const unsigned int vertexCount = vertices != nullptr ? _model->getQuantumOfVertices() : 0;
        const unsigned int* indices = _model->getIndices();
        const unsigned int indexCount = _model->getIndicesSize();
        const int triangles = static_cast<int>(indexCount / 3);
        // Each model vertex a triangle uses goes in once, and the triangles
        // refer to it, as the model's do: three vertices of its own per
        // triangle would make the mesh three times the size (a 1024x1024
        // terrain: 75 MB instead of 13) and every pass over it slower. The
        // corners are the same numbers either way, so the hierarchies and
        // every contact are too. Bullet counts in int; a count beyond that
        // is left to grow.
        const size_t vertexReserve = std::min(size_t(vertexCount), size_t(triangles) * 3);
        if (vertexReserve <= size_t(std::numeric_limits<int>::max() / 3) &&
            triangles <= std::numeric_limits<int>::max() / 3)
        {
            mesh->preallocateVertices(static_cast<int>(vertexReserve) * 3);
            mesh->preallocateIndices(triangles * 3);
        }
        chunkBounds.reserve(static_cast<size_t>(triangles / kChunkTriangles + 1));
        // Model vertex -> mesh vertex, kUnseen until a usable triangle uses it.
        constexpr int kUnseen = -1;
        std::vector<int> meshVertex(vertexCount, kUnseen);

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
            if (mesh->getNumTriangles() % kChunkTriangles == 0)
                chunkBounds.push_back(Bounds{corners[0], corners[0]});
            Bounds& bounds = chunkBounds.back();
            int corner[3];
            for (int k = 0; k < 3; ++k)
            {
                bounds.min.setMin(corners[k]);
                bounds.max.setMax(corners[k]);
                int& added = meshVertex[indices[i + k]];
                if (added == kUnseen)
                    added = mesh->findOrAddVertex(corners[k], false);
                corner[k] = added;
            }
            mesh->addTriangleIndices(corner[0], corner[1], corner[2]);
        }
    }
    if (skipped > 0)
        logFileProblem("", "BvtTriangleMeshShape: ", skipped,
                       " triangles with a missing vertex or a corner that is not a finite number were left out");

    std::unique_ptr<btCollisionShape> shape;
    std::vector<std::unique_ptr<btBvhTriangleMeshShape>> chunkShapes;
    std::vector<std::unique_ptr<btTriangleIndexVertexArray>> chunkTriangles;
    if (chunkBounds.empty())
    {
        logFileProblem("",
                       "BvtTriangleMeshShape: ", (_model == nullptr ? "no model" : "the model has no usable triangles"),
                       "; the body has an empty shape and touches nothing");
        shape.reset(new btEmptyShape());
    }
    else if (chunkBounds.size() == 1)
    {
        // Quantized compression on, hierarchy built now: the ground meshes
        // are built once and queried every step.
        mesh->setPremadeAabb(chunkBounds[0].min, chunkBounds[0].max);
        shape.reset(new btBvhTriangleMeshShape(mesh.get(), true, true));
    }
    else
    {
        // Bullet builds its hierarchy top-down, passing over all the
        // triangles once per tree level, n log n: over a whole 1024x1024
        // terrain (two million triangles) that was three quarters of the
        // build and made a pixel cost 1.15 times what it costs at 256x256
        // (callgrind). Trees over fixed runs of consecutive triangles have a
        // fixed depth, so the build grows linearly (1.00) and the 1024x1024
        // build does a fifth less work. The runs stay compact in space
        // because the terrain's triangles come row by row and a road's along
        // the road; the compound finds the runs a query touches through its
        // own small tree, one leaf per run. Shorter runs build a little
        // faster still (8192: 8 % less at 256x256) for more children; with
        // 32768 a world step over a 512x512 ground costs what it does over
        // one tree, within the noise of bench_physics.
        const btIndexedMesh& whole = mesh->getIndexedMeshArray()[0];
        const int triangles = mesh->getNumTriangles();
        std::unique_ptr<btCompoundShape> compound(new btCompoundShape(true, static_cast<int>(chunkBounds.size())));
        // Room made first, so that no new shape waits in a raw pointer while
        // a vector grows.
        chunkTriangles.reserve(chunkBounds.size());
        chunkShapes.reserve(chunkBounds.size());
        for (size_t c = 0; c < chunkBounds.size(); ++c)
        {
            const int first = static_cast<int>(c) * kChunkTriangles;
            btIndexedMesh run = whole;
            run.m_numTriangles = std::min(kChunkTriangles, triangles - first);
            run.m_triangleIndexBase = whole.m_triangleIndexBase + size_t(first) * size_t(whole.m_triangleIndexStride);
            chunkTriangles.emplace_back(new btTriangleIndexVertexArray());
            chunkTriangles.back()->addIndexedMesh(run, PHY_INTEGER);
            chunkTriangles.back()->setPremadeAabb(chunkBounds[c].min, chunkBounds[c].max);
            chunkShapes.emplace_back(new btBvhTriangleMeshShape(chunkTriangles.back().get(), true, true));
            compound->addChildShape(btTransform::getIdentity(), chunkShapes.back().get());
        }
        shape = std::move(compound);
    }

    // The previous shape goes in buildRigidBody, before the children, views
    // and mesh it refers to.
    btTriangleMesh* previous = _triangleMesh;
    buildRigidBody(shape.release(), _defaultPosition, false);
    _chunkShapes.swap(chunkShapes);
    _chunkTriangles.swap(chunkTriangles);
    chunkShapes.clear();
    chunkTriangles.clear();
    delete previous;
    _triangleMesh = mesh.release();
    // Wheels roll across the mesh's inner edges and the runs' seams as
    // across its faces (see GroundContacts.h).
    _rigidBody->setCollisionFlags(_rigidBody->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
}
