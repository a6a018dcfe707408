#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <GL/glew.h>

#include "Graphics/LoadTexture.h"
#include "TestImages.h"
#include "ToolImages.h"
#include "support/TestSupport.h"

namespace
{

const testimages::Rgba kRed{255, 0, 0, 255};
const testimages::Rgba kBlue{0, 0, 255, 255};

GLint texParameter(RTexture* texture, GLenum parameter)
{
    texture->bind();
    GLint value = 0;
    glGetTexParameteriv(texture->getType(), parameter, &value);
    return value;
}

GLint levelParameter(GLenum target, GLint level, GLenum parameter)
{
    GLint value = 0;
    glGetTexLevelParameteriv(target, level, parameter, &value);
    return value;
}

// The RGBA texels of one level of a bound 2D texture.
std::vector<unsigned char> texels(RTexture* texture, GLint level, GLenum target = GL_TEXTURE_2D)
{
    texture->bind();
    // The software driver may still be building the mipmap chain on its
    // own threads; read only what has been finished.
    glFinish();
    const GLint width = levelParameter(target, level, GL_TEXTURE_WIDTH);
    const GLint height = levelParameter(target, level, GL_TEXTURE_HEIGHT);
    std::vector<unsigned char> data(size_t(width) * size_t(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(target, level, GL_RGBA, GL_UNSIGNED_BYTE, data.data());
    return data;
}

// A data folder of images, made the working directory.
class TextureTest : public ::testing::Test
{
protected:
    TextureTest() : _cwd(_dir.path()) {}

    void write(const std::string& name, const std::string& bytes) { _dir.write(name, bytes); }

    TempDir _dir;
    ScopedWorkingDirectory _cwd;
};

}  // namespace

TEST_F(TextureTest, MipmappedLoadHasItsSizeFiltersWrapAndMipmaps)
{
    write("wall.png", testimages::png(256, 128, kRed));
    std::unique_ptr<RTexture2D> texture(loadTexture("wall.png", true));
    EXPECT_EQ(texture->getSize(), glm::uvec2(256, 128));
    EXPECT_EQ(texture->getPath(), "wall.png");
    EXPECT_EQ(levelParameter(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH), 256);
    EXPECT_EQ(levelParameter(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT), 128);
    EXPECT_EQ(texParameter(texture.get(), GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(texParameter(texture.get(), GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    for (GLenum wrap : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R})
        EXPECT_EQ(texParameter(texture.get(), wrap), GL_REPEAT);
    EXPECT_TRUE(texture->isMipmapsMade());
    // The chain goes down to 1x1 and carries the image's colour.
    EXPECT_EQ(levelParameter(GL_TEXTURE_2D, 8, GL_TEXTURE_WIDTH), 1);
    std::vector<unsigned char> smallest = texels(texture.get(), 8);
    EXPECT_EQ(smallest, (std::vector<unsigned char>{255, 0, 0, 255}));
}

TEST_F(TextureTest, PlainLoadIsLinearWithoutMipmaps)
{
    write("wall.bmp", testimages::bmp(4, 2, kBlue));
    std::unique_ptr<RTexture2D> texture(loadTexture("wall.bmp", false));
    EXPECT_EQ(texture->getSize(), glm::uvec2(4, 2));
    EXPECT_EQ(texParameter(texture.get(), GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(texParameter(texture.get(), GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_FALSE(texture->isMipmapsMade());
    std::vector<unsigned char> data = texels(texture.get(), 0);
    EXPECT_EQ(std::vector<unsigned char>(data.begin(), data.begin() + 4), (std::vector<unsigned char>{0, 0, 255, 255}));
}

// Mipmaps are made once: a later upload followed by the same filter does
// not rebuild them, so the smallest level keeps the first image's colour.
TEST_F(TextureTest, MipmapsAreMadeOnlyOnce)
{
    write("wall.png", testimages::png(2, 2, kRed));
    std::unique_ptr<RTexture2D> texture(loadTexture("wall.png", true));
    const std::vector<unsigned char> blue(2 * 2 * 4, 0);
    texture->bind();
    texture->setTexSubImage(blue.data(), 0, 0, 2, 2);
    texture->setFiltering(TFM_TRILINEAR, TFM_LINEAR);
    EXPECT_EQ(texels(texture.get(), 1), (std::vector<unsigned char>{255, 0, 0, 255}));
    EXPECT_EQ(texels(texture.get(), 0)[0], 0);
}

TEST_F(TextureTest, LogLinesComeInConstructionOrder)
{
    write("wall.png", testimages::png(2, 2, kRed));
    ::testing::internal::CaptureStdout();
    std::unique_ptr<RTexture2D> texture(loadTexture("wall.png", true));
    const std::string log = ::testing::internal::GetCapturedStdout();
    // SOIL decodes the checked bytes from memory, and says so.
    EXPECT_EQ(log, "RTexture2D - Konstruktor: wall.png\nLoading texture: wall.png\nSOIL result: Image loaded from "
                   "memory\n");

    // What SOIL cannot read right is read by the other decoder, which the
    // log names in place of SOIL's line.
    write("wall.jpg", readFile(toolImageDir() + "/j-baseline.jpg"));
    ::testing::internal::CaptureStdout();
    std::unique_ptr<RTexture2D> jpeg(loadTexture("wall.jpg", true));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "RTexture2D - Konstruktor: wall.jpg\nLoading texture: wall.jpg\nDecoded by stb_image: wall.jpg\n");
}

// Every variant as an image tool writes it, read back from the texture: the
// right colours, the top row first.
TEST_F(TextureTest, ToolWrittenImagesLoadTheRightWayUpInTheirColours)
{
    std::vector<toolimages::ToolImage> images(std::begin(toolimages::TOOL_IMAGES), std::end(toolimages::TOOL_IMAGES));
    for (const toolimages::ToolImage& image : images)
        write(image.file, readFile(toolImageDir() + "/" + image.file));
    // The orders no tool here writes: a BMP stored top row first (negative
    // height) and a TGA whose rows run right to left.
    const std::string bmp = readFile(toolImageDir() + "/b-v5-24.bmp");
    std::string topDown = bmp.substr(0, 14 + 124);
    topDown.replace(22, 4, std::string{char(-16), char(-1), char(-1), char(-1)});
    for (int row = 15; row >= 0; --row)
        topDown += bmp.substr(14 + 124 + size_t(row) * 48, 48);
    write("b-v5-24-topdown.bmp", topDown);
    std::string mirrored = readFile(toolImageDir() + "/t-rgb-topleft.tga");
    mirrored[17] = char(mirrored[17] | 0x10);
    for (size_t row = 0; row < 16; ++row)
        for (size_t x = 0; x < 8; ++x)
            for (size_t c = 0; c < 3; ++c)
                std::swap(mirrored[18 + row * 48 + x * 3 + c], mirrored[18 + row * 48 + (15 - x) * 3 + c]);
    write("t-rgb-mirrored.tga", mirrored);
    images.push_back({"b-v5-24-topdown.bmp", toolimages::COLOURS, 0});
    images.push_back({"t-rgb-mirrored.tga", toolimages::COLOURS, 0});

    for (const toolimages::ToolImage& image : images)
    {
        ::testing::internal::CaptureStdout();
        std::unique_ptr<RTexture2D> texture(loadTexture(image.file, false));
        const std::string log = ::testing::internal::GetCapturedStdout();
        ASSERT_EQ(texture->getSize(), glm::uvec2(16, 16)) << image.file << ":\n" << log;
        EXPECT_EQ(toolimages::compare(image, texels(texture.get(), 0).data()), "");
        EXPECT_NE(log.find(std::string("Decoded by stb_image: ") + image.file), std::string::npos) << log;
    }
}

// Whatever goes wrong, the caller gets a 1x1 magenta texture and one line
// that names the file and the fault; nothing is uploaded from a short or
// missing buffer.
TEST_F(TextureTest, UnreadableImagesBecomeAPlaceholder)
{
    struct Case
    {
        const char* path;
        const char* line;
    };
    for (const char* sample :
         {"crash-18-bytes.tga", "hang-21-bytes.tga", "crash-huge.tga", "crash-dds.dds", "overflow-dht.jpg"})
        write(sample, readFile(hostileDir() + "/img/" + sample));
    std::string corrupt = testimages::png(4, 4, kRed);
    corrupt.replace(41, 8, "garbage!");  // inside the compressed data
    write("corrupt.png", corrupt);
    write("cut.bmp", testimages::bmp(4, 4, kRed).substr(0, 80));
    // Passes the check (the data inflates to the right size); filter 5 does
    // not exist, and the image library gives up on it.
    write("filter.png", testimages::storedPng(1, 1, std::string{5, char(255), 0, 0, char(255)}));
    // Passes the check; its first Huffman table has three codes of one bit,
    // more than one bit can tell apart, which the other decoder gives up on.
    std::string table = readFile(toolImageDir() + "/j-baseline.jpg");
    const size_t dht = table.find("\xFF\xC4");
    table.replace(dht + 5, 3, std::string{3, 0, 0});
    write("table.jpg", table);
    const Case cases[] = {
        {"crash-18-bytes.tga", "Texture refused: crash-18-bytes.tga is 65535x54783, more than 8192 texels a side"},
        {"hang-21-bytes.tga", "Texture refused: hang-21-bytes.tga is a colour-mapped TGA file without a colour map"},
        {"crash-huge.tga", "Texture refused: crash-huge.tga is 65520x65518, more than 8192 texels a side"},
        {"crash-dds.dds", "Texture refused: crash-dds.dds is a DDS file"},
        {"overflow-dht.jpg", "Texture refused: overflow-dht.jpg is a JPEG file with a malformed Huffman table"},
        {"corrupt.png", "Texture refused: corrupt.png is a PNG file that has image data that does not inflate"},
        {"filter.png", "Texture refused: filter.png could not be decoded"},
        {"table.jpg", "Texture refused: table.jpg could not be decoded by stb_image (bad code lengths)"},
        {"cut.bmp", "Texture refused: cut.bmp is a BMP file shorter than its 4x4 pixels need"},
        {"missing.png", "Texture refused: missing.png cannot open the file"},
        {"../outside.png", "Texture refused, path outside the data folder: \"../outside.png\""},
    };
    for (const Case& c : cases)
    {
        ::testing::internal::CaptureStdout();
        std::unique_ptr<RTexture2D> texture(loadTexture(c.path, true));
        const std::string log = ::testing::internal::GetCapturedStdout();
        ASSERT_NE(texture, nullptr) << c.path;
        EXPECT_EQ(texture->getSize(), glm::uvec2(1, 1)) << c.path;
        EXPECT_EQ(texels(texture.get(), 0), (std::vector<unsigned char>{255, 0, 255, 255})) << c.path;
        EXPECT_NE(log.find(std::string("\n") + c.line), std::string::npos) << c.path << ":\n" << log;
        EXPECT_EQ(texParameter(texture.get(), GL_TEXTURE_WRAP_S), GL_REPEAT) << c.path;
    }
}

TEST_F(TextureTest, AnisotropyIsClampedToTheDriversMaximum)
{
    if (!GLEW_EXT_texture_filter_anisotropic)
        GTEST_SKIP() << "no anisotropic filtering on this driver";
    std::unique_ptr<RTexture2D> texture(new RTexture2D(TF_RGBA, glm::uvec2(4, 4)));
    float maximum = 0.0f;
    glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &maximum);
    float level = 0.0f;
    texture->setAnisotropyFiltering(true, 1000.0f);
    glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, &level);
    EXPECT_EQ(level, maximum);
    texture->setAnisotropyFiltering(false, 8.0f);
    glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, &level);
    EXPECT_EQ(level, 1.0f);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(TextureTest, SubImageOutsideTheTextureIsDropped)
{
    std::unique_ptr<RTexture2D> texture(new RTexture2D(TF_RGBA, glm::uvec2(128, 1)));
    EXPECT_EQ(texture->getPath(), "");
    const std::vector<unsigned char> zero(128 * 4, 0);
    const std::vector<unsigned char> white(29 * 4, 255);
    texture->bind();
    texture->setTexSubImage(zero.data(), 0, 0, 128, 1);
    texture->setTexSubImage(white.data(), 100, 0, 29, 1);
    EXPECT_EQ(texels(texture.get(), 0), zero);
    texture->setTexSubImage(white.data(), 100, 0, 28, 1);
    const std::vector<unsigned char> after = texels(texture.get(), 0);
    EXPECT_EQ(after[99 * 4], 0);
    EXPECT_EQ(after[100 * 4], 255);
    EXPECT_EQ(after[127 * 4 + 3], 255);
    texture->setTexSubImage(white.data(), -1, 0, 2, 1);
    EXPECT_EQ(texels(texture.get(), 0), after);
}

TEST_F(TextureTest, CubeMapOfSixSquareFaces)
{
    const char* faces[6] = {"rt.bmp", "lt.bmp", "up.bmp", "dn.bmp", "ft.bmp", "bk.bmp"};
    for (int i = 0; i < 6; ++i)
        write(faces[i], testimages::bmp(16, 16, testimages::Rgba{uint8_t(i * 40), 0, 0, 255}));
    std::unique_ptr<RTextureCubeMap> cubeMap(loadTextureCubeMap(faces, true));
    ASSERT_NE(cubeMap, nullptr);
    EXPECT_EQ(cubeMap->getSize(), glm::uvec2(16, 16));
    EXPECT_EQ(cubeMap->getPath(), "");
    EXPECT_EQ(cubeMap->getType(), TT_CUBE_MAP);
    for (GLenum wrap : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R})
        EXPECT_EQ(texParameter(cubeMap.get(), wrap), GL_CLAMP_TO_EDGE);
    EXPECT_EQ(texParameter(cubeMap.get(), GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
    // Each file lands on its face, in +X, -X, +Y, -Y, +Z, -Z order.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(texels(cubeMap.get(), 0, GL_TEXTURE_CUBE_MAP_POSITIVE_X + i)[0], i * 40) << faces[i];
}

// A face that cannot be used is replaced by a magenta face of the first
// square face's size, so one broken file does not take the whole sky.
TEST_F(TextureTest, CubeMapFacesThatCannotBeUsedBecomePlaceholders)
{
    struct Case
    {
        const char* name;
        int face;
        std::string bytes;
        unsigned size;
        const char* line;
    };
    const Case cases[] = {
        {"last face not square", 5, testimages::bmp(16, 8, kRed), 16,
         "Cube map face f5.bmp is 16x8, not 16x16 like the first square face; a placeholder face stands in"},
        {"square face of another size", 4, testimages::bmp(8, 8, kRed), 16, "Cube map face f4.bmp is 8x8, not 16x16"},
        {"first face not square", 0, testimages::bmp(8, 16, kRed), 16, "Cube map face f0.bmp is 8x16, not 16x16"},
        {"unreadable face", 2, "BM", 16, "Cube map face f2.bmp cannot be read; a placeholder face stands in"},
        // The first square face sets the size: here the other five differ.
        {"first face smaller", 0, testimages::bmp(8, 8, kRed), 8, "Cube map face f1.bmp is 16x16, not 8x8"},
    };
    const char* faces[6] = {"f0.bmp", "f1.bmp", "f2.bmp", "f3.bmp", "f4.bmp", "f5.bmp"};
    for (const Case& c : cases)
    {
        for (int i = 0; i < 6; ++i)
            write(faces[i], i == c.face ? c.bytes : testimages::bmp(16, 16, kRed));
        ::testing::internal::CaptureStdout();
        std::unique_ptr<RTextureCubeMap> cubeMap(loadTextureCubeMap(faces, true));
        const std::string log = ::testing::internal::GetCapturedStdout();
        ASSERT_NE(cubeMap, nullptr) << c.name << ":\n" << log;
        EXPECT_EQ(cubeMap->getSize(), glm::uvec2(c.size, c.size)) << c.name;
        EXPECT_NE(log.find(c.line), std::string::npos) << c.name << ":\n" << log;
        for (int i = 0; i < 6; ++i)
        {
            const bool usable = c.size == 16 ? i != c.face : i == c.face;
            const std::vector<unsigned char> face = texels(cubeMap.get(), 0, GL_TEXTURE_CUBE_MAP_POSITIVE_X + i);
            const std::vector<unsigned char> texel(face.begin(), face.begin() + 4);
            EXPECT_EQ(texel, usable ? (std::vector<unsigned char>{255, 0, 0, 255})
                                    : (std::vector<unsigned char>{255, 0, 255, 255}))
                << c.name << ", face " << i;
        }
    }
}

TEST_F(TextureTest, ACubeMapWithoutAnyUsableFaceIsNull)
{
    const char* faces[6] = {"f0.bmp", "f1.bmp", "f2.bmp", "f3.bmp", "f4.bmp", "f5.bmp"};
    for (int i = 0; i < 6; ++i)
        write(faces[i], i % 2 == 0 ? std::string("BM") : testimages::bmp(16, 8, kRed));
    ::testing::internal::CaptureStdout();
    RTextureCubeMap* cubeMap = loadTextureCubeMap(faces, true);
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(cubeMap, nullptr);
    delete cubeMap;
    EXPECT_NE(log.find("Cube map refused: none of its faces (f0.bmp first) can be read as a square image"),
              std::string::npos)
        << log;
}
