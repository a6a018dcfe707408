/*
 * Checks what image widgets give the renderer: the quad in their vertex buffer, the matrices that
 * place and texture it, and the records a manager builds from them. Sample corners are pushed
 * through the matrices on the CPU and the buffer is read back from OpenGL, so nothing is drawn.
 * The tests need a current GL context with its functions loaded before they start.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>
#include <GL/glew.h>

#include "Graphics/RTexture.h"
#include "Graphics/VBO.h"
#include "gui/GUIManager.h"
#include "gui/GUIVertex.h"
#include "gui/Image.h"

namespace
{

glm::vec2 apply(const glm::mat4& matrix, glm::vec2 point)
{
    // The w of 1 lets the matrix's translation act on the point. There is no divide by w
    // afterwards, so this suits affine matrices only.
    return glm::vec2(matrix * glm::vec4(point, 0.0f, 1.0f));
}

void expectVec2(glm::vec2 actual, glm::vec2 expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
}

// Both first and count are in vertices and become byte offsets here. The read goes through the
// GL_ARRAY_BUFFER binding, so the bind has to come first, and the buffer stays bound afterwards.
std::vector<GUIVertex> readVertices(VBO* vbo, unsigned int first, unsigned int count)
{
    std::vector<GUIVertex> vertices(count);
    vbo->bind();
    glGetBufferSubData(GL_ARRAY_BUFFER, first * sizeof(GUIVertex), count * sizeof(GUIVertex), vertices.data());
    return vertices;
}

TEST(Image, WholeTextureQuadScalesAboutItsLowerLeftCorner)
{
    RTexture2D texture(TF_RGBA, glm::uvec2(64, 32));
    Image image(&texture);
    image.setPosition(100.0f, 50.0f, 0.0f);
    EXPECT_EQ(image.getSize(), glm::vec2(64, 32));

    // The matrix takes the unit square to pixels: corner (1, 1) lands at 100 + 64 = 164 and 50 +
    // 32 = 82. Doubling the scale moves it to 100 + 128 and 50 + 64, while (0, 0) stays put.
    expectVec2(apply(image.getVerticesTransformMatrix(0), {0, 0}), {100, 50});
    expectVec2(apply(image.getVerticesTransformMatrix(0), {1, 1}), {164, 82});
    image.setScale(2.0f, 2.0f);
    expectVec2(apply(image.getVerticesTransformMatrix(0), {0, 0}), {100, 50});
    expectVec2(apply(image.getVerticesTransformMatrix(0), {1, 1}), {228, 114});

    // The unit square, in triangle-strip order, in a 12800-byte buffer.
    ASSERT_EQ(image.getQuantumOfVBO(), 1u);
    VBO* vbo = image.getVBO(0);
    EXPECT_EQ(vbo->getBufferSize(), 12800u);
    ASSERT_EQ(vbo->getQuantumOfVertices(), 4u);
    const std::vector<GUIVertex> quad = readVertices(vbo, 0, 4);
    const glm::vec2 corners[4] = {{0, 1}, {0, 0}, {1, 1}, {1, 0}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(quad[i].position, glm::vec3(corners[i], 0.0f));
        EXPECT_EQ(quad[i].texCoord, corners[i]);
    }
}

TEST(Image, TextureRectanglePicksPartOfTheTexture)
{
    RTexture2D texture(TF_RGBA, glm::uvec2(64, 64));
    Image image(&texture);
    // Position comes first, then size. In u the rectangle spans 16/64 = 0.25 to 32/64 = 0.5, and
    // its 16 rows make the 0.25 in v.
    image.setTextureRect(Rect<unsigned int>(glm::uvec2(16, 0), glm::uvec2(16, 16)));
    EXPECT_EQ(image.getSize(), glm::vec2(16, 16));
    const glm::mat4 texMatrix = image.getTexCoordTransformMatrix(0);
    EXPECT_NEAR(apply(texMatrix, {0, 0}).x, 0.25f, 1e-6f);
    EXPECT_NEAR(apply(texMatrix, {1, 0}).x, 0.5f, 1e-6f);
    // v is flipped: the quad's top samples the texture's first rows.
    EXPECT_NEAR(apply(texMatrix, {0, 1}).y, -0.25f, 1e-6f);

    // Another texture without resetting: rectangle, size and the cached
    // texture matrix all stay.
    RTexture2D bigger(TF_RGBA, glm::uvec2(128, 128));
    image.setTexture(&bigger, false);
    EXPECT_EQ(image.getTexture(), &bigger);
    EXPECT_EQ(image.getSize(), glm::vec2(16, 16));
    EXPECT_EQ(image.getTextureRect().position, glm::uvec2(16, 0));
    EXPECT_EQ(image.getTexCoordTransformMatrix(0), texMatrix);

    image.setTexture(&bigger, true);
    EXPECT_EQ(image.getSize(), glm::vec2(128, 128));
    expectVec2(apply(image.getTexCoordTransformMatrix(0), {1, 0}), {1, 0});
}

TEST(Image, NullTextureGivesAnEmptyQuadAndNoDivisionByZero)
{
    Image image(nullptr);
    EXPECT_EQ(image.getSize(), glm::vec2(0, 0));
    const glm::mat4 texMatrix = image.getTexCoordTransformMatrix(0);
    // Zero divided by a zero texture width would show up here as NaN.
    EXPECT_FALSE(std::isnan(texMatrix[0][0]));
}

TEST(GUIManager, RecordsFollowActivityAndColour)
{
    RTexture2D texture(TF_RGBA, glm::uvec2(8, 8));
    GUIManager manager;
    Image* logo = manager.addImage(&texture);
    Image* badge = manager.addImage(&texture);
    badge->setPosition(5.0f, 5.0f, 0.0f);

    // The caller owns each returned list and deletes it; record points into this one, so its
    // checks must precede the delete.
    std::list<GUIRenderListElement>* list = manager.getGUIRenderList();
    ASSERT_EQ(list->size(), 2u);
    const GUIRenderListElement& record = list->front();
    EXPECT_EQ(record.getVBO(), logo->getVBO(0));
    EXPECT_EQ(record.getFirstVertex(), 0u);
    EXPECT_EQ(record.getTexture(), &texture);
    EXPECT_EQ(record.getShaderType(), ST_GUI);
    EXPECT_EQ(record.getColor(), glm::vec4(1.0f));
    // Column 3 of a glm matrix holds the translation, here the badge's position.
    EXPECT_EQ(list->back().getVerticesTransformMatrix()[3], glm::vec4(5, 5, 0, 1));
    delete list;

    logo->setIsActive(false);
    badge->setColor(glm::vec4(1, 0, 0, 0.5f));
    list = manager.getGUIRenderList();
    ASSERT_EQ(list->size(), 1u);
    EXPECT_EQ(list->front().getColor(), glm::vec4(1, 0, 0, 0.5f));
    delete list;

    logo->setIsActive(true);
    list = manager.getGUIRenderList();
    EXPECT_EQ(list->size(), 2u);
    delete list;
}

}  // namespace
