// Mirrors drawn through the graphics manager and the renderer as the frame
// loop draws them: the picture a mirror holds, the glass showing it, and
// which frames pay for a pass.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <GL/glew.h>

#include "Graphics/FBO.h"
#include "Graphics/GraphicsManager.h"
#include "Graphics/Mirror.h"
#include "RenderTestSupport.h"
#include "scene/SceneObject.h"

namespace
{

using rendertest::Framebuffer;
using rendertest::quadVertices;
using rendertest::solidTexture;
using rendertest::whiteMaterial;

const float kPi = 3.14159265f;

// A picture read back: RGBA rows from the bottom up.
struct Picture
{
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;

    static Picture ofTexture(RTexture2D* texture)
    {
        Picture picture;
        picture.width = int(texture->getSize().x);
        picture.height = int(texture->getSize().y);
        picture.pixels.resize(size_t(picture.width) * size_t(picture.height) * 4);
        texture->bind();
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, picture.pixels.data());
        return picture;
    }
    static Picture ofFramebuffer(int width, int height)
    {
        Picture picture;
        picture.width = width;
        picture.height = height;
        picture.pixels.resize(size_t(width) * size_t(height) * 4);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, picture.pixels.data());
        return picture;
    }

    // The mean position of the pixels near `rgb`, in shares of the width
    // and height from the lower-left corner; (-1, -1) when there are none.
    glm::vec2 whereIs(std::array<int, 3> rgb) const
    {
        glm::vec2 sum(0.0f);
        int count = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                const unsigned char* p = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
                if (std::abs(p[0] - rgb[0]) < 40 && std::abs(p[1] - rgb[1]) < 40 && std::abs(p[2] - rgb[2]) < 40)
                {
                    sum += glm::vec2(float(x) + 0.5f, float(y) + 0.5f);
                    ++count;
                }
            }
        return count == 0 ? glm::vec2(-1.0f) : sum / float(count) / glm::vec2(float(width), float(height));
    }
};

const std::array<int, 3> kRed = {255, 0, 0};
const std::array<int, 3> kGreen = {0, 255, 0};
const std::array<int, 3> kBlue = {0, 0, 255};

// Registered components on scene objects of the test's own, lit by an
// ambient light alone so that colours reach the picture as they are. The
// player's camera stands at the origin looking along +z (+x on its left).
class MirrorTest : public rendertest::RendererSuite
{
protected:
    static const int kPictureWidth = 64;
    static const int kPictureHeight = 48;

    MirrorTest() : _eye("eye", nullptr, nullptr), _lamp("lamp", nullptr, nullptr)
    {
        GraphicsManager* manager = GraphicsManager::getInstance();
        _camera = manager->addCameraStatic(kWidth, kHeight, 1.0f, 0.1f, 1000.0f);
        _eye.addComponent(_camera);
        _lamp.addComponent(manager->addDirectionalLight(glm::vec3(1.0f), 1.0f, 0.0f));
    }
    ~MirrorTest() override
    {
        _objects.clear();
        for (RModel* model : _models)
            delete model;
    }
    void SetUp() override { ASSERT_EQ(GraphicsManager::getInstance()->getCamerasCount(), 1u); }

    SceneObject* object(const std::string& name, glm::vec3 position, glm::vec3 rotation = glm::vec3(0.0f))
    {
        _objects.push_back(std::make_unique<SceneObject>(name, nullptr, nullptr));
        _objects.back()->setPosition(position);
        _objects.back()->setRotation(rotation);
        return _objects.back().get();
    }

    // A square of `size` metres a side in the object's x-y plane, facing
    // +z, or both ways.
    void square(std::array<unsigned char, 4> rgba, glm::vec3 position, float size, bool twoSided = true,
                glm::vec3 rotation = glm::vec3(0.0f))
    {
        _textures.emplace_back(solidTexture(rgba));
        const float s = size * 0.5f;
        const std::array<glm::vec3, 4> corners = {glm::vec3(-s, -s, 0), glm::vec3(s, -s, 0), glm::vec3(s, s, 0),
                                                  glm::vec3(-s, s, 0)};
        std::vector<unsigned int> indices = {0, 1, 2, 0, 2, 3};
        if (twoSided)
            indices = rendertest::twoSidedQuadIndices(0);
        RModel* model =
            rendertest::modelOf(quadVertices(corners, glm::vec3(0, 0, 1)), indices,
                                {rendertest::meshOf(whiteMaterial(ST_SOLID, _textures.back().get()), 0,
                                                    unsigned(indices.size()))});
        _models.push_back(model);
        object("square", position, rotation)
            ->addComponent(GraphicsManager::getInstance()->addRenderObject(new RenderObject(model)));
    }

    // A quad glass of the given size looked into from `viewer` (world).
    Mirror* mirror(glm::vec3 position, glm::vec3 rotation, glm::vec3 viewer, glm::vec2 size = glm::vec2(0.8f, 0.6f))
    {
        MirrorOptics optics;
        optics.size = size;
        optics.resolution = glm::uvec2(kPictureWidth, kPictureHeight);
        optics.fieldOfView = 1.0f;
        Mirror* made = new Mirror(nullptr, optics);
        EXPECT_TRUE(made->isUsable());
        made->setViewer(viewer);
        object("mirror", position, rotation)->addComponent(GraphicsManager::getInstance()->addMirror(made));
        return made;
    }

    // Behind the player, who faces +z: red on the left (+x), green on the
    // right, blue above, all at z = -10.
    void markTheViewBehind()
    {
        square({255, 0, 0, 255}, {3, 0, -10}, 1.5f);
        square({0, 255, 0, 255}, {-3, 0, -10}, 1.5f);
        square({0, 0, 255, 255}, {0, 3, -10}, 1.5f);
    }

    SceneObject _eye;
    SceneObject _lamp;
    CameraStatic* _camera;
    std::vector<std::unique_ptr<SceneObject>> _objects;
    std::vector<RModel*> _models;
    std::vector<std::unique_ptr<RTexture>> _textures;
};

// A mirror held up in front of the player shows what is behind the player
// as a mirror does: what is on the player's left shows on the left of the
// glass, what is above shows at its top. A camera looking backwards
// without the swap would put red on the right.
TEST_F(MirrorTest, TheGlassShowsWhatIsBehindTheViewerOnTheSideItIsOn)
{
    markTheViewBehind();
    Mirror* glass = mirror({0, 0, 1}, {0, 0, 0}, {0, 0, 0});

    Framebuffer screen(kWidth, kHeight);
    renderer->renderMirrors();
    ASSERT_EQ(renderer->getLastMirrorPasses(), 1u);
    const Picture picture = Picture::ofTexture(glass->getPicture());
    const glm::vec2 red = picture.whereIs(kRed), green = picture.whereIs(kGreen), blue = picture.whereIs(kBlue);
    ASSERT_GE(red.x, 0.0f) << "red is not in the picture";
    ASSERT_GE(green.x, 0.0f) << "green is not in the picture";
    ASSERT_GE(blue.x, 0.0f) << "blue is not in the picture";
    EXPECT_LT(red.x, 0.45f);
    EXPECT_GT(green.x, 0.55f);
    EXPECT_NEAR(blue.x, 0.5f, 0.05f);
    EXPECT_GT(blue.y, 0.6f);
    EXPECT_NEAR(red.y, 0.5f, 0.05f);

    // The player sees the same through the glass; the squares themselves
    // stand behind the player's back.
    renderer->render(GraphicsManager::getInstance()->getRenderData());
    const Picture seen = Picture::ofFramebuffer(kWidth, kHeight);
    const glm::vec2 seenRed = seen.whereIs(kRed), seenGreen = seen.whereIs(kGreen), seenBlue = seen.whereIs(kBlue);
    ASSERT_GE(seenRed.x, 0.0f) << "red does not show in the glass";
    ASSERT_GE(seenGreen.x, 0.0f) << "green does not show in the glass";
    EXPECT_LT(seenRed.x, 0.5f);
    EXPECT_GT(seenGreen.x, 0.5f);
    EXPECT_GT(seenBlue.y, 0.5f);
}

// The swapped picture turns every face round: a pass that culled by the
// usual winding would keep the faces turned away from the mirror and drop
// those turned towards it.
TEST_F(MirrorTest, APassCullsTheFacesTurnedAwayFromTheMirror)
{
    // Both one-sided, behind the player: red faces the mirror (+z), green,
    // nearer the mirror, faces away from it.
    square({255, 0, 0, 255}, {0, 0, -10}, 3.0f, false);
    square({0, 255, 0, 255}, {0, 0, -8}, 3.0f, false, {0, kPi, 0});
    Mirror* glass = mirror({0, 0, 1}, {0, 0, 0}, {0, 0, 0});

    Framebuffer screen(kWidth, kHeight);
    renderer->renderMirrors();
    const Picture picture = Picture::ofTexture(glass->getPicture());
    const unsigned char* centre =
        &picture.pixels[(size_t(picture.height / 2) * size_t(picture.width) + size_t(picture.width / 2)) * 4];
    EXPECT_GT(centre[0], 200) << "the face turned towards the mirror is missing";
    EXPECT_LT(centre[1], 60) << "the face turned away from the mirror is drawn";
    GLint frontFace = 0;
    glGetIntegerv(GL_FRONT_FACE, &frontFace);
    EXPECT_EQ(frontFace, GL_CCW) << "the pass leaves the winding as it found it";
}

// A picture nobody can see is never drawn, and each frame draws one pass
// per mirror that can be seen.
TEST_F(MirrorTest, OnlyMirrorsThePlayerCanSeeCostAPass)
{
    struct Case
    {
        const char* name;
        glm::vec3 position, rotation;
        bool inactive;
        size_t passes;
    };
    const Case cases[] = {
        {"in view, facing the player", {0, 0, 5}, {0, 0, 0}, false, 1},
        {"behind the player", {0, 0, -5}, {0, kPi, 0}, false, 0},
        {"off to the side, out of view", {30, 0, 5}, {0, 0, 0}, false, 0},
        {"in view, its back to the player", {0, 0, 5}, {0, kPi, 0}, false, 0},
        {"in view, switched off", {0, 0, 5}, {0, 0, 0}, true, 0},
    };
    markTheViewBehind();
    Framebuffer screen(kWidth, kHeight);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Mirror* glass = mirror(c.position, c.rotation, {0, 0, 0});
        glass->setIsActive(!c.inactive);
        renderer->renderMirrors();
        EXPECT_EQ(renderer->getLastMirrorPasses(), c.passes);
        EXPECT_EQ(renderer->getLastMirrorStats().drawCalls > 0, c.passes > 0);
        _objects.pop_back();  // the mirror goes with its object
    }
    EXPECT_EQ(GraphicsManager::getInstance()->getMirrorsCount(), 0u);
}

// Two mirrors that see each other: neither pass draws any glass (a glass in
// its own pass would read the picture being drawn), while the player's
// list holds both.
TEST_F(MirrorTest, NoGlassIsDrawnInAMirrorsPass)
{
    Mirror* left = mirror({1, 0, 4}, {0, -0.4f, 0}, {0, 0, 0});
    mirror({-1, 0, 4}, {0, 0.4f, 0}, {0, 0, 0});
    auto glassIn = [](RenderData* data) {
        size_t count = 0;
        for (RenderListElement& element : data->renderList)
            count += element.getMesh()->material.shader == ST_MIRROR;
        delete data;
        return count;
    };
    GraphicsManager* manager = GraphicsManager::getInstance();
    EXPECT_EQ(manager->getMirrorsInView().size(), 2u);
    EXPECT_EQ(glassIn(manager->getMirrorRenderData(left)), 0u);
    EXPECT_EQ(glassIn(manager->getRenderData()), 2u);
}

// The pass binds its own framebuffer and viewport and gives back what it
// found, so the player's picture is drawn where it was going to be.
TEST_F(MirrorTest, APassGivesBackTheFramebufferAndViewport)
{
    markTheViewBehind();
    mirror({0, 0, 1}, {0, 0, 0}, {0, 0, 0});
    Framebuffer screen(kWidth, kHeight);
    GLint before[4] = {0, 0, 0, 0}, after[4] = {0, 0, 0, 0};
    GLint drawBefore = 0, drawAfter = 0;
    glViewport(2, 3, kWidth - 4, kHeight - 5);
    glGetIntegerv(GL_VIEWPORT, before);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawBefore);
    renderer->renderMirrors();
    ASSERT_EQ(renderer->getLastMirrorPasses(), 1u);
    glGetIntegerv(GL_VIEWPORT, after);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawAfter);
    EXPECT_EQ(drawAfter, drawBefore);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(after[i], before[i]) << i;
}

}  // namespace
