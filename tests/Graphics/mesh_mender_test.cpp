#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <string>

#include "scene/Helpers.h"
#include "Graphics/NVMeshMender/MeshMender.h"

namespace
{

using MV = MeshMender::Vertex;

struct Mesh
{
    std::vector<MV> v;
    std::vector<unsigned> i;

    unsigned add(glm::vec3 p, float s, float t)
    {
        MV vertex;
        vertex.pos = p;
        vertex.s = s;
        vertex.t = t;
        v.push_back(vertex);
        return unsigned(v.size() - 1);
    }
    // Adds the triangle wound so that its face normal points along `facing`.
    void triangle(unsigned a, unsigned b, unsigned c, glm::vec3 facing)
    {
        const glm::vec3 n = glm::cross(glm::vec3(v[b].pos) - glm::vec3(v[a].pos),
                                       glm::vec3(v[c].pos) - glm::vec3(v[a].pos));
        if (glm::dot(n, facing) < 0.0f)
            std::swap(b, c);
        i.insert(i.end(), {a, b, c});
    }
    glm::vec3 faceNormal(size_t triangle) const
    {
        const glm::vec3 a = v[i[3 * triangle]].pos, b = v[i[3 * triangle + 1]].pos, c = v[i[3 * triangle + 2]].pos;
        return glm::normalize(glm::cross(b - a, c - a));
    }
};

struct Settings
{
    float normalCos = 0.7f;
    float tangentCos = 0.7f;
    float binormalCos = 0.7f;
    float areaWeight = 1.0f;
    MeshMender::NormalCalcOption normals = MeshMender::CALCULATE_NORMALS;
    MeshMender::ExistingSplitOption splits = MeshMender::DONT_RESPECT_SPLITS;
    MeshMender::CylindricalFixOption cylindrical = MeshMender::DONT_FIX_CYLINDRICAL;
};

Settings terrainSettings()
{
    Settings s;
    s.normalCos = 0.0f;
    return s;
}

std::vector<unsigned> mend(Mesh& mesh, const Settings& s = Settings())
{
    std::vector<unsigned> mapping;
    MeshMender mender;
    EXPECT_TRUE(mender.Mend(mesh.v, mesh.i, mapping, s.normalCos, s.tangentCos, s.binormalCos, s.areaWeight,
                            s.normals, s.splits, s.cylindrical));
    return mapping;
}

// A terrain-like grid: vertex c + w*r at (c, height, -r), texture (c/w, r/h),
// two triangles per cell facing up.
Mesh grid(int w, int h, const std::function<float(float, float)>& height)
{
    Mesh m;
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c)
            m.add({float(c), height(float(c), float(-r)), float(-r)}, float(c) / float(w), float(r) / float(h));
    for (int r = 0; r + 1 < h; ++r)
        for (int c = 0; c + 1 < w; ++c)
        {
            const unsigned a = unsigned(c + w * r), b = a + 1, d = a + unsigned(w), e = d + 1;
            m.i.insert(m.i.end(), {a, b, d, d, b, e});
        }
    return m;
}

float hills(float x, float z) { return 3.0f * std::sin(x / 9.0f) * std::cos(z / 7.0f); }

// A cube of edge 2 around the origin with its 8 corners shared by all faces.
Mesh cube()
{
    Mesh m;
    for (int k = 0; k < 8; ++k)
    {
        const glm::vec3 p(k & 1 ? 1.0f : -1.0f, k & 2 ? 1.0f : -1.0f, k & 4 ? 1.0f : -1.0f);
        m.add(p, 0.5f * (p.x + p.z), 0.5f * (p.y + p.z));
    }
    for (int axis = 0; axis < 3; ++axis)
        for (int side = 0; side < 2; ++side)
        {
            unsigned c[4];
            int n = 0;
            for (unsigned k = 0; k < 8; ++k)
                if (((k >> axis) & 1u) == unsigned(side))
                    c[n++] = k;
            glm::vec3 out(0.0f);
            out[axis] = side ? 1.0f : -1.0f;
            // c[0] and c[3] are opposite corners of the face.
            m.triangle(c[0], c[1], c[3], out);
            m.triangle(c[0], c[3], c[2], out);
        }
    return m;
}

// A latitude-longitude sphere of radius 2 with the usual duplicates: a seam
// column at s = 0 and s = 1, and one pole vertex per column (so the pole rows
// carry zero-area triangles).
Mesh sphere(int rings, int segments)
{
    Mesh m;
    for (int j = 0; j <= rings; ++j)
        for (int k = 0; k <= segments; ++k)
        {
            const float theta = kPi * float(j) / float(rings), phi = 2.0f * kPi * float(k % segments) / float(segments);
            m.add(2.0f * glm::vec3(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)),
                  float(k) / float(segments), float(j) / float(rings));
        }
    for (int j = 0; j < rings; ++j)
        for (int k = 0; k < segments; ++k)
        {
            const unsigned a = unsigned(j * (segments + 1) + k), b = a + 1, d = a + unsigned(segments + 1), e = d + 1;
            const glm::vec3 out = glm::vec3(m.v[a].pos) + glm::vec3(m.v[e].pos);
            m.triangle(a, b, e, out);
            m.triangle(a, e, d, out);
        }
    return m;
}

template <typename Case> std::string caseName(const testing::TestParamInfo<Case>& p) { return p.param.name; }

void expectUnit(const glm::vec3& v, const char* what)
{
    EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) << what;
    EXPECT_NEAR(glm::length(v), 1.0f, 1e-4f) << what;
}

// Every vertex has a unit normal and unit tangent and binormal across it.
void expectFrames(const Mesh& m)
{
    for (const MV& vertex : m.v)
    {
        const glm::vec3 n = vertex.normal, t = vertex.tangent, b = vertex.binormal;
        expectUnit(n, "normal");
        expectUnit(t, "tangent");
        expectUnit(b, "binormal");
        EXPECT_NEAR(glm::dot(n, t), 0.0f, 1e-4f);
        EXPECT_NEAR(glm::dot(n, b), 0.0f, 1e-4f);
    }
}

// The index list still describes the same triangles in the same order:
// every corner's new vertex maps back to its old one and sits where it did.
void expectSameTriangles(const Mesh& before, const Mesh& after, const std::vector<unsigned>& mapping)
{
    ASSERT_EQ(after.i.size(), before.i.size());
    ASSERT_EQ(mapping.size(), after.v.size());
    for (size_t k = 0; k < before.v.size(); ++k)
        EXPECT_EQ(mapping[k], k);
    for (size_t k = 0; k < after.v.size(); ++k)
    {
        ASSERT_LT(mapping[k], before.v.size());
        EXPECT_EQ(glm::vec3(after.v[k].pos), glm::vec3(before.v[mapping[k]].pos));
        EXPECT_EQ(after.v[k].t, before.v[mapping[k]].t);
    }
    for (size_t c = 0; c < before.i.size(); ++c)
    {
        ASSERT_LT(after.i[c], after.v.size());
        EXPECT_EQ(mapping[after.i[c]], before.i[c]) << "corner " << c;
    }
}

TEST(MeshMender, FlatGridKeepsItsVerticesWithUpNormalsAndTextureAlignedTangents)
{
    Mesh m = grid(9, 7, [](float, float) { return 0.0f; });
    const Mesh before = m;
    const auto mapping = mend(m, terrainSettings());
    expectSameTriangles(before, m, mapping);
    ASSERT_EQ(m.v.size(), before.v.size());
    expectFrames(m);
    for (const MV& vertex : m.v)
    {
        EXPECT_NEAR(vertex.normal.y, 1.0f, 1e-5f);
        EXPECT_NEAR(vertex.tangent.x, 1.0f, 1e-5f);     // s grows with x
        EXPECT_NEAR(vertex.binormal.z, -1.0f, 1e-5f);   // t grows with the row, towards -z
    }
}

TEST(MeshMender, SmoothHillsKeepTheirVerticesAndGetTheSurfaceNormal)
{
    Mesh m = grid(64, 64, hills);
    const Mesh before = m;
    const auto mapping = mend(m, terrainSettings());
    expectSameTriangles(before, m, mapping);
    EXPECT_EQ(m.v.size(), before.v.size());
    expectFrames(m);
    for (const MV& vertex : m.v)
    {
        const float x = vertex.pos.x, z = vertex.pos.z, e = 1e-3f;
        const glm::vec3 analytic = glm::normalize(glm::vec3(-(hills(x + e, z) - hills(x - e, z)) / (2 * e), 1.0f,
                                                            -(hills(x, z + e) - hills(x, z - e)) / (2 * e)));
        EXPECT_GT(glm::dot(glm::vec3(vertex.normal), analytic), 0.995f) << x << ", " << z;
    }
}

// Twins at the same place (every cell's second triangle uses copies of its
// vertices) are smoothed exactly like shared vertices when splits are not
// respected.
TEST(MeshMender, TwinVerticesSmoothLikeSharedOnes)
{
    Mesh shared = grid(24, 20, hills);
    Mesh twins = shared;
    const unsigned n = unsigned(twins.v.size());
    twins.v.insert(twins.v.end(), shared.v.begin(), shared.v.end());
    for (size_t c = 3; c < twins.i.size(); c += 6)
        for (size_t k = 0; k < 3; ++k)
            twins.i[c + k] += n;
    const Mesh before = twins;
    mend(shared, terrainSettings());
    const auto mapping = mend(twins, terrainSettings());
    expectSameTriangles(before, twins, mapping);
    EXPECT_EQ(twins.v.size(), 2u * n);
    for (size_t c = 0; c < shared.i.size(); ++c)
    {
        const MV &a = shared.v[shared.i[c]], &b = twins.v[twins.i[c]];
        EXPECT_GT(glm::dot(glm::vec3(a.normal), glm::vec3(b.normal)), 0.99999f) << "corner " << c;
        EXPECT_GT(glm::dot(glm::vec3(a.tangent), glm::vec3(b.tangent)), 0.99999f) << "corner " << c;
        EXPECT_GT(glm::dot(glm::vec3(a.binormal), glm::vec3(b.binormal)), 0.99999f) << "corner " << c;
    }
}

TEST(MeshMender, CubeCornersSplitIntoOneVertexPerFace)
{
    Mesh m = cube();
    const Mesh before = m;
    const auto mapping = mend(m);
    expectSameTriangles(before, m, mapping);
    EXPECT_EQ(m.v.size(), 24u);
    expectFrames(m);
    for (size_t c = 0; c < m.i.size(); ++c)
        EXPECT_GT(glm::dot(glm::vec3(m.v[m.i[c]].normal), before.faceNormal(c / 3)), 0.9999f) << "corner " << c;
}

TEST(MeshMender, SphereStaysSmoothAcrossSeamAndPoles)
{
    Mesh m = sphere(12, 24);
    const Mesh before = m;
    const auto mapping = mend(m);
    expectSameTriangles(before, m, mapping);
    EXPECT_EQ(m.v.size(), before.v.size());
    expectFrames(m);
    for (const MV& vertex : m.v)
        EXPECT_GT(glm::dot(glm::vec3(vertex.normal), glm::normalize(glm::vec3(vertex.pos))), 0.99f);
}

// Grouping follows the fan around a vertex: at the tip of a steep cone the
// faces on opposite sides are far beyond the crease, but each is close to its
// neighbours, so the tip is one smooth vertex pointing up.
TEST(MeshMender, GentleBendsAroundAVertexChainIntoOneGroup)
{
    Mesh m;
    const unsigned tip = m.add({0.0f, 2.0f, 0.0f}, 0.5f, 0.0f);
    const int sides = 24;
    for (int k = 0; k <= sides; ++k)  // the last one is the texture seam's copy of the first
    {
        const float a = 2.0f * kPi * float(k % sides) / float(sides);
        m.add({std::cos(a), 0.0f, std::sin(a)}, float(k) / float(sides), 1.0f);
    }
    for (int k = 0; k < sides; ++k)
    {
        const unsigned a = 1 + unsigned(k), b = a + 1;
        m.triangle(tip, a, b, glm::vec3(m.v[a].pos) + glm::vec3(m.v[b].pos));
    }
    ASSERT_LT(glm::dot(m.faceNormal(0), m.faceNormal(sides / 2)), 0.7f);
    const Mesh before = m;
    const auto mapping = mend(m);
    expectSameTriangles(before, m, mapping);
    for (size_t c = 0; c < m.i.size(); c += 3)
        EXPECT_EQ(m.i[c], tip);
    EXPECT_NEAR(m.v[tip].normal.y, 1.0f, 1e-4f);
    expectFrames(m);
}

// Two triangles that share only a vertex, no edge, are not neighbours: even
// within the crease each keeps its own normal, on its own copy of the vertex.
TEST(MeshMender, TrianglesTouchingAtAPointStayApart)
{
    Mesh m;
    const unsigned shared = m.add({0, 0, 0}, 0.5f, 0.5f);
    const unsigned a1 = m.add({1, 0, 0}, 1, 0.5f), a2 = m.add({1, 0, 1}, 1, 1);
    const unsigned b1 = m.add({-1, 0.3f, 0}, 0, 0.5f), b2 = m.add({-1, 0.3f, -1}, 0, 0);
    m.triangle(shared, a1, a2, {0, 1, 0});
    m.triangle(shared, b1, b2, {0, 1, 0});
    ASSERT_GT(glm::dot(m.faceNormal(0), m.faceNormal(1)), 0.9f);
    const Mesh before = m;
    const auto mapping = mend(m);
    expectSameTriangles(before, m, mapping);
    EXPECT_EQ(m.v.size(), before.v.size() + 1);
    EXPECT_NE(m.i[0], m.i[3]);
    for (size_t c = 0; c < m.i.size(); ++c)
        EXPECT_GT(glm::dot(glm::vec3(m.v[m.i[c]].normal), before.faceNormal(c / 3)), 0.9999f) << "corner " << c;
}

// A roof of two planes tilted by `tilt` degrees each way from a ridge along x.
// The ridge row is either shared by both planes or duplicated (a texture seam:
// each plane has its own texture coordinates there).
struct RoofCase
{
    const char* name;
    float tilt;
    bool sharedRidge;
    MeshMender::ExistingSplitOption splits;
    size_t extraVertices;
    bool ridgeSmoothed;  // ridge corners get the average of both planes
};

class Roof : public testing::TestWithParam<RoofCase>
{
};

TEST_P(Roof, RidgeNormalsFollowCreaseAndSplitOption)
{
    const RoofCase& rc = GetParam();
    const int columns = 5;
    const float rise = std::tan(glm::radians(rc.tilt));
    Mesh m;
    auto row = [&](float z, float y, float t) {
        const unsigned first = unsigned(m.v.size());
        for (int c = 0; c < columns; ++c)
            m.add({float(c), y, z}, float(c) / columns, t);
        return first;
    };
    const unsigned left = row(-1.0f, 0.0f, 0.0f), ridgeLeft = row(0.0f, rise, 0.5f);
    const unsigned ridgeRight = rc.sharedRidge ? ridgeLeft : row(0.0f, rise, 0.6f);
    const unsigned right = row(1.0f, 0.0f, 1.0f);
    auto strip = [&](unsigned r0, unsigned r1) {
        for (unsigned c = 0; c + 1 < columns; ++c)
        {
            m.triangle(r0 + c, r0 + c + 1, r1 + c, {0, 1, 0});
            m.triangle(r1 + c, r0 + c + 1, r1 + c + 1, {0, 1, 0});
        }
    };
    strip(left, ridgeLeft);
    strip(right, ridgeRight);  // the mirror image of the left strip
    const Mesh before = m;
    Settings s;
    s.splits = rc.splits;
    const auto mapping = mend(m, s);
    expectSameTriangles(before, m, mapping);
    EXPECT_EQ(m.v.size(), before.v.size() + rc.extraVertices);
    expectFrames(m);
    for (size_t c = 0; c < m.i.size(); ++c)
    {
        const bool onRidge = before.v[before.i[c]].pos.z == 0.0f;
        const glm::vec3 expected = onRidge && rc.ridgeSmoothed ? glm::vec3(0, 1, 0) : before.faceNormal(c / 3);
        EXPECT_GT(glm::dot(glm::vec3(m.v[m.i[c]].normal), expected), 0.9999f) << "corner " << c;
    }
}

INSTANTIATE_TEST_SUITE_P(
    MeshMender, Roof,
    testing::Values(RoofCase{"SeamSmoothedWhenSplitsIgnored", 20.0f, false, MeshMender::DONT_RESPECT_SPLITS, 0, true},
                    RoofCase{"SeamKeptWhenSplitsRespected", 20.0f, false, MeshMender::RESPECT_SPLITS, 0, false},
                    RoofCase{"SharedRidgeSmoothed", 20.0f, true, MeshMender::RESPECT_SPLITS, 0, true},
                    RoofCase{"SharpSharedRidgeSplits", 50.0f, true, MeshMender::DONT_RESPECT_SPLITS, 5, false},
                    RoofCase{"SharpSeamStaysHard", 50.0f, false, MeshMender::DONT_RESPECT_SPLITS, 0, false}),
    caseName<RoofCase>);

// A texture mirrored at the middle column: the normals agree there but the
// tangents point opposite ways, so the middle vertices are split for them.
TEST(MeshMender, MirroredTextureSplitsTangentsNotNormals)
{
    Mesh m = grid(7, 4, [](float, float) { return 0.0f; });
    for (MV& vertex : m.v)
        vertex.s = std::abs(vertex.pos.x - 3.0f) / 7.0f;
    const Mesh before = m;
    const auto mapping = mend(m);
    expectSameTriangles(before, m, mapping);
    EXPECT_EQ(m.v.size(), before.v.size() + 4);  // one copy per middle vertex
    expectFrames(m);
    for (size_t c = 0; c < m.i.size(); ++c)
    {
        const glm::vec3 a = before.v[before.i[c - c % 3]].pos, b = before.v[before.i[c - c % 3 + 1]].pos,
                        d = before.v[before.i[c - c % 3 + 2]].pos;
        const float side = (a.x + b.x + d.x) / 3.0f < 3.0f ? -1.0f : 1.0f;
        EXPECT_NEAR(m.v[m.i[c]].normal.y, 1.0f, 1e-5f);
        EXPECT_NEAR(m.v[m.i[c]].tangent.x, side, 1e-5f) << "corner " << c;
    }
}

// Two triangles hinged on the x axis: a flat one of area 2 and one of area
// sqrt(2)/2 tilted by 45 degrees. Equal weights give the bisector (22.5
// degrees from up), area weights lean towards the big one.
struct WeightCase
{
    float weight;
    float minDegrees;
    float maxDegrees;
};

class AreaWeight : public testing::TestWithParam<WeightCase>
{
};

TEST_P(AreaWeight, TiltsSharedNormalTowardsLargerFace)
{
    Mesh m;
    const unsigned o = m.add({0, 0, 0}, 0, 0), x = m.add({1, 0, 0}, 1, 0);
    const unsigned flat = m.add({0, 0, 4}, 0, 1), tilted = m.add({0, 1, -1}, 0, -1);
    m.triangle(o, x, flat, {0, 1, 0});
    m.triangle(o, x, tilted, {0, 1, 1});
    Settings s = terrainSettings();
    s.areaWeight = GetParam().weight;
    mend(m, s);
    const float degrees = glm::degrees(std::acos(std::min(1.0f, float(m.v[o].normal.y))));
    EXPECT_GE(degrees, GetParam().minDegrees);
    EXPECT_LE(degrees, GetParam().maxDegrees);
    EXPECT_NEAR(m.v[o].normal.x, 0.0f, 1e-5f);
}

// Area weighted: normalize(2 * up + (sqrt(2)/2) * (0, 1, 1)/sqrt(2)) = 11.31 degrees.
INSTANTIATE_TEST_SUITE_P(MeshMender, AreaWeight,
                         testing::Values(WeightCase{0.0f, 22.49f, 22.51f}, WeightCase{1.0f, 11.30f, 11.32f},
                                         WeightCase{0.5f, 11.5f, 22.3f}));

TEST(MeshMender, KeptNormalsStayAndCarryTheTangents)
{
    Mesh m = grid(6, 6, hills);
    const glm::vec3 given = glm::normalize(glm::vec3(0.0f, 0.6f, 0.8f));
    for (MV& vertex : m.v)
        vertex.normal = given;
    const Mesh before = m;
    Settings s = terrainSettings();
    s.normals = MeshMender::DONT_CALCULATE_NORMALS;
    const auto mapping = mend(m, s);
    expectSameTriangles(before, m, mapping);
    EXPECT_EQ(m.v.size(), before.v.size());
    expectFrames(m);
    for (const MV& vertex : m.v)
        EXPECT_EQ(glm::vec3(vertex.normal), given);
}

// A texture wrapped once around a cylinder whose seam column is shared: the
// triangles closing the ring run from s = 7/8 back to 0. The fix gives the seam
// corners of those triangles copies at s = 1, so tangents run round evenly.
TEST(MeshMender, CylindricalFixWrapsTheSeam)
{
    Mesh m;
    const int segments = 8;
    for (int y = 0; y < 2; ++y)
        for (int k = 0; k < segments; ++k)
        {
            const float a = 2.0f * kPi * float(k) / float(segments);
            m.add({std::cos(a), float(y), std::sin(a)}, float(k) / segments, float(y));
        }
    for (unsigned k = 0; k < unsigned(segments); ++k)
    {
        const unsigned n = (k + 1) % segments;
        const glm::vec3 out = glm::vec3(m.v[k].pos) + glm::vec3(m.v[n].pos);
        m.triangle(k, n, k + segments, out);
        m.triangle(k + segments, n, n + segments, out);
    }
    const Mesh before = m;
    Settings s;
    s.cylindrical = MeshMender::FIX_CYLINDRICAL;
    const auto mapping = mend(m, s);
    ASSERT_EQ(m.v.size(), before.v.size() + 2);
    EXPECT_EQ(m.v[16].s, 1.0f);
    EXPECT_EQ(m.v[17].s, 1.0f);
    EXPECT_EQ(mapping[16] % segments, 0u);
    expectFrames(m);
    for (size_t c = 0; c < m.i.size(); ++c)
    {
        const MV& vertex = m.v[m.i[c]];
        EXPECT_EQ(mapping[m.i[c]], before.i[c]);
        const glm::vec3 around(-vertex.pos.z, 0.0f, vertex.pos.x);  // direction of growing angle
        EXPECT_GT(glm::dot(glm::vec3(vertex.tangent), around), 0.9f) << "corner " << c;
    }
}

// Edges near 1e-11 put the squared face normal among the float denormals,
// where its square root comes out short and the "unit" normal a little long:
// packed without a clamp, a component past 1 wrapped round to -1.
TEST(MeshMender, TinyTrianglesKeepTheirFacing)
{
    for (float scale : {3e-11f, 2e-11f, 1e-11f})
    {
        Mesh m;
        const unsigned a = m.add({0.0f, 0.0f, 0.0f}, 0.0f, 0.0f);
        const unsigned b = m.add({scale, 0.0f, 0.0f}, 1.0f, 0.0f);
        const unsigned c = m.add({0.0f, 0.75f * scale, 0.0f}, 0.0f, 1.0f);
        m.triangle(a, b, c, {0.0f, 0.0f, 1.0f});
        mend(m);
        for (const MV& vertex : m.v)
        {
            EXPECT_GT(vertex.normal.z, 0.99f) << scale;
            EXPECT_GT(vertex.tangent.x, 0.99f) << scale;
            EXPECT_GT(vertex.binormal.y, 0.99f) << scale;
        }
    }
}

// Degenerate input gives valid frames and no spurious splits.
struct DegenerateCase
{
    const char* name;
    std::function<void(Mesh&)> spoil;
};

class Degenerate : public testing::TestWithParam<DegenerateCase>
{
};

TEST_P(Degenerate, GivesUnitFramesWithoutSplits)
{
    Mesh m = grid(8, 8, hills);
    GetParam().spoil(m);
    const Mesh before = m;
    const auto mapping = mend(m, terrainSettings());
    expectSameTriangles(before, m, mapping);
    EXPECT_EQ(m.v.size(), before.v.size());
    expectFrames(m);
}

INSTANTIATE_TEST_SUITE_P(
    MeshMender, Degenerate,
    testing::Values(
        DegenerateCase{"NoTextureCoordinates",
                       [](Mesh& m) {
                           for (MV& v : m.v)
                               v.s = v.t = 0.0f;
                       }},
        DegenerateCase{"TextureCoordinatesOnALine",
                       [](Mesh& m) {
                           for (MV& v : m.v)
                               v.t = v.s;
                       }},
        DegenerateCase{"CollapsedTriangles",
                       [](Mesh& m) {
                           m.i.insert(m.i.end(), {9, 9, 10, 20, 20, 20});
                           m.i.insert(m.i.end(), {0, 8, 16});  // three in a row: no area
                       }},
        DegenerateCase{"UnusedVertex", [](Mesh& m) { m.add({100.0f, 0.0f, 0.0f}, 0.0f, 0.0f); }}),
    caseName<DegenerateCase>);

struct InvalidCase
{
    const char* name;
    std::vector<unsigned> indices;
};

class InvalidInput : public testing::TestWithParam<InvalidCase>
{
};

TEST_P(InvalidInput, IsRefusedAndLeavesEverythingAlone)
{
    Mesh m;
    for (int k = 0; k < 4; ++k)
        m.add({float(k), float(k * k), 0.0f}, 0.1f * float(k), 0.0f);
    m.i = GetParam().indices;
    const Mesh before = m;
    std::vector<unsigned> mapping = {42};
    MeshMender mender;
    EXPECT_FALSE(mender.Mend(m.v, m.i, mapping, 0.7f, 0.7f, 0.7f));
    EXPECT_EQ(m.i, before.i);
    ASSERT_EQ(m.v.size(), before.v.size());
    for (size_t k = 0; k < m.v.size(); ++k)
        EXPECT_EQ(0, std::memcmp(&m.v[k], &before.v[k], sizeof(MV)));
    EXPECT_EQ(mapping, std::vector<unsigned>{42});
}

INSTANTIATE_TEST_SUITE_P(MeshMender, InvalidInput,
                         testing::Values(InvalidCase{"NotWholeTriangles", {0, 1, 2, 3}},
                                         InvalidCase{"IndexPastTheEnd", {0, 1, 2, 1, 2, 4}},
                                         InvalidCase{"HugeIndex", {0, 1, 0xffffffffu}}),
                         caseName<InvalidCase>);

// Small random meshes on a coarse lattice, so that shared positions, collapsed
// and collinear triangles, degenerate texture mappings and non-manifold edges
// are common, with a few non-finite coordinates and random settings.
TEST(MeshMender, RandomMeshesKeepTheirTrianglesAndGetFiniteFrames)
{
    std::mt19937 random(20240611u);
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    for (int round = 0; round < 300; ++round)
    {
        Mesh m;
        const int vertexCount = 1 + pick(30);
        for (int k = 0; k < vertexCount; ++k)
        {
            glm::vec3 p(float(pick(3)), float(pick(3)), float(pick(2)));
            if (pick(40) == 0)
                p[pick(3)] = pick(2) ? NAN : INFINITY;
            const unsigned v = m.add(p, 0.5f * float(pick(3)), 0.5f * float(pick(3)));
            m.v[v].normal = glm::vec3(float(pick(3) - 1), float(pick(3) - 1), float(pick(3) - 1));
        }
        for (int k = pick(50) * 3; k > 0; --k)
            m.i.push_back(unsigned(pick(vertexCount)));
        Settings s;
        s.normalCos = float(pick(5) - 2) * 0.5f;
        s.tangentCos = float(pick(5) - 2) * 0.5f;
        s.binormalCos = float(pick(5) - 2) * 0.5f;
        s.areaWeight = float(pick(3)) * 0.5f;
        s.normals = pick(4) ? MeshMender::CALCULATE_NORMALS : MeshMender::DONT_CALCULATE_NORMALS;
        s.splits = pick(2) ? MeshMender::RESPECT_SPLITS : MeshMender::DONT_RESPECT_SPLITS;
        s.cylindrical = pick(2) ? MeshMender::FIX_CYLINDRICAL : MeshMender::DONT_FIX_CYLINDRICAL;
        const Mesh before = m;
        const auto mapping = mend(m, s);

        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_EQ(m.i.size(), before.i.size());
        ASSERT_EQ(mapping.size(), m.v.size());
        for (size_t c = 0; c < m.i.size(); ++c)
        {
            ASSERT_LT(m.i[c], m.v.size());
            EXPECT_EQ(mapping[m.i[c]], before.i[c]);
        }
        for (size_t k = 0; k < m.v.size(); ++k)
        {
            const MV& vertex = m.v[k];
            const MV& source = before.v[mapping[k]];
            EXPECT_EQ(0, std::memcmp(&vertex.pos, &source.pos, sizeof vertex.pos));
            EXPECT_EQ(vertex.t, source.t);
            glm::vec3 n = vertex.normal;
            if (s.normals == MeshMender::DONT_CALCULATE_NORMALS)
            {
                EXPECT_EQ(n, glm::vec3(source.normal));
                n = glm::length(n) > 0.0f ? glm::normalize(n) : glm::vec3(0, 1, 0);
            }
            expectUnit(n, "normal");
            expectUnit(vertex.tangent, "tangent");
            expectUnit(vertex.binormal, "binormal");
            EXPECT_NEAR(glm::dot(n, glm::vec3(vertex.tangent)), 0.0f, 1e-4f);
            EXPECT_NEAR(glm::dot(n, glm::vec3(vertex.binormal)), 0.0f, 1e-4f);
        }
    }
}

TEST(MeshMender, EmptyMeshIsAccepted)
{
    Mesh m;
    std::vector<unsigned> mapping = {7};
    MeshMender mender;
    EXPECT_TRUE(mender.Mend(m.v, m.i, mapping));
    EXPECT_TRUE(m.v.empty());
    EXPECT_TRUE(m.i.empty());
    EXPECT_TRUE(mapping.empty());
}

}  // namespace
