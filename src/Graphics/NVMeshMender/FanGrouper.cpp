#include "Graphics/NVMeshMender/FanGrouper.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <tuple>

namespace mender_detail
{

namespace
{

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

const Vec3 kUp(0.0f, 1.0f, 0.0f);

Vec3 anyPerpendicular(const Vec3& n)
{
    const Vec3 axis = std::abs(n.x) < 0.9f ? Vec3(1.0f, 0.0f, 0.0f) : Vec3(0.0f, 1.0f, 0.0f);
    return glm::normalize(axis - n * glm::dot(n, axis));
}

// `v` with its part along the unit `n` removed, normalised; false when little
// or nothing is left.
inline bool orthogonalUnit(const Vec3& v, const Vec3& n, Vec3& out)
{
    const Vec3 rest = v - n * glm::dot(n, v);
    const float rest2 = glm::dot(rest, rest);
    if (!std::isfinite(rest2) || !(rest2 > kOrthogonalMinFraction * kOrthogonalMinFraction * glm::dot(v, v)))
        return false;
    out = rest / std::sqrt(rest2);
    return true;
}

// The same on float lanes, for the common case in finishFrame().
inline bool orthogonalUnit(const Lanes& v, const Lanes& n, Lanes& out)
{
    const Lanes rest = v - n * splat(dot3(n, v));
    const float rest2 = dot3(rest, rest);
    if (!std::isfinite(rest2) || !(rest2 > kOrthogonalMinFraction * kOrthogonalMinFraction * dot3(v, v)))
        return false;
    out = rest / splat(std::sqrt(rest2));
    return true;
}

constexpr uint32_t kNoPosition = 0xFFFFFFFFu;

// For every corner a < count of a fan: in viaNext[a] (viaPrevious[a]) bit b
// is set where corner b has corner a's next (previous) position among its
// two other positions. The arrays hold `Groups` whole groups of four, padded
// with values that match nothing; they stay in registers while every corner
// is compared with four others at once.
template <size_t Groups>
void neighbourMasks(const uint32_t* nextOf, const uint32_t* previousOf, size_t count, uint32_t* viaNext,
                    uint32_t* viaPrevious)
{
#ifdef __SSE2__
    __m128i next[Groups], previous[Groups];
    for (size_t g = 0; g < Groups; ++g)
    {
        next[g] = _mm_load_si128(reinterpret_cast<const __m128i*>(nextOf + 4 * g));
        previous[g] = _mm_load_si128(reinterpret_cast<const __m128i*>(previousOf + 4 * g));
    }
    for (size_t a = 0; a < count; ++a)
    {
        const __m128i x = _mm_set1_epi32(int32_t(nextOf[a])), y = _mm_set1_epi32(int32_t(previousOf[a]));
        uint32_t maskX = 0, maskY = 0;
        for (size_t g = 0; g < Groups; ++g)
        {
            const __m128i equalX = _mm_or_si128(_mm_cmpeq_epi32(next[g], x), _mm_cmpeq_epi32(previous[g], x));
            const __m128i equalY = _mm_or_si128(_mm_cmpeq_epi32(next[g], y), _mm_cmpeq_epi32(previous[g], y));
            maskX |= uint32_t(_mm_movemask_ps(_mm_castsi128_ps(equalX))) << (4 * g);
            maskY |= uint32_t(_mm_movemask_ps(_mm_castsi128_ps(equalY))) << (4 * g);
        }
        viaNext[a] = maskX;
        viaPrevious[a] = maskY;
    }
#else
    for (size_t a = 0; a < count; ++a)
    {
        viaNext[a] = viaPrevious[a] = 0;
        for (size_t b = 0; b < 4 * Groups; ++b)
        {
            viaNext[a] |= uint32_t(nextOf[b] == nextOf[a] || previousOf[b] == nextOf[a]) << b;
            viaPrevious[a] |= uint32_t(nextOf[b] == previousOf[a] || previousOf[b] == previousOf[a]) << b;
        }
    }
#endif
}

// Whether the sums of the first three lanes of the products `n`, `t` and `b`
// (three dot products, added as dot3() adds them) are each at least the
// matching lane of `creases`: the three sums come out in the lanes of one
// vector and are compared at once.
inline bool withinCreases(const Lanes& n, const Lanes& t, const Lanes& b, const Lanes& creases)
{
    // Transposed: x holds the three x products, y the y ones, z the z ones.
    const Lanes nt01 = __builtin_shufflevector(n, t, 0, 4, 1, 5);  // nx tx ny ty
    const Lanes b0 = __builtin_shufflevector(b, b, 0, 3, 1, 3);    // bx -  by -
    const Lanes x = __builtin_shufflevector(nt01, b0, 0, 1, 4, 7);
    const Lanes y = __builtin_shufflevector(nt01, b0, 2, 3, 6, 7);
    const Lanes z = __builtin_shufflevector(__builtin_shufflevector(n, t, 2, 6, 3, 7), b, 0, 1, 6, 7);
    const Lanes sums = x + y + z;
    const IntLanes below = sums < creases;
    return (below[0] | below[1] | below[2]) == 0;
}

inline Lanes toLanes(const MeshMender::Vector3& v) { return Lanes{v.x, v.y, v.z, 0.0f}; }

// `v` divided by its length, or `fallback` where that is zero or not finite.
inline Lanes unitOr(const Lanes& v, const Lanes& fallback)
{
    const float length = std::sqrt(dot3(v, v));
    return std::isfinite(length) && length > 0.0f ? v / splat(length) : fallback;
}

}  // namespace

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

Vec3 frameNormal(const Vec3& normal)
{
    const float length = glm::length(normal);
    return std::isfinite(length) && length > 0.0f ? normal / length : kUp;
}

void setFrame(Vertex& vertex, const Vec3& normal, const Vec3& tangent, const Vec3& binormal)
{
    vertex.normal = MeshMender::Vector3(normal);
    vertex.tangent = MeshMender::Vector3(tangent);
    vertex.binormal = MeshMender::Vector3(binormal);
}

// Lane arithmetic mirrors writing the frame with frameNormal() and
// completeFrame() on glm vectors, bit for bit; only a vertex whose summed
// tangent or binormal is unusable takes completeFrame()'s fallbacks.
void finishFrame(Vertex& vertex, bool computeNormals)
{
    const Lanes up{kUp.x, kUp.y, kUp.z, 0.0f};
    Lanes normal = toLanes(vertex.normal);
    if (computeNormals)
        normal = unitOr(normal, up);
    const Lanes n = unitOr(normal, up);
    const Lanes tangentSum = toLanes(vertex.tangent), binormalSum = toLanes(vertex.binormal);
    Lanes tangent, binormal;
    if (orthogonalUnit(tangentSum, n, tangent) && orthogonalUnit(binormalSum, n, binormal))
    {
        setFrame(vertex, toVec(normal), toVec(tangent), toVec(binormal));
        return;
    }
    Vec3 fallbackTangent, fallbackBinormal;
    completeFrame(toVec(n), toVec(tangentSum), toVec(binormalSum), fallbackTangent, fallbackBinormal);
    setFrame(vertex, toVec(normal), fallbackTangent, fallbackBinormal);
}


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
        _weight[i] = _settings.weight(face);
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

// The common fan: a few corners, all of one vertex and with all their
// vectors. It is read straight from the face frames into registers-sized
// local arrays, which costs about a third of load() plus the generic
// grouping, and edge neighbours are found by comparing the corners' other two
// positions directly, without the sorted edge list. When every pair of
// neighbours is within all three creases and the fan is connected, the
// generic grouping would make one group of everything; this gives the same
// vertex without building it. Anything else returns false, untouched.
// Kept normals are the one of the fan's vertex, so their test does not depend
// on the pair and is made once.
bool FanGrouper::mendSmallSmoothFan(const uint32_t* corners, size_t count)
{
    constexpr size_t kMaxCorners = 16;
    if (count > kMaxCorners)
        return false;
    const uint32_t vertex = _indices[corners[0]];
    const uint8_t wrap = _wrap.empty() ? 0 : _wrap[corners[0]];
    const bool computeNormals = _settings.computeNormals;
    Lanes keptNormal = splat(0.0f);
    if (!computeNormals)
    {
        const Vec3 kept = toVec(_vertices[vertex].normal);
        const float length = glm::length(kept);
        if (!(std::isfinite(length) && length > 0.0f))
            return false;
        const Vec3 unit = kept / length;
        keptNormal = Lanes{unit.x, unit.y, unit.z, 0.0f};
        // A lone corner has no neighbour to be compared with.
        if (count > 1 && dot3(keptNormal, keptNormal) < _settings.normalCos)
            return false;
    }
    Lanes normal[kMaxCorners], tangent[kMaxCorners], binormal[kMaxCorners];
    float weight[kMaxCorners];
    // The corner's two other positions, padded to whole groups of four with
    // values no position has (two different ones, so padding never matches).
    alignas(16) uint32_t nextOf[kMaxCorners + 4], previousOf[kMaxCorners + 4];
    for (size_t i = 0; i < count; ++i)
    {
        const uint32_t corner = corners[i];
        if (_indices[corner] != vertex || (!_wrap.empty() && _wrap[corner] != wrap))
            return false;
        const uint32_t faceIndex = corner / 3;
        const uint32_t first = 3 * faceIndex;
        const FaceFrame& face = _faces[faceIndex];
        // A face has tangents only where it has a normal.
        if (!face.hasTangents)
            return false;
        normal[i] = computeNormals ? unpackNormal(face) : keptNormal;
        tangent[i] = unpackTangent(face);
        binormal[i] = unpackBinormal(face);
        weight[i] = _settings.weight(face);
        const uint32_t next = corner + 1 == first + 3 ? first : corner + 1;
        const uint32_t previous = corner == first ? first + 2 : corner - 1;
        nextOf[i] = _positionOf[_indices[next]];
        previousOf[i] = _positionOf[_indices[previous]];
    }
#ifdef __SSE2__
    _mm_storeu_si128(reinterpret_cast<__m128i*>(nextOf + count), _mm_set1_epi32(int32_t(kNoPosition)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(previousOf + count), _mm_set1_epi32(int32_t(kNoPosition - 1)));
#else
    for (size_t i = count; i < count + 4; ++i)
    {
        nextOf[i] = kNoPosition;
        previousOf[i] = kNoPosition - 1;
    }
#endif

    // Two corners are neighbours when one of their other positions is the
    // same: an edge from this position. Compared one pair at a time with
    // unpredictable branches, this was a fifth of the mend.
    uint32_t viaNext[kMaxCorners], viaPrevious[kMaxCorners];
    switch ((count + 3) / 4)
    {
    case 1: neighbourMasks<1>(nextOf, previousOf, count, viaNext, viaPrevious); break;
    case 2: neighbourMasks<2>(nextOf, previousOf, count, viaNext, viaPrevious); break;
    case 3: neighbourMasks<3>(nextOf, previousOf, count, viaNext, viaPrevious); break;
    default: neighbourMasks<4>(nextOf, previousOf, count, viaNext, viaPrevious); break;
    }
    // Kept normals were judged above.
    const Lanes creases{computeNormals ? _settings.normalCos : -std::numeric_limits<float>::infinity(),
                        _settings.tangentCos, _settings.binormalCos, -std::numeric_limits<float>::infinity()};
    uint32_t neighbours[kMaxCorners] = {};
    for (size_t a = 0; a < count; ++a)
    {
        const uint32_t self = 1u << a;
        neighbours[a] = (viaNext[a] | viaPrevious[a]) & ~self;
        for (uint32_t pending = neighbours[a] & ~((self << 1) - 1); pending != 0; pending &= pending - 1)
        {
            const int b = __builtin_ctz(pending);
            if (!withinCreases(normal[a] * normal[b], tangent[a] * tangent[b], binormal[a] * binormal[b], creases))
                return false;
        }
    }
    // Connected: every corner is reached from the first through neighbours.
    uint32_t reached = 1, visited = 0;
    for (uint32_t frontier = 1; frontier != 0; frontier = reached & ~visited)
    {
        const int i = __builtin_ctz(frontier);
        visited |= 1u << i;
        reached |= neighbours[i];
    }
    if (reached != uint32_t((uint64_t(1) << count) - 1))
        return false;

    Lanes normalSum = splat(0.0f), tangentSum = splat(0.0f), binormalSum = splat(0.0f);
    for (size_t i = 0; i < count; ++i)
    {
        normalSum += splat(weight[i]) * normal[i];
        tangentSum += splat(weight[i]) * tangent[i];
        binormalSum += splat(weight[i]) * binormal[i];
    }
    _vertices[vertex].s += float(wrap);
    storeSums(vertex, toVec(normalSum), toVec(tangentSum), toVec(binormalSum));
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

// The frame is finished later, in one sweep over all vertices (finishFrame):
// its chain of square roots and divisions is long, and a tight loop of
// independent vertices overlaps them where one per fan stalls on each.
void FanGrouper::storeSums(uint32_t out, const Vec3& normalSum, const Vec3& tangentSum, const Vec3& binormalSum)
{
    Vertex& vertex = _vertices[out];
    if (_settings.computeNormals)
        vertex.normal = MeshMender::Vector3(normalSum);
    vertex.tangent = MeshMender::Vector3(tangentSum);
    vertex.binormal = MeshMender::Vector3(binormalSum);
}

void FanGrouper::mend(const uint32_t* corners, size_t count, std::vector<unsigned>& mapping)
{
    if (mendSmallSmoothFan(corners, count))
        return;
    load(corners, count);
    collectEdges();
    group(_normalParent, _settings.normalCos, _normal, _hasNormal, _allNormals, nullptr);
    group(_tangentParent, _settings.tangentCos, _tangent, _hasTangents, _allTangents, &_normalParent);
    group(_binormalParent, _settings.binormalCos, _binormal, _hasTangents, _allTangents, &_normalParent);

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
        storeSums(_vertex[0], 0);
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
        storeSums(out, key.corner);
        _indices[_corner[key.corner]] = out;
    }
}

}  // namespace mender_detail
