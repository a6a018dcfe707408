#ifndef LINDORA_LINE_LINEPATH_H
#define LINDORA_LINE_LINEPATH_H

#include <cstddef>
#include <vector>

#include <glm/glm.hpp>

// The way a bus line drives: a polyline in the ground plane with points
// about kLinePathSpacing apart, each with the distance travelled to it (in
// the x-z plane) and the speed the line allows there. Heights ride along for
// what stands on the path; the geometry is planar.
struct LinePathPoint
{
    glm::vec3 position{0.0f};
    float distance = 0.0f;    // metres from the path's start, in the ground plane
    float speedLimit = 0.0f;  // metres per second
};

// Between neighbouring points after resampling.
constexpr float kLinePathSpacing = 1.0f;
// A path longer than this is refused: a hundred kilometres, far beyond a
// town's line, and a bound on the points a file can make us keep.
constexpr float kMaxLinePathLength = 100000.0f;

class LinePath
{
public:
    LinePath() = default;
    // Takes the points in order of travel (distances are recomputed) and
    // resamples them to about kLinePathSpacing. Points closer than a
    // centimetre to the one before are dropped.
    explicit LinePath(const std::vector<LinePathPoint>& points);

    bool empty() const { return _points.size() < 2; }
    float length() const { return _points.empty() ? 0.0f : _points.back().distance; }
    const std::vector<LinePathPoint>& points() const { return _points; }

    // The point `distance` metres along, held to the path's ends.
    glm::vec3 pointAt(float distance) const;
    // The unit direction of travel (x, z) there.
    glm::vec2 directionAt(float distance) const;
    // The signed curvature there (1 / radius, positive turning right, the
    // side offsets are measured to), from the points a few metres round it.
    float curvatureAt(float distance) const;
    float speedLimitAt(float distance) const;

    // The distance along the path of the point on it nearest to `position`
    // (in the ground plane), looked for between `from` and `to` metres.
    float project(const glm::vec3& position, float from, float to) const;
    // The signed distance of `position` from the path at `distance`
    // (positive to the right of the direction of travel), in the ground plane.
    float lateralOffset(const glm::vec3& position, float distance) const;

private:
    size_t segmentAt(float distance) const;

    std::vector<LinePathPoint> _points;
};

// The right-hand side of a direction of travel in the ground plane: +x
// travel has its right at +z, as the road builder's side direction.
inline glm::vec2 rightOf(glm::vec2 direction)
{
    return glm::vec2(-direction.y, direction.x);
}

#endif
