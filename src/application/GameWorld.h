#ifndef LINDORA_APPLICATION_GAMEWORLD_H
#define LINDORA_APPLICATION_GAMEWORLD_H

// The steps that build the running world, drive it and take it down, in the
// program's order. The program, the benchmarks, the fuzzers and the tests all
// call these, so a world built anywhere is the world the player gets.

#include <functional>
#include <sstream>
#include <string>

#include <glm/glm.hpp>

#include "application/DriverInput.h"
#include "application/GameConfig.h"

class Bus;
struct BusStart;
class CameraChase;
class Dashboard;
class CameraFPS;
class GUIManager;
class Image;
class Label;
class LineBoard;
class LineService;
class PhysicsManager;
class RTextureCubeMap;
class Renderer;
class SceneManager;
class SceneObject;
class SoundManager;

// The product title: the window's and the title label's text.
extern const char* const kGameTitle;

// The five lights of start-up, each on a scene object of its own. Only the
// sun is on; the lamps and the spot are switched on by the driver's keys.
struct WorldLights
{
    SceneObject* sun = nullptr;                         // "light"
    SceneObject* lamps[3] = {nullptr, nullptr, nullptr}; // "point1" .. "point3"
    SceneObject* spot = nullptr;                        // "spot"
};

// The on-screen display, in the display's pixels: origin at the lower-left
// corner, y upwards. The GUI manager owns the logo and the labels.
struct Display
{
    GUIManager* gui = nullptr;
    Image* logo = nullptr;
    Label* title = nullptr;
    Label* engineState = nullptr;  // "Engine off" / "Engine on", written by the engine key
    Label* gearRatio = nullptr;
    Label* rpm = nullptr;
    Label* throttle = nullptr;
    Label* torque = nullptr;
    // Beyond the design's four read-outs, in the lower right corner: speed,
    // selector and gear, engine speed, lamps. Its labels are the GUI
    // manager's; the dashboard itself is deleted with the display.
    Dashboard* dashboard = nullptr;
    // The bus line's display in the upper right corner (beyond the design),
    // empty while no line is driven; deleted with the display.
    LineBoard* lineBoard = nullptr;
};

// Everything start-up makes. Fields stay null for the steps not taken (a
// fuzzer makes only the managers); releaseWorld skips what is null.
struct GameWorld
{
    PhysicsManager* physics = nullptr;
    SoundManager* sound = nullptr;
    SceneManager* scene = nullptr;
    Renderer* renderer = nullptr;
    Bus* bus = nullptr;
    CameraFPS* camera = nullptr;
    CameraChase* chase = nullptr;  // ours: moves the camera's object while the chase view is on
    LineService* line = nullptr;   // ours: the bus line driven, if any (beyond the design)
    WorldLights lights;
    RTextureCubeMap* skyCubeMap = nullptr;  // ours to delete; null when the images could not be read
    Display display;
    std::stringstream readout;  // reused by the read-outs every frame

    // What the driver's keys act on in this world.
    DriverInput driverInput() const;
};

// Told the name of each start-up phase as it ends (see buildWorld): for
// timing the load.
using StartupPhaseCallback = std::function<void(const char* phase)>;

// The physics manager, the sound manager and the scene manager over them.
void createManagers(GameWorld& world);

// The whole start-up after the OpenGL driver is up, in order: the managers,
// the renderer (its shader programs and lights buffer), the wind, the bus,
// the map with the bus put at its start, the camera, the five lights, the
// sky, the on-screen display and the camera as the listener. Needs an
// OpenGL 3.3 context and the data folder as the working directory. Bad data
// is logged by its loader and start-up goes on with what it got.
//
// `phaseDone`, when set, hears "managers", "shaders", "bus", the map's own
// phases (SceneManager::setLoadPhaseCallback), "camera and lights", "sky"
// and "display".
void buildWorld(GameWorld& world, const GameConfig& config, const StartupPhaseCallback& phaseDone = nullptr);

// The bus from its configuration file, then the map, then the bus put at
// the map's start, then the line game.xml names (phase "line"): the part of
// buildWorld that the physics world steps. Needs the managers and an OpenGL
// context; `phaseDone` as for buildWorld.
void loadBusAndMap(GameWorld& world, const GameConfig& config, const StartupPhaseCallback& phaseDone = nullptr);
// The bus's scene object to the map's start point. Only the start's y angle
// is in degrees; x and z reach the bus as stored. The wheel and door bodies
// joined to the bus body move with it.
void placeBusAtStart(Bus& bus, SceneManager& scene);
// Where the first view stands and which way it looks (a y angle in
// radians): 29 m behind the bus's start, 6.8 m above it and 0.81 m to its
// left, looking along its heading (the start's y angle; the view does not
// lean with the start's x and z). The default town's bus starts at
// (140, 0.2, -151.81) heading west, so its first view is (169, 7, -151)
// looking down the main street past the bus; every other map opens on its
// own bus. Without a start (no map, or a scene file without Start) the view
// stands there all the same, looking along -x.
struct FirstView
{
    glm::vec3 position{0.0f, 0.0f, 0.0f};
    float yaw = 0.0f;
};
FirstView firstViewOf(const BusStart& start);
// The free-look camera on "cam1" at the first view of the loaded map.
CameraFPS* createCamera(SceneManager& scene, const GameConfig& config);
WorldLights createLights(SceneManager& scene);
// The six sky images as a cube map, handed to the scene as its sky. Null
// when the images cannot be read; the clear colour then stands in.
RTextureCubeMap* createSky(SceneManager& scene);
// The logo, the title and the five labels the frame loop and the engine key
// write to. A font that cannot be read leaves the labels without text, with
// one log line.
Display createDisplay(const GameConfig& config);

// The physics world starts just before the first frame and stops just after
// the last.
void startPhysics(GameWorld& world);
void stopPhysics(GameWorld& world);

// One simulation step of at most 1/60 s, after the held keys are read:
// the autopilot's controls when it drives, physics (which moves every
// dynamic body's object), the bus's driving model, the line's trip, the
// wind, and the chase view when it is on.
void simulationStep(GameWorld& world, float dt);
// Once per frame after the simulation steps: the line's people, the
// listener and the sounds, then the four read-outs, the dashboard and the
// line's display.
void updateAfterSteps(GameWorld& world);
// The dashboard from the bus: speed, selector, gear, engine speed, lamps;
// `stopRequest` lights its bell lamp.
void showDashboard(const Display& display, const Bus* bus, bool stopRequest = false);
// The line's display from the line driven (none: an empty board).
void showLineBoard(const Display& display, const LineService* line, const Bus* bus);
// The selector and gear as the dashboard shows them: an automatic's "R",
// "N" or "D" with its forward gear, a manual's gear ("R", "N", "1"...).
// `signedGear` is the same as one number: -1 reverse, 0 neutral, 1 first.
struct GearShown
{
    std::string selector = "N";
    int gear = 0;  // the automatic's forward gear in D, 0 otherwise
    int signedGear = 0;
};
class Gearbox;
GearShown gearShown(const Gearbox* gearbox);

// After the window's drawable area changed to `width` x `height` pixels:
// the renderer's viewport, every camera's aspect (the picture keeps its
// proportions) and the display's corners (the logo and the title at the top
// left, the read-outs at the bottom left, the dashboard at the bottom right).
void resizeWorld(GameWorld& world, int width, int height);
// The four read-outs, each a prefix and a float in the stream's default
// format: gear ratio, engine speed, throttle and torque. A bus without its
// gearbox or engine shows 0.
void showReadouts(const Display& display, const Bus* bus, std::stringstream& readout);
// The pictures of the mirrors in view, the scene, then the display on top
// (the renderer frees every list).
void drawFrame(GameWorld& world);

// The shutdown after the physics world has stopped: one reference each to
// the bus, the sound manager, the physics manager and the renderer, then
// the scene (which holds the last reference to the physics manager), then
// releaseAssets. The OpenGL context must still be current. Leaves every
// field null.
void releaseWorld(GameWorld& world);
// The first half of releaseWorld: everything but what draws.
void releaseSimulation(GameWorld& world);
// The second half: what draws goes while the context still exists: the
// display, the sky's cube map, the graphics components no scene object took
// and the cached assets (releaseSharedAssets).
void releaseAssets(GameWorld& world);
// The graphics manager's components and the resource cache, which any
// program that drew through them empties before its context goes.
void releaseSharedAssets();

#endif
