// The corruption sweep of images through the texture loader: our header
// check, SOIL on what it accepts, the upload of what SOIL decoded.
#include <gtest/gtest.h>

#include "Graphics/CheckImage.h"
#include "Graphics/LoadTexture.h"
#include "Graphics/TestImages.h"
#include "Sweep.h"
#include "TestSupport.h"

namespace
{

// An uncompressed true-colour TGA: the image library's TGA reader crashes
// even on such a file, so the loader must refuse every copy.
std::string tga(unsigned width, unsigned height)
{
    std::string s(18, '\0');
    s[2] = 2;  // uncompressed true colour
    s[12] = char(width & 0xFF);
    s[13] = char(width >> 8);
    s[14] = char(height & 0xFF);
    s[15] = char(height >> 8);
    s[16] = 24;
    for (unsigned i = 0; i < width * height; ++i)
        s += std::string{char(40 + i), char(90), char(200 - i)};
    return s;
}

struct ImageSample
{
    const char* format;
    const char* fileName;
    std::string sample;
    std::string magic;
    bool someLoad;  // whether any copy may become a texture
};

TEST(CorruptionSweep, ImagesThroughTheTextureLoader)
{
    TempDir dir;
    ScopedWorkingDirectory inData(dir.path());
    const std::string png = testimages::png(16, 16, {200, 120, 40, 255});
    const ImageSample samples[] = {
        {"BMP", "image.bmp", testimages::bmpOf(16, 16, testimages::quadrants(16, 16)), "BM", true},
        // The signature and the first chunk's length and type: garbage after
        // them reaches the header fields.
        {"PNG", "image.png", png, png.substr(0, 16), true},
        {"TGA", "image.tga", tga(8, 8), std::string("\0\0\2", 3), false},
    };
    for (const ImageSample& image : samples)
    {
        SCOPED_TRACE(image.format);
        // Decoded RGBA at the largest size the check accepts.
        const sweep::Format format{image.format, image.fileName, sweep::bytesOf(image.sample),
                                   sweep::bytesOf(image.magic), size_t(kMaxImageDimension) * kMaxImageDimension * 4};
        const sweep::Outcome outcome = sweep::run(format, sweep::Plan{}, [](const std::string& path) {
            RTexture2D* texture = loadTexture(path.c_str(), true);
            // Anything refused becomes the 1x1 placeholder.
            const bool loaded = texture->getSize() != glm::uvec2(1, 1);
            delete texture;
            return loaded;
        });
        sweep::expectNoFaults(format, outcome);
        if (image.someLoad)
            EXPECT_GT(outcome.loaded, 50u);
        else
            EXPECT_EQ(outcome.loaded, 0u);
    }
}

}  // namespace
