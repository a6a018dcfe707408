#ifndef LINDORA_GRAPHICS_NVMESHMENDER_FANGROUPER_H
#define LINDORA_GRAPHICS_NVMESHMENDER_FANGROUPER_H

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <tuple>
#include <utility>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "Graphics/NVMeshMender/MeshMender.h"

// The inside of MeshMender::Mend: per-triangle frames and the grouping of the
// corners around each position. Not for use elsewhere.
namespace mender_detail
{

using Vertex = MeshMender::Vertex;
using Vec3 = glm::vec3;

inline Vec3 toVec(const MeshMender::Vector3& v) { return Vec3(v.x, v.y, v.z); }

// Four float lanes (a GCC/Clang vector extension) for the hot loops: x, y, z
// and an unused zero. Every operation is the lane-wise IEEE one, so results
// are bit-identical to the same glm expressions on Vec3, in fewer
// instructions; and unlike glm vectors (built with GLM_FORCE_CTOR_INIT) an
// array of them is not zeroed on every declaration.
typedef float Lanes __attribute__((vector_size(16)));
typedef int32_t IntLanes __attribute__((vector_size(16)));

inline Lanes splat(float f) { return Lanes{f, f, f, f}; }
// glm::dot's order of additions: (x + y) + z.
inline float dot3(const Lanes& a, const Lanes& b)
{
    const Lanes p = a * b;
    return p[0] + p[1] + p[2];
}
inline Vec3 toVec(const Lanes& v) { return Vec3(v[0], v[1], v[2]); }

// A unit vector in 16-bit fixed point: a resolution of 0.002 degrees in half
// the memory of floats. On a big mesh, first touching fresh memory for the
// face frames costs more than computing them.
struct PackedUnit
{
    int16_t x = 0, y = 0, z = 0;

    PackedUnit() = default;
    explicit PackedUnit(const Vec3& v) : x(pack(v.x)), y(pack(v.y)), z(pack(v.z)) {}
    // A normalised vector whose squared length fell among the denormals can
    // come out a little longer than 1; unclamped, such a component would wrap
    // round to the opposite sign.
    static int16_t pack(float f)
    {
        f = std::min(std::max(f, -1.0f), 1.0f);
        return int16_t(f * 32767.0f + std::copysign(0.5f, f));
    }
    Vec3 unpack() const { return Vec3(float(x), float(y), float(z)) * (1.0f / 32767.0f); }

    // PackedUnit(v / divisor) with one vector division instead of three
    // scalar ones (each some ten cycles, the bulk of the face frames' cost).
    static PackedUnit quotient(const Lanes& v, float divisor)
    {
        const Lanes q = v / splat(divisor);
        // copysign(0.5f, q): the sign bit of q on the bits of 0.5f.
        const IntLanes sign = (IntLanes)q & int32_t(0x80000000u);
        const IntLanes halfBits = sign | 0x3F000000;
        const Lanes rounded = q * splat(32767.0f) + (Lanes)halfBits;
        // Clamped as in pack(): a quotient a little past 1 would wrap round.
        // Clamping the float lanes before the conversion gives the same
        // integers (the quotient of finite values by a positive length is
        // never NaN) in three lane operations instead of six scalar ones.
#ifdef __SSE2__
        const Lanes clamped = Lanes(_mm_max_ps(_mm_min_ps(__m128(rounded), _mm_set1_ps(32767.0f)), _mm_set1_ps(-32767.0f)));
#else
        const Lanes limit = splat(32767.0f);
        const Lanes clamped = rounded > limit ? limit : (rounded < -limit ? -limit : rounded);
#endif
        const IntLanes packed = __builtin_convertvector(clamped, IntLanes);
        PackedUnit result;
#ifdef __SSE2__
        // Already within 16 bits, so the saturating narrowing only narrows.
        const __m128i narrow = _mm_packs_epi32(__m128i(packed), __m128i(packed));
        const uint32_t xy = uint32_t(_mm_cvtsi128_si32(narrow));  // lane 0 in the low half
        result.x = int16_t(xy & 0xFFFFu);
        result.y = int16_t(xy >> 16);
        result.z = int16_t(_mm_extract_epi16(narrow, 2));
#else
        result.x = int16_t(packed[0]);
        result.y = int16_t(packed[1]);
        result.z = int16_t(packed[2]);
#endif
        return result;
    }
};

struct FaceFrame
{
    float area = 0.0f;    // when hasNormal; MendSettings turns it into the weight
    PackedUnit normal;    // when hasNormal
    PackedUnit tangent;   // direction of growing s, when hasTangents
    PackedUnit binormal;  // direction of growing t, when hasTangents
    bool hasNormal = false;
    bool hasTangents = false;
};
static_assert(sizeof(FaceFrame) == 24, "face frames are packed");

// A packed vector of `face` as float lanes, bit-identical to unpack():
// the three components are read as one 8-byte block and widened lane-wise,
// five instructions where three scalar conversions take some fourteen. Read
// for every corner of every fan, the unpacking was a sixth of the mend.
inline Lanes unpackAt(const FaceFrame& face, size_t offset)
{
    const char* bytes = reinterpret_cast<const char*>(&face) + offset;
#ifdef __SSE2__
    // The fourth lane holds the next field's bits: zeroed by the mask.
    const __m128i packed = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes));
    const __m128i wide = _mm_srai_epi32(_mm_unpacklo_epi16(packed, packed), 16);
    const __m128 lanes = _mm_and_ps(_mm_cvtepi32_ps(wide), _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1)));
    return Lanes(lanes) * splat(1.0f / 32767.0f);
#else
    int16_t packed[3];
    std::memcpy(packed, bytes, sizeof packed);
    return Lanes{float(packed[0]), float(packed[1]), float(packed[2]), 0.0f} * splat(1.0f / 32767.0f);
#endif
}
inline Lanes unpackNormal(const FaceFrame& face) { return unpackAt(face, offsetof(FaceFrame, normal)); }
inline Lanes unpackTangent(const FaceFrame& face) { return unpackAt(face, offsetof(FaceFrame, tangent)); }
inline Lanes unpackBinormal(const FaceFrame& face) { return unpackAt(face, offsetof(FaceFrame, binormal)); }

// Tangent and binormal at a vertex with unit normal `n` from the summed face
// vectors of their groups. Where a sum is missing or lies along the normal
// (no usable texture coordinates) the frame is completed from the other one,
// or from any direction across the normal.
void completeFrame(const Vec3& n, const Vec3& tangentSum, const Vec3& binormalSum, Vec3& tangent, Vec3& binormal);

// The unit normal a frame is built around: a kept normal may be zero or
// unnormalised, and the frame then stands on the up axis.
Vec3 frameNormal(const Vec3& normal);

// Sets the normal, tangent and binormal of `vertex`.
void setFrame(Vertex& vertex, const Vec3& normal, const Vec3& tangent, const Vec3& binormal);

// Turns the summed vectors FanGrouper left in the frame of a used vertex into
// the frame (the normal slot holds the kept normal when `computeNormals` is
// false).
void finishFrame(Vertex& vertex, bool computeNormals);

struct MendSettings
{
    bool computeNormals = true;
    float normalCos = 0.0f;
    float tangentCos = 0.0f;
    float binormalCos = 0.0f;
    // A face with a normal weighs weightBase + weightScale * area, one
    // without none. Applied where the corners are read, so that the face
    // array is written once instead of being swept again.
    float weightBase = 1.0f;
    float weightScale = 0.0f;
    float weight(const FaceFrame& face) const { return face.hasNormal ? weightBase + weightScale * face.area : 0.0f; }
};

// Groups the corners around one position and gives every (vertex, group)
// pair its output vertex. Buffers are kept between fans to avoid allocation.
//
// Grouping is transitive through adjacency around the fan: two triangles join
// when they share an edge at the position and their face vectors are within
// the crease; the groups are the connected sets this makes. So a surface that
// bends gently all the way round (a sphere's pole, a cylinder's rim) stays one
// smooth group even where opposite faces differ by more than the crease, a
// crease line through the position splits it, and a crease that merely ends
// there does not (a vertex cannot be hard on one side only). Triangles that
// only touch at the position without sharing an edge stay apart.
//
// Tangent and binormal groups are nested inside the normal groups: averaging
// tangents across a hard normal edge would tilt them out of the plane they
// belong to. A vertex is split once for every distinct (tangent group,
// binormal group) among its corners; that pair fixes the normal group too.
class FanGrouper
{
public:
    // Mends `vertices` and `indices` in place: a vertex and a corner are only
    // touched by the fan of their own position, and `positionOf` grows with
    // the copies, so neighbouring corners rewritten earlier still give their
    // positions. Every output vertex is left with its summed vectors for
    // finishFrame().
    FanGrouper(std::vector<Vertex>& vertices, std::vector<unsigned>& indices, std::vector<uint32_t>& positionOf,
               const std::vector<FaceFrame>& faces, const std::vector<uint8_t>& wrap, const MendSettings& settings)
        : _vertices(vertices), _indices(indices), _positionOf(positionOf), _faces(faces), _wrap(wrap),
          _settings(settings)
    {
    }

    // `corners` are the index-list positions of the corners at one position.
    void mend(const uint32_t* corners, size_t count, std::vector<unsigned>& mapping);

private:
    void load(const uint32_t* corners, size_t count);
    void collectEdges();
    void group(std::vector<uint32_t>& parent, float minCos, const std::vector<Vec3>& vec,
               const std::vector<uint8_t>& has, bool allHave, const std::vector<uint32_t>* outerRoot);
    void adoptLeftovers(std::vector<uint32_t>& parent, const std::vector<uint32_t>* outerRoot);
    bool mendSmallSmoothFan(const uint32_t* corners, size_t count);
    void flatten(std::vector<uint32_t>& parent);
    void storeSums(uint32_t out, const Vec3& normalSum, const Vec3& tangentSum, const Vec3& binormalSum);
    void storeSums(uint32_t out, uint32_t i)
    {
        storeSums(out, _normalSum[_normalParent[i]], _tangentSum[_tangentParent[i]],
                    _binormalSum[_binormalParent[i]]);
    }

    static uint32_t find(std::vector<uint32_t>& parent, uint32_t i)
    {
        while (parent[i] != i)
        {
            parent[i] = parent[parent[i]];
            i = parent[i];
        }
        return i;
    }
    // The lower index becomes the root so that the result does not depend on
    // the order of the unions.
    static void unite(std::vector<uint32_t>& parent, uint32_t a, uint32_t b)
    {
        a = find(parent, a);
        b = find(parent, b);
        if (a < b)
            parent[b] = a;
        else if (b < a)
            parent[a] = b;
    }
    template <typename Visit> void forEachPair(Visit visit) const;

    std::vector<Vertex>& _vertices;
    std::vector<unsigned>& _indices;
    std::vector<uint32_t>& _positionOf;
    const std::vector<FaceFrame>& _faces;
    const std::vector<uint8_t>& _wrap;
    MendSettings _settings;

    // Per local corner. After grouping, the parent arrays hold group roots.
    size_t _count = 0;
    std::vector<uint32_t> _corner, _vertex, _byVertex;
    std::vector<uint32_t> _normalParent, _tangentParent, _binormalParent;
    std::vector<uint8_t> _hasNormal, _hasTangents, _wraps, _anchored;
    bool _allNormals = true, _allTangents = true;
    std::vector<float> _weight;
    std::vector<Vec3> _normal, _tangent, _binormal;
    std::vector<Vec3> _normalSum, _tangentSum, _binormalSum;  // indexed by group root
    // (other position << 32 | local corner) for both edges of every corner at
    // this position, sorted: runs of equal position are the triangles around
    // one edge.
    std::vector<uint64_t> _edges;
    std::vector<size_t> _runStarts;
    size_t _runCount = 0;
    std::vector<std::pair<uint32_t, uint32_t>> _pairs;  // local corners sharing an edge

    struct OutputKey
    {
        uint32_t vertex, tangentGroup, binormalGroup, wrap, corner;
        bool operator<(const OutputKey& o) const
        {
            return std::tie(vertex, tangentGroup, binormalGroup, wrap, corner) <
                   std::tie(o.vertex, o.tangentGroup, o.binormalGroup, o.wrap, o.corner);
        }
        bool sameOutput(const OutputKey& o) const
        {
            return vertex == o.vertex && tangentGroup == o.tangentGroup && binormalGroup == o.binormalGroup &&
                   wrap == o.wrap;
        }
    };
    std::vector<OutputKey> _keys;
};

}  // namespace mender_detail

#endif
