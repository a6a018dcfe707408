#ifndef LINDORA_SOUND_SOUNDCOMPONENT_H
#define LINDORA_SOUND_SOUNDCOMPONENT_H

#include <string>

#include <AL/al.h>
#include <glm/glm.hpp>

#include "scene/Component.h"

// Who starts and stops a sound.
enum SoundType
{
    ST_VEHICLE = 0,      // engine and doors: the bus starts and stops them
    ST_ENVIRONMENT = 1   // placed objects: the sound manager, by distance from the listener
};

// One OpenAL source playing one sound file at its scene object's position.
// Owned by the sound manager that it is handed to (addSoundComponent), not
// by the scene object that carries it.
//
// When the sound system could not be opened, or the file was refused or
// could not be read, the component has no source or no buffer and every
// operation does nothing. The same holds for a component made while no sound
// manager exists, and for one that outlives the last manager (the device,
// and its sources with it, went with that manager): it stays silent for the
// rest of its life and is still safe to use and to delete.
class SoundManager;

class SoundComponent : virtual public Component
{
public:
    SoundComponent(std::string filename, SoundType type, bool looping);
    // Deletes the source and the buffer, and takes itself off its scene
    // object, which must therefore still exist.
    virtual ~SoundComponent();

    // Starts the sound unless it is playing already (a finished or stopped
    // sound starts again from its beginning).
    void play();
    void stop();
    // Moves the source to its scene object's position (if attached).
    void update();

    void setPitch(float pitch);
    void setGain(float gain);
    void setPlayDistance(float distance) { _playDistance = distance; }
    float getPlayDistance() const { return _playDistance; }
    SoundType getSoundType() const { return _soundType; }
    // The position of its scene object; the origin when not attached.
    glm::vec3 getPosition() const;

    // True while its source is playing (never without a sound device).
    bool isPlaying() const;

    // The manager it was handed to, which deletes it; null before that.
    SoundManager* getSoundManager() const { return _manager; }

    ALuint getSource() const { return _source; }
    ALuint getBuffer() const { return _buffer; }
    bool isLooping() const { return _looping; }

private:
    friend class SoundManager;  // sets _manager when it takes the component

    SoundManager* _manager = nullptr;
    ALuint _source = 0;
    ALuint _buffer = 0;
    bool _looping;
    SoundType _soundType;
    float _playDistance = 10.0f;
    // The sound system's session the source and buffer were made in; OpenAL
    // is called for them only while that session is open.
    unsigned int _session = 0;

    bool isLive() const;
};

#endif
