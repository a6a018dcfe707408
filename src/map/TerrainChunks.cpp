#include "map/TerrainChunks.h"

#include "Graphics/Model.h"
#include "Graphics/RModel.h"
#include "Graphics/TerrainRenderObject.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace
{

// Added to the deepest gap a skirt must close, so that the skirt's foot
// lies clearly below the neighbour's edge rather than on it.
const float kSkirtMargin = 0.05f;

// The grid's vertices as the tangent-space generator left them: it may
// split a grid vertex, so the vertex of a grid corner is read off the
// triangles of a cell that has it.
class GridIndex
{
public:
    GridIndex(const unsigned int* indices, int width, int height) : _indices(indices), _width(width), _height(height)
    {
    }

    // Cell (c, r) holds the triangles (a, b, d), (d, b, e) with a = (c, r),
    // b = (c + 1, r), d = (c, r + 1), e = (c + 1, r + 1).
    unsigned int operator()(int c, int r) const
    {
        const int cc = std::min(c, _width - 2);
        const int rr = std::min(r, _height - 2);
        const unsigned int* cell = _indices + 6 * (size_t(cc) + size_t(_width - 1) * size_t(rr));
        if (c == cc)
            return r == rr ? cell[0] : cell[2];
        return r == rr ? cell[1] : cell[5];
    }

private:
    const unsigned int* _indices;
    int _width;
    int _height;
};

// Every step-th line from `first`, and always `last`.
std::vector<int> samples(int first, int last, int step)
{
    std::vector<int> lines;
    for (int line = first; line < last; line += step)
        lines.push_back(line);
    lines.push_back(last);
    return lines;
}

struct ChunkArea
{
    int c0, c1, r0, r1;  // vertex columns and rows, both ends included
};

// The largest height difference between the grid and the surface through
// the sampled lines alone, over the chunk's grid vertices. Each coarse cell
// is split like a grid cell, along the diagonal from b to d.
float levelError(const std::vector<float>& heights, int width, const std::vector<int>& xs, const std::vector<int>& zs)
{
    auto height = [&](int c, int r) { return heights[size_t(c) + size_t(width) * size_t(r)]; };
    float error = 0.0f;
    for (size_t m = 0; m + 1 < zs.size(); ++m)
        for (size_t k = 0; k + 1 < xs.size(); ++k)
        {
            const int ca = xs[k], cb = xs[k + 1], ra = zs[m], rb = zs[m + 1];
            const float ya = height(ca, ra), yb = height(cb, ra), yd = height(ca, rb), ye = height(cb, rb);
            for (int r = ra; r <= rb; ++r)
                for (int c = ca; c <= cb; ++c)
                {
                    const float u = float(c - ca) / float(cb - ca);
                    const float v = float(r - ra) / float(rb - ra);
                    const float coarse = u + v <= 1.0f ? ya + u * (yb - ya) + v * (yd - ya)
                                                       : ye + (1.0f - u) * (yd - ye) + (1.0f - v) * (yb - ye);
                    error = std::max(error, std::fabs(height(c, r) - coarse));
                }
        }
    return error;
}

// One side of a chunk: its grid vertices in the order that runs from left
// to right as seen from outside the chunk, so that the skirt's triangles
// are counter-clockwise, facing out.
struct Side
{
    bool horizontal;  // along a row (c varies) or along a column (r varies)
    int line;         // the row or column it lies on
    int from, to;     // the other coordinate's ends, in drawing order
    int neighbour;    // the chunk beyond it, or -1 at the map's edge
};

std::array<Side, 4> sidesOf(const ChunkArea& a, int i, int j, int columns, int rows)
{
    auto at = [columns, rows](int ci, int cj) { return ci < 0 || cj < 0 || ci >= columns || cj >= rows ? -1 : ci + columns * cj; };
    // Row r0 lies at the largest z: seen from +z, +x is to the right.
    return {Side{true, a.r0, a.c0, a.c1, at(i, j - 1)},    // +z
            Side{true, a.r1, a.c1, a.c0, at(i, j + 1)},    // -z
            Side{false, a.c1, a.r0, a.r1, at(i + 1, j)},   // +x: seen from +x, -z (growing r) is to the right
            Side{false, a.c0, a.r1, a.r0, at(i - 1, j)}};  // -x
}

}  // namespace

bool findTerrainGrid(const Vertex* vertices, unsigned int vertexCount, const unsigned int* indices,
                     unsigned int indexCount, int& width, int& height)
{
    if (vertices == nullptr || indices == nullptr || indexCount < 6)
        return false;
    for (unsigned int i = 0; i < 3; ++i)
        if (indices[i] >= vertexCount)
            return false;
    const glm::vec3 first = vertices[indices[0]].position;
    const float w = -2.0f * first.x;
    const float h = 2.0f * first.z;
    if (!(w >= 2.0f && h >= 2.0f && w <= 65536.0f && h <= 65536.0f) || w != std::floor(w) || h != std::floor(h))
        return false;
    width = int(w);
    height = int(h);
    if (uint64_t(indexCount) != 6ull * uint64_t(width - 1) * uint64_t(height - 1))
        return false;
    // Every index must name a vertex, and a few corners must stand where
    // the grid puts them: the first and last cells and one in the middle.
    for (unsigned int i = 0; i < indexCount; ++i)
        if (indices[i] >= vertexCount)
            return false;
    const GridIndex grid(indices, width, height);
    const std::array<std::array<int, 2>, 4> corners = {
        {{0, 0}, {width - 1, 0}, {width / 2, height / 2}, {width - 1, height - 1}}};
    for (const auto& corner : corners)
    {
        const glm::vec3 p = vertices[grid(corner[0], corner[1])].position;
        if (p.x != -w / 2.0f + float(corner[0]) || p.z != h / 2.0f - float(corner[1]))
            return false;
    }
    return true;
}

TerrainChunks buildTerrainChunks(const Vertex* vertices, unsigned int vertexCount, const unsigned int* indices,
                                 unsigned int indexCount, int width, int height, int chunkCells)
{
    TerrainChunks result;
    if (width < 2 || height < 2 || chunkCells < 2 || indexCount != 6u * unsigned(width - 1) * unsigned(height - 1))
        return result;
    result.gridWidth = width;
    result.gridHeight = height;
    result.chunkCells = chunkCells;
    result.columns = (width - 2) / chunkCells + 1;
    result.rows = (height - 2) / chunkCells + 1;
    const GridIndex grid(indices, width, height);
    const size_t chunkCount = size_t(result.columns) * size_t(result.rows);
    result.chunks.resize(chunkCount);

    std::vector<float> heights(size_t(width) * size_t(height));
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c)
            heights[size_t(c) + size_t(width) * size_t(r)] = vertices[grid(c, r)].position.y;

    std::vector<ChunkArea> areas(chunkCount);
    // Per chunk, per level: the grid columns and rows the level keeps.
    std::vector<std::vector<std::vector<int>>> xsOf(chunkCount), zsOf(chunkCount);
    for (int j = 0; j < result.rows; ++j)
        for (int i = 0; i < result.columns; ++i)
        {
            const int n = i + result.columns * j;
            ChunkArea& a = areas[size_t(n)];
            a.c0 = i * chunkCells;
            a.c1 = std::min(a.c0 + chunkCells, width - 1);
            a.r0 = j * chunkCells;
            a.r1 = std::min(a.r0 + chunkCells, height - 1);

            TerrainChunk& chunk = result.chunks[size_t(n)];
            chunk.boundsMin = chunk.boundsMax = vertices[grid(a.c0, a.r0)].position;
            for (int r = a.r0; r <= a.r1; ++r)
                for (int c = a.c0; c <= a.c1; ++c)
                {
                    const glm::vec3 p = vertices[grid(c, r)].position;
                    chunk.boundsMin = glm::min(chunk.boundsMin, p);
                    chunk.boundsMax = glm::max(chunk.boundsMax, p);
                }
            float finer = 0.0f;
            for (int step = 1; step <= chunkCells; step *= 2)
            {
                xsOf[size_t(n)].push_back(samples(a.c0, a.c1, step));
                zsOf[size_t(n)].push_back(samples(a.r0, a.r1, step));
                TerrainChunkLevel level;
                level.error = step == 1 ? 0.0f
                                        : std::max(finer, levelError(heights, width, xsOf[size_t(n)].back(),
                                                                     zsOf[size_t(n)].back()));
                finer = level.error;
                chunk.levels.push_back(level);
            }
        }

    // A gap along a shared edge is at most the two chunks' errors together.
    for (int j = 0; j < result.rows; ++j)
        for (int i = 0; i < result.columns; ++i)
        {
            TerrainChunk& chunk = result.chunks[size_t(i + result.columns * j)];
            float deepest = 0.0f;
            for (const Side& side : sidesOf(areas[size_t(i + result.columns * j)], i, j, result.columns, result.rows))
                if (side.neighbour >= 0)
                    deepest = std::max(deepest, result.chunks[size_t(side.neighbour)].levels.back().error);
            chunk.skirtDepth = chunk.levels.back().error + deepest + kSkirtMargin;
        }

    // Skirt vertices: per chunk side with a neighbour, one below each of its
    // grid vertices.
    for (int j = 0; j < result.rows; ++j)
        for (int i = 0; i < result.columns; ++i)
        {
            const int n = i + result.columns * j;
            const ChunkArea& area = areas[size_t(n)];
            TerrainChunk& chunk = result.chunks[size_t(n)];
            const std::array<Side, 4> sides = sidesOf(area, i, j, result.columns, result.rows);
            // Where each side's skirt vertices start, indexed by the side's
            // running coordinate minus its lower end.
            std::array<unsigned int, 4> skirtStart{};
            for (size_t s = 0; s < sides.size(); ++s)
            {
                const Side& side = sides[s];
                skirtStart[s] = vertexCount + unsigned(result.skirtVertices.size());
                if (side.neighbour < 0)
                    continue;
                for (int t = std::min(side.from, side.to); t <= std::max(side.from, side.to); ++t)
                {
                    Vertex v = vertices[side.horizontal ? grid(t, side.line) : grid(side.line, t)];
                    v.position.y -= chunk.skirtDepth;
                    result.skirtVertices.push_back(v);
                }
            }
            // Each skirt vertex lies its depth below an edge vertex.
            chunk.boundsMin.y -= chunk.skirtDepth;

            for (size_t l = 0; l < chunk.levels.size(); ++l)
            {
                TerrainChunkLevel& level = chunk.levels[l];
                const std::vector<int>& xs = xsOf[size_t(n)][l];
                const std::vector<int>& zs = zsOf[size_t(n)][l];
                level.firstIndex = unsigned(result.indices.size());
                if (l == 0)
                {
                    // The full grid's own triangles, as the whole mesh has them.
                    for (int r = area.r0; r < area.r1; ++r)
                    {
                        const unsigned int* row = indices + 6 * (size_t(area.c0) + size_t(width - 1) * size_t(r));
                        result.indices.insert(result.indices.end(), row, row + 6 * size_t(area.c1 - area.c0));
                    }
                }
                else
                {
                    for (size_t m = 0; m + 1 < zs.size(); ++m)
                        for (size_t k = 0; k + 1 < xs.size(); ++k)
                        {
                            const unsigned int a = grid(xs[k], zs[m]), b = grid(xs[k + 1], zs[m]);
                            const unsigned int d = grid(xs[k], zs[m + 1]), e = grid(xs[k + 1], zs[m + 1]);
                            result.indices.insert(result.indices.end(), {a, b, d, d, b, e});
                        }
                }
                for (size_t s = 0; s < sides.size(); ++s)
                {
                    const Side& side = sides[s];
                    if (side.neighbour < 0)
                        continue;
                    const int low = std::min(side.from, side.to);
                    std::vector<int> points = side.horizontal ? xs : zs;
                    if (side.from > side.to)
                        std::reverse(points.begin(), points.end());
                    for (size_t p = 0; p + 1 < points.size(); ++p)
                    {
                        auto top = [&](int t) { return side.horizontal ? grid(t, side.line) : grid(side.line, t); };
                        const unsigned int p0 = top(points[p]), q0 = top(points[p + 1]);
                        const unsigned int p1 = skirtStart[s] + unsigned(points[p] - low);
                        const unsigned int q1 = skirtStart[s] + unsigned(points[p + 1] - low);
                        result.indices.insert(result.indices.end(), {p0, p1, q1, p0, q1, q0});
                    }
                }
                level.indexCount = unsigned(result.indices.size()) - level.firstIndex;
            }
        }
    return result;
}

RenderObject* createTerrainRenderObject(RModel* terrain, int chunkCells)
{
    int width = 0;
    int height = 0;
    if (terrain == nullptr || terrain->getQuantumOfMeshes() != 1 ||
        !findTerrainGrid(terrain->getVertices(), terrain->getQuantumOfVertices(), terrain->getIndices(),
                         terrain->getIndicesSize(), width, height))
        return new RenderObject(terrain);

    TerrainChunks chunks = buildTerrainChunks(terrain->getVertices(), terrain->getQuantumOfVertices(),
                                              terrain->getIndices(), terrain->getIndicesSize(), width, height,
                                              chunkCells);
    if (chunks.chunks.empty())
        return new RenderObject(terrain);

    // The model's vertices and the skirts' after them; one mesh per chunk
    // and level, all of the terrain's material, and one for the frame:
    // room at the end of the indices for every chunk at full detail, into
    // which each frame copies the chunks it draws, so that they go to the
    // graphics card in one draw call.
    unsigned int frameRoom = 0;
    for (const TerrainChunk& chunk : chunks.chunks)
        frameRoom += chunk.levels.front().indexCount;
    const unsigned int frameFirst = unsigned(chunks.indices.size());
    chunks.indices.resize(chunks.indices.size() + frameRoom, 0u);
    const unsigned int vertexCount = terrain->getQuantumOfVertices() + unsigned(chunks.skirtVertices.size());
    Vertex* vertices = new Vertex[vertexCount];
    std::copy(terrain->getVertices(), terrain->getVertices() + terrain->getQuantumOfVertices(), vertices);
    std::copy(chunks.skirtVertices.begin(), chunks.skirtVertices.end(), vertices + terrain->getQuantumOfVertices());
    unsigned int* indices = new unsigned int[chunks.indices.size()];
    std::copy(chunks.indices.begin(), chunks.indices.end(), indices);

    std::vector<TerrainDrawChunk> drawChunks;
    unsigned int meshCount = 1;
    for (const TerrainChunk& chunk : chunks.chunks)
        meshCount += unsigned(chunk.levels.size());
    Mesh* meshes = new Mesh[meshCount];
    unsigned int mesh = 0;
    for (const TerrainChunk& chunk : chunks.chunks)
    {
        TerrainDrawChunk drawChunk;
        drawChunk.bounds.min = chunk.boundsMin;
        drawChunk.bounds.max = chunk.boundsMax;
        drawChunk.firstMesh = mesh;
        for (const TerrainChunkLevel& level : chunk.levels)
        {
            meshes[mesh].material = terrain->getMesh(0)->material;
            meshes[mesh].firstVertex = level.firstIndex;
            meshes[mesh].quantumOfVertices = level.indexCount;
            drawChunk.levelErrors.push_back(level.error);
            ++mesh;
        }
        drawChunks.push_back(std::move(drawChunk));
    }
    meshes[mesh].material = terrain->getMesh(0)->material;
    meshes[mesh].firstVertex = frameFirst;
    meshes[mesh].quantumOfVertices = 0;
    const unsigned int indexCount = unsigned(chunks.indices.size());
    std::vector<unsigned int>().swap(chunks.indices);
    Model model(vertices, vertexCount, indices, indexCount, meshes, meshCount, nullptr, 0, terrain->getPrimitiveType());
    RModel* drawModel = new RModel("", &model);
    return new TerrainRenderObject(terrain, drawModel, std::move(drawChunks), mesh, frameRoom);
}
