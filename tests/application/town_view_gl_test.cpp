// The default town as start-up builds it, drawn at the window's size from
// the start camera, from the driver's seat and from high over the hills:
// what view culling, the terrain's levels of detail and the sorted draw
// order change in the picture a player sees.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <vector>

#include <GL/glew.h>

#include "Graphics/GraphicsManager.h"
#include "Graphics/Renderer.h"
#include "Graphics/RenderTestSupport.h"
#include "TestSupport.h"
#include "application/DriverInput.h"
#include "application/GameWorld.h"
#include "scene/SceneManager.h"
#include "scene/SceneObject.h"

namespace
{

using Picture = rendertest::Framebuffer;
using Difference = rendertest::PictureDifference;
using rendertest::comparePictures;

enum class View
{
    StartCamera,
    DriversSeat,
    // 150 m up behind the town, looking down over the whole map: every
    // level of detail at once, next to each other on the hills.
    OverTheHills,
};

struct ViewCase
{
    const char* name;
    View view;
    // Bounds on the difference from the whole terrain (see compare): the
    // mean per channel, and the share of pixels visibly apart.
    double mean;
    double visible;
};

void PrintTo(const ViewCase& view, std::ostream* out)
{
    *out << view.name;
}

class TownViewTest : public ::testing::TestWithParam<ViewCase>
{
protected:
    TownViewTest() : _cwd(LINDORA_DATA_BUILD_DIR)
    {
        _old = std::cout.rdbuf(_sink.rdbuf());
        loadGameConfig("game.xml", _config);
        buildWorld(_world, _config);
        // The bus down on its springs, as a player first sees it.
        startPhysics(_world);
        for (int i = 0; i < 30; ++i)
            simulationStep(_world, 1.0f / 60.0f);
        if (GetParam().view == View::DriversSeat)
            toggleDriverCamera(_world.camera, _world.bus);
        if (GetParam().view == View::OverTheHills)
        {
            SceneObject* eye = _world.camera->getSceneObject();
            eye->setRotation(-0.45f, 3.1415927f, 0.0f);
            eye->setPosition(0.0f, 150.0f, 300.0f);
        }
        _picture.reset(new Picture(_config.windowWidth, _config.windowHeight));
    }
    ~TownViewTest() override
    {
        _picture.reset();
        GraphicsManager::getInstance()->setRenderListOptions(RenderListOptions());
        stopPhysics(_world);
        releaseWorld(_world);
        std::cout.rdbuf(_old);
    }

    // The scene as the frame loop draws it, with `options`.
    std::vector<unsigned char> draw(const RenderListOptions& options)
    {
        GraphicsManager::getInstance()->setRenderListOptions(options);
        RenderData* data = GraphicsManager::getInstance()->getRenderData();
        _world.renderer->render(data);
        _stats = _world.renderer->getLastFrameStats();
        _listStats = GraphicsManager::getInstance()->getLastRenderListStats();
        return _picture->read();
    }

    static RenderListOptions designPath()
    {
        RenderListOptions options;
        options.culling = false;
        options.sortOpaque = false;
        options.terrainChunks = false;
        return options;
    }

    ScopedWorkingDirectory _cwd;
    std::stringstream _sink;  // the loaders' log
    std::streambuf* _old;
    GameConfig _config;
    GameWorld _world;
    std::unique_ptr<Picture> _picture;
    RenderStats _stats;
    RenderListStats _listStats;
};

}  // namespace

// Culling leaves out only what has no pixel in the picture: everything
// else is drawn exactly as before, in the same order.
TEST_P(TownViewTest, CullingLeavesThePictureAsItWas)
{
    RenderListOptions all;
    all.culling = false;
    const std::vector<unsigned char> whole = draw(all);
    const size_t wholeDraws = _stats.drawCalls;
    const std::vector<unsigned char> culled = draw(RenderListOptions());
    // From the street most of the town is out of view; from over the hills
    // all of it is in view.
    if (GetParam().view != View::OverTheHills)
    {
        EXPECT_GT(_listStats.culled, _listStats.renderObjects / 4);
        EXPECT_LT(_stats.drawCalls, wholeDraws);
    }
    const Difference d = comparePictures(whole, culled);
    EXPECT_EQ(d.differing, 0u) << "mean difference " << d.mean;
}

// The terrain's coarser levels, with culling and the sorted order, against
// the whole terrain drawn as the design draws it: few pixels differ, by
// little, and a small part of the triangles is submitted. Over the hills
// the ground's small bumps are shaded a little differently from afar (their
// normals are spread over larger triangles: a mean of some 1.4 levels), and
// a slit between chunks of different levels would show there: without the
// skirts 0.4 % of the pixels differ visibly instead of 0.17 %.
TEST_P(TownViewTest, DetailLevelsChangeThePictureOnlyWhereNobodySeesIt)
{
    const std::vector<unsigned char> full = draw(designPath());
    const size_t fullTriangles = _stats.triangles;
    const std::vector<unsigned char> drawn = draw(RenderListOptions());
    const Difference d = comparePictures(full, drawn);
    const double pixels = double(full.size() / 4);
    EXPECT_LT(d.mean, GetParam().mean) << d.differing << " pixels differ, " << d.visible << " visibly";
    EXPECT_LT(double(d.visible) / pixels, GetParam().visible) << d.differing << " pixels differ, mean " << d.mean;
    if (GetParam().view == View::StartCamera)
    {
        EXPECT_LT(double(_stats.triangles), 0.15 * double(fullTriangles))
            << _stats.triangles << " of " << fullTriangles << " triangles";
    }
}

// A daylight frame, the sun its only light, is drawn by the lit programs'
// variants for the sun alone. A lamp that gives no light at all makes it a
// frame for the full programs, which must draw the same picture: the
// variants leave out only what adds nothing.
TEST_P(TownViewTest, TheSunsProgramsDrawWhatTheFullProgramsDraw)
{
    const std::vector<unsigned char> sunOnly = draw(RenderListOptions());
    SceneObject* lamp = _world.scene->addSceneObject("dark lamp");
    lamp->addComponent(GraphicsManager::getInstance()->addPointLight(glm::vec3(1.0f), 0.0f, 0.0f,
                                                                     LightAttenuation(1.0f, 0.0f, 0.0f)));
    const std::vector<unsigned char> full = draw(RenderListOptions());
    const Difference d = comparePictures(sunOnly, full);
    EXPECT_EQ(d.visible, 0u);
    EXPECT_LT(d.differing, full.size() / 4 / 1000) << "mean difference " << d.mean;
}

INSTANTIATE_TEST_SUITE_P(Views, TownViewTest,
                         ::testing::Values(ViewCase{"StartCamera", View::StartCamera, 0.5, 0.002},
                                           ViewCase{"DriversSeat", View::DriversSeat, 0.5, 0.002},
                                           ViewCase{"OverTheHills", View::OverTheHills, 2.0, 0.0025}),
                         [](const ::testing::TestParamInfo<ViewCase>& view) { return view.param.name; });
