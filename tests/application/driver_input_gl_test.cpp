// The driver's keys on the default bus. Keys come from a table instead of a
// window, so a test can hold any combination down.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "../../bench/drive/DriveRig.h"  // GLEW first, before GLFW's gl.h
#include "Graphics/CameraFPS.h"
#include "Graphics/GraphicsManager.h"
#include "Graphics/Light.h"
#include "TestSupport.h"
#include "application/DriverInput.h"
#include "application/GameWorld.h"
#include "gui/Label.h"
#include "vehicle/Door.h"

#include <GLFW/glfw3.h>

namespace
{
constexpr double kStep = 1.0 / 60.0;

class DriverInputTest : public ::testing::Test
{
protected:
    DriverInputTest() : _cwd(LINDORA_DATA_BUILD_DIR), _old(std::cout.rdbuf(_sink.rdbuf()))
    {
        _world = new drive::World("CityLinerManual");
        SceneManager* scene = _world->scene;
        // The program's own camera and lights, the camera moved to the
        // rig's ground.
        _camera = createCamera(*scene, GameConfig());
        _camera->getSceneObject()->setPosition(5.0f, 3.0f, -590.0f);
        const WorldLights lights = createLights(*scene);
        _sunObject = lights.sun;
        _sun = static_cast<Light*>(_sunObject->getComponent(CT_LIGHT));
        _spot = lights.spot;
        _input.bus = _world->bus;
        _input.camera = _camera;
        _input.physics = _world->physics;
        _input.dirLight = _sunObject;
        _input.spot = _spot;
        _input.engineLabel = &_label;
    }

    ~DriverInputTest() override
    {
        delete _world;
        std::cout.rdbuf(_old);
    }

    // The keyboard as the default bindings deliver it: P also works the
    // pause, which has a code of its own.
    KeyReader keys() const
    {
        return [this](int key) {
            auto it = _held.find(key == kPauseKey ? GLFW_KEY_P : key);
            return it != _held.end() && it->second ? GLFW_PRESS : GLFW_RELEASE;
        };
    }

    void hold(int key) { _held[key] = true; }
    void release(int key) { _held[key] = false; }
    // A key event with exactly `key` down.
    bool press(int key)
    {
        hold(key);
        const bool close = switchKeys(keys(), _input);
        release(key);
        return close;
    }

    float frontWheelAngle() const { return _world->bus->getWheel(0)->currentAngle; }

    ScopedWorkingDirectory _cwd;
    std::stringstream _sink;
    std::streambuf* _old;
    drive::World* _world = nullptr;
    CameraFPS* _camera = nullptr;
    SceneObject* _sunObject = nullptr;
    Light* _sun = nullptr;
    SceneObject* _spot = nullptr;
    Label _label{nullptr};
    DriverInput _input;
    std::map<int, bool> _held;
};
}  // namespace

TEST_F(DriverInputTest, HeldKeysDriveTheBusEveryStep)
{
    Engine* engine = _world->bus->getEngine();
    hold(GLFW_KEY_UP);
    for (int i = 0; i < 20; ++i)
        readInput(keys(), kStep, _input);
    EXPECT_NEAR(engine->getThrottle(), 1.0f, 1e-5f);
    release(GLFW_KEY_UP);
    readInput(keys(), kStep, _input);
    EXPECT_EQ(engine->getThrottle(), 0.0f);

    // Up and Down together: accelerate, then brake; the brake wins.
    for (int i = 0; i < 4; ++i)
    {
        hold(GLFW_KEY_UP);
        readInput(keys(), kStep, _input);
    }
    hold(GLFW_KEY_DOWN);
    readInput(keys(), kStep, _input);
    EXPECT_NEAR(engine->getThrottle(), 0.2f, 1e-5f);
    release(GLFW_KEY_UP);
    release(GLFW_KEY_DOWN);

    hold(GLFW_KEY_LEFT);
    for (int i = 0; i < 30; ++i)
        readInput(keys(), kStep, _input);
    EXPECT_NEAR(frontWheelAngle(), -0.25f, 1e-4f);
    hold(GLFW_KEY_RIGHT);  // both: no net change and no centring
    readInput(keys(), kStep, _input);
    EXPECT_NEAR(frontWheelAngle(), -0.25f, 1e-4f);
    release(GLFW_KEY_LEFT);
    release(GLFW_KEY_RIGHT);
    readInput(keys(), kStep, _input);
    EXPECT_NEAR(frontWheelAngle(), -0.25f + 0.5f / 60.0f, 1e-4f);

    const glm::vec3 before = _camera->getSceneObject()->getPosition();
    hold(GLFW_KEY_W);
    readInput(keys(), 0.5, _input);
    EXPECT_GT(glm::length(_camera->getSceneObject()->getPosition() - before), 1.0f);
}

TEST_F(DriverInputTest, SwitchingKeysActOnEveryEventWhileDown)
{
    Bus* bus = _world->bus;
    EXPECT_FALSE(press(GLFW_KEY_L));
    EXPECT_TRUE(bus->isEnableHeadlights());
    press(GLFW_KEY_K);
    EXPECT_TRUE(bus->isEnableLights());
    press(GLFW_KEY_Z);
    EXPECT_EQ(bus->getDoor(0)->getState(), 0);
    EXPECT_EQ(bus->getDoor(1)->getState(), 1);
    press(GLFW_KEY_X);
    EXPECT_EQ(bus->getDoor(1)->getState(), 0);

    press(GLFW_KEY_0);
    EXPECT_TRUE(bus->getEngine()->isRunning());
    EXPECT_EQ(_label.getText(), "Engine on");
    press(GLFW_KEY_0);
    EXPECT_FALSE(bus->getEngine()->isRunning());
    EXPECT_EQ(_label.getText(), "Engine off");

    press(GLFW_KEY_LEFT_SHIFT);
    EXPECT_EQ(bus->getGearbox()->getCurrentGear(), 2);
    press(GLFW_KEY_LEFT_CONTROL);
    press(GLFW_KEY_LEFT_CONTROL);
    EXPECT_EQ(bus->getGearbox()->getCurrentGear(), 0);

    // Shift held while Space goes down: both act on that event.
    hold(GLFW_KEY_LEFT_SHIFT);
    hold(GLFW_KEY_SPACE);
    switchKeys(keys(), _input);
    release(GLFW_KEY_SPACE);
    release(GLFW_KEY_LEFT_SHIFT);
    EXPECT_EQ(bus->getGearbox()->getCurrentGear(), 1);
    EXPECT_FALSE(bus->isHandbrakeOn());

    // P turns the spot and pauses the world in one press.
    press(GLFW_KEY_P);
    EXPECT_FLOAT_EQ(_spot->getRotation().y, -0.01f);
    EXPECT_FALSE(_world->physics->isRunning());
    press(GLFW_KEY_P);
    EXPECT_TRUE(_world->physics->isRunning());
    const float spotRoll = _spot->getRotation().z;
    press(GLFW_KEY_U);
    EXPECT_FLOAT_EQ(_spot->getRotation().z, spotRoll + 0.01f);

    press(GLFW_KEY_H);
    EXPECT_FLOAT_EQ(_sun->getAmbientIntensity(), 0.05f);
    EXPECT_FLOAT_EQ(_sun->getDiffiseIntenisty(), 0.0f);
    press(GLFW_KEY_H);
    EXPECT_FLOAT_EQ(_sun->getDiffiseIntenisty(), 0.5f);

    EXPECT_TRUE(press(GLFW_KEY_ESCAPE));
    // A release event: nothing is down, nothing acts.
    EXPECT_FALSE(switchKeys(keys(), _input));
    EXPECT_EQ(bus->getGearbox()->getCurrentGear(), 1);
}

TEST_F(DriverInputTest, CameraGoesIntoTheDriversSeatAndOut)
{
    SceneObject* cam = _camera->getSceneObject();
    _world->bus->getSceneObject()->setRotation(0.0f, 0.5f, 0.0f);
    cam->setRotation(0.2f, 1.0f, 0.0f);
    press(GLFW_KEY_C);
    EXPECT_EQ(cam->getParent(), _world->bus->getSceneObject());
    expectVecNear(cam->getPosition(), _world->bus->getDriverPosition());
    expectVecNear(cam->getRotation(), glm::vec3(0.0f));
    const glm::vec3 seat = _camera->getPosition();

    press(GLFW_KEY_C);
    EXPECT_FALSE(cam->hasParent());
    expectVecNear(cam->getPosition(), seat, 1e-3f);
    expectVecNear(_camera->getPosition(), seat, 1e-3f);
}

TEST(DriverInputWithoutWorld, EveryKeyIsSafeWithNothingToActOn)
{
    DriverInput nothing;
    const KeyReader everything = [](int) { return GLFW_PRESS; };
    readInput(everything, kStep, nothing);
    EXPECT_TRUE(switchKeys(everything, nothing));
    toggleDriverCamera(nullptr, nullptr);
    cycleCamera(nullptr, nullptr, nullptr);
}

// Each movement key held for half a second moves the free camera about a
// metre or more, along where it looks (W), back (S), to its right (D) or
// left (A), and nowhere else.
TEST_F(DriverInputTest, CameraKeysMoveAlongTheView)
{
    SceneObject* cam = _camera->getSceneObject();
    cam->setRotation(0.3f, 1.1f, 0.0f);  // looking up a little and off any axis
    struct Case
    {
        int key;
        const char* name;
        glm::vec3 (*expected)(const CameraFPS*);
    };
    const Case cases[] = {
        {GLFW_KEY_W, "W", [](const CameraFPS* c) { return c->getDirection(); }},
        {GLFW_KEY_S, "S", [](const CameraFPS* c) { return -c->getDirection(); }},
        {GLFW_KEY_D, "D", [](const CameraFPS* c) { return c->getRightVector(); }},
        {GLFW_KEY_A, "A", [](const CameraFPS* c) { return -c->getRightVector(); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const glm::vec3 want = glm::normalize(c.expected(_camera));
        const glm::vec3 before = cam->getPosition();
        hold(c.key);
        readInput(keys(), 0.5, _input);
        release(c.key);
        const glm::vec3 moved = cam->getPosition() - before;
        EXPECT_GT(glm::length(moved), 1.0f);
        EXPECT_GT(glm::dot(glm::normalize(moved), want), 0.999f);
    }
    // W really goes where the camera looks: the point it looked at comes
    // nearer and stays straight ahead.
    const glm::vec3 target = _camera->getPosition() + 20.0f * _camera->getDirection();
    hold(GLFW_KEY_W);
    readInput(keys(), 0.5, _input);
    release(GLFW_KEY_W);
    const glm::vec3 toTarget = target - _camera->getPosition();
    EXPECT_LT(glm::length(toTarget), 19.0f);
    EXPECT_GT(glm::dot(glm::normalize(toTarget), _camera->getDirection()), 0.999f);
}

// U and I tilt the spot light about z, O and P turn it about y, by 0.01 rad
// a press, each in its own sense.
TEST_F(DriverInputTest, SpotKeysTurnTheSpotLight)
{
    struct Case
    {
        int key;
        const char* name;
        glm::vec3 turn;
    };
    const Case cases[] = {{GLFW_KEY_U, "U", glm::vec3(0.0f, 0.0f, 0.01f)},
                          {GLFW_KEY_I, "I", glm::vec3(0.0f, 0.0f, -0.01f)},
                          {GLFW_KEY_O, "O", glm::vec3(0.0f, 0.01f, 0.0f)},
                          {GLFW_KEY_P, "P", glm::vec3(0.0f, -0.01f, 0.0f)}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const glm::vec3 before = _spot->getRotation();
        press(c.key);
        press(c.key);
        expectVecNear(_spot->getRotation() - before, 2.0f * c.turn, 1e-6f);
    }
}

// The held bus keys, one at a time from a fresh bus: what each one does.
TEST_F(DriverInputTest, EachBusKeyDoesItsOwnThing)
{
    Bus* bus = _world->bus;
    // Down brakes: with the hand brake off, in neutral, the wheels roll
    // undamped until Down gives each its brake force.
    bus->toggleHandbrake();
    auto damping = [bus](size_t i) { return bus->getWheel(i)->body->getRigidBody()->getAngularDamping(); };
    readInput(keys(), kStep, _input);
    _world->step();
    EXPECT_EQ(damping(2), 0.0f);
    hold(GLFW_KEY_DOWN);
    readInput(keys(), kStep, _input);
    _world->step();
    for (size_t i = 0; i < bus->getWheelCount(); ++i)
        EXPECT_FLOAT_EQ(damping(i), std::min(1.0f, bus->getWheel(i)->brakeForce)) << "wheel " << i;
    release(GLFW_KEY_DOWN);
    bus->toggleHandbrake();

    // Right steers right (positive), Left left; with neither the wheels
    // come back one step towards straight ahead.
    hold(GLFW_KEY_RIGHT);
    readInput(keys(), kStep, _input);
    EXPECT_NEAR(frontWheelAngle(), 0.5f / 60.0f, 1e-6f);
    release(GLFW_KEY_RIGHT);
    hold(GLFW_KEY_LEFT);
    readInput(keys(), kStep, _input);
    readInput(keys(), kStep, _input);
    EXPECT_NEAR(frontWheelAngle(), -0.5f / 60.0f, 1e-6f);
    release(GLFW_KEY_LEFT);
    readInput(keys(), kStep, _input);
    EXPECT_NEAR(frontWheelAngle(), 0.0f, 1e-6f);

    // Space releases the hand brake and sets it again.
    ASSERT_TRUE(bus->isHandbrakeOn());
    press(GLFW_KEY_SPACE);
    EXPECT_FALSE(bus->isHandbrakeOn());
    press(GLFW_KEY_SPACE);
    EXPECT_TRUE(bus->isHandbrakeOn());
}
