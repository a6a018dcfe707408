#ifndef LINDORA_PHYSICS_PHYSICALBODY_H
#define LINDORA_PHYSICS_PHYSICALBODY_H

#include <vector>

#include <btBulletDynamicsCommon.h>

#include "scene/Component.h"

class Constraint;

// The axis a cylinder body lies along. The underlying type is fixed so that
// a value read from elsewhere can be checked rather than be undefined.
enum ShapeAlign : int
{
    ALIGN_X = 0,
    ALIGN_Y = 1,
    ALIGN_Z = 2
};

// Ties a scene object to one rigid body of the physics world and keeps the
// two in step: after each world step a dynamic body writes its pose to the
// object (update), and any other move of the object teleports the rigid body
// and carries along the bodies hinged to it (changedTransform).
//
// Made only by PhysicsManager, which adds the rigid body to the world, owns
// the body and deletes it; the scene object never does. The subclasses differ
// only in the collision shape they build.
class PhysicalBody : public Component
{
public:
    // Object -> body. Also runs once when the body is attached to its object.
    void changedTransform() override;

    // Releases the motion state, the shape and the rigid body, which must be
    // out of the world by then. Constraints that still list this body (ones a
    // caller took back from the manager) forget it instead of dangling.
    virtual ~PhysicalBody();

    // Builds shape, motion state and rigid body; each subclass calls its own
    // version from its constructor.
    virtual void updateBody();

    // Body -> object, after each world step: only dynamic bodies of active
    // objects write, and the write is not fed back into the world. A body
    // that sleeps writes nothing once its object holds its pose: Bullet does
    // not touch a sleeping body's motion state, so the write would give the
    // object what it has and tell its components of a change that is none.
    void update();

    btRigidBody* getRigidBody() const { return _rigidBody; }
    btCollisionShape* getCollisionShape() const { return _collisionShape; }
    float getMass() const { return _mass; }
    void setRestitution(float restitution);

    // The body's place in the frame of the body that carries it (set when a
    // constraint is made).
    void setDefaultPosition(btVector3 position) { _defaultPosition = position; }
    btVector3 getDefaultPosition() const { return _defaultPosition; }

    void addConstraint(Constraint* constraint);
    void removeConstraint(Constraint* constraint);
    const std::vector<Constraint*>& getConstraints() const { return _constraints; }

protected:
    // Subclasses only. A mass that is negative or not a number would give
    // Bullet a negative or undefined inverse mass; it becomes 0 (a static
    // body) with a log line.
    explicit PhysicalBody(float mass);

    // Steps 2 to 6 of every updateBody: inertia (when asked and the body is
    // dynamic), motion state at `origin` without rotation, rigid body with
    // Bullet's default settings. Takes ownership of `shape`.
    void buildRigidBody(btCollisionShape* shape, const btVector3& origin, bool computeInertia);
    // False, with a log line, while the rigid body is in a world: replacing
    // it there would leave the world stepping a deleted body.
    bool canRebuild() const;
    // Deletes motion state, shape and rigid body, in that order; idempotent.
    void releaseBulletObjects();

    btRigidBody* _rigidBody;
    btCollisionShape* _collisionShape;
    btDefaultMotionState* _motionState;
    float _mass;
    btVector3 _defaultPosition;
    std::vector<Constraint*> _constraints;
    bool _syncFromObject;
    // The object holds the pose update() last wrote, and nothing has moved
    // the object or set the motion state since.
    bool _objectHoldsPose;
};

#endif
