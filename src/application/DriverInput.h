#ifndef LINDORA_APPLICATION_DRIVERINPUT_H
#define LINDORA_APPLICATION_DRIVERINPUT_H

#include <functional>

struct GLFWwindow;
class Bus;
class CameraChase;
class CameraFPS;
class Label;
class LineService;
class PhysicsManager;
class SceneObject;

// What the driver's keys act on. Any of them may be null: the keys that
// need a missing object do nothing.
struct DriverInput
{
    Bus* bus = nullptr;
    CameraFPS* camera = nullptr;       // the free-look camera ("cam1")
    PhysicsManager* physics = nullptr; // paused and resumed by P
    SceneObject* dirLight = nullptr;   // carries the sun, switched by H
    SceneObject* spot = nullptr;       // the spot light aimed by U, I, O, P
    Label* engineLabel = nullptr;      // "Engine on" / "Engine off"
    CameraChase* chase = nullptr;      // the chase view of key V
    LineService* line = nullptr;       // the bus line: its autopilot (T) and choice (N)
};

// The pause's own code, beyond GLFW's keys: P works it by default as the
// design has it, and the controls file can bind it apart from the spot
// light's P.
constexpr int kPauseKey = 1000;

// The state of one key as glfwGetKey reports it (GLFW_PRESS or
// GLFW_RELEASE). Tests pass their own.
using KeyReader = std::function<int(int key)>;

// glfwGetKey on the window.
KeyReader windowKeys(GLFWwindow* window);

// Once per simulation step, before the physics step: the keys whose effect
// lasts while they are held (camera flight W A S D, steering, throttle,
// brake, and B, the brake pedal pressed right down), with the step's length
// in seconds.
void readInput(const KeyReader& keys, double dt, const DriverInput& input);

// The analog path, taken instead of readInput while a gamepad or joystick
// is in use: the camera keys as there, the steering set to `steer` (-1 full
// left to 1 full right), the accelerator held at `throttle` and the brake
// pedal at `brake` (0 to 1), in the design's order (the brake wins).
struct AnalogDrive
{
    float steer = 0.0f;
    float throttle = 0.0f;
    float brake = 0.0f;
};
void readAnalogInput(const KeyReader& keys, const AnalogDrive& drive, double dt, const DriverInput& input);

// On every key event (press, repeat or release of any key): every switching
// key that is down at that moment acts, in a fixed order, so a held key acts
// again whenever another key changes. Returns true when Escape is down: the
// caller then sets the window's close flag.
bool switchKeys(const KeyReader& keys, const DriverInput& input);

// Keys beyond the design's (each a key the design leaves free): Q and E the
// left and right indicator, F the hazard lights, J kneeling, V the camera
// cycle; and for the bus line, T hands the bus to the autopilot and back
// and N takes the map's next line (or none). While the autopilot drives,
// the held driving keys leave the bus alone.

// Key V: from the free camera into the driver's seat, from there to the
// chase view behind the bus, from there back to the free camera where the
// chase view stood. C from the chase view goes into the driver's seat.
void cycleCamera(CameraFPS* camera, CameraChase* chase, Bus* bus);

// Key C: into the driver's seat (the camera object becomes a child of the
// bus at its eye point, looking ahead) or, from there, out into the world
// where the camera stands, keeping its rotation values.
void toggleDriverCamera(CameraFPS* camera, Bus* bus);

#endif
