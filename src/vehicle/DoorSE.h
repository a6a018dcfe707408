#ifndef LINDORA_VEHICLE_DOORSE_H
#define LINDORA_VEHICLE_DOORSE_H

#include "vehicle/Door.h"

class ConstraintHinge;

// Which way a swing door's driven arm turns to open.
enum RotationDir
{
    CCW = 0,
    CW = 1
};

// A leaf carried by two swinging arms (a parallelogram linkage), driven
// through the first arm's hinge to the bus body. The leaf, the second arm
// and their hinges live only in the physics world and the scene.
class DoorSE : virtual public Door
{
public:
    // Starts closing at once, without a sound. A null arm hinge leaves a
    // door whose commands only flip its state.
    DoorSE(RModel* model, PhysicalBodyConvexHull* body, RModel* armModel, PhysicalBodyConvexHull* armBody,
           ConstraintHinge* armHinge, ConstraintHinge* hinge2, SoundComponent* openSound,
           SoundComponent* closeSound, RotationDir dir, char group);
    virtual ~DoorSE() = default;

    void open() override;
    void close() override;

    RModel* getArmModel() const { return _armModel; }
    PhysicalBodyConvexHull* getArmBody() const { return _armBody; }
    ConstraintHinge* getArmHinge() const { return _armHinge; }
    ConstraintHinge* getHinge2() const { return _hinge2; }
    RotationDir getRotationDir() const { return _rotationDir; }

private:
    RModel* _armModel;
    PhysicalBodyConvexHull* _armBody;
    ConstraintHinge* _armHinge;
    ConstraintHinge* _hinge2;
    RotationDir _rotationDir;
};

#endif
