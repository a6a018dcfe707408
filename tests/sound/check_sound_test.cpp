/*
 * Tests the sound checker on bytes in memory, on files by name, and against what ALUT really
 * loads. Tables of good and damaged files are built first; the tests then run them through the
 * checker and compare either the declared format or a phrase of the refusal. The same good WAV
 * files serve for acceptance, for truncation at each length and for loading into OpenAL buffers,
 * so a row added there must hold in all three. Offsets used to damage a file fit only the header
 * layout it was built with.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <AL/alut.h>

#include "TestOgg.h"
#include "TestSupport.h"
#include "TestWav.h"
#include "sound/CheckSound.h"
#include "sound/SoundManager.h"

using namespace testwav;

namespace
{

// The length is passed along with the pointer, so zero bytes inside the file do not end it.
bool check(const std::string& bytes, SoundInfo& info, std::string& reason)
{
    return checkSoundData(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), info, reason);
}

// A file the checker must accept and the values it must report. They are written out by hand
// instead of being computed from the bytes, so that a mistake in the builder shows up too.
struct GoodSound
{
    const char* name;
    std::string bytes;
    unsigned channels;
    unsigned bits;
    unsigned rate;
    // Bytes of samples without the pad byte: 101 frames of 8-bit mono are 101 here, though the
    // chunk takes up 102 in the file.
    uint32_t dataBytes;
};

std::vector<GoodSound> goodSounds()
{
    // An 18-byte fmt chunk (with the extension size field) and odd-sized
    // chunks whose pad byte ALUT skips.
    std::string wideFmt = wav(1, 16, 22050, 10);
    // Offset 16 is the fmt chunk's size field, just before its body at 20.
    wideFmt.replace(16, 4, le32(18));
    // The 16-byte body ends at 20 + 16 = 36. Inserting here moves the data chunk two bytes on, so
    // kDataSize no longer fits this file.
    wideFmt.insert(36, le16(0));
    // The RIFF size leaves out the first 8 bytes. The file grew from 64 to 66 bytes, so the field
    // goes from 56 to 58; left alone, it would contradict the file's length.
    put32(wideFmt, kRiffSize, uint32_t(wideFmt.size() - 8));
    return {
        {"mono 16-bit", wav(1, 16, 22050, 100), 1, 16, 22050, 200},
        {"stereo 16-bit", wav(2, 16, 44100, 100), 2, 16, 44100, 400},
        {"mono 8-bit", wav(1, 8, 8000, 101), 1, 8, 8000, 101},
        {"stereo 8-bit", wav(2, 8, 11025, 50), 2, 8, 11025, 100},
        {"odd chunk before the data", wav(1, 16, 22050, 10, chunk("LIST", "abc")), 1, 16, 22050, 20},
        {"chunk after the data", wav(1, 16, 22050, 10, "", chunk("cue ", "12345")), 1, 16, 22050, 20},
        {"18-byte fmt chunk", wideFmt, 1, 16, 22050, 20},
        {"odd 8-bit data", wav(1, 8, 8000, 7, "", chunk("LIST", "x")), 1, 8, 8000, 7},
    };
}

// A damaged file and why it must be refused. Only a phrase is compared, so the rest of the message
// may be reworded without touching the table.
struct BadSound
{
    const char* name;
    std::string bytes;
    const char* reason;  // a phrase the refusal must contain
};

std::vector<BadSound> badSounds()
{
    // The undamaged base of most rows: 200 bytes of samples after a 44-byte header, 244 in all,
    // with a RIFF size of 236.
    const std::string good = wav(1, 16, 22050, 100);
    // Works on a copy, so the rows do not add to each other's damage.
    auto with32 = [&](size_t at, uint32_t v) {
        std::string b = good;
        put32(b, at, v);
        return b;
    };
    auto with16 = [&](size_t at, uint16_t v) {
        std::string b = good;
        put16(b, at, v);
        return b;
    };
    // The RIFF size agrees with the file; only the data chunk lies.
    std::string huge = good;
    // One 16-bit frame over the limit. The file is far shorter than that as well, so the expected
    // phrase also requires the limit to be reported ahead of the missing bytes.
    put32(huge, kDataSize, kMaxSoundDataBytes + 2);
    std::string dataFirst = "WAVE" + chunk("data", "abcd") + chunk("fmt ", fmtBody(1, 16, 22050));
    // The size is taken while the string still lacks its RIFF header, which is just what the field
    // must hold. Both chunks are intact; only their order is wrong.
    dataFirst = "RIFF" + le32(uint32_t(dataFirst.size())) + dataFirst;
    // The LIST chunk is whole, so the reader reaches the end of the file properly and finds no
    // data there.
    std::string noData = "WAVE" + chunk("fmt ", fmtBody(1, 16, 22050)) + chunk("LIST", "abcd");
    noData = "RIFF" + le32(uint32_t(noData.size())) + noData;
    std::string lyingList = wav(1, 16, 22050, 10, chunk("LIST", "abcd"));
    put32(lyingList, kDataSize, 4000);  // the LIST chunk's size, where the data size would be
    std::string au = readFile(hostileDir() + "/snd/overread.au");
    put32(au, 8, uint32_t(au.size() - 44));  // whole, and still refused

    // Some rows break two rules at once, which fixes the order of the checks. A rate of 0 or six
    // channels also contradicts the byte rate or block size left in the header, yet the rate or
    // the channel count must be named. In the last row 38 bytes are declared where 40 are present,
    // so nothing is cut short, but 38 / 4 leaves half a stereo frame.
    return {
        {"hostile huge-alloc.wav", readFile(hostileDir() + "/snd/huge-alloc.wav"), "cut short"},
        {"hostile overread.au", readFile(hostileDir() + "/snd/overread.au"), "Sun .au"},
        {"a whole .au file", au, "Sun .au"},
        {"empty", "", "no RIFF header"},
        {"RIFX (big-endian)", "RIFX" + good.substr(4), "no RIFF header"},
        {"WAV data behind an Ogg page's magic", "OggS" + good.substr(4), "is an Ogg file"},
        {"RIFF but AVI", good.substr(0, 8) + "AVI " + good.substr(12), "not a WAVE"},
        {"RIFF size beyond the file", with32(kRiffSize, uint32_t(good.size())), "cut short"},
        {"data size beyond the file", with32(kDataSize, 202), "cut short"},
        {"other chunk beyond the file", lyingList, "'LIST' chunk declares 4000"},
        {"more than 64 MB declared", huge, "more than the 64 MB"},
        {"16-bit float", with16(kFormat, 3), "16-bit float samples (32 or 64 accepted)"},
        {"mu-law", with16(kFormat, 7), "format 7, mu-law"},
        {"Microsoft ADPCM", with16(kFormat, 2), "format 2, Microsoft ADPCM"},
        {"unknown format", with16(kFormat, 0x1234), "format 4660 (only PCM"},
        {"extensible in 16 bytes", with16(kFormat, 0xFFFE), "extensible WAV file with a fmt chunk of 16 bytes"},
        {"no channels", with16(kChannels, 0), "0 channels"},
        {"six channels", with16(kChannels, 6), "6 channels"},
        {"12-bit", with16(kBits, 12), "12-bit samples (8, 16, 24 or 32 accepted)"},
        {"rate 0", with32(kRate, 0), "0 samples a second"},
        {"rate 4 GHz", with32(kRate, 0xFFFFFFFFu), "4294967295 samples a second"},
        {"block size disagrees", with16(kBlockAlign, 4), "block size or byte rate"},
        {"byte rate disagrees", with32(kByteRate, 1), "block size or byte rate"},
        {"short fmt chunk", with32(16, 14), "fmt chunk of 14 bytes"},
        {"data before fmt", dataFirst, "before its fmt chunk"},
        {"no data chunk", noData, "without a data chunk"},
        {"empty data", wav(1, 16, 22050, 0), "without samples"},
        {"half a stereo frame", wav(2, 16, 22050, 10, "", "").replace(kDataSize, 4, le32(38)), "whole frames"},
    };
}

// The variants beyond plain 8- and 16-bit PCM, damaged where each can be.
std::vector<BadSound> badVariants()
{
    // Ten stereo frames of 24 bits, at 6 bytes each.
    const std::string frames24 = std::string(60, '\x11');
    const std::string ext24 = riffWave(extensibleFmt(2, 24, 44100, kPcm), frames24);
    // Edits one 16-bit field of the extensible file. At kSubFormat this changes only the code at
    // the front of the GUID and keeps its standard tail, so the refusal can name the format
    // instead of printing the GUID.
    auto ext = [&](size_t at, uint16_t v) {
        std::string b = ext24;
        put16(b, at, v);
        return b;
    };
    std::string unknownGuid = ext24;
    // The last of the GUID's 16 bytes, which the expected text shows as the final 72.
    unknownGuid[kSubFormat + 15] = '\x72';
    std::string ambisonic = ext24;  // B-format: PCM under another GUID
    // The explicit length is needed because the literal holds zero bytes. In the expected text the
    // GUID's first three groups read low byte first, so the bytes 21 07 appear as 0721.
    ambisonic.replace(kSubFormat, 16, std::string("\x01\x00\x00\x00\x21\x07\xD3\x11\x86\x44\xC8\xC1\xCA\x00\x00\x00", 16));
    // The chunk shortened to 18 bytes; its extension size still says 22.
    std::string shortExtensible = riffWave(extensibleFmt(1, 24, 8000, kPcm).substr(0, 18), frames24);
    std::string hugeFloat = riffWave(fmtOf(kFloat, 1, 32, 8000), std::string(8, '\0'));
    // A plain 16-byte fmt body keeps the data size at kDataSize. The 4 extra bytes are one mono
    // float frame, so the size breaks the limit but not the frame rule.
    put32(hugeFloat, kDataSize, kMaxSoundDataBytes + 4);
    // Nine bytes of 24-bit stereo are one and a half frames of 6 bytes; the chunk declares 9 and
    // its pad byte does not count. The 64-bit float row declares 8000 bytes a second where 8000
    // frames of 8 bytes need 64000.
    return {
        {"extensible sub-format GUID unknown", unknownGuid, "unknown sub-format {00000001-0000-0010-8000-00AA00389B72}"},
        {"extensible Ambisonic B-format", ambisonic, "unknown sub-format {00000001-0721-11D3-8644-C8C1CA000000}"},
        {"extensible mu-law", ext(kSubFormat, 7), "sub-format 7, mu-law"},
        {"extensible MP3", ext(kSubFormat, 0x55), "sub-format 85, MP3"},
        {"extensible of extensible", ext(kSubFormat, kExtensible), "sub-format 65534"},
        {"extensible declaring 30 bytes of extension in 22", ext(kExtensionSize, 30), "declares 30 bytes of extension"},
        {"extensible declaring none", ext(kExtensionSize, 0), "declares 0 bytes of extension"},
        {"extensible in 18 bytes", shortExtensible, "fmt chunk of 18 bytes (40 at least)"},
        {"no valid bits", ext(kValidBits, 0), "claiming 0 valid bits in 24-bit samples"},
        {"more valid bits than the container", ext(kValidBits, 25), "claiming 25 valid bits"},
        {"float with fewer valid bits",
         riffWave(extensibleFmt(1, 32, 8000, kFloat, 24), std::string(8, '\0')), "24 valid bits in 32-bit"},
        {"extensible 16-bit float", riffWave(extensibleFmt(1, 16, 8000, kFloat), std::string(8, '\0')),
         "16-bit float samples"},
        {"extensible 3 channels", riffWave(extensibleFmt(3, 16, 8000, kPcm), std::string(12, '\0')), "3 channels"},
        {"extensible block size disagrees", ext(kBlockAlign, 4), "block size or byte rate"},
        {"extensible data cut short", ext24.substr(0, ext24.size() - 1), "cut short"},
        {"24-bit half a frame", riffWave(fmtOf(kPcm, 2, 24, 8000), std::string(9, '\0')), "not whole frames of 6"},
        {"8-bit float", riffWave(fmtOf(kFloat, 1, 8, 8000), std::string(8, '\0')), "8-bit float"},
        {"48-bit", riffWave(fmtOf(kPcm, 1, 48, 8000), std::string(12, '\0')), "48-bit samples"},
        {"64-bit float, byte rate disagrees",
         riffWave(fmtOf(kFloat, 1, 64, 8000), std::string(16, '\0')).replace(kByteRate, 4, le32(8000)),
         "block size or byte rate"},
        {"float declaring more than 64 MB", hugeFloat, "more than the 64 MB"},
        {"float rate 0", riffWave(fmtOf(kFloat, 1, 32, 0), std::string(8, '\0')), "0 samples a second"},
    };
}

// Accepted files of the variants ALUT does not read, for the truncations.
std::vector<std::pair<const char*, std::string>> goodVariants()
{
    // The float row has an 18-byte fmt chunk with an empty extension, and its fact chunk gives 16
    // / 4 = 4 frames. The odd 24-bit row puts a pad byte between its chunks and another at the end
    // of the file, so the truncations also cut a file that lacks nothing but padding.
    return {
        {"extensible 24-bit stereo", riffWave(extensibleFmt(2, 24, 44100, kPcm), std::string(60, '\x11'))},
        {"32-bit float with fact", riffWave(fmtOf(kFloat, 1, 32, 8000, le16(0)), std::string(16, '\x3F'),
                                            chunk("fact", le32(4)))},
        {"64-bit float", riffWave(fmtOf(kFloat, 2, 64, 8000), std::string(32, '\0'))},
        {"24-bit odd data", riffWave(fmtOf(kPcm, 1, 24, 8000), std::string(9, '\1'), "", chunk("LIST", "x"))},
        {"Ogg Vorbis mono", testogg::fixture("tone-mono.ogg")},
        {"Ogg Vorbis stereo", testogg::fixture("tone-stereo.ogg")},
    };
}

}  // namespace

TEST(CheckSound, AcceptsPcmWavFilesWithWhatTheyDeclare)
{
    // Failures are reported without stopping, so one run shows each row that went wrong.
    for (const GoodSound& s : goodSounds())
    {
        SoundInfo info;
        std::string reason;
        EXPECT_TRUE(check(s.bytes, info, reason)) << s.name << ": " << reason;
        EXPECT_EQ(info.channels, s.channels) << s.name;
        EXPECT_EQ(info.bitsPerSample, s.bits) << s.name;
        EXPECT_EQ(info.sampleRate, s.rate) << s.name;
        EXPECT_EQ(info.dataBytes, s.dataBytes) << s.name;
    }
}

TEST(CheckSound, RefusesBadFilesSayingWhatIsWrong)
{
    std::vector<BadSound> cases = badSounds();
    // Taken by non-const reference so that the file bytes can be moved, not copied, into the joint
    // list; the temporary vector lives until the loop ends.
    for (BadSound& variant : badVariants())
        cases.push_back(std::move(variant));
    for (const BadSound& s : cases)
    {
        SoundInfo info;
        std::string reason;
        EXPECT_FALSE(check(s.bytes, info, reason)) << s.name;
        EXPECT_NE(reason.find(s.reason), std::string::npos) << s.name << ": \"" << reason << "\"";
    }
}

TEST(CheckSound, EveryTruncationOfAGoodFileIsRefused)
{
    // Lengths run from 0 to one byte short of the whole file, which the acceptance test covers.
    for (const GoodSound& s : goodSounds())
        for (size_t length = 0; length < s.bytes.size(); ++length)
        {
            // Cutting a chunk after the data leaves what ALUT reads whole,
            // but the RIFF size no longer matches the file.
            SoundInfo info;
            std::string reason;
            EXPECT_FALSE(check(s.bytes.substr(0, length), info, reason)) << s.name << " cut to " << length;
        }
    // An Ogg file cut where one page ends and the next begins is whole page
    // by page; its last page then does not end the stream.
    for (const auto& [name, bytes] : goodVariants())
    {
        SoundInfo info;
        std::string reason;
        // The whole file must pass first; otherwise the refusals below would prove nothing about
        // the cuts.
        ASSERT_TRUE(check(bytes, info, reason)) << name << ": " << reason;
        for (size_t length = 0; length < bytes.size(); ++length)
            EXPECT_FALSE(check(bytes.substr(0, length), info, reason)) << name << " cut to " << length;
    }
}

// Covers what the bytes alone cannot show: the name's ending, a missing file, a directory and the
// size on disk. tone.wav and tone.RAW hold the same bytes, so only the name can make the
// difference between them.
TEST(CheckSound, ChecksFilesByNameAndSize)
{
    TempDir dir;
    const std::string good = wav(1, 16, 22050, 10);
    dir.write("tone.wav", good);
    dir.write("tone.RAW", good);
    // Writing a file inside it makes folder.wav a directory, despite its ending.
    dir.write("folder.wav/x", "");
    {
        // The inner block closes the stream, so the bytes are on disk before the file is resized.
        std::ofstream big(dir.path() + "/big.wav", std::ios::binary);
        big << good;
    }
    // Grows the file to 2 MiB past the sample limit without building that much data in memory. The
    // header still describes ten frames, so the expected refusal has to come from the file's size.
    std::filesystem::resize_file(dir.path() + "/big.wav", uint64_t(kMaxSoundDataBytes) + (2u << 20));

    const struct
    {
        const char* file;
        bool accepted;
        const char* reason;
    } cases[] = {
        {"tone.wav", true, ""},
        {"tone.RAW", false, "bare samples"},
        {"missing.wav", false, "does not exist"},
        {"folder.wav", false, "not a file"},
        {"big.wav", false, "more than the"},
    };
    for (const auto& c : cases)
    {
        SoundInfo info;
        std::string reason;
        EXPECT_EQ(checkSoundFile(dir.path() + "/" + c.file, info, reason), c.accepted) << c.file;
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.file << ": \"" << reason << "\"";
    }
}

// The check is only worth something if ALUT then makes a buffer of exactly
// what it accepted.
TEST(CheckSound, AlutLoadsAcceptedFilesToTheirDeclaredFormat)
{
    TempDir dir;
    // Declared after the folder and so destroyed before it: the process leaves the directory
    // before it is removed.
    ScopedWorkingDirectory cwd(dir.path());
    // Comes before the ALUT and OpenAL calls below, which need an initialised library and a
    // current context.
    SoundManager* manager = new SoundManager();
    ASSERT_TRUE(SoundManager::isAvailable());
    for (const GoodSound& s : goodSounds())
    {
        dir.write("s.wav", s.bytes);
        ALuint buffer = alutCreateBufferFromFile("s.wav");
        // Zero means ALUT made no buffer, and the queries below would have nothing to read.
        ASSERT_NE(buffer, 0u) << s.name << ": " << alutGetErrorString(alutGetError());
        ALint size = 0, frequency = 0, bits = 0, channels = 0;
        alGetBufferi(buffer, AL_SIZE, &size);
        alGetBufferi(buffer, AL_FREQUENCY, &frequency);
        alGetBufferi(buffer, AL_BITS, &bits);
        alGetBufferi(buffer, AL_CHANNELS, &channels);
        // OpenAL reports the size in bytes, so a pad byte loaded as a sample would show here: 102
        // instead of 101 for the 8-bit mono row.
        EXPECT_EQ(uint32_t(size), s.dataBytes) << s.name;
        EXPECT_EQ(unsigned(frequency), s.rate) << s.name;
        EXPECT_EQ(unsigned(bits), s.bits) << s.name;
        EXPECT_EQ(unsigned(channels), s.channels) << s.name;
        // Released on each round, so that no buffer of this test is left when the manager is
        // dropped.
        alDeleteBuffers(1, &buffer);
    }
    manager->drop();
}
