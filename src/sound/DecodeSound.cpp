#include "sound/DecodeSound.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <vorbis/vorbisfile.h>

#include "resources/FileBytes.h"

namespace
{

int16_t fromFloat(double value)
{
    if (std::isnan(value))
        return 0;
    // Scaled by 32768 so that 0.5 is 16384, as 24-bit 0x400000 becomes;
    // only +1.0 itself needs the clamp to reach 32767.
    const double scaled = std::nearbyint(value * 32768.0);
    if (scaled >= 32767.0)
        return 32767;
    if (scaled <= -32768.0)
        return -32768;
    return static_cast<int16_t>(scaled);
}

float floatAt(const unsigned char* p)
{
    const uint32_t bits = readLE32(p);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

double doubleAt(const unsigned char* p)
{
    const uint64_t bits = uint64_t(readLE32(p)) | (uint64_t(readLE32(p + 4)) << 32);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The sample at `p`, of `bytes` bytes, as its 16 high bits.
int16_t integerAt(const unsigned char* p, unsigned bytes)
{
    switch (bytes)
    {
    case 1: return static_cast<int16_t>((int(p[0]) - 128) * 256);
    case 2: return static_cast<int16_t>(readLE16(p));
    default: return static_cast<int16_t>(readLE16(p + bytes - 2));  // 24 and 32 bits: the top two bytes
    }
}

DecodeResult decodeWav(const unsigned char* data, size_t size, const SoundInfo& info, PcmSound& sound)
{
    DecodeResult result;
    const unsigned bytes = info.bitsPerSample / 8u;
    if (bytes == 0 || info.dataOffset > size || size - info.dataOffset < info.dataBytes)
    {
        result.reason = "is a WAV file whose samples lie outside it";  // not from checkSoundData
        return result;
    }
    const unsigned char* p = data + info.dataOffset;
    const size_t count = info.dataBytes / bytes;
    sound.samples.resize(count);
    for (size_t i = 0; i < count; ++i, p += bytes)
    {
        if (info.encoding == SoundEncoding::PcmFloat)
            sound.samples[i] = fromFloat(bytes == 4 ? floatAt(p) : doubleAt(p));
        else
            sound.samples[i] = integerAt(p, bytes);
    }
    result.decoded = true;
    return result;
}

// The checked bytes as a file for the decoder, which seeks about in it to
// find the stream's end and length.
struct MemoryFile
{
    const unsigned char* data;
    size_t size;
    size_t position;
};

size_t readMemory(void* into, size_t itemBytes, size_t items, void* source)
{
    MemoryFile& file = *static_cast<MemoryFile*>(source);
    if (itemBytes == 0)
        return 0;
    const size_t count = std::min(items, (file.size - file.position) / itemBytes);
    std::memcpy(into, file.data + file.position, count * itemBytes);
    file.position += count * itemBytes;
    return count;
}

int seekMemory(void* source, ogg_int64_t offset, int whence)
{
    MemoryFile& file = *static_cast<MemoryFile*>(source);
    ogg_int64_t base = 0;
    if (whence == SEEK_CUR)
        base = ogg_int64_t(file.position);
    else if (whence == SEEK_END)
        base = ogg_int64_t(file.size);
    else if (whence != SEEK_SET)
        return -1;
    if (offset < -base || offset > ogg_int64_t(file.size) - base)
        return -1;
    file.position = size_t(base + offset);
    return 0;
}

long tellMemory(void* source)
{
    return long(static_cast<MemoryFile*>(source)->position);
}

std::string vorbisError(long code)
{
    switch (code)
    {
    case OV_EREAD: return "the stream could not be read";
    case OV_ENOTVORBIS: return "it holds no Vorbis stream";
    case OV_EVERSION: return "its Vorbis version is not supported";
    case OV_EBADHEADER: return "its Vorbis headers are damaged";
    case OV_EFAULT: return "the decoder failed";
    case OV_EBADLINK: return "its stream is damaged";
    case OV_EINVAL: return "its stream could not be set up";
    default: return "the decoder failed with error " + std::to_string(code);
    }
}

// Vorbis decodes into whatever order is asked for; ours is the host's.
int hostIsBigEndian()
{
    const uint16_t one = 1;
    unsigned char first;
    std::memcpy(&first, &one, 1);
    return first == 0 ? 1 : 0;
}

// "64 MB", or the bytes where that is not a whole number of megabytes.
std::string sizeText(size_t bytes)
{
    if (bytes % (1u << 20) == 0)
        return std::to_string(bytes >> 20) + " MB";
    return std::to_string(bytes) + " bytes";
}

DecodeResult decodeOgg(const unsigned char* data, size_t size, const SoundInfo& info, PcmSound& sound,
                       size_t maxBytes)
{
    DecodeResult result;
    MemoryFile file{data, size, 0};
    const ov_callbacks callbacks{readMemory, seekMemory, nullptr, tellMemory};
    OggVorbis_File vorbis;
    // On failure the decoder has released what it made; only an opened
    // stream is cleared.
    const int opened = ov_open_callbacks(&file, &vorbis, nullptr, 0, callbacks);
    if (opened != 0)
    {
        result.reason = "is an Ogg Vorbis file that cannot be decoded: " + vorbisError(opened);
        return result;
    }
    const vorbis_info* stream = ov_info(&vorbis, -1);
    if (ov_streams(&vorbis) != 1 || stream == nullptr || unsigned(stream->channels) != info.channels ||
        unsigned(stream->rate) != info.sampleRate)
    {
        ov_clear(&vorbis);
        result.reason = "is an Ogg Vorbis file whose stream is not what its first page says";
        return result;
    }

    // The length the last page claims is not trusted for the allocation: the
    // buffer grows with what is decoded, and never past the cap.
    const size_t maxSamples = maxBytes / sizeof(int16_t);
    const int bigEndian = hostIsBigEndian();
    std::vector<int16_t>& samples = sound.samples;
    int16_t chunk[4096];
    while (true)
    {
        int section = 0;
        const long got = ov_read(&vorbis, reinterpret_cast<char*>(chunk), int(sizeof chunk), bigEndian, 2, 1,
                                 &section);
        if (got == 0)
            break;
        if (got == OV_HOLE)
        {
            ++result.holes;
            continue;
        }
        if (got < 0)
        {
            ov_clear(&vorbis);
            samples.clear();
            result.reason = "is an Ogg Vorbis file whose decoding failed: " + vorbisError(got);
            return result;
        }
        const size_t count = size_t(got) / sizeof(int16_t);
        if (count > maxSamples - samples.size())
        {
            ov_clear(&vorbis);
            samples.clear();
            samples.shrink_to_fit();
            result.reason = "is an Ogg Vorbis file that decodes to more than the " + sizeText(maxBytes) +
                            " of samples accepted";
            return result;
        }
        if (samples.size() + count > samples.capacity())
            samples.reserve(std::min(maxSamples, std::max<size_t>(2 * samples.capacity(), 1u << 16)));
        samples.insert(samples.end(), chunk, chunk + count);
    }
    ov_clear(&vorbis);
    // The decoder hands out whole frames; should it not, the odd end goes.
    samples.resize(samples.size() - samples.size() % info.channels);
    // A stream of headers only decodes to nothing.
    if (samples.empty())
    {
        result.reason = "is an Ogg Vorbis file without samples";
        return result;
    }
    result.decoded = true;
    return result;
}

}  // namespace

DecodeResult decodeSound(const unsigned char* data, size_t size, const SoundInfo& info, PcmSound& sound,
                         size_t maxOggBytes)
{
    sound = PcmSound();
    sound.channels = info.channels;
    sound.sampleRate = info.sampleRate;
    DecodeResult result = info.encoding == SoundEncoding::OggVorbis ? decodeOgg(data, size, info, sound, maxOggBytes)
                                                                    : decodeWav(data, size, info, sound);
    if (!result.decoded)
        sound = PcmSound();
    return result;
}
