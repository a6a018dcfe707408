#ifndef LINDORA_GRAPHICS_DECODEIMAGE_H
#define LINDORA_GRAPHICS_DECODEIMAGE_H

#include <cstddef>
#include <string>

#include "Graphics/CheckImage.h"

// Where checked image bytes become pixels, for textures, the sky and height
// maps alike. SOIL, the design's image library, decodes what it reads right
// (ImageInfo::soilReads); every other accepted variant goes to stb_image.
// Both give rows top first, so each format comes out the same way up.
// Needs no OpenGL context.

enum PixelFormat
{
    PF_RGBA = 4,       // four 8-bit channels a texel
    PF_LUMINANCE = 1,  // one byte a texel, the decoders' weighting of the colours
};

// Decoded pixels, freed by the decoder that made them.
class DecodedImage
{
public:
    DecodedImage() = default;
    DecodedImage(const DecodedImage&) = delete;
    DecodedImage& operator=(const DecodedImage&) = delete;
    ~DecodedImage();

    const unsigned char* data() const { return _data; }
    unsigned int width() const { return _width; }
    unsigned int height() const { return _height; }
    // "SOIL" or "stb_image"; empty until a decoder has run.
    const std::string& decoder() const { return _decoder; }
    // SOIL_last_result() after SOIL ran, for the "SOIL result: " line.
    const std::string& soilResult() const { return _soilResult; }
    bool soilCalled() const { return _decoder == "SOIL"; }

private:
    friend bool decodeImage(const unsigned char*, size_t, const ImageInfo&, PixelFormat, DecodedImage&,
                            std::string&);
    void release();

    unsigned char* _data = nullptr;
    unsigned int _width = 0;
    unsigned int _height = 0;
    std::string _decoder;
    std::string _soilResult;
};

// Decodes bytes that checkImageData passed (with `info` as it set it). The
// pixels are width x height texels of `format`, the size the header
// declared. False, with `reason` worded to follow the file's name ("could
// not be decoded (SOIL's result)", "could not be decoded by stb_image
// (its reason)"), when the decoder gives up or hands back another size.
bool decodeImage(const unsigned char* bytes, size_t size, const ImageInfo& info, PixelFormat format,
                 DecodedImage& image, std::string& reason);

// What reading one image file gave: the pixels, or why there are none.
struct ImageFileRead
{
    ImageInfo info;
    DecodedImage image;
    bool outsideDataFolder = false;
    std::string reason;  // on refusal, worded to follow the file's name
};

// The whole road from a data-file name to pixels: the data-folder test, the
// check, the decode. Logs nothing (the loaders write their lines in their
// own order); this is also what the data checker calls for each image.
bool readImageFile(const std::string& path, PixelFormat format, ImageFileRead& read);

// The line naming the decoder of a decoded image when it is not SOIL (whose
// own line is "SOIL result: "); nothing otherwise.
void logImageDecoder(const std::string& path, const DecodedImage& image);

#endif
