// Bus configuration files ("Buses/B/config.xml") through Bus, in a world
// made per input, with the engine, gearbox, models, textures and sounds the
// file can name taken from a fixed set of small files. After loading, the
// driver does a little of everything (engine on, throttle, steering, doors,
// lights, hand brake) over a few physics steps: every model shown must be
// sound, every object stay at a finite place, the engine and gearbox
// readings and every mirror's view stay finite, and nothing outside the
// data folder be opened.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "FuzzWorld.h"
#include "Graphics/GraphicsManager.h"
#include "Graphics/Mirror.h"
#include "physics/PhysicsManager.h"
#include "scene/SceneManager.h"
#include "vehicle/Bus.h"
#include "vehicle/Engine.h"
#include "vehicle/Gearbox.h"

namespace
{

constexpr float kStep = 1.0f / 60.0f;

const char* const kEngine =
    "<Engine>\n  <Description author=\"fuzz\" name=\"E\" comment=\"\"/>\n  <Sound file=\"engine.wav\"/>\n"
    "  <Points count=\"3\">\n    <Point rpm=\"600\" torque=\"700\"/>\n    <Point rpm=\"1200\" torque=\"1200\"/>\n"
    "    <Point rpm=\"2400\" torque=\"600\"/>\n  </Points>\n</Engine>\n";
const char* const kGearbox =
    "<Gearbox>\n  <Description author=\"fuzz\" name=\"G\" comment=\"\"/>\n  <Gears count=\"4\">\n"
    "    <Gear>-1.4</Gear>\n    <Gear>0</Gear>\n    <Gear>1.4</Gear>\n    <Gear>0.8</Gear>\n  </Gears>\n</Gearbox>\n";

void requireFiniteReadings(const Bus* bus)
{
    if (const Engine* engine = bus->getEngine())
        if (!std::isfinite(engine->getCurrentRPM()) || !std::isfinite(engine->getCurrentTorque()) ||
            !std::isfinite(engine->getThrottle()))
            fuzz::fail("the engine reads a speed, torque or throttle that is not finite");
    if (const Gearbox* gearbox = bus->getGearbox())
        if (!std::isfinite(gearbox->currentRatio()))
            fuzz::fail("the gear ratio is not finite");
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(bus->getDriverPosition()[i]))
            fuzz::fail("the driver's eye point is not finite");
}

// Every mirror's view is a place that can be drawn from, and its pass's
// list can be made from it.
void requireUsableMirrors(const Bus* bus)
{
    for (size_t i = 0; i < bus->getMirrorCount(); ++i)
    {
        Mirror* mirror = bus->getMirror(i);
        const MirrorView view = mirror->getView();
        for (int column = 0; column < 4; ++column)
            for (int row = 0; row < 4; ++row)
                if (!std::isfinite(view.view[column][row]) || !std::isfinite(view.projection[column][row]))
                    fuzz::fail("a mirror's view or projection is not finite");
        delete GraphicsManager::getInstance()->getMirrorRenderData(mirror);
    }
}

void drive(fuzz::World& world, Bus* bus)
{
    bus->startEngine();
    bus->toggleHandbrake();
    if (bus->getGearbox() != nullptr)
        bus->getGearbox()->shiftUp();
    bus->setIsEnableLights(true);
    bus->setIsEnableHeadlights(true);
    bus->doorOpenClose(1);
    bus->doorOpenClose(2);
    for (int step = 0; step < 3; ++step)
    {
        bus->accelerate();
        step == 1 ? bus->turnLeft(kStep) : bus->turnRight(kStep);
        world.physics->play();
        world.physics->simulate(kStep);
        bus->updatePhysics(kStep);
        requireFiniteReadings(bus);
    }
    bus->brakeOn();
    bus->centerSteringWheel(kStep);
    bus->toggleHandbrake();
    world.stepAndCheck();
    bus->updatePhysics(kStep);
    requireFiniteReadings(bus);
    bus->stopEngine();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::initialize(argc, argv);
    fuzz::openWorld("fuzz_bus");

    for (const char* model : {"Buses/B/body.3ds", "Buses/B/wheel.3ds", "Buses/B/door.3ds"})
        fuzz::writeModel(model);
    fuzz::writeModel("Buses/B/flat.3ds", false);  // no collision faces
    fuzz::writeTexture("Buses/B/textures/paint.bmp");
    fuzz::writeWav("Buses/B/door.wav", 64);
    fuzz::writeFile("Parts/E.xml", kEngine);
    fuzz::writeFile("Parts/G.xml", kGearbox);
    fuzz::writeWav("Parts/engine.wav", 64);

    fuzz::plantOutsideFiles();
    for (const char* link : {"Buses/B/out", "Buses/out", "Parts/out"})
        fuzz::linkOutside(link);
    fuzz::watchOutside();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::writeFile("Buses/B/config.xml", data, size);
    {
        fuzz::World world;
        Bus* bus = new Bus(world.scene, world.physics, world.sound, "B");
        world.requireSoundModels();
        requireUsableMirrors(bus);
        drive(world, bus);
        requireUsableMirrors(bus);
        // The program's order: the bus goes before its managers.
        bus->drop();
    }
    fuzz::requireNothingOutsideTouched();
    return 0;
}
