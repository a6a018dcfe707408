#ifndef LINDORA_BENCH_LINETRIP_H
#define LINDORA_BENCH_LINETRIP_H

// A trip of a line of the default town, driven by the autopilot in fixed
// steps of 1/60 s as the frame loop takes them, without a window: the world
// start-up builds (bus, map, line), stepped as the frame loop steps it. The
// models need an OpenGL context and the data folder as the working
// directory. The same seed and settings give the same trip every time.

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include <GL/glew.h>
#include <btBulletDynamicsCommon.h>

#include "application/GameConfig.h"
#include "application/GameWorld.h"
#include "line/LineRun.h"
#include "line/LineService.h"
#include "physics/PhysicalBodyConvexHull.h"
#include "vehicle/Bus.h"

namespace trip
{

constexpr float kStep = 1.0f / 60.0f;

// What the trip came to, for comparing two runs and checking figures.
struct Outcome
{
    float seconds = 0.0f;          // simulated time to the end of the line
    bool finished = false;
    glm::vec3 busPosition{0.0f};
    glm::vec4 busRotation{0.0f};   // the chassis's quaternion
    float maxLateralError = 0.0f;  // the rear axle's worst distance off the path while moving
    int boarded = 0;
    int alighted = 0;
};

class Trip
{
public:
    // The data folder's game.xml with `line` (and `seed`) in place of what
    // it names.
    explicit Trip(const std::string& line = "1", uint32_t seed = 1)
    {
        loadGameConfig("game.xml", config);
        config.lineNumber = line;
        config.lineSeed = seed;
        createManagers(world);
        loadBusAndMap(world, config);
        startPhysics(world);
    }
    ~Trip()
    {
        stopPhysics(world);
        releaseWorld(world);
    }
    Trip(const Trip&) = delete;
    Trip& operator=(const Trip&) = delete;

    LineRun* run() const { return world.line != nullptr ? world.line->run() : nullptr; }

    void step()
    {
        simulationStep(world, kStep);
        LineRun* r = run();
        if (r != nullptr && std::fabs(world.bus->getSpeed()) > 0.5f)
            outcome.maxLateralError = std::max(outcome.maxLateralError, std::fabs(r->autopilot().lateralError()));
    }

    // Steps until the line's end, `limit` simulated seconds or `each`, called
    // after every step when given, returns false.
    const Outcome& drive(float limit, const std::function<bool(Trip&)>& each = nullptr)
    {
        LineRun* r = run();
        if (r == nullptr)
            return outcome;
        if (!r->autopilotDriving())
            world.line->toggleAutopilot();
        const int steps = static_cast<int>(limit / kStep);
        for (int i = 0; i < steps && !r->finished(); ++i)
        {
            step();
            if (each && !each(*this))
                break;
        }
        outcome.seconds = r->time();
        outcome.finished = r->finished();
        const btTransform t = world.bus->getChassisBody()->getRigidBody()->getWorldTransform();
        outcome.busPosition = glm::vec3(t.getOrigin().x(), t.getOrigin().y(), t.getOrigin().z());
        const btQuaternion q = t.getRotation();
        outcome.busRotation = glm::vec4(q.x(), q.y(), q.z(), q.w());
        for (const StopRecord& s : r->score().stops())
        {
            outcome.boarded += s.boarded;
            outcome.alighted += s.alighted;
        }
        return outcome;
    }

    GameConfig config;
    GameWorld world;
    Outcome outcome;
};

}  // namespace trip

#endif
