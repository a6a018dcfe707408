#include "physics/ConstraintHinge2.h"

#include <cmath>
#include <iostream>

#include <glm/glm.hpp>

#include "physics/PhysicalBody.h"
#include "scene/SceneObject.h"

namespace
{
btVector3 toBullet(const glm::vec3& v)
{
    return btVector3(v.x, v.y, v.z);
}

glm::vec3 toGlm(const btVector3& v)
{
    return glm::vec3(v.x(), v.y(), v.z());
}

bool finite(const btVector3& v)
{
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}

bool validIndex(int index)
{
    if (index >= 0 && index < 6)
        return true;
    std::cout << "Hinge2 Constraint: degree of freedom " << index << " does not exist (0 to 5)" << std::endl;
    return false;
}
}  // namespace

ConstraintHinge2::ConstraintHinge2(PhysicalBody* bodyA, PhysicalBody* bodyB, btVector3 anchor,
                                   btVector3 axis1, btVector3 axis2)
    : Constraint(bodyA, bodyB), _anchor(anchor), _axis1(axis1), _axis2(axis2)
{
    std::cout << "Hinge2 Constraint - Konstruktor" << std::endl;
    UpdateConstraint();
}

ConstraintHinge2::~ConstraintHinge2()
{
    std::cout << "Hinge2 Constraint - Destruktor" << std::endl;
}

void ConstraintHinge2::UpdateConstraint()
{
    if (!bodiesReady("Hinge2 Constraint"))
        return;

    btVector3 anchor = _anchor;
    btVector3 axis1 = _axis1;
    btVector3 axis2 = _axis2;
    if (const SceneObject* objectA = _bodyA->getSceneObject())
    {
        anchor = toBullet(objectA->transformLocalPointToGlobal(toGlm(_anchor)));
        axis1 = toBullet(objectA->transformLocalVectorToGlobal(toGlm(_axis1)));
        axis2 = toBullet(objectA->transformLocalVectorToGlobal(toGlm(_axis2)));
    }
    if (!finite(anchor))
    {
        std::cout << "Hinge2 Constraint: the anchor is not a finite point; using body B's position" << std::endl;
        anchor = _bodyB->getRigidBody()->getCenterOfMassPosition();
    }
    const btScalar length1 = axis1.length();
    const btScalar length2 = axis2.length();
    const bool usableAxes = finite(axis1) && finite(axis2) && length1 > SIMD_EPSILON && length2 > SIMD_EPSILON &&
                            axis1.cross(axis2).length() > 1e-3f * length1 * length2;
    if (!usableAxes)
    {
        std::cout << "Hinge2 Constraint: the steering and spin axes are zero or parallel; using (0, 1, 0) and "
                     "(1, 0, 0)"
                  << std::endl;
        axis1 = btVector3(0.0f, 1.0f, 0.0f);
        axis2 = btVector3(1.0f, 0.0f, 0.0f);
    }
    // Bullet normalises the axes it is given in place: they are copies here.
    replaceBulletConstraint(
        new btHinge2Constraint(*_bodyA->getRigidBody(), *_bodyB->getRigidBody(), anchor, axis1, axis2));
}

void ConstraintHinge2::setStiffness(int index, float stiffness)
{
    btHinge2Constraint* hinge = getBulletConstraint();
    if (hinge != nullptr && validIndex(index))
        hinge->setStiffness(index, stiffness);
}

void ConstraintHinge2::setDamping(int index, float damping)
{
    btHinge2Constraint* hinge = getBulletConstraint();
    if (hinge != nullptr && validIndex(index))
        hinge->setDamping(index, damping);
}

btHinge2Constraint* ConstraintHinge2::getBulletConstraint() const
{
    return dynamic_cast<btHinge2Constraint*>(_constraint);
}
