#ifndef LINDORA_PHYSICS_PHYSICALBODYBVTTRIANGLEMESH_H
#define LINDORA_PHYSICS_PHYSICALBODYBVTTRIANGLEMESH_H

#include "physics/PhysicalBody.h"

class RModel;

// A static triangle mesh of a model's visible geometry (all its meshes, not
// its collision mesh) under Bullet's quantized bounding-volume hierarchy:
// the terrain, the roads and placed "bvh" objects. Always static (mass 0).
class PhysicalBodyBvtTriangleMesh : public PhysicalBody
{
public:
    // The model is not owned and is read only while the body is built.
    PhysicalBodyBvtTriangleMesh(RModel* model);
    // Deletes the triangle mesh after the shape that refers to it.
    virtual ~PhysicalBodyBvtTriangleMesh();

    // Triangles whose indices name no vertex or whose corners are not finite
    // numbers are skipped. Bullet cannot build a hierarchy over no triangles
    // at all (a null model, or one without usable triangles): such a body
    // gets an empty shape that touches nothing, with a log line.
    void updateBody() override;

    RModel* getModel() const { return _model; }
    // Bullet's copy of the triangles; empty when the shape is empty.
    btTriangleMesh* getTriangleMesh() const { return _triangleMesh; }

private:
    RModel* _model;
    btTriangleMesh* _triangleMesh;
};

#endif
