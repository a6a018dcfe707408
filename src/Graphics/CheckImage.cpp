#include "Graphics/CheckImage.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "Graphics/CheckImageFormats.h"
#include "Graphics/CheckZlib.h"
#include "resources/FileBytes.h"

namespace imagecheck
{

namespace
{

// The largest accepted file: an uncompressed 32-bit image at the size cap,
// plus room for headers.
constexpr uint64_t kMaxImageFileSize = uint64_t(kMaxImageDimension) * kMaxImageDimension * 4 + (1u << 20);
// The loaders hand the checked bytes to the decoders, which count them in an
// int.
static_assert(kMaxImageFileSize <= uint64_t(std::numeric_limits<int>::max()), "checked images fit an int");

// Bytes in a row of `width` samples of `bitsPerSample` bits, rounded up.
uint64_t packedRowBytes(uint64_t width, uint64_t bitsPerSample)
{
    return (width * bitsPerSample + 7) / 8;
}

// The size the image data inflates to: each row a filter byte and its
// packed samples; an interlaced image holds seven reduced images one after
// the other, the empty ones without any rows.
uint64_t pngDataSize(uint64_t width, uint64_t height, unsigned bitsPerPixel, bool interlaced)
{
    if (!interlaced)
        return (packedRowBytes(width, bitsPerPixel) + 1) * height;
    static const unsigned xStart[7] = {0, 4, 0, 2, 0, 1, 0};
    static const unsigned yStart[7] = {0, 0, 4, 0, 2, 0, 1};
    static const unsigned xStep[7] = {8, 8, 4, 4, 2, 2, 1};
    static const unsigned yStep[7] = {8, 8, 8, 4, 4, 2, 2};
    uint64_t total = 0;
    for (int pass = 0; pass < 7; ++pass)
    {
        const uint64_t w = width > xStart[pass] ? (width - xStart[pass] + xStep[pass] - 1) / xStep[pass] : 0;
        const uint64_t h = height > yStart[pass] ? (height - yStart[pass] + yStep[pass] - 1) / yStep[pass] : 0;
        if (w != 0 && h != 0)
            total += (packedRowBytes(w, bitsPerPixel) + 1) * h;
    }
    return total;
}

bool pngDepthAllowed(unsigned colorType, unsigned bitDepth)
{
    switch (colorType)
    {
    case 0:
        return bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8 || bitDepth == 16;
    case 3:
        return bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8;
    case 2:
    case 4:
    case 6:
        return bitDepth == 8 || bitDepth == 16;
    default:
        return false;
    }
}

// The indices of a palette BMP must name entries of its palette: stb_image
// would take colours from the unset part of its table.
bool bmpIndicesInPalette(const unsigned char* pixels, uint64_t width, uint64_t height, unsigned bitsPerPixel,
                         uint64_t rowBytes, unsigned entries)
{
    if (entries >= (1u << bitsPerPixel))
        return true;
    for (uint64_t y = 0; y < height; ++y)
    {
        const unsigned char* row = pixels + y * rowBytes;
        for (uint64_t x = 0; x < width; ++x)
        {
            const uint64_t bit = x * bitsPerPixel;
            const unsigned index = (row[bit / 8] >> (8 - bitsPerPixel - bit % 8)) & ((1u << bitsPerPixel) - 1);
            if (index >= entries)
                return false;
        }
    }
    return true;
}

}  // namespace

bool checkDimensions(uint64_t width, uint64_t height, std::string& reason)
{
    if (width == 0 || height == 0)
        return refuse(reason, "has no texels (" + std::to_string(width) + "x" + std::to_string(height) + ")");
    if (width > kMaxImageDimension || height > kMaxImageDimension)
        return refuse(reason, "is " + std::to_string(width) + "x" + std::to_string(height) + ", more than " +
                                  std::to_string(kMaxImageDimension) + " texels a side");
    return true;
}

bool checkPng(const unsigned char* d, size_t size, ImageInfo& info, std::string& reason)
{
    // Signature, then IHDR: length 13, type, 13 bytes of data, CRC.
    if (size < 8 + 25)
        return refuse(reason, "is a PNG file too short for its header");
    if (readBE32(d + 8) != 13 || std::memcmp(d + 12, "IHDR", 4) != 0)
        return refuse(reason, "is a PNG file whose first chunk is not a 13-byte IHDR");
    const uint32_t width = readBE32(d + 16);
    const uint32_t height = readBE32(d + 20);
    const unsigned bitDepth = d[24];
    const unsigned colorType = d[25];
    if (!checkDimensions(width, height, reason))
        return false;
    if (colorType != 0 && colorType != 2 && colorType != 3 && colorType != 4 && colorType != 6)
        return refuse(reason, "is a PNG file of unknown colour type " + std::to_string(colorType));
    if (!pngDepthAllowed(colorType, bitDepth))
        return refuse(reason, "is a PNG file of colour type " + std::to_string(colorType) + " with " +
                                  std::to_string(bitDepth) + "-bit samples, which the format does not allow");
    if (d[26] != 0 || d[27] != 0)
        return refuse(reason, "is a PNG file with unknown compression or filter method");
    if (d[28] > 1)
        return refuse(reason, "is a PNG file of unknown interlace method " + std::to_string(d[28]));
    const bool interlaced = d[28] == 1;

    bool haveData = false;
    unsigned paletteEntries = 0;
    bool haveTransparency = false;
    std::vector<unsigned char> imageData;
    size_t offset = 8;
    while (true)
    {
        if (size - offset < 12)
            return refuse(reason, "is a PNG file cut short before its IEND chunk");
        const uint64_t length = readBE32(d + offset);
        if (length > size - offset - 12)
            return refuse(reason, "is a PNG file with a chunk running past the end of the file");
        const unsigned char* type = d + offset + 4;
        if (std::memcmp(type, "IDAT", 4) == 0)
        {
            if (colorType == 3 && paletteEntries == 0)
                return refuse(reason, "is a palette PNG file without a palette before its data");
            haveData = true;
            imageData.insert(imageData.end(), d + offset + 8, d + offset + 8 + length);
        }
        else if (std::memcmp(type, "PLTE", 4) == 0)
        {
            if (length == 0 || length % 3 != 0 || length > 768)
                return refuse(reason, "is a PNG file with a malformed palette");
            paletteEntries = unsigned(length / 3);
        }
        else if (std::memcmp(type, "tRNS", 4) == 0)
        {
            // Transparency: one alpha a palette entry, or the one grey or
            // RGB sample value that stands for transparent.
            if (haveData)
                return refuse(reason, "is a PNG file with its transparency after its image data");
            if (colorType == 4 || colorType == 6)
                return refuse(reason, "is a PNG file with a transparency chunk beside an alpha channel");
            if (colorType == 3 ? paletteEntries == 0 || length > paletteEntries
                               : length != (colorType == 0 ? 2u : 6u))
                return refuse(reason, "is a PNG file with a malformed transparency chunk");
            haveTransparency = true;
        }
        else if (std::memcmp(type, "IEND", 4) == 0)
            break;
        offset += 12 + length;
    }
    if (!haveData)
        return refuse(reason, "is a PNG file without image data");
    // Samples a pixel: a palette index, grey, grey and alpha, RGB or RGBA.
    static const unsigned channels[7] = {1, 0, 3, 1, 2, 0, 4};
    const uint64_t expected = pngDataSize(width, height, channels[colorType] * bitDepth, interlaced);
    std::string problem;
    if (!checkZlibData(imageData.data(), imageData.size(), size_t(expected), problem))
        return refuse(reason, "is a PNG file that " + problem);
    info.format = "PNG";
    info.width = width;
    info.height = height;
    // SOIL's decoder knows neither interlacing nor other depths than 8, and
    // ignores tRNS.
    info.soilReads = bitDepth == 8 && !interlaced && !haveTransparency;
    return true;
}

bool checkBmp(const unsigned char* d, size_t size, ImageInfo& info, std::string& reason)
{
    if (size < 14 + 40)
        return refuse(reason, "is a BMP file too short for its header");
    const uint32_t dataOffset = readLE32(d + 10);
    const uint32_t headerSize = readLE32(d + 14);
    if (headerSize != 40 && headerSize != 56 && headerSize != 108 && headerSize != 124)
        return refuse(reason, "is a BMP file with an unknown header of " + std::to_string(headerSize) + " bytes");
    if (size < 14 + uint64_t(headerSize))
        return refuse(reason, "is a BMP file too short for its header");
    const int32_t width = static_cast<int32_t>(readLE32(d + 18));
    const int32_t rawHeight = static_cast<int32_t>(readLE32(d + 22));
    const uint16_t planes = readLE16(d + 26);
    const uint16_t bitsPerPixel = readLE16(d + 28);
    const uint32_t compression = readLE32(d + 30);
    if (width <= 0 || rawHeight == INT32_MIN)
        return refuse(reason, "is a BMP file with an invalid size");
    // A negative height marks rows stored top to bottom.
    const uint64_t height = rawHeight < 0 ? uint64_t(-int64_t(rawHeight)) : uint64_t(rawHeight);
    if (!checkDimensions(uint64_t(width), height, reason))
        return false;
    if (planes != 1)
        return refuse(reason, "is a BMP file with " + std::to_string(planes) + " planes");
    const bool palette = bitsPerPixel == 1 || bitsPerPixel == 4 || bitsPerPixel == 8;
    const bool rawPixels = compression == 0 && (palette || bitsPerPixel == 16 || bitsPerPixel == 24 ||
                                                bitsPerPixel == 32);
    const bool bitFields = compression == 3 && (bitsPerPixel == 16 || bitsPerPixel == 32);
    if (!rawPixels && !bitFields)
        return refuse(reason, "is a BMP file of " + std::to_string(bitsPerPixel) + " bits per pixel with compression " +
                                  std::to_string(compression) + " (uncompressed 1, 4, 8, 16, 24 or 32, or bit fields, "
                                                                "expected)");
    uint64_t tablesEnd = 14 + uint64_t(headerSize);
    if (bitFields && headerSize == 40)
        tablesEnd += 12;  // the three channel masks follow a short header
    if (dataOffset < tablesEnd)
        return refuse(reason, "is a BMP file whose pixels start inside its header");
    unsigned paletteEntries = 0;
    if (palette)
    {
        const uint64_t paletteBytes = dataOffset - tablesEnd;
        if (paletteBytes < 4 || paletteBytes > 256 * 4)
            return refuse(reason, "is a " + std::to_string(bitsPerPixel) +
                                      "-bit BMP file without a palette of 1 to 256 colours");
        paletteEntries = unsigned(paletteBytes / 4);
    }
    const uint64_t rowBytes = ((uint64_t(width) * bitsPerPixel + 31) / 32) * 4;
    if (uint64_t(dataOffset) + rowBytes * height > size)
        return refuse(reason, "is a BMP file shorter than its " + std::to_string(width) + "x" +
                                  std::to_string(height) + " pixels need");

    // SOIL knows the headers up to 108 bytes and 8, 24 and 32 bits. It takes
    // the channel masks of 32-bit pixels from a 108-byte header whatever the
    // compression, and from the three words after a 40-byte header with bit
    // fields. A zero mask makes it give up after allocating the pixels,
    // which it then never frees (256 MiB at the size cap); three equal masks
    // it refuses. After a 56-byte header both decoders read bit-field masks
    // from beyond the header, out of the pixels.
    if (bitFields && headerSize == 56)
        return refuse(reason, "is a BMP file with bit fields after a 56-byte header "
                              "(the image library reads its masks from the pixels)");
    bool soilReads = headerSize != 124 && (bitsPerPixel == 8 || bitsPerPixel == 24 || bitsPerPixel == 32);
    if (soilReads && bitsPerPixel == 32 && (bitFields || headerSize == 108))
    {
        const uint32_t red = readLE32(d + 54);
        const uint32_t green = readLE32(d + 58);
        const uint32_t blue = readLE32(d + 62);
        if (red == 0 || green == 0 || blue == 0 || (red == green && green == blue))
        {
            // Uncompressed pixels have fixed channels, which stb_image
            // takes whatever masks the header holds.
            if (bitFields)
                return refuse(reason, "is a 32-bit BMP file with unusable colour masks");
            soilReads = false;
        }
    }
    if (!soilReads)
    {
        // stb_image finds the pixels only right after the header, or after
        // the palette.
        if (!palette && dataOffset != tablesEnd)
            return refuse(reason, "is a BMP file with a gap between its header and its pixels");
        if (palette && !bmpIndicesInPalette(d + dataOffset, uint64_t(width), height, bitsPerPixel, rowBytes,
                                            paletteEntries))
            return refuse(reason, "is a BMP file with a colour index beyond its palette of " +
                                      std::to_string(paletteEntries) + " colours");
    }
    info.format = "BMP";
    info.width = static_cast<unsigned int>(width);
    info.height = static_cast<unsigned int>(height);
    info.soilReads = soilReads;
    return true;
}

namespace
{

bool checkImage(const unsigned char* d, size_t size, bool tgaName, ImageInfo& info, std::string& reason)
{
    info = ImageInfo();
    static const unsigned char pngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size >= 8 && std::memcmp(d, pngSignature, 8) == 0)
        return checkPng(d, size, info, reason);
    if (size >= 2 && d[0] == 'B' && d[1] == 'M')
        return checkBmp(d, size, info, reason);
    if (size >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF)
        return checkJpeg(d, size, info, reason);
    if (size >= 4 && std::memcmp(d, "DDS ", 4) == 0)
        return refuse(reason, "is a DDS file; DDS images are not accepted");
    // TGA has no magic number.
    if (tgaName)
        return checkTga(d, size, info, reason);
    return refuse(reason, "is not a PNG, BMP, JPEG or TGA image");
}

}  // namespace

}  // namespace imagecheck

bool checkImageData(const unsigned char* data, size_t size, ImageInfo& info, std::string& reason)
{
    return checkImageData(data, size, "", info, reason);
}

bool checkImageData(const unsigned char* data, size_t size, const std::string& name, ImageInfo& info,
                    std::string& reason)
{
    if (data == nullptr)
        return imagecheck::refuse(reason, "is empty");
    return imagecheck::checkImage(data, size, hasSuffixIgnoringCase(name, ".tga"), info, reason);
}

bool checkImageFile(const std::string& path, ImageInfo& info, std::string& reason)
{
    std::vector<unsigned char> bytes;
    return checkImageFile(path, info, reason, bytes);
}

bool checkImageFile(const std::string& path, ImageInfo& info, std::string& reason, std::vector<unsigned char>& bytes)
{
    bytes.clear();
    if (!readFileBytes(path, size_t(imagecheck::kMaxImageFileSize), bytes, reason))
        return false;
    return checkImageData(bytes.data(), bytes.size(), path, info, reason);
}
