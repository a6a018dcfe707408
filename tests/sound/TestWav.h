#ifndef LINDORA_TESTS_SOUND_TESTWAV_H
#define LINDORA_TESTS_SOUND_TESTWAV_H

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

// Small RIFF WAVE files built in memory, and the byte positions of their
// header fields for the cases that damage them.
namespace testwav
{

// Offsets in a file made by wav() with a 16-byte fmt chunk and no extra
// chunks before the data.
constexpr size_t kRiffSize = 4;
constexpr size_t kFormat = 20;
constexpr size_t kChannels = 22;
constexpr size_t kRate = 24;
constexpr size_t kByteRate = 28;
constexpr size_t kBlockAlign = 32;
constexpr size_t kBits = 34;
constexpr size_t kDataSize = 40;
constexpr size_t kHeaderBytes = 44;

inline std::string le32(uint32_t v)
{
    return {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char((v >> 24) & 0xFF)};
}
inline std::string le16(uint16_t v)
{
    return {char(v & 0xFF), char((v >> 8) & 0xFF)};
}
inline void put32(std::string& bytes, size_t at, uint32_t v) { bytes.replace(at, 4, le32(v)); }
inline void put16(std::string& bytes, size_t at, uint16_t v) { bytes.replace(at, 2, le16(v)); }

inline std::string chunk(const std::string& id, const std::string& body)
{
    std::string c = id + le32(uint32_t(body.size())) + body;
    if (body.size() % 2 == 1)
        c += '\0';
    return c;
}

inline std::string fmtBody(uint16_t channels, uint16_t bits, uint32_t rate)
{
    const uint16_t frame = uint16_t(channels * bits / 8);
    return le16(1) + le16(channels) + le32(rate) + le32(rate * frame) + le16(frame) + le16(bits);
}

// A sine tone of `frames` sample frames at 440 Hz, half of full scale.
inline std::string samples(uint16_t channels, uint16_t bits, uint32_t rate, uint32_t frames)
{
    std::string data;
    for (uint32_t i = 0; i < frames; ++i)
    {
        const double s = 0.5 * std::sin(2.0 * 3.14159265358979 * 440.0 * i / rate);
        for (uint16_t c = 0; c < channels; ++c)
        {
            if (bits == 8)
                data += char(uint8_t(128 + std::lround(s * 127)));
            else
                data += le16(uint16_t(int16_t(std::lround(s * 32767))));
        }
    }
    return data;
}

// A fmt chunk's body of any format code, with `extra` after the 16 bytes
// every format has.
inline std::string fmtOf(uint16_t format, uint16_t channels, uint16_t bits, uint32_t rate,
                         const std::string& extra = "")
{
    const uint16_t frame = uint16_t(channels * bits / 8);
    return le16(format) + le16(channels) + le32(rate) + le32(rate * frame) + le16(frame) + le16(bits) + extra;
}

// Format codes: PCM and IEEE float, also as extensible sub-formats.
constexpr uint16_t kPcm = 1;
constexpr uint16_t kFloat = 3;
constexpr uint16_t kExtensible = 0xFFFE;

// The twelve bytes that follow the format code in a standard sub-format GUID.
inline std::string guidTail()
{
    return std::string("\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 12);
}

// A WAVE_FORMAT_EXTENSIBLE fmt body as audio editors write it: 40 bytes,
// 22 of them extension, all bits valid unless told otherwise.
inline std::string extensibleFmt(uint16_t channels, uint16_t bits, uint32_t rate, uint16_t subFormat,
                                 uint16_t validBits = 0, uint16_t extensionBytes = 22)
{
    const uint32_t mask = channels == 1 ? 0x4 : 0x3;
    return fmtOf(kExtensible, channels, bits, rate,
                 le16(extensionBytes) + le16(validBits != 0 ? validBits : bits) + le32(mask) + le32(subFormat) +
                     guidTail());
}

// Offsets in a file made by riffWave() from an extensible fmt body.
constexpr size_t kExtensionSize = 36;
constexpr size_t kValidBits = 38;
constexpr size_t kSubFormat = 44;

// A whole file of the given fmt body and sample bytes.
inline std::string riffWave(const std::string& fmt, const std::string& data, const std::string& before = "",
                            const std::string& after = "")
{
    const std::string body = "WAVE" + chunk("fmt ", fmt) + before + chunk("data", data) + after;
    return "RIFF" + le32(uint32_t(body.size())) + body;
}

// Samples as the wider formats store them.
inline std::string int24(int32_t v)
{
    return le32(uint32_t(v)).substr(0, 3);
}
inline std::string float32(float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    return le32(bits);
}
inline std::string float64(double v)
{
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    return le32(uint32_t(bits)) + le32(uint32_t(bits >> 32));
}

// `before` and `after` are whole chunks placed around the data chunk.
inline std::string wav(uint16_t channels, uint16_t bits, uint32_t rate, uint32_t frames,
                       const std::string& before = "", const std::string& after = "")
{
    const std::string body = "WAVE" + chunk("fmt ", fmtBody(channels, bits, rate)) + before +
                             chunk("data", samples(channels, bits, rate, frames)) + after;
    return "RIFF" + le32(uint32_t(body.size())) + body;
}

}  // namespace testwav

#endif
