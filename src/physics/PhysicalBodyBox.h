#ifndef LINDORA_PHYSICS_PHYSICALBODYBOX_H
#define LINDORA_PHYSICS_PHYSICALBODYBOX_H

#include "physics/PhysicalBody.h"

// A box centred on its object's origin.
class PhysicalBodyBox : public PhysicalBody
{
public:
    // Half extents that are not positive numbers would make a box Bullet
    // cannot collide sensibly; each such one becomes 1 cm, with a log line.
    PhysicalBodyBox(btVector3 halfExtents, float mass);
    virtual ~PhysicalBodyBox();

    void updateBody() override;

    btVector3 getHalfExtents() const { return _halfExtents; }

private:
    btVector3 _halfExtents;
};

#endif
