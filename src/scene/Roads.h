#ifndef LINDORA_SCENE_ROADS_H
#define LINDORA_SCENE_ROADS_H

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "Graphics/Material.h"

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

enum RoadSegmentType
{
    RST_ARC = 0,
    RST_LINE = 1
};

enum RoadInterpolation
{
    RI_LIN = 0,
    RI_COS = 1
};

// One piece of a road's centre line: a straight line or a circular arc in
// the x-z plane, its height going from begin to end linearly or along a
// cosine.
struct RoadSegment
{
    RoadSegmentType type = RST_LINE;
    float radius = 0.0f;
    glm::vec3 beginPoint{0.0f};
    glm::vec3 endPoint{0.0f};
    int pointsCount = 10;
    RoadInterpolation interpolation = RI_LIN;
};

// Why a segment has no geometry, or null when it has one: fewer than two
// points, coincident ends, or an arc whose radius is zero or shorter than
// half its chord. The scene loader leaves such segments out with one line
// naming the road.
const char* roadSegmentProblem(const RoadSegment& segment);

// One mesh per lane, in profile order, and a triangle list for collision.
// Every segment passed must be sound (roadSegmentProblem gives null). Needs
// an OpenGL context (the model uploads its buffers); the caller owns it.
Model* createRoadModel(std::vector<RoadLane> lanes, int lanesCount, std::vector<RoadSegment> segments);

#endif
