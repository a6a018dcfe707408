// The bus body's skin. The plan-view outline is walked once round the bus
// (right side rear to front, the front, the left side front to rear, the
// rear), counter-clockwise seen from above; each step between two outline
// samples is a column of wall, cut by the openings (windows, doors,
// windscreen, rear window). The lining follows the outline 5 cm inside,
// and reveals join the two round every opening, so the body reads as a
// shell with thickness from inside and out.
#include <algorithm>
#include <cmath>

#include "BusBody.h"
#include "BusLayout.h"
#include "ModelCommon.h"
#include "Noise.h"

namespace models
{
namespace busbody
{

namespace
{

enum Section
{
    RIGHT,
    FRONT,
    LEFT,
    REAR
};

struct Sample
{
    Section section;
    float param;  // z on the sides, f across the front, r across the rear
    glm::vec2 xz;
    glm::vec2 normal;
    float rakeWeight;  // how much of the windscreen's lean applies here
};

struct Interval
{
    float h0 = 0.0f, h1 = 0.0f;
    bool glass = false;
    bool valid() const { return h1 > h0; }
};

float frontCornerShare()
{
    return 0.5f * kPi * bus::kFrontRadius / bus::frontLength();
}

float rearCornerShare()
{
    return 0.5f * kPi * bus::kRearRadius / bus::rearLength();
}

Sample sideSample(int side, float z)
{
    float x = side == 0 ? -bus::kHalfWidth : bus::kHalfWidth;
    return {side == 0 ? RIGHT : LEFT, z, {x, z}, {side == 0 ? -1.0f : 1.0f, 0.0f}, 0.0f};
}

Sample frontSample(float f)
{
    bus::OutlinePoint p = bus::frontPoint(f);
    float a = frontCornerShare();
    // Full lean on the flat front, none where the corners meet the sides.
    float w = noise::smoothstep(0.0f, a, f) * noise::smoothstep(0.0f, a, 1.0f - f);
    return {FRONT, f, p.xz, p.normal, w};
}

Sample rearSample(float r)
{
    bus::OutlinePoint p = bus::rearPoint(r);
    return {REAR, r, p.xz, p.normal, 0.0f};
}

// Parameters along one side with every edge of an opening and the wheel
// arches finely sampled.
std::vector<float> sideParams(int side)
{
    const float z0 = bus::kRearZ + bus::kRearRadius, z1 = bus::kFrontZ - bus::kFrontRadius;
    std::vector<float> zs{z0, z1};
    for (const bus::Span& w : bus::windows(side))
        zs.insert(zs.end(), {w.z0, w.z1});
    if (side == 0)
        for (const bus::Span& d : {bus::kFrontDoor, bus::kMiddleDoor})
            zs.insert(zs.end(), {d.z0, d.z1});
    for (float axle : {bus::kFrontAxleZ, bus::kRearAxleZ})
        for (float z : bus::archSamples(axle))
            zs.push_back(z);
    std::sort(zs.begin(), zs.end());
    zs.erase(std::unique(zs.begin(), zs.end(), [](float a, float b) { return std::abs(a - b) < 1e-5f; }), zs.end());
    if (side == 1)
        std::reverse(zs.begin(), zs.end());
    return zs;
}

std::vector<float> endParams(float cornerShare, int steps)
{
    std::vector<float> ps;
    for (int i = 0; i <= steps; ++i)
        ps.push_back(static_cast<float>(i) / static_cast<float>(steps));
    ps.insert(ps.end(), {cornerShare, 1.0f - cornerShare});
    std::sort(ps.begin(), ps.end());
    ps.erase(std::unique(ps.begin(), ps.end(), [](float a, float b) { return std::abs(a - b) < 1e-4f; }), ps.end());
    return ps;
}

// The whole outline, each section's samples in order; sections share their
// end points with the next one (duplicated, as their texture areas differ).
std::vector<std::vector<Sample>> outline()
{
    std::vector<std::vector<Sample>> sections(4);
    for (float z : sideParams(0))
        sections[RIGHT].push_back(sideSample(0, z));
    for (float f : endParams(frontCornerShare(), 24))
        sections[FRONT].push_back(frontSample(f));
    for (float z : sideParams(1))
        sections[LEFT].push_back(sideSample(1, z));
    for (float r : endParams(rearCornerShare(), 16))
        sections[REAR].push_back(rearSample(r));
    return sections;
}

glm::vec3 position(const Sample& s, float h, float inset = 0.0f)
{
    glm::vec2 xz = s.xz - s.normal * inset;
    return glm::vec3(xz.x, h, xz.y - bus::rake(h) * s.rakeWeight);
}

glm::vec2 atlasUv(const Sample& s, float h)
{
    switch (s.section)
    {
    case RIGHT: return bus::uvFromPixel(bus::sidePixel(s.param, h, 0));
    case LEFT: return bus::uvFromPixel(bus::sidePixel(s.param, h, 1));
    case FRONT: return bus::uvFromPixel(bus::frontPixel(s.param, h));
    default: return bus::uvFromPixel(bus::rearPixel(s.param, h));
    }
}

bool onFrontStraight(float f)
{
    return f > frontCornerShare() - 1e-4f && f < 1.0f - frontCornerShare() + 1e-4f;
}

// The opening a column has (at most one), from its middle parameter.
Interval openingAt(Section section, float mid)
{
    Interval o;
    if (section == RIGHT || section == LEFT)
    {
        int side = section == RIGHT ? 0 : 1;
        for (const bus::Span& w : bus::windows(side))
            if (bus::inSpan(w, mid))
                o = {bus::kWindowBottom, bus::kWindowTop, true};
        if (side == 0)
            for (const bus::Span& d : {bus::kFrontDoor, bus::kMiddleDoor})
                if (bus::inSpan(d, mid))
                    o = {bus::kFloor, bus::kWindowTop, false};
    }
    else if (section == FRONT)
        o = {bus::kScreenBottom, bus::kScreenTop, true};
    else
    {
        float a = rearCornerShare();
        if (mid > a && mid < 1.0f - a)
            o = {bus::kRearWindowBottom, bus::kRearWindowTop, true};
    }
    return o;
}

float bottomAt(const Sample& s)
{
    return (s.section == RIGHT || s.section == LEFT) ? bus::skirtBottom(s.param) : bus::kBottom;
}

using SampleUv = std::function<glm::vec2(const Sample&, float)>;

// A quad between two samples at heights (hA0, hB0) below and (hA1, hB1)
// above, `inset` behind the skin, facing out (or in, for the lining).
void wallQuad(MeshBuilder& mesh, const std::string& material, const Sample& a, const Sample& b, float hA0,
              float hB0, float hA1, float hB1, float inset, bool inward, const SampleUv& uv)
{
    glm::vec3 p[4] = {position(a, hA0, inset), position(b, hB0, inset), position(b, hB1, inset), position(a, hA1, inset)};
    glm::vec2 t[4] = {uv(a, hA0), uv(b, hB0), uv(b, hB1), uv(a, hA1)};
    glm::vec2 n2 = glm::normalize(a.normal + b.normal);
    glm::vec3 n = glm::vec3(n2.x, 0.0f, n2.y) * (inward ? -1.0f : 1.0f);
    glm::vec3 face = glm::cross(p[1] - p[0], p[2] - p[0]) + glm::cross(p[2] - p[0], p[3] - p[0]);
    if (glm::dot(face, n) >= 0.0f)
        addQuad(mesh, material, p[0], p[1], p[2], p[3], t[0], t[1], t[2], t[3]);
    else
        addQuad(mesh, material, p[3], p[2], p[1], p[0], t[3], t[2], t[1], t[0]);
}

void addColumn(MeshBuilder& outer, MeshBuilder& inner, MeshBuilder& glass, const Sample& a, const Sample& b)
{
    const float t = bus::kWallThickness;
    Interval open = openingAt(a.section, 0.5f * (a.param + b.param));

    // Outer skin: from the skirt's edge to the roof shoulder, minus the opening.
    std::vector<float> cuts{bus::kWallTop};
    bool display = a.section == FRONT && onFrontStraight(a.param) && onFrontStraight(b.param);
    if (a.section == FRONT)
        cuts.insert(cuts.end(), {bus::kDisplayBottom, bus::kDisplayTop});
    if (open.valid())
        cuts.insert(cuts.end(), {open.h0, open.h1});
    std::sort(cuts.begin(), cuts.end());
    float lowA = bottomAt(a), lowB = bottomAt(b);
    float prevA = lowA, prevB = lowB;
    for (float h : cuts)
    {
        float mid = 0.5f * (prevA + h);
        bool hole = open.valid() && mid > open.h0 && mid < open.h1;
        if (!hole && h > prevA + 1e-4f)
        {
            if (display && mid > bus::kDisplayBottom && mid < bus::kDisplayTop)
            {
                // The destination display spans the straight part of the front.
                float f0 = frontCornerShare(), f1 = 1.0f - f0;
                SampleUv uv = [&](const Sample& s, float hh) {
                    return glm::vec2((s.param - f0) / (f1 - f0), (hh - bus::kDisplayBottom) / (bus::kDisplayTop - bus::kDisplayBottom));
                };
                wallQuad(outer, kDisplay, a, b, prevA, prevB, h, h, 0.0f, false, uv);
            }
            else
                wallQuad(outer, kPaint, a, b, prevA, prevB, h, h, 0.0f, false, atlasUv);
        }
        prevA = prevB = h;
    }

    // Lining: floor to ceiling, minus the opening.
    // The lining panel fills the interior atlas's top-left quarter.
    SampleUv lining = [](const Sample& s, float h) {
        float along = s.section == RIGHT || s.section == LEFT ? s.param : s.xz.x;
        return glm::vec2(0.02f + 0.46f * (along / 12.0f + 0.5f), 0.52f + 0.46f * (h - bus::kFloor) / (bus::kCeiling - bus::kFloor));
    };
    std::vector<float> innerCuts{bus::kCeiling};
    if (open.valid())
        innerCuts.insert(innerCuts.end(), {open.h0, std::min(open.h1, bus::kCeiling)});
    std::sort(innerCuts.begin(), innerCuts.end());
    float prev = bus::kFloor;
    for (float h : innerCuts)
    {
        float mid = 0.5f * (prev + h);
        bool hole = open.valid() && mid > open.h0 && mid < open.h1;
        if (!hole && h > prev + 1e-4f)
            wallQuad(inner, kLining, a, b, prev, prev, h, h, t, true, lining);
        prev = h;
    }

    if (!open.valid())
        return;
    // Sill and head of the opening between skin and lining.
    for (int edge = 0; edge < 2; ++edge)
    {
        float h = edge == 0 ? open.h0 : open.h1;
        glm::vec3 n(0.0f, edge == 0 ? 1.0f : -1.0f, 0.0f);
        addQuadFacing(inner, edge == 0 && !open.glass ? kFloor : kTrim, position(a, h), position(b, h), position(b, h, t),
                      position(a, h, t), n, boxMapping({1.0f, 1.0f}));
    }
    if (open.glass)
    {
        // The pane sits just inside the skin, seen from both sides.
        auto glassUv = [&](const Sample& s, float h) {
            float along = s.section == RIGHT || s.section == LEFT ? s.param : s.xz.x;
            return glm::vec2(along / 1.5f, h / 1.5f);
        };
        const float in = 0.012f;
        glm::vec3 p0 = position(a, open.h0, in), p1 = position(b, open.h0, in);
        glm::vec3 p2 = position(b, open.h1, in), p3 = position(a, open.h1, in);
        glm::vec2 n2 = glm::normalize(a.normal + b.normal);
        glm::vec3 n(n2.x, 0.0f, n2.y);
        glm::vec2 uv0 = glassUv(a, open.h0), uv1 = glassUv(b, open.h0), uv2 = glassUv(b, open.h1), uv3 = glassUv(a, open.h1);
        if (glm::dot(glm::cross(p1 - p0, p2 - p0), n) < 0.0f)
        {
            std::swap(p0, p1);
            std::swap(p2, p3);
            std::swap(uv0, uv1);
            std::swap(uv2, uv3);
        }
        addQuad(glass, kGlass, p0, p1, p2, p3, uv0, uv1, uv2, uv3);
        addQuad(glass, kGlass, p1, p0, p3, p2, uv1, uv0, uv3, uv2);
    }
}

// Where neighbouring columns differ in their openings, a vertical reveal
// at their shared sample closes the wall's edge.
void addJamb(MeshBuilder& inner, const Sample& s, const Interval& before, const Interval& after, glm::vec2 along)
{
    const float t = bus::kWallThickness;
    auto jamb = [&](const Interval& open, const Interval& other, float facing) {
        if (!open.valid())
            return;
        // The part of `open` that the other column closes.
        std::vector<std::pair<float, float>> parts;
        if (!other.valid())
            parts.emplace_back(open.h0, open.h1);
        else
        {
            if (other.h0 > open.h0)
                parts.emplace_back(open.h0, std::min(other.h0, open.h1));
            if (other.h1 < open.h1)
                parts.emplace_back(std::max(other.h1, open.h0), open.h1);
        }
        glm::vec3 n(along.x * facing, 0.0f, along.y * facing);
        for (auto& part : parts)
            if (part.second > part.first + 1e-4f)
                addQuadFacing(inner, kTrim, position(s, part.first), position(s, part.second), position(s, part.second, t),
                              position(s, part.first, t), n, boxMapping({1.0f, 1.0f}));
    };
    jamb(before, after, -1.0f);
    jamb(after, before, 1.0f);
}

// The roof's rounded shoulder (two steps in from the wall top) and its
// flat top, both in the livery's roof colours.
void addRoof(MeshBuilder& mesh, const std::vector<std::vector<Sample>>& sections)
{
    const float heights[3] = {bus::kWallTop, 2.915f, bus::kRoofTop};
    const float insets[3] = {0.0f, 0.055f, bus::kRoofInset};
    const float atlasHeights[3] = {2.80f, 2.90f, 3.0f};
    for (const auto& section : sections)
        for (size_t i = 0; i + 1 < section.size(); ++i)
            for (int k = 0; k < 2; ++k)
            {
                const Sample& a = section[i];
                const Sample& b = section[i + 1];
                glm::vec3 p[4] = {position(a, heights[k], insets[k]), position(b, heights[k], insets[k]),
                                  position(b, heights[k + 1], insets[k + 1]), position(a, heights[k + 1], insets[k + 1])};
                glm::vec2 t[4] = {atlasUv(a, atlasHeights[k]), atlasUv(b, atlasHeights[k]), atlasUv(b, atlasHeights[k + 1]),
                                  atlasUv(a, atlasHeights[k + 1])};
                addQuad(mesh, kPaint, p[0], p[1], p[2], p[3], t[0], t[1], t[2], t[3]);
            }
    // The top: a fan over the inner ring (convex, counter-clockwise from above).
    uint32_t centre = mesh.vertex({0.0f, bus::kRoofTop, 0.0f}, bus::uvFromPixel(bus::roofPixel(0.0f, 0.0f)));
    std::vector<uint32_t> ring;
    for (const auto& section : sections)
        for (size_t i = 0; i + 1 < section.size(); ++i)
        {
            glm::vec3 p = position(section[i], bus::kRoofTop, bus::kRoofInset);
            ring.push_back(mesh.vertex(p, bus::uvFromPixel(bus::roofPixel(p.z, p.x))));
        }
    for (size_t i = 0; i < ring.size(); ++i)
        mesh.triangle(centre, ring[i], ring[(i + 1) % ring.size()], kPaint);
}

// Cuts a convex polygon (x, z), keeping the part with lo <= z <= hi.
std::vector<glm::vec2> clipZ(const std::vector<glm::vec2>& polygon, float lo, float hi)
{
    std::vector<glm::vec2> result = polygon;
    for (int pass = 0; pass < 2; ++pass)
    {
        std::vector<glm::vec2> in = result;
        result.clear();
        auto inside = [&](glm::vec2 p) { return pass == 0 ? p.y >= lo : p.y <= hi; };
        float limit = pass == 0 ? lo : hi;
        for (size_t i = 0; i < in.size(); ++i)
        {
            glm::vec2 a = in[i], b = in[(i + 1) % in.size()];
            if (inside(a))
                result.push_back(a);
            if (inside(a) != inside(b))
                result.push_back(a + (b - a) * ((limit - a.y) / (b.y - a.y)));
        }
    }
    return result;
}

// The underside between the wheel arches, the wheel housings (arch liners
// and inner walls, seen from outside) and their boxes in the cabin.
void addUnderbody(MeshBuilder& mesh, MeshBuilder& cabin, const std::vector<std::vector<Sample>>& sections)
{
    UvMapping trimUv = boxMapping({1.0f, 1.0f});
    std::vector<glm::vec2> plan;
    for (const auto& section : sections)
        for (size_t i = 0; i + 1 < section.size(); ++i)
            plan.push_back(section[i].xz);
    auto addPlate = [&](const std::vector<glm::vec2>& polygon) {
        if (polygon.size() < 3)
            return;
        for (size_t i = 1; i + 1 < polygon.size(); ++i)
            addTriangleFacing(mesh, kTrim, {polygon[0].x, bus::kBottom, polygon[0].y}, {polygon[i].x, bus::kBottom, polygon[i].y},
                              {polygon[i + 1].x, bus::kBottom, polygon[i + 1].y}, {0, -1, 0}, trimUv);
    };
    const float r = bus::kArchRadius;
    addPlate(clipZ(plan, bus::kRearZ, bus::kRearAxleZ - r));
    addPlate(clipZ(plan, bus::kRearAxleZ + r, bus::kFrontAxleZ - r));
    addPlate(clipZ(plan, bus::kFrontAxleZ + r, bus::kFrontZ));
    for (float axle : {bus::kFrontAxleZ, bus::kRearAxleZ})
    {
        float depth = axle > 0.0f ? bus::kFrontHousing : bus::kRearHousing;
        float inner = bus::kHalfWidth - depth;
        // Between the housings the underside continues.
        addPlate({{inner, axle - r}, {inner, axle + r}, {-inner, axle + r}, {-inner, axle - r}});
        for (float side : {-1.0f, 1.0f})
        {
            std::vector<glm::vec3> arch;
            for (float z : bus::archSamples(axle))
                arch.emplace_back(0.0f, bus::skirtBottom(z), z);
            const int steps = static_cast<int>(arch.size()) - 1;
            for (int i = 0; i < steps; ++i)
            {
                glm::vec3 a = arch[static_cast<size_t>(i)], b = arch[static_cast<size_t>(i) + 1];
                glm::vec3 mid = 0.5f * (a + b);
                glm::vec3 towardsAxle = glm::normalize(glm::vec3(0.0f, bus::kWheelRadius, axle) - glm::vec3(0.0f, mid.y, mid.z));
                addQuadFacing(mesh, kTrim, {side * bus::kHalfWidth, a.y, a.z}, {side * inner, a.y, a.z}, {side * inner, b.y, b.z},
                              {side * bus::kHalfWidth, b.y, b.z}, towardsAxle, trimUv);
                addTriangleFacing(mesh, kTrim, {side * inner, bus::kBottom, axle}, {side * inner, a.y, a.z}, {side * inner, b.y, b.z},
                                  {side, 0.0f, 0.0f}, trimUv);
            }
            // In the cabin the housing is a box over the floor.
            float x0 = side * (bus::kHalfWidth - bus::kWallThickness), x1 = side * (inner - 0.02f);
            // Its face towards the skin would show through the arch from outside.
            unsigned faces = BF_ALL & ~BF_NEG_Y & ~(side > 0.0f ? BF_POS_X : BF_NEG_X);
            addBox(cabin, kLining, {std::min(x0, x1), bus::kFloor, axle - r - 0.04f},
                   {std::max(x0, x1), bus::kWheelRadius + r + 0.06f, axle + r + 0.04f},
                   [](const glm::vec3& p, const glm::vec3&) { return glm::vec2(0.52f + 0.4f * std::fmod(std::abs(p.x + p.z), 1.0f), 0.1f + 0.3f * p.y); },
                   faces);
        }
    }
}

}  // namespace

void addShell(ModelBuilder& model)
{
    MeshBuilder& outer = model.mesh("skin");
    MeshBuilder& inner = model.mesh("lining");
    MeshBuilder& glass = model.mesh("glass");
    MeshBuilder& under = model.mesh("under");
    std::vector<std::vector<Sample>> sections = outline();
    const Sample* previous = nullptr;
    Interval previousOpening;
    for (const auto& section : sections)
    {
        for (size_t i = 0; i + 1 < section.size(); ++i)
        {
            const Sample& a = section[i];
            const Sample& b = section[i + 1];
            addColumn(outer, inner, glass, a, b);
            Interval open = openingAt(a.section, 0.5f * (a.param + b.param));
            if (previous != nullptr)
            {
                glm::vec2 along = glm::normalize(b.xz - a.xz);
                addJamb(inner, a, previousOpening, open, along);
            }
            previous = &a;
            previousOpening = open;
        }
    }
    addRoof(outer, sections);
    addUnderbody(under, inner, sections);
}

}  // namespace busbody
}  // namespace models
