#ifndef LINDORA_PHYSICS_CONSTRAINTHINGE_H
#define LINDORA_PHYSICS_CONSTRAINTHINGE_H

#include "physics/Constraint.h"

// One rotation axis between two bodies: the bus doors and their arms.
// Pivots and axes are given in each body's own (scene object) frame.
class ConstraintHinge : public Constraint
{
public:
    ConstraintHinge(PhysicalBody* bodyA, PhysicalBody* bodyB, btVector3 pivotA, btVector3 pivotB,
                    btVector3 axisA, btVector3 axisB);
    virtual ~ConstraintHinge();

    // Replaces the Bullet hinge. An axis that is zero or not finite has no
    // direction Bullet could build a frame from; it becomes (0, 1, 0), and a
    // pivot that is not finite becomes (0, 0, 0), each with a log line.
    void updateConstraint() override;

    // The swing allowed, radians, low below high. The limits are soft at
    // the ends (softness 0.9, bias 0.3, relaxation 1) so that a leaf driven
    // into one comes to rest there instead of bouncing off it.
    void setLimits(float low, float high);
    // Drives the hinge at `velocity` rad/s with at most `maxImpulse` per
    // step; the motor stays on at a limit and holds the leaf against it.
    void enableMotor(float velocity, float maxImpulse);
    void disableMotor();
    // The present angle, radians; 0 without a Bullet hinge.
    float getAngle() const;

    // Null when no hinge could be built.
    btHingeConstraint* getBulletConstraint() const;

private:
    btVector3 _pivotA;
    btVector3 _pivotB;
    btVector3 _axisA;
    btVector3 _axisB;
};

#endif
