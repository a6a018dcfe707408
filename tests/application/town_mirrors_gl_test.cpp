// The frame as the frame loop draws it (drawFrame) in the default town, with
// and without a bus that has mirrors: what the mirror passes cost and what
// they leave behind.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <GL/glew.h>

#include "Graphics/GraphicsManager.h"
#include "Graphics/Mesh.h"
#include "Graphics/Mirror.h"
#include "Graphics/RTexture.h"
#include "Graphics/TerrainRenderObject.h"
#include "Graphics/Renderer.h"
#include "Graphics/RenderTestSupport.h"
#include "TestSupport.h"
#include "application/DriverInput.h"
#include "application/GameWorld.h"
#include "gui/GUIManager.h"
#include "scene/SceneManager.h"
#include "scene/SceneObject.h"
#include "vehicle/Bus.h"

namespace
{

using Picture = rendertest::Framebuffer;

size_t differingPixels(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b)
{
    return rendertest::comparePictures(a, b).differing;
}

// The town as start-up builds it with the given bus, the bus down on its
// springs and the camera in the driver's seat.
class TownMirrorsTest : public ::testing::Test
{
protected:
    TownMirrorsTest() : _cwd(LINDORA_DATA_BUILD_DIR) { _old = std::cout.rdbuf(_sink.rdbuf()); }
    ~TownMirrorsTest() override
    {
        _picture.reset();
        if (_world.scene != nullptr)
        {
            stopPhysics(_world);
            releaseWorld(_world);
        }
        std::cout.rdbuf(_old);
    }

    // The camera in the driver's seat, or with `seat` false at the first
    // view, 29 m behind the bus.
    void build(const char* bus, bool seat = true)
    {
        loadGameConfig("game.xml", _config);
        _config.busModel = bus;
        buildWorld(_world, _config);
        startPhysics(_world);
        for (int i = 0; i < 30; ++i)
            simulationStep(_world, 1.0f / 60.0f);
        if (seat)
            toggleDriverCamera(_world.camera, _world.bus);
        _picture.reset(new Picture(_config.windowWidth, _config.windowHeight));
    }

    // The frame as the frame loop draws it.
    std::vector<unsigned char> frame()
    {
        drawFrame(_world);
        return _picture->read();
    }
    // The frame as the design draws it: the scene, then the display.
    std::vector<unsigned char> designFrame()
    {
        _world.renderer->render(GraphicsManager::getInstance()->getRenderData());
        _world.renderer->renderGUI(_world.display.gui->getGUIRenderList());
        return _picture->read();
    }

    // Everything a pass could leave changed, set back to what the driver's
    // start-up and the picture set, so that a frame drawn next starts where
    // it would without any pass.
    void setBaseState()
    {
        _picture->bind();
        glFrontFace(GL_CCW);
        glCullFace(GL_BACK);
        glEnable(GL_CULL_FACE);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glDepthMask(GL_TRUE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glClearColor(0.7f, 0.7f, 1.0f, 1.0f);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }

    ScopedWorkingDirectory _cwd;
    std::stringstream _sink;  // the loaders' log
    std::streambuf* _old;
    GameConfig _config;
    GameWorld _world;
    std::unique_ptr<Picture> _picture;
};

}  // namespace

// The design's bus names no mirror: the frame loop's frame is the design's,
// pixel for pixel, and no pass is drawn, wherever the camera looks.
TEST_F(TownMirrorsTest, ABusWithoutMirrorsDrawsTheFrameAsBefore)
{
    build("CityLinerManual");
    ASSERT_EQ(_world.bus->getMirrorCount(), 0u);
    for (float yaw : {0.0f, 0.9f, -0.9f})
    {
        SCOPED_TRACE(yaw);
        _world.camera->getSceneObject()->setRotation(0.0f, yaw, 0.0f);
        const std::vector<unsigned char> design = designFrame();
        const RenderStats designStats = _world.renderer->getLastFrameStats();
        const std::vector<unsigned char> drawn = frame();
        EXPECT_EQ(_world.renderer->getLastMirrorPasses(), 0u);
        EXPECT_EQ(_world.renderer->getLastMirrorStats().drawCalls, 0u);
        EXPECT_EQ(_world.renderer->getLastFrameStats().drawCalls, designStats.drawCalls);
        EXPECT_EQ(_world.renderer->getLastFrameStats().stateChanges(), designStats.stateChanges());
        EXPECT_EQ(differingPixels(design, drawn), 0u);
    }
}

// From the driver's seat, one pass per mirror in view: the left one ahead,
// the right one with the head turned right, none looking back into the
// bus. What a pass binds and switches is given back: the frame drawn after
// it is the frame drawn again, with the same pictures, from the base state
// set anew.
TEST_F(TownMirrorsTest, MirrorsInViewArePassesThatLeaveTheFrameAsTheyFoundIt)
{
    build("CityLiner");
    ASSERT_EQ(_world.bus->getMirrorCount(), 2u);
    struct Case
    {
        const char* name;
        float yaw;
        size_t passes;
    };
    for (const Case& c : {Case{"ahead", 0.0f, 1}, Case{"to the right", -0.9f, 1}, Case{"back", 3.1415927f, 0}})
    {
        SCOPED_TRACE(c.name);
        _world.camera->getSceneObject()->setRotation(0.0f, c.yaw, 0.0f);
        const std::vector<unsigned char> withPasses = frame();
        EXPECT_EQ(_world.renderer->getLastMirrorPasses(), c.passes);
        EXPECT_EQ(_world.renderer->getLastMirrorStats().drawCalls > 0, c.passes > 0);
        setBaseState();
        const std::vector<unsigned char> without = designFrame();
        EXPECT_EQ(differingPixels(withPasses, without), 0u);
    }
}

// From the first view, 29 m behind the bus, both glasses are a few pixels
// across: each is drawn once, having no picture yet, and then keeps it,
// frame after frame. From the driver's seat the left glass fills a good
// part of the window and is drawn every frame.
TEST_F(TownMirrorsTest, AGlassAFewPixelsAcrossKeepsThePictureItHas)
{
    build("CityLiner", false);
    ASSERT_EQ(_world.bus->getMirrorCount(), 2u);
    frame();
    EXPECT_EQ(_world.renderer->getLastMirrorPasses(), 2u);
    const std::vector<unsigned char> kept = frame();
    EXPECT_EQ(_world.renderer->getLastMirrorPasses(), 0u);
    EXPECT_EQ(differingPixels(kept, frame()), 0u);

    toggleDriverCamera(_world.camera, _world.bus);
    for (int i = 0; i < 2; ++i)
    {
        frame();
        EXPECT_EQ(_world.renderer->getLastMirrorPasses(), 1u);
    }
}

// A pass is the town seen from the glass: its own culling (most of the
// town lies outside a mirror's narrow view, and the glass itself is left
// out), the terrain's chunks chosen for the glass's view rather than the
// player's, and the sky round the glass, so that no pixel of the picture
// is left at the clear colour.
TEST_F(TownMirrorsTest, APassDrawsTheTownWithItsSkyAndGroundFromTheGlass)
{
    build("CityLiner");
    GraphicsManager* graphics = GraphicsManager::getInstance();
    Mirror* left = _world.bus->getMirror(0);
    ASSERT_NE(left, nullptr);
    auto* terrain = dynamic_cast<TerrainRenderObject*>(
        _world.scene->getSceneObject("terrain")->getComponent(CT_RENDER_OBJECT));
    ASSERT_NE(terrain, nullptr);

    delete graphics->getRenderData();
    const size_t playersChunks = terrain->getLastChunksDrawn();
    const RenderListStats players = graphics->getLastRenderListStats();

    RenderData* pass = graphics->getMirrorRenderData(left);
    const RenderListStats mirrors = graphics->getLastMirrorListStats();
    size_t skies = 0, glasses = 0;
    for (RenderListElement& element : pass->renderList)
    {
        skies += element.getMesh()->material.shader == ST_SKY;
        glasses += element.getMesh()->material.shader == ST_MIRROR;
    }
    EXPECT_EQ(skies, 1u);
    EXPECT_EQ(glasses, 0u);
    EXPECT_EQ(mirrors.renderObjects + 2, players.renderObjects) << "both glasses are left out";
    EXPECT_GT(mirrors.culled, players.culled);
    EXPECT_GT(terrain->getLastChunksDrawn(), 0u);
    EXPECT_NE(terrain->getLastChunksDrawn(), playersChunks);
    _world.renderer->render(pass);

    RTexture2D* picture = left->getPicture();
    const int w = int(picture->getSize().x), h = int(picture->getSize().y);
    std::vector<unsigned char> pixels(size_t(w) * size_t(h) * 4);
    picture->bind();
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    size_t clear = 0;
    for (size_t i = 0; i < pixels.size(); i += 4)
        clear += pixels[i] == 179 && pixels[i + 1] == 179 && pixels[i + 2] == 255;
    EXPECT_EQ(clear, 0u);
}
