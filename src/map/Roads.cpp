#include "map/Roads.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "Graphics/Model.h"
#include "resources/Log.h"
#include "scene/Helpers.h"

namespace
{

// A segment's shape in the ground plane (x, z), worked out once.
struct SegmentPlan
{
    glm::vec2 begin{0.0f};
    glm::vec2 end{0.0f};
    float chord = 0.0f;
    glm::vec2 centre{0.0f};     // arcs
    float startAngle = 0.0f;    // arcs: angle of the begin point about the centre
    float angleStep = 0.0f;     // arcs: between cross-sections, negative for a negative radius
    float radius = 0.0f;        // arcs: |radius|
    bool negative = false;      // arcs: the radius was below zero
    glm::vec2 direction{0.0f};  // lines: unit direction of travel
};

// False for NaN too.
bool isNear(float value) { return std::fabs(value) <= kMaxRoadCoordinate; }
bool isNear(const glm::vec3& v) { return isNear(v.x) && isNear(v.y) && isNear(v.z); }

// The arc's centre lies on the chord's perpendicular bisector: for a positive
// radius on the side the road's side direction points to (+z for travel
// along +x), for a negative one on the other. The step takes the shorter arc.
SegmentPlan planSegment(const RoadSegment& segment)
{
    SegmentPlan plan;
    const glm::vec3& b = segment.beginPoint;
    const glm::vec3& e = segment.endPoint;
    plan.begin = glm::vec2(b.x, b.z);
    plan.end = glm::vec2(e.x, e.z);
    const float dx = e.x - b.x;
    const float dz = e.z - b.z;
    plan.chord = std::sqrt(dx * dx + dz * dz);
    if (segment.type == RST_ARC)
    {
        const float r = segment.radius;
        const float halfChord = plan.chord / 2.0f;
        const float h = std::sqrt(std::max(0.0f, r * r - halfChord * halfChord));
        const glm::vec2 middle((b.x + e.x) / 2.0f, (b.z + e.z) / 2.0f);
        const glm::vec2 across(b.z - e.z, e.x - b.x);
        if (r > 0.0f)
            plan.centre = middle + across * h / plan.chord;
        else if (r < 0.0f)
            plan.centre = middle - across * h / plan.chord;
        plan.radius = std::fabs(r);
        plan.negative = r < 0.0f;
        plan.startAngle = std::atan2(b.z - plan.centre.y, b.x - plan.centre.x);
        plan.angleStep = 2.0f * std::asin(std::min(1.0f, halfChord / plan.radius)) /
                         static_cast<float>(segment.pointsCount - 1);
        if (plan.negative)
            plan.angleStep = -plan.angleStep;
    }
    else
    {
        plan.direction = glm::vec2(dx, dz) / plan.chord;
    }
    return plan;
}

// Centre point and unit side direction (x, z) of cross-section k. The side
// direction is the direction of travel v turned to (-v.z, v.x) for both
// shapes.
void crossSection(const RoadSegment& segment, const SegmentPlan& plan, int k, glm::vec2& centre, glm::vec2& side)
{
    const float t = static_cast<float>(k) / static_cast<float>(segment.pointsCount - 1);
    if (segment.type == RST_ARC)
    {
        // The angle is computed from the start for every cross-section rather
        // than summed step by step: over a long arc of many points the summed
        // float error would move the last cross-section off the end point.
        const float angle = plan.startAngle + static_cast<float>(k) * plan.angleStep;
        const glm::vec2 outward(std::cos(angle), std::sin(angle));
        centre = plan.centre + plan.radius * outward;
        // normalize(centre of the circle - point), taken from the angle so that
        // a tiny radius far from the origin cannot cancel to a zero vector.
        side = plan.negative ? outward : -outward;
    }
    else
    {
        centre = plan.begin + t * (plan.end - plan.begin);
        side = glm::vec2(-plan.direction.y, plan.direction.x);
    }
}

float centreHeight(const RoadSegment& segment, int k)
{
    const float t = static_cast<float>(k) / static_cast<float>(segment.pointsCount - 1);
    const float rise = segment.endPoint.y - segment.beginPoint.y;
    if (segment.interpolation == RI_COS)
        return segment.beginPoint.y + ((1.0f - std::cos(t * kPi)) / 2.0f) * rise;
    return segment.beginPoint.y + t * rise;
}

bool laneIsUsable(const RoadLane& lane)
{
    return isNear(lane.x1) && isNear(lane.x2) && isNear(lane.y1) && isNear(lane.y2);
}

// Per lane while the strips grow: the previous lane midpoint and the
// distance travelled along the lane, which the texture follows.
struct LaneProgress
{
    glm::vec3 previous{0.0f};
    float distance = 0.0f;
};

// `continues` when the segment follows on from the one appended last: it then
// starts at that segment's last cross-section, whose two vertices are reused
// rather than repeated. Otherwise (the road's first segment, or the first
// after a left-out one) the segment starts a strip of its own: joined to the
// piece before a gap, its first triangles would stretch across the gap.
void appendSegment(const RoadSegment& segment, const SegmentPlan& plan, bool firstOfRoad, bool continues,
                   const RoadLane& lane, LaneProgress& progress, RoadLaneStrip& strip)
{
    const int firstSection = continues ? 1 : 0;
    const unsigned int base = static_cast<unsigned int>(strip.vertices.size()) - (continues ? 2u : 0u);
    const glm::vec2& offset = lane.material.offset;
    const glm::vec2& scale = lane.material.scale;
    for (int k = firstSection; k < segment.pointsCount; ++k)
    {
        glm::vec2 centre, side;
        crossSection(segment, plan, k, centre, side);
        const float y = centreHeight(segment, k);
        const glm::vec2 first = centre + lane.x1 * side;
        const glm::vec2 second = centre + lane.x2 * side;
        MeshMender::Vertex firstEdge, secondEdge;
        firstEdge.pos = glm::vec3(first.x, y + lane.y1, first.y);
        secondEdge.pos = glm::vec3(second.x, y + lane.y2, second.y);

        const glm::vec3 middle = (glm::vec3(firstEdge.pos) + glm::vec3(secondEdge.pos)) / 2.0f;
        // The texture runs on along the whole road, but the length of a gap
        // is not travelled.
        if (k == 0)
            progress.previous = middle;
        if (firstOfRoad && k == 0)
            progress.distance = 0.0f;
        progress.distance += glm::length(progress.previous - middle);
        progress.previous = middle;

        firstEdge.s = groundTextureCoordinate(offset.x, scale.x, 1.0);
        firstEdge.t = groundTextureCoordinate(offset.y, scale.y, progress.distance);
        secondEdge.s = offset.x;
        secondEdge.t = firstEdge.t;
        strip.vertices.push_back(firstEdge);
        strip.vertices.push_back(secondEdge);
    }
    // Vertex i + 2k is the first edge of cross-section k, i + 2k + 1 the
    // second; with x1 < x2 both triangles face +y.
    for (unsigned int j = 0; j < static_cast<unsigned int>(segment.pointsCount - 1) * 2u; j += 2)
    {
        const unsigned int i = base + j;
        strip.indices.insert(strip.indices.end(), {i, i + 1, i + 3, i, i + 3, i + 2});
    }
}

}  // namespace

const char* roadSegmentProblem(const RoadSegment& segment)
{
    if (segment.pointsCount < 2)
        return "fewer than 2 points";
    if (segment.pointsCount > kMaxRoadSegmentPoints)
        return "more than 100000 points";
    if (!isFinite(segment.beginPoint) || !isFinite(segment.endPoint))
        return "a point that is not a finite number";
    if (segment.type == RST_ARC && !std::isfinite(segment.radius))
        return "a radius that is not a finite number";
    if (!isNear(segment.beginPoint) || !isNear(segment.endPoint) || (segment.type == RST_ARC && !isNear(segment.radius)))
        return "a point or radius beyond 1e9";
    const SegmentPlan plan = planSegment(segment);
    if (!std::isfinite(plan.chord))
        return "ends too far apart";
    if (plan.chord == 0.0f)
        return "begin and end at the same place in the ground plane";
    if (segment.type == RST_ARC)
    {
        if (segment.radius == 0.0f)
            return "an arc of radius 0";
        if (plan.radius < plan.chord / 2.0f)
            return "an arc radius shorter than half the distance between its ends";
        if (!isFinite(plan.centre) || !std::isfinite(plan.startAngle) || !std::isfinite(plan.angleStep))
            return "an arc too large to compute";
    }
    else if (!isFinite(plan.direction))
    {
        return "a line too long to compute";
    }
    return nullptr;
}

std::vector<RoadLaneStrip> buildRoadStrips(const std::vector<RoadLane>& lanes,
                                           const std::vector<RoadSegment>& segments)
{
    std::vector<RoadLaneStrip> strips(lanes.size());

    std::vector<bool> laneUsable(lanes.size());
    size_t usableLanes = 0;
    for (size_t l = 0; l < lanes.size(); ++l)
    {
        laneUsable[l] = laneIsUsable(lanes[l]);
        if (laneUsable[l])
            ++usableLanes;
        else
            logFileProblem("", "Road lane ", l, " left empty: an edge offset that is not a finite number or is beyond ",
                           kMaxRoadCoordinate);
    }

    std::vector<bool> segmentUsable(segments.size());
    size_t crossSections = 0;
    for (size_t s = 0; s < segments.size(); ++s)
    {
        const char* problem = roadSegmentProblem(segments[s]);
        segmentUsable[s] = problem == nullptr;
        if (problem != nullptr)
        {
            logFileProblem("", "Road segment ", s, " left out: ", problem);
            continue;
        }
        const bool continues = s > 0 && segmentUsable[s - 1];
        crossSections += static_cast<size_t>(segments[s].pointsCount) - (continues ? 1 : 0);
    }
    if (crossSections * 2 * usableLanes > kMaxRoadVertices)
    {
        logFileProblem("", "Road left empty: ", crossSections, " cross-sections of ", usableLanes,
                       " lanes would make more than ", kMaxRoadVertices, " vertices");
        return strips;
    }

    std::vector<LaneProgress> progress(lanes.size());
    bool firstOfRoad = true;
    for (size_t s = 0; s < segments.size(); ++s)
    {
        if (!segmentUsable[s])
            continue;
        const bool continues = !firstOfRoad && segmentUsable[s - 1];
        const SegmentPlan plan = planSegment(segments[s]);
        for (size_t l = 0; l < lanes.size(); ++l)
        {
            if (laneUsable[l])
                appendSegment(segments[s], plan, firstOfRoad, continues, lanes[l], progress[l], strips[l]);
        }
        firstOfRoad = false;
    }
    return strips;
}

GeneratedGeometry buildRoadGeometry(const std::vector<RoadLane>& lanes, const std::vector<RoadSegment>& segments)
{
    std::vector<RoadLaneStrip> strips = buildRoadStrips(lanes, segments);
    GeneratedGeometry geometry;
    geometry.meshes.reserve(lanes.size());
    for (size_t l = 0; l < lanes.size(); ++l)
    {
        RoadLaneStrip& strip = strips[l];
        if (!mendGroundMesh(strip.vertices, strip.indices))
            std::cout << "Road lane " << l << ": tangent space not computed" << std::endl;

        Mesh mesh;
        mesh.material = lanes[l].material;
        mesh.firstVertex = static_cast<unsigned int>(geometry.indices.size());
        mesh.quantumOfVertices = static_cast<unsigned int>(strip.indices.size());
        geometry.meshes.push_back(mesh);

        const unsigned int vertexBase = static_cast<unsigned int>(geometry.vertices.size());
        appendVertices(strip.vertices, geometry.vertices);
        geometry.indices.reserve(geometry.indices.size() + strip.indices.size());
        for (unsigned int index : strip.indices)
            geometry.indices.push_back(vertexBase + index);
    }
    appendCollisionTriangles(geometry.vertices, geometry.indices, 0, geometry.collision);
    return geometry;
}

Model* createRoadModel(std::vector<RoadLane> lanes, int lanesCount, std::vector<RoadSegment> segments)
{
    if (lanesCount < 0)
        lanesCount = 0;
    if (static_cast<size_t>(lanesCount) < lanes.size())
        lanes.resize(static_cast<size_t>(lanesCount));
    return createGeneratedModel(buildRoadGeometry(lanes, segments));
}
