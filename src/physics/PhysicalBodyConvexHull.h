#ifndef LINDORA_PHYSICS_PHYSICALBODYCONVEXHULL_H
#define LINDORA_PHYSICS_PHYSICALBODYCONVEXHULL_H

#include <glm/glm.hpp>

#include "Graphics/Vertex.h"
#include "physics/PhysicalBody.h"

// The convex hull of a point cloud in the object's frame: the bus body and
// doors, placed objects with a collision mesh.
class PhysicalBodyConvexHull : public PhysicalBody
{
public:
    // Reads only the positions of `count` vertices, 56 bytes apart.
    PhysicalBodyConvexHull(Vertex* vertices, unsigned int count, float mass);
    // Reads `count` points, 12 bytes apart (a model's collision mesh).
    PhysicalBodyConvexHull(glm::vec3* points, unsigned int count, float mass);
    virtual ~PhysicalBodyConvexHull();

    // Bullet's hull copies the points, so the caller's array is read only
    // here (the constructor runs it) and need not outlive construction.
    // No points at all (a model without a collision mesh) make a hull of the
    // single point at the object's origin, which Bullet's collision margin
    // turns into a small ball; points that are not finite numbers are left
    // out. Both cases write a log line.
    void updateBody() override;

private:
    Vertex* _vertices;
    glm::vec3* _points;
    unsigned int _pointsCount;
};

#endif
