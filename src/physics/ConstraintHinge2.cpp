#include "physics/ConstraintHinge2.h"

#include <algorithm>
#include <iostream>

#include "physics/BulletMath.h"
#include "physics/PhysicalBody.h"
#include "resources/Log.h"
#include "scene/SceneObject.h"

namespace
{
// Bullet's joint frame: x along the spin axis, z along the steering axis.
// Index 2 of the spring is the travel along z.
constexpr int kSpin = 0;
constexpr int kSteer = 2;
constexpr int kTravel = 2;

// Half the window a held wheel may turn in. Bullet measures the spin angle
// in (-pi, pi]. Equal lower and upper limits would hold exactly, but their
// error is not wrapped: a wheel held just short of pi that crosses it sees
// an error of nearly 2 pi and is thrown round the long way. A window's
// errors are wrapped, so a window it is.
constexpr float kSpinHold = 0.005f;

bool validIndex(int index)
{
    if (index >= 0 && index < 6)
        return true;
    std::cout << "Hinge2 Constraint: degree of freedom " << index << " does not exist (0 to 5)" << std::endl;
    return false;
}
}  // namespace

ConstraintHinge2::ConstraintHinge2(PhysicalBody* bodyA, PhysicalBody* bodyB, btVector3 anchor,
                                   btVector3 axis1, btVector3 axis2)
    : Constraint(bodyA, bodyB), _anchor(anchor), _axis1(axis1), _axis2(axis2)
{
    std::cout << "Hinge2 Constraint - Konstruktor" << std::endl;
    UpdateConstraint();
}

ConstraintHinge2::~ConstraintHinge2()
{
    std::cout << "Hinge2 Constraint - Destruktor" << std::endl;
}

void ConstraintHinge2::UpdateConstraint()
{
    if (!bodiesReady("Hinge2 Constraint"))
        return;

    btVector3 anchor = _anchor;
    btVector3 axis1 = _axis1;
    btVector3 axis2 = _axis2;
    if (const SceneObject* objectA = _bodyA->getSceneObject())
    {
        anchor = toBullet(objectA->transformLocalPointToGlobal(toGlm(_anchor)));
        axis1 = toBullet(objectA->transformLocalVectorToGlobal(toGlm(_axis1)));
        axis2 = toBullet(objectA->transformLocalVectorToGlobal(toGlm(_axis2)));
    }
    if (!isFinite(anchor))
    {
        logFileProblem("", "Hinge2 Constraint: the anchor is not a finite point; using body B's position");
        anchor = _bodyB->getRigidBody()->getCenterOfMassPosition();
    }
    const btScalar length1 = axis1.length();
    const btScalar length2 = axis2.length();
    const bool usableAxes = isFinite(axis1) && isFinite(axis2) && length1 > SIMD_EPSILON && length2 > SIMD_EPSILON &&
                            axis1.cross(axis2).length() > 1e-3f * length1 * length2;
    if (!usableAxes)
    {
        logFileProblem("", "Hinge2 Constraint: the steering and spin axes are zero or parallel; using (0, 1, 0) and "
                     "(1, 0, 0)");
        axis1 = btVector3(0.0f, 1.0f, 0.0f);
        axis2 = btVector3(1.0f, 0.0f, 0.0f);
    }
    // Bullet normalises the axes it is given in place: they are copies here.
    replaceBulletConstraint(
        new btHinge2Constraint(*_bodyA->getRigidBody(), *_bodyB->getRigidBody(), anchor, axis1, axis2));
}

void ConstraintHinge2::setStiffness(int index, float stiffness)
{
    btHinge2Constraint* hinge = getBulletConstraint();
    if (hinge != nullptr && validIndex(index))
        hinge->setStiffness(index, stiffness);
}

void ConstraintHinge2::setDamping(int index, float damping)
{
    btHinge2Constraint* hinge = getBulletConstraint();
    if (hinge != nullptr && validIndex(index))
        hinge->setDamping(index, damping);
}

btHinge2Constraint* ConstraintHinge2::getBulletConstraint() const
{
    return dynamic_cast<btHinge2Constraint*>(_constraint);
}

void ConstraintHinge2::setSuspension(float stiffness, float damping, float low, float high)
{
    btHinge2Constraint* hinge = getBulletConstraint();
    if (hinge == nullptr)
        return;
    hinge->setStiffness(kTravel, stiffness);
    hinge->setDamping(kTravel, damping);
    btVector3 lower, upper;
    hinge->getLinearLowerLimit(lower);
    hinge->getLinearUpperLimit(upper);
    lower[kTravel] = low;
    upper[kTravel] = high;
    hinge->setLinearLowerLimit(lower);
    hinge->setLinearUpperLimit(upper);
}

void ConstraintHinge2::setSpringRest(float offset)
{
    btHinge2Constraint* hinge = getBulletConstraint();
    if (hinge != nullptr)
        hinge->setEquilibriumPoint(kTravel, offset);
}

void ConstraintHinge2::setAngularLimits(btHinge2Constraint* hinge, int axis, float low, float high)
{
    btVector3 lower, upper;
    hinge->getAngularLowerLimit(lower);
    hinge->getAngularUpperLimit(upper);
    lower[axis] = low;
    upper[axis] = high;
    hinge->setAngularLowerLimit(lower);
    hinge->setAngularUpperLimit(upper);
}

void ConstraintHinge2::setSteeringAngle(float angle)
{
    btHinge2Constraint* hinge = getBulletConstraint();
    if (hinge == nullptr)
        return;
    // Only the steering axis: Bullet's own setLowerLimit/setUpperLimit
    // would write the spin axis too and free a held wheel.
    setAngularLimits(hinge, kSteer, angle, angle);
}

float ConstraintHinge2::getSteeringAngle() const
{
    btHinge2Constraint* hinge = getBulletConstraint();
    if (hinge == nullptr)
        return 0.0f;
    btVector3 lower;
    hinge->getAngularLowerLimit(lower);
    return lower[kSteer];
}

void ConstraintHinge2::lockSpin()
{
    btHinge2Constraint* hinge = getBulletConstraint();
    if (hinge == nullptr)
        return;
    hinge->calculateTransforms();
    // Bullet folds every limit into (-pi, pi]: a window reaching past pi
    // would come back with its upper end below its lower one, which frees
    // the axle. Near pi the window therefore stops just short of it; the
    // wrapped error then pulls the wheel back by the little it is beyond.
    const float edge = SIMD_PI - 2.0f * kSpinHold;
    const float centre = std::min(edge, std::max(-edge, static_cast<float>(hinge->getAngle(kSpin))));
    setAngularLimits(hinge, kSpin, centre - kSpinHold, centre + kSpinHold);
}

void ConstraintHinge2::freeSpin()
{
    btHinge2Constraint* hinge = getBulletConstraint();
    if (hinge == nullptr)
        return;
    // Lower above upper: no limit at all.
    setAngularLimits(hinge, kSpin, 1.0f, -1.0f);
}

bool ConstraintHinge2::isSpinLocked() const
{
    btHinge2Constraint* hinge = getBulletConstraint();
    if (hinge == nullptr)
        return false;
    btVector3 lower, upper;
    hinge->getAngularLowerLimit(lower);
    hinge->getAngularUpperLimit(upper);
    return lower[kSpin] <= upper[kSpin];
}

float ConstraintHinge2::getSpinAngle() const
{
    btHinge2Constraint* hinge = getBulletConstraint();
    if (hinge == nullptr)
        return 0.0f;
    hinge->calculateTransforms();
    return hinge->getAngle(kSpin);
}
