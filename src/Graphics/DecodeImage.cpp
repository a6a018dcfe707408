/*
 * Turns the bytes of an image file into pixels with one of two decoders and keeps track of which
 * one has to free them. readImageFile runs the folder test and the check, then hands the checked
 * bytes and their ImageInfo to decodeImage, which picks the decoder, compares the resulting size
 * with the header's and mirrors the rows where asked. Failures come back as false with a reason;
 * only logImageDecoder writes to the log.
 */
#include "Graphics/DecodeImage.h"

#include <climits>
#include <utility>
#include <vector>

#include <SOIL/SOIL.h>

#include "Graphics/StbImage.h"
#include "resources/DataPath.h"
#include "resources/Log.h"

namespace
{

// stb_image 2.27 ignores the right-to-left bit of a TGA header.
void mirrorRows(unsigned char* pixels, unsigned width, unsigned height, unsigned channels)
{
    for (unsigned y = 0; y < height; ++y)
    {
        unsigned char* row = pixels + size_t(y) * width * channels;
        // The two ends move inwards and stop when they meet: at width 5, texels 0 and 4 swap, then
        // 1 and 3, and 2 stays. Width must be at least 1, as width - 1 is unsigned; decodeImage
        // has made sure of that.
        for (unsigned left = 0, right = width - 1; left < right; ++left, --right)
            for (unsigned c = 0; c < channels; ++c)
                std::swap(row[left * channels + c], row[right * channels + c]);
    }
}

}  // namespace

DecodedImage::~DecodedImage()
{
    release();
}

// Picks the matching free function by _decoder, so it has to run before _decoder is set for
// another decode. The decoder's name and result text outlive the pixels.
void DecodedImage::release()
{
    if (_data != nullptr)
    {
        if (_decoder == "SOIL")
            SOIL_free_image_data(_data);
        else
            stbFree(_data);
    }
    _data = nullptr;
    _width = _height = 0;
}

bool decodeImage(const unsigned char* bytes, size_t size, const ImageInfo& info, PixelFormat format,
                 DecodedImage& image, std::string& reason)
{
    // Comes before anything can fail, so a refused image never shows the pixels of an earlier one.
    image.release();
    image._soilResult.clear();
    // The size cap of the check keeps the count within an int.
    if (size > size_t(INT_MAX))
    {
        reason = "could not be decoded (too large)";
        return false;
    }
    int width = 0;
    int height = 0;
    if (info.soilReads)
    {
        image._decoder = "SOIL";
        image._data = SOIL_load_image_from_memory(bytes, int(size), &width, &height, nullptr,
                                                  format == PF_RGBA ? SOIL_LOAD_RGBA : SOIL_LOAD_L);
        image._soilResult = SOIL_last_result();
        if (image._data == nullptr)
            reason = "could not be decoded (" + image._soilResult + ")";
    }
    else
    {
        image._decoder = "stb_image";
        std::string failure;
        // The format's value doubles as the channel count: 4 for PF_RGBA, 1 for PF_LUMINANCE.
        image._data = stbDecode(bytes, int(size), int(format), width, height, failure);
        if (image._data == nullptr)
            reason = "could not be decoded by stb_image (" + failure + ")";
    }
    if (image._data == nullptr)
        return false;
    // The callers read width x height texels from this buffer, so it must be
    // the size the checked header declared.
    if (width <= 0 || height <= 0 || unsigned(width) != info.width || unsigned(height) != info.height)
    {
        reason = "decoded to " + std::to_string(width) + "x" + std::to_string(height) + " instead of " +
                 std::to_string(info.width) + "x" + std::to_string(info.height);
        image.release();
        return false;
    }
    // Set only once the size is accepted, so a failed decode leaves 0x0.
    image._width = unsigned(width);
    image._height = unsigned(height);
    if (info.mirrored)
        mirrorRows(image._data, image._width, image._height, unsigned(format));
    return true;
}

bool readImageFile(const std::string& path, PixelFormat format, ImageFileRead& read)
{
    read.info = ImageInfo();
    read.outsideDataFolder = false;
    read.reason.clear();
    if (!isInsideDataFolderQuiet(path))
    {
        read.outsideDataFolder = true;
        read.reason = "lies outside the data folder";
        return false;
    }
    std::vector<unsigned char> bytes;
    if (!checkImageFile(path, read.info, read.reason, bytes))
        return false;
    return decodeImage(bytes.data(), bytes.size(), read.info, format, read.image, read.reason);
}

void logImageDecoder(const std::string& path, const DecodedImage& image)
{
    if (image.data() != nullptr && !image.soilCalled())
        logLine("Decoded by ", image.decoder(), ": ", path);
}
