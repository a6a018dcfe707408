#ifndef LINDORA_SOUND_SOUNDMANAGER_H
#define LINDORA_SOUND_SOUNDMANAGER_H

#include <list>

#include "resources/RefCounter.h"

class CameraStatic;
class SoundComponent;

// Opens the sound system, owns every sound component handed to it, moves the
// listener with the active camera and starts and stops environment sounds by
// their distance from it.
//
// Without a sound device it says so in one line on standard error and the
// whole run is silent: components still exist and every operation does
// nothing.
//
// Managers share the one device: the first one made opens it, the last one
// to go closes it, and each moves the listener and its own components as if
// it were alone. Components made while no manager exists are silent for
// life (see SoundComponent).
//
// Shared with an intrusive count: deleted by the last drop().
class SoundManager : virtual public RefCounter
{
public:
    SoundManager();

    // Appends the component; the manager owns it from then on. Null, or a
    // component already registered, is ignored (it would be deleted twice).
    SoundComponent* addSoundComponent(SoundComponent* component);
    // Stops a component of this manager, takes it off the list and deletes
    // it; anything else is ignored. A scene object hands its sounds back
    // here when it goes, so no sound plays on for an object that is gone.
    void removeSoundComponent(SoundComponent* component);
    void setActiveCamera(CameraStatic* camera) { _activeCamera = camera; }
    CameraStatic* getActiveCamera() const { return _activeCamera; }

    // Once per frame: listener to the camera, every source to its object,
    // environment sounds started within their play distance, stopped beyond.
    // An environment sound taken off its object is stopped: it has no place
    // to be heard from.
    void update();

    // False when no sound device could be opened (a silent run).
    static bool isAvailable();

    const std::list<SoundComponent*>& getSoundComponents() const { return _soundComponents; }

protected:
    // Deletes every component, then closes the sound system if no other
    // manager still uses it.
    virtual ~SoundManager();

private:
    CameraStatic* _activeCamera = nullptr;
    std::list<SoundComponent*> _soundComponents;
};

#endif
