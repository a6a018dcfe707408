// The on-screen display as start-up makes it, and the read-outs the frame
// loop writes into it.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <sstream>
#include <string>

#include "../../bench/drive/DriveRig.h"  // GLEW first, before GLFW's gl.h
#include "TestSupport.h"
#include "Graphics/CameraFPS.h"
#include "Graphics/GraphicsManager.h"
#include "application/GameWorld.h"
#include "gui/Dashboard.h"
#include "gui/GUIManager.h"
#include "gui/Image.h"
#include "gui/Label.h"
#include "gui/LineBoard.h"
#include "gui/RFont.h"

namespace
{

// The stream's default float format, as a player reads it.
std::string shown(float value)
{
    std::ostringstream text;
    text << value;
    return text.str();
}

class DisplayTest : public ::testing::Test
{
protected:
    DisplayTest() : _cwd(LINDORA_DATA_BUILD_DIR)
    {
        testing::internal::CaptureStdout();
        _config.windowWidth = 800;
        _config.windowHeight = 600;
        _display = createDisplay(_config);
    }
    ~DisplayTest() override
    {
        delete _display.dashboard;
        delete _display.lineBoard;
        delete _display.gui;
        testing::internal::GetCapturedStdout();
    }

    ScopedWorkingDirectory _cwd;
    GameConfig _config;
    Display _display;
};

}  // namespace

TEST_F(DisplayTest, LabelsStartWhereAndAsThePlayerSeesThem)
{
    const struct
    {
        Label* label;
        const char* text;
        float y;
    } labels[] = {
        {_display.title, "Lindora", 580.0f}, {_display.engineState, "Engine off", 70.0f},
        {_display.gearRatio, "0", 55.0f},    {_display.rpm, "0", 40.0f},
        {_display.throttle, "0", 25.0f},     {_display.torque, "0", 10.0f},
    };
    for (const auto& l : labels)
    {
        ASSERT_NE(l.label, nullptr) << l.text;
        EXPECT_EQ(l.label->getText(), l.text);
        EXPECT_EQ(l.label->getPosition(), glm::vec3(10.0f, l.y, 0.0f)) << l.text;
    }
}

// Each read-out in its own label behind its own prefix: with the bus pulling
// away the four values all differ, so a value in the wrong label shows.
TEST_F(DisplayTest, ReadoutsShowTheEngineAndGearboxInTheirLabels)
{
    drive::World world("CityLiner");
    world.readyToDrive();
    for (int i = 0; i < 30; ++i)
    {
        world.bus->accelerate();
        world.step();
    }
    const float ratio = world.bus->getGearbox()->currentRatio();
    const Engine* engine = world.bus->getEngine();
    const float rpm = engine->getCurrentRPM(), throttle = engine->getThrottle(), torque = engine->getCurrentTorque();
    ASSERT_EQ((std::set<float>{ratio, rpm, throttle, torque}).size(), 4u) << "the values must tell the labels apart";
    ASSERT_GT(throttle, 0.0f);

    std::stringstream readout;
    showReadouts(_display, world.bus, readout);
    EXPECT_EQ(_display.gearRatio->getText(), "Gear ratio: " + shown(ratio));
    EXPECT_EQ(_display.rpm->getText(), "RPM: " + shown(rpm));
    EXPECT_EQ(_display.throttle->getText(), "Throttle: " + shown(throttle));
    EXPECT_EQ(_display.torque->getText(), "Torque: " + shown(torque));

    // Without a bus (none configured) every read-out shows 0.
    showReadouts(_display, nullptr, readout);
    EXPECT_EQ(_display.gearRatio->getText(), "Gear ratio: 0");
    EXPECT_EQ(_display.rpm->getText(), "RPM: 0");
    EXPECT_EQ(_display.throttle->getText(), "Throttle: 0");
    EXPECT_EQ(_display.torque->getText(), "Torque: 0");
}

// The dashboard beside the design's read-outs: speed from the body's
// velocity, the selector with the gear, the engine speed, and its lamps.
TEST_F(DisplayTest, TheDashboardShowsSpeedSelectorAndLamps)
{
    ASSERT_NE(_display.dashboard, nullptr);
    Dashboard& dashboard = *_display.dashboard;
    EXPECT_GT(dashboard.getSpeedLabel()->getPosition().x, 300.0f) << "in the lower right corner, clear of the read-outs";
    for (int lamp = 0; lamp < DL_COUNT; ++lamp)
        EXPECT_LT(dashboard.getLamp(static_cast<DashboardLamp>(lamp))->getPosition().x, 800.0f) << lamp;
    // The whole row, its last glyph included, within the display.
    const Label* last = dashboard.getLamp(DL_RIGHT);
    ASSERT_GT(last->getQuantumOfCharacters(), 0u);
    const float end = last->getPosition().x +
                      last->getScale().x * (last->getCharacterPosition(last->getQuantumOfCharacters() - 1).x +
                                            static_cast<float>(last->getFont()->getCharacterInfo('>').advance));
    EXPECT_LE(end, 800.0f);

    drive::World world("CityLiner");
    Bus* bus = world.bus;
    showDashboard(_display, bus);
    EXPECT_EQ(dashboard.getSpeedLabel()->getText(), "0 km/h");
    EXPECT_EQ(dashboard.getGearLabel()->getText(), "N      0 rpm");
    EXPECT_TRUE(dashboard.isLit(DL_HAND_BRAKE));
    EXPECT_FALSE(dashboard.isLit(DL_STOP_BRAKE));

    world.readyToDrive();
    for (int i = 0; i < 4 * 60; ++i)
    {
        bus->accelerate();
        world.step();
    }
    showDashboard(_display, bus);
    const int kmh = static_cast<int>(std::lround(bus->getSpeed() * 3.6f));
    EXPECT_GT(kmh, 10);
    EXPECT_EQ(dashboard.getSpeedLabel()->getText(), std::to_string(kmh) + " km/h");
    EXPECT_EQ(dashboard.getGearLabel()->getText().substr(0, 2), "D ");
    EXPECT_FALSE(dashboard.isLit(DL_HAND_BRAKE));

    // Refused at speed, the lamp says so; stopped, the door opens and the
    // stop brake comes on with it; the indicator's lamp flashes.
    bus->doorOpenClose(1);
    showDashboard(_display, bus);
    EXPECT_TRUE(dashboard.isLit(DL_REFUSED));
    EXPECT_FALSE(dashboard.isLit(DL_DOORS));
    for (int i = 0; i < 8 * 60; ++i)
    {
        bus->fullBrake();
        world.step();
    }
    bus->brakeOff();
    bus->doorOpenClose(1);
    bus->toggleKneeling();
    bus->setIndicator(IND_RIGHT);
    bus->setIsEnableHeadlights(true);
    world.step();
    showDashboard(_display, bus);
    for (DashboardLamp lamp : {DL_DOORS, DL_STOP_BRAKE, DL_KNEELING, DL_RIGHT, DL_HEADLIGHTS})
        EXPECT_TRUE(dashboard.isLit(lamp)) << lamp;
    EXPECT_FALSE(dashboard.isLit(DL_LEFT));
    for (int i = 0; i < 25; ++i)
        world.step();
    showDashboard(_display, bus);
    EXPECT_FALSE(dashboard.isLit(DL_RIGHT)) << "a third of a second on, the flash is dark";

    // The manual bus shows its gear; no bus at all, zero and neutral.
    drive::World manual("CityLinerManual");
    manual.readyToDrive();
    showDashboard(_display, manual.bus);
    EXPECT_EQ(dashboard.getGearLabel()->getText(), "1    600 rpm");
    showDashboard(_display, nullptr);
    EXPECT_EQ(dashboard.getSpeedLabel()->getText(), "0 km/h");
}

// A resized window: the picture keeps its proportions (the camera's aspect
// is the window's, the vertical view angle stays) and the display keeps its
// corners: the title at the top left, the read-outs at the bottom left, the
// dashboard at the bottom right, the line's display at the top right (with
// the shadows under its labels) and the trip report in the middle.
TEST_F(DisplayTest, AResizeKeepsTheAspectAndTheCorners)
{
    GameWorld world;
    world.display = _display;
    world.camera = GraphicsManager::getInstance()->addCameraFPS(800, 600, 45.0f, 0.1f, 1000.0f);
    const glm::mat4 before = world.camera->getProjectionMatrix();
    const float speedFromRight = 800.0f - _display.dashboard->getSpeedLabel()->getPosition().x;
    const glm::vec3 readout = _display.rpm->getPosition();
    const Label* lineLabel = _display.lineBoard->getLineLabel();
    const glm::vec3 lineFromTopRight = glm::vec3(800.0f, 600.0f, 0.0f) - lineLabel->getPosition();
    const Label* report = _display.lineBoard->getReportLabels().front();

    for (const glm::ivec2& size : {glm::ivec2(1600, 400), glm::ivec2(500, 900), glm::ivec2(800, 600)})
    {
        SCOPED_TRACE(size.x);
        resizeWorld(world, size.x, size.y);
        const glm::mat4 projection = world.camera->getProjectionMatrix();
        EXPECT_FLOAT_EQ(projection[1][1] / projection[0][0], float(size.x) / float(size.y));
        EXPECT_FLOAT_EQ(projection[1][1], before[1][1]);
        EXPECT_EQ(_display.title->getPosition(), glm::vec3(10.0f, float(size.y - 20), 0.0f));
        EXPECT_EQ(_display.rpm->getPosition(), readout);
        EXPECT_FLOAT_EQ(float(size.x) - _display.dashboard->getSpeedLabel()->getPosition().x, speedFromRight);
        EXPECT_GT(_display.logo->getPosition().y, float(size.y) / 2.0f);
        EXPECT_EQ(glm::vec3(float(size.x), float(size.y), 0.0f) - lineLabel->getPosition(), lineFromTopRight);
        EXPECT_FLOAT_EQ(report->getPosition().y, float(size.y) * 0.78f);
        EXPECT_LT(report->getPosition().x, float(size.x) / 2.0f);
        // A shadow follows its label: one label a pixel and a half down and
        // right of each label of the board.
        size_t shadowed = 0;
        for (unsigned int i = 0; i < _display.gui->getObjectsCount(); ++i)
            if (_display.gui->getObject(i)->getPosition() == lineLabel->getPosition() + glm::vec3(1.5f, -1.5f, 0.0f))
                ++shadowed;
        EXPECT_EQ(shadowed, 1u);
    }
    GraphicsManager::getInstance()->removeCamera(world.camera);
}
