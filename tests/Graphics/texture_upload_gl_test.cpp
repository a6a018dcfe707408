#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <GL/glew.h>

#include "Graphics/RTexture.h"
#include "gui/FontLoader.h"

namespace
{

const char* const kFontPath = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";

GLint unpackAlignment()
{
    GLint alignment = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    return alignment;
}

// Every upload of ours reads tightly packed rows whatever alignment it
// finds, and leaves the alignment as it found it: no upload depends on, or
// leaves behind, state another one set.
class TextureUploadTest : public ::testing::Test
{
protected:
    void TearDown() override { glPixelStorei(GL_UNPACK_ALIGNMENT, 4); }
};

}  // namespace

TEST_F(TextureUploadTest, EveryUploadLeavesTheUnpackAlignmentAsItFoundIt)
{
    const unsigned char rgba[3 * 4] = {};
    unsigned char face[4] = {};
    unsigned char* faces[6] = {face, face, face, face, face, face};
    for (GLint found : {2, 8})
    {
        SCOPED_TRACE(found);
        glPixelStorei(GL_UNPACK_ALIGNMENT, found);
        auto image = std::make_unique<RTexture2D>("", rgba, TF_RGBA, glm::uvec2(3, 1));
        EXPECT_EQ(unpackAlignment(), found) << "2D texture";
        image->setTexSubImage(rgba, 0, 0, 3, 1);
        EXPECT_EQ(unpackAlignment(), found) << "sub-image";
        auto sky = std::make_unique<RTextureCubeMap>("", faces, TF_RGBA, 1u);
        EXPECT_EQ(unpackAlignment(), found) << "cube map";
        FontLoader loader;
        std::unique_ptr<RFont> font(loader.loadFont(kFontPath, 12));
        ASSERT_NE(font, nullptr) << "the Liberation Sans font is needed";
        EXPECT_EQ(unpackAlignment(), found) << "font";
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

// A 3 x 2 block of one-byte texels has 3-byte rows. Read with the default
// alignment of 4, the second row would start one byte late and the last
// texel would come from past the end of the block.
TEST_F(TextureUploadTest, OneByteRowsAreReadTightUnderTheDefaultAlignment)
{
    RTexture2D glyphs(TF_DEPTH_COMPONENT, glm::uvec2(4, 4));
    glyphs.setFiltering(TFM_LINEAR, TFM_LINEAR);
    const std::vector<unsigned char> zeros(16, 0);
    glyphs.bind();
    glyphs.setTexSubImage(zeros.data(), 0, 0, 4, 4);

    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    const unsigned char block[6] = {10, 20, 30, 40, 50, 60};
    glyphs.bind();
    glyphs.setTexSubImage(block, 0, 0, 3, 2);

    std::vector<float> texels(16);
    glyphs.bind();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, GL_FLOAT, texels.data());
    const int expected[2][3] = {{10, 20, 30}, {40, 50, 60}};
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column)
            EXPECT_NEAR(texels[size_t(row) * 4 + size_t(column)] * 255.0f, expected[row][column], 0.5f)
                << "row " << row << " column " << column;
    EXPECT_EQ(texels[3], 0.0f);  // the fourth column was not written
}
