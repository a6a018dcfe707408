#ifndef LINDORA_APPLICATION_CONTROLS_H
#define LINDORA_APPLICATION_CONTROLS_H

#include <string>
#include <vector>

// The driver's bindings, read from the data folder's controls file: which
// keys, gamepad buttons and joystick buttons work each action, and which
// axes give the analog steering and pedals, each with its dead zone, gain,
// curve and inversion. The file is written with the defaults when it is
// missing, so a player always has one to edit.

// Every action a key can work. Each is known to the driver's keys by the
// design key it has by default (the key DriverInput asks about), so a
// binding only changes which keys and buttons make that key count as down.
enum ControlAction
{
    // Held: polled every simulation step.
    CA_CAMERA_FORWARD = 0,
    CA_CAMERA_BACK,
    CA_CAMERA_RIGHT,
    CA_CAMERA_LEFT,
    CA_STEER_LEFT,
    CA_STEER_RIGHT,
    CA_ACCELERATE,
    CA_BRAKE,
    CA_FULL_BRAKE,
    // Switching: acted on at each key event.
    CA_QUIT,
    CA_HEADLIGHTS,
    CA_INTERIOR_LIGHTS,
    CA_DAY_NIGHT,
    CA_SPOT_ROLL_LEFT,
    CA_SPOT_ROLL_RIGHT,
    CA_SPOT_TURN_LEFT,
    CA_SPOT_TURN_RIGHT,
    CA_FRONT_DOOR,
    CA_MIDDLE_DOOR,
    CA_DRIVER_SEAT,
    CA_CAMERA_CYCLE,
    CA_LEFT_INDICATOR,
    CA_RIGHT_INDICATOR,
    CA_HAZARD,
    CA_KNEEL,
    CA_GEAR_UP,
    CA_GEAR_DOWN,
    CA_ENGINE,
    CA_PAUSE,
    CA_HAND_BRAKE,
    // The bus line's: T the autopilot, N the next line. Actions like the
    // rest, so that a recording holds them and a player may move them.
    CA_AUTOPILOT,
    CA_NEXT_LINE,
    CA_COUNT
};

struct ControlActionInfo
{
    const char* name;  // as the controls file names it
    int designKey;     // the key code DriverInput asks about
    int defaultKey;    // the keyboard key it has by default
    bool held;
};
const ControlActionInfo& controlActionInfo(int action);
// CA_COUNT when no action has that name or design key.
int controlActionNamed(const std::string& name);
int controlActionOfDesignKey(int designKey);

// A keyboard key's name in the controls file ("Left", "LeftShift", "0",
// "Z"); -1 for a name that is no key, GLFW_KEY_UNKNOWN (-1) for "none".
int keyNamed(const std::string& name, bool& known);
std::string keyName(int key);

// The analog controls.
enum AnalogControl
{
    AC_STEER = 0,  // -1 full left to 1 full right
    AC_THROTTLE,   // 0 to 1
    AC_BRAKE,      // 0 to 1
    AC_COUNT
};

// One axis working an analog control. The raw value (-1 to 1) is inverted
// when asked, then a `full` range maps -1..1 onto 0..1 (a trigger or a
// pedal that rests at one end), while a `centred` axis keeps its sign (a
// pedal then uses only its positive half). Then the dead zone around rest,
// the curve (the value to its power, which keeps small movements fine), and
// the gain; the result is held to the control's range.
struct AxisBinding
{
    int control = AC_STEER;
    int axis = 0;
    bool fullRange = false;
    float deadZone = 0.05f;
    float gain = 1.0f;
    float curve = 1.0f;
    bool invert = false;

    float apply(float raw) const;
};

struct ButtonBinding
{
    int action = CA_COUNT;
    int button = 0;
};

// The bindings of one device: any gamepad with a standard mapping, or one
// raw joystick (a wheel, pedals, a shifter) by the name it reports.
struct DeviceBindings
{
    std::string name;  // empty for the gamepad section
    std::vector<AxisBinding> axes;
    std::vector<ButtonBinding> buttons;
};

struct Controls
{
    std::vector<int> keys[CA_COUNT];  // each action's keys; empty for none
    // Seconds a held steering or pedal key takes from rest to full, when
    // an analog device is in use (without one the keys act as the design's).
    float steerRamp = 0.4f;
    float pedalRamp = 0.25f;
    DeviceBindings gamepad;
    std::vector<DeviceBindings> joysticks;
};

// Gamepad axes and buttons by the names of the standard layout.
int gamepadAxisNamed(const std::string& name);
int gamepadButtonNamed(const std::string& name);

Controls defaultControls();

// The controls file's name in the data folder.
extern const char* const kControlsFile;

// Reads `file` (in the data folder) over the defaults. An action the
// Keyboard element does not name keeps its default keys; a Gamepad element
// replaces the default gamepad bindings; each Joystick element adds one
// device. Anything unusable (an unknown action, key, axis or button, a
// number outside its range) gets one line naming the file and is left out
// or held to its range; a file that cannot be read leaves the defaults.
// False when the file could not be read.
bool loadControls(const std::string& file, Controls& controls);
// The file as writeControls writes it, for `controls`.
std::string controlsFileText(const Controls& controls);
// Writes the defaults when the file is missing, then reads it. A file that
// cannot be written is said in one line; the defaults are used.
Controls readOrCreateControls(const std::string& file = kControlsFile);

#endif
