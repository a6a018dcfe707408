#ifndef LINDORA_SOUND_CHECKSOUND_H
#define LINDORA_SOUND_CHECKSOUND_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// ALUT 1.1, as Debian ships it, trusts the headers of the files it loads: it
// allocates whatever size a chunk declares (gigabytes for a few flipped
// bits) and its Sun .au path has been seen reading past the end of a
// truncated file. Every sound file is checked here before ALUT or our own
// decoders see it.
//
// Accepted:
// - RIFF WAVE files, mono or stereo, 1000 to 192000 samples a second, whose
//   chunks all lie inside the file up to a non-empty data chunk (read, and
//   then the walk stops) of whole sample frames and at most
//   kMaxSoundDataBytes, with a fmt chunk before it whose block size and byte
//   rate agree with its other fields. The samples are integer PCM of 8, 16,
//   24 or 32 bits (format 1) or IEEE float of 32 or 64 bits (format 3), or
//   either of those in an extensible fmt chunk (format 0xFFFE) with its
//   extension whole, its valid bits within the container and the PCM or
//   float sub-format.
// - Ogg Vorbis files: pages one after the other from the first byte to the
//   last, each of version 0 with its segment table and body inside the file,
//   one logical stream from its first page to its last, whose first packet
//   is a Vorbis identification header of 1 or 2 channels at 1000 to 192000
//   samples a second. What the stream decodes to is checked by the decoder.
// Refused: everything else. Sun .au because the data does not use it and
// that is where ALUT overreads; compressed WAV (µ-law, ADPCM...) because
// ALUT decodes only µ-law of them, with a doubtful sample size, and we
// decode none.
// A file named "*.raw" is refused whatever it holds: ALUT reads such a file
// as headerless samples by its name alone, so no header check applies.
constexpr uint32_t kMaxSoundDataBytes = 64u << 20;

// The largest sound file read into memory: the data chunk at its cap plus
// room for the header and other chunks (lists of tags, cue points) that
// writers put around it. An Ogg file is held to the same size, though what it
// decodes to meets the data cap long before.
constexpr uint64_t kMaxSoundFileBytes = uint64_t(kMaxSoundDataBytes) + (1u << 20);

enum class SoundEncoding
{
    PcmInteger,  // WAV, little-endian signed (unsigned for 8 bits) integers
    PcmFloat,    // WAV, little-endian IEEE float
    OggVorbis,
};

struct SoundInfo
{
    SoundEncoding encoding = SoundEncoding::PcmInteger;
    bool extensible = false;  // WAV: the fmt chunk is WAVE_FORMAT_EXTENSIBLE
    unsigned int channels = 0;
    unsigned int bitsPerSample = 0;  // WAV: the container size; 0 for Ogg
    unsigned int sampleRate = 0;
    uint32_t dataOffset = 0;  // WAV: where the samples start in the file
    uint32_t dataBytes = 0;   // WAV: the data chunk's length (what ALUT hands to OpenAL); 0 for Ogg

    // Plain 8- or 16-bit PCM: what ALUT reads itself, and is left to read.
    // Everything else goes through our own conversion to 16 bits.
    bool readByAlut() const
    {
        return encoding == SoundEncoding::PcmInteger && !extensible && (bitsPerSample == 8 || bitsPerSample == 16);
    }
};

// Checks a sound file held in memory. On refusal `reason` says what was
// wrong, worded to follow the file's name ("is a WAV file cut short...").
bool checkSoundData(const unsigned char* data, size_t size, SoundInfo& info, std::string& reason);

// The Ogg part of checkSoundData, for data that starts with "OggS".
bool checkOggData(const unsigned char* data, size_t size, SoundInfo& info, std::string& reason);

// Reads the file (refusing one too long to be a sound we accept before
// reading it) and checks it as ALUT will read it: by name and content.
// `bytes` keeps what was read, for a decoder to use without reading again.
bool checkSoundFile(const std::string& path, std::vector<unsigned char>& bytes, SoundInfo& info,
                    std::string& reason);
bool checkSoundFile(const std::string& path, SoundInfo& info, std::string& reason);

#endif
