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

    // Null when no joint could be built. The bus sets its limits.
    btHinge2Constraint* getBulletConstraint() const;

    btVector3 getAnchor() const { return _anchor; }
    btVector3 getAxis1() const { return _axis1; }
    btVector3 getAxis2() const { return _axis2; }

private:
    btVector3 _anchor;
    btVector3 _axis1;
    btVector3 _axis2;
};

#endif
