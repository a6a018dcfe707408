// The analog path on real buses: a gamepad (through a fake joystick reader)
// steers, accelerates and brakes them by how far its stick and triggers go.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "../../bench/drive/DriveRig.h"  // GLEW first, before GLFW's gl.h
#include "TestSupport.h"
#include "application/ControlInput.h"
#include "application/Joysticks.h"
#include "scene/SceneObject.h"

#include <GLFW/glfw3.h>

namespace
{

class OnePad : public JoystickReader
{
public:
    OnePad()
    {
        pad.present = true;
        pad.name = "Pad";
        pad.isGamepad = true;
        pad.gamepadAxes = {0.0f, 0.0f, 0.0f, 0.0f, -1.0f, -1.0f};
        pad.gamepadButtons.assign(15, false);
    }
    int slotCount() const override { return 1; }
    JoystickState read(int) const override { return pad; }
    JoystickState pad;
};

class AnalogDriveTest : public ::testing::Test
{
protected:
    AnalogDriveTest() : _cwd(LINDORA_DATA_BUILD_DIR), _old(std::cout.rdbuf(_sink.rdbuf())) {}
    ~AnalogDriveTest() override { std::cout.rdbuf(_old); }

    void start(const char* busName)
    {
        _world.reset(new drive::World(busName));
        _input.bus = _world->bus;
        _controls.setJoysticks(&_pad);
    }
    // One frame of one step, as the program takes it.
    void step()
    {
        _controls.poll();
        const KeyReader keys = _controls.keys([](int) { return GLFW_RELEASE; });
        ASSERT_TRUE(_controls.analogInUse());
        readAnalogInput(keys, _controls.analogDrive(keys, drive::kStep, _world->bus), drive::kStep, _input);
        _world->step();
    }
    void run(float seconds)
    {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i)
            step();
    }
    float& axis(int which) { return _pad.pad.gamepadAxes[static_cast<size_t>(which)]; }

    ScopedWorkingDirectory _cwd;
    std::stringstream _sink;
    std::streambuf* _old;
    std::unique_ptr<drive::World> _world;
    OnePad _pad;
    ControlInput _controls;
    DriverInput _input;
};

}  // namespace

// The stick sets the wheels' angle as a share of the lock, at once, and the
// steering wheel turns with them by the keys' gearing.
TEST_F(AnalogDriveTest, TheStickHoldsTheSteeringWhereItIs)
{
    start("CityLinerManual");
    Bus* bus = _world->bus;
    SceneObject* steeringWheel = bus->getSteeringWheelObject();
    ASSERT_NE(steeringWheel, nullptr);
    const float wheelBefore = steeringWheel->getRotation().y;
    axis(GLFW_GAMEPAD_AXIS_LEFT_X) = 1.0f;
    step();
    int steered = 0;
    for (size_t i = 0; i < bus->getWheelCount(); ++i)
        if (bus->getWheel(i)->steering)
        {
            ++steered;
            EXPECT_FLOAT_EQ(bus->getWheel(i)->currentAngle, bus->getMaxSteerAngle());
        }
    ASSERT_GT(steered, 0);
    EXPECT_NEAR(steeringWheel->getRotation().y - wheelBefore, -2.0f * kPi * float(steered), 1e-3f)
        << "a full revolution per steered wheel from centre to lock, as by the keys";

    axis(GLFW_GAMEPAD_AXIS_LEFT_X) = -0.55f;  // (0.45 / 0.9)^1.5 of the lock to the left
    step();
    for (size_t i = 0; i < bus->getWheelCount(); ++i)
    {
        if (bus->getWheel(i)->steering)
        {
            EXPECT_NEAR(bus->getWheel(i)->currentAngle, -std::pow(0.5f, 1.5f) * bus->getMaxSteerAngle(), 1e-5f);
        }
    }
}

// The default bus in D: half throttle pulls away more gently than full,
// the brake trigger holds its pedal where the trigger is and stops it.
TEST_F(AnalogDriveTest, TriggersAreThePedalsOfTheCityBus)
{
    auto speedAfter = [this](float trigger) {
        start("CityLiner");
        _world->readyToDrive();  // engine on, N to D, hand brake off
        axis(GLFW_GAMEPAD_AXIS_RIGHT_TRIGGER) = trigger;
        run(6.0f);
        return _world->forwardSpeed();
    };
    const float half = speedAfter(0.0f);  // a trigger half way in
    const float full = speedAfter(1.0f);
    EXPECT_GT(half, 1.0f);
    EXPECT_GT(full, half * 1.2f);

    axis(GLFW_GAMEPAD_AXIS_RIGHT_TRIGGER) = -1.0f;
    axis(GLFW_GAMEPAD_AXIS_LEFT_TRIGGER) = 0.2f;
    step();
    EXPECT_NEAR(_world->bus->getBrakePedal(), (0.6f - 0.05f) / 0.95f, 1e-5f);
    run(10.0f);
    EXPECT_LT(std::fabs(_world->forwardSpeed()), 0.3f);
}

// The design's bus has an on-off brake; an analog pedal part way down damps
// its wheels by that share of their brake force.
TEST_F(AnalogDriveTest, TheDesignBusBrakesByTheShareOfThePedal)
{
    start("CityLinerManual");
    _world->bus->toggleHandbrake();  // off: the hand brake holds with its full force
    axis(GLFW_GAMEPAD_AXIS_LEFT_TRIGGER) = 0.0f;  // half way: (0.5 - 0.05) / 0.95
    step();
    const float pedal = 0.45f / 0.95f;
    for (size_t i = 0; i < _world->bus->getWheelCount(); ++i)
    {
        const Wheel* wheel = _world->bus->getWheel(i);
        EXPECT_NEAR(wheel->body->getRigidBody()->getAngularDamping(), std::min(1.0f, wheel->brakeForce * pedal), 1e-5f);
    }
}
