/*
 * Builds a box body: unusable half extents are replaced in the initialiser list, before updateBody
 * gives the shape to buildRigidBody, which then owns it.
 */
#include "physics/PhysicalBodyBox.h"

#include <iostream>

#include "physics/ShapeSizes.h"

PhysicalBodyBox::PhysicalBodyBox(btVector3 halfExtents, float mass)
    : PhysicalBody(mass), _halfExtents(usableExtents(halfExtents, "PhysicalBodyBox: half extents"))
{
    updateBody();
}

PhysicalBodyBox::~PhysicalBodyBox()
{
    std::cout << "PhysicalBodyBox - Destruktor" << std::endl;
}

void PhysicalBodyBox::updateBody()
{
    if (!canRebuild())
        return;
    buildRigidBody(new btBoxShape(_halfExtents), _defaultPosition, true);
}
