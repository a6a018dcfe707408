// The line in the running world: game.xml's line started with the map, the
// keys that hand the bus to the autopilot and choose the line, and the
// line's display.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "../../bench/drive/DriveRig.h"  // GLEW first, before GLFW's gl.h
#include "HeldKeys.h"
#include "TestSupport.h"
#include "application/DriverInput.h"
#include "application/GameWorld.h"
#include "application/Replay.h"
#include "gui/Dashboard.h"
#include "gui/GUIManager.h"
#include "gui/Label.h"
#include "gui/LineBoard.h"
#include "line/LineRun.h"
#include "line/LineService.h"
#include "scene/SceneManager.h"

#include <GLFW/glfw3.h>

namespace
{
constexpr float kStep = 1.0f / 60.0f;

class LineKeysTest : public ::testing::Test
{
protected:
    LineKeysTest() : _cwd(LINDORA_DATA_BUILD_DIR), _old(std::cout.rdbuf(_sink.rdbuf()))
    {
        loadGameConfig("game.xml", _config);
        createManagers(_world);
        loadBusAndMap(_world, _config);
        startPhysics(_world);
        _input = _world.driverInput();
    }
    ~LineKeysTest() override
    {
        stopPhysics(_world);
        releaseWorld(_world);
        std::cout.rdbuf(_old);
    }

    KeyReader keys() const { return _keys.reader(); }
    void press(int key) { _keys.press(key, _input); }
    void step(int steps = 1)
    {
        for (int i = 0; i < steps; ++i)
        {
            readInput(keys(), kStep, _input);
            simulationStep(_world, kStep);
        }
    }
    float steering() const { return _world.bus->getWheel(0)->currentAngle; }

    ScopedWorkingDirectory _cwd;
    std::stringstream _sink;
    std::streambuf* _old;
    GameConfig _config;
    GameWorld _world;
    DriverInput _input;
    HeldKeys _keys;
};

}  // namespace

TEST_F(LineKeysTest, GameXmlsLineStartsWithTheMapAndTheBusWhereTheMapPutsIt)
{
    ASSERT_NE(_world.line, nullptr);
    ASSERT_NE(_world.line->run(), nullptr);
    EXPECT_EQ(_world.line->run()->line().number, _config.lineNumber);
    EXPECT_EQ(_world.line->run()->startClock(), _config.lineStart);
    EXPECT_EQ(_world.line->lineNumbers(), std::vector<std::string>{"1"});
    EXPECT_FALSE(_world.line->autopilotDriving());
    // The bus stands at the map's start, as without a line.
    const BusStart& start = _world.scene->getBusStart();
    expectVecNear(_world.bus->getSceneObject()->getPosition(), start.position, 1e-4f);
}

// T hands the bus over and back. While the autopilot has it, the held keys
// leave it alone: the steering does not follow a held Left.
TEST_F(LineKeysTest, THandsTheBusToTheAutopilotAndBack)
{
    step(60);
    _keys.held[GLFW_KEY_LEFT] = true;
    step(10);
    _keys.held[GLFW_KEY_LEFT] = false;
    EXPECT_LT(steering(), -0.05f) << "the driver steers";
    step(120);

    press(GLFW_KEY_T);
    ASSERT_TRUE(_world.line->autopilotDriving());
    const float before = steering();
    _keys.held[GLFW_KEY_LEFT] = true;
    _keys.held[GLFW_KEY_UP] = true;
    step(30);
    _keys.held[GLFW_KEY_LEFT] = false;
    _keys.held[GLFW_KEY_UP] = false;
    EXPECT_GE(steering(), before - 1e-4f) << "the held key turned the wheel while the autopilot drove";
    // It starts the bus as a driver would: engine, D, hand brake off.
    step(120);
    EXPECT_TRUE(_world.bus->getEngine()->isRunning());
    EXPECT_FALSE(_world.bus->isHandbrakeOn());

    press(GLFW_KEY_T);
    EXPECT_FALSE(_world.line->autopilotDriving());
    _keys.held[GLFW_KEY_LEFT] = true;
    const float handedBack = steering();
    step(10);
    EXPECT_LT(steering(), handedBack - 0.05f) << "the driver has the bus again";
}

// Off the line's way the autopilot does not take the bus.
TEST_F(LineKeysTest, TheAutopilotTakesTheBusOnlyOnTheLinesWay)
{
    SceneObject* bus = _world.bus->getSceneObject();
    bus->setPosition(bus->getPosition() + glm::vec3(0.0f, 0.0f, 40.0f));
    step(5);
    press(GLFW_KEY_T);
    EXPECT_FALSE(_world.line->autopilotDriving());
    EXPECT_NE(_sink.str().find("off line 1's way"), std::string::npos);
}

// N: the map's next line, then none (the program as the design has it),
// then the first again, its trip started afresh.
TEST_F(LineKeysTest, NChoosesTheNextLineOrNone)
{
    step(120);
    LineRun* first = _world.line->run();
    ASSERT_NE(first, nullptr);
    EXPECT_GT(first->time(), 1.9f);
    press(GLFW_KEY_N);
    EXPECT_EQ(_world.line->run(), nullptr);
    step(10);
    press(GLFW_KEY_T);  // nothing to hand over to
    EXPECT_FALSE(_world.line->autopilotDriving());
    press(GLFW_KEY_N);
    ASSERT_NE(_world.line->run(), nullptr);
    EXPECT_EQ(_world.line->run()->line().number, "1");
    EXPECT_EQ(_world.line->run()->time(), 0.0f);
}

// A recording holds T and N like every other key: its events, replayed,
// hand the bus to the autopilot and take the next line (none), so a drive
// the autopilot made replays to where it ended.
TEST_F(LineKeysTest, TAndNTravelInARecording)
{
    const auto only = [](int pressedKey) {
        return KeyReader([pressedKey](int key) { return key == pressedKey ? GLFW_PRESS : GLFW_RELEASE; });
    };
    Recording recording;
    recording.events = {{0, actionsDown(only(GLFW_KEY_T))}, {0, 0}, {2, actionsDown(only(GLFW_KEY_N))}, {2, 0}};
    RecordedStep step;
    step.dt = kStep;
    recording.steps.assign(3, step);
    ReplayPlayer player(recording);
    simulationStep(_world, player.input(_input));
    EXPECT_TRUE(_world.line->autopilotDriving());
    simulationStep(_world, player.input(_input));
    ASSERT_NE(_world.line->run(), nullptr);
    simulationStep(_world, player.input(_input));
    EXPECT_EQ(_world.line->run(), nullptr);
}

TEST_F(LineKeysTest, TheDisplayShowsTheLineTheNextStopThePassengersAndTheDeviation)
{
    GameConfig small = _config;
    small.windowWidth = 800;
    small.windowHeight = 600;
    Display display = createDisplay(small);
    ASSERT_NE(display.lineBoard, nullptr);
    LineBoard& board = *display.lineBoard;
    step(60 * 5);
    showLineBoard(display, _world.line, _world.bus);
    EXPECT_EQ(board.getLineLabel()->getText(), "1  Market Street");
    EXPECT_EQ(board.getNextStopLabel()->getText(), "Next: Market Street");
    EXPECT_EQ(board.getPassengersLabel()->getText().substr(0, 25), "On board 0 / 75   07:30:0");
    EXPECT_FALSE(board.isRequestLit());
    // Five seconds into a trip whose first stop is due at 1:00, standing at
    // the start: early.
    const std::string deviation = board.getDeviationLabel()->getText();
    ASSERT_FALSE(deviation.empty());
    EXPECT_EQ(deviation[0], '-') << deviation;
    for (const Label* label : board.getReportLabels())
        EXPECT_EQ(label->getText(), "");
    EXPECT_GT(board.getLineLabel()->getPosition().x, 400.0f) << "in the upper right corner";
    EXPECT_GT(board.getLineLabel()->getPosition().y, 500.0f);

    // Once the doors open at the stop, the board names the stop the bus
    // stands at rather than calling it the next, until the bus leaves.
    press(GLFW_KEY_T);
    for (int i = 0; i < 90 && !_world.line->run()->atStop(); ++i)
        step(60);
    showLineBoard(display, _world.line, _world.bus);
    EXPECT_EQ(board.getNextStopLabel()->getText(), "At: Market Street");
    for (int i = 0; i < 180 && _world.line->run()->nextStop() == 0; ++i)
        step(60);
    showLineBoard(display, _world.line, _world.bus);
    EXPECT_EQ(board.getNextStopLabel()->getText(), "Next: " + _world.line->run()->line().stops[1].name);
    press(GLFW_KEY_T);

    // The dashboard's bell lamp follows the stop request.
    showDashboard(display, _world.bus, true);
    EXPECT_TRUE(display.dashboard->isLit(DL_REQUEST));
    showDashboard(display, _world.bus, false);
    EXPECT_FALSE(display.dashboard->isLit(DL_REQUEST));

    // Without a line, the board is empty.
    _world.line->chooseNext();
    showLineBoard(display, _world.line, _world.bus);
    EXPECT_EQ(board.getLineLabel()->getText(), "");
    EXPECT_EQ(board.getDeviationLabel()->getText(), "");
    delete display.dashboard;
    delete display.lineBoard;
    delete display.gui;
}
