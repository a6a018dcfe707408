#ifndef LINDORA_PHYSICS_PHYSICALBODYSPHERE_H
#define LINDORA_PHYSICS_PHYSICALBODYSPHERE_H

#include "physics/PhysicalBody.h"

// A ball centred on its object's origin.
class PhysicalBodySphere : virtual public PhysicalBody
{
public:
    // A radius that is not a positive number becomes 1 cm, with a log line.
    PhysicalBodySphere(float radius, float mass);

    void updateBody() override;

    float getRadius() const { return _radius; }

private:
    float _radius;
};

#endif
