// The drive report: how the default bus drives on flat asphalt, in figures,
// so that a change of masses, wheels, torque curve or ratios shows as
// numbers. Run from the data folder (./lindora bench does), under a display
// or Xvfb: the bus models need an OpenGL context. Then the cost of one
// simulation step of the bus world.
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>

#include <benchmark/benchmark.h>

#include "drive/DriveRig.h"  // brings GLEW, which must come before GLFW's gl.h
#include "Graphics/OGLDriver.h"
#include "resources/ResourceManager.h"

#include "HiddenContext.h"

namespace
{
const char* const kBus = "CityLiner";

// The log of the loaders would bury the report: it goes to a string.
template <typename F>
auto quietly(F f)
{
    std::stringstream sink;
    std::streambuf* old = std::cout.rdbuf(sink.rdbuf());
    auto result = f();
    std::cout.rdbuf(old);
    return result;
}

// The same runs on the plane and on triangle meshes as the terrain (1 m
// cells) and the roads are made: the wheels cross the meshes' inner edges,
// which must not show in the figures.
void groundReport()
{
    struct Case
    {
        const char* name;
        drive::Ground kind;
        float grade;
        float cell;
    };
    const Case cases[] = {
        {"plane", drive::Ground::Plane, 0.0f, 0.0f},
        {"mesh, 10 m cells", drive::Ground::Mesh, 0.0f, 10.0f},
        {"mesh, 2 m cells", drive::Ground::Mesh, 0.0f, 2.0f},
        {"mesh, 1 m cells", drive::Ground::Mesh, 0.0f, 1.0f},
        {"road, line and arc", drive::Ground::Road, 0.0f, 0.0f},
        {"plane, 2 % uphill", drive::Ground::Plane, 0.02f, 0.0f},
        {"mesh, 1 m cells, 2 % uphill", drive::Ground::Mesh, 0.02f, 1.0f},
        {"mesh, 10 m cells, 2 % uphill", drive::Ground::Mesh, 0.02f, 10.0f},
    };
    std::printf("  ground                         0-30 km/h  0-50 km/h  braking from 50\n");
    for (const Case& c : cases)
    {
        const drive::Acceleration acc = quietly([&c] {
            drive::World world(kBus, c.kind, c.grade, c.cell);
            return drive::accelerate(world);
        });
        const drive::Braking brake = quietly([&c] {
            drive::World world(kBus, c.kind, c.grade, c.cell);
            return drive::brakeFrom50(world);
        });
        std::printf("  %-30s %6.2f s   %6.2f s   %6.2f m\n", c.name, acc.to30, acc.to50, brake.distance);
    }
}

void report()
{
    const drive::Acceleration acc = quietly([] {
        drive::World world(kBus);
        return drive::accelerate(world);
    });
    const drive::Braking brake = quietly([] {
        drive::World world(kBus);
        return drive::brakeFrom50(world);
    });
    const drive::Turning circle = quietly([] {
        drive::World world(kBus);
        return drive::turnAtFullLock(world, 8.0f, 1);
    });
    const drive::Turning fast = quietly([] {
        drive::World world(kBus);
        return drive::turnAtFullLock(world, 20.0f, 1);
    });
    const float creep = quietly([] {
        drive::World world(kBus, 0.125f);
        return drive::handbrakeCreep(world, 10.0f);
    });
    const float idle = quietly([] {
        drive::World world(kBus);
        world.bus->startEngine();
        world.settle(2.0f);
        return world.bus->getEngine()->getCurrentRPM();
    });

    std::printf("drive report: %s on flat asphalt, steps of 1/60 s\n", kBus);
    std::printf("  0-30 km/h              %6.2f s    (5 to 12)\n", acc.to30);
    std::printf("  0-50 km/h              %6.2f s    (12 to 25), shifting at 2000 rpm, up to gear index %d\n",
                acc.to50, acc.topGear);
    std::printf("  engine speed           %6.0f to %.0f rpm while accelerating; idle %.0f rpm\n", acc.minRPM,
                acc.maxRPM, idle);
    std::printf("  braking from 50 km/h   %6.2f m    (20 to 45) in %.1f s, %.2f m sideways (< 1.5)\n",
                brake.distance, brake.time, brake.drift);
    std::printf("  turning circle         %6.2f m    (18 to 26) kerb to kerb; %.2f m by the body's centre\n",
                circle.outerDiameter, circle.centreDiameter);
    std::printf("  full lock at 20 km/h   %6.1f deg  largest roll; circle %.2f m\n",
                fast.maxRoll * 57.29578f, fast.outerDiameter);
    std::printf("  hand brake on 12.5 %%   %6.3f m    moved in 10 s\n", creep);
    groundReport();
}

void stepTheBusWorld(benchmark::State& state)
{
    std::stringstream sink;
    std::streambuf* old = std::cout.rdbuf(sink.rdbuf());
    {
        drive::World world(kBus);
        world.readyToDrive();
        for (auto _ : state)
        {
            world.bus->accelerate();
            world.step();
        }
    }
    std::cout.rdbuf(old);
}
BENCHMARK(stepTheBusWorld)->Unit(benchmark::kMicrosecond);
}  // namespace

int main(int argc, char** argv)
{
    GLFWwindow* window = openHiddenContext("bench_drive");
    if (window == nullptr)
        return 1;

    report();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    ResourceManager::getInstance()->clear();
    closeHiddenContext(window);
    return 0;
}
