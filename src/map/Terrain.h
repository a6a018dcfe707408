#ifndef LINDORA_MAP_TERRAIN_H
#define LINDORA_MAP_TERRAIN_H

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "Graphics/Material.h"
#include "Graphics/NVMeshMender/MeshMender.h"
#include "map/GeneratedGeometry.h"

class Model;

// Height maps larger than this a side are refused. The grid has one vertex
// per pixel and keeps every array in memory for physics: building a
// 1024 x 1024 map with its ground body peaks at about 0.8 GB, so 2048 x 2048
// takes some 3 GB and 4096 x 4096 would need about 13 GB. Two kilometres a
// side is also far more than a city map needs.
constexpr int kMaxHeightmapSize = 2048;

// A height map's luminance, one byte per pixel, rows as the image stores
// them (the first row is the image's top).
struct HeightMap
{
    std::vector<unsigned char> luminance;
    int width = 0;
    int height = 0;
};

// Reads a height map, reduced to one luminance channel, after checking that
// the path stays inside the data folder and that the file is an accepted
// image (Graphics/CheckImage.h) of 2 x 2 pixels up to kMaxHeightmapSize a
// side; decoded by SOIL or, for the variants it cannot read, stb_image
// (Graphics/DecodeImage.h). False, with one log line naming the file,
// otherwise.
bool readHeightMap(const char* path, HeightMap& heightMap);

// The grid before the tangent-space generator: vertex c + W * r at
// (-W/2 + c, pixel / 255 * maxHeight, H/2 - r), the pixel taken from image
// row H - 1 - r; texture coordinate offset + scale * (c / W, r / H); per
// cell the triangles (a, b, d) and (d, b, e). `luminance` holds
// width x height bytes, width and height at least 2. Needs no OpenGL
// context.
void buildTerrainGrid(const unsigned char* luminance, int width, int height, float maxHeight, glm::vec2 offset,
                      glm::vec2 scale, std::vector<MeshMender::Vertex>& vertices, std::vector<unsigned int>& indices);

// The mended grid as one mesh of `material`, with its triangle list for
// collision. Needs no OpenGL context.
GeneratedGeometry buildTerrainGeometry(const HeightMap& heightMap, float maxHeight, const Material& material);

// The ground of a map: one vertex per height-map pixel, one world unit
// apart, the pixel's brightness times maxHeight as the height; one mesh of
// the named material and a triangle list for collision. Null, with one log
// line naming the file, when the height map cannot be read or is refused.
// Needs an OpenGL context (the model uploads its buffers); the caller owns
// the model.
Model* loadTerrainModel(const char* heightmapFilename, std::string materialFilename, std::string materialName,
                        std::string texturePath, float maxHeight);

#endif
