// Frame preparation per drawn mesh: what the program does every frame to
// draw the scene (GraphicsManager::getRenderData, then Renderer::render,
// which writes the lights, clears and draws every mesh and deletes the
// render data) against a minimal loop that issues exactly the same OpenGL
// calls with the same values from a flat array prepared once: uniform
// locations and block offsets looked up in advance, no list, no virtual
// calls. Both draw the default town as start-up builds it, seen from the
// start camera, into the same offscreen picture, and the two pictures are
// compared pixel for pixel, so the minimal loop is known to draw the same.
//
// Under `valgrind --tool=callgrind` the figures are instruction counts of
// the main thread. The OpenGL driver's work is not ours (on llvmpipe a draw
// call runs the vertex shaders in the calling thread, thousands of times
// more than either loop's own work), so it is taken out of both sides by
// the callee, from callgrind's inclusive cost of each call into the driver's
// libraries: the minimal loop's driver calls are all taken out; ours are
// taken out call for call as far as the minimal loop makes the same call
// (same entry point, the smaller of the two counts). A driver call that
// only ours makes, or makes more often, such as looking a uniform up by
// name, stays on our side, with everything it costs in the driver. The
// rest of both sides is the same guest code in the same process, counted
// the same way, so the ratio does not depend on the machine.
//
// Run it from the data folder (build/data) under a display:
//   valgrind --tool=callgrind --instr-atstart=no --separate-threads=yes
//       --callgrind-out-file=/tmp/callgrind.bench_frame.%p ./bench_frame
// (--instr-atstart=no keeps the load fast; the program switches the
// instrumentation on around the frames it counts. --separate-threads=yes
// keeps llvmpipe's and OpenAL's threads out of the figures. The program
// finds its dumps in the working folder or /tmp by its process id and
// removes them once read; valgrind's own final dump stays.)
// Without valgrind it times frames only: CPU time of the calling thread per
// frame, the driver's vertex work included, which says little about our
// share; the instruction ratio needs callgrind.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "CallgrindCounts.h"
#include "Figures.h"
#include "HiddenContext.h"
#include "MinimalFrameLoop.h"
#include "QuietOutput.h"

#include <glm/gtc/matrix_transform.hpp>

#include "Graphics/GraphicsManager.h"
#include "Graphics/OGLDriver.h"
#include "Graphics/RModel.h"
#include "Graphics/RShader.h"
#include "Graphics/Renderer.h"
#include "Graphics/UBO.h"
#include "Graphics/Vertex.h"
#include "application/GameConfig.h"
#include "application/GameWorld.h"
#include "physics/PhysicsManager.h"
#include "resources/ResourceManager.h"
#include "scene/SceneManager.h"
#include "scene/TreeComponent.h"

#if defined(__has_include)
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define LINDORA_HAVE_CALLGRIND 1
#endif
#endif

namespace
{

// Small, so that llvmpipe's rasterising does not dominate the timed runs;
// 4:3 like the configured window the camera's projection is made for.
const int kPictureWidth = 160;
const int kPictureHeight = 120;
const int kCountedFrames = 2;

GameConfig config;

// ---------------------------------------------------------------------------
// The town as start-up builds it (GameWorld.h): managers, renderer, wind,
// bus at the map's start, the start camera, the five lights (only the sun
// on), the sky and the display.
using Town = GameWorld;

void buildTown(Town& town)
{
    QuietOutput quiet;
    buildWorld(town, config);
}

void releaseTown(Town& town)
{
    QuietOutput quiet;
    releaseWorld(town);
}

void ourFrame(Town& town)
{
    town.renderer->render(GraphicsManager::getInstance()->getRenderData());
}

// ---------------------------------------------------------------------------
// The offscreen picture both loops draw into: a hidden window's own
// framebuffer has no defined contents to compare.
class Picture
{
public:
    Picture()
    {
        glGenFramebuffers(1, &_framebuffer);
        glGenRenderbuffers(2, _renderbuffers);
        glBindRenderbuffer(GL_RENDERBUFFER, _renderbuffers[0]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kPictureWidth, kPictureHeight);
        glBindRenderbuffer(GL_RENDERBUFFER, _renderbuffers[1]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, kPictureWidth, kPictureHeight);
        glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _renderbuffers[0]);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _renderbuffers[1]);
        glViewport(0, 0, kPictureWidth, kPictureHeight);
    }
    ~Picture()
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteRenderbuffers(2, _renderbuffers);
        glDeleteFramebuffers(1, &_framebuffer);
    }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    bool complete() const { return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE; }
    std::vector<unsigned char> read() const
    {
        std::vector<unsigned char> pixels(size_t(kPictureWidth) * kPictureHeight * 4);
        glReadPixels(0, 0, kPictureWidth, kPictureHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

private:
    GLuint _framebuffer = 0;
    GLuint _renderbuffers[2] = {0, 0};
};

#ifdef LINDORA_HAVE_CALLGRIND
// Frames counted with the instrumentation on only around them. Guest
// instructions are counted alike whether or not callgrind watched the
// frames before, so the untimed frames drawn for the picture check have
// already warmed the driver's caches.
template <typename Frame>
void countFrames(const char* label, Frame frame)
{
    glFinish();
    CALLGRIND_START_INSTRUMENTATION;
    CALLGRIND_ZERO_STATS;
    for (int i = 0; i < kCountedFrames; ++i)
        frame();
    CALLGRIND_DUMP_STATS_AT(label);
    CALLGRIND_STOP_INSTRUMENTATION;
    glFinish();
}
#endif

// Ours without the driver work of the calls the minimal loop makes too.
void printInstructionFigures(const callgrind::Counts& ours, const callgrind::Counts& least, size_t meshes)
{
    const double perMesh = 1.0 / (double(kCountedFrames) * double(meshes));
    uint64_t oursDriverShared = 0, oursDriverExtra = 0, minimalDriver = 0;
    std::vector<std::pair<uint64_t, std::string>> extra;
    for (const auto& [name, cost] : least.driver)
        minimalDriver += cost.inclusive;
    for (const auto& [name, cost] : ours.driver)
    {
        const auto same = least.driver.find(name);
        const uint64_t sharedCalls = same == least.driver.end() ? 0 : std::min(cost.calls, same->second.calls);
        const uint64_t shared = cost.calls == 0 ? 0 : cost.inclusive * sharedCalls / cost.calls;
        oursDriverShared += shared;
        oursDriverExtra += cost.inclusive - shared;
        if (cost.calls > sharedCalls)
        {
            char text[160];
            std::snprintf(text, sizeof text, "%s x%.2f", callgrind::entryPointName(name).c_str(),
                          double(cost.calls - sharedCalls) * perMesh);
            extra.emplace_back(cost.inclusive - shared, text);
        }
    }
    const double oursOwn = double(ours.total - oursDriverShared) * perMesh;
    const double minimalOwn = double(least.total - minimalDriver) * perMesh;
    const double ratio = oursOwn / minimalOwn;
    std::printf("\ninstructions per drawn mesh (%zu meshes, %d frames, callgrind, %s):\n", meshes, kCountedFrames,
                ours.oneThread && least.oneThread ? "main thread" : "ALL threads: run with --separate-threads=yes");
    std::printf("  ours:    %10.0f  (of which %.0f in driver calls the minimal loop does not make)\n", oursOwn,
                double(oursDriverExtra) * perMesh);
    std::printf("  minimal: %10.0f\n", minimalOwn);
    std::printf("  driver work taken out: ours %.0f, minimal %.0f\n", double(oursDriverShared) * perMesh,
                double(minimalDriver) * perMesh);
    std::sort(extra.rbegin(), extra.rend());
    for (size_t i = 0; i < extra.size() && i < 5; ++i)
        std::printf("  extra driver call: %s per mesh, %.0f instructions per mesh\n", extra[i].second.c_str(),
                    double(extra[i].first) * perMesh);
    std::printf("frame preparation: ours/minimal ratio %.3f (ours %.0f, minimal %.0f instructions per mesh)\n", ratio,
                oursOwn, minimalOwn);
    printFigure("frame_prep_instructions_per_mesh", oursOwn, minimalOwn, "ratio<=1.25");
}

// ---------------------------------------------------------------------------
// Timed runs (without valgrind).

Town* town = nullptr;
minimal::MinimalLoop* minimalLoop = nullptr;

template <typename Frame>
void timeFrames(benchmark::State& state, Frame frame)
{
    for (auto _ : state)
    {
        const double start = threadSeconds();
        frame();
        state.SetIterationTime(threadSeconds() - start);
        glFinish();
    }
    state.counters["meshes"] = double(minimalLoop->meshes());
}

void BM_OurFramePreparation(benchmark::State& state)
{
    timeFrames(state, [] { ourFrame(*town); });
}
void BM_MinimalLoop(benchmark::State& state)
{
    timeFrames(state, [] { minimalLoop->frame(); });
}
BENCHMARK(BM_OurFramePreparation)->Iterations(40)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MinimalLoop)->Iterations(40)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // "--keep-dumps": leave callgrind's dumps of the counted frames for
    // callgrind_annotate, to see where the instructions go.
    bool keepDumps = false;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--keep-dumps") == 0)
        {
            keepDumps = true;
            std::copy(argv + i + 1, argv + argc, argv + i);
            --argc;
            break;
        }
    // Sounds load without a sound card on OpenAL's null output.
    setenv("ALSOFT_DRIVERS", "null", 0);
    if (!readDataFolderConfig("bench_frame", config))
        return 1;
    GLFWwindow* window = openHiddenContext("bench_frame");
    if (window == nullptr)
        return 1;

    int status = 0;
    {
        Picture picture;
        Town built;
        buildTown(built);
        town = &built;
        // These frames also warm the driver for the counted ones: llvmpipe
        // compiles its shader variants on first use.
        ourFrame(built);
        glFinish();
        const std::vector<unsigned char> ourPicture = picture.read();

        std::unique_ptr<minimal::MinimalLoop> loop;
        {
            QuietOutput quiet;
            RenderData* data = GraphicsManager::getInstance()->getRenderData();
            loop.reset(new minimal::MinimalLoop(*data, *built.renderer));
            delete data;
        }
        minimalLoop = loop.get();
        loop->frame();
        glFinish();
        const std::vector<unsigned char> minimalPicture = picture.read();

        size_t differing = 0, drawn = 0;
        for (size_t i = 0; i < ourPicture.size(); i += 4)
        {
            differing += !std::equal(&ourPicture[i], &ourPicture[i] + 4, &minimalPicture[i]);
            drawn += ourPicture[i] != ourPicture[4] || ourPicture[i + 1] != ourPicture[5];
        }
        std::printf("%zu meshes drawn; picture %dx%d%s: %zu pixels differ between ours and the minimal loop\n",
                    loop->meshes(), kPictureWidth, kPictureHeight, picture.complete() ? "" : " (INCOMPLETE)",
                    differing);
        if (differing != 0 || loop->meshes() == 0 || drawn == 0)
        {
            std::fprintf(stderr, "bench_frame: the minimal loop does not draw what ours draws; no figures\n");
            status = 1;
        }
#ifdef LINDORA_HAVE_CALLGRIND
        else if (RUNNING_ON_VALGRIND)
        {
            countFrames("bench_frame-ours", [] { ourFrame(*town); });
            countFrames("bench_frame-minimal", [] { minimalLoop->frame(); });
            callgrind::Counts ours, least;
            if (callgrind::readDump("bench_frame-ours", ours, keepDumps) &&
                callgrind::readDump("bench_frame-minimal", least, keepDumps))
                printInstructionFigures(ours, least, loop->meshes());
            else
            {
                std::fprintf(stderr, "bench_frame: callgrind's dumps were not found (run it with "
                                     "--tool=callgrind and the output in the working folder or /tmp)\n");
                status = 1;
            }
        }
#endif
        else
        {
            benchmark::Initialize(&argc, argv);
            benchmark::RunSpecifiedBenchmarks();
            benchmark::Shutdown();
            std::printf("frame preparation: the ours/minimal instruction ratio needs `valgrind --tool=callgrind` "
                        "(see the top of bench/bench_frame.cpp); the times above include the driver's work\n");
        }
        minimalLoop = nullptr;
        town = nullptr;
        releaseTown(built);
    }
    OGLDriver::getInstance()->release();
    closeHiddenContext(window);
    return status;
}
