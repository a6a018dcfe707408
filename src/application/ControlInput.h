#ifndef LINDORA_APPLICATION_CONTROLINPUT_H
#define LINDORA_APPLICATION_CONTROLINPUT_H

#include <cstdint>
#include <string>
#include <vector>

#include "application/Controls.h"
#include "application/DriverInput.h"

class Bus;
class JoystickReader;

// The driver's devices through the controls file: the keyboard, gamepads
// and raw joysticks become the keys DriverInput asks about, and, while a
// device with a bound axis is there, the analog path's steering and pedals.
//
// Without such a device the keys act exactly as the design's (readInput):
// steering at the bus's steering rate, the throttle up 0.05 a step, the
// brake on or off. With one, every held steering and pedal key (or button)
// ramps its value over the controls' ramp time instead, added to what the
// axes give, so keys and a stick mix smoothly.
class ControlInput
{
public:
    ControlInput();
    void setControls(const Controls& controls);
    const Controls& controls() const { return _controls; }
    // Null: no devices but the keyboard.
    void setJoysticks(const JoystickReader* joysticks);

    // Once a frame: reads every device. True when a button bound to an
    // action changed, which counts as a key event (switchKeys runs).
    bool poll();

    // What DriverInput asks: a design key counts as down when any key or
    // button bound to its action is down. Codes no action has (keys added
    // after the controls) are the keyboard's own.
    KeyReader keys(const KeyReader& keyboard) const;

    // Whether a present device has a bound axis: the analog path is in use.
    bool analogInUse() const { return _analog; }

    // Once a simulation step on the analog path: the axes, plus each held
    // key ramped towards its end by dt. The brake key goes to the bus's
    // service travel (all the way without graded brakes), the full brake
    // to 1.
    AnalogDrive analogDrive(const KeyReader& keys, float dt, const Bus* bus);

private:
    struct Device
    {
        std::string name;  // empty when no device is in the slot
        const DeviceBindings* bindings = nullptr;
        bool gamepad = false;
    };
    const DeviceBindings* bindingsFor(const std::string& name, bool isGamepad, bool& gamepad) const;
    void noticeDevice(size_t slot, const std::string& name, bool isGamepad, size_t axes, size_t buttons);

    Controls _controls;
    const JoystickReader* _joysticks = nullptr;
    std::vector<Device> _devices;
    // The actions a bound button holds down now, one bit each.
    uint64_t _buttons = 0;
    float _axes[AC_COUNT] = {};
    bool _analog = false;
    bool _wasAnalog = false;
    // The keys' ramped values on the analog path.
    float _steerKeys = 0.0f;
    float _throttleKey = 0.0f;
    float _brakeKey = 0.0f;
    float _fullBrakeKey = 0.0f;
};

#endif
