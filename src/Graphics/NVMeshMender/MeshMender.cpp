#include "Graphics/NVMeshMender/MeshMender.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numeric>
#include <tuple>

// Index
//   Face frames   per-triangle unit normal, tangent, binormal and weight
//   Positions     which vertices count as one place on the surface
//   Fan grouping  the corners around one position, grouped by crease
//   Mend          validation, splitting and the rewritten index list
//
// Everything is linear in the size of the mesh apart from a sort of the few
// corners around each position: the input is already indexed, so neighbours
// come from shared indices (or bit-identical positions), never from a search.

namespace
{

using Vertex = MeshMender::Vertex;
using Vec3 = glm::vec3;

constexpr uint32_t kNoIndex = std::numeric_limits<uint32_t>::max();

// Triangles compared along one shared edge. Only non-manifold edges (three or
// more triangles on one edge) have more than two; bounding the comparisons
// keeps a pathological "book" of thousands of pages from costing quadratic
// time, at the price of possibly leaving some of its pages in separate groups.
constexpr size_t kEdgeNeighbourCap = 64;

// Rounds in which a corner without a defined vector may join a neighbour's
// group. A single run of degenerate triangles in a fan needs one round per
// triangle it reaches into; eight covers anything but pathological fans.
constexpr int kAdoptionRounds = 8;

// A vector counts as lying along the normal when less than this fraction of it
// is left after removing the normal part; what remains is rounding noise.
constexpr float kOrthogonalMinFraction = 1e-4f;

// Triangles whose edges (or texture edges) are closer to parallel than this
// sine have no usable normal (or tangents): their cross product is noise.
constexpr float kDegenerateSine = 1e-6f;

Vec3 toVec(const MeshMender::Vector3& v) { return Vec3(v.x, v.y, v.z); }

// ---------------------------------------------------------------- Face frames

// A unit vector in 16-bit fixed point: a resolution of 0.002 degrees in half
// the memory of floats. On a big mesh, first touching fresh memory for the
// face frames costs more than computing them.
struct PackedUnit
{
    int16_t x = 0, y = 0, z = 0;

    PackedUnit() = default;
    explicit PackedUnit(const Vec3& v) : x(pack(v.x)), y(pack(v.y)), z(pack(v.z)) {}
    static int16_t pack(float f) { return int16_t(f * 32767.0f + std::copysign(0.5f, f)); }
    Vec3 unpack() const { return Vec3(float(x), float(y), float(z)) * (1.0f / 32767.0f); }
};

struct FaceFrame
{
    float weight = 0.0f;
    PackedUnit normal;    // when hasNormal
    PackedUnit tangent;   // direction of growing s, when hasTangents
    PackedUnit binormal;  // direction of growing t, when hasTangents
    bool hasNormal = false;
    bool hasTangents = false;
};
static_assert(sizeof(FaceFrame) == 24, "face frames are packed");

// `wrap` (empty or one flag per corner) adds 1 to a corner's s before the
// derivation, for triangles that straddle a cylindrical seam.
std::vector<FaceFrame> faceFrames(const std::vector<Vertex>& vertices, const std::vector<unsigned>& indices,
                                  const std::vector<uint8_t>& wrap, float areaWeight)
{
    const size_t count = indices.size() / 3;
    std::vector<FaceFrame> faces(count);
    double totalArea = 0.0;
    size_t withArea = 0;
    const float minSine2 = kDegenerateSine * kDegenerateSine;
    for (size_t f = 0; f < count; ++f)
    {
        const Vertex& a = vertices[indices[3 * f]];
        const Vertex& b = vertices[indices[3 * f + 1]];
        const Vertex& c = vertices[indices[3 * f + 2]];
        const Vec3 e1 = toVec(b.pos) - toVec(a.pos);
        const Vec3 e2 = toVec(c.pos) - toVec(a.pos);
        const Vec3 n = glm::cross(e1, e2);
        const float twiceArea2 = glm::dot(n, n);
        // Also false for NaN and for overflowing coordinates.
        if (!(twiceArea2 > minSine2 * glm::dot(e1, e1) * glm::dot(e2, e2)) || !std::isfinite(twiceArea2))
            continue;
        FaceFrame& face = faces[f];
        const float twiceArea = std::sqrt(twiceArea2);
        face.normal = PackedUnit(n / twiceArea);
        face.weight = 0.5f * twiceArea;  // the area until the weights are set below
        face.hasNormal = true;
        totalArea += face.weight;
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
        const Vec3 t = sign * (e1 * dv2 - e2 * dv1);
        const Vec3 bi = sign * (e2 * du1 - e1 * du2);
        const float t2 = glm::dot(t, t), b2 = glm::dot(bi, bi);
        if (!(t2 > 0.0f) || !(b2 > 0.0f) || !std::isfinite(t2) || !std::isfinite(b2))
            continue;
        face.tangent = PackedUnit(t / std::sqrt(t2));
        face.binormal = PackedUnit(bi / std::sqrt(b2));
        face.hasTangents = true;
    }

    // Weights are scaled by the mean area so that the blend between equal and
    // area weights does not depend on the mesh's units.
    if (!(areaWeight >= 0.0f))
        areaWeight = 0.0f;
    areaWeight = std::min(areaWeight, 1.0f);
    const float meanArea = withArea > 0 ? float(totalArea / double(withArea)) : 0.0f;
    const float scale = meanArea > 0.0f ? areaWeight / meanArea : 0.0f;
    for (FaceFrame& face : faces)
        if (face.hasNormal)
            face.weight = (1.0f - areaWeight) + scale * face.weight;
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
    uint32_t count = 0;
    for (size_t i = 0; i < vertices.size(); ++i)
    {
        const MeshMender::Vector3& p = vertices[i].pos;
        uint64_t h = floatBits(p.x) * 0x9E3779B97F4A7C15ull;
        h ^= floatBits(p.y) * 0xC2B2AE3D27D4EB4Full;
        h ^= floatBits(p.z) * 0x165667B19E3779F9ull;
        h ^= h >> 29;
        h *= 0xBF58476D1CE4E5B9ull;
        h ^= h >> 32;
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

// ------------------------------------------------------------------- Vectors

Vec3 anyPerpendicular(const Vec3& n)
{
    const Vec3 axis = std::abs(n.x) < 0.9f ? Vec3(1.0f, 0.0f, 0.0f) : Vec3(0.0f, 1.0f, 0.0f);
    return glm::normalize(axis - n * glm::dot(n, axis));
}

// `v` with its part along the unit `n` removed, normalised; false when little
// or nothing is left.
bool orthogonalUnit(const Vec3& v, const Vec3& n, Vec3& out)
{
    const Vec3 rest = v - n * glm::dot(n, v);
    const float length = glm::length(rest);
    if (!std::isfinite(length) || !(length > kOrthogonalMinFraction * glm::length(v)))
        return false;
    out = rest / length;
    return true;
}

// Tangent and binormal at a vertex with unit normal `n` from the summed face
// vectors of their groups. Where a sum is missing or lies along the normal
// (no usable texture coordinates) the frame is completed from the other one,
// or from any direction across the normal.
void completeFrame(const Vec3& n, const Vec3& tangentSum, const Vec3& binormalSum, Vec3& tangent, Vec3& binormal)
{
    bool hasTangent = orthogonalUnit(tangentSum, n, tangent);
    const bool hasBinormal = orthogonalUnit(binormalSum, n, binormal);
    if (!hasTangent && hasBinormal)
        hasTangent = orthogonalUnit(glm::cross(binormal, n), n, tangent);
    if (!hasTangent)
        tangent = anyPerpendicular(n);
    if (!hasBinormal)
        binormal = glm::normalize(glm::cross(n, tangent));
}

const Vec3 kUp(0.0f, 1.0f, 0.0f);

// The unit normal a frame is built around: a kept normal may be zero or
// unnormalised, and the frame then stands on the up axis.
Vec3 frameNormal(const Vec3& normal)
{
    const float length = glm::length(normal);
    return std::isfinite(length) && length > 0.0f ? normal / length : kUp;
}

void setVector(MeshMender::Vector3& to, const Vec3& from) { to = MeshMender::Vector3(from); }

// -------------------------------------------------------------- Fan grouping

struct MendSettings
{
    bool computeNormals = true;
    float normalCos = 0.0f;
    float tangentCos = 0.0f;
    float binormalCos = 0.0f;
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
    // positions.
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
    bool groupSmoothFan();
    void flatten(std::vector<uint32_t>& parent);
    void writeVertex(uint32_t out, uint32_t i);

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

void FanGrouper::load(const uint32_t* corners, size_t count)
{
    _count = count;
    // The buffers only grow: most fans are alike in size.
    if (_corner.size() < count)
    {
        for (auto* v : {&_corner, &_vertex, &_normalParent, &_tangentParent, &_binormalParent})
            v->resize(count);
        for (auto* v : {&_hasNormal, &_hasTangents, &_wraps, &_anchored})
            v->resize(count);
        for (auto* v : {&_normal, &_tangent, &_binormal, &_normalSum, &_tangentSum, &_binormalSum})
            v->resize(count);
        _weight.resize(count);
        _edges.resize(2 * count);
        _runStarts.resize(2 * count + 1);
        _keys.resize(count);
    }
    _allNormals = _allTangents = true;
    for (size_t i = 0; i < count; ++i)
    {
        const uint32_t corner = corners[i];
        _corner[i] = corner;
        _vertex[i] = _indices[corner];
        _wraps[i] = _wrap.empty() ? 0 : _wrap[corner];
        const FaceFrame& face = _faces[corner / 3];
        _weight[i] = face.weight;
        if (_settings.computeNormals)
        {
            _normal[i] = face.normal.unpack();
            _hasNormal[i] = face.hasNormal;
        }
        else
        {
            // Kept normals group by their own directions.
            const Vec3 kept = toVec(_vertices[_vertex[i]].normal);
            const float length = glm::length(kept);
            _hasNormal[i] = std::isfinite(length) && length > 0.0f;
            _normal[i] = _hasNormal[i] ? kept / length : Vec3(0.0f);
        }
        _tangent[i] = face.tangent.unpack();
        _binormal[i] = face.binormal.unpack();
        _hasTangents[i] = face.hasTangents;
        _allNormals = _allNormals && _hasNormal[i];
        _allTangents = _allTangents && face.hasTangents;
    }
}

void FanGrouper::collectEdges()
{
    uint64_t* edges = _edges.data();
    const size_t edgeCount = 2 * _count;
    for (size_t i = 0; i < _count; ++i)
    {
        const uint32_t corner = _corner[i];
        const uint32_t first = corner - corner % 3;
        const uint32_t next = first + (corner - first + 1) % 3;
        const uint32_t previous = first + (corner - first + 2) % 3;
        edges[2 * i] = uint64_t(_positionOf[_indices[next]]) << 32 | i;
        edges[2 * i + 1] = uint64_t(_positionOf[_indices[previous]]) << 32 | i;
    }
    if (edgeCount > 32)
    {
        std::sort(edges, edges + edgeCount);
    }
    else
    {
        for (size_t e = 1; e < edgeCount; ++e)
        {
            const uint64_t value = edges[e];
            size_t f = e;
            for (; f > 0 && edges[f - 1] > value; --f)
                edges[f] = edges[f - 1];
            edges[f] = value;
        }
    }
    _runCount = 0;
    for (size_t e = 0; e < edgeCount; ++e)
        if (e == 0 || (edges[e] >> 32) != (edges[e - 1] >> 32))
            _runStarts[_runCount++] = e;
    _runStarts[_runCount] = edgeCount;

    _pairs.clear();
    for (size_t r = 0; r < _runCount; ++r)
    {
        const size_t end = _runStarts[r + 1];
        for (size_t x = _runStarts[r]; x < end; ++x)
            for (size_t y = x + 1; y < end && y <= x + kEdgeNeighbourCap; ++y)
                _pairs.emplace_back(uint32_t(edges[x]), uint32_t(edges[y]));
    }
}

template <typename Visit> void FanGrouper::forEachPair(Visit visit) const
{
    for (const auto& [a, b] : _pairs)
        visit(a, b);
}

// The common case on a smooth surface: every corner has all its vectors and
// every pair of edge neighbours is within all three creases. The three
// groupings are then just the connected parts of the fan, found once.
bool FanGrouper::groupSmoothFan()
{
    if (!_allNormals || !_allTangents)
        return false;
    const float normalCos = _settings.normalCos, tangentCos = _settings.tangentCos,
                binormalCos = _settings.binormalCos;
    for (const auto& [a, b] : _pairs)
        if (glm::dot(_normal[a], _normal[b]) < normalCos || glm::dot(_tangent[a], _tangent[b]) < tangentCos ||
            glm::dot(_binormal[a], _binormal[b]) < binormalCos)
            return false;
    std::iota(_normalParent.begin(), _normalParent.begin() + long(_count), 0u);
    for (const auto& [a, b] : _pairs)
        unite(_normalParent, a, b);
    flatten(_normalParent);
    std::copy(_normalParent.begin(), _normalParent.begin() + long(_count), _tangentParent.begin());
    std::copy(_normalParent.begin(), _normalParent.begin() + long(_count), _binormalParent.begin());
    return true;
}

void FanGrouper::flatten(std::vector<uint32_t>& parent)
{
    for (size_t i = 0; i < _count; ++i)
        parent[i] = find(parent, uint32_t(i));
}

// Corners with a defined vector join edge neighbours within the crease. A
// corner without one (degenerate triangle or texture mapping) then joins the
// group of one neighbour: only one, so that it can never bridge two groups
// that the crease keeps apart. Corners with no defined vector anywhere near
// group among themselves. `outerRoot`, when given, confines groups to its
// groups. Leaves the group roots in `parent`.
void FanGrouper::group(std::vector<uint32_t>& parent, float minCos, const std::vector<Vec3>& vec,
                       const std::vector<uint8_t>& has, bool allHave, const std::vector<uint32_t>* outerRoot)
{
    std::iota(parent.begin(), parent.begin() + long(_count), 0u);
    auto sameOuter = [&](uint32_t a, uint32_t b) { return !outerRoot || (*outerRoot)[a] == (*outerRoot)[b]; };
    forEachPair([&](uint32_t a, uint32_t b) {
        if (has[a] && has[b] && glm::dot(vec[a], vec[b]) >= minCos && sameOuter(a, b))
            unite(parent, a, b);
    });
    if (!allHave)
    {
        std::copy(has.begin(), has.begin() + long(_count), _anchored.begin());
        for (int round = 0; round < kAdoptionRounds; ++round)
        {
            bool changed = false;
            for (size_t r = 0; r < _runCount; ++r)
            {
                const size_t begin = _runStarts[r];
                const size_t end = std::min(_runStarts[r + 1], begin + kEdgeNeighbourCap);
                for (size_t x = begin; x < end; ++x)
                {
                    const uint32_t a = uint32_t(_edges[x]);
                    if (_anchored[a])
                        continue;
                    for (size_t y = begin; y < end; ++y)
                    {
                        const uint32_t b = uint32_t(_edges[y]);
                        if (a != b && _anchored[b] && sameOuter(a, b))
                        {
                            unite(parent, a, b);
                            _anchored[a] = 1;
                            changed = true;
                            break;
                        }
                    }
                }
            }
            if (!changed)
                break;
        }
        adoptLeftovers(parent, outerRoot);
    }
    flatten(parent);
}

// A corner still left over shares no edge with a defined group (a triangle
// collapsed to a point or a line ending here). It takes the group of another
// corner of its own vertex, so that an invisible triangle does not split the
// vertex; what remains after that groups among itself.
void FanGrouper::adoptLeftovers(std::vector<uint32_t>& parent, const std::vector<uint32_t>* outerRoot)
{
    if (std::find(_anchored.begin(), _anchored.begin() + long(_count), 0) == _anchored.begin() + long(_count))
        return;
    auto sameOuter = [&](uint32_t a, uint32_t b) { return !outerRoot || (*outerRoot)[a] == (*outerRoot)[b]; };
    _byVertex.resize(_count);
    std::iota(_byVertex.begin(), _byVertex.end(), 0u);
    std::sort(_byVertex.begin(), _byVertex.end(),
              [&](uint32_t a, uint32_t b) { return _vertex[a] != _vertex[b] ? _vertex[a] < _vertex[b] : a < b; });
    for (size_t begin = 0, end = 0; begin < _byVertex.size(); begin = end)
    {
        while (end < _byVertex.size() && _vertex[_byVertex[end]] == _vertex[_byVertex[begin]])
            ++end;
        for (size_t x = begin; x < end; ++x)
        {
            const uint32_t a = _byVertex[x];
            if (_anchored[a])
                continue;
            for (size_t y = begin; y < end && y <= begin + kEdgeNeighbourCap; ++y)
            {
                const uint32_t b = _byVertex[y];
                if (_anchored[b] && sameOuter(a, b))
                {
                    unite(parent, a, b);
                    _anchored[a] = 1;
                    break;
                }
            }
        }
    }
    forEachPair([&](uint32_t a, uint32_t b) {
        if (!_anchored[a] && !_anchored[b] && sameOuter(a, b))
            unite(parent, a, b);
    });
}

// Gives output vertex `out` the frame of the groups of local corner `i`.
void FanGrouper::writeVertex(uint32_t out, uint32_t i)
{
    Vertex& vertex = _vertices[out];
    Vec3 normal = toVec(vertex.normal);
    if (_settings.computeNormals)
    {
        const Vec3 sum = _normalSum[_normalParent[i]];
        const float length = glm::length(sum);
        normal = std::isfinite(length) && length > 0.0f ? sum / length : kUp;
    }
    Vec3 tangent, binormal;
    completeFrame(frameNormal(normal), _tangentSum[_tangentParent[i]], _binormalSum[_binormalParent[i]], tangent,
                  binormal);
    setVector(vertex.normal, normal);
    setVector(vertex.tangent, tangent);
    setVector(vertex.binormal, binormal);
}

void FanGrouper::mend(const uint32_t* corners, size_t count, std::vector<unsigned>& mapping)
{
    load(corners, count);
    collectEdges();
    if (!groupSmoothFan())
    {
        group(_normalParent, _settings.normalCos, _normal, _hasNormal, _allNormals, nullptr);
        group(_tangentParent, _settings.tangentCos, _tangent, _hasTangents, _allTangents, &_normalParent);
        group(_binormalParent, _settings.binormalCos, _binormal, _hasTangents, _allTangents, &_normalParent);
    }

    for (auto* v : {&_normalSum, &_tangentSum, &_binormalSum})
        std::fill(v->begin(), v->begin() + long(count), Vec3(0.0f));
    bool oneOutput = true;
    for (size_t i = 0; i < count; ++i)
    {
        const float weight = _weight[i];
        if (_settings.computeNormals && _hasNormal[i])
            _normalSum[_normalParent[i]] += weight * _normal[i];
        if (_hasTangents[i])
        {
            _tangentSum[_tangentParent[i]] += weight * _tangent[i];
            _binormalSum[_binormalParent[i]] += weight * _binormal[i];
        }
        oneOutput = oneOutput && _vertex[i] == _vertex[0] && _tangentParent[i] == _tangentParent[0] &&
                    _binormalParent[i] == _binormalParent[0] && _wraps[i] == _wraps[0];
    }

    // Most fans (a smooth surface, one vertex at the position) make one
    // vertex, and the index list already names it.
    if (oneOutput)
    {
        _vertices[_vertex[0]].s += float(_wraps[0]);
        writeVertex(_vertex[0], 0);
        return;
    }

    for (uint32_t i = 0; i < count; ++i)
        _keys[i] = {_vertex[i], _tangentParent[i], _binormalParent[i], _wraps[i], i};
    std::sort(_keys.begin(), _keys.begin() + long(count));
    // The first output of each vertex keeps the vertex's own slot; every
    // further one gets a copy at the end of the list.
    float originalS = 0.0f;  // before a wrap changes it in place
    for (size_t k = 0; k < count; ++k)
    {
        const OutputKey& key = _keys[k];
        if (k > 0 && key.sameOutput(_keys[k - 1]))
        {
            _indices[_corner[key.corner]] = _indices[_corner[_keys[k - 1].corner]];
            continue;
        }
        uint32_t out = key.vertex;
        if (k == 0 || _keys[k - 1].vertex != key.vertex)
        {
            originalS = _vertices[out].s;
        }
        else
        {
            out = uint32_t(_vertices.size());
            _vertices.push_back(_vertices[key.vertex]);
            _positionOf.push_back(_positionOf[key.vertex]);
            mapping.push_back(key.vertex);
        }
        _vertices[out].s = originalS + float(key.wrap);
        writeVertex(out, key.corner);
        _indices[_corner[key.corner]] = out;
    }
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
    std::vector<uint8_t> used(vertices.size(), 0);
    for (unsigned index : indices)
    {
        if (index >= vertices.size())
            return false;
        used[index] = 1;
    }

    const std::vector<uint8_t> wrap =
        fixCylindricals == FIX_CYLINDRICAL ? cylindricalWraps(vertices, indices) : std::vector<uint8_t>();
    const std::vector<FaceFrame> faces = faceFrames(vertices, indices, wrap, weightNormalsByArea);

    std::vector<uint32_t> positionOf;
    const uint32_t positionCount = positionIds(vertices, respectExistingSplits == DONT_RESPECT_SPLITS, positionOf);

    // The corners around every position, in index-list order (counting sort).
    // fanStart[p] first holds the end of fan p and is counted down to its
    // start while the corners are filled in from the back.
    std::vector<uint32_t> fanStart(size_t(positionCount) + 1, 0);
    for (unsigned index : indices)
        ++fanStart[positionOf[index]];
    std::partial_sum(fanStart.begin(), fanStart.end(), fanStart.begin());
    std::vector<uint32_t> fanCorners(indices.size());
    for (size_t c = indices.size(); c-- > 0;)
        fanCorners[--fanStart[positionOf[indices[c]]]] = uint32_t(c);

    MendSettings settings;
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

    // Vertices no triangle uses get a valid frame.
    for (size_t v = 0; v < used.size(); ++v)
    {
        if (used[v])
            continue;
        Vertex& vertex = vertices[v];
        const Vec3 normal = settings.computeNormals ? kUp : toVec(vertex.normal);
        Vec3 tangent, binormal;
        completeFrame(frameNormal(normal), Vec3(0.0f), Vec3(0.0f), tangent, binormal);
        setVector(vertex.normal, normal);
        setVector(vertex.tangent, tangent);
        setVector(vertex.binormal, binormal);
    }

    mappingNewToOld.swap(mapping);
    return true;
}
