#ifndef LINDORA_SOUND_SOUNDCHECK_H
#define LINDORA_SOUND_SOUNDCHECK_H

#include <cstddef>
#include <cstdint>
#include <string>

// ALUT 1.1, as Debian ships it, trusts the headers of the files it loads: it
// allocates whatever size a chunk declares (gigabytes for a few flipped
// bits) and its Sun .au path has been seen reading past the end of a
// truncated file. Every sound file is checked here before ALUT sees it.
//
// Accepted: RIFF WAVE files of uncompressed PCM, 8 or 16 bits, mono or
// stereo, 1000 to 192000 samples a second, whose chunks all lie inside the
// file up to a non-empty data chunk (which ALUT reads and then stops) of
// whole sample frames and at most kMaxSoundDataBytes, with a fmt chunk
// before it whose block size and byte rate agree with its other fields.
// Refused: everything else. Sun .au because the data does not use it and
// that is where ALUT overreads; compressed WAV (µ-law, ADPCM, extensible)
// because ALUT decodes only µ-law of them, with a doubtful sample size.
// A file named "*.raw" is refused whatever it holds: ALUT reads such a file
// as headerless samples by its name alone, so no header check applies.
constexpr uint32_t kMaxSoundDataBytes = 64u << 20;

struct SoundInfo
{
    unsigned int channels = 0;
    unsigned int bitsPerSample = 0;
    unsigned int sampleRate = 0;
    uint32_t dataBytes = 0;  // the samples ALUT hands to OpenAL
};

// Checks a sound file held in memory. On refusal `reason` says what was
// wrong, worded to follow the file's name ("is a WAV file cut short...").
bool checkSoundData(const unsigned char* data, size_t size, SoundInfo& info, std::string& reason);

// Reads the file (refusing one too long to be a sound we accept before
// reading it) and checks it as ALUT will read it: by name and content.
bool checkSoundFile(const std::string& path, SoundInfo& info, std::string& reason);

#endif
