#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

#include "Graphics/TerrainRenderObject.h"
#include "map/Terrain.h"
#include "map/TerrainChunks.h"

namespace
{

const float kMaxHeight = 20.0f;

// The mended terrain of a w x h height map whose pixel at (column c, image
// row r) is `pixel(c, r)`.
GeneratedGeometry terrain(int w, int h, const std::function<unsigned char(int, int)>& pixel)
{
    HeightMap map;
    map.width = w;
    map.height = h;
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c)
            map.luminance.push_back(pixel(c, r));
    return buildTerrainGeometry(map, kMaxHeight, Material());
}

unsigned char randomPixel(int, int)
{
    return static_cast<unsigned char>(std::rand() % 256);
}

TerrainChunks chunksOf(const GeneratedGeometry& g, int w, int h, int cells)
{
    return buildTerrainChunks(g.vertices.data(), unsigned(g.vertices.size()), g.indices.data(),
                              unsigned(g.indices.size()), w, h, cells);
}

using Triangle = std::array<unsigned int, 3>;

// The triangles of a level's surface, without its skirts (whose triangles
// use a skirt vertex, numbered from the model's vertex count on).
std::vector<Triangle> surface(const TerrainChunks& chunks, const TerrainChunkLevel& level, unsigned int vertexCount)
{
    std::vector<Triangle> triangles;
    for (unsigned int i = level.firstIndex; i < level.firstIndex + level.indexCount; i += 3)
    {
        const Triangle t = {chunks.indices[i], chunks.indices[i + 1], chunks.indices[i + 2]};
        if (t[0] < vertexCount && t[1] < vertexCount && t[2] < vertexCount)
            triangles.push_back(t);
    }
    return triangles;
}

// Every step-th grid line from `first`, and `last`: the lines a level keeps.
std::vector<int> kept(int first, int last, int step)
{
    std::vector<int> lines;
    for (int line = first; line < last; line += step)
        lines.push_back(line);
    lines.push_back(last);
    return lines;
}

}  // namespace

TEST(TerrainChunks, RecogniseOnlyTheGridTheTerrainBuilderMakes)
{
    for (const auto& size : std::vector<std::array<int, 2>>{{2, 2}, {5, 3}, {33, 17}})
    {
        GeneratedGeometry g = terrain(size[0], size[1], randomPixel);
        int w = 0, h = 0;
        EXPECT_TRUE(findTerrainGrid(g.vertices.data(), unsigned(g.vertices.size()), g.indices.data(),
                                    unsigned(g.indices.size()), w, h));
        EXPECT_EQ(w, size[0]);
        EXPECT_EQ(h, size[1]);
    }
    GeneratedGeometry g = terrain(9, 9, randomPixel);
    int w = 0, h = 0;
    // One cell short, a moved corner, an index past the vertices.
    EXPECT_FALSE(findTerrainGrid(g.vertices.data(), unsigned(g.vertices.size()), g.indices.data(),
                                 unsigned(g.indices.size() - 6), w, h));
    std::vector<Vertex> moved = g.vertices;
    moved[g.indices.back()].position.x += 0.5f;
    EXPECT_FALSE(findTerrainGrid(moved.data(), unsigned(moved.size()), g.indices.data(), unsigned(g.indices.size()),
                                 w, h));
    std::vector<unsigned int> wild = g.indices;
    wild[100] = unsigned(g.vertices.size());
    EXPECT_FALSE(
        findTerrainGrid(g.vertices.data(), unsigned(g.vertices.size()), wild.data(), unsigned(wild.size()), w, h));
}

// A chunk at full detail is the whole mesh's triangles of its cells, the
// same vertices in the same order, and together the chunks are the mesh.
TEST(TerrainChunks, FullDetailIsTheWholeMeshCutIntoSquares)
{
    const int w = 37, h = 21;
    const GeneratedGeometry g = terrain(w, h, randomPixel);
    const TerrainChunks chunks = chunksOf(g, w, h, 8);
    ASSERT_EQ(chunks.columns, 5);  // 36 cells: four of 8 and one of 4
    ASSERT_EQ(chunks.rows, 3);     // 20 cells: two of 8 and one of 4
    ASSERT_EQ(chunks.chunks.size(), 15u);

    std::vector<Triangle> all;
    for (const TerrainChunk& chunk : chunks.chunks)
    {
        EXPECT_EQ(chunk.levels.size(), 4u) << "levels of 1, 2, 4 and 8 cells";
        const std::vector<Triangle> own = surface(chunks, chunk.levels[0], unsigned(g.vertices.size()));
        all.insert(all.end(), own.begin(), own.end());
    }
    std::vector<Triangle> whole;
    for (size_t i = 0; i < g.indices.size(); i += 3)
        whole.push_back({g.indices[i], g.indices[i + 1], g.indices[i + 2]});
    std::sort(all.begin(), all.end());
    std::sort(whole.begin(), whole.end());
    EXPECT_EQ(all, whole);
}

TEST(TerrainChunks, EachLevelKnowsHowFarItStraysFromTheGrid)
{
    struct Case
    {
        const char* name;
        std::function<unsigned char(int, int)> pixel;
        float coarseError;  // at every level above 0
    };
    const float spike = 200.0f / 255.0f * kMaxHeight;
    const std::vector<Case> cases = {
        {"flat", [](int, int) { return (unsigned char)90; }, 0.0f},
        {"a slope, which every level holds exactly", [](int c, int r) { return (unsigned char)(3 * c + 5 * r); }, 0.0f},
        // Grid column 5 is dropped from level 1 on (only even columns are
        // kept), so the spike vanishes from every coarser level.
        {"one spike", [](int c, int r) { return (unsigned char)(c == 5 && r == 8 ? 200 : 0); }, spike},
    };
    for (const Case& test : cases)
    {
        const GeneratedGeometry g = terrain(17, 17, test.pixel);
        const TerrainChunks chunks = chunksOf(g, 17, 17, 16);
        ASSERT_EQ(chunks.chunks.size(), 1u) << test.name;
        const TerrainChunk& chunk = chunks.chunks[0];
        ASSERT_EQ(chunk.levels.size(), 5u) << test.name;
        EXPECT_EQ(chunk.levels[0].error, 0.0f) << test.name;
        for (size_t l = 1; l < chunk.levels.size(); ++l)
            EXPECT_NEAR(chunk.levels[l].error, test.coarseError, 1e-4f) << test.name << ", level " << l;
        // One chunk alone borders nothing: no skirts.
        EXPECT_TRUE(chunks.skirtVertices.empty()) << test.name;
    }
    // Errors never fall with coarser levels, and random heights give some.
    const GeneratedGeometry g = terrain(33, 33, randomPixel);
    for (const TerrainChunk& chunk : chunksOf(g, 33, 33, 16).chunks)
        for (size_t l = 1; l < chunk.levels.size(); ++l)
        {
            EXPECT_GE(chunk.levels[l].error, chunk.levels[l - 1].error);
            EXPECT_GT(chunk.levels[l].error, 0.0f);
        }
}

// Along an edge between two chunks drawn at any two levels, the two
// surfaces part by at most the depth of the skirt that hangs from the
// higher one, and every skirt faces away from its chunk: from either side
// a slit shows the skirt, never the sky behind.
TEST(TerrainChunks, SkirtsCloseEveryGapBetweenNeighboursAtAnyLevels)
{
    const int w = 33, h = 25, cells = 8;
    const GeneratedGeometry g = terrain(w, h, randomPixel);
    const TerrainChunks chunks = chunksOf(g, w, h, cells);
    ASSERT_EQ(chunks.columns, 4);
    ASSERT_EQ(chunks.rows, 3);
    auto y = [&](int c, int r) { return g.vertices[size_t(c) + size_t(w) * size_t(r)].position.y; };

    // Vertical edges (between columns i and i + 1) at grid column x, rows
    // r0 to r1; each side's surface along it runs straight between the rows
    // its level keeps.
    for (int j = 0; j < chunks.rows; ++j)
        for (int i = 0; i + 1 < chunks.columns; ++i)
        {
            const TerrainChunk& a = chunks.chunks[size_t(i + chunks.columns * j)];
            const TerrainChunk& b = chunks.chunks[size_t(i + 1 + chunks.columns * j)];
            const int x = (i + 1) * cells, r0 = j * cells, r1 = std::min(r0 + cells, h - 1);
            for (size_t la = 0; la < a.levels.size(); ++la)
                for (size_t lb = 0; lb < b.levels.size(); ++lb)
                {
                    auto along = [&](size_t level, int r) {
                        const std::vector<int> rows = kept(r0, r1, 1 << level);
                        const size_t k = size_t(std::upper_bound(rows.begin(), rows.end(), r) - rows.begin()) - 1;
                        if (k + 1 >= rows.size())
                            return y(x, rows.back());
                        const float t = float(r - rows[k]) / float(rows[k + 1] - rows[k]);
                        return y(x, rows[k]) + t * (y(x, rows[k + 1]) - y(x, rows[k]));
                    };
                    for (int r = r0; r <= r1; ++r)
                    {
                        const float ya = along(la, r), yb = along(lb, r);
                        const float depth = ya > yb ? a.skirtDepth : b.skirtDepth;
                        EXPECT_LE(std::fabs(ya - yb), depth) << "edge " << i << "," << j << " levels " << la << "/"
                                                              << lb << " row " << r;
                    }
                }
        }

    const unsigned int vertexCount = unsigned(g.vertices.size());
    for (int j = 0; j < chunks.rows; ++j)
        for (int i = 0; i < chunks.columns; ++i)
        {
            const TerrainChunk& chunk = chunks.chunks[size_t(i + chunks.columns * j)];
            const glm::vec3 centre = (chunk.boundsMin + chunk.boundsMax) * 0.5f;
            for (const TerrainChunkLevel& level : chunk.levels)
                for (unsigned int k = level.firstIndex; k < level.firstIndex + level.indexCount; k += 3)
                {
                    const unsigned int* t = &chunks.indices[k];
                    if (t[0] < vertexCount && t[1] < vertexCount && t[2] < vertexCount)
                        continue;
                    auto at = [&](unsigned int v) {
                        return v < vertexCount ? g.vertices[v].position : chunks.skirtVertices[v - vertexCount].position;
                    };
                    const glm::vec3 p = at(t[0]), q = at(t[1]), s = at(t[2]);
                    const glm::vec3 normal = glm::cross(q - p, s - p);
                    const glm::vec3 out = (p + q + s) / 3.0f - centre;
                    EXPECT_GT(normal.x * out.x + normal.z * out.z, 0.0f) << "chunk " << i << "," << j;
                }
        }
    // Skirts only between chunks, none on the map's outer edge: 3 x 3
    // sides face a neighbour across a column line and 4 x 2 across a row
    // line, each from both chunks, each of 9 vertices.
    EXPECT_EQ(chunks.skirtVertices.size(), (9u + 8u) * 2u * 9u);
}

TEST(TerrainChunks, DetailFollowsTheErrorSeenOnScreen)
{
    const std::vector<float> errors = {0.0f, 0.1f, 0.4f, 2.0f};
    struct Case
    {
        float distance, pixelsPerUnit, maxPixelError;
        unsigned int level;
    };
    // 0.4 units seen from 100 units away at 500 pixels a unit span 2 pixels.
    const Case cases[] = {
        {0.0f, 500.0f, 4.0f, 0},     {100.0f, 500.0f, 2.0f, 2}, {100.0f, 500.0f, 1.9f, 1},
        {1e6f, 500.0f, 4.0f, 3},     {100.0f, 500.0f, 0.0f, 0}, {100.0f, 0.0f, 4.0f, 0},
        {20.0f, 500.0f, 4.0f, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(selectDetailLevel(errors, c.distance, c.pixelsPerUnit, c.maxPixelError), c.level)
            << c.distance << " " << c.pixelsPerUnit << " " << c.maxPixelError;
}
