#include "vehicle/DoorSimple.h"

#include "physics/ConstraintHinge.h"

namespace
{
// A light leaf swings at 2.1 rad/s; the small impulse lets it give way to
// a passenger rather than throw the bus about.
constexpr float kSpeed = 2.1f;
constexpr float kMaxImpulse = 0.15f;
// Open at -1.5 rad, closed at 0.
constexpr float kOpenAngle = -1.5f;

void drive(ConstraintHinge* hinge, float velocity)
{
    if (hinge != nullptr)
        hinge->enableMotor(velocity, kMaxImpulse);
}
}  // namespace

DoorSimple::DoorSimple(RModel* model, PhysicalBodyConvexHull* body, ConstraintHinge* hinge,
                       SoundComponent* openSound, SoundComponent* closeSound, char group)
    : Door(model, body, openSound, closeSound, group), _hinge(hinge)
{
    if (_hinge != nullptr)
        _hinge->setLimits(kOpenAngle, 0.0f);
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
