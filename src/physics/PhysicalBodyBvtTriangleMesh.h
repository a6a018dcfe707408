#ifndef LINDORA_PHYSICS_PHYSICALBODYBVTTRIANGLEMESH_H
#define LINDORA_PHYSICS_PHYSICALBODYBVTTRIANGLEMESH_H

#include <memory>
#include <vector>

#include "physics/PhysicalBody.h"

class RModel;

// A static triangle mesh of a model's visible geometry (all its meshes, not
// its collision mesh) under Bullet's quantized bounding-volume hierarchy:
// the terrain, the roads and placed "bvh" objects. Always static (mass 0).
//
// A mesh of up to kChunkTriangles triangles has one btBvhTriangleMeshShape.
// A larger one (the terrain, long roads) has a btCompoundShape whose
// children are btBvhTriangleMeshShapes over runs of kChunkTriangles
// consecutive triangles of the same btTriangleMesh (see updateBody for why);
// it is still one rigid body with one collision object.
class PhysicalBodyBvtTriangleMesh : public PhysicalBody
{
public:
    static constexpr int kChunkTriangles = 32768;

    // The model is not owned and is read only while the body is built.
    PhysicalBodyBvtTriangleMesh(RModel* model);
    // Deletes the shape, then the chunk hierarchies and their views of the
    // triangle mesh, then the triangle mesh they all refer to.
    virtual ~PhysicalBodyBvtTriangleMesh();

    // Triangles whose indices name no vertex or whose corners are not finite
    // numbers are skipped. Bullet cannot build a hierarchy over no triangles
    // at all (a null model, or one without usable triangles): such a body
    // gets an empty shape that touches nothing, with a log line.
    void updateBody() override;

    RModel* getModel() const { return _model; }
    // Bullet's copy of all the usable triangles in index order, whether the
    // shape is split or not, each model vertex they use held once; empty
    // when the shape is empty.
    btTriangleMesh* getTriangleMesh() const { return _triangleMesh; }

private:
    RModel* _model;
    btTriangleMesh* _triangleMesh;
    // Only for a split mesh: the compound's children, which it does not own,
    // and the views of _triangleMesh they read, both in triangle order.
    std::vector<std::unique_ptr<btBvhTriangleMeshShape>> _chunkShapes;
    std::vector<std::unique_ptr<btTriangleIndexVertexArray>> _chunkTriangles;
};

#endif
