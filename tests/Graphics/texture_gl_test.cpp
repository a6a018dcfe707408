#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <GL/glew.h>

#include "Graphics/LoadTexture.h"
#include "TestImages.h"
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
    for (const char* sample : {"crash-18-bytes.tga", "hang-21-bytes.tga", "crash-huge.tga", "crash-dds.dds"})
        write(sample, readFile(hostileDir() + "/img/" + sample));
    std::string corrupt = testimages::png(4, 4, kRed);
    corrupt.replace(41, 8, "garbage!");  // inside the compressed data
    write("corrupt.png", corrupt);
    write("cut.bmp", testimages::bmp(4, 4, kRed).substr(0, 80));
    // Passes the check (the data inflates to the right size); filter 5 does
    // not exist, and the image library gives up on it.
    write("filter.png", testimages::storedPng(1, 1, std::string{5, char(255), 0, 0, char(255)}));
    const Case cases[] = {
        {"crash-18-bytes.tga", "Texture refused: crash-18-bytes.tga is a TGA file"},
        {"hang-21-bytes.tga", "Texture refused: hang-21-bytes.tga is a TGA file"},
        {"crash-huge.tga", "Texture refused: crash-huge.tga is a TGA file"},
        {"crash-dds.dds", "Texture refused: crash-dds.dds is a DDS file"},
        {"corrupt.png", "Texture refused: corrupt.png is a PNG file that has image data that does not inflate"},
        {"filter.png", "Texture refused: filter.png could not be decoded"},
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

TEST_F(TextureTest, CubeMapFacesOfAnotherSizeAreRejected)
{
    struct Case
    {
        const char* name;
        int face;
        std::string bytes;
        const char* line;
    };
    const Case cases[] = {
        {"last face not square", 5, testimages::bmp(16, 8, kRed), "Cube map refused: face f5.bmp is 16x8"},
        {"square face of another size", 4, testimages::bmp(8, 8, kRed), "Cube map refused: face f4.bmp is 8x8"},
        {"first face not square", 0, testimages::bmp(8, 16, kRed), "Cube map refused: face f0.bmp is 8x16"},
        {"unreadable face", 2, "BM", "Cube map refused: face f2.bmp cannot be read"},
    };
    const char* faces[6] = {"f0.bmp", "f1.bmp", "f2.bmp", "f3.bmp", "f4.bmp", "f5.bmp"};
    for (const Case& c : cases)
    {
        for (int i = 0; i < 6; ++i)
            write(faces[i], i == c.face ? c.bytes : testimages::bmp(16, 16, kRed));
        ::testing::internal::CaptureStdout();
        RTextureCubeMap* cubeMap = loadTextureCubeMap(faces, true);
        const std::string log = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(cubeMap, nullptr) << c.name;
        delete cubeMap;
        EXPECT_NE(log.find(c.line), std::string::npos) << c.name << ":\n" << log;
    }
}
