/*
 * Keeps the table of driver actions, reads and writes the XML file that binds keys, buttons and
 * axes to them, and shapes raw axis readings. readOrCreateControls() starts from the defaults and
 * either writes them out or lets loadControls() lay the file over them. Reader turns the sections
 * into bindings, reporting a bad entry and carrying on. The name tables serve both directions, so
 * what controlsFileText() writes can be read back, and AxisBinding::apply() does its work later,
 * whenever a device is polled.
 */
#include "application/Controls.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <GLFW/glfw3.h>
#include <tinyxml2.h>

#include "application/DriverInput.h"
#include "resources/DataFile.h"
#include "resources/Log.h"

const char* const kControlsFile = "controls.xml";

namespace
{

// Indexed by action, so the rows must stand in the order of the CA_ values. After the file's name
// for the action come the code the program asks about and the key bound by default. The first of
// these two should differ from row to row, because controlActionOfDesignKey() stops at the first
// match.
const ControlActionInfo kActions[CA_COUNT] = {
    {"cameraForward", GLFW_KEY_W, GLFW_KEY_W, true},
    {"cameraBack", GLFW_KEY_S, GLFW_KEY_S, true},
    {"cameraRight", GLFW_KEY_D, GLFW_KEY_D, true},
    {"cameraLeft", GLFW_KEY_A, GLFW_KEY_A, true},
    {"steerLeft", GLFW_KEY_LEFT, GLFW_KEY_LEFT, true},
    {"steerRight", GLFW_KEY_RIGHT, GLFW_KEY_RIGHT, true},
    {"accelerate", GLFW_KEY_UP, GLFW_KEY_UP, true},
    {"brake", GLFW_KEY_DOWN, GLFW_KEY_DOWN, true},
    {"fullBrake", GLFW_KEY_B, GLFW_KEY_B, true},
    {"quit", GLFW_KEY_ESCAPE, GLFW_KEY_ESCAPE, false},
    {"headlights", GLFW_KEY_L, GLFW_KEY_L, false},
    {"interiorLights", GLFW_KEY_K, GLFW_KEY_K, false},
    {"dayNight", GLFW_KEY_H, GLFW_KEY_H, false},
    {"spotRollLeft", GLFW_KEY_U, GLFW_KEY_U, false},
    {"spotRollRight", GLFW_KEY_I, GLFW_KEY_I, false},
    {"spotTurnLeft", GLFW_KEY_O, GLFW_KEY_O, false},
    {"spotTurnRight", GLFW_KEY_P, GLFW_KEY_P, false},
    {"frontDoor", GLFW_KEY_Z, GLFW_KEY_Z, false},
    {"middleDoor", GLFW_KEY_X, GLFW_KEY_X, false},
    {"driverSeat", GLFW_KEY_C, GLFW_KEY_C, false},
    {"cameraCycle", GLFW_KEY_V, GLFW_KEY_V, false},
    {"leftIndicator", GLFW_KEY_Q, GLFW_KEY_Q, false},
    {"rightIndicator", GLFW_KEY_E, GLFW_KEY_E, false},
    {"hazard", GLFW_KEY_F, GLFW_KEY_F, false},
    {"kneel", GLFW_KEY_J, GLFW_KEY_J, false},
    {"gearUp", GLFW_KEY_LEFT_SHIFT, GLFW_KEY_LEFT_SHIFT, false},
    {"gearDown", GLFW_KEY_LEFT_CONTROL, GLFW_KEY_LEFT_CONTROL, false},
    {"engine", GLFW_KEY_0, GLFW_KEY_0, false},
    // P both aims the spot and pauses, as the design has it; apart in the
    // file, so either can be moved alone.
    {"pause", kPauseKey, GLFW_KEY_P, false},
    {"handBrake", GLFW_KEY_SPACE, GLFW_KEY_SPACE, false},
    {"autopilot", GLFW_KEY_T, GLFW_KEY_T, false},
    {"nextLine", GLFW_KEY_N, GLFW_KEY_N, false},
};

// A name used in the controls file and the GLFW code it stands for.
struct Named
{
    const char* name;
    int code;
};

// Letters, digits, F1 to F12 and the keypad's digits are missing because keyNamed() and keyName()
// work those out from the code. Another key needs a row here, or it can be neither read nor
// written by name.
const Named kKeys[] = {
    {"Space", GLFW_KEY_SPACE}, {"Escape", GLFW_KEY_ESCAPE}, {"Enter", GLFW_KEY_ENTER}, {"Tab", GLFW_KEY_TAB},
    {"Backspace", GLFW_KEY_BACKSPACE}, {"Insert", GLFW_KEY_INSERT}, {"Delete", GLFW_KEY_DELETE},
    {"Right", GLFW_KEY_RIGHT}, {"Left", GLFW_KEY_LEFT}, {"Down", GLFW_KEY_DOWN}, {"Up", GLFW_KEY_UP},
    {"PageUp", GLFW_KEY_PAGE_UP}, {"PageDown", GLFW_KEY_PAGE_DOWN}, {"Home", GLFW_KEY_HOME}, {"End", GLFW_KEY_END},
    {"LeftShift", GLFW_KEY_LEFT_SHIFT}, {"LeftControl", GLFW_KEY_LEFT_CONTROL}, {"LeftAlt", GLFW_KEY_LEFT_ALT},
    {"RightShift", GLFW_KEY_RIGHT_SHIFT}, {"RightControl", GLFW_KEY_RIGHT_CONTROL},
    {"RightAlt", GLFW_KEY_RIGHT_ALT}, {"Comma", GLFW_KEY_COMMA}, {"Minus", GLFW_KEY_MINUS},
    {"Period", GLFW_KEY_PERIOD}, {"Slash", GLFW_KEY_SLASH}, {"Semicolon", GLFW_KEY_SEMICOLON},
    {"Equal", GLFW_KEY_EQUAL}, {"LeftBracket", GLFW_KEY_LEFT_BRACKET}, {"Backslash", GLFW_KEY_BACKSLASH},
    {"RightBracket", GLFW_KEY_RIGHT_BRACKET}, {"Apostrophe", GLFW_KEY_APOSTROPHE},
    {"GraveAccent", GLFW_KEY_GRAVE_ACCENT}, {"KeypadDecimal", GLFW_KEY_KP_DECIMAL},
    {"KeypadDivide", GLFW_KEY_KP_DIVIDE}, {"KeypadMultiply", GLFW_KEY_KP_MULTIPLY},
    {"KeypadSubtract", GLFW_KEY_KP_SUBTRACT}, {"KeypadAdd", GLFW_KEY_KP_ADD}, {"KeypadEnter", GLFW_KEY_KP_ENTER},
};

// GLFW numbers pad axes and buttons from 0, which leaves -1 free to mean that no name matched.
const Named kGamepadAxes[] = {
    {"leftX", GLFW_GAMEPAD_AXIS_LEFT_X},   {"leftY", GLFW_GAMEPAD_AXIS_LEFT_Y},
    {"rightX", GLFW_GAMEPAD_AXIS_RIGHT_X}, {"rightY", GLFW_GAMEPAD_AXIS_RIGHT_Y},
    {"leftTrigger", GLFW_GAMEPAD_AXIS_LEFT_TRIGGER}, {"rightTrigger", GLFW_GAMEPAD_AXIS_RIGHT_TRIGGER},
};

const Named kGamepadButtons[] = {
    {"a", GLFW_GAMEPAD_BUTTON_A}, {"b", GLFW_GAMEPAD_BUTTON_B}, {"x", GLFW_GAMEPAD_BUTTON_X},
    {"y", GLFW_GAMEPAD_BUTTON_Y}, {"leftBumper", GLFW_GAMEPAD_BUTTON_LEFT_BUMPER},
    {"rightBumper", GLFW_GAMEPAD_BUTTON_RIGHT_BUMPER}, {"back", GLFW_GAMEPAD_BUTTON_BACK},
    {"start", GLFW_GAMEPAD_BUTTON_START}, {"guide", GLFW_GAMEPAD_BUTTON_GUIDE},
    {"leftThumb", GLFW_GAMEPAD_BUTTON_LEFT_THUMB}, {"rightThumb", GLFW_GAMEPAD_BUTTON_RIGHT_THUMB},
    {"dpadUp", GLFW_GAMEPAD_BUTTON_DPAD_UP}, {"dpadRight", GLFW_GAMEPAD_BUTTON_DPAD_RIGHT},
    {"dpadDown", GLFW_GAMEPAD_BUTTON_DPAD_DOWN}, {"dpadLeft", GLFW_GAMEPAD_BUTTON_DPAD_LEFT},
};

// Indexed by AxisBinding::control, both when a binding is read and when it is written, so the
// order must follow the AC_ values.
const char* const kControlNames[AC_COUNT] = {"steer", "throttle", "brake"};

// Raw joysticks report at most a few dozen axes and buttons; an index
// beyond these is a typo.
constexpr int kMaxRawAxis = 63;
// The highest index accepted, not a count: button 127 passes and 128 is reported.
constexpr int kMaxRawButton = 127;
// Bindings of one section, and joystick sections, read at most.
constexpr int kMaxBindings = 256;
constexpr int kMaxJoysticks = 16;
// A longer name leaves its whole section out rather than being cut, since a shortened name would
// not match the device's.
constexpr size_t kMaxJoystickName = 128;

// The array's size is deduced from the argument, so rows can be added without a count to keep in
// step. Names match exactly, including their case.
template <size_t N>
int codeNamed(const Named (&table)[N], const std::string& name)
{
    for (const Named& entry : table)
        if (name == entry.name)
            return entry.code;
    return -1;
}

// Gives an empty text rather than null for an unknown code, because axisText() and buttonText()
// build a std::string straight from the result.
template <size_t N>
const char* nameOfCode(const Named (&table)[N], int code)
{
    for (const Named& entry : table)
        if (entry.code == code)
            return entry.name;
    return "";
}

// A text from the file, fit for a log line: printable, and short.
std::string shown(const char* text)
{
    // Stops at 40 characters, so a huge attribute cannot flood the log.
    std::string out;
    for (const char* c = text; *c != '\0' && out.size() < 40; ++c)
        out += (*c >= 32 && *c < 127) ? *c : '?';
    return "\"" + out + "\"";
}

// Turns the elements of one section into bindings. A bad value is reported and the earlier one
// kept, or the single binding is dropped; nothing here makes the load as a whole fail.
class Reader
{
public:
    explicit Reader(const DataFile& file) : _file(file) {}

    // A number attribute held to lo..hi; absent keeps `value`.
    float figure(const tinyxml2::XMLElement* element, const char* attribute, float lo, float hi, float value) const
    {
        const char* text = element->Attribute(attribute);
        if (text == nullptr)
            return value;
        char* end = nullptr;
        // The whole text must be one finite number: an empty text leaves end at the start, "0.5s"
        // leaves it at the s, and "nan", "inf" or an overflowing "1e999" fail the isfinite test.
        const double read = std::strtod(text, &end);
        if (end == text || *end != '\0' || !std::isfinite(read))
        {
            _file.report(element->Name(), " ", attribute, " ", shown(text), " is not a number; keeping ", value);
            return value;
        }
        const float held = std::min(hi, std::max(lo, static_cast<float>(read)));
        // Both sides are compared as float. A curve of "0.2" read as a double lies just below
        // 0.2f, and comparing the double would report the lower bound itself as out of range.
        if (held != static_cast<float>(read))
            _file.report(element->Name(), " ", attribute, " ", shown(text), " is outside ", lo, " to ", hi, "; using ",
                         held);
        return held;
    }

    bool flag(const tinyxml2::XMLElement* element, const char* attribute, bool value) const
    {
        const char* text = element->Attribute(attribute);
        if (text == nullptr)
            return value;
        // Just these two spellings count; "True" or "1" is reported and the earlier value stays.
        if (std::strcmp(text, "true") == 0)
            return true;
        if (std::strcmp(text, "false") == 0)
            return false;
        _file.report(element->Name(), " ", attribute, " ", shown(text), " is neither true nor false; keeping ",
                     value ? "true" : "false");
        return value;
    }

    // The action an element names, or CA_COUNT with one line.
    int action(const tinyxml2::XMLElement* element) const
    {
        const char* name = DataFile::text(element, "action");
        const int action = controlActionNamed(name);
        if (action == CA_COUNT)
            _file.report(element->Name(), " action ", shown(name), " is no action; the binding is left out");
        return action;
    }

    // A raw index or a name of the standard layout.
    template <size_t N>
    int input(const tinyxml2::XMLElement* element, const char* attribute, bool raw, const Named (&names)[N],
              int maxRaw) const
    {
        const char* text = DataFile::text(element, attribute);
        int code = -1;
        if (raw)
        {
            char* end = nullptr;
            const long read = std::strtol(text, &end, 10);
            // Rejects an empty text, trailing characters as in "4x", and negative numbers. A
            // number too large for long comes back as the largest long, which the upper bound
            // turns away.
            if (end != text && *end == '\0' && read >= 0 && read <= maxRaw)
                code = static_cast<int>(read);
        }
        else
            code = codeNamed(names, text);
        if (code < 0)
            _file.report(element->Name(), " ", attribute, " ", shown(text), raw ? " is not a number of 0 to " : " is not one of the gamepad's",
                         raw ? std::to_string(maxRaw) : std::string(), "; the binding is left out");
        return code;
    }

    void device(const tinyxml2::XMLElement* section, bool raw, DeviceBindings& device) const
    {
        // The section replaces the bindings as a whole, unlike Keyboard, which replaces them
        // action by action. An empty Gamepad section therefore leaves the pad with nothing bound,
        // and a second one overrides the first.
        device.axes.clear();
        device.buttons.clear();
        int count = 0;
        for (const tinyxml2::XMLElement* e = section->FirstChildElement(); e != nullptr; e = e->NextSiblingElement())
        {
            // Counts the section's elements, those left out included, so a long run of bad entries
            // ends here too.
            if (++count > kMaxBindings)
            {
                _file.report(section->Name(), " has more than ", kMaxBindings, " bindings; the rest are left out");
                break;
            }
            if (std::strcmp(e->Name(), "Axis") == 0)
            {
                AxisBinding axis;
                const char* control = DataFile::text(e, "control");
                axis.control = -1;
                for (int c = 0; c < AC_COUNT; ++c)
                    if (std::strcmp(control, kControlNames[c]) == 0)
                        axis.control = c;
                if (axis.control < 0)
                {
                    _file.report("Axis control ", shown(control), " is not steer, throttle or brake; the binding is left out");
                    continue;
                }
                axis.axis = input(e, "axis", raw, kGamepadAxes, kMaxRawAxis);
                // input() has already reported the problem, so the binding is dropped without a
                // second line.
                if (axis.axis < 0)
                    continue;
                const char* range = e->Attribute("range");
                // Triggers and pedals rest at one end; a stick or a wheel in
                // the middle.
                axis.fullRange = axis.control != AC_STEER;
                if (range != nullptr && std::strcmp(range, "full") == 0)
                    axis.fullRange = true;
                else if (range != nullptr && std::strcmp(range, "centred") == 0)
                    axis.fullRange = false;
                else if (range != nullptr)
                    _file.report("Axis range ", shown(range), " is neither full nor centred; keeping ",
                                 axis.fullRange ? "full" : "centred");
                // The upper limit of 0.9 matters to apply(), which divides by 1 - deadZone; at 1
                // that would be a division by zero.
                axis.deadZone = figure(e, "deadZone", 0.0f, 0.9f, axis.deadZone);
                axis.gain = figure(e, "gain", 0.0f, 10.0f, axis.gain);
                axis.curve = figure(e, "curve", 0.2f, 5.0f, axis.curve);
                axis.invert = flag(e, "invert", axis.invert);
                device.axes.push_back(axis);
            }
            else if (std::strcmp(e->Name(), "Button") == 0)
            {
                ButtonBinding button;
                button.action = action(e);
                if (button.action == CA_COUNT)
                    continue;
                button.button = input(e, "button", raw, kGamepadButtons, kMaxRawButton);
                if (button.button >= 0)
                    device.buttons.push_back(button);
            }
            else
                _file.report(section->Name(), " holds ", shown(e->Name()), ", which is neither Axis nor Button; it is left out");
        }
    }

    void keyboard(const tinyxml2::XMLElement* section, Controls& controls) const
    {
        controls.steerRamp = figure(section, "steerRamp", 0.0f, 5.0f, controls.steerRamp);
        controls.pedalRamp = figure(section, "pedalRamp", 0.0f, 5.0f, controls.pedalRamp);
        // Remembers which actions this section has already rebound, so that the first Key clears
        // the defaults and later ones add to it.
        bool named[CA_COUNT] = {};
        int count = 0;
        for (const tinyxml2::XMLElement* e = section->FirstChildElement(); e != nullptr; e = e->NextSiblingElement())
        {
            if (++count > kMaxBindings)
            {
                _file.report("Keyboard has more than ", kMaxBindings, " bindings; the rest are left out");
                break;
            }
            if (std::strcmp(e->Name(), "Key") != 0)
            {
                _file.report("Keyboard holds ", shown(e->Name()), ", which is not Key; it is left out");
                continue;
            }
            const int action = this->action(e);
            if (action == CA_COUNT)
                continue;
            bool known = false;
            const char* name = DataFile::text(e, "key");
            const int key = keyNamed(name, known);
            // Must come before the keys are cleared, so that a misspelt key does not cost the
            // action the keys it has.
            if (!known)
            {
                _file.report("Key key ", shown(name), " is no key; ", controlActionInfo(action).name,
                             " keeps its other keys");
                continue;
            }
            // The first Key of an action replaces its default keys.
            if (!named[action])
                controls.keys[action].clear();
            named[action] = true;
            // "none" arrives as GLFW_KEY_UNKNOWN: the old keys are cleared and nothing is added,
            // which leaves the action without a key. A key named twice for one action is kept
            // once.
            if (key != GLFW_KEY_UNKNOWN &&
                std::find(controls.keys[action].begin(), controls.keys[action].end(), key) ==
                    controls.keys[action].end())
                controls.keys[action].push_back(key);
        }
    }

private:
    // Held by reference, so the DataFile must outlive the reader.
    const DataFile& _file;
};

// Writes every figure, defaults included, so that a user finds each setting to change in the file.
// The control must be a valid AC_ value, as it indexes the name table.
std::string axisText(const AxisBinding& axis, bool raw)
{
    std::ostringstream out;
    out << "<Axis control=\"" << kControlNames[axis.control] << "\" axis=\""
        << (raw ? std::to_string(axis.axis) : std::string(nameOfCode(kGamepadAxes, axis.axis))) << "\" range=\""
        << (axis.fullRange ? "full" : "centred") << "\" deadZone=\"" << axis.deadZone << "\" gain=\"" << axis.gain
        << "\" curve=\"" << axis.curve << "\" invert=\"" << (axis.invert ? "true" : "false") << "\" />";
    return out.str();
}

std::string buttonText(const ButtonBinding& button, bool raw)
{
    return std::string("<Button action=\"") + controlActionInfo(button.action).name + "\" button=\"" +
           (raw ? std::to_string(button.button) : std::string(nameOfCode(kGamepadButtons, button.button))) + "\" />";
}

// A device's name as an attribute: escaped, and without control characters,
// which no device name needs.
std::string attributeText(const std::string& text)
{
    std::string out;
    for (char c : text)
    {
        // Each character is judged once, so the ampersand of an entity just written is not escaped
        // again. The double quote matters most, since the attribute is enclosed in them. Bytes
        // from 128 up count as unsigned and pass, which keeps UTF-8 names whole.
        if (c == '"')
            out += "&quot;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '&')
            out += "&amp;";
        else if (static_cast<unsigned char>(c) >= 32)
            out += c;
    }
    return out;
}

}  // namespace

const ControlActionInfo& controlActionInfo(int action)
{
    // Held to the table, so an action out of range gives the first or the last row instead of
    // reading past the array: CA_COUNT yields nextLine.
    return kActions[std::min(std::max(action, 0), CA_COUNT - 1)];
}

// CA_COUNT means that no action has this name, and callers test for it before using the result as
// an index.
int controlActionNamed(const std::string& name)
{
    for (int a = 0; a < CA_COUNT; ++a)
        if (name == kActions[a].name)
            return a;
    return CA_COUNT;
}

// The first row with the code wins. CA_COUNT tells ControlInput::keys() to pass the code on to the
// keyboard unchanged.
int controlActionOfDesignKey(int designKey)
{
    for (int a = 0; a < CA_COUNT; ++a)
        if (kActions[a].designKey == designKey)
            return a;
    return CA_COUNT;
}

int keyNamed(const std::string& name, bool& known)
{
    // The flag is needed because the return value cannot tell "none" from a misspelling:
    // GLFW_KEY_UNKNOWN is -1, and so is codeNamed()'s result for a name it lacks.
    known = true;
    if (name == "none")
        return GLFW_KEY_UNKNOWN;
    if (name.size() == 1 && ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= '0' && name[0] <= '9')))
        return name[0];  // GLFW's codes of letters and digits are their ASCII
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F' && std::isdigit(static_cast<unsigned char>(name[1])))
    {
        const int n = std::atoi(name.c_str() + 1);
        // Comparing the number written back with the text turns away "F05" and "F1x", which atoi
        // alone would read as 5 and 1. "F12" gives GLFW_KEY_F1 + 11; "F13" falls through and is
        // not found.
        if (n >= 1 && n <= 12 && std::to_string(n) == name.substr(1))
            return GLFW_KEY_F1 + n - 1;
    }
    // The length of 7 keeps this to a single digit, as in "Keypad7"; names such as "KeypadAdd" go
    // on to the table.
    if (name.size() == 7 && name.compare(0, 6, "Keypad") == 0 && std::isdigit(static_cast<unsigned char>(name[6])))
        return GLFW_KEY_KP_0 + (name[6] - '0');
    const int code = codeNamed(kKeys, name);
    known = code >= 0;
    return code;
}

// The inverse of keyNamed(), taking the ranges in the same way before the table.
std::string keyName(int key)
{
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))
        return std::string(1, static_cast<char>(key));
    if (key >= GLFW_KEY_F1 && key <= GLFW_KEY_F12)
        return "F" + std::to_string(key - GLFW_KEY_F1 + 1);
    if (key >= GLFW_KEY_KP_0 && key <= GLFW_KEY_KP_9)
        return "Keypad" + std::to_string(key - GLFW_KEY_KP_0);
    const char* name = nameOfCode(kKeys, key);
    // A code without a name is written as "none", so reading the file back leaves that binding
    // out.
    return *name != '\0' ? name : "none";
}

int gamepadAxisNamed(const std::string& name)
{
    return codeNamed(kGamepadAxes, name);
}

int gamepadButtonNamed(const std::string& name)
{
    return codeNamed(kGamepadButtons, name);
}

float AxisBinding::apply(float raw) const
{
    float v = std::isfinite(raw) ? std::min(1.0f, std::max(-1.0f, raw)) : 0.0f;
    // Inverting has to precede the full-range step. A pedal that rests at 1 becomes -1 here and
    // then 0; turned round afterwards, its values would be negative and the pedal would give
    // nothing.
    if (invert)
        v = -v;
    // Maps -1..1 to 0..1, so a trigger at rest on -1 gives 0 and one pressed halfway gives 0.5.
    if (fullRange)
        v = (v + 1.0f) * 0.5f;
    const float magnitude = std::fabs(v);
    if (magnitude <= deadZone)
        return 0.0f;
    // Rescaling by what the dead zone leaves makes the value start from 0 at its edge instead of
    // jumping. The sign is kept apart because pow() of a negative base with a fractional exponent
    // is not a number. A curve above 1 softens small movements, and a gain above 1 reaches the end
    // early, hence the cap below.
    float shaped = std::pow((magnitude - deadZone) / (1.0f - deadZone), curve) * gain;
    shaped = std::min(1.0f, shaped);
    const float value = v < 0.0f ? -shaped : shaped;
    // The pedals use only the positive side.
    return control == AC_STEER ? value : std::max(0.0f, value);
}

Controls defaultControls()
{
    Controls controls;
    for (int a = 0; a < CA_COUNT; ++a)
        controls.keys[a].push_back(kActions[a].defaultKey);
    // A gamepad: the left stick steers, the triggers are the pedals; the
    // buttons a driver reaches for most sit under the thumbs.
    AxisBinding steer;
    steer.control = AC_STEER;
    steer.axis = GLFW_GAMEPAD_AXIS_LEFT_X;
    steer.deadZone = 0.1f;
    steer.curve = 1.5f;
    AxisBinding throttle;
    throttle.control = AC_THROTTLE;
    throttle.axis = GLFW_GAMEPAD_AXIS_RIGHT_TRIGGER;
    throttle.fullRange = true;
    // Copied from the throttle to take over the trigger's full range; only the control and the
    // axis differ.
    AxisBinding brake = throttle;
    brake.control = AC_BRAKE;
    brake.axis = GLFW_GAMEPAD_AXIS_LEFT_TRIGGER;
    controls.gamepad.axes = {steer, throttle, brake};
    // Each pair is an action and the pad button that triggers it.
    controls.gamepad.buttons = {
        {CA_FRONT_DOOR, GLFW_GAMEPAD_BUTTON_A},         {CA_MIDDLE_DOOR, GLFW_GAMEPAD_BUTTON_B},
        {CA_HAND_BRAKE, GLFW_GAMEPAD_BUTTON_X},         {CA_CAMERA_CYCLE, GLFW_GAMEPAD_BUTTON_Y},
        {CA_LEFT_INDICATOR, GLFW_GAMEPAD_BUTTON_LEFT_BUMPER},
        {CA_RIGHT_INDICATOR, GLFW_GAMEPAD_BUTTON_RIGHT_BUMPER},
        {CA_HAZARD, GLFW_GAMEPAD_BUTTON_BACK},          {CA_ENGINE, GLFW_GAMEPAD_BUTTON_START},
        {CA_KNEEL, GLFW_GAMEPAD_BUTTON_LEFT_THUMB},     {CA_FULL_BRAKE, GLFW_GAMEPAD_BUTTON_RIGHT_THUMB},
        {CA_GEAR_UP, GLFW_GAMEPAD_BUTTON_DPAD_UP},      {CA_GEAR_DOWN, GLFW_GAMEPAD_BUTTON_DPAD_DOWN},
        {CA_INTERIOR_LIGHTS, GLFW_GAMEPAD_BUTTON_DPAD_LEFT},
        {CA_HEADLIGHTS, GLFW_GAMEPAD_BUTTON_DPAD_RIGHT},
    };
    return controls;
}

// False when the file cannot be opened as a Controls document, with `controls` untouched. Faulty
// entries inside it are reported and still give true.
bool loadControls(const std::string& file, Controls& controls)
{
    DataFile data;
    if (!data.open("", file, {"Controls", "", "using the default controls", false}))
        return false;
    // Starts from the caller's controls, so a section or attribute the file lacks keeps its
    // present value. Joystick sections are added to those already there.
    Controls read = controls;
    const Reader reader(data);
    int joysticks = 0;
    for (const tinyxml2::XMLElement* e = data.root()->FirstChildElement(); e != nullptr; e = e->NextSiblingElement())
    {
        if (std::strcmp(e->Name(), "Keyboard") == 0)
            reader.keyboard(e, read);
        else if (std::strcmp(e->Name(), "Gamepad") == 0)
            reader.device(e, false, read.gamepad);
        else if (std::strcmp(e->Name(), "Joystick") == 0)
        {
            const std::string name = DataFile::text(e, "name");
            if (name.empty() || name.size() > kMaxJoystickName)
            {
                data.report("Joystick needs a name of 1 to ", kMaxJoystickName,
                            " characters, as the device reports it; the section is left out");
                continue;
            }
            // Sections turned away for their name do not count towards the limit.
            if (++joysticks > kMaxJoysticks)
            {
                data.report("more than ", kMaxJoysticks, " Joystick sections; the rest are left out");
                break;
            }
            DeviceBindings device;
            // Kept exactly as written, since ControlInput compares it with the name the device
            // reports.
            device.name = name;
            reader.device(e, true, device);
            read.joysticks.push_back(device);
        }
        else
            data.report("Controls holds ", shown(e->Name()), ", which is not Keyboard, Gamepad or Joystick; it is left out");
    }
    controls = read;
    return true;
}

// Builds the whole file as text, with a comment for the user in front. The names listed in that
// comment are typed by hand and have to be kept in step with the tables above.
std::string controlsFileText(const Controls& controls)
{
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!-- Lindora's controls (see the README's controls table). Written with the\n"
           "     defaults when missing: delete it to have them back.\n"
           "     Key: an action and a key (A..Z, 0..9, F1..F12, Keypad0..Keypad9, Left, Right,\n"
           "     Up, Down, Space, Escape, Enter, Tab, LeftShift, LeftControl, LeftAlt, ...;\n"
           "     none for no key). An action may have several keys.\n"
           "     Gamepad: any pad with a standard mapping; axes leftX leftY rightX rightY\n"
           "     leftTrigger rightTrigger; buttons a b x y leftBumper rightBumper back start\n"
           "     guide leftThumb rightThumb dpadUp dpadRight dpadDown dpadLeft.\n"
           "     Joystick name=\"as the device reports it\": a wheel, pedals, a shifter, with\n"
           "     axes and buttons by number, for example\n"
           "       <Joystick name=\"My Wheel\">\n"
           "           <Axis control=\"steer\" axis=\"0\" range=\"centred\" deadZone=\"0\" gain=\"1\" curve=\"1\" invert=\"false\" />\n"
           "           <Axis control=\"throttle\" axis=\"2\" range=\"full\" invert=\"true\" />\n"
           "           <Axis control=\"brake\" axis=\"3\" range=\"full\" invert=\"true\" />\n"
           "           <Button action=\"gearUp\" button=\"4\" />\n"
           "       </Joystick>\n"
           "     The program prints the name and the axis count of each device it finds. -->\n"
           "<Controls>\n";
    out << "    <Keyboard steerRamp=\"" << controls.steerRamp << "\" pedalRamp=\"" << controls.pedalRamp << "\">\n";
    for (int a = 0; a < CA_COUNT; ++a)
    {
        // An action without keys needs its own line: with no Key element at all, the next load
        // would leave its default key in place.
        if (controls.keys[a].empty())
            out << "        <Key action=\"" << kActions[a].name << "\" key=\"none\" />\n";
        for (int key : controls.keys[a])
            out << "        <Key action=\"" << kActions[a].name << "\" key=\"" << keyName(key) << "\" />\n";
    }
    out << "    </Keyboard>\n    <Gamepad>\n";
    for (const AxisBinding& axis : controls.gamepad.axes)
        out << "        " << axisText(axis, false) << "\n";
    for (const ButtonBinding& button : controls.gamepad.buttons)
        out << "        " << buttonText(button, false) << "\n";
    out << "    </Gamepad>\n";
    for (const DeviceBindings& device : controls.joysticks)
    {
        // A joystick's axes and buttons go out as raw numbers, the gamepad's above as names,
        // matching what Reader::input() expects of each section.
        out << "    <Joystick name=\"" << attributeText(device.name) << "\">\n";
        for (const AxisBinding& axis : device.axes)
            out << "        " << axisText(axis, true) << "\n";
        for (const ButtonBinding& button : device.buttons)
            out << "        " << buttonText(button, true) << "\n";
        out << "    </Joystick>\n";
    }
    out << "</Controls>\n";
    return out.str();
}

Controls readOrCreateControls(const std::string& file)
{
    Controls controls = defaultControls();
    std::error_code error;
    // Looks at the entry itself without following a symbolic link, so a link whose target is gone
    // still counts as existing and nothing is written through it. Passing the error code keeps a
    // failed look-up from throwing.
    if (!std::filesystem::exists(std::filesystem::symlink_status(file, error)))
    {
        std::ofstream out(file, std::ios::out | std::ios::trunc);
        out << controlsFileText(controls);
        // A failed open also leaves the stream in a bad state, so this one test covers both
        // opening and writing.
        if (!out.good())
        {
            logFileProblem(file, file, ": cannot be written; using the default controls");
            return controls;
        }
        logLine("Controls: wrote the default controls to ", file);
        return controls;
    }
    // The result can be ignored: when loading fails, `controls` still holds the defaults set
    // above.
    loadControls(file, controls);
    return controls;
}
