// The on-screen display as start-up makes it, and the read-outs the frame
// loop writes into it.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "../../bench/drive/DriveRig.h"  // GLEW first, before GLFW's gl.h
#include "TestSupport.h"
#include "application/GameWorld.h"
#include "gui/GUIManager.h"
#include "gui/Label.h"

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
