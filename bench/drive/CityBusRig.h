#ifndef LINDORA_BENCH_CITYBUSRIG_H
#define LINDORA_BENCH_CITYBUSRIG_H

// The city-bus measurements behind the drive report and the driving tests:
// creep, part throttle, gear hunting, the stop brake and its door
// interlock, kneeling. Same rules as DriveRig.h: fixed steps, a world of its
// own per scenario.

#include "DriveRig.h"
#include "vehicle/Door.h"

namespace drive
{

// The grade of the steepest road of the default town: the ramp of Hill Road
// climbs 6.04 m over 90 m along half a cosine wave, pi / 2 x 6.04 / 90 at
// its steepest.
constexpr float kSteepestTownGrade = 0.1054f;

// Seconds in D at idle on the flat, then the speed in km/h.
inline float creepSpeed(World& world, float seconds = 20.0f)
{
    world.readyToDrive();
    for (float t = 0.0f; t < seconds; t += kStep)
    {
        world.bus->idle();
        world.step();
    }
    return world.forwardSpeed() * kKmh;
}

struct SteadySpeed
{
    float kmh = 0.0f;   // mean over the measured stretch
    int shifts = 0;     // gear changes in it
    int gear = 0;       // the forward gear at its end
    float maxRPM = 0.0f;
};

// Up to `kmh` at part throttle, then `seconds` held there by the pedal as a
// driver would, counting the automatic's shifts after it settled.
inline SteadySpeed holdSteady(World& world, float kmh, float seconds = 20.0f)
{
    SteadySpeed result;
    world.readyToDrive();
    for (int i = 0; i < 60 * 40 && world.forwardSpeed() * kKmh < kmh; ++i)
    {
        world.bus->holdAccelerator(0.5f);
        world.step();
    }
    // Five seconds to settle into the speed and its gear.
    for (int i = 0; i < 5 * 60; ++i)
        holdSpeed(world, kmh);
    const int before = world.bus->getGearbox()->getShiftCount();
    float sum = 0.0f;
    int n = 0;
    for (float t = 0.0f; t < seconds; t += kStep)
    {
        holdSpeed(world, kmh);
        sum += world.forwardSpeed() * kKmh;
        ++n;
        result.maxRPM = std::max(result.maxRPM, world.bus->getEngine()->getCurrentRPM());
    }
    result.kmh = sum / static_cast<float>(n);
    result.shifts = world.bus->getGearbox()->getShiftCount() - before;
    result.gear = world.bus->getGearbox()->getForwardGear();
    return result;
}

// Standing on the slope with the engine running in D and the hand brake
// off: held only by the stop brake (a door opened) or only by the hand
// brake. How far the bus moves in `seconds` once it has settled for two.
inline float holdOnSlope(World& world, bool stopBrake, float seconds = 30.0f)
{
    world.settle(2.0f);
    world.bus->startEngine();
    world.bus->getGearbox()->shiftUp();
    if (stopBrake)
    {
        world.bus->doorOpenClose(1);
        world.bus->toggleHandbrake();
    }
    world.bus->idle();
    world.settle(2.0f);
    const glm::vec3 start = world.position();
    world.settle(seconds);
    return glm::length(world.position() - start);
}

// With the front door open, the accelerator held down for `seconds`: how
// far the bus moves.
inline float acceleratorWithDoorOpen(World& world, float seconds = 10.0f)
{
    world.readyToDrive();
    world.bus->doorOpenClose(1);
    world.settle(1.0f);
    const glm::vec3 start = world.position();
    for (float t = 0.0f; t < seconds; t += kStep)
    {
        world.bus->accelerate();
        world.step();
    }
    return glm::length(world.position() - start);
}

// At `kmh`, the front door's key: whether the door opened (its state).
inline bool doorOpensAt(World& world, float kmh)
{
    world.readyToDrive();
    for (int i = 0; i < 60 * 20 && world.forwardSpeed() * kKmh < kmh; ++i)
    {
        world.bus->holdAccelerator(0.4f);
        world.step();
    }
    world.bus->idle();
    world.bus->doorOpenClose(1);
    return world.bus->getDoor(0)->getState() == 0;
}

// A point of the bus body, in bus coordinates, in the world now.
inline glm::vec3 bodyPoint(const World& world, glm::vec3 local)
{
    const btVector3 p = world.chassis()->getWorldTransform() * btVector3(local.x, local.y, local.z);
    return glm::vec3(p.x(), p.y(), p.z());
}

struct Kneel
{
    float frontDoorDrop = 0.0f;   // metres the front door's sill went down
    float middleDoorDrop = 0.0f;  // and the middle door's
    float otherSideDrop = 0.0f;   // the sill's height across the bus, opposite the front door
    float risenBack = 0.0f;       // the front sill below where it started, once the doors closed
};

// Kneeling at the stop: down, the front door opened and closed, up again.
inline Kneel kneel(World& world)
{
    const glm::vec3 front(-1.275f, 0.4f, 4.95f);
    const glm::vec3 middle(-1.275f, 0.4f, 0.62f);
    const glm::vec3 across(1.275f, 0.4f, 4.95f);
    world.settle(2.0f);
    const float f0 = bodyPoint(world, front).y;
    const float m0 = bodyPoint(world, middle).y;
    const float a0 = bodyPoint(world, across).y;
    world.bus->toggleKneeling();
    world.bus->doorOpenClose(1);
    world.settle(4.0f);
    Kneel result;
    result.frontDoorDrop = f0 - bodyPoint(world, front).y;
    result.middleDoorDrop = m0 - bodyPoint(world, middle).y;
    result.otherSideDrop = a0 - bodyPoint(world, across).y;
    world.bus->doorOpenClose(1);
    world.settle(4.0f);
    result.risenBack = f0 - bodyPoint(world, front).y;
    return result;
}

}  // namespace drive

#endif
