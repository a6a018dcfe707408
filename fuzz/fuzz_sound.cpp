// Sound files: our header check, then ALUT (plain 8- and 16-bit WAV) or our
// own decoding (the other WAV variants, Ogg Vorbis) on what it accepts, as
// the sound component loads them. What ALUT or the decoder makes of an
// accepted file must be what the check said it holds; a buffer of any other
// size means the two read the file differently.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <AL/alut.h>

#include "FuzzSupport.h"
#include "sound/CheckSound.h"
#include "sound/DecodeSound.h"
#include "sound/SoundFile.h"

namespace
{

// Ogg pages carry a checksum over their bytes: nearly every mutation would
// only cost its page, and the Vorbis decoder behind would see the seeds'
// packets alone. Every whole page's checksum is made right first.
uint32_t oggChecksum(const unsigned char* page, size_t size)
{
    uint32_t crc = 0;
    for (size_t i = 0; i < size; ++i)
    {
        const uint8_t byte = (i >= 22 && i < 26) ? 0 : page[i];
        crc ^= uint32_t(byte) << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

void resealOggPages(std::vector<unsigned char>& bytes)
{
    size_t offset = 0;
    while (bytes.size() - offset >= 27 && std::memcmp(bytes.data() + offset, "OggS", 4) == 0)
    {
        const unsigned segments = bytes[offset + 26];
        if (bytes.size() - offset - 27 < segments)
            return;
        size_t size = 27 + segments;
        for (unsigned i = 0; i < segments; ++i)
            size += bytes[offset + 27 + i];
        if (bytes.size() - offset < size)
            return;
        const uint32_t crc = oggChecksum(bytes.data() + offset, size);
        for (int i = 0; i < 4; ++i)
            bytes[offset + 22 + i] = uint8_t(crc >> (8 * i));
        offset += size;
    }
}

std::string formatText(ALint bytes, ALint channels, ALint bits, ALint frequency)
{
    return std::to_string(bytes) + " bytes, " + std::to_string(channels) + "x" + std::to_string(bits) + " bits at " +
           std::to_string(frequency) + " Hz";
}

void expectBuffer(ALuint buffer, uint32_t bytes, unsigned channels, unsigned bits, unsigned frequency,
                  const char* maker)
{
    ALint size = 0, rate = 0, depth = 0, count = 0;
    alGetBufferi(buffer, AL_SIZE, &size);
    alGetBufferi(buffer, AL_FREQUENCY, &rate);
    alGetBufferi(buffer, AL_BITS, &depth);
    alGetBufferi(buffer, AL_CHANNELS, &count);
    if (uint32_t(size) != bytes || unsigned(rate) != frequency || unsigned(depth) != bits ||
        unsigned(count) != channels)
        fuzz::fail(std::string(maker) + " made a buffer of " + formatText(size, count, depth, rate) +
                   "; the check said " + formatText(ALint(bytes), ALint(channels), ALint(bits), ALint(frequency)));
}

// Plain PCM: ALUT reads the file itself, as in the game.
void loadThroughAlut(const SoundInfo& info)
{
    alGetError();
    const ALuint buffer = alutCreateBufferFromFile("sound.wav");
    if (buffer == AL_NONE)
        fuzz::fail(std::string("ALUT refused an accepted file: ") + alutGetErrorString(alutGetError()));
    expectBuffer(buffer, info.dataBytes, info.channels, info.bitsPerSample, info.sampleRate, "ALUT");
    alDeleteBuffers(1, &buffer);
}

// The rest: decoded here, then handed to OpenAL as the component does.
void loadThroughDecoder(const std::vector<unsigned char>& bytes, const SoundInfo& info, const char* file)
{
    PcmSound pcm;
    const DecodeResult decoded = decodeSound(bytes.data(), bytes.size(), info, pcm);
    if (info.encoding != SoundEncoding::OggVorbis && !decoded.decoded)
        fuzz::fail("the decoder refused an accepted WAV file: " + decoded.reason);
    // The one loader reads the file as the decoder read the memory.
    const LoadedSound loaded = loadSoundFile(file);
    if (loaded.loaded != decoded.decoded || loaded.pcm.samples != pcm.samples)
        fuzz::fail("the file loader and the decoder disagree: " + loaded.problem);
    if (!decoded.decoded)
        return;
    if (pcm.channels != info.channels || pcm.sampleRate != info.sampleRate || pcm.samples.empty() ||
        pcm.samples.size() % pcm.channels != 0)
        fuzz::fail("the decoder made " + std::to_string(pcm.samples.size()) + " samples of " +
                   std::to_string(pcm.channels) + " channels at " + std::to_string(pcm.sampleRate) + " Hz");
    if (info.encoding != SoundEncoding::OggVorbis && pcm.samples.size() != info.dataBytes / (info.bitsPerSample / 8))
        fuzz::fail("the decoder made " + std::to_string(pcm.samples.size()) + " samples of " +
                   std::to_string(info.dataBytes) + " bytes of " + std::to_string(info.bitsPerSample) + "-bit ones");
    if (pcm.samples.size() * 2 > kMaxSoundDataBytes)
        fuzz::fail("the decoder made more than the cap: " + std::to_string(pcm.samples.size()) + " samples");

    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, pcm.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.samples.data(),
                 ALsizei(pcm.samples.size() * 2), ALsizei(pcm.sampleRate));
    if (alGetError() != AL_NO_ERROR)
        fuzz::fail("OpenAL refused the decoded samples");
    expectBuffer(buffer, uint32_t(pcm.samples.size() * 2), pcm.channels, 16, pcm.sampleRate, "the decoder");
    alDeleteBuffers(1, &buffer);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::initialize(argc, argv);
    // A device that mixes nothing, so the fuzzer runs without a sound card.
    setenv("ALSOFT_DRIVERS", "null", 1);
    if (!alutInit(nullptr, nullptr))
        fuzz::fail(std::string("no OpenAL null device: ") + alutGetErrorString(alutGetError()));
    std::atexit([] { alutExit(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<unsigned char> bytes(data, data + size);
    resealOggPages(bytes);
    SoundInfo info;
    std::string reason;
    if (!checkSoundData(bytes.data(), bytes.size(), info, reason))
        return 0;
    // ALUT and libvorbis are not instrumented: without these branches every
    // accepted input would look alike to the fuzzer, and it would keep only
    // the seeds.
    volatile unsigned shape = 0;
    if (info.channels == 2)
        shape = shape + 1;
    if (info.bitsPerSample == 8)
        shape = shape + 2;
    if (info.dataBytes % 2 == 1)
        shape = shape + 4;
    if (info.dataBytes + 44 < size)
        shape = shape + 8;  // other chunks, a longer fmt chunk, or bytes after the data
    if (info.extensible)
        shape = shape + 16;
    shape = shape + 32 * unsigned(info.encoding) + 128 * (info.bitsPerSample / 8);

    const char* file = info.encoding == SoundEncoding::OggVorbis ? "sound.ogg" : "sound.wav";
    fuzz::writeFile(file, bytes.data(), bytes.size());
    SoundInfo fileInfo;
    if (!checkSoundFile(file, fileInfo, reason))
        fuzz::fail("the file check refused what the memory check accepted: " + reason);

    if (info.readByAlut())
        loadThroughAlut(info);
    else
        loadThroughDecoder(bytes, info, file);
    return 0;
}
