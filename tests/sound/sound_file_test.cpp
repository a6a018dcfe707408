// Sounds as audio tools write them: every WAV variant and Ogg Vorbis read
// into 16-bit samples by the one loader the program and the data checker
// share, and from there into OpenAL buffers on the null device.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <AL/al.h>

#include "NullSoundDevice.h"
#include "TestOgg.h"
#include "TestSupport.h"
#include "TestWav.h"
#include "resources/Log.h"
#include "sound/SoundComponent.h"
#include "sound/SoundFile.h"
#include "sound/SoundManager.h"

using namespace testwav;

namespace
{

const bool kNullDevice = useNullSoundDevice();

// Half of full scale, as the fixtures and the tool-made files hold it.
int sine(double frequency, unsigned rate, size_t frame)
{
    return int(std::lround(16384.0 * std::sin(2.0 * M_PI * frequency * double(frame) / rate)));
}

// Compares a decoded tone with the sine it was made from at a few frames
// away from the ends (tools and codecs shape a tone's first and last few
// milliseconds).
// The second channel, if any, is at twice the frequency.
void expectTone(const PcmSound& pcm, double frequency, int tolerance, const std::string& name)
{
    const size_t frames = pcm.frames();
    ASSERT_GT(frames, 200u) << name;
    for (size_t frame : {frames / 5, frames / 3 + 7, frames / 2, 2 * frames / 3 + 3, 4 * frames / 5})
        for (unsigned c = 0; c < pcm.channels; ++c)
            EXPECT_NEAR(pcm.samples[frame * pcm.channels + c], sine(frequency * (c + 1), pcm.sampleRate, frame),
                        tolerance)
                << name << ", frame " << frame << ", channel " << c;
}

struct BufferFormat
{
    ALint channels = 0, frequency = 0, bits = 0, bytes = 0;
};

BufferFormat formatOf(ALuint buffer)
{
    BufferFormat f;
    alGetBufferi(buffer, AL_CHANNELS, &f.channels);
    alGetBufferi(buffer, AL_FREQUENCY, &f.frequency);
    alGetBufferi(buffer, AL_BITS, &f.bits);
    alGetBufferi(buffer, AL_SIZE, &f.bytes);
    return f;
}

// A data folder and a sound device; the sound components made here are
// deleted by the test.
class SoundFileTest : public ::testing::Test
{
protected:
    SoundFileTest() : cwd(dir.path()) {}
    void SetUp() override
    {
        ASSERT_TRUE(kNullDevice);
        testing::internal::CaptureStdout();
        manager = new SoundManager();
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(SoundManager::isAvailable());
    }
    void TearDown() override
    {
        testing::internal::CaptureStdout();
        manager->drop();
        testing::internal::GetCapturedStdout();
    }

    // The buffer a sound component makes of the file, as OpenAL holds it.
    BufferFormat componentBuffer(const std::string& file)
    {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        SoundComponent* sound = new SoundComponent(file, ST_ENVIRONMENT, false);
        testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(sound->getBuffer(), 0u) << file << ": " << err;
        const BufferFormat f = sound->getBuffer() != 0 ? formatOf(sound->getBuffer()) : BufferFormat();
        delete sound;
        return f;
    }

    TempDir dir;
    ScopedWorkingDirectory cwd;
    SoundManager* manager = nullptr;
};

struct Conversion
{
    const char* name;
    std::string bytes;
    bool readByAlut;
    unsigned channels;
    unsigned rate;
    std::vector<int16_t> samples;
};

std::vector<Conversion> conversions()
{
    const double nan = std::nan("");
    const double inf = HUGE_VAL;
    std::string pcm24;
    for (int32_t v : {0x7FFFFF, -0x800000, 0x400000, -1, 0xFF, -0x400000})
        pcm24 += int24(v);
    std::string float32s;
    for (double v : {1.0, -1.0, 0.5, 2.0, -7.5, nan, inf, -inf, -0.25})
        float32s += float32(float(v));
    std::string float64s;
    for (double v : {1.0, -1.0, -0.5, nan, 1e300, 0.125})
        float64s += float64(v);
    const std::string pcm32 = le32(0x7FFFFFFF) + le32(0x80000000u) + le32(0x40000000) + le32(0xFFFFFFFFu);
    const std::string stereo24 = int24(0x7FFFFF) + int24(-0x800000) + int24(0x123456) + int24(-0x123456);
    return {
        {"24-bit", riffWave(fmtOf(kPcm, 1, 24, 8000), pcm24), false, 1, 8000,
         {32767, -32768, 16384, -1, 0, -16384}},
        // Nine bytes of samples, so a pad byte before the chunk after them.
        {"24-bit, odd data and a chunk after", riffWave(fmtOf(kPcm, 1, 24, 8000), int24(-2) + int24(256) +
                                                int24(0x7FFFFF), "", chunk("LIST", "INFO")),
         false, 1, 8000, {-1, 1, 32767}},
        {"32-bit", riffWave(fmtOf(kPcm, 1, 32, 48000), pcm32), false, 1, 48000, {32767, -32768, 16384, -1}},
        {"32-bit float, with its fact chunk",
         riffWave(fmtOf(kFloat, 1, 32, 44100, le16(0)), float32s, chunk("fact", le32(9))), false, 1, 44100,
         {32767, -32768, 16384, 32767, -32768, 0, 32767, -32768, -8192}},
        {"64-bit float", riffWave(fmtOf(kFloat, 1, 64, 8000), float64s), false, 1, 8000,
         {32767, -32768, -16384, 0, 32767, 4096}},
        {"extensible 24-bit stereo", riffWave(extensibleFmt(2, 24, 44100, kPcm), stereo24), false, 2, 44100,
         {32767, -32768, 0x1234, -0x1235}},
        {"extensible, 24 valid bits of 32", riffWave(extensibleFmt(1, 32, 8000, kPcm, 24), pcm32), false, 1, 8000,
         {32767, -32768, 16384, -1}},
        {"extensible float", riffWave(extensibleFmt(1, 32, 22050, kFloat), float32(0.5f) + float32(-1.0f)),
         false, 1, 22050, {16384, -32768}},
        {"extensible 16-bit stereo", riffWave(extensibleFmt(2, 16, 22050, kPcm), le16(0x7FFF) + le16(0x8000)),
         false, 2, 22050, {32767, -32768}},
        {"extensible 8-bit", riffWave(extensibleFmt(1, 8, 8000, kPcm), std::string("\xFF\x00\x80\x7F", 4)), false, 1, 8000,
         {32512, -32768, 0, -256}},
        // Plain 8- and 16-bit PCM, which ALUT reads in the game, decoded as well
        // for whoever checks a data folder without a device.
        {"plain 16-bit", riffWave(fmtOf(kPcm, 1, 16, 22050), le16(0x7FFF) + le16(0x8000) + le16(5)), true, 1,
         22050, {32767, -32768, 5}},
        {"plain 8-bit stereo", riffWave(fmtOf(kPcm, 2, 8, 11025), std::string("\xFF\x00\x80\x81", 4)), true, 2, 11025,
         {32512, -32768, 0, 256}},
    };
}

}  // namespace

TEST_F(SoundFileTest, WavVariantsConvertToSixteenBitSamples)
{
    for (const Conversion& c : conversions())
    {
        dir.write("s.wav", c.bytes);
        const LoadedSound sound = loadSoundFile("s.wav");
        ASSERT_TRUE(sound.loaded) << c.name << ": " << sound.problem;
        EXPECT_EQ(sound.info.readByAlut(), c.readByAlut) << c.name;
        EXPECT_EQ(sound.pcm.channels, c.channels) << c.name;
        EXPECT_EQ(sound.pcm.sampleRate, c.rate) << c.name;
        EXPECT_EQ(sound.pcm.samples, c.samples) << c.name;
        EXPECT_EQ(sound.note, "") << c.name;

        // In the game only what ALUT does not read is decoded, into a
        // 16-bit buffer of the same samples; the rest is ALUT's as before.
        const LoadedSound game = loadSoundFile("s.wav", SoundDecoding::LeaveAlutFormats);
        EXPECT_TRUE(game.loaded) << c.name;
        EXPECT_EQ(game.pcm.samples.empty(), c.readByAlut) << c.name;
        const BufferFormat f = componentBuffer("s.wav");
        EXPECT_EQ(f.channels, ALint(c.channels)) << c.name;
        EXPECT_EQ(f.frequency, ALint(c.rate)) << c.name;
        const ALint bits = c.readByAlut ? ALint(sound.info.bitsPerSample) : 16;
        EXPECT_EQ(f.bits, bits) << c.name;
        EXPECT_EQ(f.bytes, ALint(c.samples.size()) * bits / 8) << c.name;
    }
}

TEST_F(SoundFileTest, OggVorbisDecodesToTheToneItHolds)
{
    const struct
    {
        const char* file;
        unsigned channels;
        unsigned rate;
        size_t frames;
    } cases[] = {
        {"tone-mono.ogg", 1, 22050, 1103},
        {"tone-stereo.ogg", 2, 44100, 2205},
    };
    for (const auto& c : cases)
    {
        dir.write(c.file, testogg::fixture(c.file));
        const LoadedSound sound = loadSoundFile(c.file);
        ASSERT_TRUE(sound.loaded) << c.file << ": " << sound.problem;
        EXPECT_EQ(sound.info.encoding, SoundEncoding::OggVorbis);
        EXPECT_EQ(sound.pcm.channels, c.channels) << c.file;
        EXPECT_EQ(sound.pcm.sampleRate, c.rate) << c.file;
        EXPECT_EQ(sound.pcm.frames(), c.frames) << c.file;
        // Lossy: within a few percent of the half-scale sine.
        expectTone(sound.pcm, 441.0, 700, c.file);
        const BufferFormat f = componentBuffer(c.file);
        EXPECT_EQ(f.channels, ALint(c.channels)) << c.file;
        EXPECT_EQ(f.frequency, ALint(c.rate)) << c.file;
        EXPECT_EQ(f.bits, 16) << c.file;
        EXPECT_EQ(f.bytes, ALint(c.frames * c.channels * 2)) << c.file;
    }
}

// What SoX writes for each option an audio editor offers (it writes
// WAVE_FORMAT_EXTENSIBLE above 16 bits or 2 channels, as editors do): the
// accepted ones load as the tone they hold, the others are refused by name.
TEST_F(SoundFileTest, FilesAsSoxWritesThemLoadOrAreRefusedByName)
{
    if (std::system("sox --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "sox is not installed";
    const struct
    {
        const char* name;
        const char* options;  // output format options and file
        bool extensible;
        int tolerance;
        const char* refusal;  // null when it loads
    } cases[] = {
        {"16-bit mono", "-e signed -b 16 -c 1 -r 22050 s.wav", false, 2, nullptr},
        {"16-bit stereo", "-e signed -b 16 -c 2 -r 44100 s.wav", false, 2, nullptr},
        {"8-bit mono", "-e unsigned -b 8 -c 1 -r 11025 s.wav", false, 260, nullptr},
        {"24-bit mono", "-e signed -b 24 -c 1 -r 48000 s.wav", true, 2, nullptr},
        {"24-bit stereo", "-e signed -b 24 -c 2 -r 44100 s.wav", true, 2, nullptr},
        {"32-bit stereo", "-e signed -b 32 -c 2 -r 96000 s.wav", true, 2, nullptr},
        {"32-bit float mono", "-e floating-point -b 32 -c 1 -r 44100 s.wav", false, 2, nullptr},
        {"32-bit float stereo", "-e floating-point -b 32 -c 2 -r 22050 s.wav", false, 2, nullptr},
        {"64-bit float mono", "-e floating-point -b 64 -c 1 -r 8000 s.wav", false, 2, nullptr},
        {"Ogg Vorbis mono", "-c 1 -r 16000 s.ogg", false, 700, nullptr},
        {"Ogg Vorbis stereo", "-c 2 -r 48000 s.ogg", false, 700, nullptr},
        {"16-bit, 3 channels", "-e signed -b 16 -c 3 -r 22050 s.wav", true, 0, "is a WAV file of 3 channels"},
        {"mu-law", "-e mu-law -c 1 -r 8000 s.wav", false, 0, "format 7, mu-law"},
        {"A-law", "-e a-law -c 1 -r 8000 s.wav", false, 0, "format 6, A-law"},
        {"IMA ADPCM", "-e ima-adpcm -c 1 -r 8000 s.wav", false, 0, "format 17, IMA ADPCM"},
        {"Ogg Vorbis, 3 channels", "-c 3 -r 22050 s.ogg", false, 0,
         "is an Ogg Vorbis file of 3 channels (1 or 2 accepted)"},
    };
    for (const auto& c : cases)
    {
        const std::string options = c.options;
        const std::string file = options.substr(options.rfind(' ') + 1);
        std::remove(file.c_str());
        // One sine a channel, at 441 Hz times its number. -D: no dither, so
        // that the 16-bit files hold the tone exactly.
        const int channels = options[options.find("-c ") + 3] - '0';
        std::string command = "sox -D -n " + options + " synth 0.05";
        for (int channel = 1; channel <= channels; ++channel)
            command += " sine " + std::to_string(441 * channel);
        command += " vol 0.5 2>/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        const LoadedSound sound = loadSoundFile(file);
        if (c.refusal != nullptr)
        {
            EXPECT_FALSE(sound.loaded) << c.name;
            EXPECT_NE(sound.problem.find(c.refusal), std::string::npos) << c.name << ": " << sound.problem;
            continue;
        }
        ASSERT_TRUE(sound.loaded) << c.name << ": " << sound.problem;
        EXPECT_EQ(sound.info.extensible, c.extensible) << c.name;
        const unsigned rate = sound.pcm.sampleRate;
        EXPECT_EQ(sound.pcm.frames(), size_t(std::lround(rate * 0.05))) << c.name;
        expectTone(sound.pcm, 441.0, c.tolerance, c.name);
        const BufferFormat f = componentBuffer(file);
        EXPECT_EQ(f.channels, ALint(sound.pcm.channels)) << c.name;
        EXPECT_EQ(f.frequency, ALint(rate)) << c.name;
        const ALint bits = sound.info.readByAlut() ? ALint(sound.info.bitsPerSample) : 16;
        EXPECT_EQ(f.bits, bits) << c.name;
        EXPECT_EQ(f.bytes, ALint(sound.pcm.samples.size()) * bits / 8) << c.name;
    }
}

namespace
{

struct OggCase
{
    const char* name;
    std::string bytes;
    const char* refusal;  // a phrase of the line
};

std::vector<OggCase> badOggs()
{
    using namespace testogg;
    const std::string tone = fixture("tone-mono.ogg");
    const std::vector<Page> page = pages(tone);  // identification, other headers, audio
    // An edit and, unless told not to, the checksum made right again, so
    // that the page is damaged only as meant.
    auto edited = [&](size_t at, const std::string& bytes, size_t pageIndex) {
        std::string b = tone;
        b.replace(at, bytes.size(), bytes);
        reseal(b, page[pageIndex]);
        return b;
    };
    std::string damagedSetup = tone;
    damagedSetup.replace(page[1].offset + 400, 64, std::string(64, '\x5A'));
    reseal(damagedSetup, page[1]);
    std::string badChecksum = tone;
    badChecksum[page[1].offset + 400] ^= 0x20;
    // The headers alone, their last page marked as the end of the stream.
    std::string headersOnly = tone.substr(0, page[2].offset);
    headersOnly[page[1].offset + kFlags] = char(kLastPage);
    reseal(headersOnly, page[1]);
    std::string otherStream = tone;
    otherStream[page[2].offset + kSerial] ^= 1;
    reseal(otherStream, page[2]);
    std::string junkBetween = tone;
    junkBetween.insert(page[2].offset, "junk");

    return {
        {"3 channels", edited(testogg::kChannels, "\x03", 0), "is an Ogg Vorbis file of 3 channels (1 or 2 accepted)"},
        {"no channels", edited(testogg::kChannels, std::string(1, '\0'), 0), "of 0 channels"},
        {"rate 500", edited(testogg::kRate, testwav::le32(500), 0), "500 samples a second (1000 to 192000 accepted)"},
        {"rate 200000", edited(testogg::kRate, testwav::le32(200000), 0), "200000 samples a second"},
        {"Vorbis version 1", edited(kIdentification + 7, "\x01", 0), "Vorbis version 1"},
        {"block sizes reversed", edited(kIdentification + 28, "\x8B", 0), "damaged identification header"},
        {"not Vorbis", edited(kIdentification + 1, "theora", 0), "not a Vorbis identification header"},
        {"cut inside the audio page", tone.substr(0, page[2].offset + 100), "cut short: the page at byte 3452"},
        {"cut inside a page header", tone.substr(0, page[2].offset + 10), "the page header at byte 3452"},
        {"cut inside the segment table", tone.substr(0, page[1].offset + 30), "the segment table at byte 58"},
        {"cut after the headers", tone.substr(0, page[2].offset), "its last page does not end the stream"},
        {"only the magic", "OggS", "cut short: the page header at byte 0"},
        {"damaged page with data after it", edited(page[2].offset, "Ogg\x01", 1), "damaged page at byte 3452"},
        {"junk between pages", junkBetween, "damaged page at byte 3452"},
        {"page of version 1", edited(page[1].offset + 4, "\x01", 1), "page of version 1 at byte 58"},
        {"unknown page flags", edited(page[1].offset + kFlags, "\x08", 1), "unknown flags"},
        {"a page of another stream", otherStream, "more than one stream at byte 3452"},
        {"two files end to end", tone + tone, "data after the end of its stream at byte 3791"},
        {"bytes after the end", tone + "\n", "data after the end of its stream"},
        {"a second first page", edited(page[1].offset + kFlags, "\x02", 1), "more than one stream at byte 58"},
        // Sound pages, but the decoder cannot make a stream of them.
        {"setup header damaged", damagedSetup, "cannot be decoded: its Vorbis headers are damaged"},
        {"setup header's checksum wrong", badChecksum, "cannot be decoded"},
        {"headers and no audio", headersOnly, "is an Ogg Vorbis file without samples"},
    };
}

}  // namespace

TEST_F(SoundFileTest, BadOggFilesAreRefusedSayingWhatIsWrong)
{
    for (const OggCase& c : badOggs())
    {
        dir.write("s.ogg", c.bytes);
        const LoadedSound sound = loadSoundFile("s.ogg");
        EXPECT_FALSE(sound.loaded) << c.name;
        EXPECT_FALSE(sound.unreadable) << c.name;
        EXPECT_TRUE(sound.pcm.samples.empty()) << c.name;
        EXPECT_EQ(sound.problem.rfind("Sound refused: s.ogg is an ", 0), 0u) << c.name << ": " << sound.problem;
        EXPECT_NE(sound.problem.find(c.refusal), std::string::npos) << c.name << ": " << sound.problem;
    }
}

// A page lost from the middle of the stream (the next one's sequence number
// skips it): the decoder skips the gap, the rest plays, and the loss is
// reported once.
TEST_F(SoundFileTest, AMissingPageIsSkippedAndReported)
{
    std::string noise = testogg::fixture("noise-mono.ogg");
    const std::vector<testogg::Page> page = testogg::pages(noise);
    ASSERT_EQ(page.size(), 4u);  // identification, the other headers, two of audio
    dir.write("whole.ogg", noise);
    const LoadedSound whole = loadSoundFile("whole.ogg");
    ASSERT_TRUE(whole.loaded) << whole.problem;
    EXPECT_EQ(whole.note, "");
    EXPECT_EQ(whole.pcm.frames(), 12000u);

    noise[page[3].offset + testogg::kSequence] = 4;
    testogg::reseal(noise, page[3]);
    dir.write("noise.ogg", noise);
    const LoadedSound holed = loadSoundFile("noise.ogg");
    ASSERT_TRUE(holed.loaded) << holed.problem;
    EXPECT_EQ(holed.note, "Sound noise.ogg: 1 stretch of its Ogg stream damaged or missing, skipped");
    EXPECT_GT(holed.pcm.frames(), 10000u);

    // The component plays it and says so through the data-file problem route.
    std::vector<std::pair<std::string, std::string>> problems;
    setProblemListener([&](const std::string& file, const std::string& line) { problems.emplace_back(file, line); });
    const BufferFormat f = componentBuffer("noise.ogg");
    setProblemListener(nullptr);
    EXPECT_EQ(f.bytes, ALint(holed.pcm.samples.size() * 2));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].first, "noise.ogg");
    EXPECT_EQ(problems[0].second, holed.note);
}

// A sound through our own decoding logs what one through ALUT logs; a
// refused one gives the sound library's load error, then the line naming
// the file, which the data checker collects as a problem of that file.
TEST_F(SoundFileTest, ComponentsOfDecodedSoundsLogAsAlutOnesDo)
{
    dir.write("tone.ogg", testogg::fixture("tone-mono.ogg"));
    dir.write("float.wav", riffWave(fmtOf(kFloat, 1, 32, 8000), float32(0.5f) + float32(-0.5f)));
    dir.write("bad.ogg", testogg::fixture("tone-mono.ogg").substr(0, 1000));
    std::string noValidBits = riffWave(extensibleFmt(1, 24, 8000, kPcm), int24(1) + int24(2));
    put16(noValidBits, kValidBits, 0);
    dir.write("bad.wav", noValidBits);
    for (const char* file : {"tone.ogg", "float.wav"})
    {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        SoundComponent* sound = manager->addSoundComponent(new SoundComponent(file, ST_ENVIRONMENT, true));
        const std::string err = testing::internal::GetCapturedStderr();
        const std::string out = testing::internal::GetCapturedStdout();
        ASSERT_NE(sound->getBuffer(), 0u) << file;
        EXPECT_EQ(out, std::string("Engine sound: ") + file + "\n??? SoundComponend - Constructor\nBuffer" +
                           std::to_string(sound->getBuffer()) + "\n");
        EXPECT_EQ(err, "Sound component not attached to any Scene Object! Using default values\n");
        ALint looping = 0;
        alGetSourcei(sound->getSource(), AL_LOOPING, &looping);
        EXPECT_EQ(looping, AL_TRUE) << file;
        sound->play();
        EXPECT_TRUE(sound->isPlaying()) << file;
    }

    const struct
    {
        const char* file;
        const char* line;
    } refused[] = {
        {"bad.ogg", "Sound refused: bad.ogg is an Ogg file cut short: the page at byte 58 declares 3353 bytes, "
                    "901 are there"},
        {"bad.wav", "Sound refused: bad.wav is an extensible WAV file claiming 0 valid bits in 24-bit samples"},
        {"none.ogg", "Sound refused: none.ogg does not exist or is not a file"},
    };
    for (const auto& c : refused)
    {
        std::vector<std::pair<std::string, std::string>> problems;
        setProblemListener(
            [&](const std::string& file, const std::string& line) { problems.emplace_back(file, line); });
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        SoundComponent* sound = manager->addSoundComponent(new SoundComponent(c.file, ST_ENVIRONMENT, true));
        const std::string err = testing::internal::GetCapturedStderr();
        const std::string out = testing::internal::GetCapturedStdout();
        setProblemListener(nullptr);
        const std::string error = std::string(c.file) == "none.ogg" ? "I/O error" : "Unsupported file type";
        EXPECT_EQ(err, "Error loading file: '" + error + "'\n" + c.line + "\n");
        EXPECT_EQ(out, std::string("Engine sound: ") + c.file + "\n??? SoundComponend - Constructor\nBuffer0\n");
        EXPECT_EQ(sound->getBuffer(), 0u);
        EXPECT_EQ(problems, (std::vector<std::pair<std::string, std::string>>{{c.file, c.line}}));
    }
}

// The decoded size is held to the cap while decoding, whatever the stream
// claims its length to be.
TEST(DecodeSound, AnOggStreamDecodingPastTheCapIsRefused)
{
    const std::string tone = testogg::fixture("tone-mono.ogg");
    const auto* bytes = reinterpret_cast<const unsigned char*>(tone.data());
    SoundInfo info;
    std::string reason;
    ASSERT_TRUE(checkSoundData(bytes, tone.size(), info, reason)) << reason;
    PcmSound pcm;
    const DecodeResult fits = decodeSound(bytes, tone.size(), info, pcm, 1103 * 2);
    EXPECT_TRUE(fits.decoded) << fits.reason;
    EXPECT_EQ(pcm.frames(), 1103u);
    const DecodeResult over = decodeSound(bytes, tone.size(), info, pcm, 1102 * 2);
    EXPECT_FALSE(over.decoded);
    EXPECT_EQ(over.reason, "is an Ogg Vorbis file that decodes to more than the 2204 bytes of samples accepted");
    EXPECT_TRUE(pcm.samples.empty());
}
