// The tangent-space generator against assimp's smooth normals and tangent
// space on the same 512x512 height-map grid a map's terrain makes. Each side
// runs five times on a fresh copy of the mesh, one run of each in turn, so
// that a change in the load other processes put on the machine falls on
// both. Only the generation itself is timed, by the CPU time of the calling
// thread (both run on one thread), so that other processes sharing the
// machine blur the ratio as little as possible. Freed memory stays in the
// process and each side runs once untimed first: on a virtual machine the
// page faults of first touching fresh memory cost about 3 ms per megabyte,
// which would otherwise be measured again in every run, for both sides. The
// first, cold run is reported too. After the runs, one line per grid gives
// the ratio of the median times and the vertex counts, and the figure lines
// (Figures.h) carry the same medians.
//
// The anchor is assimp's smooth normals and tangent space alone: the grid is
// already indexed, so its vertex joining would only add work of its own
// (about two fifths of its time here). Joining plus both steps, the set a
// file import uses, is run on the smooth grid too and reported beside it.

#include <benchmark/benchmark.h>

#include <ctime>
#include <malloc.h>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "Figures.h"
#include "Graphics/NVMeshMender/MeshMender.h"

#ifdef LINDORA_HAVE_ASSIMP
#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#endif

namespace
{

constexpr int kSize = 512;
constexpr float kMaxHeight = 20.0f;

// A guard against regressions rather than a goal: grouping each position's
// corners into neighbours within the creases, with a copy of the vertex per
// group, is work assimp's two steps do not do, and by callgrind's counts it
// is over half of the mend (0.24 of assimp's time on a quiet machine).
constexpr const char* kSmoothGridTarget = "ratio<=0.30";

struct Grid
{
    std::vector<MeshMender::Vertex> vertices;
    std::vector<unsigned> indices;
};

// Laid out like the terrain: vertex c + W*r at (-W/2 + c, height, H/2 - r),
// texture (c/W, r/H), triangles (a, b, d) and (d, b, e) per cell.
Grid makeGrid(bool rough)
{
    Grid g;
    g.vertices.resize(size_t(kSize) * kSize);
    uint32_t noise = 12345u;
    for (int r = 0; r < kSize; ++r)
        for (int c = 0; c < kSize; ++c)
        {
            float height;
            if (rough)
            {
                noise = noise * 1664525u + 1013904223u;
                height = float(noise >> 24) / 255.0f * kMaxHeight;
            }
            else
            {
                height = kMaxHeight * (0.5f + 0.25f * std::sin(float(c) / 40.0f) * std::cos(float(r) / 33.0f) +
                                       0.2f * std::sin(float(c + 2 * r) / 71.0f));
            }
            MeshMender::Vertex& v = g.vertices[size_t(c) + size_t(kSize) * size_t(r)];
            v.pos = MeshMender::Vector3(-kSize / 2.0f + float(c), height, kSize / 2.0f - float(r));
            v.s = float(c) / kSize;
            v.t = float(r) / kSize;
        }
    g.indices.reserve(size_t(6) * (kSize - 1) * (kSize - 1));
    for (int r = 0; r + 1 < kSize; ++r)
        for (int c = 0; c + 1 < kSize; ++c)
        {
            const unsigned a = unsigned(c + kSize * r), b = a + 1, d = a + kSize, e = d + 1;
            g.indices.insert(g.indices.end(), {a, b, d, d, b, e});
        }
    return g;
}

const Grid& grid(bool rough)
{
    static const Grid smooth = makeGrid(false);
    static const Grid noisy = makeGrid(true);
    return rough ? noisy : smooth;
}

const char* gridName(bool rough) { return rough ? "rough grid" : "smooth grid"; }

struct Result
{
    std::vector<double> runs;   // timed runs
    double coldSeconds = -1.0;  // the untimed first run
    size_t verticesOut = 0;
    double seconds() const { return median(runs); }
};
std::map<std::string, Result> menderResults, assimpResults, joiningResults;

// One run of the generator with the terrain's settings on a copy of `source`;
// returns its CPU time, or a negative number when it refused the mesh.
double runMender(const Grid& source, size_t& verticesOut)
{
    std::vector<MeshMender::Vertex> vertices = source.vertices;
    std::vector<unsigned> indices = source.indices;
    std::vector<unsigned> mapping;
    MeshMender mender;
    const double start = threadSeconds();
    const bool ok = mender.Mend(vertices, indices, mapping, 0.0f, 0.7f, 0.7f, 1.0f, MeshMender::CALCULATE_NORMALS,
                                MeshMender::DONT_RESPECT_SPLITS, MeshMender::DONT_FIX_CYLINDRICAL);
    const double seconds = threadSeconds() - start;
    verticesOut = vertices.size();
    benchmark::DoNotOptimize(vertices.data());
    return ok ? seconds : -1.0;
}

void BM_Mender(benchmark::State& state, bool rough)
{
    const Grid& source = grid(rough);
    Result& result = menderResults[gridName(rough)];
    if (result.coldSeconds < 0.0)
        result.coldSeconds = runMender(source, result.verticesOut);
    for (auto _ : state)
    {
        const double seconds = runMender(source, result.verticesOut);
        if (seconds < 0.0)
        {
            state.SkipWithError("Mend refused the grid");
            break;
        }
        state.SetIterationTime(seconds);
        result.runs.push_back(seconds);
    }
}

#ifdef LINDORA_HAVE_ASSIMP
// assimp post-processes only scenes its importer owns, so a one-triangle OBJ
// is read first and its mesh replaced by the grid.
const aiScene* loadGridScene(Assimp::Importer& importer, const Grid& g)
{
    static const char kTriangle[] = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
    const aiScene* loaded = importer.ReadFileFromMemory(kTriangle, sizeof kTriangle - 1, 0, "obj");
    if (!loaded || loaded->mNumMeshes != 1)
        return nullptr;
    aiScene* scene = const_cast<aiScene*>(loaded);
    aiMesh* mesh = new aiMesh();
    mesh->mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
    mesh->mMaterialIndex = scene->mMeshes[0]->mMaterialIndex;
    mesh->mNumVertices = unsigned(g.vertices.size());
    mesh->mVertices = new aiVector3D[g.vertices.size()];
    mesh->mTextureCoords[0] = new aiVector3D[g.vertices.size()];
    mesh->mNumUVComponents[0] = 2;
    for (size_t i = 0; i < g.vertices.size(); ++i)
    {
        const MeshMender::Vertex& v = g.vertices[i];
        mesh->mVertices[i] = aiVector3D(v.pos.x, v.pos.y, v.pos.z);
        mesh->mTextureCoords[0][i] = aiVector3D(v.s, v.t, 0.0f);
    }
    mesh->mNumFaces = unsigned(g.indices.size() / 3);
    mesh->mFaces = new aiFace[mesh->mNumFaces];
    for (unsigned f = 0; f < mesh->mNumFaces; ++f)
    {
        mesh->mFaces[f].mNumIndices = 3;
        mesh->mFaces[f].mIndices = new unsigned[3]{g.indices[3 * f], g.indices[3 * f + 1], g.indices[3 * f + 2]};
    }
    delete scene->mMeshes[0];
    scene->mMeshes[0] = mesh;
    return scene;
}

// One run of assimp's smooth normals and tangent space on `source` (after
// its vertex joining when `join`); returns its CPU time, or a negative
// number with `error` set.
double runAssimp(const Grid& source, bool join, size_t& verticesOut, std::string& error)
{
    Assimp::Importer importer;
    importer.SetPropertyFloat(AI_CONFIG_PP_GSN_MAX_SMOOTHING_ANGLE, 45.6f);
    importer.SetPropertyFloat(AI_CONFIG_PP_CT_MAX_SMOOTHING_ANGLE, 45.6f);
    if (!loadGridScene(importer, source))
    {
        error = "assimp could not set up the scene";
        return -1.0;
    }
    const double start = threadSeconds();
    const unsigned steps = aiProcess_GenSmoothNormals | aiProcess_CalcTangentSpace |
                           (join ? unsigned(aiProcess_JoinIdenticalVertices) : 0u);
    const aiScene* scene = importer.ApplyPostProcessing(steps);
    const double seconds = threadSeconds() - start;
    if (!scene)
    {
        error = importer.GetErrorString();
        return -1.0;
    }
    verticesOut = scene->mMeshes[0]->mNumVertices;
    return seconds;
}

void BM_Assimp(benchmark::State& state, bool rough, bool join)
{
    const Grid& source = grid(rough);
    Result& result = (join ? joiningResults : assimpResults)[gridName(rough)];
    std::string error;
    if (result.coldSeconds < 0.0)
        result.coldSeconds = runAssimp(source, join, result.verticesOut, error);
    for (auto _ : state)
    {
        const double seconds = runAssimp(source, join, result.verticesOut, error);
        if (seconds < 0.0)
        {
            state.SkipWithError(error.c_str());
            break;
        }
        state.SetIterationTime(seconds);
        result.runs.push_back(seconds);
    }
}
#endif

}  // namespace

// Runs of the two sides alternate, one at a time, so that a change in the
// load other processes put on the machine falls on both.
constexpr int kRounds = 5;

int main(int argc, char** argv)
{
    // Keep freed memory in the process (see the top of this file); 32 MB is
    // the largest block glibc lets the heap serve instead of a fresh mapping.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    for (int round = 0; round < kRounds; ++round)
        for (const bool rough : {false, true})
        {
            const std::string grid = rough ? "/rough_grid" : "/smooth_grid";
            benchmark::RegisterBenchmark(("BM_Mender" + grid).c_str(), BM_Mender, rough)
                ->Iterations(1)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
#ifdef LINDORA_HAVE_ASSIMP
            benchmark::RegisterBenchmark(("BM_Assimp" + grid).c_str(), BM_Assimp, rough, false)
                ->Iterations(1)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
            if (!rough)
                benchmark::RegisterBenchmark(("BM_AssimpJoining" + grid).c_str(), BM_Assimp, rough, true)
                    ->Iterations(1)
                    ->UseManualTime()
                    ->Unit(benchmark::kMillisecond);
#endif
        }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const size_t verticesIn = size_t(kSize) * kSize;
    // The smooth grid is the terrain's case and carries the target; the rough
    // one, where nearly every corner is a crease, is reported beside it.
    for (const bool rough : {false, true})
    {
        const char* name = gridName(rough);
        const auto mender = menderResults.find(name);
        if (mender == menderResults.end() || mender->second.runs.empty())
            continue;
        const Result& ours = mender->second;
        const auto assimp = assimpResults.find(name);
        const bool compared = assimp != assimpResults.end() && !assimp->second.runs.empty();
        if (!compared)
        {
            std::printf("tangent space (%s): mender %.1f ms, vertices in %zu, out %zu (no assimp run)\n", name,
                        ours.seconds() * 1e3, verticesIn, ours.verticesOut);
        }
        else
        {
            const Result& theirs = assimp->second;
            std::printf("tangent space (%s): mender/assimp ratio %.3f (medians of %zu runs: mender %.1f ms, assimp "
                        "%.1f ms; first cold runs %.1f ms and %.1f ms, ratio %.3f)\n",
                        name, ours.seconds() / theirs.seconds(), ours.runs.size(), ours.seconds() * 1e3,
                        theirs.seconds() * 1e3, ours.coldSeconds * 1e3, theirs.coldSeconds * 1e3,
                        ours.coldSeconds / theirs.coldSeconds);
            std::printf("vertices (%s): in %zu, mender out %zu, assimp out %zu\n", name, verticesIn,
                        ours.verticesOut, theirs.verticesOut);
        }
        printFigure(rough ? "tangent_space_rough_grid_ms" : "tangent_space_smooth_grid_ms", ours.seconds() * 1e3,
                    compared ? assimp->second.seconds() * 1e3 : -1.0, rough ? "-" : kSmoothGridTarget);
    }
    const auto ours = menderResults.find(gridName(false));
    const auto joining = joiningResults.find(gridName(false));
    if (ours != menderResults.end() && !ours->second.runs.empty() && joining != joiningResults.end() &&
        !joining->second.runs.empty())
    {
        std::printf("tangent space (smooth grid): mender/assimp-with-joining ratio %.3f (medians of %zu runs: "
                    "assimp with vertex joining %.1f ms)\n",
                    ours->second.seconds() / joining->second.seconds(), joining->second.runs.size(),
                    joining->second.seconds() * 1e3);
        printFigure("tangent_space_smooth_grid_vs_joining_ms", ours->second.seconds() * 1e3,
                    joining->second.seconds() * 1e3, "-");
    }
    return 0;
}
