/*
 * Turns key states, or analog values, into calls on the bus, the cameras, the sun, the spot light,
 * the engine label, the physics and the bus line. Held controls go through readInput or
 * readAnalogInput with the step's length, while switchKeys acts on key events and takes no time.
 * Both held paths fly the camera first and leave the bus alone while the line's autopilot drives.
 * No state is kept here: each toggle asks the object itself what it is doing now.
 */
#include "application/DriverInput.h"

#include <GLFW/glfw3.h>

#include "Graphics/CameraChase.h"
#include "Graphics/CameraFPS.h"
#include "Graphics/Light.h"
#include "gui/Label.h"
#include "line/LineService.h"
#include "physics/PhysicsManager.h"
#include "scene/SceneObject.h"
#include "vehicle/Bus.h"
#include "vehicle/Engine.h"
#include "vehicle/Gearbox.h"

namespace
{
// Day and night of the sun (key H).
constexpr float kNightThreshold = 0.05f;
constexpr float kNightAmbient = 0.05f;
constexpr float kDayIntensity = 0.5f;
// How far one event of U, I, O or P turns the spot light, radians.
constexpr float kSpotStep = 0.01f;

// glfwGetKey reports a held key as GLFW_PRESS, never GLFW_REPEAT, so this stays true for as long
// as the key is down.
bool pressed(const KeyReader& keys, int key)
{
    return keys(key) == GLFW_PRESS;
}

bool released(const KeyReader& keys, int key)
{
    return keys(key) == GLFW_RELEASE;
}

// The diffuse intensity alone tells day from night. From day, 0.5 is above 0.05, so the sun drops
// to ambient 0.05 and diffuse 0; on the next switch 0 is not above 0.05, so both go to 0.5.
void switchDayAndNight(SceneObject* dirLight)
{
    if (dirLight == nullptr || dirLight->getComponentsCount() == 0)
        return;
    // The light must be the object's first component; with anything else there the cast gives null
    // and H does nothing.
    Light* sun = dynamic_cast<Light*>(dirLight->getComponent(0u));
    if (sun == nullptr)
        return;
    if (sun->getDiffiseIntenisty() > kNightThreshold)
    {
        sun->setAmbientIntensity(kNightAmbient);
        sun->setDiffuseIntensity(0.0f);
    }
    else
    {
        sun->setAmbientIntensity(kDayIntensity);
        sun->setDiffuseIntensity(kDayIntensity);
    }
}

// The bus line's keys, beyond the design: T the autopilot, N the next line.
bool lineDrives(const DriverInput& input)
{
    return input.line != nullptr && input.line->autopilotDriving();
}

// These keys are not held back by the autopilot, since T has to work while it drives to hand the
// bus back.
void lineKeys(const KeyReader& keys, const DriverInput& input)
{
    if (input.line == nullptr)
        return;
    if (pressed(keys, GLFW_KEY_T))
        input.line->toggleAutopilot();
    if (pressed(keys, GLFW_KEY_N))
        input.line->chooseNext();
}

void switchEngine(const DriverInput& input)
{
    // A bus without an engine has nothing to start; the label keeps saying so.
    if (input.bus == nullptr || input.bus->getEngine() == nullptr)
        return;
    // The engine's own state picks the branch, so an engine started or stopped elsewhere is still
    // switched the right way. The label is optional and changes only here, along with the engine.
    if (input.bus->getEngine()->isRunning())
    {
        input.bus->stopEngine();
        if (input.engineLabel != nullptr)
            input.engineLabel->setText("Engine off");
    }
    else
    {
        input.bus->startEngine();
        if (input.engineLabel != nullptr)
            input.engineLabel->setText("Engine on");
    }
}
}  // namespace

// The reader keeps the bare window pointer, so it must not be called once the window is destroyed.
// kPauseKey (1000) lies beyond GLFW's key codes and is swapped for P before GLFW sees it.
KeyReader windowKeys(GLFWwindow* window)
{
    // The pause's code is the design's P here; bindings may move it.
    return [window](int key) { return glfwGetKey(window, key == kPauseKey ? GLFW_KEY_P : key); };
}

namespace
{
// The keys are tested separately, so W and D together move the camera along both directions in one
// step.
void flyCamera(const KeyReader& keys, double dt, CameraFPS* camera)
{
    if (camera == nullptr)
        return;
    if (pressed(keys, GLFW_KEY_W))
        camera->moveForward(dt);
    if (pressed(keys, GLFW_KEY_S))
        camera->moveBackward(dt);
    if (pressed(keys, GLFW_KEY_D))
        camera->strafeRight(dt);
    if (pressed(keys, GLFW_KEY_A))
        camera->strafeLeft(dt);
}
}  // namespace

void readAnalogInput(const KeyReader& keys, const AnalogDrive& drive, double dt, const DriverInput& input)
{
    flyCamera(keys, dt, input.camera);
    Bus* bus = input.bus;
    if (bus == nullptr || lineDrives(input))
        return;
    bus->steerTo(drive.steer);
    // Zero throttle has to call idle, and zero brake brakeOff, or the last held value would not be
    // let go. With throttle 0.3 and brake 0 the bus gets holdAccelerator(0.3), then brakeOff.
    if (drive.throttle > 0.0f)
        bus->holdAccelerator(drive.throttle);
    else
        bus->idle();
    if (drive.brake > 0.0f)
        bus->holdBrake(drive.brake);
    else
        bus->brakeOff();
}

void readInput(const KeyReader& keys, double dt, const DriverInput& input)
{
    flyCamera(keys, dt, input.camera);

    Bus* bus = input.bus;
    if (bus == nullptr || lineDrives(input))
        return;
    const float step = static_cast<float>(dt);
    if (pressed(keys, GLFW_KEY_LEFT))
        bus->turnLeft(step);
    if (pressed(keys, GLFW_KEY_RIGHT))
        bus->turnRight(step);
    if (pressed(keys, GLFW_KEY_UP))
        bus->accelerate();
    if (released(keys, GLFW_KEY_UP))
        bus->idle();
    if (pressed(keys, GLFW_KEY_DOWN))
        bus->brakeOn();
    if (released(keys, GLFW_KEY_DOWN))
        bus->brakeOff();
    // After Down, whose release would take the brake off again.
    if (pressed(keys, GLFW_KEY_B))
        bus->fullBrake();
    // The wheel centres only when both arrows are up; with both down, turnLeft and turnRight are
    // each called in the same step.
    if (released(keys, GLFW_KEY_LEFT) && released(keys, GLFW_KEY_RIGHT))
        bus->centerSteringWheel(step);
}

bool switchKeys(const KeyReader& keys, const DriverInput& input)
{
    // Escape is only noted here, so the other keys that are down still act before the result is
    // returned.
    const bool close = pressed(keys, GLFW_KEY_ESCAPE);
    Bus* bus = input.bus;
    if (bus != nullptr && pressed(keys, GLFW_KEY_L))
        bus->setIsEnableHeadlights(!bus->isEnableHeadlights());
    if (bus != nullptr && pressed(keys, GLFW_KEY_K))
        bus->setIsEnableLights(!bus->isEnableLights());
    if (pressed(keys, GLFW_KEY_H))
        switchDayAndNight(input.dirLight);
    if (input.spot != nullptr)
    {
        // Each event adds one step of 0.01 radians, so about 100 events turn the light by one
        // radian.
        if (pressed(keys, GLFW_KEY_U))
            input.spot->rotate(0.0f, 0.0f, kSpotStep);
        if (pressed(keys, GLFW_KEY_I))
            input.spot->rotate(0.0f, 0.0f, -kSpotStep);
        if (pressed(keys, GLFW_KEY_O))
            input.spot->rotate(0.0f, kSpotStep, 0.0f);
        if (pressed(keys, GLFW_KEY_P))
            input.spot->rotate(0.0f, -kSpotStep, 0.0f);
    }
    if (bus != nullptr && pressed(keys, GLFW_KEY_Z))
        bus->doorOpenClose(1);
    if (bus != nullptr && pressed(keys, GLFW_KEY_X))
        bus->doorOpenClose(2);
    if (pressed(keys, GLFW_KEY_C))
    {
        // From the chase view C goes into the seat, as from the free camera.
        if (input.chase != nullptr && input.chase->isActive())
            input.chase->stop();
        toggleDriverCamera(input.camera, bus);
    }
    // Tested after C, so with both down in the free view C takes the seat and V goes on to the
    // chase view in the same event.
    if (pressed(keys, GLFW_KEY_V))
        cycleCamera(input.camera, input.chase, bus);
    if (bus != nullptr)
    {
        if (pressed(keys, GLFW_KEY_Q))
            bus->setIndicator(IND_LEFT);
        if (pressed(keys, GLFW_KEY_E))
            bus->setIndicator(IND_RIGHT);
        if (pressed(keys, GLFW_KEY_F))
            bus->toggleHazard();
        if (pressed(keys, GLFW_KEY_J))
            bus->toggleKneeling();
    }
    if (bus != nullptr && bus->getGearbox() != nullptr)
    {
        if (pressed(keys, GLFW_KEY_LEFT_SHIFT))
            bus->getGearbox()->shiftUp();
        if (pressed(keys, GLFW_KEY_LEFT_CONTROL))
            bus->getGearbox()->shiftDown();
    }
    if (pressed(keys, GLFW_KEY_0))
        switchEngine(input);
    // P both turns the spot light (above) and pauses or resumes the world.
    if (input.physics != nullptr && pressed(keys, kPauseKey))
    {
        if (input.physics->isRunning())
            input.physics->stop();
        else
            input.physics->play();
    }
    if (bus != nullptr && pressed(keys, GLFW_KEY_SPACE))
        bus->toggleHandbrake();
    lineKeys(keys, input);
    return close;
}

void cycleCamera(CameraFPS* camera, CameraChase* chase, Bus* bus)
{
    SceneObject* object = camera != nullptr ? camera->getSceneObject() : nullptr;
    if (object == nullptr)
        return;
    if (chase != nullptr && chase->isActive())
    {
        // The free camera takes over where the chase view stands.
        chase->stop();
        return;
    }
    // A parent on the camera object stands for sitting in the bus; without one this is the free
    // camera.
    if (!object->hasParent())
    {
        toggleDriverCamera(camera, bus);
        return;
    }
    // Leaves the seat first, so the chase view is handed an object without a parent. If the chase
    // or the bus is missing, V ends in the free camera instead.
    toggleDriverCamera(camera, bus);
    if (chase != nullptr && bus != nullptr && bus->getSceneObject() != nullptr)
        chase->start(object, bus->getSceneObject());
}

void toggleDriverCamera(CameraFPS* camera, Bus* bus)
{
    SceneObject* object = camera != nullptr ? camera->getSceneObject() : nullptr;
    if (object == nullptr)
        return;
    if (object->hasParent())
    {
        // Out of the bus where the camera stands; its rotation values now
        // count in the world, so the view turns by the bus's heading.
        object->setPosition(camera->getPosition());
        // Detached only after the position is written, because the camera's place is read while it
        // still hangs on the bus.
        object->removeParent();
        return;
    }
    if (bus == nullptr || bus->getSceneObject() == nullptr)
        return;
    // Attached first, so the position and the zero rotation that follow count relative to the bus.
    bus->getSceneObject()->addChild(object);
    object->setPosition(bus->getDriverPosition());
    object->setRotation(0.0f, 0.0f, 0.0f);
}
