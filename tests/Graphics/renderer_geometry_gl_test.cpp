// Where the renderer puts what it draws: objects away from the identity
// transform, and models of more than one mesh.
#include <cmath>

#include "scene/Helpers.h"
#include "RenderTestSupport.h"

namespace
{

using rendertest::kClearColour;
using rendertest::describe;
using rendertest::DrawTest;
using rendertest::Framebuffer;
using rendertest::meshOf;
using rendertest::modelOf;
using rendertest::near;
using rendertest::Pixel;
using rendertest::quadVertices;
using rendertest::twoSidedQuadIndices;
using rendertest::whiteMaterial;


struct Probe
{
    int x, y;
    Pixel expected;
};

// A slanted quad in the plane x = z, its normal (1, 0, -1) / sqrt 2, on an
// object scaled by (3, 1, 1), turned 90 degrees about z and moved to
// (1, 0.5, 10). Model matrix T R S puts its corners at (2, -2.5, 9),
// (2, 3.5, 11), (0, 3.5, 11) and (0, -2.5, 9): on the picture a tall, narrow
// quad from column 22-24 to column 32, rows 12 to 38.
//
// Lit head-on, it shows how the normal was carried: the inverse transpose of
// the model matrix gives normal (1/3, 0, -1) before the turn, lit at
// 1 / sqrt(1/9 + 1) = 0.949 (242); the model matrix itself would give
// (3, 0, -1), lit at 0.316 (81), and no transform at all 0.707 (180).
TEST_F(DrawTest, TurnedMovedAndUnevenlyScaledObjectLandsAndIsLitWhereItShould)
{
    light(LT_DIRECTIONAL, 0.0f, 1.0f);
    const std::array<glm::vec3, 4> corners = {glm::vec3(-1, -1, -1), glm::vec3(1, -1, 1), glm::vec3(1, 1, 1),
                                              glm::vec3(-1, 1, -1)};
    const glm::vec3 normal = glm::normalize(glm::vec3(1, 0, -1));
    SceneObject* object = add(modelOf(quadVertices(corners, normal), twoSidedQuadIndices(0),
                                      {meshOf(whiteMaterial(ST_SOLID, texture({255, 255, 255, 255})), 0, 12)}));
    object->setScale(3.0f, 1.0f, 1.0f);
    object->setRotation(0.0f, 0.0f, kPi / 2);
    object->setPosition(1.0f, 0.5f, 10.0f);

    Framebuffer target(kWidth, kHeight);
    drawInto(target);
    const Pixel lit = {242, 242, 242, 255};
    const Probe probes[] = {
        {28, 14, lit}, {28, 24, lit}, {28, 35, lit},                   // down the quad
        {28, 8, kClearColour}, {28, 42, kClearColour},                 // above and below it
        {19, 24, kClearColour}, {36, 24, kClearColour},                // beside it
    };
    for (const Probe& probe : probes)
    {
        const Pixel pixel = target.pixel(probe.x, probe.y);
        EXPECT_TRUE(near(pixel, probe.expected)) << "(" << probe.x << ", " << probe.y << "): " << describe(pixel)
                                                 << " expected " << describe(probe.expected);
    }
}

// Two meshes in one model's buffers: the second one's indices start at
// index 12 and point at vertices 4 to 7. Drawn from index 0, it would cover
// the first quad again (and lose the depth test there) and leave its own
// place empty.
TEST_F(DrawTest, EveryMeshOfAModelDrawsFromItsOwnFirstIndex)
{
    light(LT_DIRECTIONAL, 1.0f, 0.0f);
    auto quadAt = [](float x0, float x1) {
        return quadVertices({glm::vec3(x0, -2, 10), glm::vec3(x1, -2, 10), glm::vec3(x1, 2, 10), glm::vec3(x0, 2, 10)},
                            glm::vec3(0, 0, -1));
    };
    std::vector<Vertex> vertices = quadAt(1, 4);  // left on the picture
    const std::vector<Vertex> right = quadAt(-4, -1);
    vertices.insert(vertices.end(), right.begin(), right.end());
    std::vector<unsigned int> indices = twoSidedQuadIndices(0);
    const std::vector<unsigned int> rightIndices = twoSidedQuadIndices(4);
    indices.insert(indices.end(), rightIndices.begin(), rightIndices.end());
    add(modelOf(vertices, indices,
                {meshOf(whiteMaterial(ST_SOLID, texture({255, 0, 0, 255})), 0, 12),
                 meshOf(whiteMaterial(ST_SOLID, texture({0, 255, 0, 255})), 12, 12)}));

    Framebuffer target(kWidth, kHeight);
    drawInto(target);
    EXPECT_TRUE(near(target.pixel(21, 24), {255, 0, 0, 255})) << describe(target.pixel(21, 24));
    EXPECT_TRUE(near(target.pixel(43, 24), {0, 255, 0, 255})) << describe(target.pixel(43, 24));
    EXPECT_TRUE(near(target.centre(), kClearColour)) << describe(target.centre());
}

}  // namespace
