#include "physics/ConstraintHinge.h"

#include <cmath>
#include <iostream>

#include "physics/PhysicalBody.h"

namespace
{
bool finite(const btVector3& v)
{
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}

btVector3 usableAxis(const btVector3& axis, const char* name)
{
    if (finite(axis) && axis.length2() > SIMD_EPSILON)
        return axis;
    std::cout << "Hinge: " << name << " has no direction; using (0, 1, 0)" << std::endl;
    return btVector3(0.0f, 1.0f, 0.0f);
}

btVector3 usablePivot(const btVector3& pivot, const char* name)
{
    if (finite(pivot))
        return pivot;
    std::cout << "Hinge: " << name << " is not a finite point; using (0, 0, 0)" << std::endl;
    return btVector3(0.0f, 0.0f, 0.0f);
}
}  // namespace

ConstraintHinge::ConstraintHinge(PhysicalBody* bodyA, PhysicalBody* bodyB, btVector3 pivotA,
                                 btVector3 pivotB, btVector3 axisA, btVector3 axisB)
    : Constraint(bodyA, bodyB), _pivotA(pivotA), _pivotB(pivotB), _axisA(axisA), _axisB(axisB)
{
    updateConstraint();
}

ConstraintHinge::~ConstraintHinge()
{
    std::cout << "Hinge - Destruktor" << std::endl;
    replaceBulletConstraint(nullptr);
}

void ConstraintHinge::updateConstraint()
{
    if (!bodiesReady("Hinge"))
        return;
    _pivotA = usablePivot(_pivotA, "pivot A");
    _pivotB = usablePivot(_pivotB, "pivot B");
    _axisA = usableAxis(_axisA, "axis A");
    _axisB = usableAxis(_axisB, "axis B");
    // The hinge angle is not measured in body A's frame.
    replaceBulletConstraint(new btHingeConstraint(*_bodyA->getRigidBody(), *_bodyB->getRigidBody(), _pivotA,
                                                  _pivotB, _axisA, _axisB, false));
}

btHingeConstraint* ConstraintHinge::getBulletConstraint() const
{
    return dynamic_cast<btHingeConstraint*>(_constraint);
}
