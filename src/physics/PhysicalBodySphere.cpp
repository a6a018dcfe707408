/*
 * Builds a ball body; usableLength settles the radius before updateBody makes the shape and
 * requests its inertia.
 */
#include "physics/PhysicalBodySphere.h"

#include "physics/ShapeSizes.h"

PhysicalBodySphere::PhysicalBodySphere(float radius, float mass)
    : PhysicalBody(mass), _radius(usableLength(radius, "PhysicalBodySphere: radius"))
{
    updateBody();
}

void PhysicalBodySphere::updateBody()
{
    if (!canRebuild())
        return;
    buildRigidBody(new btSphereShape(_radius), _defaultPosition, true);
}
