// Record and replay on the default town as start-up builds it: a drive
// recorded through the driver's devices (keys, then a gamepad), replayed in
// a fresh world from its file, ends with the bus where it ended, to the bit.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <sstream>

#include "../../bench/drive/DriveRig.h"  // GLEW first, before GLFW's gl.h
#include "TestSupport.h"
#include "application/ControlInput.h"
#include "application/FrameTiming.h"
#include "application/GameWorld.h"
#include "application/Joysticks.h"
#include "application/Replay.h"
#include "application/Simulator.h"

#include <GLFW/glfw3.h>

namespace
{

constexpr unsigned int kSeed = 424242u;

class Pad : public JoystickReader
{
public:
    int slotCount() const override { return 1; }
    JoystickState read(int) const override { return state; }
    JoystickState state;  // absent until plugged in
};

// The start-up of the program: seed, bus and map, camera and lights (the
// keys act on them), physics running.
void buildTown(GameWorld& world, const GameConfig& config)
{
    srand(kSeed);
    createManagers(world);
    loadBusAndMap(world, config);
    world.camera = createCamera(*world.scene, config);
    world.lights = createLights(*world.scene);
    startPhysics(world);
}

void tearDown(GameWorld& world)
{
    stopPhysics(world);
    releaseWorld(world);
}

class ReplayTest : public ::testing::Test
{
protected:
    ReplayTest() : _cwd(LINDORA_DATA_BUILD_DIR), _old(std::cout.rdbuf(_sink.rdbuf()))
    {
        loadGameConfig("game.xml", _config);
        _path = _dir.path() + "/town.replay";
    }
    ~ReplayTest() override { std::cout.rdbuf(_old); }

    KeyReader keyboard() const
    {
        return [this](int key) { return _held.count(key) ? GLFW_PRESS : GLFW_RELEASE; };
    }
    // A key pressed: its event, as the window's callback has it.
    void press(int key)
    {
        _held.insert(key);
        event();
        _held.erase(key);
        event();
    }
    void event()
    {
        const KeyReader keys = _controls.keys(keyboard());
        _recorder.event(actionsDown(keys));
        switchKeys(keys, _world.driverInput());
    }
    // Frames of uneven length, cut into steps as the program cuts them.
    void drive(float seconds)
    {
        static const double frames[] = {0.016, 0.031, 0.0504, 0.0081};
        for (double done = 0.0; done < seconds; ++_frame)
        {
            const double frameTime = frames[_frame % 4];
            done += frameTime;
            if (_controls.poll())
                event();
            const KeyReader keys = _controls.keys(keyboard());
            runSimulationSteps(frameTime, [&](float dt) {
                driveStep(_controls, keys, dt, _world.driverInput(), _recorder, _world);
            });
        }
    }

    ScopedWorkingDirectory _cwd;
    std::stringstream _sink;
    std::streambuf* _old;
    TempDir _dir;
    std::string _path;
    GameConfig _config;
    GameWorld _world;
    Pad _pad;
    ControlInput _controls;
    Recorder _recorder;
    std::set<int> _held;
    size_t _frame = 0;
};

}  // namespace

TEST_F(ReplayTest, ARecordedDriveReplaysToTheSameFinalPoseBitForBit)
{
    buildTown(_world, _config);
    _controls.setJoysticks(&_pad);
    Recording header;
    header.map = _config.mapName;
    header.bus = _config.busModel;
    header.seed = kSeed;
    std::string reason;
    ASSERT_TRUE(_recorder.open(_path, header, reason)) << reason;
    const BusPose start = busPoseOf(_world.bus);

    // On the keys: engine, hand brake off, D, pull away and turn.
    drive(1.0f);
    press(GLFW_KEY_0);
    press(GLFW_KEY_SPACE);
    press(GLFW_KEY_LEFT_SHIFT);
    _held = {GLFW_KEY_UP};
    drive(4.0f);
    _held = {GLFW_KEY_UP, GLFW_KEY_LEFT};
    drive(1.5f);
    // A pad is plugged in: the stick steers back, the triggers drive and brake.
    _held.clear();
    _pad.state.present = true;
    _pad.state.name = "Pad";
    _pad.state.isGamepad = true;
    _pad.state.gamepadAxes = {0.4f, 0.0f, 0.0f, 0.0f, -1.0f, 0.3f};
    _pad.state.gamepadButtons.assign(15, false);
    drive(2.5f);
    _pad.state.gamepadAxes = {0.0f, 0.0f, 0.0f, 0.0f, 0.5f, -1.0f};
    _pad.state.gamepadButtons[GLFW_GAMEPAD_BUTTON_LEFT_BUMPER] = true;  // indicate left
    drive(2.0f);
    press(GLFW_KEY_ESCAPE);

    const BusPose recordedEnd = busPoseOf(_world.bus);
    _recorder.finish(recordedEnd);
    const uint64_t steps = _recorder.stepCount();
    tearDown(_world);
    const float moved = std::hypot(recordedEnd[0] - start[0], recordedEnd[2] - start[2]);
    ASSERT_GT(moved, 8.0f) << "the drive went somewhere";

    Recording recording;
    ASSERT_TRUE(readReplay(_path, recording, reason)) << reason;
    ASSERT_EQ(recording.steps.size(), steps);
    EXPECT_EQ(recording.seed, kSeed);
    EXPECT_EQ(std::memcmp(recording.finalPose.data(), recordedEnd.data(), sizeof recordedEnd), 0);
    size_t analogSteps = 0;
    for (const RecordedStep& step : recording.steps)
        analogSteps += step.analog ? 1 : 0;
    EXPECT_GT(analogSteps, 100u);

    // The same start-up from the recording's map and bus, then its steps.
    GameConfig config = _config;
    config.mapName = recording.map;
    config.busModel = recording.bus;
    GameWorld replayed;
    buildTown(replayed, config);
    ReplayPlayer player(recording);
    const DriverInput input = replayed.driverInput();
    while (!player.done())
        simulationStep(replayed, player.input(input));
    player.finish(input);
    EXPECT_TRUE(reportReplayEnd(recording, replayed.bus));
    const BusPose replayedEnd = busPoseOf(replayed.bus);
    tearDown(replayed);
    EXPECT_EQ(std::memcmp(replayedEnd.data(), recordedEnd.data(), sizeof recordedEnd), 0)
        << poseText(replayedEnd) << " replayed, " << poseText(recordedEnd) << " recorded";
}
