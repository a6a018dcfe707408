#ifndef LINDORA_VEHICLE_DOORSIMPLE_H
#define LINDORA_VEHICLE_DOORSIMPLE_H

#include "vehicle/Door.h"

class ConstraintHinge;

// A one-leaf door on one hinge to the bus body. The door sets the hinge's
// limits itself: -1.5 rad open, 0 closed.
class DoorSimple : virtual public Door
{
public:
    // Starts closing at once, without a sound. A null hinge (it could not be
    // built) leaves a door whose commands only flip its state.
    DoorSimple(RModel* model, PhysicalBodyConvexHull* body, ConstraintHinge* hinge, SoundComponent* openSound,
               SoundComponent* closeSound, char group);
    virtual ~DoorSimple() = default;

    void open() override;
    void close() override;

    ConstraintHinge* getHinge() const { return _hinge; }

private:
    ConstraintHinge* _hinge;
};

#endif
