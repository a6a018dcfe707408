#ifndef LINDORA_PHYSICS_PHYSICALBODYCYLINDER_H
#define LINDORA_PHYSICS_PHYSICALBODYCYLINDER_H

#include "physics/PhysicalBody.h"

// A cylinder along one of the object's axes (the bus wheels lie along x).
class PhysicalBodyCylinder : virtual public PhysicalBody
{
public:
    // `dimensions` are full sizes: along the axis the length, across it the
    // diameter; the shape takes half of each. Sizes that are not positive
    // numbers become 1 cm, and an unknown align value means ALIGN_Y, each
    // with a log line.
    PhysicalBodyCylinder(btVector3 dimensions, float mass, ShapeAlign align);

    void updateBody() override;

    btVector3 getDimensions() const { return _dimensions; }
    ShapeAlign getAlign() const { return _align; }

private:
    btVector3 _dimensions;
    ShapeAlign _align;
};

#endif
