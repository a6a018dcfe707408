/*
 * Checks the path from a grey image to terrain: the raw vertex grid, the mended mesh with its
 * collision triangles, and the reading of height maps from files. The grid tests send literal
 * pixel rows through a small helper to buildTerrainGrid and compare the result with values worked
 * out by hand. The geometry test uses such a plain grid as the reference for what
 * buildTerrainGeometry returns. The file tests work inside a temporary directory and capture
 * standard output around each read, because the log text is checked along with the result.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Graphics/TestImages.h"
#include "Graphics/ToolImages.h"
#include "TestSupport.h"
#include "map/Terrain.h"

namespace
{

struct Grid
{
    std::vector<MeshMender::Vertex> vertices;
    std::vector<unsigned int> indices;
};

// `rows` as the image stores them: the first is the image's top.
Grid grid(const std::vector<std::vector<unsigned char>>& rows, float maxHeight = 20.0f,
          glm::vec2 offset = glm::vec2(0.0f), glm::vec2 scale = glm::vec2(1.0f))
{
    // Rows are laid end to end, and the width is taken from the first row alone. The caller must
    // therefore pass at least one row, and rows of equal length.
    std::vector<unsigned char> pixels;
    for (const auto& row : rows)
        pixels.insert(pixels.end(), row.begin(), row.end());
    Grid g;
    buildTerrainGrid(pixels.data(), int(rows[0].size()), int(rows.size()), maxHeight, offset, scale, g.vertices,
                     g.indices);
    return g;
}

glm::vec3 position(const Grid& g, size_t i) { return g.vertices[i].pos; }

}  // namespace

TEST(TerrainGrid, BlackTwoByTwoIsOneFlatCell)
{
    // With W = H = 2, x runs from -1 to 0 and z from 1 down to 0, so the grid is not centred on
    // the origin.
    const Grid g = grid({{0, 0}, {0, 0}});
    ASSERT_EQ(g.vertices.size(), 4u);
    expectVecNear(position(g, 0), glm::vec3(-1, 0, 1));
    expectVecNear(position(g, 1), glm::vec3(0, 0, 1));
    expectVecNear(position(g, 2), glm::vec3(-1, 0, 0));
    expectVecNear(position(g, 3), glm::vec3(0, 0, 0));
    // Both triangles share the diagonal between vertices 1 and 2, and list it in opposite
    // directions so that they face the same way.
    EXPECT_EQ(g.indices, (std::vector<unsigned int>{0, 1, 2, 2, 1, 3}));
}

TEST(TerrainGrid, ImageBottomRowLiesAtTheLargestZ)
{
    // Top row: white and 51; bottom row: black and 102.
    const Grid g = grid({{255, 51}, {0, 102}});
    EXPECT_FLOAT_EQ(position(g, 0).y, 0.0f);    // bottom-left, z = H/2
    // 102 / 255 * 20 = 8.
    EXPECT_FLOAT_EQ(position(g, 1).y, 8.0f);
    EXPECT_FLOAT_EQ(position(g, 2).y, 20.0f);   // top-left, exactly the maximum height
    // 51 / 255 * 20 = 4.
    EXPECT_FLOAT_EQ(position(g, 3).y, 4.0f);
}

TEST(TerrainGrid, ExtentsTextureStepAndWinding)
{
    // Unequal sides, so that swapping width and height anywhere would change the expected numbers.
    const int w = 4, h = 3;
    const Grid g = grid(std::vector<std::vector<unsigned char>>(h, std::vector<unsigned char>(w, 7)), 20.0f,
                        glm::vec2(0.5f, 0.25f), glm::vec2(float(w), float(h)));
    ASSERT_EQ(g.vertices.size(), size_t(w * h));
    ASSERT_EQ(g.indices.size(), size_t(6 * (w - 1) * (h - 1)));
    // x from -W/2 to W/2 - 1, z from H/2 down to H/2 - (H - 1).
    expectVecNear(position(g, 0), glm::vec3(-2.0f, 20.0f * 7 / 255, 1.5f));
    // The last vertex has column 3 and row 2: x = -2 + 3 = 1 and z = 1.5 - 2 = -0.5.
    expectVecNear(position(g, w * h - 1), glm::vec3(1.0f, 20.0f * 7 / 255, -0.5f));
    // With scale (W, H) the texture repeats once per cell.
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c)
        {
            // One column adds scale / width = 4 / 4 = 1 to s, on top of the offset.
            EXPECT_FLOAT_EQ(g.vertices[c + w * r].s, 0.5f + float(c));
            EXPECT_FLOAT_EQ(g.vertices[c + w * r].t, 0.25f + float(r));
        }
    for (size_t i = 0; i < g.indices.size(); i += 3)
    {
        const glm::vec3 a = position(g, g.indices[i]), b = position(g, g.indices[i + 1]),
                        c = position(g, g.indices[i + 2]);
        // The map is flat, so the sign of y depends on the winding alone. In the first triangle
        // the edges are (1, 0, 0) and (0, 0, -1), whose cross product is (0, 1, 0): the front
        // faces up.
        EXPECT_GT(glm::cross(b - a, c - a).y, 0.0f) << "triangle " << i / 3;
    }
}

TEST(TerrainGeometry, OneMendedMeshWithItsCollisionTriangles)
{
    HeightMap map;
    map.width = 5;
    map.height = 4;
    // A ridge along the middle column: the crease splits vertices there.
    for (int r = 0; r < map.height; ++r)
        for (int c = 0; c < map.width; ++c)
            map.luminance.push_back(c == 2 ? 255 : 0);
    Material material;
    material.name = "grass";
    const GeneratedGeometry g = buildTerrainGeometry(map, 20.0f, material);

    ASSERT_EQ(g.meshes.size(), 1u);
    EXPECT_EQ(g.meshes[0].material.name, "grass");
    EXPECT_EQ(g.meshes[0].firstVertex, 0u);
    // This counts indices, not distinct vertices: 4 * 3 cells with 6 indices each make 72.
    EXPECT_EQ(g.meshes[0].quantumOfVertices, 6u * 4 * 3);
    ASSERT_EQ(g.indices.size(), 6u * 4 * 3);
    // The plain grid has 5 * 4 = 20 vertices, so a larger number shows that the mender did split
    // some.
    EXPECT_GT(g.vertices.size(), 20u);
    // The grid's corners in index order, whatever copies the mender made.
    Grid plain;
    // Offset and scale only affect texture coordinates, and the comparison below reads positions,
    // so neutral values will do.
    buildTerrainGrid(map.luminance.data(), map.width, map.height, 20.0f, glm::vec2(0), glm::vec2(1), plain.vertices,
                     plain.indices);
    // Collision holds one point per index rather than shared vertices. The sizes must agree before
    // the loop reads both arrays.
    ASSERT_EQ(g.collision.size(), plain.indices.size());
    for (size_t i = 0; i < plain.indices.size(); ++i)
        ASSERT_EQ(g.collision[i], glm::vec3(plain.vertices[plain.indices[i]].pos)) << "index " << i;
    for (const Vertex& v : g.vertices)
        EXPECT_GT(v.normal.y, 0.0f);
}

class HeightMapFile : public testing::Test
{
protected:
    // Must be declared before _cwd, which is built from its path. Members are destroyed in reverse
    // order, so _cwd goes first, while the directory object still exists.
    TempDir _dir;
    ScopedWorkingDirectory _cwd{_dir.path()};

    // Reads `name`; the log is kept for the refusal line.
    bool read(const std::string& name, HeightMap& map)
    {
        // The capture is closed before returning, whether or not the read succeeded, because gtest
        // allows only one capture of a stream at a time.
        testing::internal::CaptureStdout();
        const bool ok = readHeightMap(name.c_str(), map);
        _log = testing::internal::GetCapturedStdout();
        return ok;
    }
    std::string _log;
};

TEST_F(HeightMapFile, GreyAndColourImagesReadAsLuminance)
{
    _dir.write("grey.bmp", testimages::greyBmp(3, 2, 51));
    HeightMap map;
    ASSERT_TRUE(read("grey.bmp", map)) << _log;
    EXPECT_EQ(_log, "");
    EXPECT_EQ(map.width, 3);
    EXPECT_EQ(map.height, 2);
    EXPECT_EQ(map.luminance, std::vector<unsigned char>(6, 51));

    // The same map is reused: the second read has to replace the six earlier values, leaving
    // exactly four.
    _dir.write("white.png", testimages::png(2, 2, {255, 255, 255, 255}));
    ASSERT_TRUE(read("white.png", map)) << _log;
    EXPECT_EQ(map.luminance, std::vector<unsigned char>(4, 255));
}

// Grey maps as image tools save them go to the other decoder, which the log
// names; the first row is the image's top, as with SOIL.
TEST_F(HeightMapFile, ToolWrittenGreyMapsReadTheRightWayUp)
{
    for (const toolimages::ToolImage& image : toolimages::TOOL_IMAGES)
    {
        if (image.picture != toolimages::GREYS)
            continue;
        // Copied under its bare name, since the log line is expected to repeat the name passed to
        // the reader.
        _dir.write(image.file, readFile(toolImageDir() + "/" + image.file));
        HeightMap map;
        ASSERT_TRUE(read(image.file, map)) << _log;
        EXPECT_EQ(_log, std::string("Decoded by stb_image: ") + image.file + "\n");
        ASSERT_EQ(map.width, 16);
        ASSERT_EQ(map.height, 16);
        // One sample in each quarter of the picture. If the rows were flipped, y = 2 would be
        // compared with row 13.
        for (unsigned y : {2u, 12u})
            for (unsigned x : {2u, 12u})
                EXPECT_NEAR(map.luminance[y * 16 + x], toolimages::expected(image.picture, x, y).r, image.tolerance)
                    << image.file << " at " << x << ", " << y;
    }
}

TEST_F(HeightMapFile, UnreadableOrRefusedMapsGiveOneLineNamingTheFile)
{
    const std::string bmp = testimages::greyBmp(4, 4, 9);
    // One pixel, or a single row as in the next map, encloses no grid cell. The wide map exceeds
    // the size limit by one pixel.
    _dir.write("maps/one.bmp", testimages::greyBmp(1, 1, 0));
    _dir.write("maps/thin.bmp", testimages::greyBmp(8, 1, 0));
    _dir.write("maps/wide.bmp", testimages::greyBmp(kMaxHeightmapSize + 1, 2, 0));
    // Seven bytes are cut from the end, so the file holds less than its header announces.
    _dir.write("maps/truncated.bmp", bmp.substr(0, bmp.size() - 7));
    _dir.write("maps/text.bmp", "not an image at all");
    _dir.write("maps/hang.tga", readFile(hostileDir() + "/img/hang-21-bytes.tga"));
    _dir.write("maps/huffman.png", readFile(hostileDir() + "/img/abort-huffman.png"));
    const char* names[] = {"maps/one.bmp",   "maps/thin.bmp", "maps/wide.bmp",    "maps/truncated.bmp",
                           "maps/text.bmp",  "maps/hang.tga", "maps/huffman.png", "maps/missing.bmp",
                           "../outside.bmp", "/etc/passwd"};
    for (const char* name : names)
    {
        HeightMap map;
        EXPECT_FALSE(read(name, map)) << name;
        EXPECT_EQ(map.width, 0) << name;
        EXPECT_TRUE(map.luminance.empty()) << name;
        // A result of 0 means that the log begins with this text, not merely that it contains it.
        EXPECT_EQ(_log.find("Terrain height map refused: " + std::string(name) + " "), 0u) << _log;
        EXPECT_EQ(std::count(_log.begin(), _log.end(), '\n'), 1) << _log;
    }
}

TEST(TerrainGrid, LargestTextureOffsetAndScaleGiveFiniteCoordinates)
{
    // Each is a data-file number that may be the largest float; their float
    // sum is infinite.
    const Grid g = grid({{0, 9, 0}, {9, 0, 9}, {0, 9, 0}}, 20.0f, glm::vec2(3e38f, -3e38f), glm::vec2(3e38f, -3e38f));
    // In the last of three columns s would be about 3e38 + 2 / 3 * 3e38 = 5e38, beyond the float
    // limit of about 3.4e38. The negative values test the same in t.
    for (const MeshMender::Vertex& v : g.vertices)
        EXPECT_TRUE(std::isfinite(v.s) && std::isfinite(v.t)) << v.s << ", " << v.t;
}
