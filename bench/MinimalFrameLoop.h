/*
 * Turns a render list into flat draw records once, in the constructor, and replays them on each
 * call of frame(). The constructor resolves names, offsets and textures, then findStateChanges()
 * walks the finished list and marks what each draw must change. frame() writes the lights, clears,
 * runs the records through draw() in list order and puts blending, culling and vertex attributes
 * back. The marks are true only for that order and for a frame that starts with blending and
 * culling on and attributes 0 to 4 off. Records hold addresses of matrices, materials and lights,
 * which must outlive the loop.
 */
#ifndef LINDORA_BENCH_MINIMALFRAMELOOP_H
#define LINDORA_BENCH_MINIMALFRAMELOOP_H

// The least a loop must do to draw a frame's render list as the renderer
// draws it: the same OpenGL calls in the same order with the same values,
// from one flat record per mesh made once (programs, buffers, textures,
// uniform locations and light-block offsets resolved in advance, and which
// state each draw changes from the one before: the program, blending and
// culling, matrices, buffers, material). Per frame it reads only what can
// change between frames: the camera, the objects' cached matrices, the
// materials, the lights and the wind.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <GL/glew.h>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "Graphics/CameraStatic.h"
#include "Graphics/GraphicsManager.h"
#include "Graphics/Light.h"
#include "Graphics/RModel.h"
#include "Graphics/RShader.h"
#include "Graphics/RTexture.h"
#include "Graphics/RenderData.h"
#include "Graphics/Renderer.h"
#include "Graphics/UBO.h"
#include "Graphics/Vertex.h"
#include "scene/SceneObject.h"
#include "scene/TreeComponent.h"

namespace minimal
{

// Indexed by the light's type as a number, as are kLightSuffixes and kCountNames, so the three
// tables must keep the same order of kinds. A full name is prefix, index, "]" and suffix: the
// second point light's position is "LightsBlock.PointLights[1].Position".
const char* const kLightPrefixes[3] = {"LightsBlock.DirLights[", "LightsBlock.PointLights[",
                                       "LightsBlock.SpotLights["};
// The order within each row is a contract with writeLights(), which addresses the offsets by
// number: 0 to 2 are the colour and the two intensities, 3 is the direction of a directional light
// but the position of the others, 4 to 6 the attenuation, 7 and 8 a spot light's direction and
// cutoff.
const std::vector<std::vector<const char*>> kLightSuffixes = {
    {".Base.Color", ".Base.AmbientIntensity", ".Base.DiffuseIntensity", ".Direction"},
    {".Base.Color", ".Base.AmbientIntensity", ".Base.DiffuseIntensity", ".Position", ".Attenuation.constant",
     ".Attenuation.linear", ".Attenuation.exp"},
    {".Base.Base.Color", ".Base.Base.AmbientIntensity", ".Base.Base.DiffuseIntensity", ".Base.Position",
     ".Base.Attenuation.constant", ".Base.Attenuation.linear", ".Base.Attenuation.exp", ".Direction",
     ".CutoffCos"},
};
const char* const kCountNames[3] = {"LightsBlock.DirCount", "LightsBlock.PointCount", "LightsBlock.SpotCount"};

// Uniform locations of one program. A name the program doesn't have gives -1, which glUniform
// calls silently ignore, so draw() can set the same uniforms whatever the shader.
struct Locations
{
    // The constructor fills these by position, so a member added or moved here needs the same
    // change in its list of names.
    GLint mvp, model, normal, cameraWorld, wind, useAlpha, ambient, diffuse, specular, transparency, power,
        camera, a;
};

// One texture with the sampler that reads it. The texture unit number isn't stored: it is the
// entry's index in MinimalDraw::units.
struct Unit
{
    GLenum target;
    GLuint texture;
    GLint sampler;
};

struct MinimalDraw
{
    GLuint program;
    // Points into MinimalLoop::_locations. Nodes of a std::map stay where they are when others are
    // inserted, so the pointer survives later programs.
    const Locations* locations;
    bool sky, tree, blendingOff, tangents;
    // What changes from the draw before (see MinimalLoop's constructor).
    bool useProgram, switchBlending, switchCulling, setMatrices, bindVertexBuffer, enableBase, switchTangents,
        setMaterial, bindIndexBuffer;
    // Addresses rather than copies, so each draw reads what the matrices and the material hold at
    // that moment.
    const glm::mat4* model;
    const glm::mat4* normal;
    const Material* material;
    const TreeComponent* treeComponent;
    GLuint vbo, ibo;
    // At most three are filled: normal map, alpha texture, and either the diffuse texture or the
    // white one in its place.
    Unit units[4];
    int unitCount;
    GLenum primitive;
    GLsizei count;
    // A byte offset into the bound index buffer, in the pointer form glDrawElements takes.
    const void* firstIndex;
};

// A light and the byte offsets of its values in the uniform buffer, in the order of its row in
// kLightSuffixes.
struct LightSlot
{
    Light* light;
    std::vector<int> offsets;
};

class MinimalLoop
{
public:
    // Needs the OpenGL context to be current, since it creates a texture and asks programs for
    // their locations.
    MinimalLoop(const RenderData& data, Renderer& renderer);
    // The white texture is the one thing owned here; the buffer, camera, lights and materials
    // belong to others.
    ~MinimalLoop() { delete _white; }
    // A copy would delete the same white texture twice, and its draws would point into the first
    // loop's _locations.
    MinimalLoop(const MinimalLoop&) = delete;
    MinimalLoop& operator=(const MinimalLoop&) = delete;

    void frame();
    size_t meshes() const { return _draws.size(); }

private:
    // Copies four raw bytes, so it serves the integer light counts as well as floats. The buffer
    // is bound again for each value: a vector costs three binds and three updates.
    void writeFloat(int offset, const void* value)
    {
        glBindBuffer(GL_UNIFORM_BUFFER, _ubo);
        glBufferSubData(GL_UNIFORM_BUFFER, offset, 4, value);
    }
    void writeVec3(int offset, const glm::vec3& value)
    {
        writeFloat(offset, &value.x);
        writeFloat(offset + 4, &value.y);
        writeFloat(offset + 8, &value.z);
    }
    void writeLights();
    void draw(const MinimalDraw& d, const glm::mat4& viewProjection, const glm::vec3& eye);

    void findStateChanges();

    std::vector<MinimalDraw> _draws;
    std::map<GLuint, Locations> _locations;
    std::vector<LightSlot> _lights;
    // While the constructor runs, the next free array index of each kind; afterwards the count
    // that writeLights() sends.
    int _counts[3] = {0, 0, 0};
    int _countOffsets[3] = {-1, -1, -1};
    GLuint _ubo;
    CameraStatic* _camera;
    // What the last draw leaves, to be undone when the frame ends.
    bool _endBlending = true;
    bool _endCulling = true;
    // How many attributes, from 0 upwards, are still enabled after the last draw: 0, 3 or 5.
    GLuint _endAttributes = 0;
    RTexture2D* _white;  // the same white texel the renderer gives untextured materials
};

inline MinimalLoop::MinimalLoop(const RenderData& data, Renderer& renderer)
    : _ubo(renderer.getLightsUBO()->getName()), _camera(data.camera)
{
    const unsigned char white[4] = {255, 255, 255, 255};
    _white = new RTexture2D("", white, TF_RGBA, glm::uvec2(1, 1));
    _white->setFiltering(TFM_LINEAR, TFM_LINEAR);

    // The offsets are asked of this one shader and used for the single lights buffer.
    RShader* solid = renderer.getShader(ST_SOLID);
    for (Light* light : data.lights)
    {
        // As unsigned, a negative type also fails the range check. Lights beyond the renderer's
        // capacity are left out and not counted, so the index in a name stays below the capacity.
        const unsigned kind = unsigned(light->getLightType());
        if (kind >= 3 || unsigned(_counts[kind]) >= renderer.getLightsCapacity(kind))
            continue;
        std::vector<std::string> names;
        for (const char* suffix : kLightSuffixes[kind])
            names.push_back(kLightPrefixes[kind] + std::to_string(_counts[kind]) + "]" + suffix);
        // Pointers are taken only once all names are in place: a growing vector moves its strings,
        // which would leave earlier c_str() results dangling.
        std::vector<const char*> pointers;
        for (const std::string& name : names)
            pointers.push_back(name.c_str());
        LightSlot slot{light, std::vector<int>(names.size(), -1)};
        solid->getUniformOffset(pointers.data(), unsigned(pointers.size()), slot.offsets.data());
        _lights.push_back(slot);
        ++_counts[kind];
    }
    for (int kind = 0; kind < 3; ++kind)
    {
        const char* name = kCountNames[kind];
        solid->getUniformOffset(&name, 1, &_countOffsets[kind]);
    }

    for (const RenderListElement& element : data.renderList)
    {
        const Material& material = element.getMesh()->material;
        RShader* shader = renderer.getShader(material.shader);
        const GLuint program = shader->getProgram();
        // Locations are looked up once per program, however many meshes share it.
        auto known = _locations.find(program);
        if (known == _locations.end())
        {
            auto at = [program](const char* name) { return glGetUniformLocation(program, name); };
            known = _locations
                        .emplace(program, Locations{at("MVP"), at("ModelMatrix"), at("NormalMatrix"),
                                                    at("CameraPositionWorldspace"), at("d"), at("UseAlphaTexture"),
                                                    at("matAmbient"), at("matDiffuse"), at("matSpecular"),
                                                    at("Transparency"), at("SpecularPower"), at("CameraPosition"),
                                                    at("a")})
                        .first;
        }
        // The empty braces zero the record; addUnit counts up from that zero unitCount.
        MinimalDraw d{};
        d.program = program;
        d.locations = &known->second;
        d.sky = material.shader == ST_SKY;
        d.tree = material.shader == ST_TREE;
        d.blendingOff = d.tree || material.shader == ST_ALPHA_TEST;
        d.tangents = material.normalmapTexture != nullptr;
        RenderListElement& e = const_cast<RenderListElement&>(element);
        d.model = &e.getTransformMatrices().transformMatrix;
        d.normal = &e.getTransformMatrices().normalMatrix;
        d.material = &material;
        Component* tree = element.getObject() != nullptr ? element.getObject()->getComponent(CT_TREE_COMPONENT)
                                                         : nullptr;
        // Null when the element has no object or no such component; draw() then takes the wind
        // from GraphicsManager.
        d.treeComponent = dynamic_cast<TreeComponent*>(tree);
        d.vbo = element.getModel()->getVBO()->getName();
        d.ibo = element.getModel()->getIBO()->getName();
        // The order of the calls below decides the unit numbers: with a normal map it takes unit 0
        // and the diffuse texture unit 1, without one the diffuse texture takes unit 0.
        auto addUnit = [&](const char* sampler, RTexture* texture) {
            d.units[d.unitCount++] = Unit{GLenum(texture->getType()), texture->getName(),
                                          glGetUniformLocation(program, sampler)};
        };
        if (material.normalmapTexture != nullptr)
            addUnit("NormalmapTexture", material.normalmapTexture);
        if (material.diffuseTexture != nullptr)
            addUnit("Texture", material.diffuseTexture);
        if (material.alphaTexture != nullptr)
            addUnit("AlphaTexture", material.alphaTexture);
        // Gives the "Texture" sampler a white texel when there is no diffuse texture, except for
        // the sky and the shader that uses none.
        if (material.diffuseTexture == nullptr && material.shader != ST_NO_TEXTURE && !d.sky)
            addUnit("Texture", _white);
        d.primitive = element.getModel()->getPrimitiveType();
        d.count = GLsizei(element.getMesh()->quantumOfVertices);
        // firstVertex counts indices and OpenGL wants bytes: 300 becomes 1200.
        d.firstIndex = reinterpret_cast<const void*>(uintptr_t(element.getMesh()->firstVertex) * sizeof(GLuint));
        _draws.push_back(d);
    }
    findStateChanges();
}

// Whether two materials set the same textures and values.
inline bool sameLook(const Material& a, const Material& b)
{
    // Textures are compared by address and values exactly. Whatever material field draw() sends
    // must be compared here, or a draw would keep the value of the one before. The marks are made
    // once, so materials found alike must stay alike while the loop is in use.
    return a.shader == b.shader && a.diffuseTexture == b.diffuseTexture && a.normalmapTexture == b.normalmapTexture &&
           a.alphaTexture == b.alphaTexture && a.ambientColor == b.ambientColor && a.diffuseColor == b.diffuseColor &&
           a.specularColor == b.specularColor && a.shininess == b.shininess && a.transparency == b.transparency;
}

// Follows the state through the list once, as the renderer does every
// frame, and marks each draw with what it must change.
inline void MinimalLoop::findStateChanges()
{
    // The state a frame starts with. Zero and null match no real program, buffer or matrix, so the
    // first draw sets them all, whatever was bound before.
    GLuint program = 0, vbo = 0, ibo = 0;
    bool blending = true, culling = true, tangents = false, on = false;
    const glm::mat4* matrix = nullptr;
    const Material* material = nullptr;
    for (MinimalDraw& d : _draws)
    {
        d.useProgram = d.program != program;
        if (d.useProgram)
        {
            program = d.program;
            // Uniform values belong to a program, so after a switch the matrices and material are
            // sent again, even on returning to a program used earlier.
            matrix = nullptr;
            material = nullptr;
        }
        d.switchBlending = blending != !d.blendingOff;
        blending = !d.blendingOff;
        d.switchCulling = culling != !d.sky;
        culling = !d.sky;
        // The sky's matrix follows the camera and is sent each time. Others are compared by
        // address: equal matrices in different places are still sent twice.
        d.setMatrices = d.sky || d.model != matrix;
        matrix = d.model;
        // A change of tangents also needs the buffer bound, as attributes 3 and 4 then need
        // pointers. Take buffer 1 plain, buffer 1 with tangents, buffer 2 with tangents: the first
        // draw enables 0 to 2, the second binds again and enables 3 and 4, the third sets five
        // pointers and enables nothing.
        d.bindVertexBuffer = d.vbo != vbo || d.tangents != tangents;
        d.enableBase = d.bindVertexBuffer && !on;
        d.switchTangents = d.bindVertexBuffer && d.tangents != tangents;
        if (d.bindVertexBuffer)
        {
            vbo = d.vbo;
            tangents = d.tangents;
            on = true;
        }
        // The null test comes first and guards the dereference; null means the first draw or a new
        // program.
        d.setMaterial = material == nullptr || !sameLook(*material, *d.material);
        material = d.material;
        d.bindIndexBuffer = d.ibo != ibo;
        ibo = d.ibo;
    }
    _endBlending = blending;
    _endCulling = culling;
    _endAttributes = !on ? 0 : tangents ? 5 : 3;
}

// Sends all values of each light, changed or not: 8 four-byte writes for a directional light, 11
// for a point light and 15 for a spot light.
inline void MinimalLoop::writeLights()
{
    for (const LightSlot& slot : _lights)
    {
        Light& light = *slot.light;
        const std::vector<int>& o = slot.offsets;
        const float ambient = light.getAmbientIntensity(), diffuse = light.getDiffiseIntenisty();
        writeVec3(o[0], light.getColor());
        writeFloat(o[1], &ambient);
        writeFloat(o[2], &diffuse);
        if (light.getLightType() == LT_DIRECTIONAL)
        {
            writeVec3(o[3], light.getDirection());
            // A directional light has just four offsets, so going on to o[4] would read past the
            // end.
            continue;
        }
        const LightAttenuation& attenuation = light.getAttenuation();
        writeVec3(o[3], light.getPosition());
        writeFloat(o[4], &attenuation.constant);
        writeFloat(o[5], &attenuation.linear);
        writeFloat(o[6], &attenuation.exp);
        if (light.getLightType() == LT_SPOT)
        {
            const float cutoff = light.getCutoffCos();
            writeVec3(o[7], light.getDirection());
            writeFloat(o[8], &cutoff);
        }
    }
    // Zero counts are written too, replacing whatever the buffer held; a count whose offset stayed
    // -1 is skipped.
    for (int kind = 0; kind < 3; ++kind)
        if (_countOffsets[kind] >= 0)
            writeFloat(_countOffsets[kind], &_counts[kind]);
}

inline void MinimalLoop::frame()
{
    writeLights();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const glm::vec3 eye = _camera->getPosition();
    const glm::mat4 viewProjection = _camera->getProjectionMatrix() * _camera->getViewMatrix();
    for (const MinimalDraw& d : _draws)
        draw(d, viewProjection, eye);
    // The first draw's marks assume blending and culling on and the attributes off. Without this,
    // a list ending in a tree would start the next frame with blending off, and a first draw that
    // wants it on would not switch it.
    if (!_endBlending)
        glEnable(GL_BLEND);
    if (!_endCulling)
        glEnable(GL_CULL_FACE);
    for (GLuint i = 0; i < _endAttributes; ++i)
        glDisableVertexAttribArray(i);
}

// The program must come first, since glUniform calls act on the current one, and both buffers must
// be bound before glDrawElements.
inline void MinimalLoop::draw(const MinimalDraw& d, const glm::mat4& viewProjection, const glm::vec3& eye)
{
    const Locations& l = *d.locations;
    if (d.useProgram)
        glUseProgram(d.program);
    if (d.switchBlending)
        d.blendingOff ? glDisable(GL_BLEND) : glEnable(GL_BLEND);
    if (d.switchCulling)
        d.sky ? glDisable(GL_CULL_FACE) : glEnable(GL_CULL_FACE);
    // Sent on each tree draw without a mark, because each tree may have a wind of its own.
    if (d.tree)
    {
        glUniform3f(l.cameraWorld, eye.x, eye.y, eye.z);
        const glm::vec3 wind = d.treeComponent != nullptr ? d.treeComponent->getWindVector()
                                                          : GraphicsManager::getInstance()->getWindVector();
        glUniform3f(l.wind, wind.x, wind.y, wind.z);
    }
    if (d.setMatrices)
    {
        // The sky is moved to the eye and its own model matrix ignored, so the camera cannot get
        // nearer to any side of it.
        const glm::mat4 model = d.sky ? glm::translate(glm::mat4(1.0f), eye) : *d.model;
        const glm::mat4 mvp = viewProjection * model;
        glUniformMatrix4fv(l.mvp, 1, GL_FALSE, &mvp[0][0]);
        glUniformMatrix4fv(l.model, 1, GL_FALSE, &model[0][0]);
        glUniformMatrix4fv(l.normal, 1, GL_FALSE, &(*d.normal)[0][0]);
    }

    if (d.bindVertexBuffer)
    {
        // glVertexAttribPointer records the buffer bound at the time of the call, so the bind has
        // to precede the pointers.
        glBindBuffer(GL_ARRAY_BUFFER, d.vbo);
        // Both arrays are indexed by attribute number: position, texture coordinate, normal, then
        // tangent and bitangent, which are used only with a normal map.
        const GLint floats[5] = {3, 2, 3, 3, 3};
        const size_t offsets[5] = {offsetof(Vertex, position), offsetof(Vertex, texCoord), offsetof(Vertex, normal),
                                   offsetof(Vertex, tangent), offsetof(Vertex, bitangent)};
        auto pointer = [&](GLuint i) {
            glVertexAttribPointer(i, floats[i], GL_FLOAT, GL_FALSE, sizeof(Vertex),
                                  reinterpret_cast<const void*>(offsets[i]));
        };
        if (d.enableBase)
            for (GLuint i = 0; i < 3; ++i)
                glEnableVertexAttribArray(i);
        for (GLuint i = 0; i < 3; ++i)
            pointer(i);
        if (d.switchTangents)
            for (GLuint i = 3; i < 5; ++i)
                d.tangents ? glEnableVertexAttribArray(i) : glDisableVertexAttribArray(i);
        if (d.tangents)
            for (GLuint i = 3; i < 5; ++i)
                pointer(i);
    }
    if (d.setMaterial)
    {
        for (int u = 0; u < d.unitCount; ++u)
        {
            glActiveTexture(GL_TEXTURE0 + GLenum(u));
            glBindTexture(d.units[u].target, d.units[u].texture);
            glUniform1i(d.units[u].sampler, u);
        }
        const Material& m = *d.material;
        glUniform1i(l.useAlpha, m.alphaTexture != nullptr ? 1 : 0);
        glUniform4f(l.ambient, m.ambientColor.r, m.ambientColor.g, m.ambientColor.b, m.ambientColor.a);
        glUniform4f(l.diffuse, m.diffuseColor.r, m.diffuseColor.g, m.diffuseColor.b, m.diffuseColor.a);
        glUniform4f(l.specular, m.specularColor.r, m.specularColor.g, m.specularColor.b, m.specularColor.a);
        glUniform1f(l.transparency, m.transparency);
        glUniform1f(l.power, m.shininess);
        // The eye is constant within a frame, so it can travel with the material: each program's
        // first draw in a frame always sets the material and so brings the new position.
        glUniform3f(l.camera, eye.x, eye.y, eye.z);
        glUniform1f(l.a, 1.0f);
    }

    if (d.bindIndexBuffer)
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, d.ibo);
    glDrawElements(d.primitive, d.count, GL_UNSIGNED_INT, d.firstIndex);
}

}  // namespace minimal

#endif
