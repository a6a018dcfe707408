// Road building and its growth: one road as the scene loader builds it
// (createRoadModel, an RModel, the physics manager's triangle-mesh body) at
// 2,000 and 32,000 cross-sections, sixteen times the length. The profile is
// the town's kind: two asphalt lanes, two kerbs a little higher with their
// faces, two pavements; the centre line runs along lines and arcs that
// climb and fall along cosines. Building is linear in the road's length
// when a cross-section costs the same at both sizes; the figure line gives
// the median time per cross-section of the long road beside the short one.
//
// The sizes run in rounds of equal work that sandwich the long road between
// the short ones: eight short builds, one long one, eight short ones. The
// speed of this shared machine drifts over seconds; built one size after
// the other, the drift fell on one size only and moved the ratio by up to a
// third. Times are the CPU time of the calling thread; freed memory stays in
// the process and each size is built once untimed first (page faults of
// fresh memory would otherwise be counted again every run). The model
// uploads its buffers, so this runs under a hidden OpenGL window.

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Figures.h"
#include "HiddenContext.h"
#include "QuietOutput.h"

#include "Graphics/Model.h"
#include "Graphics/OGLDriver.h"
#include "Graphics/RModel.h"
#include "map/Roads.h"
#include "physics/CollisionGroups.h"
#include "physics/PhysicalBodyBvtTriangleMesh.h"
#include "physics/PhysicsManager.h"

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

constexpr int kRounds = 5;
constexpr int kShortPerSide = 8;  // 16 short builds match the long one's cross-sections

size_t sectionsOf(int segments) { return size_t(segments) * (kPointsPerSegment - 1) + 1; }

struct Round
{
    double shortPerSection = 0.0;  // seconds
    double longPerSection = 0.0;
};
std::vector<Round> rounds;
size_t shortTriangles = 0, longTriangles = 0;

void BM_RoadRounds(benchmark::State& state)
{
    const std::vector<RoadLane> lanes = profile();
    const std::vector<RoadSegment> shortLine = centreLine(kShort);
    const std::vector<RoadSegment> longLine = centreLine(kLong);
    buildRoad(lanes, shortLine, shortTriangles);
    buildRoad(lanes, longLine, longTriangles);
    for (auto _ : state)
    {
        double total = 0.0;
        for (int r = 0; r < kRounds; ++r)
        {
            double shortSeconds = 0.0;
            for (int i = 0; i < kShortPerSide; ++i)
                shortSeconds += buildRoad(lanes, shortLine, shortTriangles);
            const double longSeconds = buildRoad(lanes, longLine, longTriangles);
            for (int i = 0; i < kShortPerSide; ++i)
                shortSeconds += buildRoad(lanes, shortLine, shortTriangles);
            rounds.push_back({shortSeconds / double(2 * kShortPerSide) / double(sectionsOf(kShort)),
                              longSeconds / double(sectionsOf(kLong))});
            total += shortSeconds + longSeconds;
        }
        state.SetIterationTime(total);
    }
}

}  // namespace

BENCHMARK(BM_RoadRounds)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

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

    if (!rounds.empty())
    {
        std::vector<double> shortRuns, longRuns, ratios;
        std::string each;
        for (const Round& round : rounds)
        {
            shortRuns.push_back(round.shortPerSection);
            longRuns.push_back(round.longPerSection);
            ratios.push_back(round.longPerSection / round.shortPerSection);
            char text[16];
            std::snprintf(text, sizeof text, " %.3f", ratios.back());
            each += text;
        }
        const double smallPer = median(shortRuns) * 1e9;
        const double largePer = median(longRuns) * 1e9;
        std::printf("road build growth %zu -> %zu cross-sections: time per cross-section ratio %.3f (medians of %zu "
                    "rounds: %.1f ns with %zu triangles -> %.1f ns with %zu triangles; the rounds' own ratios%s, "
                    "median %.3f)\n",
                    sectionsOf(kShort), sectionsOf(kLong), largePer / smallPer, rounds.size(), smallPer,
                    shortTriangles, largePer, longTriangles, each.c_str(), median(ratios));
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
