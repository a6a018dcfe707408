// The corruption sweep of images through the texture loader: our header
// check, the decoder on what it accepts (SOIL for what it reads right,
// stb_image for the rest), the upload of what was decoded.
#include <gtest/gtest.h>

#include "Graphics/CheckImage.h"
#include "Graphics/LoadTexture.h"
#include "Graphics/TestImages.h"
#include "Sweep.h"
#include "TestSupport.h"

namespace
{

struct ImageSample
{
    const char* format;
    const char* fileName;
    std::string sample;
    size_t magicLength;  // the bytes that tell the format (and reach its header when kept)
    bool fullPlan;       // the formats SOIL reads get the full sweep, the others half of it
};

std::string toolImage(const char* file)
{
    return readFile(toolImageDir() + "/" + file);
}

TEST(CorruptionSweep, ImagesThroughTheTextureLoader)
{
    TempDir dir;
    ScopedWorkingDirectory inData(dir.path());
    // The signature and the first chunk's length and type: garbage after
    // them reaches the header fields. TGA has no magic number: its name
    // alone sends a file to its check, so garbage keeps only the types.
    const ImageSample samples[] = {
        {"BMP", "image.bmp", testimages::bmpOf(16, 16, testimages::quadrants(16, 16)), 2, true},
        {"PNG", "image.png", testimages::png(16, 16, {200, 120, 40, 255}), 16, true},
        {"V5 BMP", "image.bmp", toolImage("b-v5-24.bmp"), 18, false},
        {"palette V5 BMP", "image.bmp", toolImage("b-v5-4bit.bmp"), 18, false},
        {"interlaced PNG", "image.png", toolImage("p-interlaced.png"), 16, false},
        {"16-bit PNG", "image.png", toolImage("p-rgba16.png"), 16, false},
        {"palette PNG with tRNS", "image.png", toolImage("p-palette-trns.png"), 16, false},
        {"baseline JPEG", "image.jpg", toolImage("j-420.jpg"), 4, false},
        {"progressive JPEG", "image.jpg", toolImage("j-progressive.jpg"), 4, false},
        {"TGA", "image.tga", toolImage("t-rgb.tga"), 3, false},
        {"RLE TGA", "image.tga", toolImage("t-rgba-rle.tga"), 3, false},
        {"colour-mapped RLE TGA", "image.tga", toolImage("t-cmap-rle.tga"), 3, false},
    };
    for (const ImageSample& image : samples)
    {
        SCOPED_TRACE(image.format);
        ASSERT_GT(image.sample.size(), image.magicLength);
        // Decoded RGBA at the largest size the check accepts.
        const sweep::Format format{image.format, image.fileName, sweep::bytesOf(image.sample),
                                   sweep::bytesOf(image.sample.substr(0, image.magicLength)),
                                   size_t(kMaxImageDimension) * kMaxImageDimension * 4};
        sweep::Plan plan;
        if (!image.fullPlan)
            plan.flipCopies = plan.garbageFiles = 1000;
        const sweep::Outcome outcome = sweep::run(format, plan, [](const std::string& path) {
            RTexture2D* texture = loadTexture(path.c_str(), true);
            // Anything refused becomes the 1x1 placeholder.
            const bool loaded = texture->getSize() != glm::uvec2(1, 1);
            delete texture;
            return loaded;
        });
        sweep::expectNoFaults(format, outcome);
        // Many flipped copies still pass the check and decode (a bit of the
        // pixels or of a text chunk).
        EXPECT_GT(outcome.loaded, 50u);
    }
}

}  // namespace
