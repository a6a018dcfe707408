#ifndef LINDORA_GRAPHICS_TERRAINRENDEROBJECT_H
#define LINDORA_GRAPHICS_TERRAINRENDEROBJECT_H

#include <memory>
#include <vector>

#include "Graphics/RenderObject.h"

class RModel;

// One square of the drawn terrain: its box in the model's frame and, per
// level of detail from the finest, the largest height error of that level.
// Level l is mesh firstMesh + l of the draw model.
struct TerrainDrawChunk
{
    BoundingBox bounds;
    std::vector<float> levelErrors;
    unsigned int firstMesh = 0;
};

// The coarsest level whose error, seen from `distance` away, spans at most
// `maxPixelError` pixels, given the pixels one unit spans from one unit
// away. Level 0 when nothing coarser qualifies, at distance 0 or with no
// error allowed.
unsigned int selectDetailLevel(const std::vector<float>& levelErrors, float distance, float pixelsPerUnit,
                               float maxPixelError);

// The ground drawn in chunks: a chunk outside the view is left out, and
// each one in view is drawn at the level of detail its distance allows.
// The chunks drawn are copied, nearest first, into one mesh of the draw
// model (its frame mesh), whose indices are rewritten every frame: one draw
// call for the whole ground, where a call per chunk cost a software
// renderer more than the chunk's triangles. A render list must therefore
// be drawn before the next one is made.
// The object's model stays the whole terrain (the physics' mesh, one vertex
// per pixel); the chunks' meshes live in a draw model of their own, which
// this object owns and deletes with itself, while the context exists (the
// graphics manager deletes render objects before the driver goes).
class TerrainRenderObject : public RenderObject
{
public:
    // `frameMesh` of `drawModel` starts `frameRoom` indices of room, enough
    // for every chunk at full detail.
    TerrainRenderObject(RModel* terrain, RModel* drawModel, std::vector<TerrainDrawChunk> chunks,
                        unsigned int frameMesh, unsigned int frameRoom);
    ~TerrainRenderObject() override;

    void changedTransform() override;

    RModel* getDrawModel() const override { return _drawModel.get(); }
    bool chooseMeshes(const DrawView& view, std::vector<Mesh*>& meshes) override;

    const std::vector<TerrainDrawChunk>& getChunks() const { return _chunks; }
    // Chunks in the last frame's mesh.
    size_t getLastChunksDrawn() const { return _seen.size(); }

private:
    std::unique_ptr<RModel> _drawModel;
    std::vector<TerrainDrawChunk> _chunks;
    // The chunks' boxes in the world, made again after a transform change.
    std::vector<BoundingBox> _worldBounds;
    unsigned int _frameMesh;
    unsigned int _frameRoom;
    std::vector<unsigned int> _frameIndices;  // kept for its storage
    // The chunk meshes copied into the frame mesh, and this frame's choice.
    std::vector<unsigned int> _drawnSelection;
    std::vector<unsigned int> _selection;
    float _scale = 1.0f;
    // This frame's chunks in view, by distance; kept for its storage.
    std::vector<std::pair<float, size_t>> _seen;
    bool _worldChunksValid = false;
};

#endif
