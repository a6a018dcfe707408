#include <gtest/gtest.h>

#include <string>

#include <SOIL/SOIL.h>

#include "Graphics/CheckImage.h"
#include "TestImages.h"
#include "support/TestSupport.h"

namespace
{

const testimages::Rgba kRed{255, 0, 0, 255};

bool check(const std::string& bytes, ImageInfo& info, std::string& reason)
{
    return checkImageData(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), info, reason);
}

struct ValidImage
{
    const char* name;
    std::string bytes;
    unsigned width;
    unsigned height;
};

std::vector<ValidImage> validImages()
{
    const std::string redRow{0, char(255), 0, 0, char(255), char(255), 0, 0, char(255)};
    return {{"png", testimages::png(5, 3, kRed), 5, 3},
            {"png stored", testimages::storedPng(2, 1, redRow), 2, 1},
            {"bmp24", testimages::bmp(5, 3, kRed), 5, 3},
            {"bmp32", testimages::bmp(5, 3, kRed, 32), 5, 3},
            {"bmp8", testimages::greyBmp(5, 3, 255), 5, 3},
            {"bmp32 bit fields", testimages::maskedBmp(5, 3, kRed, 40, 3), 5, 3},
            {"bmp32 108-byte header", testimages::maskedBmp(5, 3, kRed, 108, 0), 5, 3}};
}

}  // namespace

TEST(CheckImage, AcceptsTheFormatsTheDataUsesWithTheirSizes)
{
    for (const ValidImage& image : validImages())
    {
        ImageInfo info;
        std::string reason;
        EXPECT_TRUE(check(image.bytes, info, reason)) << image.name << ": " << reason;
        EXPECT_EQ(info.width, image.width) << image.name;
        EXPECT_EQ(info.height, image.height) << image.name;
    }
}

// The check is only worth anything if SOIL then decodes what it accepted to
// the size it declared.
TEST(CheckImage, AcceptedImagesDecodeToTheirDeclaredSize)
{
    TempDir dir;
    for (const ValidImage& image : validImages())
    {
        const std::string path = dir.path() + "/" + image.name + ".img";
        dir.write(std::string(image.name) + ".img", image.bytes);
        ImageInfo info;
        std::string reason;
        ASSERT_TRUE(checkImageFile(path, info, reason)) << image.name << ": " << reason;
        int width = 0, height = 0;
        unsigned char* pixels = SOIL_load_image(path.c_str(), &width, &height, nullptr, SOIL_LOAD_RGBA);
        ASSERT_NE(pixels, nullptr) << image.name << ": " << SOIL_last_result();
        EXPECT_EQ(unsigned(width), info.width) << image.name;
        EXPECT_EQ(unsigned(height), info.height) << image.name;
        EXPECT_EQ(pixels[0], 255) << image.name;
        EXPECT_EQ(pixels[3], 255) << image.name;
        SOIL_free_image_data(pixels);
    }
}

TEST(CheckImage, EveryTruncationOfAValidImageIsRefused)
{
    for (const ValidImage& image : validImages())
    {
        for (size_t length = 0; length < image.bytes.size(); ++length)
        {
            ImageInfo info;
            std::string reason;
            EXPECT_FALSE(check(image.bytes.substr(0, length), info, reason))
                << image.name << " cut to " << length << " of " << image.bytes.size() << " bytes";
        }
    }
}

TEST(CheckImage, RefusesTheHostileSamplesWithAReason)
{
    struct Case
    {
        const char* file;
        const char* reason;
    };
    const Case cases[] = {
        {"crash-18-bytes.tga", "TGA images are not accepted"},
        {"hang-21-bytes.tga", "TGA images are not accepted"},
        {"crash-huge.tga", "TGA images are not accepted"},
        {"crash-dds.dds", "DDS images are not accepted"},
        {"abort-huffman.png", "does not inflate"},
    };
    for (const Case& c : cases)
    {
        ImageInfo info;
        std::string reason;
        EXPECT_FALSE(checkImageFile(hostileDir() + "/img/" + c.file, info, reason)) << c.file;
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.file << ": " << reason;
        EXPECT_FALSE(reason.empty()) << c.file;
    }
}

TEST(CheckImage, RefusesMalformedHeaders)
{
    using testimages::put16;
    using testimages::put32;
    struct Case
    {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    std::string wideBmp = testimages::bmp(1, 1, kRed);
    wideBmp.replace(18, 4, std::string{char(0x01), char(0x20), 0, 0});  // 8193 wide
    std::string rleBmp = testimages::bmp(2, 2, kRed);
    rleBmp[30] = 1;  // RLE8
    std::string v5Bmp = testimages::bmp(2, 2, kRed);
    v5Bmp[14] = char(124);
    std::string shortPalette = testimages::greyBmp(2, 2, 7);
    shortPalette[11] = 0;  // pixels said to start right after the header (offset 54)
    std::string interlaced = testimages::png(2, 2, kRed);
    interlaced[28] = 1;
    std::string pngDepth = testimages::png(2, 2, kRed);
    pngDepth[24] = 16;
    std::string pngChunkPastEnd = testimages::png(2, 2, kRed);
    pngChunkPastEnd[33] = char(0x7F);  // the first chunk after IHDR claims ~2 GiB
    std::string pngNarrower = testimages::png(2, 2, kRed);
    pngNarrower[19] = 1;  // 1 wide: the data holds more rows' worth than that
    std::string pngTaller = testimages::png(2, 2, kRed);
    pngTaller[23] = 3;  // 3 high: the data ends a row short
    std::string pngHuge = testimages::png(2, 2, kRed);
    pngHuge.replace(16, 8, std::string{0, 0, 0x20, 0, 0, 0, 0x20, 0});  // 8192 x 8192 from a few bytes
    const Case cases[] = {
        {"wide bmp", wideBmp, "more than 8192"},
        {"rle bmp", rleBmp, "compression 1"},
        {"124-byte bmp header", v5Bmp, "unknown header of 124 bytes"},
        {"8-bit bmp without palette", shortPalette, "without a palette"},
        {"interlaced png", interlaced, "interlaced"},
        {"16-bit png", pngDepth, "16-bit"},
        {"png chunk past end", pngChunkPastEnd, "past the end"},
        {"png data longer than its size", pngNarrower, "does not inflate (output buffer limit)"},
        {"png data shorter than its size", pngTaller, "image data of 18 bytes, 27 expected"},
        {"png larger than its data can inflate to", pngHuge, "needs 268443648 bytes of image data, more than its"},
        {"zero bit-field mask", testimages::maskedBmp(2, 2, kRed, 40, 3, 0), "unusable colour masks"},
        {"zero mask in a 108-byte header", testimages::maskedBmp(2, 2, kRed, 108, 0, 0xFF0000, 0), "unusable colour masks"},
        {"equal masks", testimages::maskedBmp(2, 2, kRed, 108, 3, 0xFF, 0xFF, 0xFF), "unusable colour masks"},
        {"bit fields after a 56-byte header", testimages::maskedBmp(2, 2, kRed, 56, 3), "56-byte header"},
        {"jpeg", std::string("\xFF\xD8\xFF\xE0") + std::string(100, '\0'), "JPEG"},
        {"gif", "GIF89a" + std::string(100, '\0'), "not a PNG or BMP"},
    };
    for (const Case& c : cases)
    {
        ImageInfo info;
        std::string reason;
        EXPECT_FALSE(check(c.bytes, info, reason)) << c.name;
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.name << ": " << reason;
    }
}

TEST(CheckImage, TheSizeCapIsInclusive)
{
    ImageInfo info;
    std::string reason;
    EXPECT_TRUE(check(testimages::bmp(8192, 1, kRed), info, reason)) << reason;
    EXPECT_FALSE(check(testimages::bmp(8193, 1, kRed), info, reason));
}

TEST(CheckImage, AMissingFileIsRefused)
{
    TempDir dir;
    ImageInfo info;
    std::string reason;
    EXPECT_FALSE(checkImageFile(dir.path() + "/missing.png", info, reason));
    EXPECT_EQ(reason, "cannot open the file");
}
