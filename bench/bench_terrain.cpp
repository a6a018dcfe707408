// A map's terrain build, height-map file to mended model to triangle-mesh
// ground body, as the scene loader does it (loadTerrainModel, an RModel, the
// physics manager's triangle-mesh body), against assimp importing the same
// grid from an OBJ file in memory with smooth normals, tangent space and
// vertex joining, plus bare Bullet building its BVH over assimp's triangles.
// Both sides start from a file and end with a collision hierarchy; ours also
// uploads the model, so it runs under a hidden OpenGL window.
//
// Times are the CPU time of the calling thread, so that other processes on
// the machine do not blur the ratio; freed memory stays in the process and
// each case runs once untimed first (page faults of fresh memory cost about
// 3 ms per megabyte on a virtual machine and would be counted again every
// run). Our build runs at 256, 512 and 1024 a side for its growth, in rounds
// that give every size the same number of pixels and put the smaller sizes
// on both sides of the largest (see registerLindoraRounds), with each build
// timed phase by phase. Reading, the grid, the mender and the upload are
// linear in the number of pixels, and so is our body, whose hierarchies
// cover fixed runs of triangles: per pixel, a 1024x1024 build executes the
// instructions a 256x256 one does (callgrind). Bullet's single hierarchy
// over all triangles is not linear (it passes over all triangles once per
// tree level, n log n), so it is timed alone too. After the runs: the ratio
// line, the growth lines and each size's build split into its phases.

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "Figures.h"
#include "HiddenContext.h"
#include "QuietOutput.h"
#include <btBulletCollisionCommon.h>

#include "Graphics/LoadMaterial.h"
#include "Graphics/Model.h"
#include "Graphics/OGLDriver.h"
#include "Graphics/RModel.h"
#include "map/Terrain.h"
#include "physics/PhysicalBodyBvtTriangleMesh.h"
#include "physics/PhysicsManager.h"

#ifdef LINDORA_HAVE_ASSIMP
#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#endif

namespace
{

constexpr float kMaxHeight = 20.0f;
const char* const kMaterialFile = "heightmap_mat.xml";
const char* const kMaterial = R"(<?xml version="1.0" encoding="UTF-8"?>
<Materials>
    <Material type="solid" name="grass" ambient="0,0,0,1" diffuse="1,1,1,1" specular="0,0,0,1" diffuse_texture="" normalmap_texture="" shininess="1" transparency="0" offset="0,0" scale="64,64"/>
</Materials>
)";

// Rolling hills with a little roughness, as an artist's height map looks;
// top image row first.
std::vector<unsigned char> hills(int size)
{
    std::vector<unsigned char> pixels(size_t(size) * size_t(size));
    uint32_t noise = 12345u;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            noise = noise * 1664525u + 1013904223u;
            const float h = 0.5f + 0.25f * std::sin(float(x) / 40.0f) * std::cos(float(y) / 33.0f) +
                            0.2f * std::sin(float(x + 2 * y) / 71.0f) + float(noise >> 28) / 600.0f;
            pixels[size_t(x) + size_t(size) * size_t(y)] = static_cast<unsigned char>(std::lround(h * 230.0f));
        }
    return pixels;
}

void put(std::string& s, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        s += char((v >> (8 * i)) & 0xFF);
}

// An 8-bit grey-palette BMP, bottom row first as BMP stores it.
std::string greyBmp(const std::vector<unsigned char>& pixels, int size)
{
    const uint32_t rowBytes = (uint32_t(size) + 3u) & ~3u;
    std::string s = "BM";
    put(s, 54 + 1024 + rowBytes * uint32_t(size), 4);
    put(s, 0, 4);
    put(s, 54 + 1024, 4);
    for (uint32_t v : {40u, uint32_t(size), uint32_t(size)})
        put(s, v, 4);
    put(s, 1, 2);
    put(s, 8, 2);
    for (uint32_t v : {0u, rowBytes * uint32_t(size), 2835u, 2835u, 256u, 0u})
        put(s, v, 4);
    for (uint32_t i = 0; i < 256; ++i)
        put(s, i | (i << 8) | (i << 16), 4);
    for (int y = size - 1; y >= 0; --y)
    {
        std::string row(pixels.begin() + size_t(y) * size_t(size), pixels.begin() + size_t(y + 1) * size_t(size));
        row.resize(rowBytes, '\0');
        s += row;
    }
    return s;
}

// The same grid as the terrain builder makes, as OBJ text: positions,
// texture coordinates and the triangles (a, b, d), (d, b, e) of every cell.
std::string gridObj(const std::vector<unsigned char>& pixels, int size)
{
    std::string obj;
    obj.reserve(size_t(size) * size_t(size) * 90);
    char line[192];
    for (int r = 0; r < size; ++r)
        for (int c = 0; c < size; ++c)
        {
            const unsigned char pixel = pixels[size_t(c) + size_t(size) * size_t(size - 1 - r)];
            std::snprintf(line, sizeof line, "v %g %g %g\nvt %g %g\n", -size / 2.0 + c, pixel / 255.0 * kMaxHeight,
                          size / 2.0 - r, 64.0 * c / size, 64.0 * r / size);
            obj += line;
        }
    for (int r = 0; r + 1 < size; ++r)
        for (int c = 0; c + 1 < size; ++c)
        {
            const int a = c + size * r + 1, b = a + 1, d = a + size, e = d + 1;
            std::snprintf(line, sizeof line, "f %d/%d %d/%d %d/%d\nf %d/%d %d/%d %d/%d\n", a, a, b, b, d, d, d, d,
                          b, b, e, e);
            obj += line;
        }
    return obj;
}

std::string heightMapName(int size) { return "heightmap" + std::to_string(size) + ".bmp"; }

const std::vector<unsigned char>& heightPixels(int size)
{
    static std::map<int, std::vector<unsigned char>> cache;
    auto it = cache.find(size);
    if (it == cache.end())
        it = cache.emplace(size, hills(size)).first;
    return it->second;
}

PhysicsManager* physics = nullptr;

// A build's CPU time by phase.
struct Phases
{
    double read = 0.0;    // material file and height map
    double grid = 0.0;    // the grid and the mender
    double upload = 0.0;  // the model's arrays and buffers (Model, RModel)
    double body = 0.0;    // the triangle-mesh body
    double total() const { return read + grid + upload + body; }
};

// One build as the scene loader does it: loadTerrainModel's steps (material,
// height map, geometry, model) one by one so that each can be timed, an
// RModel, the physics manager's triangle-mesh body. False when the height
// map was refused.
bool buildLindora(int size, Phases& phases, size_t& verticesOut)
{
    const std::string path = heightMapName(size);
    QuietOutput quiet;
    double t[5];
    t[0] = threadSeconds();
    MaterialLoader materialLoader;
    materialLoader.openFile(kMaterialFile);
    const Material material = materialLoader.loadMaterial("grass", "");
    HeightMap map;
    if (!readHeightMap(path.c_str(), map))
        return false;
    t[1] = threadSeconds();
    GeneratedGeometry geometry = buildTerrainGeometry(map, kMaxHeight, material);
    t[2] = threadSeconds();
    Model* model = createGeneratedModel(std::move(geometry));
    RModel* ground = new RModel("", model);
    delete model;
    t[3] = threadSeconds();
    PhysicalBodyBvtTriangleMesh* body = physics->createPhysicalBodyBvtTriangleMesh(ground, 1, 30);
    t[4] = threadSeconds();
    phases = {t[1] - t[0], t[2] - t[1], t[3] - t[2], t[4] - t[3]};
    verticesOut = ground->getQuantumOfVertices();
    physics->removePhysicalBody(body);
    delete ground;
    return true;
}

// Our builds run in rounds with the same number of pixels at every size:
// eight builds at 256, two at 512, one at 1024, two at 512, eight at 256. A
// machine whose speed drifts during a round then weighs on the sizes alike.
// Per size, one entry per round: the mean of its builds.
constexpr int kRounds = 5;
constexpr int kSizes[] = {256, 512, 1024};
std::map<int, std::vector<Phases>> lindoraRounds;
std::map<int, size_t> lindoraVertices;
std::map<int, double> lindoraCold;  // the untimed first build

struct RoundSum
{
    Phases sum;
    int builds = 0;
};
std::map<int, std::vector<RoundSum>> roundSums;

// `round` is -1 for the untimed first build.
void lindoraBuilds(benchmark::State& state, int size, int round)
{
    for (auto _ : state)
    {
        Phases phases;
        if (!buildLindora(size, phases, lindoraVertices[size]))
        {
            state.SkipWithError("the height map was refused");
            return;
        }
        state.SetIterationTime(phases.total());
        if (round < 0)
        {
            lindoraCold[size] = phases.total();
            continue;
        }
        std::vector<RoundSum>& sums = roundSums[size];
        sums.resize(std::max(sums.size(), size_t(round + 1)));
        RoundSum& r = sums[size_t(round)];
        r.sum.read += phases.read;
        r.sum.grid += phases.grid;
        r.sum.upload += phases.upload;
        r.sum.body += phases.body;
        ++r.builds;
    }
    state.counters["vertices_out"] = double(lindoraVertices[size]);
}

void registerLindoraRounds()
{
    for (int size : kSizes)
        benchmark::RegisterBenchmark(("BM_LindoraTerrain/" + std::to_string(size) + "/untimed").c_str(),
                                     [size](benchmark::State& state) { lindoraBuilds(state, size, -1); })
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    for (int round = 0; round < kRounds; ++round)
        for (int size : {256, 512, 1024, 512, 256})
            benchmark::RegisterBenchmark(
                ("BM_LindoraTerrain/" + std::to_string(size) + "/round:" + std::to_string(round + 1)).c_str(),
                [size, round](benchmark::State& state) { lindoraBuilds(state, size, round); })
                ->Iterations(size == 1024 ? 1 : (1024 / size) * (1024 / size) / 2)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
}

// The rounds' means, once all have run.
void finishRounds()
{
    for (const auto& [size, sums] : roundSums)
        for (const RoundSum& r : sums)
        {
            const double n = r.builds > 0 ? double(r.builds) : 1.0;
            lindoraRounds[size].push_back({r.sum.read / n, r.sum.grid / n, r.sum.upload / n, r.sum.body / n});
        }
}

// The median over the rounds of one phase (or the total) per pixel, in ns.
double nsPerPixel(int size, double (*phase)(const Phases&))
{
    std::vector<double> values;
    for (const Phases& p : lindoraRounds[size])
        values.push_back(phase(p) / (double(size) * double(size)) * 1e9);
    return median(values);
}

std::string decimal(double value, int digits)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", digits, value);
    return text;
}

struct Result
{
    double seconds = 0.0;      // mean per timed run
    double best = 1e30;        // fastest timed run: the least disturbed by other processes
    std::vector<double> runs;  // every timed run
    double coldSeconds = 0.0;  // the untimed first run
};
std::map<int, Result> bvhResults;

// Bare Bullet alone: one quantized BVH over all the grid's triangles, read
// in place, as the reference side builds it. Its build splits every level of
// the hierarchy over all triangles, so it grows as n log n; our body splits
// the triangles into runs to stay linear.
double buildBulletBvh(const std::vector<MeshMender::Vertex>& vertices, std::vector<unsigned int>& indices)
{
    const double start = threadSeconds();
    btTriangleIndexVertexArray* triangles = new btTriangleIndexVertexArray(
        int(indices.size() / 3), reinterpret_cast<int*>(indices.data()), 3 * int(sizeof(int)), int(vertices.size()),
        const_cast<btScalar*>(&vertices[0].pos.x), int(sizeof(MeshMender::Vertex)));
    btBvhTriangleMeshShape* shape = new btBvhTriangleMeshShape(triangles, true, true);
    const double seconds = threadSeconds() - start;
    benchmark::DoNotOptimize(shape);
    delete shape;
    delete triangles;
    return seconds;
}

void BM_BulletBvh(benchmark::State& state)
{
    const int size = int(state.range(0));
    std::vector<MeshMender::Vertex> vertices;
    std::vector<unsigned int> indices;
    buildTerrainGrid(heightPixels(size).data(), size, size, kMaxHeight, glm::vec2(0.0f), glm::vec2(64.0f), vertices,
                     indices);
    Result result;
    result.coldSeconds = buildBulletBvh(vertices, indices);
    double total = 0.0;
    for (auto _ : state)
    {
        const double seconds = buildBulletBvh(vertices, indices);
        state.SetIterationTime(seconds);
        total += seconds;
        result.best = std::min(result.best, seconds);
        result.runs.push_back(seconds);
    }
    result.seconds = total / double(state.iterations());
    bvhResults[size] = result;
}

#ifdef LINDORA_HAVE_ASSIMP
struct AssimpResult
{
    double importSeconds = 0.0;
    double bulletSeconds = 0.0;
    double coldSeconds = 0.0;
    size_t verticesOut = 0;
};
std::map<int, AssimpResult> assimpResults;

// One import and BVH build; false with `error` set when assimp failed.
bool buildAssimp(const std::string& obj, double& importSeconds, double& bulletSeconds, size_t& verticesOut,
                 std::string& error)
{
    Assimp::Importer importer;
    // The terrain's creases: normals split only above 90 degrees (cosine 0),
    // tangents above 45.6 degrees (cosine 0.7).
    importer.SetPropertyFloat(AI_CONFIG_PP_GSN_MAX_SMOOTHING_ANGLE, 90.0f);
    importer.SetPropertyFloat(AI_CONFIG_PP_CT_MAX_SMOOTHING_ANGLE, 45.6f);
    double start = threadSeconds();
    const aiScene* scene = importer.ReadFileFromMemory(
        obj.data(), obj.size(), aiProcess_GenSmoothNormals | aiProcess_CalcTangentSpace | aiProcess_JoinIdenticalVertices,
        "obj");
    importSeconds = threadSeconds() - start;
    if (scene == nullptr || scene->mNumMeshes != 1)
    {
        error = scene == nullptr ? importer.GetErrorString() : "assimp made more than one mesh";
        return false;
    }
    const aiMesh* mesh = scene->mMeshes[0];
    verticesOut = mesh->mNumVertices;

    // Bare Bullet: the BVH over assimp's own arrays, with no copy of the
    // vertices; only the face list becomes a flat index array.
    start = threadSeconds();
    std::vector<int> indices(size_t(mesh->mNumFaces) * 3);
    for (unsigned f = 0; f < mesh->mNumFaces; ++f)
        for (unsigned k = 0; k < 3; ++k)
            indices[size_t(f) * 3 + k] = int(mesh->mFaces[f].mIndices[k]);
    btTriangleIndexVertexArray* triangles = new btTriangleIndexVertexArray(
        int(mesh->mNumFaces), indices.data(), 3 * int(sizeof(int)), int(mesh->mNumVertices),
        reinterpret_cast<btScalar*>(mesh->mVertices), int(sizeof(aiVector3D)));
    btBvhTriangleMeshShape* shape = new btBvhTriangleMeshShape(triangles, true, true);
    bulletSeconds = threadSeconds() - start;
    benchmark::DoNotOptimize(shape);
    delete shape;
    delete triangles;
    return true;
}

void BM_AssimpAndBullet(benchmark::State& state)
{
    const int size = int(state.range(0));
    const std::string obj = gridObj(heightPixels(size), size);
    AssimpResult result;
    double import = 0.0, bullet = 0.0;
    std::string error;
    if (!buildAssimp(obj, import, bullet, result.verticesOut, error))
    {
        state.SkipWithError(error.c_str());
        return;
    }
    result.coldSeconds = import + bullet;
    for (auto _ : state)
    {
        buildAssimp(obj, import, bullet, result.verticesOut, error);
        state.SetIterationTime(import + bullet);
        result.importSeconds += import;
        result.bulletSeconds += bullet;
    }
    result.importSeconds /= double(state.iterations());
    result.bulletSeconds /= double(state.iterations());
    assimpResults[size] = result;
    state.counters["vertices_out"] = double(result.verticesOut);
}
#endif

// Keep freed memory in the process (see the top of this file). The 1024
// grid's arrays are larger than the biggest block glibc will serve from the
// heap instead of a fresh mapping (32 MB), so fresh mappings are turned off
// altogether: otherwise only that size would pay for its page faults in
// every run and its growth would look worse than it is.
void keepFreedMemory()
{
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
}

// The height maps live in a fresh folder that becomes the data folder.
bool enterDataFolder()
{
    char folder[] = "/tmp/bench_terrain.XXXXXX";
    if (mkdtemp(folder) == nullptr || chdir(folder) != 0)
        return false;
    std::ofstream(kMaterialFile) << kMaterial;
    for (int size : {256, 512, 1024})
        std::ofstream(heightMapName(size), std::ios::binary) << greyBmp(heightPixels(size), size);
    return true;
}

void leaveDataFolder()
{
    for (int size : {256, 512, 1024})
        std::remove(heightMapName(size).c_str());
    std::remove(kMaterialFile);
    char folder[4096];
    if (getcwd(folder, sizeof folder) != nullptr && chdir("/") == 0)
        rmdir(folder);
}

}  // namespace

BENCHMARK(BM_BulletBvh)->Arg(256)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BulletBvh)->Arg(512)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BulletBvh)->Arg(1024)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
#ifdef LINDORA_HAVE_ASSIMP
BENCHMARK(BM_AssimpAndBullet)->Arg(512)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
#endif

int main(int argc, char** argv)
{
    GLFWwindow* window = openHiddenContext("bench_terrain");
    if (window == nullptr)
        return 1;
    if (!enterDataFolder())
    {
        std::fprintf(stderr, "bench_terrain: cannot make a temporary data folder\n");
        return 1;
    }
    physics = new PhysicsManager;

    // "--profile=N" or "--profile=N,B": B builds of N x N (one by default)
    // and nothing else, for perf or callgrind. With more than one, memory is
    // kept as in the benchmark below and an untimed build comes first, so
    // that a profile shows the warm builds the figures time.
    if (argc == 2 && std::strncmp(argv[1], "--profile=", 10) == 0)
    {
        char* end = nullptr;
        const int size = int(std::strtol(argv[1] + 10, &end, 10));
        const int builds = *end == ',' ? std::atoi(end + 1) : 1;
        size_t vertices = 0;
        double seconds = -1.0;
        Phases phases;
        if ((size == 256 || size == 512 || size == 1024) && builds >= 1)
        {
            if (builds > 1)
            {
                keepFreedMemory();
                buildLindora(size, phases, vertices);
            }
            std::vector<double> runs;
            for (int b = 0; b < builds && buildLindora(size, phases, vertices); ++b)
                runs.push_back(phases.total());
            if (runs.size() == size_t(builds))
                seconds = median(runs);
        }
        std::printf("terrain %dx%d: %d builds, median %.1f ms, %zu vertices\n", size, size, builds, seconds * 1e3,
                    vertices);
        physics->drop();
        leaveDataFolder();
        return seconds < 0.0 ? 1 : 0;
    }

    keepFreedMemory();
    registerLindoraRounds();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    finishRounds();

    const bool haveOurs = lindoraRounds[256].size() == size_t(kRounds) &&
                          lindoraRounds[512].size() == size_t(kRounds) &&
                          lindoraRounds[1024].size() == size_t(kRounds);
    const auto total = [](const Phases& p) { return p.total(); };
#ifdef LINDORA_HAVE_ASSIMP
    const auto theirs = assimpResults.find(512);
    if (haveOurs && theirs != assimpResults.end())
    {
        const AssimpResult& a = theirs->second;
        const double reference = a.importSeconds + a.bulletSeconds;
        const double ours = nsPerPixel(512, total) * 512.0 * 512.0 * 1e-9;
        std::printf("terrain 512x512: lindora/(assimp + bare Bullet) ratio %.3f (lindora %.1f ms, median of %d "
                    "rounds; assimp import %.1f ms + Bullet BVH %.1f ms = %.1f ms; first cold runs %.1f ms and "
                    "%.1f ms, ratio %.3f); vertices out %zu and %zu\n",
                    ours / reference, ours * 1e3, kRounds, a.importSeconds * 1e3, a.bulletSeconds * 1e3,
                    reference * 1e3, lindoraCold[512] * 1e3, a.coldSeconds * 1e3, lindoraCold[512] / a.coldSeconds,
                    lindoraVertices[512], a.verticesOut);
        printFigure("terrain_build_512_ms", ours * 1e3, reference * 1e3, "-");
    }
#else
    std::printf("terrain 512x512: no assimp in this build, no ratio\n");
#endif
    if (haveOurs)
    {
        // Linear growth: the time per height-map pixel at 1024x1024 against
        // 256x256, sixteen times fewer pixels; medians over the rounds. The
        // rounds' own ratios show how far the machine moved the figure.
        std::vector<double> roundRatios;
        for (int r = 0; r < kRounds; ++r)
            roundRatios.push_back(lindoraRounds[1024][r].total() / (16.0 * lindoraRounds[256][r].total()));
        std::sort(roundRatios.begin(), roundRatios.end());
        std::string ratios;
        for (double ratio : roundRatios)
            ratios += (ratios.empty() ? "" : ", ") + decimal(ratio, 3);
        const double small = nsPerPixel(256, total);
        const double large = nsPerPixel(1024, total);
        std::printf("terrain build growth 256x256 -> 1024x1024: time per pixel ratio %.3f (%.0f ns -> %.0f ns, "
                    "medians of %d rounds; the rounds' ratios %s), %s\n",
                    large / small, small, large, kRounds, ratios.c_str(),
                    large / small <= 1.10 ? "linear within 10 %" : "NOT linear within 10 %");
        printFigure("terrain_build_ns_per_pixel_1024", large, small, "ratio<=1.10");
        struct Named
        {
            const char* name;
            double (*phase)(const Phases&);
        };
        const Named phases[] = {{"read", [](const Phases& p) { return p.read; }},
                                {"grid and mender", [](const Phases& p) { return p.grid; }},
                                {"model upload", [](const Phases& p) { return p.upload; }},
                                {"triangle-mesh body", [](const Phases& p) { return p.body; }}};
        for (int size : kSizes)
        {
            std::string line;
            for (const Named& phase : phases)
                line += std::string(line.empty() ? "" : ", ") + phase.name + " " +
                        decimal(nsPerPixel(size, phase.phase) * double(size) * double(size) * 1e-6, 1) + " ms";
            std::printf("terrain %dx%d phases (medians of %d rounds): %s; %zu vertices after mending\n", size, size,
                        kRounds, line.c_str(), lindoraVertices[size]);
        }
        std::string line;
        for (const Named& phase : phases)
            line += std::string(line.empty() ? "" : ", ") + phase.name + " " +
                    decimal(nsPerPixel(1024, phase.phase) / nsPerPixel(256, phase.phase), 3);
        std::printf("terrain build growth 256x256 -> 1024x1024 by phase, time per pixel ratios: %s\n", line.c_str());
    }
    // Bullet's single hierarchy, from its fastest runs.
    const auto small = bvhResults.find(256);
    const auto large = bvhResults.find(1024);
    if (small != bvhResults.end() && large != bvhResults.end())
        std::printf("Bullet BVH alone growth 256x256 -> 1024x1024: time per pixel ratio %.3f (%.1f ms -> %.1f ms)\n",
                    large->second.best / (16.0 * small->second.best), small->second.best * 1e3,
                    large->second.best * 1e3);
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak resident memory %.0f MB\n", double(usage.ru_maxrss) / 1024.0);

    physics->drop();
    leaveDataFolder();
    OGLDriver::getInstance()->release();
    closeHiddenContext(window);
    return 0;
}
