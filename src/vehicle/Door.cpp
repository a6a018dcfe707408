/*
 * Stores what a door is given, starts its state at 1, closed, and plays its two sounds, skipping
 * one that is null.
 */
#include "vehicle/Door.h"

#include "sound/SoundComponent.h"

Door::Door(RModel* model, PhysicalBodyConvexHull* body, SoundComponent* openSound, SoundComponent* closeSound,
           char group)
    : _group(group), _model(model), _body(body), _state(1), _openSound(openSound), _closeSound(closeSound)
{
}

void Door::playOpenSound()
{
    if (_openSound != nullptr)
        _openSound->play();
}

void Door::playCloseSound()
{
    if (_closeSound != nullptr)
        _closeSound->play();
}
