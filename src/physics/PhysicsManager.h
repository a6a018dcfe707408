#ifndef LINDORA_PHYSICS_PHYSICSMANAGER_H
#define LINDORA_PHYSICS_PHYSICSMANAGER_H

#include <btBulletDynamicsCommon.h>
#include <glm/glm.hpp>

#include "Graphics/Vertex.h"
#include "physics/CollisionGroups.h"
#include "physics/PhysicalBody.h"
#include "resources/RefCounter.h"

class Constraint;
class ConstraintHinge;
class ConstraintHinge2;
class PhysicalBodyBox;
class PhysicalBodyBvtTriangleMesh;
class PhysicalBodyConvexHull;
class PhysicalBodyCylinder;
class PhysicalBodySphere;
class PhysicalBodyStaticPlane;
class RModel;

// The one rigid-body world (y up, gravity 10 down, fixed internal step of
// 1/60 s) and everything in it. It is the only factory of bodies and
// constraints and owns what it made until it is destroyed, when the
// constraints go first and then the bodies: no Bullet joint outlives a rigid
// body it refers to. Scene objects are not owned here.
//
// Collision filtering: a body belongs to one 16-bit group and touches the
// groups in its mask; two bodies touch only when each one's group is in the
// other's mask. The groups and masks are named in physics/CollisionGroups.h
// (COL_GROUND, COL_BUS_BODY, COL_MASK_BUS...); callers pass those names.
//
// Shared with an intrusive count: deleted by the last drop().
class PhysicsManager : virtual public RefCounter
{
public:
    // An empty world that is not running.
    PhysicsManager();

    void play() { _isRunning = true; }
    void stop() { _isRunning = false; }
    bool isRunning() const { return _isRunning; }

    // Advances the world by deltaTime seconds (at most two internal steps of
    // 1/60 s; Bullet keeps the remainder) and then lets every dynamic body
    // copy its pose to its scene object, in array order (static bodies never
    // write, so they are not visited). Does nothing at all while stopped. A
    // negative time or one that is not a number counts as 0: it would wind
    // Bullet's clock back or stop it for good.
    void simulate(float deltaTime);

    // Body factories: the body is built, its rigid body added to the world
    // with the given group and mask (a CollisionGroup and a CollisionMask),
    // and the manager keeps it. The caller
    // attaches it to its scene object before the world steps again.
    PhysicalBodyBox* createPhysicalBodyBox(btVector3 halfExtents, float mass, short collisionGroup,
                                           short collisionMask);
    PhysicalBodyCylinder* createPhysicalBodyCylinder(btVector3 dimensions, float mass, ShapeAlign align,
                                                     short collisionGroup, short collisionMask);
    PhysicalBodySphere* createPhysicalBodySphere(float radius, float mass, short collisionGroup,
                                                 short collisionMask);
    PhysicalBodyStaticPlane* createPhysicalBodyStaticPlane(btVector3 planeNormal, float planeConstant,
                                                           short collisionGroup, short collisionMask);
    PhysicalBodyConvexHull* createPhysicalBodyConvexHull(Vertex* vertices, unsigned int count, float mass,
                                                         short collisionGroup, short collisionMask);
    PhysicalBodyConvexHull* createPhysicalBodyConvexHull(glm::vec3* points, unsigned int count, float mass,
                                                         short collisionGroup, short collisionMask);
    PhysicalBodyBvtTriangleMesh* createPhysicalBodyBvtTriangleMesh(RModel* model, short collisionGroup,
                                                                   short collisionMask);
    // A new, empty compound shape with its dynamic tree enabled; the caller
    // owns it and nothing is added to the world.
    btCompoundShape* createCompoundShape();

    // Takes the body out of the world and deletes it, after detaching it
    // from its scene object. A body that a constraint in the world still
    // joins is refused with a log line (its joint would refer to a deleted
    // rigid body); so is a body this manager does not hold. The last body
    // of the array takes the removed one's place.
    void removePhysicalBody(PhysicalBody* body);

    // Constraint factories: the joint is built between two distinct bodies
    // of this manager that are attached to scene objects (otherwise null and
    // a log line), added to the world with collisions between the two
    // bodies disabled, and kept.
    ConstraintHinge* createConstraintHinge(PhysicalBody* bodyA, PhysicalBody* bodyB, btVector3 pivotA,
                                           btVector3 pivotB, btVector3 axisA, btVector3 axisB);
    ConstraintHinge2* createConstraintHinge2(PhysicalBody* bodyA, PhysicalBody* bodyB, btVector3 anchor,
                                             btVector3 axis1, btVector3 axis2);

    // Adopts a constraint made elsewhere, with collisions between its bodies
    // left on; the manager owns it from then on. A constraint already held,
    // or one that lost a body or its joint, is ignored with a log line.
    void addConstraint(Constraint* constraint);
    // Takes the joint out of the world and hands the constraint back to the
    // caller, who then owns it; it stays on its bodies' lists. Unknown
    // constraints are ignored.
    void removeConstraint(Constraint* constraint);

    int getPhysicalBodiesCount() const { return _physicalBodies.size(); }
    PhysicalBody* getPhysicalBody(int index) const;
    int getConstraintsCount() const { return _constraints.size(); }
    Constraint* getConstraint(int index) const;
    btDiscreteDynamicsWorld* getDynamicsWorld() const { return _dynamicsWorld; }

private:
    // Deleted by the last drop().
    virtual ~PhysicsManager();

    void createPhysicsWorld();
    void destroyPhysicsWorld();
    template <typename Body>
    Body* addBody(Body* body, short collisionGroup, short collisionMask);
    bool canJoin(PhysicalBody* bodyA, PhysicalBody* bodyB, const char* what) const;
    template <typename Joint>
    Joint* addCreatedConstraint(Joint* constraint);

    btDiscreteDynamicsWorld* _dynamicsWorld;
    btConstraintSolver* _constraintSolver;
    btDispatcher* _dispatcher;
    btCollisionConfiguration* _collisionConfiguration;
    btBroadphaseInterface* _broadphase;
    btAlignedObjectArray<PhysicalBody*> _physicalBodies;
    // The bodies with mass, in the order of _physicalBodies: the ones the
    // write-back visits. A town holds ten times as many static bodies
    // (houses, lamps, trees, ground), and walking past each of them every
    // step cost more than the writes themselves.
    btAlignedObjectArray<PhysicalBody*> _dynamicBodies;
    btAlignedObjectArray<Constraint*> _constraints;
    bool _isRunning;
};

#endif
