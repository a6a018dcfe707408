#include "vehicle/DoorSimple.h"

#include "physics/ConstraintHinge.h"

namespace
{
// A light leaf swings at 2.1 rad/s; the small impulse lets it give way to
// a passenger rather than throw the bus about.
constexpr float kSpeed = 2.1f;
constexpr float kMaxImpulse = 0.15f;

void drive(ConstraintHinge* hinge, float velocity)
{
    if (hinge == nullptr)
        return;
    if (btHingeConstraint* bullet = hinge->getBulletConstraint())
        bullet->enableAngularMotor(true, velocity, kMaxImpulse);
}
}  // namespace

DoorSimple::DoorSimple(RModel* model, PhysicalBodyConvexHull* body, ConstraintHinge* hinge,
                       SoundComponent* openSound, SoundComponent* closeSound, char group)
    : Door(model, body, openSound, closeSound, group), _hinge(hinge)
{
    close();
}

void DoorSimple::open()
{
    drive(_hinge, -kSpeed);
    _state = 0;
}

void DoorSimple::close()
{
    drive(_hinge, kSpeed);
    _state = 1;
}
