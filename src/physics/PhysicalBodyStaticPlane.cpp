/*
 * Builds a static plane body. The constructor replaces an unusable normal or constant before
 * updateBody passes them to Bullet, which normalises the normal.
 */
#include "physics/PhysicalBodyStaticPlane.h"

#include <cmath>
#include <iostream>

#include "resources/Log.h"

PhysicalBodyStaticPlane::PhysicalBodyStaticPlane(btVector3 planeNormal, float planeConstant)
    : PhysicalBody(0.0f), _planeNormal(planeNormal), _planeConstant(planeConstant)
{
    const btScalar length = _planeNormal.length();
    // The finiteness test is needed besides the comparison, since NaN is not less than anything.
    // It also catches finite components so large that their squares overflow to infinity.
    if (!std::isfinite(length) || length < SIMD_EPSILON)
    {
        logFileProblem("", "PhysicalBodyStaticPlane: normal (", planeNormal.x(), ", ", planeNormal.y(), ", ",
                       planeNormal.z(), ") has no direction; using (0, 1, 0)");
        _planeNormal = btVector3(0.0f, 1.0f, 0.0f);
    }
    if (!std::isfinite(_planeConstant))
    {
        logFileProblem("", "PhysicalBodyStaticPlane: plane constant ", planeConstant, " is not a number; using 0");
        _planeConstant = 0.0f;
    }
    updateBody();
}

void PhysicalBodyStaticPlane::updateBody()
{
    if (!canRebuild())
        return;
    // A plane has no inertia and starts at the world origin.
    buildRigidBody(new btStaticPlaneShape(_planeNormal, _planeConstant), btVector3(0.0f, 0.0f, 0.0f),
                   false);
}
