#include "sound/SoundComponent.h"

#include <cstdio>
#include <iostream>

#include <AL/alut.h>

#include "resources/Log.h"
#include "scene/SceneObject.h"
#include "sound/SoundFile.h"
#include "sound/SoundSystem.h"

namespace
{

// The path and the file are checked, and a file ALUT does not read is
// decoded, whether or not there is a sound device, so a bad sound file is
// reported on every machine, not only on those that can play it. A refused
// file is reported as ALUT reports a file it cannot load, with the error
// ALUT would have given (the file is never handed to it), and then with what
// was wrong.
LoadedSound acceptFile(const std::string& filename)
{
    LoadedSound sound = loadSoundFile(filename, SoundDecoding::LeaveAlutFormats);
    if (!sound.loaded)
    {
        std::fprintf(stderr, "Error loading file: '%s'\n",
                     alutGetErrorString(sound.unreadable ? ALUT_ERROR_IO_ERROR : ALUT_ERROR_UNSUPPORTED_FILE_TYPE));
        logFileProblemOnError(filename, sound.problem);
    }
    else if (!sound.note.empty())
    {
        logFileProblemOnError(filename, sound.note);
    }
    return sound;
}

// A buffer of our own decoded samples; 0 with the ALUT error that names
// what failed.
ALuint bufferOf(const PcmSound& pcm, ALenum& error)
{
    soundsystem::clearError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR)
    {
        error = ALUT_ERROR_GEN_BUFFERS;
        return 0;
    }
    alBufferData(buffer, pcm.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.samples.data(),
                 static_cast<ALsizei>(pcm.samples.size() * sizeof(int16_t)), static_cast<ALsizei>(pcm.sampleRate));
    const ALenum dataError = alGetError();
    if (dataError != AL_NO_ERROR)
    {
        alDeleteBuffers(1, &buffer);
        error = dataError == AL_OUT_OF_MEMORY ? ALUT_ERROR_OUT_OF_MEMORY : ALUT_ERROR_BUFFER_DATA;
        return 0;
    }
    return buffer;
}

}  // namespace

SoundComponent::SoundComponent(std::string filename, SoundType type, bool looping)
    : Component(CT_SOUND), _looping(looping), _soundType(type)
{
    std::cout << "Engine sound: " << filename << std::endl;

    LoadedSound file = acceptFile(filename);
    const unsigned int session = soundsystem::session();
    bool sourceFailed = false;
    ALenum loadError = ALUT_ERROR_NO_ERROR;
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
            if (file.loaded && file.info.readByAlut())
            {
                _buffer = alutCreateBufferFromFile(filename.c_str());
                if (_buffer == 0)
                    loadError = alutGetError();
            }
            else if (file.loaded)
            {
                _buffer = bufferOf(file.pcm, loadError);
            }
        }
    }
    file.pcm = PcmSound();  // OpenAL holds its own copy

    std::cout << "??? SoundComponend - Constructor" << std::endl;
    std::cout << "Buffer" << _buffer << std::endl;

    if (_buffer == 0)
    {
        // A refusal has been reported above, and without a device there is
        // nothing to report per file: the manager said so once.
        if (sourceFailed)
            std::fprintf(stderr, "No sound source left for %s; it stays silent\n", filename.c_str());
        else if (file.loaded && session != 0)
            std::fprintf(stderr, "Error loading file: '%s'\n", alutGetErrorString(loadError));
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
