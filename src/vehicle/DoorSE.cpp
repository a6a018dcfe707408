#include "vehicle/DoorSE.h"

#include "physics/ConstraintHinge.h"

namespace
{
// The arm carries the whole leaf through the linkage, so its motor needs a
// far larger impulse than a simple door's.
constexpr float kSpeed = 1.7f;
constexpr float kMaxImpulse = 2.15f;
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
    close();
}

void DoorSE::open()
{
    if (_armHinge != nullptr && _armHinge->getBulletConstraint() != nullptr)
        _armHinge->getBulletConstraint()->enableAngularMotor(true, _rotationDir == CCW ? -kSpeed : kSpeed,
                                                             kMaxImpulse);
    _state = 0;
}

void DoorSE::close()
{
    if (_armHinge != nullptr && _armHinge->getBulletConstraint() != nullptr)
        _armHinge->getBulletConstraint()->enableAngularMotor(true, _rotationDir == CCW ? kSpeed : -kSpeed,
                                                             kMaxImpulse);
    _state = 1;
}
