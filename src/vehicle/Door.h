#ifndef LINDORA_VEHICLE_DOOR_H
#define LINDORA_VEHICLE_DOOR_H

class PhysicalBodyConvexHull;
class RModel;
class SoundComponent;

// A passenger door: a leaf on motorised hinges that swings until a hinge
// limit stops it. The motor stays on at the limit and holds the leaf there.
// The door owns nothing it is given: the model belongs to the resource
// manager, bodies and hinges to the physics manager, sounds to the sound
// manager. The bus owns and deletes the doors.
class Door
{
public:
    // Any of the pointers may be null; a missing sound is simply not played.
    Door(RModel* model, PhysicalBodyConvexHull* body, SoundComponent* openSound, SoundComponent* closeSound,
         char group);
    virtual ~Door() = default;

    Door(const Door&) = delete;
    Door& operator=(const Door&) = delete;

    // Start the motor towards the open or closed limit. The state says which
    // way the motor drives, not where the leaf is.
    virtual void open() = 0;
    virtual void close() = 0;

    void playOpenSound();
    void playCloseSound();

    char getGroup() const { return _group; }
    // 1 closed or closing, 0 open or opening.
    int getState() const { return _state; }

protected:
    char _group;
    RModel* _model;
    PhysicalBodyConvexHull* _body;
    int _state;
    SoundComponent* _openSound;
    SoundComponent* _closeSound;
};

#endif
