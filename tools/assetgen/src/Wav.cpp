/*
 * Writes and reads WAV files byte by byte, so the result does not depend on the machine's byte
 * order. The writer puts a fixed 44-byte header before the clamped samples; the reader walks the
 * chunks and needs the format to come before the data. Samples are floats in memory and 16-bit
 * integers on disk.
 */
#include "Wav.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace
{

void put32(std::ofstream& out, uint32_t v)
{
    unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                          static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
    out.write(reinterpret_cast<const char*>(b), 4);
}

void put16(std::ofstream& out, uint16_t v)
{
    unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
    out.write(reinterpret_cast<const char*>(b), 2);
}

uint32_t get32(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

uint16_t get16(const unsigned char* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

}  // namespace

bool writeWav(const std::string& path, const std::vector<float>& samples, int rate)
{
    std::error_code ec;
    // The error code is left unread: a bare file name has no parent to create, and a folder that
    // could not be made shows when the file fails to open.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::ofstream out(path, std::ios::binary);
    if (!out)
    {
        std::cout << path << ": cannot be written" << std::endl;
        return false;
    }
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    // 36 is what follows this field before the samples: 4 for WAVE, 24 for the format chunk, 8 for
    // the data header.
    put32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, static_cast<uint32_t>(rate));
    put32(out, static_cast<uint32_t>(rate) * 2);
    put16(out, 2);
    put16(out, 16);
    out.write("data", 4);
    put32(out, dataBytes);
    for (float s : samples)
    {
        long v = std::lround(static_cast<double>(s) * 32767.0);
        // Without the limits a sample past full scale would wrap: 1.5 becomes 49150, which as 16
        // bits is negative.
        v = v > 32767 ? 32767 : (v < -32768 ? -32768 : v);
        put16(out, static_cast<uint16_t>(static_cast<int16_t>(v)));
    }
    return static_cast<bool>(out);
}

bool readWav(const std::string& path, WavData& data)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return false;
    size_t pos = 12;
    bool haveFormat = false;
    while (pos + 8 <= bytes.size())
    {
        uint32_t size = get32(&bytes[pos + 4]);
        const unsigned char* body = &bytes[pos + 8];
        // Subtracting keeps a huge size from overflowing the test; the loop condition ensures the
        // difference is not negative.
        if (size > bytes.size() - pos - 8)
            return false;
        if (std::memcmp(&bytes[pos], "fmt ", 4) == 0 && size >= 16)
        {
            if (get16(body) != 1)
                return false;
            data.channels = get16(body + 2);
            data.rate = static_cast<int>(get32(body + 4));
            data.bits = get16(body + 14);
            haveFormat = true;
        }
        else if (std::memcmp(&bytes[pos], "data", 4) == 0 && haveFormat && data.bits == 16 && data.channels > 0)
        {
            size_t frames = size / (2u * static_cast<unsigned>(data.channels));
            data.samples.resize(frames);
            // Steps over whole frames and takes the first channel. Dividing by 32768 maps -32768
            // to exactly -1, so a 1.0 written as 32767 reads back as about 0.99997.
            for (size_t i = 0; i < frames; ++i)
                data.samples[i] = static_cast<float>(static_cast<int16_t>(get16(body + i * 2 * static_cast<size_t>(data.channels)))) / 32768.0f;
            return true;
        }
        // Chunks start at even offsets: a body of 5 bytes is followed by a pad byte, so pos moves
        // by 14.
        pos += 8 + size + (size & 1);
    }
    return false;
}
