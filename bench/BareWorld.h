#ifndef LINDORA_BENCH_BAREWORLD_H
#define LINDORA_BENCH_BAREWORLD_H

#include <cstdio>
#include <vector>

#include <btBulletDynamicsCommon.h>

// A plain Bullet world stepping the very rigid bodies and joints that
// another world (the physics manager's) holds: what a program without the
// scene-object synchronisation would step. While it lives it holds them and
// the source world is empty; its destructor hands them back.
//
// Taking the objects themselves rather than copies leaves nothing to drift:
// shapes, masses, inertia, friction, damping, collision flags and filters,
// activation states, motion states and every joint setting are the same
// memory, and whoever drives the bodies (the bus) drives them in either
// world. What a copy could still get wrong is the world around them:
//  - the same kinds of broadphase, dispatcher, collision configuration and
//    solver, with the source's gravity, solver and dispatcher settings;
//  - the same order of collision objects and joints (the solver's order);
//  - the same broadphase tree and pairs. A fresh tree grows from its
//    insertions, and the pairs it holds (with their order) from the boxes
//    the proxies had when inserted. The manager adds bodies where they are
//    built, at the origin, and the scene then moves them; Bullet moves
//    their boxes only in the first step. So each object is inserted here
//    with the box its source proxy holds: with its world transform set for
//    the insertion to the identity when the box is the shape's there,
//    otherwise with its own (counted in `unmatchedBoxes`).
// Only a world that has not stepped yet can be taken: afterwards its
// broadphase tree and caches carry a history a fresh world lacks.
class BareWorld
{
public:
    static constexpr btScalar kFixedStep = 1.0f / 60.0f;
    static constexpr int kMaxSubSteps = 2;

    explicit BareWorld(btDiscreteDynamicsWorld* source)
        : _source(source),
          _dispatcher(&_configuration),
          _world(&_dispatcher, &_broadphase, &_solver, &_configuration)
    {
        checkKinds();
        _world.setGravity(source->getGravity());
        _world.getSolverInfo() = source->getSolverInfo();
        _world.getDispatchInfo() = source->getDispatchInfo();
        _world.setSynchronizeAllMotionStates(source->getSynchronizeAllMotionStates());
        _world.setApplySpeculativeContactRestitution(source->getApplySpeculativeContactRestitution());
        _world.setLatencyMotionStateInterpolation(source->getLatencyMotionStateInterpolation());
        _world.setForceUpdateAllAabbs(source->getForceUpdateAllAabbs());
        if (auto* dispatcher = dynamic_cast<btCollisionDispatcher*>(source->getDispatcher()))
            _dispatcher.setDispatcherFlags(dispatcher->getDispatcherFlags());
        take(*source, _world, &unmatchedBoxes);
    }

    ~BareWorld() { take(_world, *_source, nullptr); }

    BareWorld(const BareWorld&) = delete;
    BareWorld& operator=(const BareWorld&) = delete;

    // As the physics manager steps: fixed internal steps of 1/60 s, at most
    // two per call.
    void step(btScalar seconds) { _world.stepSimulation(seconds, kMaxSubSteps, kFixedStep); }

    btDiscreteDynamicsWorld& world() { return _world; }

    int unmatchedBoxes = 0;
    // One line each on standard error for what could not be made the same.
    int differentKinds = 0;

private:
    struct Joint
    {
        btTypedConstraint* constraint;
        bool disableCollisions;
    };
    struct Object
    {
        btCollisionObject* object;
        int group;
        int mask;
        btVector3 boxMin, boxMax;
    };

    void checkKinds()
    {
        const auto differs = [this](const char* what) {
            std::fprintf(stderr, "bare world: the source's %s is of another kind; the worlds are not the same\n",
                         what);
            ++differentKinds;
        };
        if (dynamic_cast<btDbvtBroadphase*>(_source->getBroadphase()) == nullptr)
            differs("broadphase");
        if (dynamic_cast<btCollisionDispatcher*>(_source->getDispatcher()) == nullptr)
            differs("dispatcher");
        if (_source->getConstraintSolver()->getSolverType() != BT_SEQUENTIAL_IMPULSE_SOLVER)
            differs("constraint solver");
    }

    // Moves every collision object and joint of `from` into `to`, keeping
    // their order, filters and the joints' collision setting. With
    // `unmatched`, objects go in with the boxes their proxies had in `from`
    // where that can be done (see above).
    static void take(btDiscreteDynamicsWorld& from, btDiscreteDynamicsWorld& to, int* unmatched)
    {
        std::vector<Joint> joints;
        for (int i = 0; i < from.getNumConstraints(); ++i)
        {
            btTypedConstraint* c = from.getConstraint(i);
            // Bullet keeps a joint on its bodies' lists only when it was
            // added with the collisions between them disabled.
            btRigidBody& a = c->getRigidBodyA();
            bool listed = false;
            for (int k = 0; k < a.getNumConstraintRefs() && !listed; ++k)
                listed = a.getConstraintRef(k) == c;
            joints.push_back({c, listed});
        }
        std::vector<Object> objects;
        const btCollisionObjectArray& array = from.getCollisionObjectArray();
        for (int i = 0; i < array.size(); ++i)
        {
            const btBroadphaseProxy* proxy = array[i]->getBroadphaseHandle();
            objects.push_back({array[i], proxy->m_collisionFilterGroup, proxy->m_collisionFilterMask,
                               proxy->m_aabbMin, proxy->m_aabbMax});
        }

        for (const Joint& joint : joints)
            from.removeConstraint(joint.constraint);
        for (const Object& o : objects)
            remove(from, o.object);

        for (const Object& o : objects)
        {
            const btTransform pose = o.object->getWorldTransform();
            if (unmatched != nullptr)
            {
                btVector3 min, max;
                o.object->getCollisionShape()->getAabb(btTransform::getIdentity(), min, max);
                if (min == o.boxMin && max == o.boxMax)
                    o.object->setWorldTransform(btTransform::getIdentity());
                else
                {
                    o.object->getCollisionShape()->getAabb(pose, min, max);
                    if (!(min == o.boxMin && max == o.boxMax))
                        ++*unmatched;
                }
            }
            if (btRigidBody* body = btRigidBody::upcast(o.object))
                to.addRigidBody(body, o.group, o.mask);
            else
                to.addCollisionObject(o.object, o.group, o.mask);
            o.object->setWorldTransform(pose);
        }
        for (const Joint& joint : joints)
            to.addConstraint(joint.constraint, joint.disableCollisions);
    }

    static void remove(btDiscreteDynamicsWorld& world, btCollisionObject* object)
    {
        if (btRigidBody* body = btRigidBody::upcast(object))
            world.removeRigidBody(body);
        else
            world.removeCollisionObject(object);
    }

    btDiscreteDynamicsWorld* _source;
    btDbvtBroadphase _broadphase;
    btDefaultCollisionConfiguration _configuration;
    btCollisionDispatcher _dispatcher;
    btSequentialImpulseConstraintSolver _solver;
    btDiscreteDynamicsWorld _world;
};

#endif
