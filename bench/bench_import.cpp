// 3DS import: our path against assimp's import of the same file.
//
// The file (ImportModel.h: about 100,000 triangles in seventeen objects and a
// hull, written as exporters write 3DS) is made in a fresh folder that
// becomes the data folder, with the small textures its materials name. Our
// side is what the resource manager does on a miss: Load3ds (our check of
// the chunk tree, lib3ds, the material file beside the model, the
// tangent-space generator) and the RModel it becomes, the vertex and index
// buffers uploaded; so it runs under a hidden OpenGL window. The material
// file is written by the first, untimed load and read by every timed one, as
// on every start after the first. Textures stay in the resource cache after
// the first load: decoding images is not import. assimp reads the same file
// with the post-processing that gives what our side gives: smooth normals
// (split at 45.6 degrees), tangent space (the same angle) and shared
// vertices (its 3DS reader makes one vertex per face corner). Its reader
// already makes normals from the file's smoothing groups, so the normal
// step costs it nothing more.
//
// Times are the CPU time of the calling thread, so that other processes on
// the machine blur them as little as possible; freeing the results is not
// timed on either side. Runs alternate between the two sides after an
// untimed first run of each, and the figures are medians.
//
// "--profile=N": N imports of our side and nothing else, for perf or
// callgrind.

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "Figures.h"
#include "HiddenContext.h"
#include "ImportModel.h"
#include "QuietOutput.h"

#include "Graphics/Load3ds.h"
#include "Graphics/LoadMaterial.h"
#include "Graphics/OGLDriver.h"
#include "Graphics/RModel.h"
#include "resources/ResourceManager.h"

#ifdef LINDORA_HAVE_ASSIMP
#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#endif

namespace
{

const char* const kModel = "import.3ds";
constexpr int kRuns = 7;

void put(std::string& s, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        s += char((v >> (8 * i)) & 0xFF);
}

// A 16 x 16 24-bit BMP of a checker in one colour.
std::string checkerBmp(uint32_t colour)
{
    const uint32_t size = 16, rowBytes = size * 3;
    std::string s = "BM";
    put(s, 54 + rowBytes * size, 4);
    put(s, 0, 4);
    put(s, 54, 4);
    for (uint32_t v : {40u, size, size})
        put(s, v, 4);
    put(s, 1, 2);
    put(s, 24, 2);
    for (uint32_t v : {0u, rowBytes * size, 2835u, 2835u, 0u, 0u})
        put(s, v, 4);
    for (uint32_t y = 0; y < size; ++y)
        for (uint32_t x = 0; x < size; ++x)
            put(s, ((x / 4 + y / 4) % 2 == 0) ? colour : colour / 2 & 0x7F7F7F, 3);
    return s;
}

std::string folder;

bool enterDataFolder(import_model::Stats& stats)
{
    char name[] = "/tmp/bench_import.XXXXXX";
    if (mkdtemp(name) == nullptr || chdir(name) != 0)
        return false;
    folder = name;
    uint32_t colour = 0x3060C0;
    for (const std::string& texture : import_model::textureFiles())
    {
        std::ofstream(texture, std::ios::binary) << checkerBmp(colour);
        colour = colour * 7 + 0x204010;
    }
    return import_model::write(kModel, stats);
}

void leaveDataFolder()
{
    for (const std::string& texture : import_model::textureFiles())
        std::remove(texture.c_str());
    std::remove(kModel);
    std::remove(MaterialLoader::createMaterialFileName(kModel).c_str());
    if (chdir("/") == 0)
        rmdir(folder.c_str());
}

struct Output
{
    size_t vertices = 0;
    size_t triangles = 0;
    size_t meshes = 0;
};

// One import as the resource manager does it; its CPU time, or a negative
// number when the model was refused.
double importOurs(Output& out)
{
    QuietOutput quiet;
    const double start = threadSeconds();
    Load3ds loader;
    Model* model = loader.loadModel(kModel, "");
    if (model == nullptr)
        return -1.0;
    RModel* resource = new RModel(kModel, model);
    delete model;
    const double seconds = threadSeconds() - start;
    out = {resource->getQuantumOfVertices(), resource->getIndicesSize() / 3, resource->getQuantumOfMeshes()};
    delete resource;
    return seconds;
}

std::vector<double> ours, theirs;
Output ourOutput, theirOutput;

void BM_Lindora(benchmark::State& state)
{
    for (auto _ : state)
    {
        const double seconds = importOurs(ourOutput);
        if (seconds < 0.0)
        {
            state.SkipWithError("our loader refused the model");
            break;
        }
        state.SetIterationTime(seconds);
        ours.push_back(seconds);
    }
}

#ifdef LINDORA_HAVE_ASSIMP
const unsigned kAssimpSteps =
    aiProcess_GenSmoothNormals | aiProcess_CalcTangentSpace | aiProcess_JoinIdenticalVertices;

double importAssimp(Output& out, std::string& error)
{
    Assimp::Importer importer;
    importer.SetPropertyFloat(AI_CONFIG_PP_GSN_MAX_SMOOTHING_ANGLE, 45.6f);
    importer.SetPropertyFloat(AI_CONFIG_PP_CT_MAX_SMOOTHING_ANGLE, 45.6f);
    const double start = threadSeconds();
    const aiScene* scene = importer.ReadFile(kModel, kAssimpSteps);
    const double seconds = threadSeconds() - start;
    if (scene == nullptr)
    {
        error = importer.GetErrorString();
        return -1.0;
    }
    out = Output{};
    for (unsigned m = 0; m < scene->mNumMeshes; ++m)
    {
        out.vertices += scene->mMeshes[m]->mNumVertices;
        out.triangles += scene->mMeshes[m]->mNumFaces;
    }
    out.meshes = scene->mNumMeshes;
    return seconds;
}

void BM_Assimp(benchmark::State& state)
{
    std::string error;
    for (auto _ : state)
    {
        const double seconds = importAssimp(theirOutput, error);
        if (seconds < 0.0)
        {
            state.SkipWithError(error.c_str());
            break;
        }
        state.SetIterationTime(seconds);
        theirs.push_back(seconds);
    }
}
#endif

}  // namespace

int main(int argc, char** argv)
{
    GLFWwindow* window = openHiddenContext("bench_import");
    if (window == nullptr)
        return 1;
    import_model::Stats stats;
    if (!enterDataFolder(stats))
    {
        std::fprintf(stderr, "bench_import: cannot write the model into a temporary data folder\n");
        closeHiddenContext(window);
        return 1;
    }
    struct stat fileInfo;
    const long fileBytes = stat(kModel, &fileInfo) == 0 ? long(fileInfo.st_size) : -1;
    std::printf("3DS model: %zu triangles drawn, %zu hull triangles, %zu points, %ld bytes\n", stats.triangles,
                stats.hullTriangles, stats.points, fileBytes);
    // Keep freed memory in the process: the page faults of fresh memory
    // would otherwise be paid again in every run, by both sides.
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);

    // The first load writes the material file and fills the texture cache.
    const double first = importOurs(ourOutput);
    int status = 0;
    if (argc == 2 && std::strncmp(argv[1], "--profile=", 10) == 0)
    {
        for (int i = 0, n = std::atoi(argv[1] + 10); i < n && first >= 0.0; ++i)
            importOurs(ourOutput);
        std::printf("3DS import: first run %.1f ms\n", first * 1e3);
    }
    else
    {
#ifdef LINDORA_HAVE_ASSIMP
        std::string error;
        importAssimp(theirOutput, error);
#endif
        for (int i = 0; i < kRuns; ++i)
        {
            benchmark::RegisterBenchmark("BM_Lindora", BM_Lindora)->Iterations(1)->UseManualTime()->Unit(
                benchmark::kMillisecond);
#ifdef LINDORA_HAVE_ASSIMP
            benchmark::RegisterBenchmark("BM_Assimp", BM_Assimp)->Iterations(1)->UseManualTime()->Unit(
                benchmark::kMillisecond);
#endif
        }
        benchmark::Initialize(&argc, argv);
        if (benchmark::ReportUnrecognizedArguments(argc, argv))
            status = 1;
        else
        {
            benchmark::RunSpecifiedBenchmarks();
            benchmark::Shutdown();
        }

        const double our = median(ours) * 1e3;
        if (!ours.empty() && !theirs.empty())
        {
            const double their = median(theirs) * 1e3;
            std::printf("3DS import: lindora/assimp ratio %.3f (median of %zu: lindora %.1f ms, assimp %.1f ms); "
                        "out: lindora %zu vertices, %zu triangles, %zu meshes; assimp %zu vertices, %zu "
                        "triangles, %zu meshes\n",
                        our / their, ours.size(), our, their, ourOutput.vertices, ourOutput.triangles,
                        ourOutput.meshes, theirOutput.vertices, theirOutput.triangles, theirOutput.meshes);
            printFigure("import_3ds_ms", our, their, "ratio<=1.00");
        }
        else if (!ours.empty())
        {
            std::printf("3DS import: lindora %.1f ms (median of %zu), no assimp run\n", our, ours.size());
            printFigure("import_3ds_ms", our, -1.0, "ratio<=1.00");
        }
    }

    {
        QuietOutput quiet;
        ResourceManager::getInstance()->clear();
    }
    leaveDataFolder();
    OGLDriver::getInstance()->release();
    closeHiddenContext(window);
    return status;
}
