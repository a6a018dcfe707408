#include "Graphics/TerrainRenderObject.h"

#include <algorithm>

#include "Graphics/IBO.h"
#include "Graphics/RModel.h"
#include "scene/SceneObject.h"

unsigned int selectDetailLevel(const std::vector<float>& levelErrors, float distance, float pixelsPerUnit,
                               float maxPixelError)
{
    unsigned int chosen = 0;
    if (!(maxPixelError > 0.0f) || !(pixelsPerUnit > 0.0f))
        return chosen;
    for (unsigned int l = 1; l < levelErrors.size(); ++l)
    {
        // The error's size on screen is error * pixelsPerUnit / distance.
        if (levelErrors[l] * pixelsPerUnit > maxPixelError * distance)
            break;
        chosen = l;
    }
    return chosen;
}

TerrainRenderObject::TerrainRenderObject(RModel* terrain, RModel* drawModel, std::vector<TerrainDrawChunk> chunks,
                                         unsigned int frameMesh, unsigned int frameRoom)
    : RenderObject(terrain), _drawModel(drawModel), _chunks(std::move(chunks)), _frameMesh(frameMesh),
      _frameRoom(frameRoom)
{
}

TerrainRenderObject::~TerrainRenderObject() = default;

void TerrainRenderObject::changedTransform()
{
    RenderObject::changedTransform();
    _worldChunksValid = false;
}

bool TerrainRenderObject::chooseMeshes(const DrawView& view, std::vector<Mesh*>& meshes)
{
    if (_drawModel == nullptr || _object == nullptr)
        return false;
    if (!_worldChunksValid)
    {
        const glm::mat4& transform = _object->getGlobalTransformMatrix();
        _worldBounds.resize(_chunks.size());
        for (size_t i = 0; i < _chunks.size(); ++i)
            _worldBounds[i] = _chunks[i].bounds.transformed(transform);
        _scale = std::max({glm::length(glm::vec3(transform[0])), glm::length(glm::vec3(transform[1])),
                           glm::length(glm::vec3(transform[2]))});
        _worldChunksValid = true;
    }
    _seen.clear();
    for (size_t i = 0; i < _chunks.size(); ++i)
    {
        const BoundingBox& bounds = _worldBounds[i];
        if (view.culling && !view.frustum.intersects(bounds))
            continue;
        _seen.emplace_back(bounds.distanceTo(view.eye), i);
    }
    // Nearest first: near ground hides far ground, which the depth test
    // then turns away before it is shaded.
    std::sort(_seen.begin(), _seen.end());
    Mesh* frame = _drawModel->getMesh(_frameMesh);
    const unsigned int* indices = _drawModel->getIndices();
    if (frame == nullptr || indices == nullptr)
        return true;
    // The chunks and their levels, in drawing order; while they stay as in
    // the last frame (a camera standing still or moving a little) the
    // frame mesh already holds them.
    _selection.clear();
    for (const auto& [distance, i] : _seen)
    {
        const TerrainDrawChunk& chunk = _chunks[i];
        // The errors are heights in the model's frame, grown by the
        // object's largest scale into the world's.
        const unsigned int level =
            selectDetailLevel(chunk.levelErrors, distance, view.pixelsPerUnit * _scale, view.maxPixelError);
        _selection.push_back(chunk.firstMesh + level);
    }
    if (_selection != _drawnSelection)
    {
        _frameIndices.clear();
        for (unsigned int meshIndex : _selection)
            if (const Mesh* mesh = _drawModel->getMesh(meshIndex))
                _frameIndices.insert(_frameIndices.end(), indices + mesh->firstVertex,
                                     indices + mesh->firstVertex + mesh->quantumOfVertices);
        if (_frameIndices.size() > _frameRoom)
            _frameIndices.resize(_frameRoom);  // cannot happen: the room holds every chunk at full detail
        const unsigned int count = static_cast<unsigned int>(_frameIndices.size());
        if (count > 0 && !_drawModel->getIBO()->rewriteIndices(frame->firstVertex, _frameIndices.data(), count))
            return true;
        frame->quantumOfVertices = count;
        _drawnSelection.swap(_selection);
    }
    if (frame->quantumOfVertices > 0)
        meshes.push_back(frame);
    return true;
}
