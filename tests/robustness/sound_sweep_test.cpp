// The corruption sweep of sound files through the sound component (our
// header check, then ALUT or our own decoding on what it accepts), and the
// sweep's own machinery: that it sees heap use and names the case that ran
// too long.
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "NullSoundDevice.h"
#include "AllocationCounter.h"
#include "Sweep.h"
#include "TestSupport.h"
#include "sound/CheckSound.h"
#include "sound/SoundComponent.h"
#include "sound/SoundSystem.h"
#include "sound/TestOgg.h"
#include "sound/TestWav.h"

namespace
{

// Called through volatile pointers, so that the compiler cannot drop an
// allocation whose block is never used.
void* (*volatile allocate)(size_t) = std::malloc;
void* (*volatile allocateZeroed)(size_t, size_t) = std::calloc;

// Each accepted kind of sound file, small: the plain WAV that ALUT reads, the
// variants we convert and Ogg Vorbis, which we decode.
struct SoundFormat
{
    sweep::Format format;
    // Ogg pages carry checksums, so nearly every damaged copy loses a page
    // to them; with the checksums made right after the damage, the damage
    // reaches the Vorbis decoder instead.
    bool resealPages = false;
    // Copies with flips in the samples are sound files still, so some of
    // them must load, or the library or our decoder was never reached. Few
    // Ogg copies do: a flip costs an audio page (raw) or spoils the setup
    // header that fills most of a short file (resealed).
    size_t minLoaded = 50;
};

std::vector<SoundFormat> soundFormats()
{
    using namespace testwav;
    std::string float32s;
    for (int i = 0; i < 400; ++i)
        float32s += float32(float(std::sin(i * 0.1)));
    std::string pcm24;
    for (int i = 0; i < 300; ++i)
        pcm24 += int24(int32_t(std::lround(4000000.0 * std::sin(i * 0.1))));
    const std::string plain = wav(1, 16, 11025, 1000);
    const std::string extensible = riffWave(extensibleFmt(2, 24, 22050, kPcm), pcm24);
    const std::string floats = riffWave(fmtOf(kFloat, 1, 32, 8000, le16(0)), float32s, chunk("fact", le32(400)));
    // Two pages of audio: a copy that loses the last one still plays.
    const std::string noise = testogg::fixture("noise-mono.ogg");
    const std::string tone = testogg::fixture("tone-mono.ogg");
    // After the magic, garbage reaches the chunk walk or the page walk.
    auto format = [](const char* name, const char* file, const std::string& sample, size_t magic) {
        return sweep::Format{name, file, sweep::bytesOf(sample), sweep::bytesOf(sample.substr(0, magic)),
                             kMaxSoundDataBytes};
    };
    return {
        {format("WAV", "sound.wav", plain, 12)},
        {format("extensible WAV", "sound.wav", extensible, 12)},
        {format("float WAV", "sound.wav", floats, 12)},
        {format("Ogg Vorbis", "sound.ogg", noise, 4), false, 10},
        {format("Ogg Vorbis with its checksums made right", "sound.ogg", tone, 4), true, 30},
    };
}

TEST(CorruptionSweep, SoundsThroughTheSoundComponent)
{
    // A device that mixes nothing, so that buffers are made without a sound card.
    ASSERT_TRUE(useNullSoundDevice());
    ASSERT_TRUE(soundsystem::acquire()) << "no OpenAL null device: ALUT would never be reached";
    TempDir dir;
    ScopedWorkingDirectory inData(dir.path());
    for (const SoundFormat& sound : soundFormats())
    {
        const bool reseal = sound.resealPages;
        const sweep::Outcome outcome = sweep::run(sound.format, sweep::Plan{}, [reseal](const std::string& path) {
            if (reseal)
            {
                std::string bytes = readFile(path);
                testogg::resealAll(bytes);
                std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
            }
            SoundComponent component(path, ST_ENVIRONMENT, false);
            return component.getBuffer() != 0;
        });
        sweep::expectNoFaults(sound.format, outcome);
        EXPECT_GT(outcome.loaded, sound.minLoaded) << sound.format.name;
    }
    soundsystem::release();
}

// The sweep passes only if it can see a fault; these show that it does.
TEST(CorruptionSweep, NamesEveryCaseThatHoldsMoreThanTheCap)
{
    if (!allocations::counted())
        GTEST_SKIP() << "the sanitizer owns malloc in this build";
    TempDir dir;
    ScopedWorkingDirectory inData(dir.path());
    const sweep::Format format{"test", "case.bin", sweep::bytesOf("0123456789"), sweep::bytesOf("01"), 64 << 10};
    // Cases of 8 or more bytes allocate a megabyte through malloc, as a C
    // library would, and hold it while a second one is made.
    const sweep::Outcome outcome = sweep::run(format, sweep::Plan{0, 0, 1}, [](const std::string& path) {
        if (readFile(path).size() < 8)
            return false;
        void* first = allocate(1 << 20);
        void* second = allocateZeroed(1, 1 << 20);
        std::free(first);
        std::free(second);
        return true;
    });
    EXPECT_EQ(outcome.cases, 10u);
    EXPECT_EQ(outcome.loaded, 2u);
    ASSERT_EQ(outcome.faults.size(), 2u);
    EXPECT_EQ(outcome.faults[0].rfind("truncated to 8 of 10 bytes: held ", 0), 0u) << outcome.faults[0];
    EXPECT_EQ(outcome.faults[1].rfind("truncated to 9 of 10 bytes: held ", 0), 0u) << outcome.faults[1];
    EXPECT_GE(outcome.peakBytes, size_t(2) << 20);
    EXPECT_LT(outcome.peakBytes, (size_t(2) << 20) + (64 << 10));
}

TEST(CorruptionSweep, RequestsThatFailCountAsHeld)
{
    if (!allocations::counted())
        GTEST_SKIP() << "the sanitizer owns malloc in this build";
    allocations::beginPeak();
    // More than any machine has: refused, but the request was the fault.
    void* refused = allocate(size_t(1) << 50);
    EXPECT_EQ(refused, nullptr);
    EXPECT_GE(allocations::peakSinceBegin(), size_t(1) << 50);
}

// A crash shows as a fatal signal, or in the sanitizer build as its report.
TEST(CorruptionSweepDeathTest, ACaseThatHangsOrCrashesIsNamed)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case
    {
        const char* name;
        void (*fault)();
        const char* message;
    };
    const Case cases[] = {
        {"hang", [] { std::this_thread::sleep_for(std::chrono::seconds(10)); },
         "hang \\(over 200 ms\\) in case: test truncated to 3 of 4 bytes"},
        {"crash", [] { std::raise(SIGSEGV); }, "in case: test truncated to 3 of 4 bytes"},
    };
    TempDir dir;
    ScopedWorkingDirectory inData(dir.path());
    const sweep::Format format{"test", "case.bin", sweep::bytesOf("0123"), sweep::bytesOf("0"), 64 << 10};
    for (const Case& c : cases)
    {
        auto faultAtThree = [&c](const std::string& path) {
            if (readFile(path).size() == 3)
                c.fault();
            return false;
        };
        EXPECT_DEATH(sweep::run(format, sweep::Plan{0, 0, 1}, faultAtThree, std::chrono::milliseconds(200)),
                     c.message)
            << c.name;
    }
}

TEST(CorruptionSweep, CasesAreRebuiltFromTheirIndexAlone)
{
    const sweep::Format format{"test", "case.bin", sweep::Bytes(64, 0x55), sweep::bytesOf("MAGIC"), 0};
    const sweep::Plan plan{50, 50, 7};
    ASSERT_EQ(sweep::caseCount(format, plan), 164u);
    std::vector<sweep::Case> cases;
    for (size_t i = 0; i < sweep::caseCount(format, plan); ++i)
        cases.push_back(sweep::makeCase(format, plan, i));
    for (size_t i = 0; i < 64; ++i)
        EXPECT_EQ(cases[i].bytes.size(), i);
    for (size_t i = 64; i < 114; ++i)
    {
        ASSERT_EQ(cases[i].bytes.size(), 64u);
        int flipped = 0;
        for (unsigned char byte : cases[i].bytes)
            flipped += __builtin_popcount(byte ^ 0x55u);
        EXPECT_GE(flipped, 1) << cases[i].name;
        EXPECT_LE(flipped, 8) << cases[i].name;
    }
    size_t withMagic = 0;
    for (size_t i = 114; i < 164; ++i)
    {
        EXPECT_LE(cases[i].bytes.size(), 130u);
        if (cases[i].name.find("after the magic") != std::string::npos)
        {
            ++withMagic;
            EXPECT_EQ(std::string(cases[i].bytes.begin(), cases[i].bytes.begin() + 5), "MAGIC");
        }
    }
    EXPECT_GT(withMagic, 15u);
    // The same plan gives the same cases; another seed, other ones.
    EXPECT_EQ(sweep::makeCase(format, plan, 100).bytes, cases[100].bytes);
    EXPECT_EQ(sweep::makeCase(format, plan, 100).name, cases[100].name);
    EXPECT_NE(sweep::makeCase(format, sweep::Plan{50, 50, 8}, 100).bytes, cases[100].bytes);
}

}  // namespace
