// Road building and its growth: one road as the scene loader builds it
// (createRoadModel, an RModel, the physics manager's triangle-mesh body) at
// 2,000 and 32,000 cross-sections, sixteen times the length. The profile is
// the town's kind: two asphalt lanes, two kerbs a little higher with their
// faces, two pavements; the centre line runs along lines and arcs that
// climb and fall along cosines. Building is linear in the road's length
// when a cross-section costs the same at both sizes; the figure line gives
// the median time per cross-section of the long road beside the short one.
//
// Times are the CPU time of the calling thread; freed memory stays in the
// process and each size is built once untimed first (page faults of fresh
// memory would otherwise be counted again every run). The model uploads its
// buffers, so this runs under a hidden OpenGL window.

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <map>
#include <vector>

#include "Figures.h"
#include "HiddenContext.h"
#include "QuietOutput.h"

#include "Graphics/Model.h"
#include "Graphics/OGLDriver.h"
#include "Graphics/RModel.h"
#include "physics/CollisionGroups.h"
#include "physics/PhysicalBodyBvtTriangleMesh.h"
#include "physics/PhysicsManager.h"
#include "scene/Roads.h"

namespace
{

constexpr int kPointsPerSegment = 251;  // 250 steps: neighbours share their end section
constexpr int kShort = 8;                // segments: 2,001 cross-sections
constexpr int kLong = 128;               // 32,001

std::vector<RoadLane> profile()
{
    struct Strip
    {
        float x1, x2, y1, y2;
    };
    const Strip strips[] = {{-7.0f, -5.0f, 0.15f, 0.15f}, {-5.0f, -4.9f, 0.15f, 0.0f}, {-4.9f, 0.0f, 0.0f, 0.0f},
                            {0.0f, 4.9f, 0.0f, 0.0f},     {4.9f, 5.0f, 0.0f, 0.15f},    {5.0f, 7.0f, 0.15f, 0.15f}};
    std::vector<RoadLane> lanes;
    for (const Strip& s : strips)
    {
        RoadLane lane;
        lane.x1 = s.x1;
        lane.x2 = s.x2;
        lane.y1 = s.y1;
        lane.y2 = s.y2;
        lanes.push_back(lane);
    }
    return lanes;
}

// Lines along +x and arcs bending left and right in turn, 100 m each,
// rising and falling 2 m.
std::vector<RoadSegment> centreLine(int count)
{
    std::vector<RoadSegment> segments;
    glm::vec3 at(0.0f);
    for (int i = 0; i < count; ++i)
    {
        RoadSegment s;
        s.type = i % 2 == 0 ? RST_LINE : RST_ARC;
        s.radius = (i % 4 == 1) ? 80.0f : -80.0f;
        s.beginPoint = at;
        at += glm::vec3(100.0f, i % 2 == 0 ? 2.0f : -2.0f, 0.0f);
        s.endPoint = at;
        s.pointsCount = kPointsPerSegment;
        s.interpolation = RI_COS;
        segments.push_back(s);
    }
    return segments;
}

PhysicsManager* physics = nullptr;

// One build as the scene loader does it; its CPU time.
double buildRoad(const std::vector<RoadLane>& lanes, const std::vector<RoadSegment>& segments, size_t& triangles)
{
    QuietOutput quiet;
    const double start = threadSeconds();
    Model* model = createRoadModel(lanes, int(lanes.size()), segments);
    RModel* road = new RModel("", model);
    delete model;
    PhysicalBodyBvtTriangleMesh* body = physics->createPhysicalBodyBvtTriangleMesh(road, COL_GROUND, COL_MASK_GROUND);
    const double seconds = threadSeconds() - start;
    triangles = road->getIndicesSize() / 3;
    physics->removePhysicalBody(body);
    delete road;
    return seconds;
}

struct Result
{
    std::vector<double> runs;
    size_t sections = 0;
    size_t triangles = 0;
};
std::map<int, Result> results;

void BM_Road(benchmark::State& state)
{
    const int count = int(state.range(0));
    const std::vector<RoadLane> lanes = profile();
    const std::vector<RoadSegment> segments = centreLine(count);
    Result& result = results[count];
    result.sections = size_t(count) * (kPointsPerSegment - 1) + 1;
    buildRoad(lanes, segments, result.triangles);
    for (auto _ : state)
    {
        const double seconds = buildRoad(lanes, segments, result.triangles);
        state.SetIterationTime(seconds);
        result.runs.push_back(seconds);
    }
    state.counters["triangles"] = double(result.triangles);
}

}  // namespace

BENCHMARK(BM_Road)->Arg(kShort)->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Road)->Arg(kLong)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    GLFWwindow* window = openHiddenContext("bench_roads");
    if (window == nullptr)
        return 1;
    {
        QuietOutput quiet;
        physics = new PhysicsManager;
    }
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const auto small = results.find(kShort);
    const auto large = results.find(kLong);
    if (small != results.end() && large != results.end() && !small->second.runs.empty() &&
        !large->second.runs.empty())
    {
        const double smallPer = median(small->second.runs) / double(small->second.sections) * 1e9;
        const double largePer = median(large->second.runs) / double(large->second.sections) * 1e9;
        std::printf("road build growth %zu -> %zu cross-sections: time per cross-section ratio %.3f (%.1f ms, %zu "
                    "triangles -> %.1f ms, %zu triangles; medians)\n",
                    small->second.sections, large->second.sections, largePer / smallPer,
                    median(small->second.runs) * 1e3, small->second.triangles, median(large->second.runs) * 1e3,
                    large->second.triangles);
        printFigure("road_build_ns_per_section_32001", largePer, smallPer, "ratio<=1.10");
    }

    {
        QuietOutput quiet;
        physics->drop();
    }
    OGLDriver::getInstance()->release();
    closeHiddenContext(window);
    return 0;
}
