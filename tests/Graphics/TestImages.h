#ifndef LINDORA_TESTS_GRAPHICS_TESTIMAGES_H
#define LINDORA_TESTS_GRAPHICS_TESTIMAGES_H

// Small image files, built in memory for the texture tests: of one colour,
// or of four coloured quadrants for telling which way up a picture came out.

#include <cstdint>
#include <functional>
#include <string>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#ifndef __clang__  // a GCC-only group; clang warns of it and has no such warning here
#pragma GCC diagnostic ignored "-Wshadow=local"
#endif
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace testimages
{

struct Rgba
{
    uint8_t r, g, b, a;
};

inline void put16(std::string& s, unsigned v)
{
    s += char(v & 0xFF);
    s += char((v >> 8) & 0xFF);
}

inline void put32(std::string& s, uint32_t v)
{
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}

// Uncompressed bottom-up BMP of 24 or 32 bits per pixel.
inline std::string bmp(unsigned width, unsigned height, Rgba c, unsigned bitsPerPixel = 24)
{
    const unsigned rowBytes = ((width * bitsPerPixel + 31) / 32) * 4;
    std::string s = "BM";
    put32(s, 54 + rowBytes * height);
    put32(s, 0);
    put32(s, 54);
    put32(s, 40);
    put32(s, width);
    put32(s, height);
    put16(s, 1);
    put16(s, bitsPerPixel);
    put32(s, 0);
    put32(s, rowBytes * height);
    put32(s, 2835);
    put32(s, 2835);
    put32(s, 0);
    put32(s, 0);
    for (unsigned y = 0; y < height; ++y)
    {
        std::string row;
        for (unsigned x = 0; x < width; ++x)
        {
            row += char(c.b);
            row += char(c.g);
            row += char(c.r);
            if (bitsPerPixel == 32)
                row += char(c.a);
        }
        row.resize(rowBytes, '\0');
        s += row;
    }
    return s;
}

// Uncompressed 8-bit BMP with a 256-entry grey palette, every texel `grey`.
inline std::string greyBmp(unsigned width, unsigned height, uint8_t grey)
{
    const unsigned rowBytes = ((width * 8 + 31) / 32) * 4;
    std::string s = "BM";
    put32(s, 54 + 1024 + rowBytes * height);
    put32(s, 0);
    put32(s, 54 + 1024);
    put32(s, 40);
    put32(s, width);
    put32(s, height);
    put16(s, 1);
    put16(s, 8);
    put32(s, 0);
    put32(s, rowBytes * height);
    put32(s, 2835);
    put32(s, 2835);
    put32(s, 256);
    put32(s, 0);
    for (unsigned i = 0; i < 256; ++i)
        s += std::string{char(i), char(i), char(i), 0};
    for (unsigned y = 0; y < height; ++y)
    {
        std::string row(width, char(grey));
        row.resize(rowBytes, '\0');
        s += row;
    }
    return s;
}

// 32-bit BMP with colour masks: after a 40-byte header with bit fields
// (compression 3), inside a 108-byte header with the given compression.
inline std::string maskedBmp(unsigned width, unsigned height, Rgba c, unsigned headerSize, unsigned compression,
                             uint32_t red = 0x00FF0000, uint32_t green = 0x0000FF00, uint32_t blue = 0x000000FF)
{
    const std::string plain = bmp(width, height, c, 32);
    std::string masks;
    put32(masks, red);
    put32(masks, green);
    put32(masks, blue);
    put32(masks, 0xFF000000);
    std::string header = plain.substr(14, 40);
    header.replace(0, 4, std::string{char(headerSize), 0, 0, 0});
    header[16] = char(compression);
    if (headerSize == 40)
        header += masks.substr(0, 12);
    else
        header += masks + std::string(headerSize - 40 - masks.size(), '\0');
    const std::string pixels = plain.substr(54);
    std::string s = "BM";
    put32(s, uint32_t(14 + header.size() + pixels.size()));
    put32(s, 0);
    put32(s, uint32_t(14 + header.size()));
    return s + header + pixels;
}

inline void put32be(std::string& s, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        s += char((v >> shift) & 0xFF);
}

// An 8-bit RGBA PNG whose image data is `rows` as they stand (each row its
// filter byte and 4 bytes a texel) in one stored, uncompressed deflate
// block, so that a test can put in what no encoder writes. Chunk checksums
// are left 0: neither the check nor the image library reads them.
inline std::string storedPng(unsigned width, unsigned height, const std::string& rows)
{
    auto chunk = [](const char* type, const std::string& data) {
        std::string c;
        put32be(c, uint32_t(data.size()));
        return c + type + data + std::string(4, '\0');
    };
    std::string header;
    put32be(header, width);
    put32be(header, height);
    header += std::string{8, 6, 0, 0, 0};
    uint32_t a = 1, b = 0;
    for (unsigned char byte : rows)
    {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    std::string zlib{char(0x78), char(0x01), char(0x01)};
    put16(zlib, unsigned(rows.size()));
    put16(zlib, unsigned(~rows.size() & 0xFFFF));
    zlib += rows;
    put32be(zlib, (b << 16) | a);
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", zlib) + chunk("IEND", "");
}

inline void appendBytes(void* context, void* data, int size)
{
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), size_t(size));
}

inline std::string png(unsigned width, unsigned height, Rgba c)
{
    std::string pixels;
    for (unsigned i = 0; i < width * height; ++i)
        pixels += std::string{char(c.r), char(c.g), char(c.b), char(c.a)};
    std::string s;
    stbi_write_png_to_func(appendBytes, &s, int(width), int(height), 4, pixels.data(), int(width * 4));
    return s;
}

// A picture given texel by texel; y counts from the top row.
using Picture = std::function<Rgba(unsigned x, unsigned y)>;

// Red top left, green top right, blue bottom left, yellow bottom right.
const Rgba QUADRANT_COLOURS[2][2] = {{{255, 0, 0, 255}, {0, 255, 0, 255}}, {{0, 0, 255, 255}, {255, 255, 0, 255}}};

inline Picture quadrants(unsigned width, unsigned height)
{
    return [=](unsigned x, unsigned y) { return QUADRANT_COLOURS[y < height / 2 ? 0 : 1][x < width / 2 ? 0 : 1]; };
}

// Uncompressed 24-bit BMP: rows stored bottom first, as the format has it.
inline std::string bmpOf(unsigned width, unsigned height, const Picture& picture)
{
    std::string s = bmp(width, height, Rgba{0, 0, 0, 255});
    const unsigned rowBytes = ((width * 24 + 31) / 32) * 4;
    for (unsigned row = 0; row < height; ++row)
        for (unsigned x = 0; x < width; ++x)
        {
            const Rgba c = picture(x, height - 1 - row);
            const size_t at = 54 + size_t(row) * rowBytes + size_t(x) * 3;
            s[at] = char(c.b);
            s[at + 1] = char(c.g);
            s[at + 2] = char(c.r);
        }
    return s;
}

// 8-bit RGBA PNG: rows stored top first.
inline std::string pngOf(unsigned width, unsigned height, const Picture& picture)
{
    std::string pixels;
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x)
        {
            const Rgba c = picture(x, y);
            pixels += std::string{char(c.r), char(c.g), char(c.b), char(c.a)};
        }
    std::string s;
    stbi_write_png_to_func(appendBytes, &s, int(width), int(height), 4, pixels.data(), int(width * 4));
    return s;
}

}  // namespace testimages

#endif
