#include "physics/Constraint.h"

#include <cmath>
#include <iostream>

#include <glm/glm.hpp>

#include "physics/PhysicalBody.h"
#include "scene/SceneObject.h"

Constraint::Constraint(PhysicalBody* bodyA, PhysicalBody* bodyB)
    : _bodyA(bodyA),
      _bodyB(bodyB),
      _constraint(nullptr),
      _world(nullptr),
      _disableCollisionsBetweenLinkedBodies(false)
{
    std::cout << "Hinge - Konstruktor" << std::endl;
    if (_bodyA != nullptr)
        _bodyA->addConstraint(this);
    if (_bodyB != nullptr)
        _bodyB->addConstraint(this);

    SceneObject* objectA = _bodyA != nullptr ? _bodyA->getSceneObject() : nullptr;
    SceneObject* objectB = _bodyB != nullptr ? _bodyB->getSceneObject() : nullptr;
    if (objectA == nullptr || objectB == nullptr || objectA == objectB)
        return;

    // B's place in A's frame, from B's world position. Reading B's position
    // as a point of A's frame instead would move B away from where its
    // caller put it whenever A is not at the origin, and a later move of A
    // would disagree with that place.
    const glm::vec3 positionB = objectB->getPosition();
    glm::vec3 place = glm::vec3(glm::inverse(objectA->getGlobalTransformMatrix()) * glm::vec4(positionB, 1.0f));
    if (!std::isfinite(place.x) || !std::isfinite(place.y) || !std::isfinite(place.z))
        place = positionB - objectA->getPosition();  // A's object is scaled to nothing
    _bodyB->setDefaultPosition(btVector3(place.x, place.y, place.z));

    // Re-applying B's own pose puts its object in Euler-angle mode and
    // teleports its rigid body to the object, before the subclass builds the
    // Bullet joint from the bodies' current transforms.
    objectB->setPosition(positionB);
    objectB->setRotation(objectB->getRotation());
}

Constraint::~Constraint()
{
    replaceBulletConstraint(nullptr);
    if (_bodyA != nullptr)
        _bodyA->removeConstraint(this);
    if (_bodyB != nullptr && _bodyB != _bodyA)
        _bodyB->removeConstraint(this);
}

void Constraint::updateConstraint()
{
}

void Constraint::replaceBulletConstraint(btTypedConstraint* constraint)
{
    if (_constraint != nullptr)
    {
        if (_world != nullptr)
            _world->removeConstraint(_constraint);
        delete _constraint;
    }
    _constraint = constraint;
    if (_constraint != nullptr && _world != nullptr)
        _world->addConstraint(_constraint, _disableCollisionsBetweenLinkedBodies);
}

bool Constraint::bodiesReady(const char* who) const
{
    if (_bodyA == nullptr || _bodyB == nullptr || _bodyA->getRigidBody() == nullptr ||
        _bodyB->getRigidBody() == nullptr)
    {
        std::cout << who << ": a linked body is missing; no joint is built" << std::endl;
        return false;
    }
    return true;
}

void Constraint::bodyDestroyed(PhysicalBody* body)
{
    if (_bodyA == body)
        _bodyA = nullptr;
    if (_bodyB == body)
        _bodyB = nullptr;
}

void Constraint::setWorld(btDynamicsWorld* world, bool disableCollisionsBetweenLinkedBodies)
{
    _world = world;
    _disableCollisionsBetweenLinkedBodies = disableCollisionsBetweenLinkedBodies;
}
