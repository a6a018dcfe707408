#include <algorithm>
#include <memory>
#include <vector>

#include <gtest/gtest.h>
#include <GL/glew.h>
#include <glm/gtc/matrix_transform.hpp>

#include "Graphics/RTexture.h"
#include "Graphics/VBO.h"
#include "gui/FontLoader.h"
#include "gui/GUIVertex.h"
#include "gui/Label.h"
#include "resources/ResourceManager.h"
#include "TestSupport.h"
#include "TinyFont.h"

namespace
{

const char* const kFontPath = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";

// One font for the whole binary: loading renders 256 glyphs.
class FontTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        FontLoader loader;
        font = loader.loadFont(kFontPath, 32);
    }
    static void TearDownTestSuite()
    {
        delete font;
        font = nullptr;
    }
    void SetUp() override { ASSERT_NE(font, nullptr) << "the Liberation Sans font is needed"; }

    static RFont* font;
};

RFont* FontTest::font = nullptr;

std::vector<GUIVertex> readVertices(VBO* vbo, unsigned int first, unsigned int count)
{
    std::vector<GUIVertex> vertices(count);
    vbo->bind();
    glGetBufferSubData(GL_ARRAY_BUFFER, first * sizeof(GUIVertex), count * sizeof(GUIVertex), vertices.data());
    return vertices;
}

TEST(NextPowerOfTwo, Table)
{
    const int cases[][2] = {{0, 1}, {1, 1}, {2, 2}, {3, 4}, {19, 32}, {32, 32}, {1500, 2048}, {4097, 8192}};
    for (const auto& c : cases)
        EXPECT_EQ(next_p2(c[0]), c[1]) << c[0];
}

TEST(FontLoaderFailures, UnreadableFileGivesNull)
{
    TempDir dir;
    dir.write("broken.ttf", "this is no font at all");
    FontLoader loader;
    EXPECT_EQ(loader.loadFont((dir.path() + "/broken.ttf").c_str(), 32), nullptr);
    EXPECT_EQ(loader.loadFont((dir.path() + "/missing.ttf").c_str(), 32), nullptr);
    EXPECT_EQ(loader.loadFont(nullptr, 32), nullptr);
}

// A damaged outline can make a glyph thousands of pixels tall: rendered, it
// would hold megabytes, and it would make the whole atlas that tall.
TEST(FontLoaderFailures, GlyphOverFourEmIsLeftEmptyWithOneLine)
{
    TempDir dir;
    dir.write("tall.ttf", tinyfont::font(32000));  // 'B' about 31 em tall
    const std::string path = dir.path() + "/tall.ttf";
    FontLoader loader;
    ::testing::internal::CaptureStdout();
    std::unique_ptr<RFont> font(loader.loadFont(path.c_str(), 32));
    const std::string log = ::testing::internal::GetCapturedStdout();
    ASSERT_NE(font, nullptr);
    const CharacterInfo& tall = font->getCharacterInfo('B');
    EXPECT_EQ(tall.width, 0);
    EXPECT_EQ(tall.height, 0);
    EXPECT_EQ(tall.advance, 0);
    // The others are drawn as usual: 'A' is 600 units, 19 pixels, tall.
    EXPECT_EQ(font->getCharacterInfo('A').height, 19);
    EXPECT_EQ(font->getTexture()->getSize().y, 32u);
    EXPECT_NE(log.find("Font " + path + ": 1 of 256 glyphs larger than 4 em (128 pixels) a side left empty"),
              std::string::npos)
        << log;
}

TEST_F(FontTest, AtlasIsOneRowSizedToPowersOfTwoOfAll256Glyphs)
{
    int widths = 0;
    int tallest = 0;
    for (int code = 0; code < 256; ++code)
    {
        const CharacterInfo& info = font->getCharacterInfo(static_cast<char>(code));
        widths += info.width;
        tallest = std::max(tallest, info.height);
    }
    // Liberation Sans at 32 pixels: the 256 glyphs are 3553 pixels wide
    // together and the tallest (with its accent or descender) is 31, so the
    // atlas is 4096 x 32.
    EXPECT_EQ(widths, 3553);
    EXPECT_EQ(tallest, 31);
    EXPECT_EQ(font->getTexture()->getSize(), glm::uvec2(4096, 32));
    EXPECT_EQ(font->getPath(), kFontPath);
    EXPECT_EQ(font->getTexture()->getFormat(), TF_DEPTH_COMPONENT);
}

TEST_F(FontTest, GlyphQuadsSitOnTheBaselineAndPointIntoTheAtlas)
{
    // 128 quads of four vertices, in a 20480-byte buffer.
    EXPECT_EQ(font->getVBO()->getQuantumOfVertices(), 512u);
    EXPECT_EQ(font->getVBO()->getBufferSize(), 20480u);

    const CharacterInfo& a = font->getCharacterInfo('A');
    const float w = static_cast<float>(a.width), h = static_cast<float>(a.height), d = static_cast<float>(a.descent);
    // FreeType's own metrics of Liberation Sans at 32 pixels: 'A' is 22 x 22
    // and stands on the baseline.
    EXPECT_EQ(a.width, 22);
    EXPECT_EQ(a.height, 22);
    EXPECT_EQ(a.descent, 0);
    EXPECT_GT(font->getCharacterInfo('g').descent, 0);

    const std::vector<GUIVertex> quad = readVertices(font->getVBO(), 260, 4);  // 4 x 65
    EXPECT_EQ(quad[0].position, glm::vec3(0, h - d, 0));
    EXPECT_EQ(quad[1].position, glm::vec3(0, -d, 0));
    EXPECT_EQ(quad[2].position, glm::vec3(w, h - d, 0));
    EXPECT_EQ(quad[3].position, glm::vec3(w, -d, 0));
    // The 65 glyphs before 'A' are 727 pixels wide together (FreeType's
    // widths, summed outside this code), so its cell starts at column 727 of
    // the 4096-column atlas and is 22 of its 32 rows high.
    EXPECT_FLOAT_EQ(quad[0].texCoord.x, 727.0f / 4096.0f);
    EXPECT_FLOAT_EQ(quad[0].texCoord.y, 22.0f / 32.0f);
    EXPECT_FLOAT_EQ(quad[1].texCoord.y, 0.0f);
    EXPECT_FLOAT_EQ(quad[3].texCoord.x, (727.0f + 22.0f) / 4096.0f);
}

TEST_F(FontTest, SpaceHasNoQuadButAdvances)
{
    const CharacterInfo& space = font->getCharacterInfo(' ');
    EXPECT_EQ(space.width, 0);
    EXPECT_EQ(space.height, 0);
    EXPECT_GT(space.advance, 0);
    const std::vector<GUIVertex> quad = readVertices(font->getVBO(), 4 * ' ', 4);
    // An empty quad that takes no room in the atlas: the next glyph starts
    // where this one does.
    EXPECT_EQ(quad[0].position, quad[3].position);
    EXPECT_EQ(quad[0].texCoord.x, quad[3].texCoord.x);
    const std::vector<GUIVertex> next = readVertices(font->getVBO(), 4 * '!', 1);
    EXPECT_EQ(next[0].texCoord.x, quad[0].texCoord.x);
}

TEST_F(FontTest, GlyphTextureHoldsTheGlyphsBottomRowFirst)
{
    const glm::uvec2 size = font->getTexture()->getSize();
    std::vector<float> texels(size_t(size.x) * size.y);
    font->getTexture()->bind();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, GL_FLOAT, texels.data());

    // The 84 glyphs before 'T' are 1081 pixels wide together (FreeType's
    // widths, summed outside this code); 'T' is 19 x 22.
    const int x = 1081;
    const CharacterInfo& t = font->getCharacterInfo('T');
    ASSERT_EQ(t.width, 19);
    ASSERT_EQ(t.height, 22);
    auto coverage = [&](int column, int row) { return texels[size_t(row) * size.x + size_t(x + column)]; };
    // 'T': its bar is on top (the last rows of its cell), its stem alone at
    // the bottom (row 0), so row 0 is covered only in the middle.
    float topRow = 0.0f, bottomRow = 0.0f;
    for (int column = 0; column < t.width; ++column)
    {
        topRow += coverage(column, t.height - 1);
        bottomRow += coverage(column, 0);
    }
    EXPECT_GT(topRow, 2.0f * bottomRow);
    EXPECT_GT(coverage(t.width / 2, 0), 0.5f);
    EXPECT_LT(coverage(0, 0), 0.1f);
    // Above every glyph the atlas is clear.
    EXPECT_EQ(texels[size_t(size.y - 1) * size.x + size_t(x)], 0.0f);
}

TEST_F(FontTest, LabelLaysOutCharactersByTheirAdvance)
{
    Label label(font);
    label.setText("");
    std::list<GUIRenderListElement> records;
    label.addDataToRenderList(&records);
    EXPECT_TRUE(records.empty());

    label.setText("ab");
    const CharacterInfo& a = font->getCharacterInfo('a');
    const CharacterInfo& b = font->getCharacterInfo('b');
    ASSERT_EQ(label.getQuantumOfCharacters(), 2u);
    EXPECT_EQ(label.getCharacterPosition(0), glm::vec3(static_cast<float>(a.left), 0, 0));
    EXPECT_EQ(label.getCharacterPosition(1), glm::vec3(static_cast<float>(a.advance + b.left), 0, 0));

    label.addDataToRenderList(&records);
    ASSERT_EQ(records.size(), 2u);
    const GUIRenderListElement& second = records.back();
    EXPECT_EQ(second.getFirstVertex(), 4u * 'b');
    EXPECT_EQ(second.getVBO(), font->getVBO());
    EXPECT_EQ(second.getTexture(), font->getTexture());
    EXPECT_EQ(second.getShaderType(), ST_LABEL);
    EXPECT_EQ(second.getTexCoordTransformMatrix(), glm::mat4(1.0f));
    EXPECT_EQ(second.getColor(), glm::vec4(0, 0, 0, 1));

    // A UTF-8 letter is two bytes without glyphs: two question marks.
    label.setText("\xc3\xa9");
    records.clear();
    label.addDataToRenderList(&records);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records.front().getFirstVertex(), 4u * '?');
}

TEST_F(FontTest, LabelTurnsAsOneLineAboutItsOrigin)
{
    Label label(font);
    label.setText("Hi");
    label.setPosition(10.0f, 20.0f, 0.0f);
    label.setScale(0.5f, 0.5f);
    const glm::vec3 pen = label.getCharacterPosition(1);
    // Unturned: the second character's pen lies along x, scaled.
    EXPECT_EQ(glm::vec3(label.getVerticesTransformMatrix(1) * glm::vec4(0, 0, 0, 1)),
              glm::vec3(10.0f + 0.5f * pen.x, 20.0f, 0.0f));
    label.setRotation(1.5707964f);
    const glm::vec3 turned(label.getVerticesTransformMatrix(1) * glm::vec4(0, 0, 0, 1));
    EXPECT_NEAR(turned.x, 10.0f, 1e-4f);
    EXPECT_NEAR(turned.y, 20.0f + 0.5f * pen.x, 1e-4f);
}

TEST(FontCache, OneFontPerPathWhateverThePixelSize)
{
    TempDir dir;
    dir.write("fonts/arial.ttf", readFile(kFontPath));
    ScopedWorkingDirectory cwd(dir.path());
    ResourceManager* manager = ResourceManager::getInstance();

    EXPECT_EQ(manager->loadFont("fonts/missing.ttf", 32), nullptr);
    EXPECT_EQ(manager->loadFont("../outside.ttf", 32), nullptr);
    const size_t cached = manager->getResourceCount();

    ::testing::internal::CaptureStdout();
    RFont* big = manager->loadFont("fonts/arial.ttf", 32);
    RFont* small = manager->loadFont("fonts/arial.ttf", 16);
    const std::string log = ::testing::internal::GetCapturedStdout();
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(small, big);
    EXPECT_EQ(manager->getResourceCount(), cached + 1);
    EXPECT_NE(log.find("Resource nie istnieje. Tworzenie nowego zasobu... fonts/arial.ttf"), std::string::npos);
    EXPECT_NE(log.find("Resource istnieje. Zwracam istniejacy zasob: fonts/arial.ttf"), std::string::npos);
    // The size loaded first is the one kept.
    EXPECT_EQ(big->getTexture()->getSize(), glm::uvec2(4096, 32));

    // A failed load caches nothing: once the file is there, it loads.
    dir.write("fonts/late.ttf", readFile(kFontPath));
    EXPECT_NE(manager->loadFont("fonts/late.ttf", 12), nullptr);
    manager->clear();
}

}  // namespace
