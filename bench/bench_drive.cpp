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

#include "drive/CityBusRig.h"  // brings GLEW, which must come before GLFW's gl.h
#include "Graphics/OGLDriver.h"
#include "resources/ResourceManager.h"

#include "HiddenContext.h"

namespace
{
// The bus of cityBusReport and of the step benchmark; report and groundReport drive kManualBus
// instead, so the two sets of figures are not of the same vehicle.
const char* const kBus = "CityLiner";
// The same bus as the design has it: manual gearbox, damping brakes.
const char* const kManualBus = "CityLinerManual";

// The log of the loaders would bury the report: it goes to a string.
template <typename F>
auto quietly(F f)
{
    // Only std::cout is redirected. The tables go out through printf, which does not use this
    // buffer.
    std::stringstream sink;
    std::streambuf* old = std::cout.rdbuf(sink.rdbuf());
    // The result is held by value while f's own locals, such as the drive::World each caller
    // builds, are destroyed inside this call. Their destruction is therefore still covered by the
    // redirection. f has to return something: a void callable would not compile here.
    auto result = f();
    std::cout.rdbuf(old);
    return result;
}

// The same runs on the plane and on triangle meshes as the terrain (1 m
// cells) and the roads are made: the wheels cross the meshes' inner edges,
// which must not show in the figures.
void groundReport()
{
    // One row of the table. The grade is a fraction, so 0.02 is the 2 % of the row's name, and the
    // cell is in metres; rows whose ground has no cell size pass 0.
    struct Case
    {
        const char* name;
        drive::Ground kind;
        float grade;
        float cell;
    };
    // The plane rows are the reference for the mesh rows of the same grade: compare the flat
    // meshes with the first row and the uphill ones with "plane, 2 % uphill".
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
        // Braking gets a world of its own below, so nothing of the acceleration run, such as speed
        // or position, carries over into it. Capturing c by reference is fine because quietly
        // calls the lambda before it returns.
        const drive::Acceleration acc = quietly([&c] {
            drive::World world(kManualBus, c.kind, c.grade, c.cell);
            return drive::accelerate(world);
        });
        const drive::Braking brake = quietly([&c] {
            drive::World world(kManualBus, c.kind, c.grade, c.cell);
            return drive::brakeFrom50(world);
        });
        std::printf("  %-30s %6.2f s   %6.2f s   %6.2f m\n", c.name, acc.to30, acc.to50, brake.distance);
    }
}

// The automatic gearbox, the brakes and the stop fittings of the default
// bus, each with the range it is held to (the GL tests check the same).
void cityBusReport()
{
    // Every figure of this report comes from a freshly built world, so the runs can be reordered
    // or removed without changing each other's results.
    const drive::Acceleration full = quietly([] {
        drive::World world(kBus);
        return drive::accelerate(world);
    });
    // The 0.5 is the half throttle of the printed row.
    const drive::Acceleration part = quietly([] {
        drive::World world(kBus);
        return drive::accelerate(world, 0.0f, 0.5f);
    });
    const float creep = quietly([] {
        drive::World world(kBus);
        return drive::creepSpeed(world);
    });
    const drive::SteadySpeed at30 = quietly([] {
        drive::World world(kBus);
        return drive::holdSteady(world, 30.0f);
    });
    const drive::SteadySpeed at50 = quietly([] {
        drive::World world(kBus);
        return drive::holdSteady(world, 50.0f);
    });
    const drive::Braking service = quietly([] {
        drive::World world(kBus);
        return drive::brakeFrom50(world);
    });
    // The extra argument asks for the full brake; the run above leaves it out and gives the
    // service brake row.
    const drive::Braking hard = quietly([] {
        drive::World world(kBus);
        return drive::brakeFrom50(world, true);
    });
    // Index 0 is uphill and index 1 downhill, the order in which the rows print them.
    float stopHold[2] = {}, handHold[2] = {};
    for (int i = 0; i < 2; ++i)
    {
        const float grade = i == 0 ? drive::kSteepestTownGrade : -drive::kSteepestTownGrade;
        // The flag selects the brake under test: true gives the stop brake row, false the hand
        // brake row.
        stopHold[i] = quietly([grade] {
            drive::World world(kBus, grade);
            return drive::holdOnSlope(world, true);
        });
        handHold[i] = quietly([grade] {
            drive::World world(kBus, grade);
            return drive::holdOnSlope(world, false);
        });
    }
    const float doorOpen = quietly([] {
        drive::World world(kBus);
        return drive::acceleratorWithDoorOpen(world);
    });
    const bool opensAt10 = quietly([] {
        drive::World world(kBus);
        return drive::doorOpensAt(world, 10.0f);
    });
    const drive::Kneel kneel = quietly([] {
        drive::World world(kBus);
        return drive::kneel(world);
    });

    // The ranges in brackets are plain text in the format strings. Nothing here compares a figure
    // with them, so a value out of range changes neither the output nor the exit code; when a
    // range changes, edit the text too.
    std::printf("city bus: %s, automatic gearbox, steps of 1/60 s\n", kBus);
    std::printf("  0-30 km/h              %6.2f s    (5 to 10) full throttle in D\n", full.to30);
    // topGear is an index, printed as such by the manual bus's report; here one is taken off to
    // show the gear, so index 4 reads as gear 3.
    std::printf("  0-50 km/h              %6.2f s    (12 to 20), %.0f to %.0f rpm, up to gear %d\n", full.to50,
                full.minRPM, full.maxRPM, full.topGear - 1);
    std::printf("  half throttle          %6.0f rpm  at most (< 2300); 0-50 km/h in %.1f s\n", part.maxRPM,
                part.to50);
    std::printf("  creep in D at idle     %6.2f km/h (2 to 6)\n", creep);
    std::printf("  steady 30 km/h         %6d shifts in 20 s (0), gear %d, %.0f rpm at most\n", at30.shifts,
                at30.gear, at30.maxRPM);
    std::printf("  steady 50 km/h         %6d shifts in 20 s (0), gear %d, %.0f rpm at most\n", at50.shifts,
                at50.gear, at50.maxRPM);
    std::printf("  service brake from 50  %6.2f m/s2 (1.5 to 3.5) mean, %.1f m in %.1f s, %.2f m sideways\n",
                service.meanDeceleration, service.distance, service.time, service.drift);
    std::printf("  full brake from 50     %6.2f m/s2 (>= 5) mean, %.1f m in %.1f s, %.2f m sideways (< 0.5)\n",
                hard.meanDeceleration, hard.distance, hard.time, hard.drift);
    std::printf("  stop brake, %.1f %%     %6.3f m uphill, %.3f m downhill moved in 30 s\n",
                drive::kSteepestTownGrade * 100.0f, stopHold[0], stopHold[1]);
    std::printf("  hand brake, %.1f %%     %6.3f m uphill, %.3f m downhill moved in 30 s\n",
                drive::kSteepestTownGrade * 100.0f, handHold[0], handHold[1]);
    std::printf("  accelerator, door open %6.3f m    moved in 10 s (< 0.05)\n", doorOpen);
    std::printf("  door key at 10 km/h    %6s\n", opensAt10 ? "opened" : "refused");
    std::printf("  kneeling               %6.3f m    front door down (0.06 to 0.10), middle door %.3f m, "
                "other side %.3f m; %.3f m left once up\n",
                kneel.frontDoorDrop, kneel.middleDoorDrop, kneel.otherSideDrop, kneel.risenBack);
}

// Prints the manual bus's figures, then the ground comparison, then the default bus. The runs come
// before the first printf, so each table appears in one piece.
void report()
{
    const drive::Acceleration acc = quietly([] {
        drive::World world(kManualBus);
        return drive::accelerate(world);
    });
    const drive::Braking brake = quietly([] {
        drive::World world(kManualBus);
        return drive::brakeFrom50(world);
    });
    // The second argument is the speed in km/h: 8 for the turning circle, 20 for the roll figure
    // below.
    const drive::Turning circle = quietly([] {
        drive::World world(kManualBus);
        return drive::turnAtFullLock(world, 8.0f, 1);
    });
    const drive::Turning fast = quietly([] {
        drive::World world(kManualBus);
        return drive::turnAtFullLock(world, 20.0f, 1);
    });
    // A grade of 0.125 is the 12.5 % of the printed row, and 10 is its seconds.
    const float creep = quietly([] {
        drive::World world(kManualBus, 0.125f);
        return drive::handbrakeCreep(world, 10.0f);
    });
    // The engine speed is read after settling, not at the moment of starting.
    const float idle = quietly([] {
        drive::World world(kManualBus);
        world.bus->startEngine();
        world.settle(2.0f);
        return world.bus->getEngine()->getCurrentRPM();
    });

    std::printf("drive report: %s on flat asphalt, steps of 1/60 s\n", kManualBus);
    std::printf("  0-30 km/h              %6.2f s    (5 to 12)\n", acc.to30);
    std::printf("  0-50 km/h              %6.2f s    (12 to 25), shifting at 2000 rpm, up to gear index %d\n",
                acc.to50, acc.topGear);
    std::printf("  engine speed           %6.0f to %.0f rpm while accelerating; idle %.0f rpm\n", acc.minRPM,
                acc.maxRPM, idle);
    std::printf("  braking from 50 km/h   %6.2f m    (20 to 45) in %.1f s, %.2f m sideways (< 1.5)\n",
                brake.distance, brake.time, brake.drift);
    std::printf("  turning circle         %6.2f m    (18 to 26) kerb to kerb; %.2f m by the body's centre\n",
                circle.outerDiameter, circle.centreDiameter);
    // The roll is in radians and 57.29578 is 180/pi: 0.05 rad prints as 2.9 deg.
    std::printf("  full lock at 20 km/h   %6.1f deg  largest roll; circle %.2f m\n",
                fast.maxRoll * 57.29578f, fast.outerDiameter);
    std::printf("  hand brake on 12.5 %%   %6.3f m    moved in 10 s\n", creep);
    groundReport();
    cityBusReport();
}

void stepTheBusWorld(benchmark::State& state)
{
    // The swap is done by hand because there is no result to return. The inner block destroys the
    // world before std::cout gets its buffer back, and sink outlives both.
    std::stringstream sink;
    std::streambuf* old = std::cout.rdbuf(sink.rdbuf());
    {
        drive::World world(kBus);
        world.readyToDrive();
        // Building the world and readyToDrive stay outside the timed loop. The bus keeps its state
        // between iterations, so the mean covers successive steps of one drive, not one moment
        // repeated.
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

    // The report runs before the benchmark flags are parsed, so a filter on the command line
    // affects only the step benchmark.
    report();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // Cached resources are dropped while the context still exists, since OpenGL objects can only
    // be deleted with a context current. By now every world has been destroyed, each being local
    // to its run.
    ResourceManager::getInstance()->clear();
    closeHiddenContext(window);
    return 0;
}
