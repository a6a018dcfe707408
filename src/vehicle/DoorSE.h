#ifndef LINDORA_VEHICLE_DOORSE_H
#define LINDORA_VEHICLE_DOORSE_H

#include "vehicle/Door.h"

class ConstraintHinge;

// Which way a swing door's driven arm turns to open, seen from above.
enum RotationDir
{
    CCW = 0,
    CW = 1
};

// A leaf carried by two swinging arms (a parallelogram linkage), driven
// through the first arm's hinge to the bus body. The leaf, the second arm
// and their hinges live only in the physics world and the scene; the door
// keeps the leaf's hinge to the first arm as its second hinge and limits it
// to 1.9 rad the way the arm opens.
class DoorSE : virtual public Door
{
public:
    // Starts closing at once, without a sound. A null arm hinge leaves a
    // door whose commands only flip its state; a null second hinge is
    // simply not limited.
    DoorSE(RModel* model, PhysicalBodyConvexHull* body, RModel* armModel, PhysicalBodyConvexHull* armBody,
           ConstraintHinge* armHinge, ConstraintHinge* hinge2, SoundComponent* openSound,
           SoundComponent* closeSound, RotationDir dir, char group);
    virtual ~DoorSE() = default;

    void open() override;
    void close() override;

    // How far the first arm swings, radians (the bus file says).
    void setArmLimits(float low, float high);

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
