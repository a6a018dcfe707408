#include "Graphics/CheckImage.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "Graphics/CheckZlib.h"
#include "resources/FileBytes.h"

namespace
{

// The largest accepted file: an uncompressed 32-bit image at the size cap,
// plus room for headers.
constexpr uint64_t kMaxImageFileSize = uint64_t(kMaxImageDimension) * kMaxImageDimension * 4 + (1u << 20);
// The loaders hand the checked bytes to the image library, which counts them
// in an int.
static_assert(kMaxImageFileSize <= uint64_t(std::numeric_limits<int>::max()), "checked images fit an int");

bool refuse(std::string& reason, const std::string& text)
{
    reason = text;
    return false;
}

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
    if (bitDepth != 8)
        return refuse(reason, "is a PNG file of " + std::to_string(bitDepth) + "-bit channels (8 expected)");
    if (colorType != 0 && colorType != 2 && colorType != 3 && colorType != 4 && colorType != 6)
        return refuse(reason, "is a PNG file of unknown colour type " + std::to_string(colorType));
    if (d[26] != 0 || d[27] != 0)
        return refuse(reason, "is a PNG file with unknown compression or filter method");
    if (d[28] != 0)
        return refuse(reason, "is an interlaced PNG file (the image library reads only plain ones)");

    bool haveData = false;
    bool havePalette = false;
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
            if (colorType == 3 && !havePalette)
                return refuse(reason, "is a palette PNG file without a palette before its data");
            haveData = true;
            imageData.insert(imageData.end(), d + offset + 8, d + offset + 8 + length);
        }
        else if (std::memcmp(type, "PLTE", 4) == 0)
        {
            if (length == 0 || length % 3 != 0 || length > 768)
                return refuse(reason, "is a PNG file with a malformed palette");
            havePalette = true;
        }
        else if (std::memcmp(type, "IEND", 4) == 0)
            break;
        offset += 12 + length;
    }
    if (!haveData)
        return refuse(reason, "is a PNG file without image data");
    // Each row: a filter byte, then the row's bytes (a palette index, grey,
    // grey and alpha, RGB or RGBA, one byte per channel).
    static const unsigned channels[7] = {1, 0, 3, 1, 2, 0, 4};
    const uint64_t expected = (uint64_t(width) * channels[colorType] + 1) * height;
    std::string problem;
    if (!checkZlibData(imageData.data(), imageData.size(), size_t(expected), problem))
        return refuse(reason, "is a PNG file that " + problem);
    info.format = "PNG";
    info.width = width;
    info.height = height;
    return true;
}

bool checkBmp(const unsigned char* d, size_t size, ImageInfo& info, std::string& reason)
{
    if (size < 14 + 40)
        return refuse(reason, "is a BMP file too short for its header");
    const uint32_t dataOffset = readLE32(d + 10);
    const uint32_t headerSize = readLE32(d + 14);
    // The image library knows the 40-, 56- and 108-byte headers, not the
    // 124-byte one of newer writers.
    if (headerSize != 40 && headerSize != 56 && headerSize != 108)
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
    const bool rawPixels = compression == 0 && (bitsPerPixel == 8 || bitsPerPixel == 24 || bitsPerPixel == 32);
    const bool bitFields = compression == 3 && bitsPerPixel == 32;
    if (!rawPixels && !bitFields)
        return refuse(reason, "is a BMP file of " + std::to_string(bitsPerPixel) + " bits per pixel with compression " +
                                  std::to_string(compression) + " (uncompressed 8, 24 or 32 expected)");
    uint64_t tablesEnd = 14 + uint64_t(headerSize);
    if (bitFields && headerSize == 40)
        tablesEnd += 12;  // the three channel masks follow a short header
    if (bitsPerPixel == 8)
    {
        const uint64_t paletteBytes = dataOffset > tablesEnd ? dataOffset - tablesEnd : 0;
        if (paletteBytes < 4 || paletteBytes > 256 * 4)
            return refuse(reason, "is an 8-bit BMP file without a palette of 1 to 256 colours");
    }
    if (dataOffset < tablesEnd)
        return refuse(reason, "is a BMP file whose pixels start inside its header");
    const uint64_t rowBytes = ((uint64_t(width) * bitsPerPixel + 31) / 32) * 4;
    if (uint64_t(dataOffset) + rowBytes * height > size)
        return refuse(reason, "is a BMP file shorter than its " + std::to_string(width) + "x" +
                                  std::to_string(height) + " pixels need");
    // The image library takes the channel masks of 32-bit pixels from a
    // 108-byte header whatever the compression, and from the three words
    // after a 40-byte header with bit fields. A zero mask makes it give up
    // after allocating the pixels, which it then never frees (256 MiB at the
    // size cap); three equal masks it refuses. After a 56-byte header it
    // reads bit-field masks from beyond the header, out of the pixels.
    if (bitsPerPixel == 32 && (bitFields || headerSize == 108))
    {
        if (headerSize == 56)
            return refuse(reason, "is a BMP file with bit fields after a 56-byte header "
                                  "(the image library reads its masks from the pixels)");
        const uint32_t red = readLE32(d + 54);
        const uint32_t green = readLE32(d + 58);
        const uint32_t blue = readLE32(d + 62);
        if (red == 0 || green == 0 || blue == 0 || (red == green && green == blue))
            return refuse(reason, "is a 32-bit BMP file with unusable colour masks");
    }
    info.format = "BMP";
    info.width = static_cast<unsigned int>(width);
    info.height = static_cast<unsigned int>(height);
    return true;
}

bool checkImage(const unsigned char* d, size_t size, bool tgaName, ImageInfo& info, std::string& reason)
{
    static const unsigned char pngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size >= 8 && std::memcmp(d, pngSignature, 8) == 0)
        return checkPng(d, size, info, reason);
    if (size >= 2 && d[0] == 'B' && d[1] == 'M')
        return checkBmp(d, size, info, reason);
    if (size >= 4 && std::memcmp(d, "DDS ", 4) == 0)
        return refuse(reason, "is a DDS file; DDS images are not accepted");
    if (size >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF)
        return refuse(reason, "is a JPEG file; JPEG images are not accepted (use PNG or BMP)");
    // TGA has no magic number; the image library as shipped crashes on
    // every TGA file, well-formed ones included.
    if (tgaName)
        return refuse(reason, "is a TGA file; TGA images are not accepted (use PNG or BMP)");
    return refuse(reason, "is not a PNG or BMP image");
}

}  // namespace

bool checkImageData(const unsigned char* data, size_t size, ImageInfo& info, std::string& reason)
{
    if (data == nullptr)
        return refuse(reason, "is empty");
    return checkImage(data, size, false, info, reason);
}

bool checkImageFile(const std::string& path, ImageInfo& info, std::string& reason)
{
    std::vector<unsigned char> bytes;
    return checkImageFile(path, info, reason, bytes);
}

bool checkImageFile(const std::string& path, ImageInfo& info, std::string& reason, std::vector<unsigned char>& bytes)
{
    bytes.clear();
    if (!readFileBytes(path, size_t(kMaxImageFileSize), bytes, reason))
        return false;
    return checkImage(bytes.data(), bytes.size(), hasSuffixIgnoringCase(path, ".tga"), info, reason);
}
