// The default town's load as start-up does it, split into phases: the
// renderer (its shaders compiled and linked), the bus, then the map's own
// phases as the scene manager reports them (scene file, terrain, objects,
// roads) and the sky. Run from the data folder (`./lindora bench` does) under
// a display: it opens a hidden OpenGL 3.3 window.
//
// Each run starts cold for our side: the resource cache is emptied between
// runs, so models, textures and shaders are read, parsed and uploaded every
// time (the operating system's file cache stays warm). Times are wall-clock:
// uploads and the driver's shader compiler run in the driver, and llvmpipe
// may use threads of its own. After the runs: a table of each phase's mean
// in milliseconds.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "HiddenContext.h"
#include "QuietOutput.h"

#include "Graphics/GraphicsManager.h"
#include "Graphics/LoadTexture.h"
#include "Graphics/OGLDriver.h"
#include "Graphics/Renderer.h"
#include "application/GameConfig.h"
#include "physics/PhysicsManager.h"
#include "resources/ResourceManager.h"
#include "scene/SceneManager.h"
#include "sound/SoundManager.h"
#include "vehicle/Bus.h"

namespace
{

using Clock = std::chrono::steady_clock;

// Milliseconds summed per phase over all runs, in the order phases first ended.
struct PhaseTimes
{
    std::vector<std::string> order;
    std::map<std::string, double> total;
    int runs = 0;

    void add(const std::string& phase, double ms)
    {
        if (total.find(phase) == total.end())
            order.push_back(phase);
        total[phase] += ms;
    }
};

PhaseTimes phases;
GameConfig config;

double msSince(Clock::time_point& mark)
{
    const Clock::time_point now = Clock::now();
    const double ms = std::chrono::duration<double, std::milli>(now - mark).count();
    mark = now;
    return ms;
}

void loadTown(benchmark::State& state)
{
    for (auto _ : state)
    {
        QuietOutput quiet;
        Clock::time_point mark = Clock::now();
        PhysicsManager* physics = new PhysicsManager;
        SoundManager* sound = new SoundManager;
        SceneManager* scene = new SceneManager(physics, sound);
        phases.add("managers", msSince(mark));

        Renderer* renderer = new Renderer(config.windowWidth, config.windowHeight);
        phases.add("renderer (shaders)", msSince(mark));

        Bus* bus = new Bus(scene, physics, sound, config.busModel);
        phases.add("bus", msSince(mark));

        scene->setLoadPhaseCallback([&mark](const char* phase) { phases.add(phase, msSince(mark)); });
        scene->loadScene(config.mapName);

        const char* faces[6] = {"Skybox/rt.bmp", "Skybox/lt.bmp", "Skybox/up.bmp",
                                "Skybox/dn.bmp", "Skybox/ft.bmp", "Skybox/bk.bmp"};
        RTextureCubeMap* sky = loadTextureCubeMap(faces, true);
        scene->addSky(sky);
        glFinish();
        phases.add("sky", msSince(mark));
        ++phases.runs;

        // Torn down as shutdown does, untimed.
        state.PauseTiming();
        bus->drop();
        sound->drop();
        physics->drop();
        renderer->drop();
        delete scene;
        GraphicsManager::getInstance()->release();
        delete sky;
        ResourceManager::getInstance()->clear();
        state.ResumeTiming();
    }
}
BENCHMARK(loadTown)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void printTable()
{
    if (phases.runs == 0)
        return;
    double sum = 0.0;
    std::printf("\ndefault town load, mean of %d runs\n%-22s %10s\n", phases.runs, "phase", "ms");
    for (const std::string& phase : phases.order)
    {
        const double ms = phases.total[phase] / phases.runs;
        sum += ms;
        std::printf("%-22s %10.1f\n", phase.c_str(), ms);
    }
    std::printf("%-22s %10.1f\n", "total", sum);
}

}  // namespace

int main(int argc, char** argv)
{
    // A sound device is not needed to load sounds: OpenAL's null output
    // unless the caller chose otherwise.
    setenv("ALSOFT_DRIVERS", "null", 0);
    {
        QuietOutput quiet;
        loadGameConfig("game.xml", config);
    }
    if (config.mapName.empty())
    {
        std::fprintf(stderr, "bench_load runs in the data folder (build/data): game.xml names no map here\n");
        return 1;
    }
    GLFWwindow* window = openHiddenContext("bench_load");
    if (window == nullptr)
        return 1;

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printTable();

    ResourceManager::getInstance()->clear();
    OGLDriver::getInstance()->release();
    closeHiddenContext(window);
    return 0;
}
