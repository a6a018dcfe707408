// Sound files: our header check, then ALUT only on what it accepts, as the
// sound component loads them. What ALUT makes of an accepted file must be
// what the check said it holds; a buffer of any other size means the two
// read the file differently.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <AL/alut.h>

#include "FuzzSupport.h"
#include "sound/SoundCheck.h"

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
    SoundInfo info;
    std::string reason;
    if (!checkSoundData(data, size, info, reason))
        return 0;
    // ALUT is not instrumented: without these branches every accepted input
    // would look alike to the fuzzer, and it would keep only the seeds.
    volatile unsigned shape = 0;
    if (info.channels == 2)
        shape = shape + 1;
    if (info.bitsPerSample == 8)
        shape = shape + 2;
    if (info.dataBytes % 2 == 1)
        shape = shape + 4;
    if (info.dataBytes + 44 < size)
        shape = shape + 8;  // other chunks, a longer fmt chunk, or bytes after the data
    if (info.dataBytes + 44 > size)
        shape = shape + 16;  // impossible: the data chunk needs its header too

    fuzz::writeFile("sound.wav", data, size);
    SoundInfo fileInfo;
    if (!checkSoundFile("sound.wav", fileInfo, reason))
        fuzz::fail("the file check refused what the memory check accepted: " + reason);

    alGetError();
    const ALuint buffer = alutCreateBufferFromFile("sound.wav");
    if (buffer == AL_NONE)
        fuzz::fail(std::string("ALUT refused an accepted file: ") + alutGetErrorString(alutGetError()));
    ALint bytes = 0, frequency = 0, bits = 0, channels = 0;
    alGetBufferi(buffer, AL_SIZE, &bytes);
    alGetBufferi(buffer, AL_FREQUENCY, &frequency);
    alGetBufferi(buffer, AL_BITS, &bits);
    alGetBufferi(buffer, AL_CHANNELS, &channels);
    if (uint32_t(bytes) != info.dataBytes || unsigned(frequency) != info.sampleRate ||
        unsigned(bits) != info.bitsPerSample || unsigned(channels) != info.channels)
        fuzz::fail("ALUT made a buffer of " + std::to_string(bytes) + " bytes, " + std::to_string(channels) + "x" +
                   std::to_string(bits) + " bits at " + std::to_string(frequency) + " Hz; the check said " +
                   std::to_string(info.dataBytes) + " bytes, " + std::to_string(info.channels) + "x" +
                   std::to_string(info.bitsPerSample) + " bits at " + std::to_string(info.sampleRate) + " Hz");
    alDeleteBuffers(1, &buffer);
    return 0;
}
