#ifndef ASSETGEN_BUSLAYOUT_H
#define ASSETGEN_BUSLAYOUT_H

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/glm.hpp>

#include "Maths.h"

// The measurements of the city bus that both its model and its livery are
// drawn from, so that windows, doors and wheel arches in the paint line up
// with the openings in the body. Bus coordinates: metres, +y up, the front
// towards +z, the driver and the left side at +x, the doors on the right
// (-x) side; x = 0 on the centre line, y = 0 on the ground, z = 0 halfway
// along the body.
namespace bus
{

constexpr float kHalfWidth = 1.275f;
constexpr float kFrontZ = 6.0f;
constexpr float kRearZ = -6.0f;
constexpr float kFrontRadius = 0.45f;  // plan-view rounding of the front corners
constexpr float kRearRadius = 0.25f;

constexpr float kBottom = 0.30f;        // lower edge of the skirt
constexpr float kFloor = 0.40f;         // the low floor, inside
constexpr float kWindowBottom = 1.05f;  // side windows
constexpr float kWindowTop = 2.60f;
constexpr float kCeiling = 2.62f;
constexpr float kWallTop = 2.80f;       // where the roof's rounded shoulder begins
constexpr float kRoofTop = 2.97f;
constexpr float kRoofInset = 0.14f;
constexpr float kScreenBottom = 0.95f;  // windscreen
constexpr float kScreenTop = 2.50f;
constexpr float kDisplayBottom = 2.52f; // destination display above the windscreen
constexpr float kDisplayTop = 2.78f;
constexpr float kRearWindowBottom = 1.35f;
constexpr float kRearWindowTop = 2.50f;
constexpr float kWallThickness = 0.05f;

constexpr float kFrontAxleZ = 3.3f;
constexpr float kRearAxleZ = -2.6f;
constexpr float kWheelRadius = 0.48f;
constexpr float kArchRadius = 0.56f;
constexpr float kFrontHousing = 0.38f;  // how far the wheel housings reach in from the side
constexpr float kRearHousing = 0.66f;   // twin tyres at the back

struct Span
{
    float z0;
    float z1;
};

// Door openings, right side; they reach from the floor to the window top.
constexpr Span kFrontDoor{4.40f, 5.50f};
constexpr Span kMiddleDoor{0.00f, 1.25f};

// Side windows from the rear forwards; side 0 is the right (-x, door) side.
inline std::vector<Span> windows(int side)
{
    if (side == 0)
        return {{-5.55f, -4.25f}, {-4.15f, -2.75f}, {-2.65f, -1.35f}, {-1.25f, -0.10f},
                {1.35f, 2.80f},   {2.90f, 4.30f}};
    return {{-5.55f, -4.65f}, {-4.55f, -3.15f}, {-3.05f, -1.65f}, {-1.55f, -0.15f},
            {-0.05f, 1.35f},  {1.45f, 2.85f},   {2.95f, 4.30f},   {4.40f, 5.45f}};
}

inline bool inSpan(const Span& s, float z)
{
    return z > s.z0 && z < s.z1;
}

// The front leans back towards the roof: the windscreen is raked.
inline float rake(float h)
{
    float t = glm::clamp((h - kScreenBottom) / (kDisplayTop - kScreenBottom), 0.0f, 1.0f);
    return 0.12f * t * t * (3.0f - 2.0f * t);
}

// The skirt's lower edge at z: raised into arches over the wheels (a half
// circle round the axle height, with upright sides down to the skirt's edge).
inline float skirtBottom(float z)
{
    for (float axle : {kFrontAxleZ, kRearAxleZ})
    {
        float d = z - axle;
        if (std::abs(d) < kArchRadius)
            return std::max(kBottom, kWheelRadius + std::sqrt(kArchRadius * kArchRadius - d * d));
    }
    return kBottom;
}

// Positions along z that trace one arch: its upright sides as columns a
// millimetre wide, then the half circle.
inline std::vector<float> archSamples(float axle)
{
    std::vector<float> zs{axle - kArchRadius, axle + kArchRadius};
    for (int i = -11; i <= 11; ++i)
        zs.push_back(axle + (kArchRadius - 0.001f) * static_cast<float>(i) / 11.0f);
    std::sort(zs.begin(), zs.end());
    return zs;
}

// Plan-view outline pieces: the front runs from the right side's end round
// to the left side's start, the rear from the left round to the right.
inline float frontLength()
{
    return kPi * kFrontRadius + 2.0f * (kHalfWidth - kFrontRadius);
}

inline float rearLength()
{
    return kPi * kRearRadius + 2.0f * (kHalfWidth - kRearRadius);
}

struct OutlinePoint
{
    glm::vec2 xz;      // position
    glm::vec2 normal;  // outward, in the ground plane
};

// f in [0, 1] along the front, from the right side (-x) to the left side (+x).
inline OutlinePoint frontPoint(float f)
{
    float s = f * frontLength();
    float arc = 0.5f * kPi * kFrontRadius;
    float straight = 2.0f * (kHalfWidth - kFrontRadius);
    float cz = kFrontZ - kFrontRadius;
    if (s < arc)
    {
        float a = kPi - s / kFrontRadius;  // from pointing -x round to +z
        glm::vec2 n(std::cos(a), std::sin(a));
        return {glm::vec2(-(kHalfWidth - kFrontRadius), cz) + kFrontRadius * n, n};
    }
    if (s < arc + straight)
        return {glm::vec2(-(kHalfWidth - kFrontRadius) + (s - arc), kFrontZ), glm::vec2(0.0f, 1.0f)};
    float a = 0.5f * kPi - (s - arc - straight) / kFrontRadius;  // from +z round to +x
    glm::vec2 n(std::cos(a), std::sin(a));
    return {glm::vec2(kHalfWidth - kFrontRadius, cz) + kFrontRadius * n, n};
}

// r in [0, 1] along the rear, from the left side (+x) to the right side (-x).
inline OutlinePoint rearPoint(float r)
{
    float s = r * rearLength();
    float arc = 0.5f * kPi * kRearRadius;
    float straight = 2.0f * (kHalfWidth - kRearRadius);
    float cz = kRearZ + kRearRadius;
    if (s < arc)
    {
        float a = -s / kRearRadius;  // from pointing +x round to -z
        glm::vec2 n(std::cos(a), std::sin(a));
        return {glm::vec2(kHalfWidth - kRearRadius, cz) + kRearRadius * n, n};
    }
    if (s < arc + straight)
        return {glm::vec2((kHalfWidth - kRearRadius) - (s - arc), kRearZ), glm::vec2(0.0f, -1.0f)};
    float a = -0.5f * kPi - (s - arc - straight) / kRearRadius;  // from -z round to -x
    glm::vec2 n(std::cos(a), std::sin(a));
    return {glm::vec2(-(kHalfWidth - kRearRadius), cz) + kRearRadius * n, n};
}

// The livery atlas (1024 x 1024, see textures::livery): right side in rows
// 0-255, left side in rows 256-511, front (left half) and rear (right half)
// in rows 512-767, roof in rows 768-1023. Heights 0.3 to 3.0 m span a
// band's 256 rows. The functions give atlas pixels; uvFromPixel turns them
// into 3DS texture coordinates (v upwards).
constexpr int kAtlasSize = 1024;
constexpr float kAtlasLow = 0.30f;
constexpr float kAtlasHigh = 3.00f;

inline float bandRow(float h, int bandTop)
{
    return static_cast<float>(bandTop) + 256.0f * (kAtlasHigh - h) / (kAtlasHigh - kAtlasLow);
}

// Each side is painted so that it reads left to right seen from outside:
// the right side has the front at the band's right end, the left side at
// its left end.
inline glm::vec2 sidePixel(float z, float h, int side)
{
    float u = side == 0 ? (z - kRearZ) / (kFrontZ - kRearZ) : (kFrontZ - z) / (kFrontZ - kRearZ);
    return glm::vec2(u * 1024.0f, bandRow(h, side == 0 ? 0 : 256));
}

inline glm::vec2 frontPixel(float f, float h)
{
    return glm::vec2(f * 512.0f, bandRow(h, 512));
}

inline glm::vec2 rearPixel(float r, float h)
{
    return glm::vec2(512.0f + r * 512.0f, bandRow(h, 512));
}

// Roof: z along the band, x across it (the bus's right at the bottom).
inline glm::vec2 roofPixel(float z, float x)
{
    return glm::vec2((z - kRearZ) / (kFrontZ - kRearZ) * 1024.0f,
                     768.0f + 256.0f * (0.5f - x / (2.0f * kHalfWidth)));
}

inline glm::vec2 uvFromPixel(glm::vec2 pixel)
{
    return glm::vec2(pixel.x / static_cast<float>(kAtlasSize), 1.0f - pixel.y / static_cast<float>(kAtlasSize));
}

// The body's mirror heads: a dark box on an arm from each front roof
// corner (the left one at +x; the right one is its mirror image), which the
// body model carries whether or not a bus shows mirrors in them.
constexpr float kMirrorHeadX = 1.45f;  // centre, across
constexpr float kMirrorHeadHalfWidth = 0.11f;
constexpr float kMirrorHeadBottom = 1.98f;
constexpr float kMirrorHeadTop = 2.38f;
constexpr float kMirrorHeadRear = 6.27f;  // z of its face towards the back
constexpr float kMirrorHeadFront = 6.34f;

// The mirrors the default bus's configuration (data/Buses/CityLiner/
// config.xml) shows on those heads: the glass's centre, its rotation
// (radians, about x and then y, as a scene object turns) and its size, in
// bus coordinates; change the two together. Seen from the driver's eye
// (0.68, 1.62, 4.78) each glass throws the line of sight back along its
// side of the bus, some 11 degrees outwards and 4 down; it stands just far
// enough behind its head that, turned so, it cuts into no part of it.
struct MirrorMount
{
    glm::vec3 glass;
    glm::vec3 rotation;
    glm::vec2 size;
};
inline const MirrorMount kLeftMirror{{1.45f, 2.18f, 6.20f}, {-0.2155f, 0.1367f, 0.0f}, {0.24f, 0.38f}};
inline const MirrorMount kRightMirror{{-1.45f, 2.18f, 6.175f}, {-0.1850f, -0.3836f, 0.0f}, {0.24f, 0.38f}};

}  // namespace bus

#endif
