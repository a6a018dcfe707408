#include "Graphics/Renderer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <typeinfo>

#include <GL/glew.h>
#include <glm/gtc/matrix_transform.hpp>

#include "Graphics/CameraStatic.h"
#include "Graphics/FBO.h"
#include "Graphics/GraphicsManager.h"
#include "Graphics/Light.h"
#include "Graphics/Mirror.h"
#include "Graphics/OGLDriver.h"
#include "Graphics/RModel.h"
#include "Graphics/RShader.h"
#include "Graphics/RTexture.h"
#include "Graphics/UBO.h"
#include "Graphics/Vertex.h"
#include "gui/GUIVertex.h"
#include "resources/ResourceManager.h"
#include "scene/SceneObject.h"
#include "scene/TreeComponent.h"

namespace
{

const unsigned int kLightsBlockSize = 4096;
const unsigned int kLightsBindingPoint = 0;
// No shader holds more lights than this of one kind; the search for the
// arrays' ends stops here whatever a program reports.
const unsigned int kMaxLightsPerKind = 256;

struct ShaderFiles
{
    const char* vertex;
    const char* fragment;
    std::vector<std::string> defines;
    // Lit by the lights block: such a program also comes in a variant for
    // frames with one directional light and no other.
    bool lit;
};

// Indexed by ShaderType.
const ShaderFiles SHADER_FILES[SHADER_TYPES_COUNT] = {
    {"Shaders/shader.vert", "Shaders/shader.frag", {"SOLID"}, true},
    {"Shaders/shader.vert", "Shaders/shader_notexture.frag", {"SOLID"}, true},
    {"Shaders/shader.vert", "Shaders/shader.frag", {"NORMALMAPPING"}, true},
    {"Shaders/shader.vert", "Shaders/shader.frag", {"SOLID", "ALPHA_TEST"}, true},
    {"Shaders/shader.vert", "Shaders/shader.frag", {"SOLID", "TRANSPARENCY"}, true},
    {"Shaders/tree.vert", "Shaders/shader.frag", {"SOLID", "ALPHA_TEST"}, true},
    {"Shaders/GUIshader.vert", "Shaders/GUIshader.frag", {}, false},
    {"Shaders/GUIshader.vert", "Shaders/LabelShader.frag", {}, false},
    {"Shaders/sky.vert", "Shaders/sky.frag", {}, false},
    {"Shaders/shader.vert", "Shaders/shader.frag", {"MIRROR"}, false},
};

// Defined in the variant of a lit program for one directional light alone.
const char* const kSunOnlyDefine = "SUN_ONLY";

const char* const kLightPrefixes[3] = {"LightsBlock.DirLights[", "LightsBlock.PointLights[",
                                       "LightsBlock.SpotLights["};

// Member suffixes per light kind, in the order render() writes them.
const std::vector<std::vector<const char*>> kLightSuffixes = {
    {".Base.Color", ".Base.AmbientIntensity", ".Base.DiffuseIntensity", ".Direction"},
    {".Base.Color", ".Base.AmbientIntensity", ".Base.DiffuseIntensity", ".Position",
     ".Attenuation.constant", ".Attenuation.linear", ".Attenuation.exp"},
    {".Base.Base.Color", ".Base.Base.AmbientIntensity", ".Base.Base.DiffuseIntensity", ".Base.Position",
     ".Base.Attenuation.constant", ".Base.Attenuation.linear", ".Base.Attenuation.exp", ".Direction",
     ".CutoffCos"},
};

const char* const kCountNames[3] = {"LightsBlock.DirCount", "LightsBlock.PointCount",
                                    "LightsBlock.SpotCount"};

// Offsets of the named block members, or an empty result when the program
// lacks any of them (OpenGL then writes no offsets at all).
std::vector<int> queryOffsets(RShader* shader, const std::vector<std::string>& names)
{
    std::vector<const char*> pointers;
    for (const std::string& name : names)
        pointers.push_back(name.c_str());
    std::vector<int> offsets(names.size(), -1);
    shader->getUniformOffset(pointers.data(), static_cast<unsigned int>(pointers.size()), offsets.data());
    for (int offset : offsets)
        if (offset < 0)
            return {};
    return offsets;
}

void writeVec3(UBO* ubo, int offset, const glm::vec3& value)
{
    ubo->setUniform(offset, value.x);
    ubo->setUniform(offset + 4, value.y);
    ubo->setUniform(offset + 8, value.z);
}

// Attribute arrays enabled for one draw and disabled again when it is done,
// so that no draw inherits another one's arrays. All attributes are floats
// in one interleaved vertex record; there are at most five of them.
class VertexAttributes
{
public:
    explicit VertexAttributes(size_t stride) : _stride(static_cast<GLsizei>(stride)) {}
    ~VertexAttributes()
    {
        for (size_t i = 0; i < _count; ++i)
            glDisableVertexAttribArray(_enabled[i]);
    }
    VertexAttributes(const VertexAttributes&) = delete;
    VertexAttributes& operator=(const VertexAttributes&) = delete;

    void add(GLuint location, GLint floats, size_t offset)
    {
        if (_count == _enabled.size())
            return;
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, floats, GL_FLOAT, GL_FALSE, _stride, reinterpret_cast<const void*>(offset));
        _enabled[_count++] = location;
    }

private:
    GLsizei _stride;
    std::array<GLuint, 5> _enabled{};
    size_t _count = 0;
};

// Locations 0 and 1: position and texture coordinate.
void addGUIAttributes(VertexAttributes& attributes)
{
    attributes.add(0, 3, offsetof(GUIVertex, position));
    attributes.add(1, 2, offsetof(GUIVertex, texCoord));
}

// The model vertex arrays of one scene pass: enabled with the first draw,
// pointed at each new buffer, and disabled when the pass ends, so that no
// later draw inherits them. Tangents and bitangents (locations 3 and 4)
// are read only by normal mapping and are on only while it draws.
class ModelAttributes
{
public:
    ModelAttributes() = default;
    ~ModelAttributes()
    {
        const GLuint last = _tangents ? 5 : 3;
        for (GLuint location = 0; _on && location < last; ++location)
            glDisableVertexAttribArray(location);
    }
    ModelAttributes(const ModelAttributes&) = delete;
    ModelAttributes& operator=(const ModelAttributes&) = delete;

    // For the buffer bound just now.
    void point(bool tangents)
    {
        constexpr GLsizei stride = sizeof(Vertex);
        auto pointer = [](GLuint location, GLint floats, size_t offset) {
            glVertexAttribPointer(location, floats, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
        };
        if (!_on)
            for (GLuint location = 0; location < 3; ++location)
                glEnableVertexAttribArray(location);
        _on = true;
        pointer(0, 3, offsetof(Vertex, position));
        pointer(1, 2, offsetof(Vertex, texCoord));
        pointer(2, 3, offsetof(Vertex, normal));
        if (tangents != _tangents)
        {
            for (GLuint location = 3; location < 5; ++location)
                tangents ? glEnableVertexAttribArray(location) : glDisableVertexAttribArray(location);
            _tangents = tangents;
        }
        if (tangents)
        {
            pointer(3, 3, offsetof(Vertex, tangent));
            pointer(4, 3, offsetof(Vertex, bitangent));
        }
    }

private:
    bool _on = false;
    bool _tangents = false;
};

// Blending and face culling as the material types want them: the sky is
// seen from inside, so it turns culling off; trees and alpha-tested meshes
// are cut out rather than blended, so they turn blending off. Switched only
// when a draw wants them otherwise than the one before, and back on when
// the pass ends, so the next pass finds the base state.
class CapabilityState
{
public:
    ~CapabilityState()
    {
        set(GL_BLEND, _blending, true);
        set(GL_CULL_FACE, _culling, true);
    }
    // The number of switches made.
    size_t want(ShaderType type)
    {
        return size_t(set(GL_BLEND, _blending, !(type == ST_TREE || type == ST_ALPHA_TEST))) +
               size_t(set(GL_CULL_FACE, _culling, type != ST_SKY));
    }

private:
    static bool set(GLenum capability, bool& current, bool wanted)
    {
        if (current == wanted)
            return false;
        wanted ? glEnable(capability) : glDisable(capability);
        current = wanted;
        return true;
    }
    bool _blending = true;
    bool _culling = true;
};

// Whether two materials set the same textures and values, so the second
// can be drawn with what the first set.
bool sameLook(const Material& a, const Material& b)
{
    return a.shader == b.shader && a.diffuseTexture == b.diffuseTexture && a.normalmapTexture == b.normalmapTexture &&
           a.alphaTexture == b.alphaTexture && a.ambientColor == b.ambientColor && a.diffuseColor == b.diffuseColor &&
           a.specularColor == b.specularColor && a.shininess == b.shininess && a.transparency == b.transparency;
}

// The tree shader sways the foliage with the wind: the object's own, when it
// has a tree component, otherwise the global one.
void setTreeUniforms(RShader* shader, const ShaderUniformLocations& at, SceneObject* object,
                     const glm::vec3& cameraPosition)
{
    shader->setUniform(at.cameraPositionWorldspace, cameraPosition);
    Component* tree = object != nullptr ? object->getComponent(CT_TREE_COMPONENT) : nullptr;
    // The class is final, so comparing the exact type answers what a
    // dynamic_cast would, for a fraction of its cost (a walk of the class
    // hierarchy per tree mesh per frame).
    const TreeComponent* treeComponent =
        tree != nullptr && typeid(*tree) == typeid(TreeComponent) ? static_cast<TreeComponent*>(tree) : nullptr;
    shader->setUniform(at.wind, treeComponent != nullptr ? treeComponent->getWindVector()
                                                         : GraphicsManager::getInstance()->getWindVector());
}

// Texture units are taken from 0 in the order normal map, diffuse, alpha,
// skipping what the material lacks. Every sampler the shader reads is
// pointed at a texture of this material: one left alone would read whatever
// another mesh left on its unit.
unsigned int bindMaterialTextures(RShader* shader, const ShaderUniformLocations& at, const Material& material,
                                  RTexture* neutralTexture)
{
    unsigned int binds = 0;
    if (material.normalmapTexture != nullptr)
        shader->bindTexture(at.normalmapTexture, material.normalmapTexture), ++binds;
    if (material.diffuseTexture != nullptr)
        shader->bindTexture(at.texture, material.diffuseTexture), ++binds;
    if (material.alphaTexture != nullptr)
        shader->bindTexture(at.alphaTexture, material.alphaTexture), ++binds;

    // Without a diffuse texture the white one leaves the material's colours
    // as they are. The untextured shader has no sampler, and the sky's
    // samples a cube map, which a 2D texture cannot stand in for.
    const bool samplesDiffuse = material.shader != ST_NO_TEXTURE && material.shader != ST_SKY;
    if (material.diffuseTexture == nullptr && samplesDiffuse)
        shader->bindTexture(at.texture, neutralTexture), ++binds;
    // The alpha texture is read only when there is one; otherwise the
    // diffuse texture's own alpha decides.
    shader->setUniform(at.useAlphaTexture, material.alphaTexture != nullptr ? 1 : 0);
    return binds;
}

void setMaterialUniforms(RShader* shader, const ShaderUniformLocations& at, const Material& material,
                         const glm::vec3& cameraPosition)
{
    shader->setUniform(at.matAmbient, material.ambientColor);
    shader->setUniform(at.matDiffuse, material.diffuseColor);
    shader->setUniform(at.matSpecular, material.specularColor);
    shader->setUniform(at.transparency, material.transparency);
    // The material file's 0 to 255; the shaders turn it into an exponent.
    shader->setUniform(at.specularPower, material.shininess);
    shader->setUniform(at.cameraPosition, cameraPosition);
    shader->setUniform(at.a, 1.0f);
}

}  // namespace

Renderer::Renderer(unsigned int screenWidth, unsigned int screenHeight)
    : _lightsUBO(nullptr),
      _neutralTexture(nullptr),
      _screenWidth(screenWidth),
      _screenHeight(screenHeight),
      _countOffsets{-1, -1, -1}
{
    ResourceManager* resources = ResourceManager::getInstance();
    for (const ShaderFiles& files : SHADER_FILES)
        _shaders.push_back(resources->loadShader(files.vertex, files.fragment, files.defines));
    // A variant that does not build leaves that type to its full program,
    // which draws the same picture.
    for (size_t type = 0; type < _shaders.size(); ++type)
    {
        const ShaderFiles& files = SHADER_FILES[type];
        RShader* variant = nullptr;
        if (files.lit && _shaders[type] != nullptr)
        {
            std::vector<std::string> defines = files.defines;
            defines.push_back(kSunOnlyDefine);
            variant = resources->loadShader(files.vertex, files.fragment, defines);
            GLint linked = GL_FALSE;
            if (variant != nullptr)
                glGetProgramiv(variant->getProgram(), GL_LINK_STATUS, &linked);
            if (linked != GL_TRUE)
                variant = nullptr;
        }
        _sunShaders.push_back(variant != nullptr ? variant : _shaders[type]);
    }

    _lightsUBO = OGLDriver::getInstance()->createUBO(kLightsBlockSize);
    _lightsUBO->bindBufferBase(kLightsBindingPoint);

    // Every other program's block stays at binding point 0, OpenGL's
    // initial value, so all of them read the same buffer.
    for (const std::vector<RShader*>* programs : {&_shaders, &_sunShaders})
        for (ShaderType type : {ST_SOLID, ST_NORMALMAPPING})
            if ((*programs)[type] != nullptr)
                (*programs)[type]->setUniformBlockBinding("LightsBlock", kLightsBindingPoint);

    findUniformLocations();
    findLightsBlockLayout();

    const unsigned char white[4] = {255, 255, 255, 255};
    _neutralTexture = new RTexture2D("", white, TF_RGBA, glm::uvec2(1, 1));
    _neutralTexture->setFiltering(TFM_LINEAR, TFM_LINEAR);
}

void Renderer::setScreenSize(unsigned int screenWidth, unsigned int screenHeight)
{
    _screenWidth = std::max(screenWidth, 1u);
    _screenHeight = std::max(screenHeight, 1u);
    glViewport(0, 0, GLsizei(_screenWidth), GLsizei(_screenHeight));
}

Renderer::~Renderer()
{
    OGLDriver::getInstance()->deleteUBO(_lightsUBO);
    _lightsUBO = nullptr;
    delete _neutralTexture;
    _neutralTexture = nullptr;
}

RShader* Renderer::getShader(ShaderType type) const
{
    return static_cast<unsigned int>(type) < _shaders.size() ? _shaders[type] : nullptr;
}

RShader* Renderer::getSunShader(ShaderType type) const
{
    return static_cast<unsigned int>(type) < _sunShaders.size() ? _sunShaders[type] : nullptr;
}

unsigned int Renderer::getLightsCapacity(unsigned int lightType) const
{
    return lightType < _lightOffsets.size() ? static_cast<unsigned int>(_lightOffsets[lightType].size()) : 0;
}

void Renderer::findUniformLocations()
{
    findUniformLocations(_shaders, _locations);
    findUniformLocations(_sunShaders, _sunLocations);
}

void Renderer::findUniformLocations(const std::vector<RShader*>& programs, ProgramLocations& locations)
{
    for (size_t type = 0; type < programs.size() && type < locations.size(); ++type)
    {
        RShader* shader = programs[type];
        if (shader == nullptr)
            continue;
        auto at = [shader](const char* name) { return shader->getUniformLocation(name); };
        ShaderUniformLocations& l = locations[type];
        l.mvp = at("MVP");
        l.modelMatrix = at("ModelMatrix");
        l.normalMatrix = at("NormalMatrix");
        l.normalmapTexture = at("NormalmapTexture");
        l.texture = at("Texture");
        l.alphaTexture = at("AlphaTexture");
        l.useAlphaTexture = at("UseAlphaTexture");
        l.matAmbient = at("matAmbient");
        l.matDiffuse = at("matDiffuse");
        l.matSpecular = at("matSpecular");
        l.transparency = at("Transparency");
        l.specularPower = at("SpecularPower");
        l.cameraPosition = at("CameraPosition");
        l.a = at("a");
        l.cameraPositionWorldspace = at("CameraPositionWorldspace");
        l.wind = at("d");
        l.verticesTransformMatrix = at("VerticesTransformMatrix");
        l.texCoordTransformMatrix = at("TexCoordTransformMatrix");
        l.color = at("color");
    }
}

// Asks program 0 for the offset of every member of every light it can hold.
// An array's end shows as the first index whose names the program does not
// know; a broken or missing program holds no lights at all, so nothing is
// ever written at an offset the program did not report.
void Renderer::findLightsBlockLayout()
{
    RShader* shader = _shaders.empty() ? nullptr : _shaders[ST_SOLID];
    if (shader == nullptr)
        return;

    for (unsigned int kind = 0; kind < 3; ++kind)
    {
        for (unsigned int i = 0; i < kMaxLightsPerKind; ++i)
        {
            std::vector<std::string> names;
            for (const char* suffix : kLightSuffixes[kind])
                names.push_back(kLightPrefixes[kind] + std::to_string(i) + "]" + suffix);
            LightOffsets offsets = queryOffsets(shader, names);
            if (offsets.empty())
                break;
            _lightOffsets[kind].push_back(offsets);
        }
        std::vector<int> count = queryOffsets(shader, {kCountNames[kind]});
        _countOffsets[kind] = count.empty() ? -1 : count[0];
    }
    // The probe past each array's end is refused with an error by design;
    // it must not linger for whoever checks the error state next.
    while (glGetError() != GL_NO_ERROR)
    {
    }
}

void Renderer::writeLights(const std::list<Light*>& lights)
{
    unsigned int counts[3] = {0, 0, 0};
    for (Light* light : lights)
    {
        const unsigned int kind = static_cast<unsigned int>(light->getLightType());
        if (kind >= 3 || counts[kind] >= _lightOffsets[kind].size())
            continue;  // an unknown kind, or more lights than the shaders hold
        const LightOffsets& offsets = _lightOffsets[kind][counts[kind]];
        ++counts[kind];

        writeVec3(_lightsUBO, offsets[0], light->getColor());
        _lightsUBO->setUniform(offsets[1], light->getAmbientIntensity());
        _lightsUBO->setUniform(offsets[2], light->getDiffiseIntenisty());
        if (kind == LT_DIRECTIONAL)
        {
            writeVec3(_lightsUBO, offsets[3], light->getDirection());
            continue;
        }
        const LightAttenuation& attenuation = light->getAttenuation();
        writeVec3(_lightsUBO, offsets[3], light->getPosition());
        _lightsUBO->setUniform(offsets[4], attenuation.constant);
        _lightsUBO->setUniform(offsets[5], attenuation.linear);
        _lightsUBO->setUniform(offsets[6], attenuation.exp);
        if (kind == LT_SPOT)
        {
            writeVec3(_lightsUBO, offsets[7], light->getDirection());
            _lightsUBO->setUniform(offsets[8], light->getCutoffCos());
        }
    }
    for (unsigned int kind = 0; kind < 3; ++kind)
        if (_countOffsets[kind] >= 0)
            _lightsUBO->setUniform(_countOffsets[kind], static_cast<int>(counts[kind]));
    _lightsUBO->upload();
    _sunOnly = counts[LT_DIRECTIONAL] == 1 && counts[LT_POINT] == 0 && counts[LT_SPOT] == 0;
}

// What every draw of one frame shares.
struct Renderer::FrameView
{
    glm::vec3 cameraPosition;
    glm::mat4 viewProjection;
};

void Renderer::render(RenderData* data)
{
    if (data == nullptr)
        return;
    writeLights(data->lights);
    if (data->mirror != nullptr)
    {
        drawMirrorPass(*data);
        delete data;
        return;
    }
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    if (CameraStatic* camera = data->camera)
    {
        const FrameView view{camera->getPosition(), camera->getProjectionMatrix() * camera->getViewMatrix()};
        drawList(data->renderList, view, _stats);
    }
    delete data;
}

void Renderer::drawMirrorPass(RenderData& data)
{
    FBO* target = data.mirror->getTarget();
    if (target == nullptr || !target->isComplete())
        return;
    GLint drawn = 0, read = 0;
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawn);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
    glGetIntegerv(GL_VIEWPORT, viewport);

    target->bind();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const MirrorView mirror = data.mirror->getView();
    // The picture is swapped left for right, which turns every face the
    // other way round: without this the culling would keep the back faces.
    glFrontFace(GL_CW);
    RenderStats stats;
    drawList(data.renderList, FrameView{mirror.eye, mirror.projection * mirror.view}, stats);
    glFrontFace(GL_CCW);
    data.mirror->setHasPicture();
    _mirrorStats += stats;
    ++_mirrorPasses;

    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(drawn));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(read));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}

void Renderer::renderMirrors()
{
    _mirrorStats = RenderStats();
    _mirrorPasses = 0;
    GraphicsManager* graphics = GraphicsManager::getInstance();
    // One list at a time: a terrain writes its chunks for the list being
    // made, so each pass is drawn before the next list is asked for.
    for (Mirror* mirror : graphics->getMirrorsInView())
        render(graphics->getMirrorRenderData(mirror));
}

// Per mesh: its material type's state, the matrices, the vertex arrays,
// the textures, the material's values and the draw call, each set only
// when it differs from the draw before. Uniforms belong to a program, so a
// new program sets them all again. The loop is here rather than around a
// call per mesh, whose register saving and restoring cost some six
// instructions per mesh.
void Renderer::drawList(RenderList& list, const FrameView& view, RenderStats& stats)
{
    stats = RenderStats();
    ModelAttributes attributes;
    CapabilityState capabilities;
    RShader* currentShader = nullptr;
    const glm::mat4* currentMatrix = nullptr;  // the object whose matrices are set
    const Material* currentMaterial = nullptr;
    VBO* currentVBO = nullptr;
    bool currentTangents = false;
    IBO* currentIBO = nullptr;
    const std::vector<RShader*>& programs = _sunOnly ? _sunShaders : _shaders;
    const ProgramLocations& locations = _sunOnly ? _sunLocations : _locations;
    for (RenderListElement& element : list)
    {
        RModel* model = element.getModel();
        Mesh* mesh = element.getMesh();
        if (model == nullptr || mesh == nullptr || model->getVBO() == nullptr || model->getIBO() == nullptr)
            continue;
        const Material& material = mesh->material;
        RShader* shader =
            static_cast<unsigned int>(material.shader) < programs.size() ? programs[material.shader] : nullptr;
        if (shader == nullptr)
            continue;
        // A copy: read through the member, every location was worked out
        // again from the shader type after each call into the driver, about a
        // tenth of the work per mesh.
        const ShaderUniformLocations at = locations[material.shader];
        if (shader != currentShader)
        {
            shader->enable();
            currentShader = shader;
            currentMatrix = nullptr;
            currentMaterial = nullptr;
            ++stats.programChanges;
        }
        stats.switches += capabilities.want(material.shader);

        glm::mat4& modelMatrix = element.getTransformMatrices().transformMatrix;
        if (material.shader == ST_SKY)
        {
            // Centred on the eye and never turned or scaled, so it looks
            // infinitely far away. The matrix goes into the sky object's own
            // cache, as drawn.
            modelMatrix = glm::translate(glm::mat4(1.0f), view.cameraPosition);
            currentMatrix = nullptr;
        }
        if (material.shader == ST_TREE)
            setTreeUniforms(shader, at, element.getObject(), view.cameraPosition);

        if (&modelMatrix != currentMatrix)
        {
            shader->setUniform(at.mvp, view.viewProjection * modelMatrix);
            shader->setUniform(at.modelMatrix, modelMatrix);
            shader->setUniform(at.normalMatrix, element.getTransformMatrices().normalMatrix);
            currentMatrix = &modelMatrix;
        }

        const bool tangents = material.normalmapTexture != nullptr;
        if (model->getVBO() != currentVBO || tangents != currentTangents)
        {
            model->getVBO()->bind();
            attributes.point(tangents);
            currentVBO = model->getVBO();
            currentTangents = tangents;
            ++stats.vertexBufferChanges;
        }
        if (currentMaterial == nullptr || !sameLook(*currentMaterial, material))
        {
            shader->restartTextureUnits();
            stats.textureBinds += bindMaterialTextures(shader, at, material, _neutralTexture);
            setMaterialUniforms(shader, at, material, view.cameraPosition);
            currentMaterial = &material;
            ++stats.materialChanges;
        }

        if (model->getIBO() != currentIBO)
        {
            model->getIBO()->bind();
            currentIBO = model->getIBO();
            ++stats.indexBufferChanges;
        }
        glDrawElements(model->getPrimitiveType(), static_cast<GLsizei>(mesh->quantumOfVertices), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(static_cast<uintptr_t>(mesh->firstVertex) * sizeof(GLuint)));
        ++stats.drawCalls;
        if (model->getPrimitiveType() == GL_TRIANGLES)
            stats.triangles += mesh->quantumOfVertices / 3;
    }
}

void Renderer::renderGUI(std::list<GUIRenderListElement>* list)
{
    if (list == nullptr)
        return;
    glDisable(GL_DEPTH_TEST);

    // One unit per pixel, origin at the window's lower-left corner.
    const glm::mat4 projection = glm::ortho(0.0f, static_cast<float>(_screenWidth), 0.0f,
                                            static_cast<float>(_screenHeight), 1.0f, -1.5f);
    for (const GUIRenderListElement& record : *list)
    {
        RShader* shader = getShader(record.getShaderType());
        // A record reaching past its buffer's vertices would draw from
        // storage that was never filled.
        VBO* vbo = record.getVBO();
        if (shader == nullptr || vbo == nullptr || record.getTexture() == nullptr ||
            static_cast<uint64_t>(record.getFirstVertex()) + 4 > vbo->getQuantumOfVertices())
            continue;
        const ShaderUniformLocations& at = _locations[record.getShaderType()];
        shader->enable();
        shader->setUniform(at.verticesTransformMatrix, projection * record.getVerticesTransformMatrix());
        shader->setUniform(at.texCoordTransformMatrix, record.getTexCoordTransformMatrix());
        shader->setUniform(at.color, record.getColor());
        vbo->bind();
        shader->bindTexture(at.texture, record.getTexture());
        VertexAttributes attributes(sizeof(GUIVertex));
        addGUIAttributes(attributes);
        glDrawArrays(GL_TRIANGLE_STRIP, static_cast<GLint>(record.getFirstVertex()), 4);
    }

    delete list;
    glEnable(GL_DEPTH_TEST);
}
