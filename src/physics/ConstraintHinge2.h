#ifndef LINDORA_PHYSICS_CONSTRAINTHINGE2_H
#define LINDORA_PHYSICS_CONSTRAINTHINGE2_H

#include "physics/Constraint.h"

// A steering axis and a spin axis with sprung travel along the steering
// axis: the bus wheels. Anchor and axes are given in body A's object frame.
class ConstraintHinge2 : public Constraint
{
public:
    ConstraintHinge2(PhysicalBody* bodyA, PhysicalBody* bodyB, btVector3 anchor, btVector3 axis1,
                     btVector3 axis2);
    virtual ~ConstraintHinge2();

    // Builds the Bullet hinge-2 from the anchor and axes taken to world
    // space through body A's object. Bullet builds the joint frame from the
    // two axes, so axes that are zero, not finite or parallel are replaced
    // by (0, 1, 0) and (1, 0, 0) in world space, with a log line.
    void UpdateConstraint();

    // One degree of freedom of the spring: 0 to 2 the translations along the
    // joint frame's x, y, z (2 is the travel along the steering axis), 3 to 5
    // the rotations. Another index is ignored with a log line.
    void setStiffness(int index, float stiffness);
    void setDamping(int index, float damping);

    // The sprung travel along the steering axis: the spring (index 2 above)
    // and how far the wheel may move, `low` out of the body (negative) to
    // `high` into it, metres.
    void setSuspension(float stiffness, float damping, float low, float high);

    // Where the spring rests along the steering axis, metres from where the
    // joint was built: positive takes the wheel up into the body, so the
    // body settles that much lower on it.
    void setSpringRest(float offset);

    // Holds the wheel turned by `angle` radians about the steering axis.
    // The spin about the axle is left as it is (held or free).
    void setSteeringAngle(float angle);
    float getSteeringAngle() const;

    // Holds the wheel at its present turn about the axle, or lets it spin.
    // A held wheel may give a few thousandths of a radian either way.
    void lockSpin();
    void freeSpin();
    bool isSpinLocked() const;
    // The present turn about the axle, radians in (-pi, pi].
    float getSpinAngle() const;

    // Null when no joint could be built.
    btHinge2Constraint* getBulletConstraint() const;

    btVector3 getAnchor() const { return _anchor; }
    btVector3 getAxis1() const { return _axis1; }
    btVector3 getAxis2() const { return _axis2; }

private:
    // Writes one rotation axis's window and leaves the other two as they are.
    static void setAngularLimits(btHinge2Constraint* hinge, int axis, float low, float high);

    btVector3 _anchor;
    btVector3 _axis1;
    btVector3 _axis2;
};

#endif
