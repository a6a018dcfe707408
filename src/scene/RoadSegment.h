#ifndef LINDORA_SCENE_ROADSEGMENT_H
#define LINDORA_SCENE_ROADSEGMENT_H

#include <glm/glm.hpp>

// What the scene file says of a road's centre line. The road builder
// (map/Roads.h) makes its geometry; the scene manager keeps the segments of
// every road it built, for what follows the roads (a bus line's path).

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

#endif
