/*
 * Decides whether a sound file may be loaded, from its name and its bytes, and fills a SoundInfo
 * that the decoder later relies on. The longer checkSoundFile reads the file and passes the bytes
 * to checkSoundData, which hands Ogg data to checkOggData and walks the chunks of a RIFF file
 * itself. On that walk a fmt chunk goes through checkFormat, and checkExtension if it is
 * extensible, and must come before the data chunk, whose frame size is worked out from it. The
 * first failed test ends the check with false and a sentence in `reason`; `info` may then be
 * partly filled and is meaningful only after true.
 */
#include "sound/CheckSound.h"

#include "resources/FileBytes.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

namespace
{

constexpr unsigned int kMinSampleRate = 1000;
constexpr unsigned int kMaxSampleRate = 192000;

// Only the first two name an encoding of samples. The extensible code is a wrapper, which
// checkExtension resolves to one of the other two.
constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

// The sub-format GUIDs of the standard formats are the format code followed
// by these twelve bytes.
constexpr unsigned char kGuidTail[12] = {0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// Returns false in every case, so that a check can set the reason and leave in one statement.
bool refuse(std::string& reason, const std::string& text)
{
    reason = text;
    return false;
}

// A chunk identifier as text for the log, with anything unprintable as '?'.
std::string chunkName(const unsigned char* id)
{
    std::string name = "'";
    // The bytes are unsigned, which isprint needs: a negative char other than EOF would be
    // undefined behaviour.
    for (int i = 0; i < 4; ++i)
        name += std::isprint(id[i]) ? static_cast<char>(id[i]) : '?';
    return name + "'";
}

// The formats writers are known to put in WAV files, so that a refusal says
// what the file holds rather than a bare number.
const char* formatName(uint32_t code)
{
    switch (code)
    {
    case 0x0002: return "Microsoft ADPCM";
    case 0x0006: return "A-law";
    case 0x0007: return "mu-law";
    case 0x0011: return "IMA ADPCM";
    case 0x0031: return "GSM 6.10";
    case 0x0050: return "MPEG";
    case 0x0055: return "MP3";
    case 0x0092: return "AC-3 over S/PDIF";
    case 0x0161: return "Windows Media Audio";
    case 0x00FF: return "AAC";
    case 0x1610: return "AAC";
    case 0x2000: return "AC-3";
    case 0x2001: return "DTS";
    case 0xF1AC: return "FLAC";
    case 0x674F: return "Ogg Vorbis";
    case 0x6750: return "Ogg Vorbis";
    case 0x6751: return "Ogg Vorbis";
    case 0x676F: return "Ogg Vorbis";
    case 0x6770: return "Ogg Vorbis";
    case 0x6771: return "Ogg Vorbis";
    // Null tells formatText to give the number alone.
    default: return nullptr;
    }
}

// The code in decimal, with its name where there is one: 0x0055 gives "85, MP3", 0x1234 gives
// "4660".
std::string formatText(uint32_t code)
{
    const char* name = formatName(code);
    return std::to_string(code) + (name != nullptr ? std::string(", ") + name : std::string());
}

// Reads 16 bytes from `g`, so the caller must have checked that they are there. The text takes 36
// characters and a terminator.
std::string guidText(const unsigned char* g)
{
    // Stored as a little-endian 32-bit, two 16-bit fields, then bytes.
    char text[40];
    std::snprintf(text, sizeof text, "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X", unsigned(readLE32(g)),
                  unsigned(readLE16(g + 4)), unsigned(readLE16(g + 6)), g[8], g[9], g[10], g[11], g[12], g[13],
                  g[14], g[15]);
    return text;
}

// The extension of a WAVE_FORMAT_EXTENSIBLE fmt chunk: its size field, the
// valid bits, the sub-format. Sets `format` to the sub-format's code.
bool checkExtension(const unsigned char* chunk, uint32_t length, uint16_t bits, uint16_t& format,
                    std::string& reason)
{
    // The sub-format GUID is the last field read, 16 bytes from offset 24, so 40 bytes cover every
    // read below. This also keeps `length - 18` from wrapping.
    if (length < 40)
        return refuse(reason, "is an extensible WAV file with a fmt chunk of " + std::to_string(length) +
                                  " bytes (40 at least)");
    const uint16_t extension = readLE16(chunk + 16);
    // The 22 bytes are the valid bits (2), the channel mask (4) and the GUID (16). They start at
    // offset 18, after the size field, so a 40-byte chunk has room for exactly 22.
    if (extension < 22 || extension > length - 18)
        return refuse(reason, "is an extensible WAV file whose fmt chunk declares " + std::to_string(extension) +
                                  " bytes of extension; 22 are needed and " + std::to_string(length - 18) +
                                  " are there");
    const unsigned char* guid = chunk + 24;
    if (std::memcmp(guid + 4, kGuidTail, sizeof kGuidTail) != 0)
        return refuse(reason, "is an extensible WAV file of the unknown sub-format {" + guidText(guid) +
                                  "} (only PCM and IEEE float are accepted)");
    // Compared in full 32 bits before it is narrowed: 0x00010001 cut to 16 bits would pass for
    // PCM.
    const uint32_t code = readLE32(guid);
    if (code != kFormatPcm && code != kFormatFloat)
        return refuse(reason, "is an extensible WAV file of the sub-format " + formatText(code) +
                                  " (only PCM and IEEE float are accepted)");
    // From here the caller sees plain PCM or float, so its sample size rules apply to extensible
    // files too.
    format = uint16_t(code);
    // Fewer valid bits than the container holds are the high ones of each
    // sample, so the conversion is the same; more, or none, is nonsense.
    const uint16_t valid = readLE16(chunk + 18);
    // 20 valid bits in a 24-bit container pass, 24 in a 16-bit one do not. A float has no spare
    // low bits to leave out, so there the two must be equal.
    if (valid == 0 || valid > bits || (format == kFormatFloat && valid != bits))
        return refuse(reason, "is an extensible WAV file claiming " + std::to_string(valid) + " valid bits in " +
                                  std::to_string(bits) + "-bit samples");
    return true;
}

// Checks one fmt chunk body of `length` bytes, all of which the caller has found to lie inside the
// file. `info` is written only once every test has passed.
bool checkFormat(const unsigned char* chunk, uint32_t length, SoundInfo& info, std::string& reason)
{
    if (length < 16)
        return refuse(reason, "is a WAV file with a fmt chunk of " + std::to_string(length) +
                                  " bytes (16 at least)");
    uint16_t format = readLE16(chunk);
    const uint16_t channels = readLE16(chunk + 2);
    const uint32_t rate = readLE32(chunk + 4);
    const uint32_t byteRate = readLE32(chunk + 8);
    const uint16_t blockAlign = readLE16(chunk + 12);
    const uint16_t bits = readLE16(chunk + 14);
    // Kept now, because checkExtension overwrites `format` with the sub-format.
    const bool extensible = format == kFormatExtensible;
    if (format != kFormatPcm && format != kFormatFloat && !extensible)
        return refuse(reason, "is a WAV file of format " + formatText(format) +
                                  " (only PCM, format 1, IEEE float, format 3, and extensible files of either"
                                  " are accepted)");
    if (channels != 1 && channels != 2)
        return refuse(reason, "is a WAV file of " + std::to_string(channels) + " channels (1 or 2 accepted)");
    // Has to run before the sample size tests, which match neither branch while `format` is still
    // the extensible code.
    if (extensible && !checkExtension(chunk, length, bits, format, reason))
        return false;
    if (format == kFormatPcm && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return refuse(reason, "is a WAV file of " + std::to_string(bits) +
                                  "-bit samples (8, 16, 24 or 32 accepted)");
    if (format == kFormatFloat && bits != 32 && bits != 64)
        return refuse(reason, "is a WAV file of " + std::to_string(bits) +
                                  "-bit float samples (32 or 64 accepted)");
    if (rate < kMinSampleRate || rate > kMaxSampleRate)
        return refuse(reason, "is a WAV file of " + std::to_string(rate) + " samples a second (" +
                                  std::to_string(kMinSampleRate) + " to " + std::to_string(kMaxSampleRate) +
                                  " accepted)");
    // ALUT ignores these two, but a header whose redundant fields disagree
    // is damaged, and what else it says cannot be trusted either.
    const unsigned frameBytes = channels * bits / 8u;
    // Stereo 16-bit at 44100 Hz must give 2 * 16 / 8 = 4 bytes a block and 176400 bytes a second.
    // The tests above leave a frame of 1 to 16 bytes, never 0.
    if (blockAlign != frameBytes || byteRate != uint64_t(rate) * frameBytes)
        return refuse(reason, "is a WAV file whose block size or byte rate does not match its " +
                                  std::to_string(channels) + " channels of " + std::to_string(bits) + " bits at " +
                                  std::to_string(rate) + " Hz");
    info.encoding = format == kFormatFloat ? SoundEncoding::PcmFloat : SoundEncoding::PcmInteger;
    info.extensible = extensible;
    info.channels = channels;
    info.bitsPerSample = bits;
    info.sampleRate = rate;
    return true;
}

}  // namespace

bool checkSoundData(const unsigned char* d, size_t size, SoundInfo& info, std::string& reason)
{
    info = SoundInfo();
    // In these tests the size is compared first, so that memcmp never reads past the end of a very
    // short file.
    if (size >= 4 && std::memcmp(d, ".snd", 4) == 0)
        return refuse(reason, "is a Sun .au file; only WAV sounds are accepted, and Ogg Vorbis ones");
    if (size >= 4 && std::memcmp(d, "OggS", 4) == 0)
        return checkOggData(d, size, info, reason);
    // 12 bytes hold "RIFF", the length and "WAVE", all read below without another size test.
    if (size < 12 || std::memcmp(d, "RIFF", 4) != 0)
        return refuse(reason, "is not a WAV file (no RIFF header) nor an Ogg file (no OggS page)");
    if (std::memcmp(d + 8, "WAVE", 4) != 0)
        return refuse(reason, "is a RIFF file but not a WAVE sound");
    // The declared length leaves out the first 8 bytes. The sum is 64-bit because a length near
    // 0xFFFFFFFF would wrap to a small number and pass the next test. Bytes after this end are not
    // looked at.
    const uint64_t riffEnd = 8 + uint64_t(readLE32(d + 4));
    if (riffEnd > size)
        return refuse(reason, "is a WAV file cut short: its header declares " + std::to_string(riffEnd) +
                                  " bytes, the file has " + std::to_string(size));

    // Chunks as ALUT walks them: identifier, little-endian length, the body,
    // a pad byte after an odd length; it reads the data chunk and stops.
    bool haveFormat = false;
    uint64_t offset = 12;
    while (true)
    {
        // The first half guards the unsigned subtraction in the second. `offset` can lie past the
        // end when the RIFF length is below 4, or when a last chunk of odd length lacks its pad
        // byte.
        if (offset > riffEnd || riffEnd - offset < 8)
            return refuse(reason, "is a WAV file without a data chunk");
        const unsigned char* id = d + offset;
        const uint32_t length = readLE32(d + offset + 4);
        const uint64_t bodyEnd = offset + 8 + length;
        if (std::memcmp(id, "data", 4) == 0)
        {
            // Without a fmt chunk the channels and bits are still 0, and the frame size used as a
            // divisor below would be 0 too.
            if (!haveFormat)
                return refuse(reason, "is a WAV file whose data chunk comes before its fmt chunk");
            // Before the length check: a lying size is the hostile case.
            if (length > kMaxSoundDataBytes)
                return refuse(reason, "is a WAV file declaring " + std::to_string(length) +
                                          " bytes of samples, more than the " +
                                          std::to_string(kMaxSoundDataBytes >> 20) + " MB accepted");
            if (bodyEnd > riffEnd)
                return refuse(reason, "is a WAV file cut short: its data chunk declares " + std::to_string(length) +
                                          " bytes, " + std::to_string(riffEnd - offset - 8) + " are there");
            if (length == 0)
                return refuse(reason, "is a WAV file without samples");
            const unsigned frameBytes = info.channels * info.bitsPerSample / 8u;
            // Stereo 24-bit has frames of 6 bytes: 96 bytes are 16 frames, 100 bytes are refused.
            if (length % frameBytes != 0)
                return refuse(reason, "is a WAV file whose " + std::to_string(length) +
                                          " bytes of samples are not whole frames of " + std::to_string(frameBytes) +
                                          " bytes");
            // Counted from the start of the file, past the 8-byte chunk header; decodeWav adds it
            // to its data pointer. With a 16-byte fmt chunk first, the data chunk starts at 12 + 8
            // + 16 = 36 and the samples at 44.
            info.dataOffset = uint32_t(offset + 8);
            info.dataBytes = length;
            return true;
        }
        // Must come before checkFormat, which reads the body on the strength of `length` alone.
        if (bodyEnd > riffEnd)
            return refuse(reason, "is a WAV file cut short: its " + chunkName(id) + " chunk declares " +
                                      std::to_string(length) + " bytes, " + std::to_string(riffEnd - offset - 8) +
                                      " are there");
        if (std::memcmp(id, "fmt ", 4) == 0)
        {
            // A second fmt chunk replaces the first, as in ALUT.
            if (!checkFormat(d + offset + 8, length, info, reason))
                return false;
            haveFormat = true;
        }
        // A body of 5 bytes in a chunk at 36 ends at 49, so the next chunk is at 50. Each step
        // moves on by at least the 8-byte header, so the walk ends even on empty chunks.
        offset = bodyEnd + (length & 1u);
    }
}

bool checkSoundFile(const std::string& path, std::vector<unsigned char>& bytes, SoundInfo& info,
                    std::string& reason)
{
    // Both outputs are reset first, so an early refusal leaves nothing from an earlier call in
    // them.
    info = SoundInfo();
    bytes.clear();
    // Decided by name before the disk is touched, so a missing .raw file gets this reason too.
    if (hasSuffixIgnoringCase(path, ".raw"))
        return refuse(reason, "is named .raw, which the sound library reads as bare samples without a header");
    // With an error code the query does not throw; a path that cannot be examined counts as not
    // being a file.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return refuse(reason, "does not exist or is not a file");
    if (!readFileBytes(path, static_cast<size_t>(kMaxSoundFileBytes), bytes, reason))
        return false;
    return checkSoundData(bytes.data(), bytes.size(), info, reason);
}

// For callers that want only the verdict and `info`: the bytes are freed on return, and
// `dataOffset` stays usable because it is an offset into the file, not a pointer.
bool checkSoundFile(const std::string& path, SoundInfo& info, std::string& reason)
{
    std::vector<unsigned char> bytes;
    return checkSoundFile(path, bytes, info, reason);
}
