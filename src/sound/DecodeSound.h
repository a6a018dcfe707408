#ifndef LINDORA_SOUND_DECODESOUND_H
#define LINDORA_SOUND_DECODESOUND_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "sound/CheckSound.h"

// A sound as OpenAL plays it: signed 16-bit samples, channels interleaved.
struct PcmSound
{
    unsigned int channels = 0;
    unsigned int sampleRate = 0;
    std::vector<int16_t> samples;

    size_t frames() const { return channels == 0 ? 0 : samples.size() / channels; }
};

struct DecodeResult
{
    bool decoded = false;
    std::string reason;  // on refusal, worded to follow the file's name
    // Ogg: stretches of the stream the decoder found damaged or missing and
    // skipped; the sound plays without them.
    unsigned int holes = 0;
};

// Converts what checkSoundData accepted (`info` is what it found in the same
// bytes) to 16-bit samples. WAV: 8-bit samples are centred on 128, wider
// integers keep their 16 high bits, floats are clamped to [-1, 1] and scaled
// by 32768 (+1.0 becoming 32767), NaN becoming silence. Ogg Vorbis: decoded
// from memory; the decoded samples are held to `maxOggBytes`, a hard
// decoder error refuses the file and a sound of no samples is refused.
// A WAV file's samples come out no larger than its data chunk (which the
// check holds to kMaxSoundDataBytes), twice that for 8-bit ones.
DecodeResult decodeSound(const unsigned char* data, size_t size, const SoundInfo& info, PcmSound& sound,
                         size_t maxOggBytes = kMaxSoundDataBytes);

#endif
