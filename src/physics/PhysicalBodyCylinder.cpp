/*
 * Builds a cylinder body along one of three axes. The constructor settles the sizes and the axis
 * first, because updateBody picks the Bullet class from them.
 */
#include "physics/PhysicalBodyCylinder.h"

#include <iostream>

#include "physics/ShapeSizes.h"
#include "resources/Log.h"

PhysicalBodyCylinder::PhysicalBodyCylinder(btVector3 dimensions, float mass, ShapeAlign align)
    : PhysicalBody(mass),
      _dimensions(usableExtents(dimensions, "PhysicalBodyCylinder: dimensions")),
      _align(align)
{
    if (_align != ALIGN_X && _align != ALIGN_Y && _align != ALIGN_Z)
    {
        logFileProblem("", "PhysicalBodyCylinder: unknown axis ", static_cast<int>(align),
                       "; the cylinder lies along y");
        _align = ALIGN_Y;
    }
    updateBody();
}

void PhysicalBodyCylinder::updateBody()
{
    if (!canRebuild())
        return;
    // Bullet takes half sizes: (0.3, 1, 1) along x becomes (0.15, 0.5, 0.5), a wheel 0.3 wide with
    // radius 0.5.
    const btVector3 halfExtents = _dimensions * 0.5f;
    btCollisionShape* shape = nullptr;
    switch (_align)
    {
    case ALIGN_X:
        shape = new btCylinderShapeX(halfExtents);
        break;
    case ALIGN_Z:
        shape = new btCylinderShapeZ(halfExtents);
        break;
    case ALIGN_Y:
    default:
        shape = new btCylinderShape(halfExtents);
        break;
    }
    buildRigidBody(shape, _defaultPosition, true);
}
