/*
 * Runs the Bullet world and makes the bodies and constraints in it. A create method builds the
 * item, puts it in the world and records it; simulate steps the world, then lets the dynamic
 * bodies write their poses to their objects. _dynamicBodies repeats the entries of _physicalBodies
 * with mass above 0, so a step need not visit static ones. Constraints have to go before the
 * bodies they join, and bodies before the world: the destructor follows that order, and
 * removePhysicalBody refuses a body that is still joined.
 */
#include "physics/PhysicsManager.h"

#include <cmath>
#include <iostream>

#include "physics/ConstraintHinge.h"
#include "physics/ConstraintHinge2.h"
#include "physics/GroundContacts.h"
#include "physics/PhysicalBodyBox.h"
#include "physics/PhysicalBodyBvtTriangleMesh.h"
#include "physics/PhysicalBodyConvexHull.h"
#include "physics/PhysicalBodyCylinder.h"
#include "physics/PhysicalBodySphere.h"
#include "physics/PhysicalBodyStaticPlane.h"
#include "resources/Log.h"
#include "scene/SceneObject.h"

namespace
{
// The internal step, 1/60 s as a float, and the most internal steps one call
// may make: a long stall is not made up, it is dropped.
constexpr btScalar kFixedTimeStep = 1.0f / 60.0f;
// Two steps are about 33 ms of simulated time per call. A call with 0.11 s is worth six whole
// steps: two are made, four are lost, and the remaining fraction of a step carries over.
constexpr int kMaxSubSteps = 2;
}  // namespace

// The world exists from here on but stands still: simulate returns at once while _isRunning is
// false.
PhysicsManager::PhysicsManager()
    : _dynamicsWorld(nullptr),
      _constraintSolver(nullptr),
      _dispatcher(nullptr),
      _collisionConfiguration(nullptr),
      _broadphase(nullptr),
      _isRunning(false)
{
    createPhysicsWorld();
}

PhysicsManager::~PhysicsManager()
{
    std::cout << "Ilosc polaczen na stosie: " << _constraints.size() << std::endl;
    for (int i = 0; i < _constraints.size(); ++i)
    {
        Constraint* constraint = _constraints[i];
        std::cout << "Constraint: " << constraint << std::endl;
        std::cout << "Bullet Constraint: " << constraint->getBulletConstraint() << std::endl;
        // The world holds a bare pointer to the joint, so it must let go before the constraint is
        // deleted.
        if (constraint->getBulletConstraint() != nullptr)
            _dynamicsWorld->removeConstraint(constraint->getBulletConstraint());
        constraint->setWorld(nullptr, false);
        delete constraint;
    }
    _constraints.clear();

    for (int i = 0; i < _physicalBodies.size(); ++i)
    {
        PhysicalBody* body = _physicalBodies[i];
        // Deleting the body also deletes its rigid body, which the world would otherwise still
        // refer to.
        _dynamicsWorld->removeRigidBody(body->getRigidBody());
        delete body;
    }
    _physicalBodies.clear();
    // These pointers are the ones just deleted through _physicalBodies, so they are only dropped,
    // not deleted again.
    _dynamicBodies.clear();

    destroyPhysicsWorld();
}

void PhysicsManager::createPhysicsWorld()
{
    // The world keeps pointers to these helpers without owning them, so they are held in fields
    // and deleted in destroyPhysicsWorld. The dispatcher needs the configuration, and the world
    // needs all four.
    _broadphase = new btDbvtBroadphase();
    btDefaultCollisionConstructionInfo constructionInfo;
    _collisionConfiguration = new btDefaultCollisionConfiguration(constructionInfo);
    _dispatcher = new btCollisionDispatcher(_collisionConfiguration);
    _constraintSolver = new btSequentialImpulseConstraintSolver();
    _dynamicsWorld =
        new btDiscreteDynamicsWorld(_dispatcher, _broadphase, _constraintSolver, _collisionConfiguration);
    // Set while the world is still empty: Bullet hands the world's gravity to each dynamic body as
    // it is added.
    _dynamicsWorld->setGravity(btVector3(0.0f, -10.0f, 0.0f));
    // Bullet has one of each such hook for the whole program. The first
    // only touches contacts of the triangle meshes that ask for it, the
    // second only those of rolling bodies with the ground.
    gContactAddedCallback = correctGroundContact;
    gContactProcessedCallback = keepRollingContactUnderAxle;
}

// The world goes first because its destructor still uses the broadphase and the dispatcher to
// release what is left in it. The dispatcher goes before the configuration, whose memory pools it
// draws on.
void PhysicsManager::destroyPhysicsWorld()
{
    delete _dynamicsWorld;
    _dynamicsWorld = nullptr;
    delete _constraintSolver;
    _constraintSolver = nullptr;
    delete _dispatcher;
    _dispatcher = nullptr;
    delete _collisionConfiguration;
    _collisionConfiguration = nullptr;
    delete _broadphase;
    _broadphase = nullptr;
}

void PhysicsManager::simulate(float deltaTime)
{
    if (!_isRunning)
        return;
    // The negated comparison catches NaN as well as negative times. With 0 the world makes no new
    // step, but the loop below still runs.
    if (!(deltaTime >= 0.0f) || !std::isfinite(deltaTime))
        deltaTime = 0.0f;
    // Bullet saves up time shorter than a step. At 144 calls a second, each brings about 6.9 ms:
    // two calls give 13.9 ms and no step, the third reaches 20.8 ms, makes one step and keeps
    // about 4.2 ms.
    _dynamicsWorld->stepSimulation(deltaTime, kMaxSubSteps, kFixedTimeStep);
    for (int i = 0; i < _dynamicBodies.size(); ++i)
        _dynamicBodies[i]->update();
}

// Being a template, it returns the type it was given, so the create methods need no cast. A
// static_cast back from PhysicalBody would not even compile for the cylinder and the sphere, which
// inherit it virtually.
template <typename Body>
Body* PhysicsManager::addBody(Body* body, short collisionGroup, short collisionMask)
{
    // By Bullet's default filter two bodies can touch only if each one's group shares a bit with
    // the other's mask: group 1 with mask 2 meets group 2 with mask 1, but not group 2 with mask
    // 2. Once the body is in the world, canRebuild refuses further updateBody calls.
    _dynamicsWorld->addRigidBody(body->getRigidBody(), collisionGroup, collisionMask);
    _physicalBodies.push_back(body);
    // A body's mass is fixed when it is made.
    if (body->getMass() > 0.0f)
        _dynamicBodies.push_back(body);
    return body;
}

PhysicalBodyBox* PhysicsManager::createPhysicalBodyBox(btVector3 halfExtents, float mass, short collisionGroup,
                                                       short collisionMask)
{
    return addBody(new PhysicalBodyBox(halfExtents, mass), collisionGroup, collisionMask);
}

PhysicalBodyCylinder* PhysicsManager::createPhysicalBodyCylinder(btVector3 dimensions, float mass,
                                                                 ShapeAlign align, short collisionGroup,
                                                                 short collisionMask)
{
    return addBody(new PhysicalBodyCylinder(dimensions, mass, align), collisionGroup, collisionMask);
}

PhysicalBodySphere* PhysicsManager::createPhysicalBodySphere(float radius, float mass, short collisionGroup,
                                                             short collisionMask)
{
    return addBody(new PhysicalBodySphere(radius, mass), collisionGroup, collisionMask);
}

// Takes no mass, as a plane is always static; addBody therefore leaves it out of _dynamicBodies.
PhysicalBodyStaticPlane* PhysicsManager::createPhysicalBodyStaticPlane(btVector3 planeNormal, float planeConstant,
                                                                       short collisionGroup, short collisionMask)
{
    return addBody(new PhysicalBodyStaticPlane(planeNormal, planeConstant), collisionGroup, collisionMask);
}

PhysicalBodyConvexHull* PhysicsManager::createPhysicalBodyConvexHull(Vertex* vertices, unsigned int count,
                                                                     float mass, short collisionGroup,
                                                                     short collisionMask)
{
    return addBody(new PhysicalBodyConvexHull(vertices, count, mass), collisionGroup, collisionMask);
}

PhysicalBodyConvexHull* PhysicsManager::createPhysicalBodyConvexHull(glm::vec3* points, unsigned int count,
                                                                     float mass, short collisionGroup,
                                                                     short collisionMask)
{
    return addBody(new PhysicalBodyConvexHull(points, count, mass), collisionGroup, collisionMask);
}

PhysicalBodyBvtTriangleMesh* PhysicsManager::createPhysicalBodyBvtTriangleMesh(RModel* model, short collisionGroup,
                                                                               short collisionMask)
{
    return addBody(new PhysicalBodyBvtTriangleMesh(model), collisionGroup, collisionMask);
}

// The manager keeps no record of this shape and does not delete it; that is up to the caller. The
// argument turns on Bullet's tree over the child shapes.
btCompoundShape* PhysicsManager::createCompoundShape()
{
    return new btCompoundShape(true);
}

void PhysicsManager::removePhysicalBody(PhysicalBody* body)
{
    // findLinearSearch returns size(), not -1, when the item is absent.
    const int index = _physicalBodies.findLinearSearch(body);
    if (body == nullptr || index == _physicalBodies.size())
    {
        logLine("PhysicsManager: removePhysicalBody of a body this manager does not hold; ignored");
        return;
    }
    // Only constraints now held here block the removal. One taken back with removeConstraint does
    // not: the body's destructor makes it forget the body.
    for (int i = 0; i < _constraints.size(); ++i)
    {
        if (_constraints[i]->getBodyA() == body || _constraints[i]->getBodyB() == body)
        {
            logLine("PhysicsManager: body ", body,
                    " is still joined by a constraint in the world; remove the constraint first");
            return;
        }
    }

    _dynamicsWorld->removeRigidBody(body->getRigidBody());
    // Bullet fills the gap with the last element: taking B out of A, B, C, D leaves A, D, C.
    // Indices passed to getPhysicalBody may therefore mean another body afterwards.
    _physicalBodies.removeAtIndex(index);
    // Rebuilt rather than patched, so that it keeps the order the removal
    // just gave _physicalBodies; removals are rare.
    _dynamicBodies.clear();
    for (int i = 0; i < _physicalBodies.size(); ++i)
        if (_physicalBodies[i]->getMass() > 0.0f)
            _dynamicBodies.push_back(_physicalBodies[i]);
    // The object would otherwise keep notifying a deleted component.
    if (SceneObject* object = body->getSceneObject())
        object->removeComponent(body);
    delete body;
}

// The order of the tests matters: null is ruled out first, and the list search only compares
// pointers, so a body this manager does not hold is turned away before anything is read from it.
bool PhysicsManager::canJoin(PhysicalBody* bodyA, PhysicalBody* bodyB, const char* what) const
{
    const char* problem = nullptr;
    if (bodyA == nullptr || bodyB == nullptr)
        problem = "a body is missing";
    else if (bodyA == bodyB)
        problem = "both ends are the same body";
    else if (_physicalBodies.findLinearSearch(bodyA) == _physicalBodies.size() ||
             _physicalBodies.findLinearSearch(bodyB) == _physicalBodies.size())
        problem = "a body was not made by this manager";
    else if (bodyA->getSceneObject() == nullptr || bodyB->getSceneObject() == nullptr)
        problem = "a body is not attached to a scene object";
    if (problem == nullptr)
        return true;
    logLine("PhysicsManager: cannot create ", what, ": ", problem);
    return false;
}

template <typename Joint>
Joint* PhysicsManager::addCreatedConstraint(Joint* constraint)
{
    // The qualified name calls Constraint's own version, whatever Joint declares under the same
    // name.
    btTypedConstraint* bulletConstraint = constraint->Constraint::getBulletConstraint();
    std::cout << "Constraint created: " << constraint << std::endl;
    std::cout << "Bullet constraint: " << bulletConstraint << std::endl;
    // The two linked bodies do not collide with each other.
    if (bulletConstraint != nullptr)
        _dynamicsWorld->addConstraint(bulletConstraint, true);
    // The second argument repeats the flag given to Bullet. A constraint without a Bullet joint is
    // recorded too, which is why the destructor and removeConstraint test for null.
    constraint->setWorld(_dynamicsWorld, true);
    _constraints.push_back(constraint);
    return constraint;
}

// Returns null, with the reason logged, when canJoin refuses the pair, so callers must check the
// result.
ConstraintHinge* PhysicsManager::createConstraintHinge(PhysicalBody* bodyA, PhysicalBody* bodyB, btVector3 pivotA,
                                                       btVector3 pivotB, btVector3 axisA, btVector3 axisB)
{
    if (!canJoin(bodyA, bodyB, "a hinge"))
        return nullptr;
    return addCreatedConstraint(new ConstraintHinge(bodyA, bodyB, pivotA, pivotB, axisA, axisB));
}

ConstraintHinge2* PhysicsManager::createConstraintHinge2(PhysicalBody* bodyA, PhysicalBody* bodyB, btVector3 anchor,
                                                         btVector3 axis1, btVector3 axis2)
{
    if (!canJoin(bodyA, bodyB, "a hinge-2"))
        return nullptr;
    return addCreatedConstraint(new ConstraintHinge2(bodyA, bodyB, anchor, axis1, axis2));
}

// Puts an existing constraint into the world, such as one taken out by removeConstraint. Once it
// is recorded, the manager's destructor deletes it again.
void PhysicsManager::addConstraint(Constraint* constraint)
{
    if (constraint == nullptr)
        return;
    // The search covers this manager's own list; isInWorld also catches a constraint that another
    // manager holds.
    if (_constraints.findLinearSearch(constraint) != _constraints.size() || constraint->isInWorld())
    {
        logLine("PhysicsManager: constraint ", constraint, " is already in a world; ignored");
        return;
    }
    // A constraint kept outside the world may have lost a body in the meantime, since a deleted
    // body makes its constraints forget it.
    if (constraint->getBulletConstraint() == nullptr || constraint->getBodyA() == nullptr ||
        constraint->getBodyB() == nullptr)
    {
        logLine("PhysicsManager: constraint ", constraint, " has lost a body or has no joint; it is not added");
        return;
    }
    _dynamicsWorld->addConstraint(constraint->getBulletConstraint(), false);
    constraint->setWorld(_dynamicsWorld, false);
    _constraints.push_back(constraint);
}

// Takes the constraint out without deleting it: from here on the caller owns it and may add it
// again or delete it. Null or a constraint not held here is ignored.
void PhysicsManager::removeConstraint(Constraint* constraint)
{
    const int index = _constraints.findLinearSearch(constraint);
    if (constraint == nullptr || index == _constraints.size())
        return;
    if (constraint->getBulletConstraint() != nullptr)
        _dynamicsWorld->removeConstraint(constraint->getBulletConstraint());
    constraint->setWorld(nullptr, false);
    _constraints.removeAtIndex(index);
}

// An index out of range gives null, so a caller can count up from 0 until null comes back.
PhysicalBody* PhysicsManager::getPhysicalBody(int index) const
{
    return index >= 0 && index < _physicalBodies.size() ? _physicalBodies[index] : nullptr;
}

// Indices are no lasting handles: removeConstraint moves the last constraint into the freed place.
Constraint* PhysicsManager::getConstraint(int index) const
{
    return index >= 0 && index < _constraints.size() ? _constraints[index] : nullptr;
}
