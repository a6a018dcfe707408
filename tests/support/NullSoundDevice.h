#ifndef LINDORA_TESTS_NULLSOUNDDEVICE_H
#define LINDORA_TESTS_NULLSOUNDDEVICE_H

#include <cstdlib>

#include <AL/al.h>
#include <glm/glm.hpp>

#include "sound/SoundComponent.h"

// OpenAL Soft's null device mixes in real time without any output, so sound
// tests run on machines without a sound card. The driver list is read once
// per process, before the first device is opened: call this from a
// namespace-scope initialiser of the test file
// (const bool kNullDevice = useNullSoundDevice();) and assert its result.
inline bool useNullSoundDevice()
{
    return setenv("ALSOFT_DRIVERS", "null", 1) == 0;
}

// What OpenAL holds for a component's source, not what the component thinks.
inline glm::vec3 sourcePosition(const SoundComponent* sound)
{
    glm::vec3 p(0.0f);
    alGetSource3f(sound->getSource(), AL_POSITION, &p.x, &p.y, &p.z);
    return p;
}

inline float sourcePitch(const SoundComponent* sound)
{
    ALfloat pitch = -1.0f;
    alGetSourcef(sound->getSource(), AL_PITCH, &pitch);
    return pitch;
}

#endif
