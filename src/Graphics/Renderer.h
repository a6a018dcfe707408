#ifndef LINDORA_GRAPHICS_RENDERER_H
#define LINDORA_GRAPHICS_RENDERER_H

#include <array>
#include <list>
#include <vector>

#include "Graphics/RenderData.h"
#include "Graphics/ShaderType.h"
#include "gui/GUIRenderListElement.h"
#include "resources/RefCounter.h"

class Light;
class RShader;
class RTexture2D;
class SceneObject;
class UBO;
struct Material;

// Draws a frame in two passes: the scene from the graphics manager's render
// data, then the on-screen display over it. It owns the lights buffer that
// every scene shader reads through the "LightsBlock" uniform block; the
// shader programs, one per ShaderType, belong to the resource manager.
//
// Each special material type changes the global OpenGL state only for its
// own draw: the sky turns culling off, trees and alpha-tested meshes turn
// blending off, the GUI pass turns the depth test off; each is restored
// right after. A frame is drawn in named steps: the lights, then per mesh
// its material state, matrices, vertex arrays, textures and material values.
class Renderer : virtual public RefCounter
{
public:
    // Loads the nine shader programs and makes the lights buffer and the
    // neutral texture. Needs an initialised OpenGL driver.
    Renderer(unsigned int screenWidth, unsigned int screenHeight);
    // Releases the lights buffer and the neutral texture; the programs stay
    // with the resource manager.
    virtual ~Renderer();

    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Writes the active lights, clears the window and draws every mesh of
    // the list in order; then deletes `data`. Without a camera only the
    // lights are written and the window cleared.
    void render(RenderData* data);
    // Draws the GUI records in list order, then deletes `list`.
    void renderGUI(std::list<GUIRenderListElement>* list);

    RShader* getShader(ShaderType type) const;
    UBO* getLightsUBO() const { return _lightsUBO; }
    // The most lights of each kind the shaders hold, as the programs report.
    unsigned int getLightsCapacity(unsigned int lightType) const;

private:
    // Byte offsets inside the lights block of one light's members, in the
    // order they are written.
    using LightOffsets = std::vector<int>;

    struct FrameView;

    void findLightsBlockLayout();
    void writeLights(const std::list<Light*>& lights);
    void drawElement(RenderListElement& element, const FrameView& view);
    static void setTreeUniforms(RShader* shader, SceneObject* object, const glm::vec3& cameraPosition);
    void bindMaterialTextures(RShader* shader, const Material& material);
    static void setMaterialUniforms(RShader* shader, const Material& material, const glm::vec3& cameraPosition);

    std::vector<RShader*> _shaders;
    UBO* _lightsUBO;
    // White, 1x1: what a material without a diffuse texture samples, so
    // that its colours show unchanged. Owned.
    RTexture2D* _neutralTexture;
    unsigned int _screenWidth;
    unsigned int _screenHeight;

    // Per light kind (LightType), one entry per array element the program
    // has: asked once, since the layout cannot change after linking.
    std::array<std::vector<LightOffsets>, 3> _lightOffsets;
    // DirCount, PointCount, SpotCount; -1 when the program lacks them.
    std::array<int, 3> _countOffsets;
};

#endif
