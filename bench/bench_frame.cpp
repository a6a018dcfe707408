// Frame preparation per drawn mesh: what the program does every frame to
// draw the scene (GraphicsManager::getRenderData, then Renderer::render,
// which writes the lights, clears and draws every mesh and deletes the
// render data) against a minimal loop that issues exactly the same OpenGL
// calls with the same values from a flat array prepared once: uniform
// locations and block offsets looked up in advance, no list, no virtual
// calls. Both draw the default town as start-up builds it, seen from the
// start camera, into the same offscreen picture, and the two pictures are
// compared pixel for pixel, so the minimal loop is known to draw the same.
//
// Under `valgrind --tool=callgrind` the figures are instruction counts of
// the main thread. The OpenGL driver's work is not ours (on llvmpipe a draw
// call runs the vertex shaders in the calling thread, thousands of times
// more than either loop's own work), so it is taken out of both sides by
// the callee, from callgrind's inclusive cost of each call into the driver's
// libraries: the minimal loop's driver calls are all taken out; ours are
// taken out call for call as far as the minimal loop makes the same call
// (same entry point, the smaller of the two counts). A driver call that
// only ours makes, or makes more often, such as looking a uniform up by
// name, stays on our side, with everything it costs in the driver. The
// rest of both sides is the same guest code in the same process, counted
// the same way, so the ratio does not depend on the machine.
//
// Run it from the data folder (build/data) under a display:
//   valgrind --tool=callgrind --instr-atstart=no --separate-threads=yes
//       --callgrind-out-file=/tmp/callgrind.bench_frame.%p ./bench_frame
// (--instr-atstart=no keeps the load fast; the program switches the
// instrumentation on around the frames it counts. --separate-threads=yes
// keeps llvmpipe's and OpenAL's threads out of the figures. The program
// finds its dumps in the working folder or /tmp by its process id and
// removes them once read; valgrind's own final dump stays.)
// Without valgrind it times frames only: CPU time of the calling thread per
// frame, the driver's vertex work included, which says little about our
// share; the instruction ratio needs callgrind.

#include <benchmark/benchmark.h>

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "HiddenContext.h"
#include "QuietOutput.h"

#include <glm/gtc/matrix_transform.hpp>

#include "Graphics/CameraFPS.h"
#include "Graphics/GraphicsManager.h"
#include "Graphics/Light.h"
#include "Graphics/LoadTexture.h"
#include "Graphics/OGLDriver.h"
#include "Graphics/RModel.h"
#include "Graphics/RShader.h"
#include "Graphics/Renderer.h"
#include "Graphics/UBO.h"
#include "Graphics/Vertex.h"
#include "application/GameConfig.h"
#include "physics/PhysicsManager.h"
#include "resources/ResourceManager.h"
#include "scene/Helpers.h"
#include "scene/SceneManager.h"
#include "scene/TreeComponent.h"
#include "sound/SoundManager.h"
#include "vehicle/Bus.h"

#if defined(__has_include)
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define LINDORA_HAVE_CALLGRIND 1
#endif
#endif

namespace
{

// Small, so that llvmpipe's rasterising does not dominate the timed runs;
// 4:3 like the configured window the camera's projection is made for.
const int kPictureWidth = 160;
const int kPictureHeight = 120;
const int kCountedFrames = 2;

GameConfig config;

double threadSeconds()
{
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// ---------------------------------------------------------------------------
// The town as start-up builds it: managers, renderer, wind, bus at the map's
// start, the start camera, the five lights (only the sun on) and the sky.
struct Town
{
    PhysicsManager* physics = nullptr;
    SoundManager* sound = nullptr;
    SceneManager* scene = nullptr;
    Renderer* renderer = nullptr;
    Bus* bus = nullptr;
    RTextureCubeMap* sky = nullptr;
};

Town buildTown()
{
    QuietOutput quiet;
    Town town;
    GraphicsManager* graphics = GraphicsManager::getInstance();
    town.physics = new PhysicsManager;
    town.sound = new SoundManager;
    town.scene = new SceneManager(town.physics, town.sound);
    town.renderer = new Renderer(config.windowWidth, config.windowHeight);
    graphics->setWindDirection(glm::vec3(1.0f, 0.0f, 0.0f));
    graphics->setWindVelocity(0.6f);

    town.bus = new Bus(town.scene, town.physics, town.sound, config.busModel);
    town.scene->loadScene(config.mapName);
    if (SceneObject* busObject = town.bus->getSceneObject())
    {
        const BusStart& start = town.scene->getBusStart();
        busObject->setPosition(start.position);
        busObject->setRotation(start.rotation.x, degToRad(start.rotation.y), start.rotation.z);
    }

    SceneObject* cameraObject = town.scene->addSceneObject("cam1");
    cameraObject->addComponent(
        graphics->addCameraFPS(config.windowWidth, config.windowHeight, 45.0f, 0.1f, 1000.0f));
    cameraObject->setRotation(0.0f, degToRad(-90.0f), 0.0f);
    cameraObject->setPosition(169.0f, 7.0f, -151.0f);

    const glm::vec3 white(1.0f);
    SceneObject* sun = town.scene->addSceneObject("light");
    sun->addComponent(graphics->addDirectionalLight(white, 0.5f, 0.5f));
    sun->setRotation(-0.62831855f, 1.5707964f, 0.0f);
    for (int i = 0; i < 3; ++i)
    {
        SceneObject* point = town.scene->addSceneObject("point" + std::to_string(i + 1));
        point->addComponent(graphics->addPointLight(white, 0.0f, 0.2f, LightAttenuation(1.0f, 0.1f, 0.01f)));
        point->setPosition(0.0f, 4.0f, 5.0f - 5.0f * float(i));
        point->setIsActive(false);
    }
    SceneObject* spot = town.scene->addSceneObject("spot");
    spot->addComponent(graphics->addSpotLight(white, 0.1f, 0.4f, degToRad(20.0f),
                                              LightAttenuation(1.0f, 0.0014f, 0.000007f)));
    spot->setPosition(0.0f, 5.0f, 5.0f);
    spot->setIsActive(false);

    const char* faces[6] = {"Skybox/rt.bmp", "Skybox/lt.bmp", "Skybox/up.bmp",
                            "Skybox/dn.bmp", "Skybox/ft.bmp", "Skybox/bk.bmp"};
    town.sky = loadTextureCubeMap(faces, true);
    town.scene->addSky(town.sky);
    return town;
}

void releaseTown(Town& town)
{
    QuietOutput quiet;
    town.bus->drop();
    town.sound->drop();
    town.physics->drop();
    town.renderer->drop();
    delete town.scene;
    GraphicsManager::getInstance()->release();
    delete town.sky;
    ResourceManager::getInstance()->clear();
}

void ourFrame(Town& town)
{
    town.renderer->render(GraphicsManager::getInstance()->getRenderData());
}

// ---------------------------------------------------------------------------
// The minimal loop: one record per mesh, made once from a render list.

const char* const kLightPrefixes[3] = {"LightsBlock.DirLights[", "LightsBlock.PointLights[",
                                       "LightsBlock.SpotLights["};
const std::vector<std::vector<const char*>> kLightSuffixes = {
    {".Base.Color", ".Base.AmbientIntensity", ".Base.DiffuseIntensity", ".Direction"},
    {".Base.Color", ".Base.AmbientIntensity", ".Base.DiffuseIntensity", ".Position", ".Attenuation.constant",
     ".Attenuation.linear", ".Attenuation.exp"},
    {".Base.Base.Color", ".Base.Base.AmbientIntensity", ".Base.Base.DiffuseIntensity", ".Base.Position",
     ".Base.Attenuation.constant", ".Base.Attenuation.linear", ".Base.Attenuation.exp", ".Direction",
     ".CutoffCos"},
};
const char* const kCountNames[3] = {"LightsBlock.DirCount", "LightsBlock.PointCount", "LightsBlock.SpotCount"};

struct Locations
{
    GLint mvp, model, normal, cameraWorld, wind, useAlpha, ambient, diffuse, specular, transparency, power,
        camera, a;
};

struct Unit
{
    GLenum target;
    GLuint texture;
    GLint sampler;
};

struct MinimalDraw
{
    GLuint program;
    const Locations* locations;
    bool sky, tree, blendingOff, tangents;
    const glm::mat4* model;
    const glm::mat4* normal;
    const Material* material;
    const TreeComponent* treeComponent;
    GLuint vbo, ibo;
    Unit units[4];
    int unitCount;
    GLenum primitive;
    GLsizei count;
    const void* firstIndex;
};

struct LightSlot
{
    Light* light;
    std::vector<int> offsets;
};

class MinimalLoop
{
public:
    MinimalLoop(const RenderData& data, Renderer& renderer);
    ~MinimalLoop() { delete _white; }
    MinimalLoop(const MinimalLoop&) = delete;
    MinimalLoop& operator=(const MinimalLoop&) = delete;

    void frame();
    size_t meshes() const { return _draws.size(); }

private:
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

    std::vector<MinimalDraw> _draws;
    std::map<GLuint, Locations> _locations;
    std::vector<LightSlot> _lights;
    int _counts[3] = {0, 0, 0};
    int _countOffsets[3] = {-1, -1, -1};
    GLuint _ubo;
    CameraStatic* _camera;
    RTexture2D* _white;  // the same white texel the renderer gives untextured materials
};

MinimalLoop::MinimalLoop(const RenderData& data, Renderer& renderer)
    : _ubo(renderer.getLightsUBO()->getName()), _camera(data.camera)
{
    const unsigned char white[4] = {255, 255, 255, 255};
    _white = new RTexture2D("", white, TF_RGBA, glm::uvec2(1, 1));
    _white->setFiltering(TFM_LINEAR, TFM_LINEAR);

    RShader* solid = renderer.getShader(ST_SOLID);
    for (Light* light : data.lights)
    {
        const unsigned kind = unsigned(light->getLightType());
        if (kind >= 3 || unsigned(_counts[kind]) >= renderer.getLightsCapacity(kind))
            continue;
        std::vector<std::string> names;
        for (const char* suffix : kLightSuffixes[kind])
            names.push_back(kLightPrefixes[kind] + std::to_string(_counts[kind]) + "]" + suffix);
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
        d.treeComponent = dynamic_cast<TreeComponent*>(tree);
        d.vbo = element.getModel()->getVBO()->getName();
        d.ibo = element.getModel()->getIBO()->getName();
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
        if (material.diffuseTexture == nullptr && material.shader != ST_NO_TEXTURE && !d.sky)
            addUnit("Texture", _white);
        d.primitive = element.getModel()->getPrimitiveType();
        d.count = GLsizei(element.getMesh()->quantumOfVertices);
        d.firstIndex = reinterpret_cast<const void*>(uintptr_t(element.getMesh()->firstVertex) * sizeof(GLuint));
        _draws.push_back(d);
    }
}

void MinimalLoop::writeLights()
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
    for (int kind = 0; kind < 3; ++kind)
        if (_countOffsets[kind] >= 0)
            writeFloat(_countOffsets[kind], &_counts[kind]);
}

void MinimalLoop::frame()
{
    writeLights();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const glm::vec3 eye = _camera->getPosition();
    const glm::mat4 viewProjection = _camera->getProjectionMatrix() * _camera->getViewMatrix();
    for (const MinimalDraw& d : _draws)
        draw(d, viewProjection, eye);
}

void MinimalLoop::draw(const MinimalDraw& d, const glm::mat4& viewProjection, const glm::vec3& eye)
{
    const Locations& l = *d.locations;
    glUseProgram(d.program);
    if (d.sky)
        glDisable(GL_CULL_FACE);
    if (d.blendingOff)
        glDisable(GL_BLEND);
    const glm::mat4 model = d.sky ? glm::translate(glm::mat4(1.0f), eye) : *d.model;
    if (d.tree)
    {
        glUniform3f(l.cameraWorld, eye.x, eye.y, eye.z);
        const glm::vec3 wind = d.treeComponent != nullptr ? d.treeComponent->getWindVector()
                                                          : GraphicsManager::getInstance()->getWindVector();
        glUniform3f(l.wind, wind.x, wind.y, wind.z);
    }
    const glm::mat4 mvp = viewProjection * model;
    glUniformMatrix4fv(l.mvp, 1, GL_FALSE, &mvp[0][0]);
    glUniformMatrix4fv(l.model, 1, GL_FALSE, &model[0][0]);
    glUniformMatrix4fv(l.normal, 1, GL_FALSE, &(*d.normal)[0][0]);

    glBindBuffer(GL_ARRAY_BUFFER, d.vbo);
    const GLuint attributes = d.tangents ? 5 : 3;
    const GLint floats[5] = {3, 2, 3, 3, 3};
    const size_t offsets[5] = {offsetof(Vertex, position), offsetof(Vertex, texCoord), offsetof(Vertex, normal),
                               offsetof(Vertex, tangent), offsetof(Vertex, bitangent)};
    for (GLuint i = 0; i < attributes; ++i)
    {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, floats[i], GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(offsets[i]));
    }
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
    glUniform3f(l.camera, eye.x, eye.y, eye.z);
    glUniform1f(l.a, 1.0f);

    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, d.ibo);
    glDrawElements(d.primitive, d.count, GL_UNSIGNED_INT, d.firstIndex);
    for (GLuint i = 0; i < attributes; ++i)
        glDisableVertexAttribArray(i);
    if (d.sky)
        glEnable(GL_CULL_FACE);
    if (d.blendingOff)
        glEnable(GL_BLEND);
}

// ---------------------------------------------------------------------------
// The offscreen picture both loops draw into: a hidden window's own
// framebuffer has no defined contents to compare.
class Picture
{
public:
    Picture()
    {
        glGenFramebuffers(1, &_framebuffer);
        glGenRenderbuffers(2, _renderbuffers);
        glBindRenderbuffer(GL_RENDERBUFFER, _renderbuffers[0]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kPictureWidth, kPictureHeight);
        glBindRenderbuffer(GL_RENDERBUFFER, _renderbuffers[1]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, kPictureWidth, kPictureHeight);
        glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _renderbuffers[0]);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _renderbuffers[1]);
        glViewport(0, 0, kPictureWidth, kPictureHeight);
    }
    ~Picture()
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteRenderbuffers(2, _renderbuffers);
        glDeleteFramebuffers(1, &_framebuffer);
    }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    bool complete() const { return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE; }
    std::vector<unsigned char> read() const
    {
        std::vector<unsigned char> pixels(size_t(kPictureWidth) * kPictureHeight * 4);
        glReadPixels(0, 0, kPictureWidth, kPictureHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

private:
    GLuint _framebuffer = 0;
    GLuint _renderbuffers[2] = {0, 0};
};

// ---------------------------------------------------------------------------
// Reading callgrind's dumps of this process.

struct CallCost
{
    uint64_t calls = 0;
    uint64_t inclusive = 0;
};

struct Counts
{
    uint64_t total = 0;                       // every instruction of the dumped thread(s)
    std::map<std::string, CallCost> driver;  // calls from outside the driver into it, by entry point
    bool oneThread = false;                  // the main thread alone (--separate-threads=yes)
};

// OpenGL dispatch, Mesa and what Mesa runs on.
bool isDriverObject(const std::string& object)
{
    const std::string name = object.substr(object.find_last_of('/') + 1);
    for (const char* part : {"libGL", "libOpenGL", "libEGL", "libglapi", "libgallium", "_dri.so", "libLLVM",
                             "libdrm", "libxcb", "libX11", "libglfw"})
        if (name.find(part) != std::string::npos)
            return true;
    return false;
}

// Callgrind's compressed names: "(id) name" defines, "(id)" refers.
std::string resolveName(const std::string& text, std::map<std::string, std::string>& names)
{
    if (text.empty() || text[0] != '(')
        return text;
    const size_t close = text.find(')');
    if (close == std::string::npos)
        return text;
    const std::string id = text.substr(0, close + 1);
    if (close + 1 < text.size())
        names[id] = text.substr(std::min(text.size(), close + 2));
    return names[id];
}

// The first event of a cost line (Ir) after its position columns.
uint64_t firstEvent(const std::string& line, int positions)
{
    std::istringstream in(line);
    std::string token;
    for (int i = 0; i < positions && in >> token; ++i)
    {
    }
    uint64_t value = 0;
    in >> value;
    return value;
}

bool parseDump(const std::string& path, Counts& counts)
{
    std::ifstream in(path);
    if (!in)
        return false;
    std::map<std::string, std::string> objects, functions;
    std::string line, object, calleeObject, callee;
    int positions = 1;
    bool callCostNext = false;
    uint64_t calls = 0;
    while (std::getline(in, line))
    {
        if (callCostNext)
        {
            callCostNext = false;
            const std::string& target = calleeObject.empty() ? object : calleeObject;
            if (isDriverObject(target) && !isDriverObject(object))
            {
                CallCost& cost = counts.driver[callee];
                cost.calls += calls;
                cost.inclusive += firstEvent(line, positions);
            }
            calleeObject.clear();
            continue;
        }
        auto value = [&line](size_t prefix) { return line.substr(prefix); };
        if (line.rfind("ob=", 0) == 0)
            object = resolveName(value(3), objects);
        else if (line.rfind("cob=", 0) == 0)
            calleeObject = resolveName(value(4), objects);
        else if (line.rfind("fn=", 0) == 0)
            resolveName(value(3), functions);
        else if (line.rfind("cfn=", 0) == 0)
            callee = resolveName(value(4), functions);
        else if (line.rfind("calls=", 0) == 0)
        {
            calls = std::strtoull(line.c_str() + 6, nullptr, 10);
            callCostNext = true;
        }
        else if (line.rfind("positions:", 0) == 0)
        {
            std::istringstream words(value(10));
            std::string word;
            positions = 0;
            while (words >> word)
                ++positions;
        }
        else if (line.rfind("totals:", 0) == 0 || (line.rfind("summary:", 0) == 0 && counts.total == 0))
            counts.total = std::strtoull(line.c_str() + line.find(':') + 1, nullptr, 10);
        else if (line.rfind("thread:", 0) == 0)
            counts.oneThread = true;
    }
    return true;
}

// The dump of this process labelled `label`: the main thread's file when
// callgrind split the threads, else the one file. Both places callgrind is
// usually told to write to are searched; what was read is removed.
bool readDump(const std::string& label, Counts& counts)
{
    const std::string pid = std::to_string(getpid());
    std::string chosen;
    std::vector<std::string> matching;
    for (const char* folder : {".", "/tmp"})
    {
        DIR* dir = opendir(folder);
        if (dir == nullptr)
            continue;
        while (dirent* entry = readdir(dir))
        {
            const std::string name = entry->d_name;
            if (name.find("callgrind") == std::string::npos || name.find(pid) == std::string::npos)
                continue;
            const std::string path = std::string(folder) + "/" + name;
            std::ifstream in(path);
            std::string line;
            bool ours = false, labelled = false;
            for (int i = 0; i < 16 && std::getline(in, line); ++i)
            {
                ours = ours || line == "pid: " + pid;
                labelled = labelled || line == "desc: Trigger: Client Request: " + label;
            }
            if (!ours || !labelled)
                continue;
            matching.push_back(path);
            const bool mainThread = name.size() > 3 && name.compare(name.size() - 3, 3, "-01") == 0;
            if (chosen.empty() || mainThread)
                chosen = path;
        }
        closedir(dir);
    }
    const bool parsed = !chosen.empty() && parseDump(chosen, counts);
    for (const std::string& path : matching)
        std::remove(path.c_str());
    return parsed;
}

#ifdef LINDORA_HAVE_CALLGRIND
// Frames counted with the instrumentation on only around them. Guest
// instructions are counted alike whether or not callgrind watched the
// frames before, so the untimed frames drawn for the picture check have
// already warmed the driver's caches.
template <typename Frame>
void countFrames(const char* label, Frame frame)
{
    glFinish();
    CALLGRIND_START_INSTRUMENTATION;
    CALLGRIND_ZERO_STATS;
    for (int i = 0; i < kCountedFrames; ++i)
        frame();
    CALLGRIND_DUMP_STATS_AT(label);
    CALLGRIND_STOP_INSTRUMENTATION;
    glFinish();
}
#endif

// Ours without the driver work of the calls the minimal loop makes too.
void printInstructionFigures(const Counts& ours, const Counts& minimal, size_t meshes)
{
    const double perMesh = 1.0 / (double(kCountedFrames) * double(meshes));
    uint64_t oursDriverShared = 0, oursDriverExtra = 0, minimalDriver = 0;
    std::vector<std::pair<uint64_t, std::string>> extra;
    for (const auto& [name, cost] : minimal.driver)
        minimalDriver += cost.inclusive;
    for (const auto& [name, cost] : ours.driver)
    {
        const auto same = minimal.driver.find(name);
        const uint64_t sharedCalls = same == minimal.driver.end() ? 0 : std::min(cost.calls, same->second.calls);
        const uint64_t shared = cost.calls == 0 ? 0 : cost.inclusive * sharedCalls / cost.calls;
        oursDriverShared += shared;
        oursDriverExtra += cost.inclusive - shared;
        if (cost.calls > sharedCalls)
            extra.emplace_back(cost.inclusive - shared,
                               name + " x" + std::to_string(double(cost.calls - sharedCalls) * perMesh).substr(0, 5));
    }
    const double oursOwn = double(ours.total - oursDriverShared) * perMesh;
    const double minimalOwn = double(minimal.total - minimalDriver) * perMesh;
    const double ratio = oursOwn / minimalOwn;
    std::printf("\ninstructions per drawn mesh (%zu meshes, %d frames, callgrind, %s):\n", meshes, kCountedFrames,
                ours.oneThread && minimal.oneThread ? "main thread" : "ALL threads: run with --separate-threads=yes");
    std::printf("  ours:    %10.0f  (of which %.0f in driver calls the minimal loop does not make)\n", oursOwn,
                double(oursDriverExtra) * perMesh);
    std::printf("  minimal: %10.0f\n", minimalOwn);
    std::printf("  driver work taken out: ours %.0f, minimal %.0f\n", double(oursDriverShared) * perMesh,
                double(minimalDriver) * perMesh);
    std::sort(extra.rbegin(), extra.rend());
    for (size_t i = 0; i < extra.size() && i < 5; ++i)
        std::printf("  extra driver call: %s per mesh, %.0f instructions per mesh\n", extra[i].second.c_str(),
                    double(extra[i].first) * perMesh);
    std::printf("frame preparation: ours/minimal ratio %.3f (ours %.0f, minimal %.0f instructions per mesh)\n", ratio,
                oursOwn, minimalOwn);
    std::printf("figure: frame-prep value %.3f anchor %.0f target 1.25\n", ratio, minimalOwn);
}

// ---------------------------------------------------------------------------
// Timed runs (without valgrind).

Town* town = nullptr;
MinimalLoop* minimal = nullptr;

template <typename Frame>
void timeFrames(benchmark::State& state, Frame frame)
{
    for (auto _ : state)
    {
        const double start = threadSeconds();
        frame();
        state.SetIterationTime(threadSeconds() - start);
        glFinish();
    }
    state.counters["meshes"] = double(minimal->meshes());
}

void BM_OurFramePreparation(benchmark::State& state)
{
    timeFrames(state, [] { ourFrame(*town); });
}
void BM_MinimalLoop(benchmark::State& state)
{
    timeFrames(state, [] { minimal->frame(); });
}
BENCHMARK(BM_OurFramePreparation)->Iterations(40)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MinimalLoop)->Iterations(40)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // Sounds load without a sound card on OpenAL's null output.
    setenv("ALSOFT_DRIVERS", "null", 0);
    {
        QuietOutput quiet;
        loadGameConfig("game.xml", config);
    }
    if (config.mapName.empty())
    {
        std::fprintf(stderr, "bench_frame runs in the data folder (build/data): game.xml names no map here\n");
        return 1;
    }
    GLFWwindow* window = openHiddenContext("bench_frame");
    if (window == nullptr)
        return 1;

    int status = 0;
    {
        Picture picture;
        Town built = buildTown();
        town = &built;
        // Warm: llvmpipe compiles its shader variants on first use.
        for (int i = 0; i < 3; ++i)
            ourFrame(built);
        glFinish();
        const std::vector<unsigned char> ourPicture = picture.read();

        RenderData* data = GraphicsManager::getInstance()->getRenderData();
        QuietOutput* quiet = new QuietOutput;
        MinimalLoop loop(*data, *built.renderer);
        delete quiet;
        delete data;
        minimal = &loop;
        for (int i = 0; i < 3; ++i)
            loop.frame();
        glFinish();
        const std::vector<unsigned char> minimalPicture = picture.read();

        size_t differing = 0, drawn = 0;
        for (size_t i = 0; i < ourPicture.size(); i += 4)
        {
            differing += !std::equal(&ourPicture[i], &ourPicture[i] + 4, &minimalPicture[i]);
            drawn += ourPicture[i] != ourPicture[4] || ourPicture[i + 1] != ourPicture[5];
        }
        std::printf("%zu meshes drawn; picture %dx%d%s: %zu pixels differ between ours and the minimal loop\n",
                    loop.meshes(), kPictureWidth, kPictureHeight, picture.complete() ? "" : " (INCOMPLETE)",
                    differing);
        if (differing != 0 || loop.meshes() == 0 || drawn == 0)
        {
            std::fprintf(stderr, "bench_frame: the minimal loop does not draw what ours draws; no figures\n");
            status = 1;
        }
#ifdef LINDORA_HAVE_CALLGRIND
        else if (RUNNING_ON_VALGRIND)
        {
            countFrames("bench_frame-ours", [] { ourFrame(*town); });
            countFrames("bench_frame-minimal", [] { minimal->frame(); });
            Counts ours, least;
            if (readDump("bench_frame-ours", ours) && readDump("bench_frame-minimal", least))
                printInstructionFigures(ours, least, loop.meshes());
            else
            {
                std::fprintf(stderr, "bench_frame: callgrind's dumps were not found (run it with "
                                     "--tool=callgrind and the output in the working folder or /tmp)\n");
                status = 1;
            }
        }
#endif
        else
        {
            benchmark::Initialize(&argc, argv);
            benchmark::RunSpecifiedBenchmarks();
            benchmark::Shutdown();
            std::printf("frame preparation: the ours/minimal instruction ratio needs `valgrind --tool=callgrind` "
                        "(see the top of bench/bench_frame.cpp); the times above include the driver's work\n");
        }
        minimal = nullptr;
        town = nullptr;
        releaseTown(built);
    }
    OGLDriver::getInstance()->release();
    closeHiddenContext(window);
    return status;
}
