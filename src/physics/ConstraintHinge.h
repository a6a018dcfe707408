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

    // Null when no hinge could be built. Doors set its limits and motor.
    btHingeConstraint* getBulletConstraint() const;

private:
    btVector3 _pivotA;
    btVector3 _pivotB;
    btVector3 _axisA;
    btVector3 _axisB;
};

#endif
