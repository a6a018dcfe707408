#include "application/Simulator.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <sstream>

#include "Graphics/Screenshot.h"
#include "application/Window.h"
#include "Graphics/CameraFPS.h"
#include "Graphics/OGLDriver.h"
#include "gui/Label.h"
#include "resources/Log.h"
#include "resources/OutputFolder.h"

namespace
{

// The window's own keys, pressed during the last event poll: F11 full screen
// and back, F12 a screenshot. They act on the window, not on the bus, and
// are taken at the end of the frame (runFrame).
struct WindowKeyPresses
{
    bool fullScreen = false;
    bool screenshot = false;
} windowKeyPresses;

// Runs for every key event while the window polls its events: every
// switching key that is down acts (see switchKeys). The window carries the
// driver's input of its simulator.
void keyCallback(GLFWwindow* window, int key, int scancode, int action, int mods)
{
    if (action == GLFW_PRESS && key == GLFW_KEY_F11)
        windowKeyPresses.fullScreen = true;
    if (action == GLFW_PRESS && key == GLFW_KEY_F12)
        windowKeyPresses.screenshot = true;
    if (auto* simulator = static_cast<Simulator*>(glfwGetWindowUserPointer(window)))
        simulator->switchEvent();
}

void mouseButtonCallback(GLFWwindow* window, int button, int action, int mods)
{
}

}  // namespace

Simulator::~Simulator()
{
    shutDown();
}

void Simulator::readConfig(const std::string& fileName)
{
    _configFile = fileName;
    loadGameConfig(fileName, _config);
    _controls.setControls(readOrCreateControls());
}

bool Simulator::openWindow()
{
    _window = new Window;
    if (!_window->createWindow(_config.windowWidth, _config.windowHeight, 10, 40, _config.windowSamples))
    {
        if (Window::errorLineOpen())
            std::fputc('\n', stderr);
        std::fprintf(stderr, "Lindora: cannot open a %dx%d window with an OpenGL 3.3 core context; exiting.\n",
                     _config.windowWidth, _config.windowHeight);
        delete _window;
        _window = nullptr;
        return false;
    }
    _window->setWindowTitle(kGameTitle);

    glfwSetWindowUserPointer(_window->getWindow(), this);
    loadGamepadMappings();
    _controls.setJoysticks(&_joystickReader);
    glfwSetKeyCallback(_window->getWindow(), keyCallback);
    glfwSetMouseButtonCallback(_window->getWindow(), mouseButtonCallback);
    glfwSetInputMode(_window->getWindow(), GLFW_CURSOR, GLFW_CURSOR_DISABLED);

    if (!OGLDriver::getInstance()->initialize())
    {
        std::fprintf(stderr, "Lindora: the OpenGL driver could not be initialised; exiting.\n");
        delete _window;
        _window = nullptr;
        return false;
    }
    return true;
}

void Simulator::buildWorld(const StartupPhaseCallback& phaseDone)
{
    ::buildWorld(_world, _config, phaseDone);
    _driverInput = _world.driverInput();
    _telemetry.open(_config.telemetry, _config.busModel, _configFile);
}

void Simulator::startRunning()
{
    // Mouse look measures from the centre. The events that opening the
    // window queued (the pointer entering it, the capture's own warp) are
    // taken first, so the first frame does not turn the view by wherever the
    // pointer happened to be.
    _window->updateEvents();
    glfwSetCursorPos(_window->getWindow(), _window->getWidth() / 2, _window->getHeight() / 2);

    _lastFrameTime = glfwGetTime();
    _frameRate.start(_lastFrameTime);
    startPhysics(_world);
    _running = true;
}

bool Simulator::isRunning() const
{
    return _window != nullptr && _window->isOpened();
}

// Once a second the frame rate goes into the window title and the title
// label.
void Simulator::showFrameRate(double now)
{
    float fps = 0.0f;
    if (_frameRate.frame(now, fps))
    {
        std::ostringstream title;
        title << kGameTitle << " | FPS: " << fps;
        _window->setWindowTitle(title.str());
        _world.display.title->setText(title.str());
    }
}

// The camera turns by the cursor's offset from the window centre, and the
// cursor goes back there.
void Simulator::lookWithMouse()
{
    double cursorX = 0.0, cursorY = 0.0;
    glfwGetCursorPos(_window->getWindow(), &cursorX, &cursorY);
    glfwSetCursorPos(_window->getWindow(), _window->getWidth() / 2, _window->getHeight() / 2);
    _world.camera->setRotation(static_cast<int>(cursorX), static_cast<int>(cursorY));
}

void Simulator::runFrame()
{
    const double now = glfwGetTime();
    const double frameTime = now - _lastFrameTime;
    showFrameRate(now);
    _lastFrameTime = now;

    lookWithMouse();
    if (_player != nullptr)
        replaySteps(frameTime);
    else
        driveSteps(frameTime);
    updateAfterSteps(_world);
    _telemetry.frame(_world.bus);
    drawFrame(_world);
    if (windowKeyPresses.screenshot)
    {
        windowKeyPresses.screenshot = false;
        takeScreenshot();
    }

    _window->swapBuffers();
    _window->updateEvents();
    if (windowKeyPresses.fullScreen)
    {
        windowKeyPresses.fullScreen = false;
        _window->toggleFullScreen();
    }
    int width = 0;
    int height = 0;
    if (_window->takeNewSize(width, height))
    {
        resizeWorld(_world, width, height);
        // Mouse look measures from the new centre: the pointer goes there,
        // or the next frame would turn the view by the centre's move.
        glfwSetCursorPos(_window->getWindow(), width / 2, height / 2);
    }
}

void Simulator::takeScreenshot()
{
    // Named by the local time, numbered within the second.
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
    std::string reason;
    std::string path;
    for (int n = 0; path.empty() && n < 100; ++n)
    {
        const std::string name = std::string("screenshot-") + stamp + (n == 0 ? "" : "-" + std::to_string(n)) + ".png";
        path = outputFilePath(name, reason);
        if (path.empty())
            break;
        std::error_code error;
        if (std::filesystem::exists(path, error))
            path.clear();
    }
    if (path.empty())
    {
        logError("Screenshot not taken: ", reason.empty() ? "too many this second" : reason);
        return;
    }
    if (saveScreenshot(_window->getWidth(), _window->getHeight(), path, reason))
        logLine("Screenshot: ", path);
    else
        logError("Screenshot not taken: ", path, " ", reason);
}

void driveStep(ControlInput& controls, const KeyReader& keys, float dt, const DriverInput& input,
               Recorder& recorder, GameWorld& world)
{
    const bool analog = controls.analogInUse();
    AnalogDrive drive;
    if (analog)
    {
        drive = controls.analogDrive(keys, dt, world.bus);
        readAnalogInput(keys, drive, dt, input);
    }
    else
        readInput(keys, dt, input);
    recorder.step(dt, actionsDown(keys), analog, drive);
    simulationStep(world, dt);
}

void Simulator::driveSteps(double frameTime)
{
    // The buttons act as keys do, at the event of their change.
    if (_controls.poll())
        switchEvent();
    const KeyReader keys = _controls.keys(windowKeys(_window->getWindow()));
    runSimulationSteps(frameTime, [&](float dt) {
        driveStep(_controls, keys, dt, _driverInput, _recorder, _world);
        _telemetry.step(_world.bus, dt);
    });
}

void Simulator::replaySteps(double frameTime)
{
    // The recorded steps as the clock reaches them: a frame takes those
    // whose time has come, so the drive runs at its recorded pace.
    _replayClock += frameTime;
    while (!_player->done() && _player->nextStep() <= _replayClock)
    {
        const float dt = _player->input(_driverInput);
        _replayClock -= dt;
        simulationStep(_world, dt);
        _telemetry.step(_world.bus, dt);
    }
    if (_player->done() && _window->isOpened())
    {
        _player->finish(_driverInput);
        _replayMatched = reportReplayEnd(_recording, _world.bus);
        _window->setCloseFlag();
    }
}

bool Simulator::recordTo(const std::string& path, unsigned int seed)
{
    Recording header;
    header.map = _config.mapName;
    header.bus = _config.busModel;
    header.line = _config.lineNumber;
    header.seed = seed;
    std::string reason;
    if (!_recorder.open(path, header, reason))
    {
        logError("Recording ", path, ": ", reason, "; nothing is recorded");
        return false;
    }
    _recordingPath = path;
    logLine("Recording the drive to ", path);
    return true;
}

void Simulator::replay(const Recording& recording)
{
    _recording = recording;
    _config.mapName = recording.map;
    _config.busModel = recording.bus;
    _config.lineNumber = recording.line;
    _player.reset(new ReplayPlayer(_recording));
    _replayClock = 0.0;
}

void Simulator::switchEvent()
{
    if (_window == nullptr)
        return;
    const KeyReader keys = _controls.keys(windowKeys(_window->getWindow()));
    if (_player != nullptr)
    {
        // A replay is not driven: only Escape counts, to leave it early.
        if (keys(GLFW_KEY_ESCAPE) == GLFW_PRESS)
            glfwSetWindowShouldClose(_window->getWindow(), GLFW_TRUE);
        return;
    }
    _recorder.event(actionsDown(keys));
    if (switchKeys(keys, _driverInput))
        glfwSetWindowShouldClose(_window->getWindow(), GLFW_TRUE);
}

void Simulator::shutDown()
{
    if (_player != nullptr && !_player->done() && _running)
        logLine("Replay: the window was closed before the drive's end; it was not replayed to the end");
    if (_recorder.isOpen())
    {
        const BusPose pose = busPoseOf(_world.bus);
        logLine("Recorded ", _recorder.stepCount(), " steps to ", _recordingPath, "; the bus ends at ", poseText(pose));
        _recorder.finish(pose);
    }
    if (_running)
    {
        stopPhysics(_world);
        glfwSetInputMode(_window->getWindow(), GLFW_CURSOR, GLFW_CURSOR_NORMAL);
        _running = false;
    }
    if (_window == nullptr)
        return;
    releaseWorld(_world);
    OGLDriver::getInstance()->release();
    // Nothing points at what is gone: a block of ours that the steps above
    // failed to free is then reachable from nothing, and the sanitizer
    // build's leak check at exit reports it instead of counting it as still
    // in use through a stale pointer.
    _driverInput = DriverInput{};
    glfwSetWindowUserPointer(_window->getWindow(), nullptr);
    delete _window;
    _window = nullptr;
}
