// A trip of line 1 of the default town driven by the autopilot, as figures:
// the simulated time it takes, each stop's times and passengers, the ride's
// comfort and how closely the bus kept to the line's way. Then the cost of
// one simulation step of the town with the line running. Run from the data
// folder (./lindora bench does), under a display or Xvfb.
//
// LINDORA_TRIP_TRACE=1 adds a line a second on standard error: where the
// autopilot is, what it aims for and its pedals.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "line/LineTrip.h"  // GLEW first, before GLFW's gl.h

#include "Figures.h"
#include "HiddenContext.h"
#include "vehicle/Gearbox.h"

namespace
{

void trace(trip::Trip& t)
{
    LineRun* r = t.run();
    const Autopilot& pilot = r->autopilot();
    const glm::vec3 door = pilot.frontDoorPosition();
    std::fprintf(stderr,
                 "%6.1f phase %d stop %zu along %7.1f off %5.2f speed %5.2f aim %5.2f pedal %.2f brake %.2f gear %d "
                 "door %.1f,%.1f,%.1f on board %d\n",
                 r->time(), pilot.phase(), r->nextStop(), pilot.rearAxleDistance(), pilot.lateralError(),
                 t.world.bus->getSpeed(), pilot.targetSpeed(), pilot.accelerator(), t.world.bus->getBrakePedal(),
                 t.world.bus->getGearbox() != nullptr ? t.world.bus->getGearbox()->getForwardGear() : 0, door.x,
                 door.y, door.z, r->passengers().onBoard());
}

void tripReport()
{
    trip::Outcome outcome;
    std::vector<std::string> report;
    float worstDoor = 0.0f;
    int served = 0;
    size_t stops = 0;
    const double cpuStart = threadSeconds();
    {
        QuietOutput quiet;
        trip::Trip trip("1");
        if (trip.run() == nullptr)
        {
            std::fprintf(stderr, "bench_line: line 1 of the data folder's map could not be read\n");
            return;
        }
        const bool traced = std::getenv("LINDORA_TRIP_TRACE") != nullptr;
        int step = 0;
        outcome = trip.drive(20.0f * 60.0f, [&](trip::Trip& t) {
            if (traced && ++step % 60 == 0)
                trace(t);
            return true;
        });
        report = trip.run()->report();
        stops = trip.run()->score().stops().size();
        for (const StopRecord& stop : trip.run()->score().stops())
        {
            served += stop.outcome == SO_SERVED ? 1 : 0;
            worstDoor = std::max(worstDoor, stop.doorOffset);
        }
    }
    const double cpu = threadSeconds() - cpuStart;
    std::printf("line 1 by the autopilot: %s in %.1f s simulated; rear axle at most %.2f m off its way\n",
                outcome.finished ? "the line's end" : "NOT FINISHED", outcome.seconds, outcome.maxLateralError);
    for (const std::string& line : report)
        std::printf("  %s\n", line.c_str());
    std::printf("  %d of %zu stops served, the front door at most %.2f m from a stop's mark; %.1f s of CPU time\n", served,
                stops, worstDoor, cpu);
    printFigure("line1_trip_simulated_s", outcome.seconds, -1.0, nullptr);
    printFigure("line1_stops_missed", static_cast<double>(stops) - served, -1.0, "<=0");
    printFigure("line1_worst_door_offset_m", worstDoor, -1.0, "<=1");
    printFigure("line1_off_its_way_m", outcome.maxLateralError, -1.0, nullptr);
    // The whole trip's CPU time per simulated second: below 1 it runs
    // faster than real time on this machine, load and all.
    if (outcome.seconds > 0.0f)
        printFigure("line1_cpu_per_simulated_s", cpu / outcome.seconds, -1.0, "<=1");
}

void BM_TownStepWithLine(benchmark::State& state)
{
    QuietOutput quiet;
    trip::Trip trip("1");
    if (trip.run() != nullptr)
        trip.world.line->toggleAutopilot();
    for (auto _ : state)
        trip.step();
}
BENCHMARK(BM_TownStepWithLine)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    setenv("ALSOFT_DRIVERS", "null", 0);
    GameConfig config;
    if (!readDataFolderConfig("bench_line", config))
        return 1;
    GLFWwindow* window = openHiddenContext("bench_line");
    if (window == nullptr)
        return 1;
    tripReport();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    OGLDriver::getInstance()->release();
    closeHiddenContext(window);
    return 0;
}
