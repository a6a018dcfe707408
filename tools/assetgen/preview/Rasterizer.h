#ifndef ASSETGEN_PREVIEW_RASTERIZER_H
#define ASSETGEN_PREVIEW_RASTERIZER_H

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "Image.h"

// A small software renderer for looking at the generated models without
// the simulator: perspective, depth buffer, back-face culling with
// counter-clockwise front faces (as OpenGL's default), flat sun lighting,
// textures sampled the way the importer maps them (t = -v, wrapping),
// cut-out and see-through materials as their material file says.
namespace preview
{

struct Triangle
{
    glm::vec3 p[3];
    glm::vec2 uv[3];
    int material;
};

struct PreviewMaterial
{
    std::string name;
    std::string type;  // the material file's shader word
    std::shared_ptr<Image> texture;
    glm::vec3 colour{0.8f};
};

struct LoadedModel
{
    std::vector<Triangle> triangles;
    std::vector<Triangle> hull;
    std::vector<PreviewMaterial> materials;
    glm::vec3 min{0.0f}, max{0.0f};
    bool ok = false;
    std::string error;
};

// Reads a 3DS file with lib3ds, its material file beside it and its
// textures from `textureDir`.
LoadedModel loadModel(const std::string& path, const std::string& textureDir);

// Draws the model into `target` seen from `yaw` (about +y, 0 looks along
// -z at the model's front) and `pitch` (down), framed to fit.
void render(const LoadedModel& model, Image& target, float yaw, float pitch, float zoom = 1.0f,
            bool showHull = false);
// The same from a given eye point towards `lookAt` (for views inside the bus).
void renderFrom(const LoadedModel& model, Image& target, const glm::vec3& eye, const glm::vec3& lookAt,
                float fovY, float nearPlane, bool showHull = false);

}  // namespace preview

#endif
