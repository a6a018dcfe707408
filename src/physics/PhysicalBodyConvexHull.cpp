/*
 * Turns one of two caller arrays, full vertices or bare points, into a convex hull body.
 * updateBody reduces both to a float pointer and a byte stride and counts the finite points. It
 * then gives Bullet the whole array at once or, if some point is unusable, adds the good ones
 * singly. buildRigidBody takes over the finished shape.
 */
#include "physics/PhysicalBodyConvexHull.h"

#include <climits>
#include <cmath>
#include <cstddef>
#include <iostream>

#include "resources/Log.h"

// The hull reads positions straight out of the caller's arrays as btScalar.
static_assert(sizeof(btScalar) == sizeof(float), "Bullet must be built with single precision");

PhysicalBodyConvexHull::PhysicalBodyConvexHull(Vertex* vertices, unsigned int count, float mass)
    : PhysicalBody(mass), _vertices(vertices), _points(nullptr), _pointsCount(count)
{
    updateBody();
}

PhysicalBodyConvexHull::PhysicalBodyConvexHull(glm::vec3* points, unsigned int count, float mass)
    : PhysicalBody(mass), _vertices(nullptr), _points(points), _pointsCount(count)
{
    updateBody();
}

PhysicalBodyConvexHull::~PhysicalBodyConvexHull()
{
    std::cout << "ConvexHullShape - Destruktor" << std::endl;
}

void PhysicalBodyConvexHull::updateBody()
{
    if (!canRebuild())
        return;

    // Stays null when there is neither array, which makes count 0 below, so a null pointer passed
    // with a non-zero count is not read.
    const float* first = nullptr;
    int stride = 0;
    if (_vertices != nullptr)
    {
        first = &_vertices[0].position.x;
        stride = static_cast<int>(sizeof(Vertex));
    }
    else if (_points != nullptr)
    {
        first = &_points[0].x;
        stride = static_cast<int>(sizeof(glm::vec3));
    }
    // Bullet counts points in int; a larger unsigned count is cut to INT_MAX instead of turning
    // negative.
    const int count = first != nullptr ? static_cast<int>(_pointsCount > INT_MAX ? INT_MAX : _pointsCount) : 0;

    int finite = 0;
    for (int i = 0; i < count; ++i)
    {
        // The stride is in bytes, hence the char pointer: with 12-byte points, point 2 starts 24
        // bytes in.
        const float* p = reinterpret_cast<const float*>(reinterpret_cast<const char*>(first) +
                                                        static_cast<std::ptrdiff_t>(i) * stride);
        if (std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]))
            ++finite;
    }

    btConvexHullShape* shape = nullptr;
    if (finite == count && count > 0)
    {
        shape = new btConvexHullShape(first, count, stride);
    }
    else
    {
        shape = new btConvexHullShape();
        for (int i = 0; i < count; ++i)
        {
            const float* p = reinterpret_cast<const float*>(reinterpret_cast<const char*>(first) +
                                                            static_cast<std::ptrdiff_t>(i) * stride);
            if (std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]))
                shape->addPoint(btVector3(p[0], p[1], p[2]), false);
        }
        if (finite > 0)
            logFileProblem("", "ConvexHullShape: ", (count - finite), " of ", count,
                           " points are not finite numbers and were left out");
        else
        {
            logFileProblem("", "ConvexHullShape: no usable points (", count,
                           " given); the hull is a single point at the object's origin");
            shape->addPoint(btVector3(0.0f, 0.0f, 0.0f), false);
        }
        // The points went in with the bounds update switched off, so the box is computed once
        // here, before buildRigidBody needs it for the inertia.
        shape->recalcLocalAabb();
    }
    buildRigidBody(shape, _defaultPosition, true);
}
