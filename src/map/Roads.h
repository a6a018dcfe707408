#ifndef LINDORA_MAP_ROADS_H
#define LINDORA_MAP_ROADS_H

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "Graphics/Material.h"
#include "Graphics/NVMeshMender/MeshMender.h"
#include "map/GeneratedGeometry.h"
#include "scene/RoadSegment.h"

class Model;

// One lane of a road profile: a strip between two lateral offsets from the
// road's centre line, each edge at its own height above it.
struct RoadLane
{
    Material material;
    float x1 = 0.0f;
    float x2 = 0.0f;
    float y1 = 0.0f;
    float y2 = 0.0f;
};

// A segment of more cross-sections than this is refused: the count comes
// from a data file and decides how much memory the road takes.
constexpr int kMaxRoadSegmentPoints = 100000;
// A road (all lanes together) of more vertices than this, before mending, is
// built empty: as many as the largest terrain (2048 x 2048), far more than
// any street needs, and a bound on what a hostile file can make us allocate.
constexpr size_t kMaxRoadVertices = size_t(2048) * 2048;

// No coordinate, radius or lane offset of a road may lie farther from 0
// than this (a million kilometres, beyond any map): within it every length
// the builder squares stays far inside the float range.
constexpr float kMaxRoadCoordinate = 1.0e9f;

// Why a segment has no geometry, or null when it has one: fewer than two
// points or more than kMaxRoadSegmentPoints, a number that is not finite or
// beyond kMaxRoadCoordinate,
// coincident ends in the ground plane, or an arc whose radius is zero or
// shorter than half its chord. The scene loader leaves such segments out
// with one line naming the road.
const char* roadSegmentProblem(const RoadSegment& segment);

// A road's centre line as the builder lays it: one entry per cross-section
// of the usable segments (a segment that continues the one before does not
// repeat its first), with the side direction (x, z) the lanes' offsets
// point along (to the right of the direction of travel). Needs no OpenGL
// context; what roadSegmentProblem refuses is left out silently.
struct RoadCrossSection
{
    glm::vec3 centre{0.0f};
    glm::vec2 side{0.0f};
};
std::vector<RoadCrossSection> roadCrossSections(const std::vector<RoadSegment>& segments);

// One lane's strip before the tangent-space generator: two vertices per
// cross-section (first edge, then second edge), two triangles per step.
struct RoadLaneStrip
{
    std::vector<MeshMender::Vertex> vertices;
    std::vector<unsigned int> indices;
};

// The strips of every lane, in profile order. Segments that
// roadSegmentProblem refuses, and lanes whose offsets are not finite or lie
// beyond kMaxRoadCoordinate, add nothing (one log line each); the segment
// after a left-out one starts a piece of strip of its own, so no triangle
// spans the gap. A road above kMaxRoadVertices gives empty strips and one
// log line. Needs no OpenGL context.
std::vector<RoadLaneStrip> buildRoadStrips(const std::vector<RoadLane>& lanes,
                                           const std::vector<RoadSegment>& segments);

// The mended lanes concatenated: one mesh per lane with the lane's material,
// and the triangle list for collision. Needs no OpenGL context.
GeneratedGeometry buildRoadGeometry(const std::vector<RoadLane>& lanes, const std::vector<RoadSegment>& segments);

// The model of buildRoadGeometry for the first `lanesCount` lanes (at most
// all of them). Needs an OpenGL context (the model uploads its buffers); the
// caller owns it. Never null: a road without lanes or segments is an empty
// model.
Model* createRoadModel(std::vector<RoadLane> lanes, int lanesCount, std::vector<RoadSegment> segments);

#endif
