#include "vehicle/DoorSE.h"

#include "physics/ConstraintHinge.h"

namespace
{
// Bullet's hinge angle about +y grows as the second body turns clockwise
// seen from above, so CCW opens at -kSpeed.
// The arm carries the whole leaf through the linkage, so its motor needs a
// far larger impulse than a simple door's.
constexpr float kSpeed = 1.7f;
constexpr float kMaxImpulse = 2.15f;
// The leaf turns on its arm by up to this much, in the arm's sense.
constexpr float kLeafSwing = 1.9f;

void drive(ConstraintHinge* hinge, float velocity)
{
    if (hinge != nullptr)
        hinge->enableMotor(velocity, kMaxImpulse);
}
}  // namespace

DoorSE::DoorSE(RModel* model, PhysicalBodyConvexHull* body, RModel* armModel, PhysicalBodyConvexHull* armBody,
               ConstraintHinge* armHinge, ConstraintHinge* hinge2, SoundComponent* openSound,
               SoundComponent* closeSound, RotationDir dir, char group)
    : Door(model, body, openSound, closeSound, group),
      _armModel(armModel),
      _armBody(armBody),
      _armHinge(armHinge),
      _hinge2(hinge2),
      _rotationDir(dir)
{
    if (_hinge2 != nullptr)
    {
        if (_rotationDir == CCW)
            _hinge2->setLimits(-kLeafSwing, 0.0f);
        else
            _hinge2->setLimits(0.0f, kLeafSwing);
    }
    close();
}

void DoorSE::setArmLimits(float low, float high)
{
    if (_armHinge != nullptr)
        _armHinge->setLimits(low, high);
}

void DoorSE::open()
{
    drive(_armHinge, _rotationDir == CCW ? -kSpeed : kSpeed);
    _state = 0;
}

void DoorSE::close()
{
    drive(_armHinge, _rotationDir == CCW ? kSpeed : -kSpeed);
    _state = 1;
}
