// The first view: where the camera stands when a map opens.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "../../bench/drive/DriveRig.h"  // GLEW first, before GLFW's gl.h
#include "Graphics/CameraFPS.h"
#include "Graphics/TestImages.h"
#include "TestSupport.h"
#include "application/GameWorld.h"
#include "scene/Helpers.h"
#include "scene/SceneManager.h"

namespace
{

namespace fs = std::filesystem;

// A world of the default bus on a map of the test's own.
class FirstViewTest : public ::testing::Test
{
protected:
    FirstViewTest() : _cwd(_dir.path())
    {
        _old = std::cout.rdbuf(_sink.rdbuf());
        for (const char* folder : {"Buses", "Parts", "Shaders"})
            fs::copy(std::string(LINDORA_DATA_BUILD_DIR) + "/" + folder, _dir.path() + "/" + folder,
                     fs::copy_options::recursive);
        _config.busModel = "CityLiner";
    }
    ~FirstViewTest() override
    {
        releaseWorld(_world);
        std::cout.rdbuf(_old);
    }

    // A flat 64 m map whose bus starts at `position`, turned by `yaw` degrees.
    void openMap(const std::string& name, const std::string& position, const std::string& yaw)
    {
        _dir.write("Maps/" + name + "/scene.xml", "<Scene>\n  <Start position=\"" + position +
                                                      "\" rotation=\"0," + yaw +
                                                      ",0\"/>\n  <Terrain heightmap=\"height.bmp\" "
                                                      "material=\"Grass\"/>\n</Scene>\n");
        _dir.write("Maps/" + name + "/height.bmp", testimages::bmp(64, 64, testimages::Rgba{0, 0, 0, 255}));
        fs::copy(std::string(LINDORA_DATA_BUILD_DIR) + "/Maps/Lindora/heightmap_mat.xml",
                 _dir.path() + "/Maps/" + name + "/heightmap_mat.xml");
        _config.mapName = name;
        createManagers(_world);
        loadBusAndMap(_world, _config);
        _world.camera = createCamera(*_world.scene, _config);
    }

    // The bus's chassis centre in the first view's normalised device
    // coordinates.
    glm::vec3 busOnScreen() const
    {
        const btVector3 p = _world.bus->getChassisBody()->getRigidBody()->getCenterOfMassPosition();
        const glm::vec4 clip = _world.camera->getProjectionMatrix() * _world.camera->getViewMatrix() *
                               glm::vec4(p.x(), p.y(), p.z(), 1.0f);
        EXPECT_GT(clip.w, 0.0f) << "the bus is behind the camera";
        return glm::vec3(clip) / clip.w;
    }

    TempDir _dir;
    ScopedWorkingDirectory _cwd;
    std::stringstream _sink;  // the loaders' log
    std::streambuf* _old;
    GameConfig _config;
    GameWorld _world;
};

}  // namespace

// The default town's bus starts at its stop heading west, and its first view
// is the one the town was laid out for: down the main street past the bus.
TEST(FirstView, OfTheDefaultTownIsTheTownsOwn)
{
    BusStart start;
    start.position = glm::vec3(140.0f, 0.2f, -151.81f);
    start.rotation = glm::vec3(0.0f, -90.0f, 0.0f);
    start.given = true;
    const FirstView view = firstViewOf(start);
    EXPECT_EQ(view.position, glm::vec3(169.0f, 7.0f, -151.0f));
    EXPECT_EQ(view.yaw, degToRad(-90.0f));
    // Without a start, from the same place, whatever the start holds.
    BusStart none;
    none.rotation = glm::vec3(0.0f, 45.0f, 0.0f);
    const FirstView fixed = firstViewOf(none);
    EXPECT_EQ(fixed.position, glm::vec3(169.0f, 7.0f, -151.0f));
    EXPECT_EQ(fixed.yaw, degToRad(-90.0f));
}

// Whatever the heading, the view stands 29 m behind the bus and about 7 m
// above it, looking the way the bus faces.
TEST(FirstView, StandsBehindTheBusAtEveryHeading)
{
    for (float yaw : {0.0f, 90.0f, 180.0f, -135.0f, 30.0f})
    {
        SCOPED_TRACE(yaw);
        BusStart start;
        start.position = glm::vec3(-20.0f, 3.0f, 40.0f);
        start.rotation = glm::vec3(0.0f, yaw, 0.0f);
        start.given = true;
        const FirstView view = firstViewOf(start);
        const glm::vec3 heading(std::sin(degToRad(yaw)), 0.0f, std::cos(degToRad(yaw)));
        const glm::vec3 back = start.position - view.position;
        EXPECT_NEAR(glm::dot(back, heading), 29.0f, 1e-3f);
        EXPECT_NEAR(view.position.y - start.position.y, 6.8f, 1e-4f);
        EXPECT_NEAR(glm::length(glm::vec2(back.x, back.z)), std::hypot(29.0f, 0.81f), 1e-3f);
        EXPECT_EQ(view.yaw, degToRad(yaw));
    }
}

// A map made from the README opens on its own bus, wherever it starts: the
// bus stands in the middle of the first view, in front of the camera.
TEST_F(FirstViewTest, AMapOfItsOwnOpensOnItsBus)
{
    openMap("Small", "-12,0.2,18", "135");
    ASSERT_NE(_world.bus, nullptr);
    ASSERT_NE(_world.bus->getChassisBody(), nullptr) << _sink.str();
    const glm::vec3 onScreen = busOnScreen();
    EXPECT_LT(std::abs(onScreen.x), 0.1f);
    EXPECT_LT(std::abs(onScreen.y), 0.5f);
    EXPECT_GT(onScreen.z, -1.0f);
    EXPECT_LT(onScreen.z, 1.0f);
    // The camera looks the way the bus faces.
    const glm::vec3 heading(std::sin(degToRad(135.0f)), 0.0f, std::cos(degToRad(135.0f)));
    EXPECT_GT(glm::dot(_world.camera->getDirection(), heading), 0.99f);
}

