/*
 * Turns a greyscale image into the ground's mesh. The image file is checked and decoded into one
 * brightness byte per pixel, a grid with one vertex per pixel is laid from those bytes, and
 * mending then works on that grid before it is packed with its material and collision triangles. A
 * height map that is refused gets one log line and ends the load with a null model, so the later
 * steps run only on a map that passed the checks.
 */
#include "map/Terrain.h"

#include <algorithm>
#include <iostream>

#include "Graphics/CheckImage.h"
#include "Graphics/DecodeImage.h"
#include "Graphics/LoadMaterial.h"
#include "Graphics/Model.h"
#include "resources/DataPath.h"
#include "resources/Log.h"

namespace
{

// Returns false so that a failed check can log and leave readHeightMap in one statement.
bool refuse(const char* path, const std::string& reason)
{
    logFileProblem(path, "Terrain height map refused: ", path, " ", reason, "; no terrain");
    return false;
}

std::string sizeText(unsigned int width, unsigned int height)
{
    return std::to_string(width) + "x" + std::to_string(height);
}

}  // namespace

// The output is written only after the last check has passed, so a refused file leaves heightMap
// as it was.
bool readHeightMap(const char* path, HeightMap& heightMap)
{
    if (path == nullptr)
        return refuse("(none)", "no file name");
    if (!isInsideDataFolderQuiet(path))
        return refuse(path, "lies outside the data folder");
    ImageInfo info;
    std::string reason;
    std::vector<unsigned char> bytes;
    if (!checkImageFile(path, info, reason, bytes))
        return refuse(path, reason);
    // Checked before decoding, so that an oversized map costs nothing.
    if (info.width < 2 || info.height < 2)
        return refuse(path, "is " + sizeText(info.width, info.height) + ", smaller than 2x2");
    if (info.width > unsigned(kMaxHeightmapSize) || info.height > unsigned(kMaxHeightmapSize))
        return refuse(path, "is " + sizeText(info.width, info.height) + ", larger than " +
                                sizeText(kMaxHeightmapSize, kMaxHeightmapSize));

    DecodedImage image;
    // The checked bytes, not the file again (see checkImageFile).
    if (!decodeImage(bytes.data(), bytes.size(), info, PF_LUMINANCE, image, reason))
        return refuse(path, reason);
    logImageDecoder(path, image);

    heightMap.width = int(image.width());
    heightMap.height = int(image.height());
    // One byte per pixel, row after row without padding, which is the layout buildTerrainGrid
    // indexes.
    heightMap.luminance.assign(image.data(), image.data() + size_t(image.width()) * image.height());
    return true;
}

// Both sides must be at least 2 and luminance must hold width * height bytes; buildTerrainGeometry
// checks this before calling. Vertices lie one unit apart: a width of 4 gives x from -2 to 1, so
// the last column stops one short of +halfWidth.
void buildTerrainGrid(const unsigned char* luminance, int width, int height, float maxHeight, glm::vec2 offset,
                      glm::vec2 scale, std::vector<MeshMender::Vertex>& vertices, std::vector<unsigned int>& indices)
{
    const size_t w = size_t(width);
    const size_t h = size_t(height);
    const float halfWidth = float(width) / 2.0f;
    const float halfHeight = float(height) / 2.0f;
    vertices.resize(w * h);
    for (size_t r = 0; r < h; ++r)
    {
        // The image's first stored row is its top, which lies at the
        // smallest z: grid row r reads image row H - 1 - r.
        const unsigned char* row = luminance + (h - 1 - r) * w;
        for (size_t c = 0; c < w; ++c)
        {
            // Brightness 0 lies at height 0 and 255 at maxHeight; with maxHeight 20, a pixel of 51
            // gives 4.
            MeshMender::Vertex& v = vertices[c + w * r];
            v.pos = MeshMender::Vector3(-halfWidth + float(c), float(row[c]) / 255.0f * maxHeight,
                                        halfHeight - float(r));
            v.s = groundTextureCoordinate(offset.x, scale.x, double(float(c) / float(width)));
            v.t = groundTextureCoordinate(offset.y, scale.y, double(float(r) / float(height)));
            v.normal = v.tangent = v.binormal = MeshMender::Vector3();
        }
    }
    indices.clear();
    // The sizes are unsigned, so a side of 0 would wrap round here to a huge count.
    indices.reserve(6 * (w - 1) * (h - 1));
    for (size_t r = 0; r + 1 < h; ++r)
        for (size_t c = 0; c + 1 < w; ++c)
        {
            const unsigned int a = unsigned(c + w * r);
            const unsigned int b = a + 1;
            const unsigned int d = unsigned(c + w * (r + 1));
            const unsigned int e = d + 1;
            // Both triangles wind so that their normals point up, since z falls as r grows. In a
            // grid 3 wide the first cell gives 0, 1, 3 and 3, 1, 4.
            indices.insert(indices.end(), {a, b, d, d, b, e});
        }
}

GeneratedGeometry buildTerrainGeometry(const HeightMap& heightMap, float maxHeight, const Material& material)
{
    GeneratedGeometry geometry;
    // The result then has no meshes, vertices or triangles.
    if (heightMap.width < 2 || heightMap.height < 2 ||
        heightMap.luminance.size() < size_t(heightMap.width) * size_t(heightMap.height))
        return geometry;

    std::vector<MeshMender::Vertex> vertices;
    std::vector<unsigned int> indices;
    buildTerrainGrid(heightMap.luminance.data(), heightMap.width, heightMap.height, maxHeight, material.offset,
                     material.scale, vertices, indices);
    // A failure here is only logged, and the ground is still built from the arrays as they stand.
    if (!mendGroundMesh(vertices, indices))
        std::cout << "Terrain: tangent space not computed" << std::endl;

    appendVertices(vertices, geometry.vertices);
    // Swapping with an empty vector releases the memory, which clear() would keep, before the
    // collision triangles are added.
    std::vector<MeshMender::Vertex>().swap(vertices);
    geometry.indices = std::move(indices);
    Mesh mesh;
    mesh.material = material;
    mesh.firstVertex = 0;
    // This counts indices, not distinct vertices: a 3x3 map has 4 cells and so 24.
    mesh.quantumOfVertices = static_cast<unsigned int>(geometry.indices.size());
    geometry.meshes.push_back(mesh);
    // Mending copies vertices without moving them, so the mended triangles
    // have the grid's corners.
    appendCollisionTriangles(geometry.vertices, geometry.indices, 0, geometry.collision);
    return geometry;
}

Model* loadTerrainModel(const char* heightmapFilename, std::string materialFilename, std::string materialName,
                        std::string texturePath, float maxHeight)
{
    MaterialLoader materialLoader;
    materialLoader.openFile(materialFilename.c_str());
    const Material material = materialLoader.loadMaterial(materialName, texturePath);

    HeightMap heightMap;
    if (!readHeightMap(heightmapFilename, heightMap))
        return nullptr;
    return createGeneratedModel(buildTerrainGeometry(heightMap, maxHeight, material));
}
