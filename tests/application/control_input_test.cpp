// The driver's devices through the bindings, with a fake joystick reader
// standing for GLFW's (as the keys have their key reader).
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include <GLFW/glfw3.h>

#include "application/ControlInput.h"
#include "application/Joysticks.h"

namespace
{

// Stands in for GLFW in these tests: whatever a test puts in devices is what the next read of that
// slot gives. A slot with no entry reads as a default-constructed JoystickState, which the tests
// use as an empty slot, so erasing an entry is unplugging the device.
class FakeJoysticks : public JoystickReader
{
public:
    int slotCount() const override { return 4; }
    JoystickState read(int slot) const override
    {
        // find rather than operator[], which is not const and would add an entry for each slot
        // asked about.
        auto it = devices.find(slot);
        return it != devices.end() ? it->second : JoystickState{};
    }
    std::map<int, JoystickState> devices;
};

// Fills both views of a pad: the raw axes and buttons, and the six axes and fifteen buttons of
// GLFW's standard mapping, which the tests below change.
JoystickState gamepad()
{
    JoystickState pad;
    pad.present = true;
    pad.name = "Some Pad";
    pad.isGamepad = true;
    pad.axes.assign(8, 0.0f);
    pad.buttons.assign(20, false);
    // At rest: sticks centred, triggers out.
    pad.gamepadAxes = {0.0f, 0.0f, 0.0f, 0.0f, -1.0f, -1.0f};
    pad.gamepadButtons.assign(15, false);
    return pad;
}

// Stdout is captured for the whole life of a test. Google Test allows one capture at a time, so a
// test that wants to read the log must end this capture and start another for the destructor to
// end.
class ControlInputTest : public ::testing::Test
{
protected:
    ControlInputTest()
    {
        testing::internal::CaptureStdout();
        // _input is given a pointer, so _joysticks is declared before it and outlives it.
        _input.setJoysticks(&_joysticks);
    }
    ~ControlInputTest() override { testing::internal::GetCapturedStdout(); }

    KeyReader keyboard() const
    {
        // The reader looks at _held when it is called, so a test may change the held keys without
        // making a new reader.
        return [this](int key) { return _held.count(key) ? GLFW_PRESS : GLFW_RELEASE; };
    }
    // Asks by the design's key, which stands for an action, and not by the key that is physically
    // held.
    bool down(int designKey) const { return _input.keys(keyboard())(designKey) == GLFW_PRESS; }
    // Moves the key ramps on by one sixtieth of a second, with no bus. It does not poll, so a
    // changed device has to be polled first.
    AnalogDrive step() { return _input.analogDrive(_input.keys(keyboard()), 1.0f / 60.0f, nullptr); }

    FakeJoysticks _joysticks;
    ControlInput _input;
    std::set<int> _held;
};

}  // namespace

// Each check holds one physical key and asks for a design key: once the engine is on F5, holding
// F5 answers for 0 and holding 0 does not.
TEST_F(ControlInputTest, KeysReachTheDriverThroughTheirBindings)
{
    Controls controls = defaultControls();
    controls.keys[CA_ENGINE] = {GLFW_KEY_F5};
    controls.keys[CA_STEER_LEFT] = {GLFW_KEY_KP_4, GLFW_KEY_LEFT};
    controls.keys[CA_PAUSE] = {GLFW_KEY_PAUSE};
    _input.setControls(controls);

    _held = {GLFW_KEY_0};
    EXPECT_FALSE(down(GLFW_KEY_0)) << "0 no longer works the engine";
    _held = {GLFW_KEY_F5};
    EXPECT_TRUE(down(GLFW_KEY_0));
    _held = {GLFW_KEY_KP_4};
    EXPECT_TRUE(down(GLFW_KEY_LEFT));
    _held = {GLFW_KEY_P};
    EXPECT_TRUE(down(GLFW_KEY_P)) << "the spot keeps P";
    // P is the default key of both the pause and a spot turn, so the pause is asked for under a
    // code of its own, or moving one could not be told from moving the other.
    EXPECT_FALSE(down(kPauseKey)) << "the pause has moved";
    _held = {GLFW_KEY_N};
    EXPECT_TRUE(down(GLFW_KEY_N)) << "a key no action has is the keyboard's own";
    EXPECT_FALSE(_input.analogInUse());
}

// A pad with a standard mapping drives with no set-up: the left stick
// steers, the triggers are the pedals, its buttons are keys, and a button
// that changes is a key event.
TEST_F(ControlInputTest, AGamepadWorksWithNoSetUp)
{
    EXPECT_FALSE(_input.poll());
    EXPECT_FALSE(_input.analogInUse()) << "no device: the design's keys";

    _joysticks.devices[1] = gamepad();
    // Plugging in a pad with no button down is no key event, though the analog path is in use from
    // here on.
    EXPECT_FALSE(_input.poll());
    EXPECT_TRUE(_input.analogInUse());
    AnalogDrive drive = step();
    EXPECT_EQ(drive.steer, 0.0f);
    EXPECT_EQ(drive.throttle, 0.0f);
    EXPECT_EQ(drive.brake, 0.0f);

    // A reference into the map, good until the entry is erased below.
    JoystickState& pad = _joysticks.devices[1];
    pad.gamepadAxes[GLFW_GAMEPAD_AXIS_LEFT_X] = -1.0f;
    pad.gamepadAxes[GLFW_GAMEPAD_AXIS_RIGHT_TRIGGER] = 1.0f;
    pad.gamepadAxes[GLFW_GAMEPAD_AXIS_LEFT_TRIGGER] = 0.0f;  // half way in
    _input.poll();
    drive = step();
    EXPECT_FLOAT_EQ(drive.steer, -1.0f);
    EXPECT_FLOAT_EQ(drive.throttle, 1.0f);
    // The trigger's 0 on the scale of -1 to 1 is 0.5 of its travel. Less the dead zone of 0.05,
    // and stretched over the remaining 0.95, that is about 0.474.
    EXPECT_FLOAT_EQ(drive.brake, (0.5f - 0.05f) / 0.95f);

    pad.gamepadButtons[GLFW_GAMEPAD_BUTTON_A] = true;
    EXPECT_TRUE(_input.poll()) << "a button pressed is a key event";
    EXPECT_TRUE(down(GLFW_KEY_Z)) << "A opens the front door";
    EXPECT_FALSE(_input.poll()) << "held, nothing changes";
    pad.gamepadButtons[GLFW_GAMEPAD_BUTTON_A] = false;
    EXPECT_TRUE(_input.poll());
    EXPECT_FALSE(down(GLFW_KEY_Z));

    _joysticks.devices.erase(1);
    _input.poll();
    EXPECT_FALSE(_input.analogInUse()) << "unplugged: back to the keys";
}

// A wheel and pedals are raw joysticks: bound by their name, axes and
// buttons by number. One the file does not name is not used, and the log
// tells how to bind it.
TEST_F(ControlInputTest, AWheelIsBoundByItsName)
{
    Controls controls = defaultControls();
    DeviceBindings wheel;
    wheel.name = "Wheel";
    AxisBinding steer;
    steer.control = AC_STEER;
    steer.axis = 0;
    steer.deadZone = 0.0f;
    AxisBinding throttle;
    throttle.control = AC_THROTTLE;
    throttle.axis = 2;
    throttle.fullRange = true;
    // This pedal rests at +1 and is floored at -1. Inverted and taken over the full range, +1
    // gives 0 and -1 gives 1.
    throttle.invert = true;
    throttle.deadZone = 0.0f;
    wheel.axes = {steer, throttle};
    wheel.buttons = {{CA_GEAR_UP, 5}};
    controls.joysticks = {wheel};
    _input.setControls(controls);

    JoystickState device;
    device.present = true;
    device.name = "Unknown Stick";
    device.axes = {0.3f, 0.0f, 1.0f};
    device.buttons.assign(8, false);
    _joysticks.devices[0] = device;
    // Drops what was captured so far, so that the log compared below holds only what this poll
    // says.
    testing::internal::GetCapturedStdout();
    testing::internal::CaptureStdout();
    _input.poll();
    EXPECT_FALSE(_input.analogInUse());
    const std::string log = testing::internal::GetCapturedStdout();
    testing::internal::CaptureStdout();
    EXPECT_EQ(log, "Controls: \"Unknown Stick\" (3 axes, 8 buttons) is not bound: give it a Joystick section of that "
                   "name in controls.xml\n");

    device.name = "Wheel";
    device.axes = {0.3f, 0.0f, 1.0f};  // the pedal resting at +1
    _joysticks.devices[0] = device;
    _input.poll();
    ASSERT_TRUE(_input.analogInUse());
    AnalogDrive drive = step();
    EXPECT_FLOAT_EQ(drive.steer, 0.3f);
    EXPECT_FLOAT_EQ(drive.throttle, 0.0f);
    // The map holds a copy of device, so the change is made to the entry itself.
    _joysticks.devices[0].axes[2] = -1.0f;  // floored
    _joysticks.devices[0].buttons[5] = true;
    EXPECT_TRUE(_input.poll());
    EXPECT_FLOAT_EQ(step().throttle, 1.0f);
    EXPECT_TRUE(down(GLFW_KEY_LEFT_SHIFT));
}

// On the analog path a held key ramps over the ramp time and adds to the
// axes; letting go ramps back.
TEST_F(ControlInputTest, HeldKeysRampOnTheAnalogPath)
{
    _joysticks.devices[0] = gamepad();
    _input.poll();
    ASSERT_TRUE(_input.analogInUse());
    _held = {GLFW_KEY_RIGHT, GLFW_KEY_UP};
    AnalogDrive drive;
    // Twelve steps are 0.2 s: half of the 0.4 s steering ramp and 0.8 of the 0.25 s pedal ramp.
    for (int i = 0; i < 12; ++i)
        drive = step();
    EXPECT_NEAR(drive.steer, 12.0f / 60.0f / 0.4f, 1e-5f) << "0.4 s from centre to lock";
    EXPECT_NEAR(drive.throttle, 12.0f / 60.0f / 0.25f, 1e-5f);
    // Another 0.5 s is longer than both ramps, so both values must stop at 1.
    for (int i = 0; i < 30; ++i)
        drive = step();
    EXPECT_FLOAT_EQ(drive.steer, 1.0f);
    EXPECT_FLOAT_EQ(drive.throttle, 1.0f);

    _held = {GLFW_KEY_DOWN};
    _joysticks.devices[0].gamepadAxes[GLFW_GAMEPAD_AXIS_LEFT_X] = -0.5f;
    _input.poll();
    for (int i = 0; i < 6; ++i)
        drive = step();
    // The stick gives -(0.4 / 0.9)^1.5, about -0.296. Six steps take the released steering key
    // from 1 down to 0.75, so the sum is about 0.454. In the same 0.1 s the throttle falls to 0.6
    // while the brake rises to 0.4, each on its own ramp.
    const float stick = -std::pow((0.5f - 0.1f) / 0.9f, 1.5f);
    EXPECT_NEAR(drive.steer, stick + (1.0f - 6.0f / 60.0f / 0.4f), 1e-5f) << "the keys' ramp adds to the stick";
    EXPECT_NEAR(drive.throttle, 1.0f - 6.0f / 60.0f / 0.25f, 1e-5f);
    EXPECT_NEAR(drive.brake, 6.0f / 60.0f / 0.25f, 1e-5f) << "without a bus's service travel, all the way";
}
