#ifndef LINDORA_MAP_TERRAINCHUNKS_H
#define LINDORA_MAP_TERRAINCHUNKS_H

// The drawn terrain cut into square chunks, each with index sets of
// decreasing detail (geomipmapping): level l keeps every 2^l-th grid line of
// the chunk, plus the chunk's last one. Level 0 is exactly the chunk's part
// of the full grid, triangle for triangle, so a chunk drawn at full detail
// looks as the whole mesh does.
//
// Neighbours drawn at different levels do not share the vertices along
// their common edge, which would leave slits of sky between them. Every
// chunk side that borders another chunk carries a skirt: a strip hanging
// straight down from the edge, facing away from the chunk, deep enough to
// reach the neighbour's edge at any of its levels. It stands where the two
// surfaces part and is hidden under the neighbour wherever they meet.
//
// The physics keeps the full one-vertex-per-pixel mesh; nothing here
// changes it. Needs no OpenGL context.

#include <vector>

#include <glm/glm.hpp>

#include "Graphics/Vertex.h"

// Grid cells a chunk side. Smaller chunks follow the view more closely
// (fewer triangles drawn near the eye at full detail), larger ones need
// fewer draw calls: measured on the default town at the start camera, 64
// submitted 20 % more triangles than 32, and 16 added 300 draw calls for
// 4 % fewer triangles.
constexpr int kTerrainChunkCells = 32;

struct TerrainChunkLevel
{
    unsigned int firstIndex = 0;  // into TerrainChunks::indices
    unsigned int indexCount = 0;  // the surface's triangles, then the skirts'
    // The largest height difference between this level's surface and the
    // full grid at any grid vertex of the chunk; never less than the
    // finer levels' error.
    float error = 0.0f;
};

struct TerrainChunk
{
    // The surface's and the skirts' extent, in the model's frame.
    glm::vec3 boundsMin{0.0f};
    glm::vec3 boundsMax{0.0f};
    float skirtDepth = 0.0f;
    std::vector<TerrainChunkLevel> levels;  // finest first
};

struct TerrainChunks
{
    int gridWidth = 0;   // vertices a row
    int gridHeight = 0;  // rows
    int chunkCells = 0;  // grid cells a chunk side (the last chunk of a row or column may have fewer)
    int columns = 0;
    int rows = 0;
    std::vector<TerrainChunk> chunks;  // chunk (column i, row j) at i + columns * j
    // Copies of edge vertices, lowered by their chunk's skirt depth; they
    // follow the model's own vertices, whose count the skirts' indices
    // start at.
    std::vector<Vertex> skirtVertices;
    std::vector<unsigned int> indices;  // every level of every chunk
};

// Recognises a terrain grid as the terrain builder makes it (and the
// tangent-space generator leaves it): 6 (W - 1)(H - 1) indices, two
// triangles per cell in row order, the first vertex at (-W/2, y, H/2).
// False for anything else, which is then drawn whole.
bool findTerrainGrid(const Vertex* vertices, unsigned int vertexCount, const unsigned int* indices,
                     unsigned int indexCount, int& width, int& height);

// The chunks of a grid that findTerrainGrid recognised, `chunkCells` cells a
// side (at least 2).
TerrainChunks buildTerrainChunks(const Vertex* vertices, unsigned int vertexCount, const unsigned int* indices,
                                 unsigned int indexCount, int width, int height, int chunkCells = kTerrainChunkCells);

class RenderObject;
class RModel;

// The terrain's render object: `terrain` stays the object's model (and the
// physics' mesh), while what is drawn comes from its chunks, in a model of
// their own that the render object owns. A model that is not a terrain grid
// gets a plain render object that draws it whole. Needs an OpenGL context
// (the chunks' buffers are uploaded); the caller registers the result with
// the graphics manager.
RenderObject* createTerrainRenderObject(RModel* terrain, int chunkCells = kTerrainChunkCells);

#endif
