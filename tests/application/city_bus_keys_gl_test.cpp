// The keys beyond the design's on the default bus: indicators, hazard
// lights, kneeling, the full brake, the selector of the automatic, and the
// camera cycle with the chase view.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "../../bench/drive/DriveRig.h"  // GLEW first, before GLFW's gl.h
#include "Graphics/CameraChase.h"
#include "Graphics/CameraFPS.h"
#include "HeldKeys.h"
#include "TestSupport.h"
#include "application/DriverInput.h"
#include "application/GameWorld.h"

#include <GLFW/glfw3.h>

namespace
{
constexpr double kStep = 1.0 / 60.0;

class CityBusKeysTest : public ::testing::Test
{
protected:
    CityBusKeysTest() : _cwd(LINDORA_DATA_BUILD_DIR), _old(std::cout.rdbuf(_sink.rdbuf()))
    {
        _world = new drive::World("CityLiner");
        _camera = createCamera(*_world->scene, GameConfig());
        _camera->getSceneObject()->setPosition(5.0f, 3.0f, -590.0f);
        _input.bus = _world->bus;
        _input.camera = _camera;
        _input.physics = _world->physics;
        _input.chase = &_chase;
    }
    ~CityBusKeysTest() override
    {
        delete _world;
        std::cout.rdbuf(_old);
    }

    KeyReader keys() const { return _keys.reader(); }
    void press(int key) { _keys.press(key, _input); }
    // One frame step as the program takes it: keys, world, chase view.
    void step()
    {
        readInput(keys(), kStep, _input);
        _world->step();
        _chase.follow(static_cast<float>(kStep));
    }

    ScopedWorkingDirectory _cwd;
    std::stringstream _sink;
    std::streambuf* _old;
    drive::World* _world = nullptr;
    CameraFPS* _camera = nullptr;
    CameraChase _chase;
    DriverInput _input;
    HeldKeys _keys;
};
}  // namespace

TEST_F(CityBusKeysTest, EachNewKeyDoesItsOwnThing)
{
    Bus* bus = _world->bus;
    press(GLFW_KEY_Q);
    EXPECT_EQ(bus->getIndicator(), IND_LEFT);
    press(GLFW_KEY_E);
    EXPECT_EQ(bus->getIndicator(), IND_RIGHT) << "the other side changes over";
    press(GLFW_KEY_E);
    EXPECT_EQ(bus->getIndicator(), IND_OFF);
    press(GLFW_KEY_F);
    EXPECT_TRUE(bus->isHazardOn());
    press(GLFW_KEY_F);
    EXPECT_FALSE(bus->isHazardOn());
    press(GLFW_KEY_J);
    EXPECT_TRUE(bus->isKneeling());
    press(GLFW_KEY_J);
    EXPECT_FALSE(bus->isKneeling());

    // The gear keys move the automatic's selector; the design's keys keep
    // their meaning otherwise.
    press(GLFW_KEY_LEFT_SHIFT);
    EXPECT_EQ(bus->getGearbox()->getSelector(), SEL_D);
    press(GLFW_KEY_LEFT_CONTROL);
    press(GLFW_KEY_LEFT_CONTROL);
    EXPECT_EQ(bus->getGearbox()->getSelector(), SEL_R);
    press(GLFW_KEY_LEFT_SHIFT);
    EXPECT_EQ(bus->getGearbox()->getSelector(), SEL_N);

    // B presses the pedal right down, even with Down let go in that step;
    // Down alone takes it to the service brake.
    _keys.held[GLFW_KEY_B] = true;
    for (int i = 0; i < 90; ++i)
        step();
    EXPECT_FLOAT_EQ(bus->getBrakePedal(), 1.0f);
    _keys.held[GLFW_KEY_B] = false;
    _keys.held[GLFW_KEY_DOWN] = true;
    for (int i = 0; i < 90; ++i)
        step();
    EXPECT_FLOAT_EQ(bus->getBrakePedal(), bus->getBrakeFigures().service);
}

TEST_F(CityBusKeysTest, VCyclesFreeCameraDriversSeatAndChaseView)
{
    SceneObject* cam = _camera->getSceneObject();
    SceneObject* busObject = _world->bus->getSceneObject();
    press(GLFW_KEY_V);
    EXPECT_EQ(cam->getParent(), busObject) << "first the driver's seat";
    press(GLFW_KEY_V);
    EXPECT_FALSE(cam->hasParent());
    EXPECT_TRUE(_chase.isActive());

    // Behind and above the bus, looking at it, and still so once it has
    // driven off and turned.
    auto behind = [&] {
        const glm::vec3 bus = _world->position();
        const glm::vec3 eye = _camera->getPosition();
        const glm::vec3 forward = glm::normalize(glm::vec3(_world->axis(2).x, 0.0f, _world->axis(2).z));
        EXPECT_LT(glm::dot(eye - bus, forward), -8.0f) << "behind";
        EXPECT_GT(eye.y - bus.y, 3.0f) << "above";
        EXPECT_GT(glm::dot(_camera->getDirection(), glm::normalize(bus - eye)), 0.98f) << "looking at the bus";
    };
    behind();
    press(GLFW_KEY_LEFT_SHIFT);
    _world->bus->toggleHandbrake();
    _world->bus->startEngine();
    glm::vec3 last = _camera->getPosition();
    float largestJump = 0.0f;
    for (int i = 0; i < 8 * 60; ++i)
    {
        _keys.held[GLFW_KEY_UP] = true;
        _keys.held[GLFW_KEY_LEFT] = i > 4 * 60;
        step();
        largestJump = std::max(largestJump, glm::length(_camera->getPosition() - last));
        last = _camera->getPosition();
    }
    _keys.held[GLFW_KEY_LEFT] = false;
    for (int i = 0; i < 3 * 60; ++i)
        step();
    behind();
    EXPECT_LT(largestJump, 0.5f) << "it follows smoothly, never jumping";

    // C from the chase view goes into the seat; V from the chase view back
    // to the free camera where the chase view stood.
    press(GLFW_KEY_C);
    EXPECT_FALSE(_chase.isActive());
    EXPECT_EQ(cam->getParent(), busObject);
    press(GLFW_KEY_V);
    press(GLFW_KEY_V);
    const glm::vec3 chased = _camera->getPosition();
    step();
    EXPECT_FALSE(_chase.isActive());
    EXPECT_FALSE(cam->hasParent());
    expectVecNear(_camera->getPosition(), chased, 1e-3f);
}
