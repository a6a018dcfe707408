#include "Graphics/NVMeshMender/MeshMender.h"

#include "Graphics/NVMeshMender/FanGrouper.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <numeric>

// Index
//   Face frames   per-triangle unit normal, tangent, binormal and weight
//   Positions     which vertices count as one place on the surface
//   Mend          validation, the corners around each position, unused vertices
// The grouping of the corners around one position is in FanGrouper.cpp.
//
// Everything is linear in the size of the mesh apart from a sort of the few
// corners around each position: the input is already indexed, so neighbours
// come from shared indices (or bit-identical positions), never from a search.

namespace
{

using namespace mender_detail;

constexpr uint32_t kNoIndex = std::numeric_limits<uint32_t>::max();

// Triangles whose edges (or texture edges) are closer to parallel than this
// sine have no usable normal (or tangents): their cross product is noise.
constexpr float kDegenerateSine = 1e-6f;

// ---------------------------------------------------------------- Face frames

// The face frames are computed on float lanes: every operation is the
// lane-wise one of the glm expressions they replace (glm::cross, glm::dot), so
// the results are the same bits in about half the instructions.
inline Lanes positionLanes(const Vertex& vertex)
{
    // Position and s are adjacent: one 16-byte read, s dropped.
    Lanes lanes;
    std::memcpy(&lanes, reinterpret_cast<const char*>(&vertex) + offsetof(Vertex, pos), sizeof lanes);
    return Lanes(IntLanes(lanes) & IntLanes{-1, -1, -1, 0});
}

inline Lanes cross(const Lanes& a, const Lanes& b)
{
    const Lanes aYZX = __builtin_shufflevector(a, a, 1, 2, 0, 3);
    const Lanes aZXY = __builtin_shufflevector(a, a, 2, 0, 1, 3);
    const Lanes bYZX = __builtin_shufflevector(b, b, 1, 2, 0, 3);
    const Lanes bZXY = __builtin_shufflevector(b, b, 2, 0, 1, 3);
    return aYZX * bZXY - bYZX * aZXY;
}

// `wrap` (empty or one flag per corner) adds 1 to a corner's s before the
// derivation, for triangles that straddle a cylindrical seam. Sets the weight
// scale in `settings` from the mean area.
std::vector<FaceFrame> faceFrames(const std::vector<Vertex>& vertices, const std::vector<unsigned>& indices,
                                  const std::vector<uint8_t>& wrap, float areaWeight, MendSettings& settings)
{
    const size_t count = indices.size() / 3;
    // Filled by push_back: a sized vector would first zero the whole array,
    // one more sweep over the largest buffer of the mend.
    std::vector<FaceFrame> faces;
    faces.reserve(count);
    double totalArea = 0.0;
    size_t withArea = 0;
    const float minSine2 = kDegenerateSine * kDegenerateSine;
    for (size_t f = 0; f < count; ++f)
    {
        FaceFrame& face = faces.emplace_back();
        const Vertex& a = vertices[indices[3 * f]];
        const Vertex& b = vertices[indices[3 * f + 1]];
        const Vertex& c = vertices[indices[3 * f + 2]];
        const Lanes e1 = positionLanes(b) - positionLanes(a);
        const Lanes e2 = positionLanes(c) - positionLanes(a);
        const Lanes n = cross(e1, e2);
        const float twiceArea2 = dot3(n, n);
        // Also false for NaN and for overflowing coordinates.
        if (!(twiceArea2 > minSine2 * dot3(e1, e1) * dot3(e2, e2)) || !std::isfinite(twiceArea2))
            continue;
        const float twiceArea = std::sqrt(twiceArea2);
        face.normal = PackedUnit::quotient(n, twiceArea);
        face.area = 0.5f * twiceArea;
        face.hasNormal = true;
        totalArea += face.area;
        ++withArea;

        const float s0 = a.s + float(wrap.empty() ? 0 : wrap[3 * f]);
        const float du1 = b.s + float(wrap.empty() ? 0 : wrap[3 * f + 1]) - s0;
        const float du2 = c.s + float(wrap.empty() ? 0 : wrap[3 * f + 2]) - s0;
        const float dv1 = b.t - a.t;
        const float dv2 = c.t - a.t;
        const float det = du1 * dv2 - du2 * dv1;
        if (!(det * det > minSine2 * (du1 * du1 + dv1 * dv1) * (du2 * du2 + dv2 * dv2)) || !std::isfinite(det))
            continue;
        // The derivation divides both by det; only its sign survives the
        // normalisation.
        const float sign = det > 0.0f ? 1.0f : -1.0f;
        const Lanes t = splat(sign) * (e1 * splat(dv2) - e2 * splat(dv1));
        const Lanes bi = splat(sign) * (e2 * splat(du1) - e1 * splat(du2));
        const float t2 = dot3(t, t), b2 = dot3(bi, bi);
        if (!(t2 > 0.0f) || !(b2 > 0.0f) || !std::isfinite(t2) || !std::isfinite(b2))
            continue;
        face.tangent = PackedUnit::quotient(t, std::sqrt(t2));
        face.binormal = PackedUnit::quotient(bi, std::sqrt(b2));
        face.hasTangents = true;
    }

    // Weights are scaled by the mean area so that the blend between equal and
    // area weights does not depend on the mesh's units.
    if (!(areaWeight >= 0.0f))
        areaWeight = 0.0f;
    areaWeight = std::min(areaWeight, 1.0f);
    const float meanArea = withArea > 0 ? float(totalArea / double(withArea)) : 0.0f;
    settings.weightBase = 1.0f - areaWeight;
    settings.weightScale = meanArea > 0.0f ? areaWeight / meanArea : 0.0f;
    return faces;
}

// Flags the corners of triangles whose s coordinates span more than half the
// texture: such a triangle crosses the seam of a texture wrapped once around a
// cylinder, and its low corners really lie one full turn further on.
std::vector<uint8_t> cylindricalWraps(const std::vector<Vertex>& vertices, const std::vector<unsigned>& indices)
{
    std::vector<uint8_t> wrap(indices.size(), 0);
    for (size_t f = 0; f < indices.size(); f += 3)
    {
        const float s[3] = {vertices[indices[f]].s, vertices[indices[f + 1]].s, vertices[indices[f + 2]].s};
        const float high = std::max({s[0], s[1], s[2]});
        const float low = std::min({s[0], s[1], s[2]});
        if (!(high - low > 0.5f))
            continue;
        for (int k = 0; k < 3; ++k)
            wrap[f + k] = s[k] < high - 0.5f ? 1 : 0;
    }
    return wrap;
}

// ----------------------------------------------------------------- Positions

uint32_t floatBits(float value)
{
    if (value == 0.0f)
        return 0;  // -0 and +0 are one place
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

bool samePlace(const MeshMender::Vector3& a, const MeshMender::Vector3& b)
{
    return floatBits(a.x) == floatBits(b.x) && floatBits(a.y) == floatBits(b.y) && floatBits(a.z) == floatBits(b.z);
}

// Gives every vertex the number of its position. Merging, vertices at
// bit-identical positions share a number (an open-addressed hash of the
// coordinates); otherwise every vertex is a position of its own.
uint32_t positionIds(const std::vector<Vertex>& vertices, bool merge, std::vector<uint32_t>& ids)
{
    ids.resize(vertices.size());
    if (!merge)
    {
        std::iota(ids.begin(), ids.end(), 0u);
        return uint32_t(vertices.size());
    }
    size_t capacity = 16;
    while (capacity < 2 * vertices.size())
        capacity *= 2;
    // A vertex standing for the position, and the upper half of its hash: a
    // collision is mostly told apart without reading the other vertex.
    struct Slot
    {
        uint32_t vertex = kNoIndex;
        uint32_t fingerprint = 0;
    };
    std::vector<Slot> slots(capacity);
    auto hashOf = [&](size_t i) {
        const MeshMender::Vector3& p = vertices[i].pos;
        uint64_t h = floatBits(p.x) * 0x9E3779B97F4A7C15ull;
        h ^= floatBits(p.y) * 0xC2B2AE3D27D4EB4Full;
        h ^= floatBits(p.z) * 0x165667B19E3779F9ull;
        h ^= h >> 29;
        h *= 0xBF58476D1CE4E5B9ull;
        return h ^ (h >> 32);
    };
    // Every probe lands on a random slot; asking for the slot of a vertex a
    // few places ahead hides most of the cache misses.
    constexpr size_t kAhead = 8;
    uint64_t hashes[kAhead];
    for (size_t i = 0; i < kAhead && i < vertices.size(); ++i)
        hashes[i] = hashOf(i);
    uint32_t count = 0;
    for (size_t i = 0; i < vertices.size(); ++i)
    {
        const uint64_t h = hashes[i % kAhead];
        if (i + kAhead < vertices.size())
        {
            const uint64_t ahead = hashOf(i + kAhead);
            hashes[i % kAhead] = ahead;
            __builtin_prefetch(&slots[ahead & (capacity - 1)]);
        }
        const MeshMender::Vector3& p = vertices[i].pos;
        const uint32_t fingerprint = uint32_t(h >> 32);
        for (size_t slot = h & (capacity - 1);; slot = (slot + 1) & (capacity - 1))
        {
            Slot& entry = slots[slot];
            if (entry.vertex == kNoIndex)
            {
                entry = {uint32_t(i), fingerprint};
                ids[i] = count++;
                break;
            }
            if (entry.fingerprint == fingerprint && samePlace(vertices[entry.vertex].pos, p))
            {
                ids[i] = ids[entry.vertex];
                break;
            }
        }
    }
    return count;
}

}  // namespace

// ---------------------------------------------------------------------- Mend

bool MeshMender::Mend(std::vector<Vertex>& vertices, std::vector<unsigned int>& indices,
                      std::vector<unsigned int>& mappingNewToOld, float minNormalsCreaseCosAngle,
                      float minTangentsCreaseCosAngle, float minBinormalsCreaseCosAngle, float weightNormalsByArea,
                      NormalCalcOption computeNormals, ExistingSplitOption respectExistingSplits,
                      CylindricalFixOption fixCylindricals)
{
    if (indices.size() % 3 != 0)
        return false;
    // Every corner may become a vertex of its own; the result must still be
    // addressable by 32-bit indices.
    if (uint64_t(vertices.size()) + indices.size() >= kNoIndex)
        return false;
    std::vector<uint32_t> positionOf;
    const uint32_t positionCount = positionIds(vertices, respectExistingSplits == DONT_RESPECT_SPLITS, positionOf);

    // The corners around every position, in index-list order (counting sort).
    // fanStart[p] first holds the end of fan p and is counted down to its
    // start while the corners are filled in from the back. The count is made
    // in the same sweep that checks the indices.
    std::vector<uint32_t> fanStart(size_t(positionCount) + 1, 0);
    std::vector<uint8_t> used(vertices.size(), 0);
    for (unsigned index : indices)
    {
        if (index >= vertices.size())
            return false;
        used[index] = 1;
        ++fanStart[positionOf[index]];
    }

    const std::vector<uint8_t> wrap =
        fixCylindricals == FIX_CYLINDRICAL ? cylindricalWraps(vertices, indices) : std::vector<uint8_t>();
    MendSettings settings;
    const std::vector<FaceFrame> faces = faceFrames(vertices, indices, wrap, weightNormalsByArea, settings);

    std::partial_sum(fanStart.begin(), fanStart.end(), fanStart.begin());
    // Every slot is written below; a vector would zero it first.
    const std::unique_ptr<uint32_t[]> fanCorners(new uint32_t[indices.size()]);
    for (size_t c = indices.size(); c-- > 0;)
        fanCorners[--fanStart[positionOf[indices[c]]]] = uint32_t(c);

    settings.computeNormals = computeNormals == CALCULATE_NORMALS;
    settings.normalCos = minNormalsCreaseCosAngle;
    settings.tangentCos = minTangentsCreaseCosAngle;
    settings.binormalCos = minBinormalsCreaseCosAngle;

    std::vector<unsigned> mapping(vertices.size());
    std::iota(mapping.begin(), mapping.end(), 0u);

    // From here on nothing can fail (but for memory), so the mesh is mended in
    // place: input vertices keep their slots, copies follow them.
    FanGrouper grouper(vertices, indices, positionOf, faces, wrap, settings);
    for (uint32_t p = 0; p < positionCount; ++p)
    {
        const size_t count = fanStart[p + 1] - fanStart[p];
        if (count > 0)
            grouper.mend(&fanCorners[fanStart[p]], count, mapping);
    }

    // The fans left summed vectors in the used vertices and the copies (which
    // follow the input vertices); vertices no triangle uses get a valid frame.
    for (size_t v = 0; v < vertices.size(); ++v)
    {
        Vertex& vertex = vertices[v];
        if (v >= used.size() || used[v])
        {
            finishFrame(vertex, settings.computeNormals);
            continue;
        }
        const Vec3 normal = settings.computeNormals ? Vec3(0.0f, 1.0f, 0.0f) : toVec(vertex.normal);
        Vec3 tangent, binormal;
        completeFrame(frameNormal(normal), Vec3(0.0f), Vec3(0.0f), tangent, binormal);
        setFrame(vertex, normal, tangent, binormal);
    }

    mappingNewToOld.swap(mapping);
    return true;
}
