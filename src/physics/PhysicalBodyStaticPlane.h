#ifndef LINDORA_PHYSICS_PHYSICALBODYSTATICPLANE_H
#define LINDORA_PHYSICS_PHYSICALBODYSTATICPLANE_H

#include "physics/PhysicalBody.h"

// An infinite static plane: the points p with dot(normal, p) = constant, in
// the object's frame. Always static (mass 0).
class PhysicalBodyStaticPlane : public PhysicalBody
{
public:
    // A normal that is zero or not finite has no direction Bullet could
    // normalise; it becomes (0, 1, 0), and a constant that is not finite
    // becomes 0, each with a log line.
    PhysicalBodyStaticPlane(btVector3 planeNormal, float planeConstant);

    void updateBody() override;

    btVector3 getPlaneNormal() const { return _planeNormal; }
    float getPlaneConstant() const { return _planeConstant; }

private:
    btVector3 _planeNormal;
    float _planeConstant;
};

#endif
