/*
 * Checks how a road's lane profile and its list of segments become triangles. The cases build
 * lanes and segments with small helpers, run them through buildRoadStrips for one strip per lane,
 * or through buildRoadGeometry for the joined vertices, indices, meshes and collision points, and
 * compare the result with numbers worked out by hand. A strip holds two vertices per
 * cross-section, so nearly every expected index or count below rests on that pairing. The later
 * tests feed in refused segments, gaps, oversized roads and near-limit floats, where the builder
 * must drop or empty parts and still return usable data.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "scene/Helpers.h"
#include "TestSupport.h"
#include "map/Roads.h"

namespace
{

// x1 and x2 are the lane's edges measured sideways from the centre line, y1 and y2 their heights
// above it. The scale is set to 1 so that tests not concerned with texture get plain coordinates.
RoadLane lane(float x1, float x2, float y1 = 0.0f, float y2 = 0.0f)
{
    RoadLane l;
    l.x1 = x1;
    l.x2 = x2;
    l.y1 = y1;
    l.y2 = y2;
    l.material.scale = glm::vec2(1.0f, 1.0f);
    return l;
}

// The default radius of 0 suits lines, which ignore it; an arc left at that default is refused, so
// arc cases must pass their own.
RoadSegment segment(RoadSegmentType type, glm::vec3 begin, glm::vec3 end, int points, float radius = 0.0f,
                    RoadInterpolation interpolation = RI_LIN)
{
    RoadSegment s;
    s.type = type;
    s.beginPoint = begin;
    s.endPoint = end;
    s.pointsCount = points;
    s.radius = radius;
    s.interpolation = interpolation;
    return s;
}

// Vertex 2k is the x1 edge of cross-section k and vertex 2k + 1 the x2 edge. The index is not
// checked, so callers assert the strip's size first or rely on a known point count.
glm::vec3 position(const RoadLaneStrip& strip, size_t i) { return strip.vertices[i].pos; }

// The lane's midpoint at cross-section k: the centre line for a lane
// symmetric about it.
glm::vec3 middle(const RoadLaneStrip& strip, size_t k)
{
    // For lane(1, 3) this would give a point 2 to the side of the centre line, so only lanes such
    // as lane(-1, 1) may be compared with segment ends.
    return (position(strip, 2 * k) + position(strip, 2 * k + 1)) / 2.0f;
}

// Discards whatever the builder prints. GoogleTest allows one stdout capture at a time, so this
// must not be called while another capture is open, and tests that check the log call the builder
// directly.
std::vector<RoadLaneStrip> quietStrips(const std::vector<RoadLane>& lanes, const std::vector<RoadSegment>& segments)
{
    testing::internal::CaptureStdout();
    std::vector<RoadLaneStrip> strips = buildRoadStrips(lanes, segments);
    testing::internal::GetCapturedStdout();
    return strips;
}

}  // namespace

TEST(RoadGeometry, TwoPointLineIsOneQuadFacingUp)
{
    const std::vector<RoadLane> lanes{lane(-1.0f, 1.0f)};
    const std::vector<RoadSegment> segments{segment(RST_LINE, glm::vec3(0), glm::vec3(10, 0, 0), 2)};
    const std::vector<RoadLaneStrip> strips = buildRoadStrips(lanes, segments);
    ASSERT_EQ(strips.size(), 1u);
    ASSERT_EQ(strips[0].vertices.size(), 4u);
    // Travel is along +x, so the x1 = -1 edge lies at z = -1 and the x2 = 1 edge at z = 1.
    expectVecNear(position(strips[0], 0), glm::vec3(0, 0, -1));
    expectVecNear(position(strips[0], 1), glm::vec3(0, 0, 1));
    expectVecNear(position(strips[0], 2), glm::vec3(10, 0, -1));
    expectVecNear(position(strips[0], 3), glm::vec3(10, 0, 1));
    // Triangle 0, 1, 3 has edges (0, 0, 2) and (10, 0, 2) from vertex 0; their cross product is
    // (0, 20, 0), which points up. Changing the index order would turn the road's face downwards.
    EXPECT_EQ(strips[0].indices, (std::vector<unsigned int>{0, 1, 3, 0, 3, 2}));

    testing::internal::CaptureStdout();
    const GeneratedGeometry geometry = buildRoadGeometry(lanes, segments);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(geometry.vertices.size(), 4u);
    for (const Vertex& v : geometry.vertices)
    {
        expectVecNear(v.normal, glm::vec3(0, 1, 0));
        EXPECT_NEAR(glm::dot(v.tangent, v.normal), 0.0f, 1e-5f);
    }
}

// An arc from (0, 0, 0) to (10, 0, 0): the radius's sign picks the side of
// the centre, and the arc bulges away from it.
struct ArcCase
{
    float radius;
    // Holds world x and z, so centre.y is a z coordinate wherever it is used.
    glm::vec2 centre;
    // Angles are measured about the centre as atan2(z, x), so they increase from +x towards +z.
    float startDegrees;
    float endDegrees;
    float bulgeZ;  // z of the arc's midpoint
};

class RoadArc : public testing::TestWithParam<ArcCase>
{
};

// Checks the arc in three ways: its ends and their angles, the side its midpoint bulges to, and a
// constant distance from the centre at every cross-section. The ends alone would also fit an arc
// on the wrong side.
TEST_P(RoadArc, RunsAboutItsCentreFromBeginToEnd)
{
    const ArcCase& c = GetParam();
    const int points = 11;
    const std::vector<RoadLaneStrip> strips = quietStrips(
        {lane(-1.0f, 1.0f)}, {segment(RST_ARC, glm::vec3(0), glm::vec3(10, 0, 0), points, c.radius)});
    // Stops here on a wrong count, because the checks below index up to the last cross-section.
    ASSERT_EQ(strips[0].vertices.size(), size_t(2 * points));

    const glm::vec3 first = middle(strips[0], 0);
    const glm::vec3 last = middle(strips[0], points - 1);
    expectVecNear(first, glm::vec3(0, 0, 0), 1e-5f);
    expectVecNear(last, glm::vec3(10, 0, 0), 1e-5f);
    const float degrees = 180.0f / kPi;
    // For radius 10 the begin point lies at (-5, -8.66) from the centre, which is -120 degrees;
    // the end at (5, -8.66) is -60.
    EXPECT_NEAR(std::atan2(first.z - c.centre.y, first.x - c.centre.x) * degrees, c.startDegrees, 1e-3f);
    EXPECT_NEAR(std::atan2(last.z - c.centre.y, last.x - c.centre.x) * degrees, c.endDegrees, 1e-3f);
    // The point count is odd, so index 11 / 2 = 5 falls exactly on the arc's midpoint. An even
    // count would have no cross-section there.
    EXPECT_NEAR(middle(strips[0], points / 2).z, c.bulgeZ, 1e-4f);
    for (int k = 0; k < points; ++k)
    {
        const glm::vec3 p = middle(strips[0], k);
        // The 10 is the size of the radius in both cases; a case with another radius needs this
        // value to follow it.
        EXPECT_NEAR(glm::length(glm::vec2(p.x, p.z) - c.centre), 10.0f, 1e-4f) << "cross-section " << k;
        // The lane is 2 wide across the arc, perpendicular to it.
        const glm::vec3 across = position(strips[0], 2 * k + 1) - position(strips[0], 2 * k);
        EXPECT_NEAR(glm::length(across), 2.0f, 1e-4f);
    }
}

// The chord is 10 long, so the centre lies sqrt(10 * 10 - 5 * 5) = 8.660254 from its midpoint, and
// the bulge is 10 - 8.660254 = 1.339746. The angles span 60 degrees, so the short way round is
// expected, not the 300 degree one.
INSTANTIATE_TEST_SUITE_P(
    RadiusSign, RoadArc,
    testing::Values(ArcCase{10.0f, glm::vec2(5.0f, 8.660254f), -120.0f, -60.0f, 8.660254f - 10.0f},
                    ArcCase{-10.0f, glm::vec2(5.0f, -8.660254f), 120.0f, 60.0f, 10.0f - 8.660254f}));

TEST(RoadGeometry, ArcFacesUpAndSideDirectionMatchesLines)
{
    // For travel along +x the first edge (x1 < 0) lies towards -z on a line
    // and, at the start of either arc, on the same side of the travel
    // direction.
    for (float radius : {10.0f, -10.0f})
    {
        const std::vector<RoadLaneStrip> strips = quietStrips(
            {lane(-1.0f, 1.0f)}, {segment(RST_ARC, glm::vec3(0), glm::vec3(10, 0, 0), 5, radius)});
        const RoadLaneStrip& strip = strips[0];
        for (size_t i = 0; i + 2 < strip.indices.size(); i += 3)
        {
            const glm::vec3 a = position(strip, strip.indices[i]);
            const glm::vec3 b = position(strip, strip.indices[i + 1]);
            const glm::vec3 c = position(strip, strip.indices[i + 2]);
            // A positive y means the triangle faces up. Swapping the lane's two edges would turn
            // the triangles over, so this also fixes which side x1 lies on for both signs of the
            // radius.
            EXPECT_GT(glm::cross(b - a, c - a).y, 0.0f) << "radius " << radius << ", triangle " << i / 3;
        }
    }
}

struct HeightCase
{
    RoadInterpolation interpolation;
    std::vector<float> heights;  // centre heights at 5 cross-sections from 0 to 4
};

class RoadHeight : public testing::TestWithParam<HeightCase>
{
};

TEST_P(RoadHeight, CentreHeightFollowsItsInterpolation)
{
    const HeightCase& c = GetParam();
    const std::vector<RoadLaneStrip> strips = quietStrips(
        {lane(-1.0f, 1.0f)}, {segment(RST_LINE, glm::vec3(0, 0, 0), glm::vec3(10, 4, 0), 5, 0.0f, c.interpolation)});
    // The loop runs over the expected heights, so each case must list no more than the 5
    // cross-sections the segment is built with.
    for (size_t k = 0; k < c.heights.size(); ++k)
        EXPECT_NEAR(middle(strips[0], k).y, c.heights[k], 1e-5f) << "cross-section " << k;
}

// The cosine case follows 4 * (1 - cos(pi * t)) / 2: a quarter of the way along it gives 2 * (1 -
// 0.7071068) = 0.5857864. Both curves meet at the middle and at the ends.
INSTANTIATE_TEST_SUITE_P(LinAndCos, RoadHeight,
                         testing::Values(HeightCase{RI_LIN, {0.0f, 1.0f, 2.0f, 3.0f, 4.0f}},
                                         HeightCase{RI_COS, {0.0f, 0.5857864f, 2.0f, 3.4142136f, 4.0f}}));

TEST(RoadGeometry, LaterSegmentsReuseThePreviousLastCrossSection)
{
    const std::vector<RoadSegment> segments{segment(RST_LINE, glm::vec3(0), glm::vec3(10, 0, 0), 10),
                                            segment(RST_ARC, glm::vec3(10, 0, 0), glm::vec3(20, 0, 10), 10, 10.0f)};
    const std::vector<RoadLaneStrip> strips = quietStrips({lane(-1.0f, 1.0f), lane(1.0f, 3.0f)}, segments);
    for (const RoadLaneStrip& strip : strips)
    {
        // The first segment adds 10 cross-sections and the second only 9, as it shares the joint:
        // 19 * 2 = 38 vertices. The 9 + 9 quads give 108 indices.
        EXPECT_EQ(strip.vertices.size(), 38u);
        ASSERT_EQ(strip.indices.size(), 108u);
        // The first triangle of the second segment starts at the first
        // segment's last cross-section (vertices 18 and 19).
        EXPECT_EQ(std::vector<unsigned int>(strip.indices.begin() + 54, strip.indices.begin() + 60),
                  (std::vector<unsigned int>{18, 19, 21, 18, 21, 20}));
    }
    // The arc turns left to end at (20, 0, 10).
    expectVecNear(middle(strips[0], 18), glm::vec3(20, 0, 10), 1e-4f);
}

TEST(RoadGeometry, TextureRunsAcrossTheLaneAndGrowsAlongTheWholeRoad)
{
    RoadLane textured = lane(-1.0f, 1.0f);
    textured.material.offset = glm::vec2(0.5f, 0.25f);
    textured.material.scale = glm::vec2(2.0f, 0.1f);
    const std::vector<RoadSegment> segments{segment(RST_LINE, glm::vec3(0), glm::vec3(10, 0, 0), 3),
                                            segment(RST_LINE, glm::vec3(10, 0, 0), glm::vec3(10, 0, 10), 6)};
    const RoadLaneStrip strip = quietStrips({textured}, segments)[0];
    ASSERT_EQ(strip.vertices.size(), 16u);
    float previous = -1.0f;
    for (size_t i = 0; i < strip.vertices.size(); i += 2)
    {
        // The coordinate across falls from 1 at the x1 edge to 0 at the x2 edge: 0.5 + 2 * 1 = 2.5
        // and 0.5 + 2 * 0 = 0.5.
        EXPECT_FLOAT_EQ(strip.vertices[i].s, 2.5f);
        EXPECT_FLOAT_EQ(strip.vertices[i + 1].s, 0.5f);
        EXPECT_FLOAT_EQ(strip.vertices[i].t, strip.vertices[i + 1].t);
        EXPECT_GT(strip.vertices[i].t, previous);
        previous = strip.vertices[i].t;
    }
    EXPECT_FLOAT_EQ(strip.vertices[0].t, 0.25f);
    // Along the road the scale multiplies the distance travelled, not a fraction of the segment.
    // Vertex 4 opens cross-section 2, 10 along, and vertex 14 cross-section 7, 20 along.
    EXPECT_NEAR(strip.vertices[4].t, 0.25f + 0.1f * 10.0f, 1e-5f);   // end of the first segment
    EXPECT_NEAR(strip.vertices[14].t, 0.25f + 0.1f * 20.0f, 1e-5f);  // end of the road
}

TEST(RoadGeometry, RaisedKerbStaysAboveTheCentreOnASlope)
{
    const std::vector<RoadSegment> segments{
        segment(RST_ARC, glm::vec3(0, 1, 0), glm::vec3(10, 3, 0), 7, -8.0f, RI_COS),
        segment(RST_LINE, glm::vec3(10, 3, 0), glm::vec3(20, 1, 0), 4, 0.0f, RI_LIN)};
    const std::vector<RoadLaneStrip> strips = quietStrips({lane(-1.0f, 1.0f), lane(1.0f, 1.5f, 0.2f, 0.2f)}, segments);
    ASSERT_EQ(strips[0].vertices.size(), strips[1].vertices.size());
    // Both lanes share their cross-sections, so equal indices mean the same place along the road.
    // The first lane is flat at the centre's height, which makes it the reference for the kerb's
    // 0.2.
    for (size_t i = 0; i < strips[0].vertices.size(); ++i)
        EXPECT_NEAR(position(strips[1], i).y, position(strips[0], i).y + 0.2f, 1e-5f) << "vertex " << i;
}

TEST(RoadGeometry, LanesAreConcatenatedInProfileOrder)
{
    std::vector<RoadLane> lanes{lane(-3.0f, 0.0f), lane(0.0f, 3.0f), lane(3.0f, 3.5f, 0.15f, 0.15f)};
    lanes[0].material.name = "asphalt";
    lanes[2].material.name = "kerb";
    const std::vector<RoadSegment> segments{segment(RST_LINE, glm::vec3(0), glm::vec3(0, 0, 30), 4),
                                            segment(RST_ARC, glm::vec3(0, 0, 30), glm::vec3(20, 0, 50), 8, 20.0f)};
    testing::internal::CaptureStdout();
    const GeneratedGeometry g = buildRoadGeometry(lanes, segments);
    testing::internal::GetCapturedStdout();

    ASSERT_EQ(g.meshes.size(), 3u);
    EXPECT_EQ(g.meshes[0].material.name, "asphalt");
    EXPECT_EQ(g.meshes[2].material.name, "kerb");
    unsigned int expectedFirst = 0;
    for (const Mesh& mesh : g.meshes)
    {
        EXPECT_EQ(mesh.firstVertex, expectedFirst);
        // 4 points give 3 quads and the arc's 8 points give 7 more, since it reuses the joint.
        // Each mesh therefore takes 60 entries, and firstVertex counts entries in the index list:
        // 0, 60, 120.
        EXPECT_EQ(mesh.quantumOfVertices, 6u * (3 + 7));
        expectedFirst += mesh.quantumOfVertices;
    }
    ASSERT_EQ(g.indices.size(), expectedFirst);
    // Each lane's indices name its own vertices: the first triangle of lane
    // 1 lies between x 0 and 3 of the first cross-section.
    const glm::vec3 corner = g.vertices[g.indices[g.meshes[1].firstVertex]].position;
    EXPECT_NEAR(corner.z, 0.0f, 1e-5f);
    EXPECT_GE(-corner.x, -1e-5f);  // travel along +z: the side direction is -x
    ASSERT_EQ(g.collision.size(), g.indices.size());
    for (size_t i = 0; i < g.indices.size(); ++i)
    {
        ASSERT_LT(g.indices[i], g.vertices.size());
        // Collision points are not indexed: there is one for each index, three to a triangle, and
        // they must equal the drawn positions exactly.
        ASSERT_EQ(g.collision[i], g.vertices[g.indices[i]].position) << "index " << i;
    }
    for (const Vertex& v : g.vertices)
        EXPECT_GT(v.normal.y, 0.99f);
}

// roadSegmentProblem returns null for a sound segment and otherwise a text saying what is wrong.
TEST(RoadSegmentProblem, RefusesSegmentsWithoutGeometry)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const glm::vec3 o(0.0f), x10(10, 0, 0);
    struct Case
    {
        const char* what;
        RoadSegment segment;
        bool sound;
    };
    // Limits are tested from both sides: with a chord of 10 a radius of 5 passes and 4.99 fails.
    // The overflow rows use finite inputs whose results are not: 3e38 - (-3e38) exceeds the
    // largest float, as does 1e30 squared. At 2e9 neighbouring floats are 128 apart, too coarse
    // for a lane's width.
    const Case cases[] = {
        {"line", segment(RST_LINE, o, x10, 2), true},
        {"line ignores its radius", segment(RST_LINE, o, x10, 2, nan), true},
        {"arc of half the chord", segment(RST_ARC, o, x10, 10, 5.0f), true},
        {"negative arc of half the chord", segment(RST_ARC, o, x10, 10, -5.0f), true},
        {"most points", segment(RST_LINE, o, x10, kMaxRoadSegmentPoints), true},
        {"vertical ends differ only in height", segment(RST_LINE, o, glm::vec3(0, 5, 0), 2), false},
        {"one point", segment(RST_LINE, o, x10, 1), false},
        {"negative points", segment(RST_LINE, o, x10, -4), false},
        {"too many points", segment(RST_LINE, o, x10, kMaxRoadSegmentPoints + 1), false},
        {"coincident ends", segment(RST_ARC, glm::vec3(3, 0, 3), glm::vec3(3, 2, 3), 10, 5.0f), false},
        {"arc of radius 0", segment(RST_ARC, o, x10, 10, 0.0f), false},
        {"arc shorter than half the chord", segment(RST_ARC, o, x10, 10, 4.99f), false},
        {"negative arc shorter than half the chord", segment(RST_ARC, o, x10, 10, -4.99f), false},
        {"NaN point", segment(RST_LINE, glm::vec3(nan, 0, 0), x10, 2), false},
        {"infinite height", segment(RST_LINE, o, glm::vec3(10, inf, 0), 2), false},
        {"infinite radius", segment(RST_ARC, o, x10, 10, inf), false},
        {"chord overflows", segment(RST_LINE, glm::vec3(-3e38f, 0, 0), glm::vec3(3e38f, 0, 0), 2), false},
        {"radius squared overflows", segment(RST_ARC, o, x10, 10, 1e30f), false},
        {"rise overflows", segment(RST_LINE, glm::vec3(0, -3e38f, 0), glm::vec3(10, 3e38f, 0), 2), false},
        {"far beyond any map", segment(RST_LINE, glm::vec3(2e9f, 0, 0), glm::vec3(2e9f, 0, 1000), 2), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(roadSegmentProblem(c.segment) == nullptr, c.sound)
            << c.what << ": " << (roadSegmentProblem(c.segment) ? roadSegmentProblem(c.segment) : "sound");
}

TEST(RoadGeometry, RefusedSegmentsAndLanesAreLeftOutWithALine)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<RoadSegment> segments{segment(RST_ARC, glm::vec3(0), glm::vec3(10, 0, 0), 5, 2.0f),
                                            segment(RST_LINE, glm::vec3(0), glm::vec3(10, 0, 0), 3)};
    testing::internal::CaptureStdout();
    const std::vector<RoadLaneStrip> strips = buildRoadStrips({lane(-1.0f, 1.0f), lane(nan, 1.0f)}, segments);
    const std::string log = testing::internal::GetCapturedStdout();
    // The number is the segment's place in the input list, not among the segments built.
    EXPECT_NE(log.find("Road segment 0 left out: an arc radius shorter than half"), std::string::npos) << log;
    EXPECT_NE(log.find("Road lane 1 left empty"), std::string::npos) << log;
    // The line becomes the road's first segment and builds all its points.
    EXPECT_EQ(strips[0].vertices.size(), 6u);
    EXPECT_EQ(strips[0].indices, (std::vector<unsigned int>{0, 1, 3, 0, 3, 2, 2, 3, 5, 2, 5, 4}));
    // A refused lane keeps its slot as an empty strip, so strips still match lanes by index.
    EXPECT_TRUE(strips[1].vertices.empty());
}

// A segment left out in the middle of a road leaves a gap: the pieces on
// either side are built, and no triangle joins them.
TEST(RoadGeometry, ALeftOutSegmentLeavesAGapNoTriangleSpans)
{
    // The second segment begins and ends at the same point, so it is the one refused; the third
    // starts elsewhere and cannot share a cross-section with the first.
    const std::vector<RoadSegment> segments{segment(RST_LINE, glm::vec3(0), glm::vec3(10, 0, 0), 3),
                                            segment(RST_LINE, glm::vec3(10, 0, 0), glm::vec3(10, 0, 0), 3),
                                            segment(RST_LINE, glm::vec3(20, 0, 5), glm::vec3(30, 0, 5), 3),
                                            segment(RST_ARC, glm::vec3(30, 0, 5), glm::vec3(40, 0, 15), 4, 10.0f)};
    const std::vector<RoadLaneStrip> strips = quietStrips({lane(-1.0f, 1.0f)}, segments);
    const RoadLaneStrip& strip = strips[0];
    // 3 cross-sections before the gap, then 3 + 3 after it (the arc reuses
    // the line's last one).
    EXPECT_EQ(strip.vertices.size(), 2u * (3 + 3 + 3));
    ASSERT_EQ(strip.indices.size(), 6u * (2 + 2 + 3));
    for (size_t t = 0; t < strip.indices.size(); t += 3)
    {
        int before = 0;
        for (size_t k = 0; k < 3; ++k)
            before += position(strip, strip.indices[t + k]).x <= 10.5f ? 1 : 0;
        // The piece before the gap ends at x = 10 and the next starts at x = 20, so a triangle
        // with one or two corners below 10.5 would bridge them.
        EXPECT_TRUE(before == 0 || before == 3) << "triangle " << t / 3 << " spans the gap";
    }
    // The piece after the gap starts where its own segment begins.
    expectVecNear(middle(strip, 3), glm::vec3(20, 0, 5), 1e-4f);
    // The texture runs on past the gap without counting its length.
    EXPECT_FLOAT_EQ(strip.vertices[6].t, strip.vertices[4].t);
}

TEST(RoadGeometry, RoadTooLargeIsBuiltEmpty)
{
    // Every segment is sound, but together they would take gigabytes.
    const std::vector<RoadSegment> segments(
        50, segment(RST_LINE, glm::vec3(0), glm::vec3(10, 0, 0), kMaxRoadSegmentPoints));
    testing::internal::CaptureStdout();
    const GeneratedGeometry g = buildRoadGeometry({lane(-1.0f, 1.0f)}, segments);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("Road left empty"), std::string::npos) << log;
    EXPECT_TRUE(g.vertices.empty());
    ASSERT_EQ(g.meshes.size(), 1u);
    // The mesh for the lane remains, with nothing to draw, so code that walks meshes by lane still
    // finds it.
    EXPECT_EQ(g.meshes[0].quantumOfVertices, 0u);
}

TEST(RoadGeometry, HugeLaneOffsetsAndTextureScalesGiveFiniteVertices)
{
    // Offsets near the float limit make lengths whose squares overflow; the
    // texture's offset and scale can each be the largest float.
    RoadLane huge = lane(3.4e38f, 0.0f);
    // The edges are given in reverse, x1 above x2, and the heights differ by 2e38, so both the
    // order and the size are unusual.
    RoadLane tall = lane(3.0f, -3.0f, 1e38f, -1e38f);
    RoadLane scaled = lane(-1.0f, 1.0f);
    scaled.material.offset = glm::vec2(3e38f, 3e38f);
    // Offset plus scale is already 6e38, past the largest float, before any distance along the
    // road is multiplied in.
    scaled.material.scale = glm::vec2(3e38f, 3e38f);
    const std::vector<RoadSegment> segments{segment(RST_LINE, glm::vec3(0), glm::vec3(10, 0, 0), 3),
                                            segment(RST_ARC, glm::vec3(10, 0, 0), glm::vec3(20, 1, 0), 5, 6.0f)};
    testing::internal::CaptureStdout();
    const GeneratedGeometry g = buildRoadGeometry({huge, tall, scaled}, segments);
    testing::internal::GetCapturedStdout();
    // Without this an empty result would pass, as the loop below would have nothing to check.
    ASSERT_FALSE(g.vertices.empty());
    for (const Vertex& v : g.vertices)
    {
        ASSERT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.position.y) && std::isfinite(v.position.z));
        ASSERT_TRUE(std::isfinite(v.texCoord.x) && std::isfinite(v.texCoord.y));
        ASSERT_TRUE(std::isfinite(v.normal.x) && std::isfinite(v.normal.y) && std::isfinite(v.normal.z));
    }
}
