#include "physics/PhysicalBody.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include <glm/glm.hpp>

#include "physics/Constraint.h"
#include "resources/Log.h"
#include "scene/SceneObject.h"

namespace
{
// The object's global matrix as a rigid transform. Bullet assumes an
// orthonormal basis (it inverts transforms by transposing them), so the scale
// of the object or its parents is taken out instead of being carried into the
// basis; the collision shape is not scaled either way.
btTransform rigidTransformFromMatrix(const glm::mat4& m)
{
    btVector3 x(m[0][0], m[0][1], m[0][2]);
    btVector3 y(m[1][0], m[1][1], m[1][2]);
    const btScalar xLength = x.length();
    btTransform transform;
    transform.setIdentity();
    transform.setOrigin(btVector3(m[3][0], m[3][1], m[3][2]));
    if (xLength > SIMD_EPSILON && std::isfinite(xLength))
    {
        x /= xLength;
        y -= x * x.dot(y);
        const btScalar yLength = y.length();
        if (yLength > SIMD_EPSILON && std::isfinite(yLength))
        {
            y /= yLength;
            const btVector3 z = x.cross(y);
            // setValue takes rows; x, y and z are the columns.
            transform.getBasis().setValue(x.x(), y.x(), z.x(),
                                          x.y(), y.y(), z.y(),
                                          x.z(), y.z(), z.z());
        }
    }
    return transform;
}
}  // namespace

PhysicalBody::PhysicalBody(float mass)
    : Component(CT_PHYSICAL_BODY),
      _rigidBody(nullptr),
      _collisionShape(nullptr),
      _motionState(nullptr),
      _mass(mass),
      _defaultPosition(0.0f, 0.0f, 0.0f),
      _syncFromObject(true),
      _objectHoldsPose(false)
{
    if (!std::isfinite(mass) || mass < 0.0f)
    {
        logFileProblem("", "PhysicalBody: mass ", mass, " is not usable; the body is static");
        _mass = 0.0f;
    }
}

PhysicalBody::~PhysicalBody()
{
    std::cout << "Physical body - Destruktor" << std::endl;
    std::vector<Constraint*> constraints;
    constraints.swap(_constraints);
    for (Constraint* constraint : constraints)
        constraint->bodyDestroyed(this);
    releaseBulletObjects();
}

void PhysicalBody::releaseBulletObjects()
{
    delete _motionState;
    _motionState = nullptr;
    delete _collisionShape;
    _collisionShape = nullptr;
    delete _rigidBody;
    _rigidBody = nullptr;
}

void PhysicalBody::updateBody()
{
}

bool PhysicalBody::canRebuild() const
{
    // A rigid body in a world has a broadphase handle; replacing it would
    // leave the world stepping a deleted body.
    if (_rigidBody != nullptr && _rigidBody->getBroadphaseHandle() != nullptr)
    {
        std::cout << "PhysicalBody: a body in the physics world cannot be rebuilt" << std::endl;
        return false;
    }
    return true;
}

void PhysicalBody::buildRigidBody(btCollisionShape* shape, const btVector3& origin, bool computeInertia)
{
    releaseBulletObjects();
    _collisionShape = shape;

    btVector3 inertia(0.0f, 0.0f, 0.0f);
    if (computeInertia && _mass > 0.0f)
        _collisionShape->calculateLocalInertia(_mass, inertia);

    btTransform start;
    start.setIdentity();
    start.setOrigin(origin);
    _motionState = new btDefaultMotionState(start, btTransform::getIdentity());

    btRigidBody::btRigidBodyConstructionInfo info(_mass, _motionState, _collisionShape, inertia);
    _rigidBody = new btRigidBody(info);
    _objectHoldsPose = false;
}

void PhysicalBody::setRestitution(float restitution)
{
    if (_rigidBody != nullptr)
        _rigidBody->setRestitution(restitution);
}

void PhysicalBody::addConstraint(Constraint* constraint)
{
    if (constraint != nullptr)
        _constraints.push_back(constraint);
}

void PhysicalBody::removeConstraint(Constraint* constraint)
{
    _constraints.erase(std::remove(_constraints.begin(), _constraints.end(), constraint),
                       _constraints.end());
}

void PhysicalBody::update()
{
    if (_object == nullptr || _rigidBody == nullptr || !(_mass > 0.0f))
        return;
    // isActive() is Bullet's own test for syncing the motion state after a
    // step (the world never syncs all motion states here).
    if (_objectHoldsPose && !_rigidBody->isActive())
        return;
    if (!_object->isActive())
    {
        _objectHoldsPose = false;
        return;
    }

    btTransform transform;
    _motionState->getWorldTransform(transform);
    const btVector3& origin = transform.getOrigin();
    const btQuaternion rotation = transform.getRotation();

    // The object's setters notify this body again; the guard keeps the pose
    // Bullet just produced from being written back into the world.
    _syncFromObject = false;
    _object->setPosition(origin.x(), origin.y(), origin.z());
    _object->setRotationQuaternion(rotation.x(), rotation.y(), rotation.z(), rotation.w());
    _syncFromObject = true;
    _objectHoldsPose = true;
}

void PhysicalBody::changedTransform()
{
    if (!_syncFromObject || _object == nullptr || _rigidBody == nullptr)
        return;
    _objectHoldsPose = false;

    const btTransform transform = rigidTransformFromMatrix(_object->getGlobalTransformMatrix());
    _rigidBody->setCenterOfMassTransform(transform);
    _motionState->setWorldTransform(transform);

    // Carry the bodies this one holds to their stored places. Their own
    // changedTransform teleports them and carries the next link of the
    // chain; our guard is down meanwhile, so a chain that loops back to us
    // stops here instead of recursing.
    for (size_t i = 0; i < _constraints.size(); ++i)
    {
        Constraint* constraint = _constraints[i];
        if (constraint->getBodyA() != this)
            continue;
        PhysicalBody* carried = constraint->getBodyB();
        if (carried == nullptr || carried == this || carried->getSceneObject() == nullptr)
            continue;
        SceneObject* carriedObject = carried->getSceneObject();
        const btVector3& local = carried->_defaultPosition;
        const glm::vec3 place =
            _object->transformLocalPointToGlobal(glm::vec3(local.x(), local.y(), local.z()));

        _syncFromObject = false;
        carriedObject->setPosition(place);
        // Once the world has stepped, this object holds its rotation as a
        // quaternion and its Euler angles are stale; hand on whichever form
        // is current.
        if (_object->getRotationMode() == SceneObject::RM_EULER_ANGLES)
            carriedObject->setRotation(_object->getRotation());
        else
            carriedObject->setRotationQuaternion(_object->getRotationQuaternion());
        _syncFromObject = true;
    }

    _rigidBody->activate(false);
}
