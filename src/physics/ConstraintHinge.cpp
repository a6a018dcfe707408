/*
 * Joins two bodies with a Bullet hinge and passes limit, motor and angle calls on to it. The
 * constructor stores the pivots and axes, then updateConstraint() repairs them and builds the
 * hinge from them. Limits and motor settings live only in the Bullet object, so they must be set
 * again after each rebuild.
 */
#include "physics/ConstraintHinge.h"

#include <iostream>

#include "physics/BulletMath.h"
#include "physics/PhysicalBody.h"
#include "resources/Log.h"

namespace
{
constexpr float kLimitSoftness = 0.9f;
constexpr float kLimitBias = 0.3f;
constexpr float kLimitRelaxation = 1.0f;

btVector3 usableAxis(const btVector3& axis, const char* name)
{
    // The squared length is compared: in single precision an axis 0.0003 long gives 9e-8, below
    // the epsilon of about 1.2e-7, and is replaced, while one 0.001 long passes.
    if (isFinite(axis) && axis.length2() > SIMD_EPSILON)
        return axis;
    logFileProblem("", "Hinge: ", name, " has no direction; using (0, 1, 0)");
    return btVector3(0.0f, 1.0f, 0.0f);
}

btVector3 usablePivot(const btVector3& pivot, const char* name)
{
    if (isFinite(pivot))
        return pivot;
    logFileProblem("", "Hinge: ", name, " is not a finite point; using (0, 0, 0)");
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
    // The repaired values overwrite the members, so a later rebuild does not log the same problem
    // again.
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
    // The cast of a null pointer gives null, so the callers need only one test.
    return dynamic_cast<btHingeConstraint*>(_constraint);
}

void ConstraintHinge::setLimits(float low, float high)
{
    if (btHingeConstraint* hinge = getBulletConstraint())
        hinge->setLimit(low, high, kLimitSoftness, kLimitBias, kLimitRelaxation);
}

void ConstraintHinge::enableMotor(float velocity, float maxImpulse)
{
    if (btHingeConstraint* hinge = getBulletConstraint())
        hinge->enableAngularMotor(true, velocity, maxImpulse);
}

void ConstraintHinge::disableMotor()
{
    // Clears only the motor flag; the limits stay in force.
    if (btHingeConstraint* hinge = getBulletConstraint())
        hinge->enableMotor(false);
}

float ConstraintHinge::getAngle() const
{
    btHingeConstraint* hinge = getBulletConstraint();
    // 0 is also a real angle; getBulletConstraint() tells the two cases apart.
    return hinge != nullptr ? hinge->getHingeAngle() : 0.0f;
}
