#include "sound/CheckSound.h"

#include "resources/FileBytes.h"

#include <cstring>
#include <filesystem>
#include <vector>

namespace
{

// The data chunk at its cap plus room for the header and other chunks
// (lists of tags, cue points) that writers put around it.
constexpr uint64_t kMaxSoundFileBytes = uint64_t(kMaxSoundDataBytes) + (1u << 20);

constexpr unsigned int kMinSampleRate = 1000;
constexpr unsigned int kMaxSampleRate = 192000;

bool refuse(std::string& reason, const std::string& text)
{
    reason = text;
    return false;
}

// A chunk identifier as text for the log, with anything unprintable as '?'.
std::string chunkName(const unsigned char* id)
{
    std::string name = "'";
    for (int i = 0; i < 4; ++i)
        name += std::isprint(id[i]) ? static_cast<char>(id[i]) : '?';
    return name + "'";
}

bool checkFormat(const unsigned char* chunk, uint32_t length, SoundInfo& info, std::string& reason)
{
    if (length < 16)
        return refuse(reason, "is a WAV file with a fmt chunk of " + std::to_string(length) +
                                  " bytes (16 at least)");
    const uint16_t format = readLE16(chunk);
    const uint16_t channels = readLE16(chunk + 2);
    const uint32_t rate = readLE32(chunk + 4);
    const uint32_t byteRate = readLE32(chunk + 8);
    const uint16_t blockAlign = readLE16(chunk + 12);
    const uint16_t bits = readLE16(chunk + 14);
    if (format != 1)
        return refuse(reason, "is a WAV file of format " + std::to_string(format) +
                                  " (only uncompressed PCM, format 1, is accepted)");
    if (channels != 1 && channels != 2)
        return refuse(reason, "is a WAV file of " + std::to_string(channels) + " channels (1 or 2 accepted)");
    if (bits != 8 && bits != 16)
        return refuse(reason, "is a WAV file of " + std::to_string(bits) + "-bit samples (8 or 16 accepted)");
    if (rate < kMinSampleRate || rate > kMaxSampleRate)
        return refuse(reason, "is a WAV file of " + std::to_string(rate) + " samples a second (" +
                                  std::to_string(kMinSampleRate) + " to " + std::to_string(kMaxSampleRate) +
                                  " accepted)");
    // ALUT ignores these two, but a header whose redundant fields disagree
    // is damaged, and what else it says cannot be trusted either.
    const unsigned frameBytes = channels * bits / 8u;
    if (blockAlign != frameBytes || byteRate != uint64_t(rate) * frameBytes)
        return refuse(reason, "is a WAV file whose block size or byte rate does not match its " +
                                  std::to_string(channels) + " channels of " + std::to_string(bits) + " bits at " +
                                  std::to_string(rate) + " Hz");
    info.channels = channels;
    info.bitsPerSample = bits;
    info.sampleRate = rate;
    return true;
}

}  // namespace

bool checkSoundData(const unsigned char* d, size_t size, SoundInfo& info, std::string& reason)
{
    info = SoundInfo();
    if (size >= 4 && std::memcmp(d, ".snd", 4) == 0)
        return refuse(reason, "is a Sun .au file; only WAV sounds are accepted");
    if (size < 12 || std::memcmp(d, "RIFF", 4) != 0)
        return refuse(reason, "is not a WAV file (no RIFF header)");
    if (std::memcmp(d + 8, "WAVE", 4) != 0)
        return refuse(reason, "is a RIFF file but not a WAVE sound");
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
        if (offset > riffEnd || riffEnd - offset < 8)
            return refuse(reason, "is a WAV file without a data chunk");
        const unsigned char* id = d + offset;
        const uint32_t length = readLE32(d + offset + 4);
        const uint64_t bodyEnd = offset + 8 + length;
        if (std::memcmp(id, "data", 4) == 0)
        {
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
            if (length % frameBytes != 0)
                return refuse(reason, "is a WAV file whose " + std::to_string(length) +
                                          " bytes of samples are not whole frames of " + std::to_string(frameBytes) +
                                          " bytes");
            info.dataBytes = length;
            return true;
        }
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
        offset = bodyEnd + (length & 1u);
    }
}

bool checkSoundFile(const std::string& path, SoundInfo& info, std::string& reason)
{
    info = SoundInfo();
    if (hasSuffixIgnoringCase(path, ".raw"))
        return refuse(reason, "is named .raw, which the sound library reads as bare samples without a header");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return refuse(reason, "does not exist or is not a file");
    std::vector<unsigned char> bytes;
    if (!readFileBytes(path, static_cast<size_t>(kMaxSoundFileBytes), bytes, reason))
        return false;
    return checkSoundData(bytes.data(), bytes.size(), info, reason);
}
