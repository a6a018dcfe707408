// What a player's frame costs: the default town drawn as the frame loop
// draws it (the mirrors in view, the scene, then the display) at the
// window's size, 1024x768,
// into a 4x multisampled picture resolved as a window's swap resolves it,
// finished before the clock stops. Measured on the wall clock, since
// llvmpipe rasterises on threads of its own; everything compared is
// measured in turns in the same run, so a busy machine slows both sides.
//
// Figures:
//   frame_<view>_ms        the town against the same view with only the sky
//                          and the display drawn (target: at most 2 times)
//   fps_<view>             frames per second of the town (target: 20)
//   frame_<view>_no_multisampling_ms, frame_<view>_no_multisampling_sky_ms
//                          the town and the sky drawn without
//                          multisampling (game.xml's samples="0"),
//                          against the same with 4 samples
//   frame_<view>_whole_ms  the town drawn as before chunks, culling,
//                          sorting and mirrors (everything, the terrain as
//                          one mesh)
//   triangles_<view>       triangles submitted against the whole scene's
//                          (target: at most 15 %)
//   draw_calls_<view>, state_changes_<view>   against the whole scene's
//   mirrors_<view>_ms      the pictures of the bus's mirrors in view,
//                          drawn and finished, against the whole frame
//                          they are part of
//   mirror_passes_<view>   how many mirrors' pictures that frame draws
//   frame_terrain_1024_ms  the start camera over a 1024x1024 terrain (the
//                          town's in its middle) against the town's 512
//   startup_terrain_chunks_ms  cutting the town's terrain into chunks
//                          against the whole start-up (target: 10 %)
// <view> is start_camera or drivers_seat (the bus's driver's eye on the
// main street at the start stop).

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Figures.h"
#include "HiddenContext.h"
#include "QuietOutput.h"

#include "Graphics/GraphicsManager.h"
#include "Graphics/Model.h"
#include "Graphics/OGLDriver.h"
#include "Graphics/RModel.h"
#include "Graphics/Renderer.h"
#include "Graphics/TerrainRenderObject.h"
#include "application/DriverInput.h"
#include "application/GameConfig.h"
#include "application/GameWorld.h"
#include "gui/GUIManager.h"
#include "map/GeneratedGeometry.h"
#include "map/Terrain.h"
#include "map/TerrainChunks.h"
#include "scene/SceneManager.h"
#include "scene/SceneObject.h"

namespace
{

const int kRounds = 15;
const int kWholeRounds = 5;  // the whole scene takes a good part of a second a frame

double wallSeconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

double processSeconds()
{
    timespec now;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The window's picture: drawn multisampled (4x, as the default window),
// resolved into a plain one as the swap of a multisampled window does; with
// 0 samples drawn plain and copied, as a window without multisampling.
class WindowPicture
{
public:
    WindowPicture(int width, int height, int samples) : _width(width), _height(height)
    {
        glGenFramebuffers(2, _fbo);
        glGenRenderbuffers(3, _buffers);
        glBindRenderbuffer(GL_RENDERBUFFER, _buffers[0]);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, _buffers[1]);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, _fbo[0]);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _buffers[0]);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _buffers[1]);
        _complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindRenderbuffer(GL_RENDERBUFFER, _buffers[2]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, _fbo[1]);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _buffers[2]);
        _complete = _complete && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, _fbo[0]);
        glViewport(0, 0, width, height);
    }
    ~WindowPicture()
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteRenderbuffers(3, _buffers);
        glDeleteFramebuffers(2, _fbo);
    }
    WindowPicture(const WindowPicture&) = delete;
    WindowPicture& operator=(const WindowPicture&) = delete;

    bool complete() const { return _complete; }
    void bind() { glBindFramebuffer(GL_FRAMEBUFFER, _fbo[0]); }
    void resolve()
    {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, _fbo[0]);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _fbo[1]);
        glBlitFramebuffer(0, 0, _width, _height, 0, 0, _width, _height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, _fbo[0]);
    }

private:
    GLuint _fbo[2] = {0, 0};
    GLuint _buffers[3] = {0, 0, 0};
    int _width;
    int _height;
    bool _complete = false;
};

// One kind of frame: what is drawn and with which render-list options.
struct FrameKind
{
    RenderListOptions options;
    bool skyOnly = false;
    // Into the picture without multisampling (game.xml's samples="0").
    bool plain = false;
    // The pictures of the mirrors in view first, as the frame loop draws
    // them.
    bool mirrors = true;
};

RenderListOptions wholeScene()
{
    RenderListOptions options;
    options.culling = false;
    options.sortOpaque = false;
    options.terrainChunks = false;
    return options;
}

class Bench
{
public:
    Bench(GameWorld& world, WindowPicture& picture, WindowPicture& plainPicture)
        : _world(world), _picture(picture), _plainPicture(plainPicture)
    {
    }

    // One frame as the frame loop draws it, in seconds of the wall clock.
    double frame(const FrameKind& kind)
    {
        GraphicsManager* graphics = GraphicsManager::getInstance();
        graphics->setRenderListOptions(kind.options);
        WindowPicture& picture = kind.plain ? _plainPicture : _picture;
        picture.bind();
        glFinish();
        const double start = wallSeconds();
        if (kind.mirrors && !kind.skyOnly)
        {
            _world.renderer->renderMirrors();
            _mirrorPasses = _world.renderer->getLastMirrorPasses();
            _mirrorStats = _world.renderer->getLastMirrorStats();
            // The passes on their own: finished before the frame's list is
            // made, which they would otherwise overlap a little.
            if (_mirrorPasses > 0)
                glFinish();
            _mirrorMs.push_back((wallSeconds() - start) * 1000.0);
        }
        RenderData* data = graphics->getRenderData();
        if (kind.skyOnly)
        {
            RenderList sky;
            for (RenderListElement& element : data->renderList)
                if (element.getMesh()->material.shader == ST_SKY)
                    sky.push_back(element);
            data->renderList.clear();
            for (RenderListElement& element : sky)
                data->renderList.push_back(element);
        }
        _world.renderer->render(data);
        _stats = _world.renderer->getLastFrameStats();
        _world.renderer->renderGUI(_world.display.gui->getGUIRenderList());
        picture.resolve();
        glFinish();
        const double seconds = wallSeconds() - start;
        graphics->setRenderListOptions(RenderListOptions());
        return seconds;
    }

    // Median milliseconds of each kind, drawn in turns, after one untimed
    // frame of each (llvmpipe compiles its shader variants on first use).
    std::vector<double> inTurns(const std::vector<FrameKind>& kinds, int rounds)
    {
        std::vector<std::vector<double>> times(kinds.size());
        for (const FrameKind& kind : kinds)
            frame(kind);
        _mirrorMs.clear();
        for (int round = 0; round < rounds; ++round)
            for (size_t k = 0; k < kinds.size(); ++k)
                times[k].push_back(frame(kinds[k]) * 1000.0);
        std::vector<double> medians;
        for (const std::vector<double>& t : times)
            medians.push_back(median(t));
        return medians;
    }

    const RenderStats& stats() const { return _stats; }
    // The last frame's mirror passes, all together, and the median
    // milliseconds they took in the frames of the last inTurns.
    size_t mirrorPasses() const { return _mirrorPasses; }
    const RenderStats& mirrorStats() const { return _mirrorStats; }
    double mirrorMs() const { return median(_mirrorMs); }

private:
    GameWorld& _world;
    WindowPicture& _picture;
    WindowPicture& _plainPicture;
    RenderStats _stats;
    size_t _mirrorPasses = 0;
    RenderStats _mirrorStats;
    std::vector<double> _mirrorMs;
};

void measureView(Bench& bench, const char* view)
{
    const FrameKind town;
    FrameKind sky;
    sky.skyOnly = true;
    FrameKind whole;
    whole.options = wholeScene();
    whole.mirrors = false;  // as before mirrors
    FrameKind plain;
    plain.plain = true;
    FrameKind plainSky = sky;
    plainSky.plain = true;

    const std::vector<double> ms = bench.inTurns({town, sky, plain, plainSky}, kRounds);
    const double mirrorMs = bench.mirrorMs();
    const double wholeMs = bench.inTurns({whole}, kWholeRounds)[0];
    bench.frame(whole);
    const RenderStats all = bench.stats();
    bench.frame(town);
    const RenderStats drawn = bench.stats();
    const size_t passes = bench.mirrorPasses();
    const RenderStats mirrors = bench.mirrorStats();

    std::printf("%s: town %.1f ms (%.1f FPS), sky and display %.1f ms, whole scene %.1f ms; %zu of %zu triangles, "
                "%zu of %zu draw calls, %zu of %zu state changes\n",
                view, ms[0], 1000.0 / ms[0], ms[1], wholeMs, drawn.triangles, all.triangles, drawn.drawCalls,
                all.drawCalls, drawn.stateChanges(), all.stateChanges());
    const std::string v(view);
    printFigure(("frame_" + v + "_ms").c_str(), ms[0], ms[1], "ratio<=2.0");
    printFigure(("fps_" + v).c_str(), 1000.0 / ms[0], -1.0, ">=20");
    printFigure(("frame_" + v + "_whole_ms").c_str(), wholeMs, ms[1], "-");
    std::printf("%s: without multisampling (samples=\"0\") town %.1f ms (%.1f FPS), sky and display %.1f ms\n", view,
                ms[2], 1000.0 / ms[2], ms[3]);
    printFigure(("frame_" + v + "_no_multisampling_ms").c_str(), ms[2], ms[0], "-");
    printFigure(("frame_" + v + "_no_multisampling_sky_ms").c_str(), ms[3], ms[1], "-");
    printFigure(("triangles_" + v).c_str(), double(drawn.triangles), double(all.triangles),
                v == "start_camera" ? "ratio<=0.15" : "-");
    printFigure(("draw_calls_" + v).c_str(), double(drawn.drawCalls), double(all.drawCalls), "-");
    printFigure(("state_changes_" + v).c_str(), double(drawn.stateChanges()), double(all.stateChanges()), "-");

    std::printf("%s: %zu mirror passes (%zu triangles, %zu draw calls) take %.1f ms of the town's %.1f ms\n", view,
                passes, mirrors.triangles, mirrors.drawCalls, mirrorMs, ms[0]);
    printFigure(("mirrors_" + v + "_ms").c_str(), mirrorMs, ms[0], "-");
    printFigure(("mirror_passes_" + v).c_str(), double(passes), -1.0, "-");
}

// The town's height map read back from its terrain (heights are pixel /
// 255 x 20), in the middle of one twice as wide and high, mirrored
// outwards. Both grids put vertex (c, r) at (-W/2 + c, H/2 - r), so the
// town's ground stands where it stood.
HeightMap doubledHeightMap(const RModel& terrain, int width, int height)
{
    std::vector<unsigned char> small(size_t(width) * size_t(height));
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c)
        {
            const float y = terrain.getVertices()[size_t(c) + size_t(width) * size_t(r)].position.y;
            // Grid row r is image row H - 1 - r.
            small[size_t(c) + size_t(width) * size_t(height - 1 - r)] =
                static_cast<unsigned char>(std::clamp(int(y / 20.0f * 255.0f + 0.5f), 0, 255));
        }
    HeightMap map;
    map.width = 2 * width;
    map.height = 2 * height;
    auto mirror = [](int i, int n) {
        i %= 2 * n;
        return i < n ? i : 2 * n - 1 - i;
    };
    for (int r = 0; r < map.height; ++r)
        for (int c = 0; c < map.width; ++c)
        {
            const int sc = mirror(c - width / 2 + 2 * width, width);
            const int sr = mirror(r - height / 2 + 2 * height, height);
            map.luminance.push_back(small[size_t(sc) + size_t(width) * size_t(sr)]);
        }
    return map;
}

// `larger` keeps the larger terrain's model, which must outlive its render
// object (deleted with the graphics manager's components at release).
void measureLargerMap(Bench& bench, GameWorld& world, std::unique_ptr<RModel>& larger)
{
    SceneObject* terrainObject = world.scene->getSceneObject("terrain");
    RenderObject* terrain =
        terrainObject != nullptr ? static_cast<RenderObject*>(terrainObject->getComponent(CT_RENDER_OBJECT)) : nullptr;
    RModel* model = terrain != nullptr ? terrain->getModel() : nullptr;
    int width = 0, height = 0;
    if (model == nullptr || !findTerrainGrid(model->getVertices(), model->getQuantumOfVertices(), model->getIndices(),
                                             model->getIndicesSize(), width, height))
    {
        std::fprintf(stderr, "bench_view: the town has no terrain grid; no figure for the larger map\n");
        return;
    }

    RenderObject* largerTerrain = nullptr;
    {
        QuietOutput quiet;
        const HeightMap map = doubledHeightMap(*model, width, height);
        Model* built = createGeneratedModel(buildTerrainGeometry(map, 20.0f, model->getMesh(0)->material));
        larger.reset(new RModel("", built));
        delete built;
        largerTerrain = GraphicsManager::getInstance()->addRenderObject(createTerrainRenderObject(larger.get()));
        world.scene->addSceneObject("terrain1024")->addComponent(largerTerrain);
    }

    // In turns: the town on its own ground, then on the larger one.
    std::vector<std::vector<double>> times(2);
    const FrameKind town;
    for (int round = -1; round < kRounds; ++round)
        for (int side = 0; side < 2; ++side)
        {
            terrain->setIsActive(side == 0);
            largerTerrain->setIsActive(side == 1);
            const double ms = bench.frame(town) * 1000.0;
            if (round >= 0)
                times[size_t(side)].push_back(ms);
        }
    terrain->setIsActive(true);
    largerTerrain->setIsActive(false);
    std::printf("start camera over a %dx%d terrain: %.1f ms, over the town's %dx%d: %.1f ms\n", 2 * width,
                2 * height, median(times[1]), width, height, median(times[0]));
    printFigure("frame_terrain_1024_ms", median(times[1]), median(times[0]), "ratio<=1.3");
}

}  // namespace

int main()
{
    // Sounds load without a sound card on OpenAL's null output.
    setenv("ALSOFT_DRIVERS", "null", 0);
    GameConfig config;
    if (!readDataFolderConfig("bench_view", config))
        return 1;
    GLFWwindow* window = openHiddenContext("bench_view");
    if (window == nullptr)
        return 1;
    {
        WindowPicture picture(config.windowWidth, config.windowHeight, 4);
        WindowPicture plainPicture(config.windowWidth, config.windowHeight, 0);
        if (!picture.complete() || !plainPicture.complete())
            std::fprintf(stderr, "bench_view: a window picture is incomplete\n");
        picture.bind();
        GameWorld world;
        std::unique_ptr<RModel> largerTerrain;
        double startupCpu = 0.0;
        {
            QuietOutput quiet;
            const double start = processSeconds();
            buildWorld(world, config);
            startupCpu = processSeconds() - start;
        }
        startPhysics(world);
        Bench bench(world, picture, plainPicture);

        measureView(bench, "start_camera");
        measureLargerMap(bench, world, largerTerrain);

        // Cutting the town's terrain again, as start-up did.
        SceneObject* terrainObject = world.scene->getSceneObject("terrain");
        Component* terrain = terrainObject != nullptr ? terrainObject->getComponent(CT_RENDER_OBJECT) : nullptr;
        if (terrain != nullptr)
        {
            std::vector<double> times;
            for (int i = 0; i < 3; ++i)
            {
                QuietOutput quiet;
                const double start = processSeconds();
                delete createTerrainRenderObject(static_cast<RenderObject*>(terrain)->getModel());
                times.push_back(processSeconds() - start);
            }
            std::printf("start-up %.0f ms of CPU, of which cutting the terrain into chunks %.1f ms\n",
                        startupCpu * 1000.0, median(times) * 1000.0);
            printFigure("startup_terrain_chunks_ms", median(times) * 1000.0, startupCpu * 1000.0, "ratio<=0.10");
        }

        // The driver's seat at the start stop, the bus down on its springs.
        for (int i = 0; i < 60; ++i)
            simulationStep(world, 1.0f / 60.0f);
        toggleDriverCamera(world.camera, world.bus);
        measureView(bench, "drivers_seat");

        stopPhysics(world);
        QuietOutput quiet;
        releaseWorld(world);
        largerTerrain.reset();
    }
    OGLDriver::getInstance()->release();
    closeHiddenContext(window);
    return 0;
}
