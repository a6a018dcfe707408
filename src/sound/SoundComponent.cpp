#include "sound/SoundComponent.h"

#include <cstdio>
#include <filesystem>
#include <iostream>

#include <AL/alut.h>

#include "resources/DataPath.h"
#include "scene/SceneObject.h"
#include "sound/CheckSound.h"
#include "sound/SoundSystem.h"

namespace
{

// The path and the file are checked whether or not there is a sound device,
// so a bad sound file is reported on every machine, not only on those that
// can play it. A refused file is reported as ALUT reports a file it cannot
// load, with the error ALUT would have given (the file is never handed to
// it), and then with what was wrong. True when the file may go to ALUT.
bool acceptFile(const std::string& filename)
{
    const bool inside = isInsideDataFolderQuiet(filename);
    SoundInfo info;
    std::string reason;
    if (inside && checkSoundFile(filename, info, reason))
        return true;
    std::error_code error;
    const bool missing = !inside || !std::filesystem::is_regular_file(filename, error);
    std::fprintf(stderr, "Error loading file: '%s'\n",
                 alutGetErrorString(missing ? ALUT_ERROR_IO_ERROR : ALUT_ERROR_UNSUPPORTED_FILE_TYPE));
    if (!inside)
        std::fprintf(stderr, "Sound refused, path outside the data folder: \"%s\"\n", filename.c_str());
    else
        std::fprintf(stderr, "Sound refused: %s %s\n", filename.c_str(), reason.c_str());
    return false;
}

}  // namespace

SoundComponent::SoundComponent(std::string filename, SoundType type, bool looping)
    : Component(CT_SOUND), _looping(looping), _soundType(type)
{
    std::cout << "Engine sound: " << filename << std::endl;

    const bool accepted = acceptFile(filename);
    const unsigned int session = soundsystem::session();
    bool sourceFailed = false;
    if (session != 0)
    {
        soundsystem::clearError();
        alGenSources(1, &_source);
        if (alGetError() != AL_NO_ERROR)
        {
            // OpenAL Soft has 256 sources by default; past them a sound stays silent.
            _source = 0;
            sourceFailed = true;
        }
        else
        {
            _session = session;
            if (accepted)
                _buffer = alutCreateBufferFromFile(filename.c_str());
        }
    }

    std::cout << "??? SoundComponend - Constructor" << std::endl;
    std::cout << "Buffer" << _buffer << std::endl;

    if (_buffer == 0)
    {
        // A refusal has been reported above, and without a device there is
        // nothing to report per file: the manager said so once.
        if (sourceFailed)
            std::fprintf(stderr, "No sound source left for %s; it stays silent\n", filename.c_str());
        else if (accepted && session != 0)
            std::fprintf(stderr, "Error loading file: '%s'\n", alutGetErrorString(alutGetError()));
        return;
    }

    std::fprintf(stderr, "Sound component not attached to any Scene Object! Using default values\n");
    alSource3f(_source, AL_POSITION, 0.0f, 1.0f, 0.0f);
    alSource3f(_source, AL_VELOCITY, 0.0f, 0.0f, 0.0f);
    alSourcef(_source, AL_PITCH, 1.0f);
    alSourcef(_source, AL_GAIN, 1.0f);
    alSourcei(_source, AL_LOOPING, _looping ? AL_TRUE : AL_FALSE);
    alSourcei(_source, AL_BUFFER, static_cast<ALint>(_buffer));
}

SoundComponent::~SoundComponent()
{
    // The sound manager goes before the scene at shutdown: an object that
    // still listed this component would read it after it is freed when the
    // object itself goes. Removing a sound from its object deletes nothing.
    if (_object != nullptr)
        _object->removeComponent(this);
    if (!isLive())
        return;
    // The source first: a buffer still queued on a source cannot be deleted.
    alDeleteSources(1, &_source);
    if (_buffer != 0)
        alDeleteBuffers(1, &_buffer);
}

bool SoundComponent::isLive() const
{
    return _session != 0 && _session == soundsystem::session();
}

void SoundComponent::play()
{
    if (!isLive() || _buffer == 0)
        return;
    ALint state = AL_INITIAL;
    alGetSourcei(_source, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING)
        alSourcePlay(_source);
}

void SoundComponent::stop()
{
    if (isLive())
        alSourceStop(_source);
}

bool SoundComponent::isPlaying() const
{
    if (!isLive())
        return false;
    ALint state = AL_INITIAL;
    alGetSourcei(_source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

void SoundComponent::update()
{
    if (_object == nullptr || !isLive())
        return;
    const glm::vec3 position = getPosition();
    alSource3f(_source, AL_POSITION, position.x, position.y, position.z);
}

void SoundComponent::setPitch(float pitch)
{
    if (isLive())
        alSourcef(_source, AL_PITCH, pitch);
}

void SoundComponent::setGain(float gain)
{
    if (isLive())
        alSourcef(_source, AL_GAIN, gain);
}

glm::vec3 SoundComponent::getPosition() const
{
    if (_object == nullptr)
        return glm::vec3(0.0f);
    // The world position, so that a sound on a child object (a door on the
    // bus) plays where the object is, not at its offset from its parent.
    return glm::vec3(_object->getGlobalTransformMatrix()[3]);
}
