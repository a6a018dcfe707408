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

// Where each uniform the renderer sets lives in one program, -1 where it has
// none. Asked once after linking: a lookup by name makes the driver hash the
// name, which costs several times what setting the value does, and a frame
// sets some twelve uniforms per mesh.
struct ShaderUniformLocations
{
    int mvp = -1, modelMatrix = -1, normalMatrix = -1;
    int normalmapTexture = -1, texture = -1, alphaTexture = -1, useAlphaTexture = -1;
    int matAmbient = -1, matDiffuse = -1, matSpecular = -1, transparency = -1, specularPower = -1;
    int cameraPosition = -1, a = -1, cameraPositionWorldspace = -1, wind = -1;
    int verticesTransformMatrix = -1, texCoordTransformMatrix = -1, color = -1;
};

// What the last scene pass sent to the graphics card: the work a GPU sees
// per frame, in draw calls and the state changes between them.
struct RenderStats
{
    size_t drawCalls = 0;
    size_t triangles = 0;           // submitted, whether or not they reach the screen
    size_t programChanges = 0;
    size_t vertexBufferChanges = 0;  // a buffer bound with its attribute pointers
    size_t indexBufferChanges = 0;
    size_t materialChanges = 0;      // a material's textures and values set
    size_t textureBinds = 0;
    size_t switches = 0;             // blending or face culling turned on or off

    size_t stateChanges() const
    {
        return programChanges + vertexBufferChanges + indexBufferChanges + materialChanges + textureBinds + switches;
    }
    RenderStats& operator+=(const RenderStats& other)
    {
        drawCalls += other.drawCalls;
        triangles += other.triangles;
        programChanges += other.programChanges;
        vertexBufferChanges += other.vertexBufferChanges;
        indexBufferChanges += other.indexBufferChanges;
        materialChanges += other.materialChanges;
        textureBinds += other.textureBinds;
        switches += other.switches;
        return *this;
    }
};

// Draws a frame in two passes: the scene from the graphics manager's render
// data, then the on-screen display over it; before them, when a mirror's
// glass is in view, each such mirror's picture. It owns the lights buffer that
// every scene shader reads through the "LightsBlock" uniform block; the
// shader programs, one per ShaderType, belong to the resource manager.
//
// Each special material type changes the global OpenGL state for its own
// draws: the sky turns culling off, trees and alpha-tested meshes turn
// blending off, the GUI pass turns the depth test off. The scene pass sets
// what each draw needs and changes only what differs from the draw before
// (program, blending and culling, matrices, vertex arrays, textures and
// material values), and leaves the base state behind when it ends. A frame
// is drawn in named steps: the lights, then per mesh its material state,
// matrices, vertex arrays, textures and material values.
class Renderer : virtual public RefCounter
{
public:
    // Loads the shader programs (the design's nine and the mirror glass's)
    // and makes the lights buffer and the neutral texture. Needs an
    // initialised OpenGL driver.
    Renderer(unsigned int screenWidth, unsigned int screenHeight);
    // Releases the lights buffer and the neutral texture; the programs stay
    // with the resource manager.
    virtual ~Renderer();

    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // After the window's drawable area changed: the viewport and the
    // display's pixel grid follow it. Sides below 1 are taken as 1.
    void setScreenSize(unsigned int screenWidth, unsigned int screenHeight);
    unsigned int getScreenWidth() const { return _screenWidth; }
    unsigned int getScreenHeight() const { return _screenHeight; }

    // Writes the active lights, clears the window and draws every mesh of
    // the list in order; then deletes `data`. Without a camera only the
    // lights are written and the window cleared. A mirror's pass (data with
    // its mirror set) is drawn from the mirror's view into its picture
    // instead, front faces wound the other way; what was bound, and the
    // viewport, are bound again after it.
    void render(RenderData* data);
    // The pictures of the mirrors whose glass the first camera sees
    // (GraphicsManager::getMirrorsInView), each from a list of its own made
    // and drawn in turn. Called before the frame's own list is made: that
    // list then shows this frame's pictures. Nothing is drawn, and nothing
    // changes, when no mirror is in view.
    void renderMirrors();
    // Draws the GUI records in list order, then deletes `list`.
    void renderGUI(std::list<GUIRenderListElement>* list);

    RShader* getShader(ShaderType type) const;
    // The program that draws `type` in a frame lit by one directional light
    // alone: the lit programs' variant for it, or getShader's program.
    RShader* getSunShader(ShaderType type) const;
    UBO* getLightsUBO() const { return _lightsUBO; }
    // The most lights of each kind the shaders hold, as the programs report.
    unsigned int getLightsCapacity(unsigned int lightType) const;
    // The last camera pass's work; the mirror passes' work of the last
    // renderMirrors, all passes together, and how many there were.
    const RenderStats& getLastFrameStats() const { return _stats; }
    const RenderStats& getLastMirrorStats() const { return _mirrorStats; }
    size_t getLastMirrorPasses() const { return _mirrorPasses; }

private:
    // Byte offsets inside the lights block of one light's members, in the
    // order they are written.
    using LightOffsets = std::vector<int>;

    struct FrameView;

    using ProgramLocations = std::array<ShaderUniformLocations, SHADER_TYPES_COUNT>;

    void findUniformLocations();
    void findUniformLocations(const std::vector<RShader*>& programs, ProgramLocations& locations);
    void findLightsBlockLayout();
    void writeLights(const std::list<Light*>& lights);
    void drawList(RenderList& list, const FrameView& view, RenderStats& stats);
    void drawMirrorPass(RenderData& data);

    std::vector<RShader*> _shaders;
    // Indexed like _shaders.
    ProgramLocations _locations;
    // The lit programs' variants for one directional light alone, the
    // others as in _shaders; used for a frame whose lights are just that
    // (a day without lamps lit), where they draw the same picture faster.
    std::vector<RShader*> _sunShaders;
    ProgramLocations _sunLocations;
    bool _sunOnly = false;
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
    RenderStats _stats;
    RenderStats _mirrorStats;
    size_t _mirrorPasses = 0;
};

#endif
