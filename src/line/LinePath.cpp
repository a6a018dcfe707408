/*
 * Resamples a list of driven points into an evenly spaced polyline and answers questions about it
 * by distance travelled. The constructor does the only writing; the queries after it just read
 * _points. Queries by distance find the stretch they fall on through segmentAt() and work from its
 * ends, while project() goes the other way, from a place in the world to a distance. Lengths,
 * directions and offsets ignore height.
 */
#include "line/LinePath.h"

#include <algorithm>
#include <cmath>

namespace
{

float planarLength(const glm::vec3& a, const glm::vec3& b)
{
    return glm::length(glm::vec2(b.x - a.x, b.z - a.z));
}

glm::vec2 planar(const glm::vec3& v)
{
    return glm::vec2(v.x, v.z);
}

}  // namespace

LinePath::LinePath(const std::vector<LinePathPoint>& points)
{
    std::vector<LinePathPoint> source;
    source.reserve(points.size());
    for (const LinePathPoint& point : points)
    {
        // Compared with the last point kept, not the last one read, so a run of tiny moves counts
        // once it adds up to a centimetre. A point that differs only in height is dropped too.
        if (!source.empty() && planarLength(source.back().position, point.position) < 0.01f)
            continue;
        LinePathPoint kept = point;
        kept.distance = source.empty() ? 0.0f : source.back().distance + planarLength(source.back().position, point.position);
        source.push_back(kept);
    }
    if (source.size() < 2)
    {
        _points = source;
        return;
    }
    // Even spacing, so that the curvature taken from neighbours means the
    // same everywhere; each new point takes the speed of the stretch it lies on.
    const float total = source.back().distance;
    // Rounded up, so the spacing comes out at or just under kLinePathSpacing: 10.4 m gives 11
    // steps of about 0.945 m.
    const int steps = std::max(1, static_cast<int>(std::ceil(total / kLinePathSpacing)));
    const float step = total / static_cast<float>(steps);
    _points.reserve(static_cast<size_t>(steps) + 1);
    size_t j = 0;
    for (int i = 0; i <= steps; ++i)
    {
        // The last point takes total itself: step times steps may round to something else, and
        // length() reads this value.
        const float d = i == steps ? total : step * static_cast<float>(i);
        while (j + 2 < source.size() && source[j + 1].distance < d)
            ++j;
        const LinePathPoint& a = source[j];
        const LinePathPoint& b = source[j + 1];
        const float span = b.distance - a.distance;
        const float t = span > 0.0f ? std::clamp((d - a.distance) / span, 0.0f, 1.0f) : 0.0f;
        LinePathPoint point;
        point.position = glm::mix(a.position, b.position, t);
        point.distance = d;
        point.speedLimit = t < 1.0f ? a.speedLimit : b.speedLimit;
        _points.push_back(point);
    }
}

size_t LinePath::segmentAt(float distance) const
{
    // Points are evenly spaced apart from rounding: a guess, then a walk.
    const float total = length();
    // With fewer than two points this gives 0 although there is no stretch, so a caller that reads
    // the point after it must check the size first.
    if (distance <= 0.0f || _points.size() < 2)
        return 0;
    if (distance >= total)
        return _points.size() - 2;
    size_t i = static_cast<size_t>(distance / total * static_cast<float>(_points.size() - 1));
    i = std::min(i, _points.size() - 2);
    while (i > 0 && _points[i].distance > distance)
        --i;
    while (i + 2 < _points.size() && _points[i + 1].distance < distance)
        ++i;
    return i;
}

glm::vec3 LinePath::pointAt(float distance) const
{
    if (_points.empty())
        return glm::vec3(0.0f);
    if (_points.size() == 1)
        return _points[0].position;
    const size_t i = segmentAt(distance);
    const LinePathPoint& a = _points[i];
    const LinePathPoint& b = _points[i + 1];
    const float span = b.distance - a.distance;
    const float t = span > 0.0f ? std::clamp((distance - a.distance) / span, 0.0f, 1.0f) : 0.0f;
    return glm::mix(a.position, b.position, t);
}

glm::vec2 LinePath::directionAt(float distance) const
{
    if (_points.size() < 2)
        return glm::vec2(1.0f, 0.0f);
    const size_t i = segmentAt(distance);
    const glm::vec2 d = planar(_points[i + 1].position - _points[i].position);
    const float len = glm::length(d);
    return len > 0.0f ? d / len : glm::vec2(1.0f, 0.0f);
}

float LinePath::curvatureAt(float distance) const
{
    // Over a few metres: one-metre chords of an arc from the road builder's
    // 2 m cross-sections bend in steps.
    const float half = 3.0f;
    const glm::vec2 before = directionAt(distance - half);
    const glm::vec2 after = directionAt(distance + half);
    // Near an end the window is cut to the path: 1 m from the start of a long path it runs from 0
    // to 4 m, so the turn is divided by 4, not 6.
    const float span = std::min(distance + half, length()) - std::max(distance - half, 0.0f);
    if (span <= 0.0f)
        return 0.0f;
    // The signed angle between the two directions. On a right-hand arc of 30 m radius, 6 m of path
    // turns about 0.2 rad, which gives about 0.033, or 1/30.
    const float turn = std::atan2(before.x * after.y - before.y * after.x, glm::dot(before, after));
    return turn / span;
}

float LinePath::speedLimitAt(float distance) const
{
    if (_points.empty())
        return 0.0f;
    return _points[segmentAt(distance)].speedLimit;
}

// Tries each stretch in the window and keeps the nearest, the earlier one on a tie. The window
// matters where a path crosses itself, as the other pass may be nearer. Whole stretches are
// searched, so the result can lie slightly outside `from` and `to`.
float LinePath::project(const glm::vec3& position, float from, float to) const
{
    if (_points.size() < 2)
        return 0.0f;
    const glm::vec2 p = planar(position);
    const size_t first = segmentAt(std::max(0.0f, from));
    const size_t last = segmentAt(std::min(length(), to));
    float best = from;
    float bestDistance = -1.0f;
    for (size_t i = first; i <= last; ++i)
    {
        const glm::vec2 a = planar(_points[i].position);
        const glm::vec2 b = planar(_points[i + 1].position);
        const glm::vec2 ab = b - a;
        const float len2 = glm::dot(ab, ab);
        const float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        const float d = glm::length(a + t * ab - p);
        if (bestDistance < 0.0f || d < bestDistance)
        {
            bestDistance = d;
            best = _points[i].distance + t * (_points[i + 1].distance - _points[i].distance);
        }
    }
    return best;
}

float LinePath::lateralOffset(const glm::vec3& position, float distance) const
{
    const glm::vec3 on = pointAt(distance);
    return glm::dot(planar(position - on), rightOf(directionAt(distance)));
}
