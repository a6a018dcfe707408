#ifndef LINDORA_APPLICATION_SIMULATOR_H
#define LINDORA_APPLICATION_SIMULATOR_H

#include <memory>
#include <string>

#include "application/ControlInput.h"
#include "application/DriverInput.h"
#include "application/FrameTiming.h"
#include "application/GameConfig.h"
#include "application/GameWorld.h"
#include "application/Joysticks.h"
#include "application/Replay.h"
#include "application/TelemetryOut.h"

class Window;

// One simulation step of a drive as the frame loop takes it: the driver's
// input read from the analog devices when one is bound, otherwise from
// `keys`; the step recorded (a closed recorder records nothing); the world
// stepped by dt.
void driveStep(ControlInput& controls, const KeyReader& keys, float dt, const DriverInput& input,
               Recorder& recorder, GameWorld& world);

// The program as the player runs it: game.xml, the window with the driver's
// keys and mouse look, the world of GameWorld, the frame loop and the
// shutdown, each step callable on its own in this order:
//   readConfig, openWindow, buildWorld, startRunning, runFrame while
//   isRunning, shutDown.
// One per process (GLFW is), and it stays where it was made: the window's
// key callback finds the driver's input through it.
class Simulator
{
public:
    Simulator() = default;
    // Shuts down what is still up.
    ~Simulator();
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    // Reads the settings and the controls file (written with the defaults
    // when missing); a missing or bad file leaves the defaults, with a log
    // line.
    void readConfig(const std::string& fileName);
    // The window at the configured size with the input callbacks and a
    // captured cursor, and the OpenGL driver. On failure says so in one line
    // on standard error, leaves nothing open and returns false.
    bool openWindow();
    // Everything in the world (GameWorld's buildWorld); the driver's keys
    // act on it from then on. Telemetry starts as game.xml asks.
    void buildWorld(const StartupPhaseCallback& phaseDone = nullptr);
    // The clock and the physics world start just before the first frame.
    void startRunning();
    // Until the window's close flag is set (Escape or the close button).
    bool isRunning() const;
    // Frame rate in the title once a second, mouse look, the simulation
    // steps with the held keys, sounds and read-outs, the picture, then the
    // window's events (the key callback runs there).
    void runFrame();
    // Stops the physics world, frees the cursor, releases the world in the
    // program's order, then the OpenGL driver and the window.
    void shutDown();

    // Between readConfig and buildWorld: every step's input and every key
    // event of the drive go into `path`, with the map, the bus and `seed`
    // (the C random generator's, already seeded); the final pose is written
    // at shutDown. False, with one line, when the file cannot be written.
    bool recordTo(const std::string& path, unsigned int seed);
    // Between readConfig and buildWorld: the drive of `recording` on its own
    // map and bus, in the window at the pace it was recorded (the clock
    // decides how many of its steps a frame takes); the driver's keys do
    // nothing but Escape. The window closes when its steps are done.
    void replay(const Recording& recording);
    // After a replay: whether the bus ended as recorded, bit for bit.
    bool replayMatched() const { return _replayMatched; }

    // A key event, or a bound button that changed: every switching key
    // that is down acts (switchKeys); Escape sets the close flag.
    void switchEvent();

    const GameConfig& config() const { return _config; }
    GameWorld& world() { return _world; }
    Window* window() const { return _window; }

private:
    void showFrameRate(double now);
    void lookWithMouse();
    // What the back buffer holds as a PNG file in the output folder.
    void takeScreenshot();
    void driveSteps(double frameTime);
    void replaySteps(double frameTime);

    GameConfig _config;
    std::string _configFile = "game.xml";
    Window* _window = nullptr;
    TelemetryOut _telemetry;
    GameWorld _world;
    // What the driver's keys act on, filled in once the world is built.
    DriverInput _driverInput;
    GlfwJoystickReader _joystickReader;
    ControlInput _controls;
    Recorder _recorder;
    std::string _recordingPath;
    Recording _recording;  // the one replayed
    std::unique_ptr<ReplayPlayer> _player;
    double _replayClock = 0.0;  // recorded time the clock has run ahead of the replay
    bool _replayMatched = false;
    double _lastFrameTime = 0.0;
    FrameRateCounter _frameRate;
    bool _running = false;
};

#endif
