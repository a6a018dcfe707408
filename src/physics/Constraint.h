#ifndef LINDORA_PHYSICS_CONSTRAINT_H
#define LINDORA_PHYSICS_CONSTRAINT_H

#include <btBulletDynamicsCommon.h>

class PhysicalBody;

// A Bullet joint between two bodies. Body A carries body B: whenever A's
// scene object is moved, B's object is put back at its stored place in A's
// frame (PhysicalBody::changedTransform).
//
// Made only by PhysicsManager, which adds the Bullet joint to the world and
// owns the constraint until a caller takes it back with removeConstraint.
// Deleting a constraint deletes its Bullet joint (taking it out of the world
// first if it is still there) and takes it off both bodies' lists; the
// bodies themselves are not touched.
class Constraint
{
public:
    virtual ~Constraint();

    // Rebuilds the Bullet joint; nothing in the base class.
    virtual void updateConstraint();

    // Null once the body has been deleted.
    PhysicalBody* getBodyA() const { return _bodyA; }
    PhysicalBody* getBodyB() const { return _bodyB; }
    btTypedConstraint* getBulletConstraint() const { return _constraint; }

    // Whether the Bullet joint is currently in a world.
    bool isInWorld() const { return _world != nullptr; }

    Constraint(const Constraint&) = delete;
    Constraint& operator=(const Constraint&) = delete;

protected:
    // Registers with both bodies and records B's place in A's frame (B's
    // default position). B stays where its object is: its position is read
    // as a world point. When A's object is at the origin and not rotated or
    // scaled, as when the bus is assembled, that place is simply B's
    // position.
    Constraint(PhysicalBody* bodyA, PhysicalBody* bodyB);

    // Deletes the current Bullet joint and takes `constraint` in its place;
    // a joint that was in a world is replaced there too, with the same
    // collision setting, so the world never holds a deleted joint.
    void replaceBulletConstraint(btTypedConstraint* constraint);

    // Both bodies present, with rigid bodies; otherwise logs why not.
    bool bodiesReady(const char* who) const;

    PhysicalBody* _bodyA;
    PhysicalBody* _bodyB;
    btTypedConstraint* _constraint;

private:
    friend class PhysicsManager;
    friend class PhysicalBody;

    // A body being deleted drops out of this constraint.
    void bodyDestroyed(PhysicalBody* body);
    // Kept by the manager: where the joint is and how it was added.
    void setWorld(btDynamicsWorld* world, bool disableCollisionsBetweenLinkedBodies);

    btDynamicsWorld* _world;
    bool _disableCollisionsBetweenLinkedBodies;
};

#endif
