/*
 * Turns gamepads, joysticks and the keyboard into action bits, key answers and pedal values for
 * driving. poll() comes first in a frame and reads the devices into _buttons, _axes and _analog;
 * keys() then wraps the keyboard in a reader that also answers for bound keys and buttons, and
 * analogDrive() takes such a reader and mixes ramped keys with the axes. Device entries point into
 * _controls, so replacing the controls or the joystick source clears them and the next poll()
 * looks the bindings up again.
 */
#include "application/ControlInput.h"

#include <algorithm>
#include <cmath>

#include <GLFW/glfw3.h>

#include "application/Joysticks.h"
#include "resources/Log.h"
#include "vehicle/Bus.h"

namespace
{
static_assert(CA_COUNT <= 64, "one bit an action");

// Moves `value` towards `target` by at most dt / ramp.
float ramp(float value, float target, float dt, float rampTime)
{
    // A ramp time of 0 means no ramp; returning here also avoids the division by zero.
    if (rampTime <= 0.0f)
        return target;
    // With a ramp time of 0.5 and a dt of 0.05 the step is 0.1, and a value of 0.95 going to 1
    // stops at 1.
    const float step = dt / rampTime;
    return value < target ? std::min(target, value + step) : std::max(target, value - step);
}

bool down(const KeyReader& keys, int action)
{
    return keys(controlActionInfo(action).designKey) == GLFW_PRESS;
}

// A device's name fit for one log line.
std::string printable(const std::string& name)
{
    std::string out;
    for (char c : name.substr(0, 128))
        out += (static_cast<unsigned char>(c) >= 32 && static_cast<unsigned char>(c) < 127) ? c : '?';
    return out;
}
}  // namespace

ControlInput::ControlInput() : _controls(defaultControls())
{
}

void ControlInput::setControls(const Controls& controls)
{
    _controls = controls;
    // The bindings the devices pointed at are gone: find them again.
    _devices.clear();
}

void ControlInput::setJoysticks(const JoystickReader* joysticks)
{
    _joysticks = joysticks;
    _devices.clear();
}

const DeviceBindings* ControlInput::bindingsFor(const std::string& name, bool isGamepad, bool& gamepad) const
{
    // A device the file names is bound by its own section, raw, even when
    // a mapping also makes it a gamepad.
    for (const DeviceBindings& device : _controls.joysticks)
        if (device.name == name)
        {
            gamepad = false;
            return &device;
        }
    gamepad = isGamepad;
    return isGamepad ? &_controls.gamepad : nullptr;
}

void ControlInput::noticeDevice(size_t slot, const std::string& name, bool isGamepad, size_t axes, size_t buttons)
{
    Device& device = _devices[slot];
    // A nameless device is stored as "?", since poll() takes an empty name for a new device and
    // would notice, and log, it again in each frame.
    device.name = name.empty() ? "?" : name;
    device.bindings = bindingsFor(name, isGamepad, device.gamepad);
    if (device.bindings != nullptr && !device.gamepad)
        logLine("Controls: \"", printable(name), "\" bound by its Joystick section of ", kControlsFile);
    else if (device.bindings != nullptr)
        logLine("Controls: gamepad \"", printable(name), "\" with the standard mapping");
    else
        logLine("Controls: \"", printable(name), "\" (", axes, " axes, ", buttons,
                " buttons) is not bound: give it a Joystick section of that name in ", kControlsFile);
}

bool ControlInput::poll()
{
    uint64_t buttons = 0;
    float axes[AC_COUNT] = {};
    bool analog = false;
    const int slots = _joysticks != nullptr ? _joysticks->slotCount() : 0;
    _devices.resize(static_cast<size_t>(std::max(slots, 0)));
    for (int slot = 0; slot < slots; ++slot)
    {
        const JoystickState state = _joysticks->read(slot);
        Device& device = _devices[static_cast<size_t>(slot)];
        if (!state.present)
        {
            device = Device{};
            continue;
        }
        if (device.name.empty() || device.name != (state.name.empty() ? "?" : state.name))
            noticeDevice(static_cast<size_t>(slot), state.name, state.isGamepad, state.axes.size(),
                         state.buttons.size());
        if (device.bindings == nullptr)
            continue;
        // A Joystick section numbers the raw axes and buttons, the gamepad section those of the
        // standard mapping, so the arrays must follow the section that bound the device.
        const std::vector<float>& deviceAxes = device.gamepad ? state.gamepadAxes : state.axes;
        const std::vector<bool>& deviceButtons = device.gamepad ? state.gamepadButtons : state.buttons;
        for (const AxisBinding& axis : device.bindings->axes)
        {
            // Set before the index check: a bound axis the device lacks gives no value but still
            // selects the analog path.
            analog = true;
            if (axis.axis < 0 || static_cast<size_t>(axis.axis) >= deviceAxes.size())
                continue;
            const float value = axis.apply(deviceAxes[static_cast<size_t>(axis.axis)]);
            // Two axes steering add up; of two pedals the deeper counts.
            if (axis.control == AC_STEER)
                axes[AC_STEER] += value;
            else
                axes[axis.control] = std::max(axes[axis.control], value);
        }
        for (const ButtonBinding& button : device.bindings->buttons)
            if (button.button >= 0 && static_cast<size_t>(button.button) < deviceButtons.size() &&
                deviceButtons[static_cast<size_t>(button.button)])
                buttons |= uint64_t(1) << button.action;
    }
    axes[AC_STEER] = std::min(1.0f, std::max(-1.0f, axes[AC_STEER]));
    std::copy(axes, axes + AC_COUNT, _axes);
    _analog = analog;
    if (!analog)
        _wasAnalog = false;
    // A release changes the mask as well as a press, so both are reported. Two buttons bound to
    // one action share a bit, and letting go of just one of them reports nothing.
    const bool changed = buttons != _buttons;
    _buttons = buttons;
    return changed;
}

KeyReader ControlInput::keys(const KeyReader& keyboard) const
{
    // Copies: the reader may outlive this frame's call.
    const uint64_t buttons = _buttons;
    const std::vector<std::vector<int>> bound(_controls.keys, _controls.keys + CA_COUNT);
    return [keyboard, buttons, bound](int designKey) {
        // A design code stands for an action here, so the physical key of that code counts only
        // while it is itself bound to the action.
        const int action = controlActionOfDesignKey(designKey);
        if (action == CA_COUNT)
            return keyboard(designKey);
        if (buttons & (uint64_t(1) << action))
            return GLFW_PRESS;
        for (int key : bound[static_cast<size_t>(action)])
            if (keyboard(key) == GLFW_PRESS)
                return GLFW_PRESS;
        return GLFW_RELEASE;
    };
}

AnalogDrive ControlInput::analogDrive(const KeyReader& keys, float dt, const Bus* bus)
{
    // poll() clears _wasAnalog once no bound axis is left, so a ramp half run before a device went
    // does not carry over to its return.
    if (!_wasAnalog)
    {
        // Onto the analog path: the keys start from rest.
        _steerKeys = _throttleKey = _brakeKey = _fullBrakeKey = 0.0f;
        _wasAnalog = true;
    }
    // Left and right held together cancel to 0, and the steering ramps back to the centre.
    const float steerTarget = (down(keys, CA_STEER_RIGHT) ? 1.0f : 0.0f) - (down(keys, CA_STEER_LEFT) ? 1.0f : 0.0f);
    _steerKeys = ramp(_steerKeys, steerTarget, dt, _controls.steerRamp);
    _throttleKey = ramp(_throttleKey, down(keys, CA_ACCELERATE) ? 1.0f : 0.0f, dt, _controls.pedalRamp);
    _brakeKey = ramp(_brakeKey, down(keys, CA_BRAKE) ? 1.0f : 0.0f, dt, _controls.pedalRamp);
    _fullBrakeKey = ramp(_fullBrakeKey, down(keys, CA_FULL_BRAKE) ? 1.0f : 0.0f, dt, _controls.pedalRamp);

    // The brake key presses the pedal as far as it does on the keys' path.
    const float service = bus != nullptr && bus->getBrakeFigures().present ? bus->getBrakeFigures().service : 1.0f;
    AnalogDrive drive;
    drive.steer = std::min(1.0f, std::max(-1.0f, _axes[AC_STEER] + _steerKeys));
    drive.throttle = std::max(_axes[AC_THROTTLE], _throttleKey);
    // The deepest of the three wins: an axis at 0.3, the brake key fully ramped with a service
    // travel of 0.6, and no full brake give 0.6.
    drive.brake = std::max({_axes[AC_BRAKE], _brakeKey * service, _fullBrakeKey});
    return drive;
}
