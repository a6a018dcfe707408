#include "Graphics/TerrainRenderObject.h"

#include <algorithm>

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

TerrainRenderObject::TerrainRenderObject(RModel* terrain, RModel* drawModel, std::vector<TerrainDrawChunk> chunks)
    : RenderObject(terrain), _drawModel(drawModel), _chunks(std::move(chunks))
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
    for (const auto& [distance, i] : _seen)
    {
        const TerrainDrawChunk& chunk = _chunks[i];
        // The errors are heights in the model's frame, grown by the
        // object's largest scale into the world's.
        const unsigned int level =
            selectDetailLevel(chunk.levelErrors, distance, view.pixelsPerUnit * _scale, view.maxPixelError);
        if (Mesh* mesh = _drawModel->getMesh(chunk.firstMesh + level))
            meshes.push_back(mesh);
    }
    return true;
}
