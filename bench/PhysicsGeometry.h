#ifndef LINDORA_BENCH_PHYSICSGEOMETRY_H
#define LINDORA_BENCH_PHYSICSGEOMETRY_H

#include <cstddef>
#include <set>

#include <btBulletCollisionCommon.h>

// The geometry a physics world keeps in memory for its collision shapes:
// the triangles of triangle-mesh shapes (Bullet's own copies of vertices and
// indices), their bounding-volume hierarchies, and the points of convex
// hulls. Primitive shapes (boxes, cylinders, spheres, planes) hold a few
// numbers and are not counted. Bytes are what the arrays hold, not what the
// allocator rounds them up to.
struct PhysicsGeometry
{
    size_t triangleBytes = 0;  // vertices and indices of triangle meshes
    size_t hierarchyBytes = 0; // their bounding-volume hierarchies
    size_t hullBytes = 0;      // convex hull points
    size_t triangles = 0;
    size_t hullPoints = 0;
    size_t triangleMeshes = 0;  // triangle-mesh shapes (a split mesh counts each run)
    size_t hulls = 0;

    size_t total() const { return triangleBytes + hierarchyBytes + hullBytes; }
};

namespace physics_geometry_detail
{

// Several shapes may read one vertex array (the runs of a split mesh, a
// model shown by many objects): each array is counted once.
struct Seen
{
    std::set<const void*> vertexArrays;
    std::set<const void*> indexArrays;
    std::set<const btCollisionShape*> shapes;
};

inline void addShape(const btCollisionShape* shape, PhysicsGeometry& g, Seen& seen)
{
    if (shape == nullptr || !seen.shapes.insert(shape).second)
        return;
    if (const auto* compound = dynamic_cast<const btCompoundShape*>(shape))
    {
        for (int i = 0; i < compound->getNumChildShapes(); ++i)
            addShape(compound->getChildShape(i), g, seen);
        return;
    }
    if (const auto* mesh = dynamic_cast<const btBvhTriangleMeshShape*>(shape))
    {
        ++g.triangleMeshes;
        auto* meshInterface = dynamic_cast<const btTriangleIndexVertexArray*>(mesh->getMeshInterface());
        if (meshInterface != nullptr)
        {
            const IndexedMeshArray& parts = const_cast<btTriangleIndexVertexArray*>(meshInterface)->getIndexedMeshArray();
            for (int i = 0; i < parts.size(); ++i)
            {
                const btIndexedMesh& part = parts[i];
                if (seen.indexArrays.insert(part.m_triangleIndexBase).second)
                {
                    g.triangles += size_t(part.m_numTriangles);
                    g.triangleBytes += size_t(part.m_numTriangles) * size_t(part.m_triangleIndexStride);
                }
                if (seen.vertexArrays.insert(part.m_vertexBase).second)
                    g.triangleBytes += size_t(part.m_numVertices) * size_t(part.m_vertexStride);
            }
        }
        if (const btOptimizedBvh* bvh = const_cast<btBvhTriangleMeshShape*>(mesh)->getOptimizedBvh())
        {
            auto* tree = const_cast<btOptimizedBvh*>(bvh);
            g.hierarchyBytes += size_t(tree->getQuantizedNodeArray().capacity()) * sizeof(btQuantizedBvhNode) +
                                size_t(tree->getLeafNodeArray().capacity()) * sizeof(btQuantizedBvhNode) +
                                size_t(tree->getSubtreeInfoArray().capacity()) * sizeof(btBvhSubtreeInfo);
        }
        return;
    }
    if (const auto* hull = dynamic_cast<const btConvexHullShape*>(shape))
    {
        ++g.hulls;
        g.hullPoints += size_t(hull->getNumPoints());
        g.hullBytes += size_t(hull->getNumPoints()) * sizeof(btVector3);
    }
}

}  // namespace physics_geometry_detail

inline PhysicsGeometry physicsGeometry(const btCollisionWorld* world)
{
    PhysicsGeometry g;
    physics_geometry_detail::Seen seen;
    const btCollisionObjectArray& objects = world->getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i)
        physics_geometry_detail::addShape(objects[i]->getCollisionShape(), g, seen);
    return g;
}

#endif
