// The default town's start-up as the program does it, split into phases:
// the managers, the shaders (the renderer loads its nine programs and its
// lights buffer), the bus, the map's own phases as the scene manager reports
// them (scene file, terrain, objects, roads), the camera and lights, the sky,
// the on-screen display (logo, font, labels) and the first frame (the world
// and the display drawn, and finished by the driver). Run from the data
// folder (`./lindora bench` does) under a display: it opens a hidden OpenGL
// 3.3 window.
//
// Each run starts cold for our side: the resource cache is emptied between
// runs, so models, textures and shaders are read, parsed and uploaded every
// time (the operating system's file cache stays warm). Each phase is timed
// twice: by the wall clock, what a player waits, and by the CPU time of the
// whole process (all threads: uploads and the shader compiler run in the
// driver, and llvmpipe draws on threads of its own), which other processes
// sharing the machine disturb far less and which the figure lines carry.
// After the runs: a table of each phase's medians in milliseconds, and the
// figure lines (Figures.h).
//
// Memory, after the first load: the process's peak resident size (VmHWM)
// and the bytes of geometry the physics world keeps (PhysicsGeometry.h), as
// a share of that peak.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "Figures.h"
#include "HiddenContext.h"
#include "PhysicsGeometry.h"
#include "QuietOutput.h"

#include "Graphics/OGLDriver.h"
#include "application/GameConfig.h"
#include "application/GameWorld.h"
#include "physics/PhysicsManager.h"
#include "resources/ResourceManager.h"

namespace
{

using Clock = std::chrono::steady_clock;

double processSeconds()
{
    timespec now;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// A point in time on both clocks.
struct Mark
{
    Clock::time_point wall = Clock::now();
    double cpu = processSeconds();
};

// Each phase's times of every run, in milliseconds, in the order phases
// first ended.
struct PhaseTimes
{
    std::vector<std::string> order;
    std::map<std::string, std::vector<double>> wall, cpu;

    // Adds the time since `mark` to the phase and moves the mark to now.
    void add(const std::string& phase, Mark& mark)
    {
        const Mark now;
        if (wall.find(phase) == wall.end())
            order.push_back(phase);
        wall[phase].push_back(std::chrono::duration<double, std::milli>(now.wall - mark.wall).count());
        cpu[phase].push_back((now.cpu - mark.cpu) * 1e3);
        mark = now;
    }
};

PhaseTimes phases;
GameConfig config;

// Measured once, after the first load.
struct Memory
{
    bool measured = false;
    double peakBytes = 0.0;
    PhysicsGeometry physics;
} memory;

// The peak resident size of the process so far, in bytes; 0 when
// /proc/self/status cannot be read.
double peakResidentBytes()
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr)
        return 0.0;
    char line[256];
    double kilobytes = 0.0;
    while (std::fgets(line, sizeof line, status) != nullptr)
        if (std::sscanf(line, "VmHWM: %lf kB", &kilobytes) == 1)
            break;
    std::fclose(status);
    return kilobytes * 1024.0;
}

void loadTown(benchmark::State& state)
{
    for (auto _ : state)
    {
        QuietOutput quiet;
        const Mark begin;
        Mark mark = begin;
        // The uploads, the shader compiler and the drawing run in the driver:
        // the phases that hand it work wait for it, so each is charged its own.
        const auto phaseDone = [&mark](const char* phase) {
            const std::string name = phase;
            if (name == "shaders" || name == "sky" || name == "display")
                glFinish();
            phases.add(phase, mark);
        };
        GameWorld world;
        buildWorld(world, config, phaseDone);

        startPhysics(world);
        drawFrame(world);
        glFinish();
        phases.add("first frame", mark);
        Mark whole = begin;
        phases.add("total", whole);

        // Torn down as shutdown does, untimed.
        state.PauseTiming();
        if (!memory.measured)
        {
            memory.measured = true;
            memory.peakBytes = peakResidentBytes();
            memory.physics = physicsGeometry(world.physics->getDynamicsWorld());
        }
        stopPhysics(world);
        releaseWorld(world);
        state.ResumeTiming();
    }
}
BENCHMARK(loadTown)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

std::string figureName(const std::string& phase)
{
    std::string name = "startup_" + phase + "_cpu_ms";
    for (char& c : name)
        if (c == ' ')
            c = '_';
    return name;
}

void printResults()
{
    if (phases.order.empty())
        return;
    std::printf("\ndefault town start-up, medians of %zu runs\n%-22s %10s %10s\n", phases.wall["total"].size(),
                "phase", "wall ms", "CPU ms");
    for (const std::string& phase : phases.order)
        std::printf("%-22s %10.1f %10.1f\n", phase.c_str(), median(phases.wall[phase]), median(phases.cpu[phase]));
    for (const std::string& phase : phases.order)
        printFigure(figureName(phase).c_str(), median(phases.cpu[phase]), -1.0, "-");
    printFigure("startup_total_wall_ms", median(phases.wall["total"]), -1.0, "-");

    if (!memory.measured || memory.peakBytes <= 0.0)
        return;
    const PhysicsGeometry& g = memory.physics;
    const double mb = 1024.0 * 1024.0;
    std::printf("\nmemory after the first load: peak resident %.1f MB; physics geometry %.2f MB (%.1f %% of the "
                "peak): triangle meshes %.2f MB (%zu shapes, %zu triangles) with hierarchies %.2f MB, convex hulls "
                "%.3f MB (%zu hulls, %zu points)\n",
                memory.peakBytes / mb, double(g.total()) / mb, 100.0 * double(g.total()) / memory.peakBytes,
                double(g.triangleBytes) / mb, g.triangleMeshes, g.triangles, double(g.hierarchyBytes) / mb,
                double(g.hullBytes) / mb, g.hulls, g.hullPoints);
    printFigure("peak_memory_mb", memory.peakBytes / mb, -1.0, "-");
    printFigure("physics_geometry_mb", double(g.total()) / mb, memory.peakBytes / mb, "-");
}

}  // namespace

int main(int argc, char** argv)
{
    // A sound device is not needed to load sounds: OpenAL's null output
    // unless the caller chose otherwise.
    setenv("ALSOFT_DRIVERS", "null", 0);
    if (!readDataFolderConfig("bench_load", config))
        return 1;
    GLFWwindow* window = openHiddenContext("bench_load");
    if (window == nullptr)
        return 1;

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printResults();

    ResourceManager::getInstance()->clear();
    OGLDriver::getInstance()->release();
    closeHiddenContext(window);
    return 0;
}
