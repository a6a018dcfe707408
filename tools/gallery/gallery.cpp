// Contact sheet of every model in a data folder, drawn through the
// simulator's own importer and renderer: one lit, named thumbnail per 3DS
// file. For whoever makes content: a model that does not load, has no
// triangles, or lacks the collision hull it is expected to have fails the run.
// A model is expected to have a hull when its material file lists a
// "Collision" material, or when it is named with --hull. Textures are looked
// up where the game looks for them: a bus folder's in the folder its
// config.xml's body names, any other model's in its own folder (or its
// "textures" subfolder when there is one). A texture refused, or any other
// problem logged while a model loads, fails the run too.
//
//   gallery DATA_DIR OUT.png [--hull RELATIVE/PATH.3ds ...]
//
// Needs a display (run it under xvfb-run on a machine without one).
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#include <tinyxml2.h>

#include "Graphics/CameraStatic.h"
#include "Graphics/GraphicsManager.h"
#include "Graphics/Load3ds.h"
#include "Graphics/LoadMaterial.h"
#include "Graphics/Light.h"
#include "Graphics/OGLDriver.h"
#include "Graphics/RModel.h"
#include "Graphics/RenderObject.h"
#include "Graphics/Renderer.h"
#include "application/GameWorld.h"
#include "application/HiddenContext.h"
#include "gui/GUIManager.h"
#include "gui/Label.h"
#include "resources/DataFile.h"
#include "resources/Log.h"
#include "resources/ResourceManager.h"
#include "scene/SceneManager.h"

namespace fs = std::filesystem;

namespace
{

constexpr int kTile = 256;
constexpr int kColumns = 4;
// Dark grey: the background of the sheet and the frame between thumbnails.
constexpr unsigned char kBackground = 40;

struct Framebuffer
{
    GLuint fbo = 0, color = 0, depth = 0;

    bool create(int width, int height)
    {
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glGenRenderbuffers(1, &color);
        glBindRenderbuffer(GL_RENDERBUFFER, color);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
        return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }

    ~Framebuffer()
    {
        glDeleteRenderbuffers(1, &color);
        glDeleteRenderbuffers(1, &depth);
        glDeleteFramebuffers(1, &fbo);
    }
};

// Pitch and yaw (radians) that turn the camera's and light's forward vector
// (cos p sin y, sin p, cos p cos y) into `direction`.
glm::vec3 anglesFor(glm::vec3 direction)
{
    direction = glm::normalize(direction);
    return glm::vec3(std::asin(direction.y), std::atan2(direction.x, direction.z), 0.0f);
}

std::vector<std::string> findModels(const std::string& dataDir)
{
    std::vector<std::string> models;
    for (const auto& entry : fs::recursive_directory_iterator(dataDir))
    {
        std::string extension = entry.path().extension().string();
        std::transform(extension.begin(), extension.end(), extension.begin(), ::tolower);
        if (entry.is_regular_file() && extension == ".3ds")
            models.push_back(fs::relative(entry.path(), dataDir).string());
    }
    std::sort(models.begin(), models.end());
    return models;
}

// True when the model's material file declares a collision material
// ("Collision", or an exporter's "Collision_1", "Collision.001" or "Collision_1_2").
bool declaresHull(const std::string& modelPath)
{
    const std::string materialFile = MaterialLoader::createMaterialFileName(modelPath);
    std::ifstream in(materialFile);
    std::string line;
    const std::string key = "name=\"";
    while (std::getline(in, line))
    {
        const size_t start = line.find(key);
        if (start == std::string::npos)
            continue;
        const size_t end = line.find('"', start + key.size());
        if (end != std::string::npos &&
            isCollisionMaterialName(line.substr(start + key.size(), end - start - key.size()).c_str()))
            return true;
    }
    return false;
}

struct Options
{
    std::string dataDir;
    std::string output;
    std::set<std::string> needHull;
};

// False, with the usage line, when the two folders are not given.
bool parseArguments(int argc, char** argv, Options& options)
{
    if (argc < 3)
    {
        logError("usage: gallery DATA_DIR OUT.png [--hull RELATIVE/PATH.3ds ...]");
        return false;
    }
    options.dataDir = argv[1];
    options.output = fs::absolute(argv[2]).string();
    for (int i = 3; i < argc; ++i)
        if (std::string(argv[i]) == "--hull" && i + 1 < argc)
            options.needHull.insert(argv[++i]);
    return true;
}

// The PNG being assembled: kColumns thumbnails a row, top-down rows.
struct ContactSheet
{
    int width;
    int height;
    std::vector<unsigned char> pixels;

    explicit ContactSheet(size_t count)
        : width(kColumns * kTile), height((static_cast<int>(count) + kColumns - 1) / kColumns * kTile),
          pixels(static_cast<size_t>(width) * height * 4, kBackground)
    {
        // Opaque: the grey shows where a model could not be drawn.
        for (size_t i = 3; i < pixels.size(); i += 4)
            pixels[i] = 255;
    }

    // Copies a tile read back from OpenGL into place `index`, with a thin
    // frame on its top and left edges.
    void place(size_t index, const std::vector<unsigned char>& tile)
    {
        const int column = static_cast<int>(index) % kColumns, row = static_cast<int>(index) / kColumns;
        for (int y = 0; y < kTile; ++y)
        {
            // OpenGL's rows run bottom-up, the PNG's top-down.
            const unsigned char* source = &tile[static_cast<size_t>(kTile - 1 - y) * kTile * 4];
            unsigned char* target = &pixels[(static_cast<size_t>(row * kTile + y) * width + column * kTile) * 4];
            std::copy(source, source + kTile * 4, target);
            if (y == 0)
                std::fill(target, target + kTile * 4, kBackground);
            target[0] = target[1] = target[2] = kBackground;
        }
    }
};

// What a content maker must fix: a model that has no triangles, or lacks a
// hull it is expected to have.
void checkModel(const std::string& path, const RModel& model, bool hullExpected, std::vector<std::string>& failures)
{
    if (model.getIndicesSize() == 0 || model.getQuantumOfMeshes() == 0)
        failures.push_back(path + ": has no triangles to draw");
    if (hullExpected && model.getCollisionMeshSize() == 0)
        failures.push_back(path + ": has no \"Collision\" hull");
}

// The renderer, a camera and a light in a scene of their own; draws one
// model at a time into an off-screen tile.
class Studio
{
public:
    Studio()
        : _renderer(new Renderer(kTile, kTile)),
          _scene(nullptr, nullptr),
          _graphics(GraphicsManager::getInstance()),
          _font(ResourceManager::getInstance()->loadFont("fonts/arial.ttf", 32))
    {
        _cameraObject = _scene.addSceneObject("gallery camera");
        _camera = _graphics->addCameraStatic(kTile, kTile, 45.0f, 0.1f, 1000.0f);
        _cameraObject->addComponent(_camera);
        _sun = _scene.addSceneObject("gallery light");
        _sun->addComponent(_graphics->addDirectionalLight(glm::vec3(1.0f), 0.45f, 0.75f));
    }
    ~Studio() { _renderer->drop(); }

    Studio(const Studio&) = delete;
    Studio& operator=(const Studio&) = delete;

    // Draws the model, framed and named, and reads the tile back.
    void draw(const std::string& path, RModel* model, const Framebuffer& framebuffer, std::vector<unsigned char>& tile)
    {
        frame(*model);
        SceneObject* object = _scene.addSceneObject(path);
        object->addComponent(_graphics->addRenderObject(new RenderObject(model)));
        GUIManager gui;
        caption(gui, path, *model);

        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer.fbo);
        glViewport(0, 0, kTile, kTile);
        _renderer->render(_graphics->getRenderData());
        _renderer->renderGUI(gui.getGUIRenderList());
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kTile, kTile, GL_RGBA, GL_UNSIGNED_BYTE, tile.data());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        _scene.removeSceneObject(object);
    }

private:
    // A three-quarter view from the front right and above of the model's
    // bounding box, lit from over the camera's left shoulder.
    void frame(const RModel& model)
    {
        glm::vec3 low(FLT_MAX), high(-FLT_MAX);
        for (unsigned int i = 0; i < model.getQuantumOfVertices(); ++i)
        {
            low = glm::min(low, model.getVertices()[i].position);
            high = glm::max(high, model.getVertices()[i].position);
        }
        if (model.getQuantumOfVertices() == 0)
            low = high = glm::vec3(0.0f);
        const glm::vec3 centre = (low + high) * 0.5f;
        const float radius = std::max(0.5f * glm::length(high - low), 0.05f);

        const glm::vec3 eye = centre + glm::normalize(glm::vec3(1.0f, 0.55f, 1.25f)) * radius * 2.7f;
        _cameraObject->setPosition(eye);
        _cameraObject->setRotation(anglesFor(centre - eye));
        _camera->setNearValue(radius * 0.05f);
        _camera->setFarValue(radius * 10.0f);
        _sun->setRotation(anglesFor(glm::vec3(-0.4f, -1.0f, -0.6f)));
    }

    // The file name and the triangle count in the tile's lower-left corner.
    void caption(GUIManager& gui, const std::string& path, const RModel& model)
    {
        if (_font == nullptr)
            return;
        Label* label = gui.addLabel(_font, fs::path(path).filename().string() + "  " +
                                               std::to_string(model.getIndicesSize() / 3) + " tris");
        label->setColor(glm::vec4(0.05f, 0.05f, 0.1f, 1.0f));
        label->scale(0.5f, 0.5f);
        label->setPosition(6.0f, 6.0f, 0.0f);
    }

    Renderer* _renderer;
    SceneManager _scene;
    GraphicsManager* _graphics;
    RFont* _font;
    SceneObject* _cameraObject = nullptr;
    CameraStatic* _camera = nullptr;
    SceneObject* _sun = nullptr;
};

// The folder a bus's config.xml names for its textures (`body textures`,
// relative to the bus folder), or "" when the folder holds no bus or its
// body names none.
std::string busTextureFolder(const std::string& folder)
{
    tinyxml2::XMLDocument document;
    if (!fs::is_regular_file(folder + "config.xml") || document.LoadFile((folder + "config.xml").c_str()) != 0)
        return "";
    const tinyxml2::XMLElement* object = document.FirstChildElement("Object");
    const tinyxml2::XMLElement* body = object != nullptr ? object->FirstChildElement("body") : nullptr;
    const char* textures = body != nullptr ? body->Attribute("textures") : nullptr;
    if (textures == nullptr || *textures == '\0')
        return "";
    const std::string named = dataFilePath(folder, textures);
    return named.empty() ? "" : named + "/";
}

std::string textureFolder(const std::string& path)
{
    std::string folder = fs::path(path).parent_path().string() + "/";
    const std::string bus = busTextureFolder(folder);
    if (!bus.empty())
        return bus;
    if (fs::is_directory(folder + "textures"))
        folder += "textures/";
    return folder;
}

// Loads, checks and draws every model onto the sheet; false when no
// framebuffer can be made.
bool drawSheet(const std::vector<std::string>& models, const std::set<std::string>& needHull, ContactSheet& sheet,
               std::vector<std::string>& failures)
{
    Framebuffer framebuffer;
    if (!framebuffer.create(kTile, kTile))
    {
        logError("gallery: cannot make a framebuffer");
        return false;
    }
    Studio studio;
    std::vector<unsigned char> tile(static_cast<size_t>(kTile) * kTile * 4);
    for (size_t index = 0; index < models.size(); ++index)
    {
        const std::string& path = models[index];
        const bool hullExpected = needHull.count(path) > 0 || declaresHull(path);
        std::vector<std::string> problems;
        setProblemListener([&problems](const std::string&, const std::string& line) { problems.push_back(line); });
        RModel* model = ResourceManager::getInstance()->loadModel(path, textureFolder(path));
        setProblemListener(nullptr);
        for (const std::string& problem : problems)
            failures.push_back(path + ": " + problem);
        if (model == nullptr)
        {
            failures.push_back(path + ": does not load");
            continue;
        }
        checkModel(path, *model, hullExpected, failures);
        studio.draw(path, model, framebuffer, tile);
        sheet.place(index, tile);
    }
    return true;
}

// Writes the PNG and reports; the exit status is 1 when it cannot be
// written or a model failed.
int report(const ContactSheet& sheet, const std::string& output, size_t modelCount,
           const std::vector<std::string>& failures)
{
    int status = 0;
    if (!stbi_write_png(output.c_str(), sheet.width, sheet.height, 4, sheet.pixels.data(), sheet.width * 4))
    {
        logError("gallery: cannot write ", output);
        status = 1;
    }
    else
    {
        logLine("gallery: ", modelCount, " models on ", output);
    }
    for (const std::string& failure : failures)
        logError("gallery: ", failure);
    if (!failures.empty())
        status = 1;
    return status;
}

// Everything cached goes while the context is still current, as the
// program's own shutdown does it.
void shutDown(GLFWwindow* window)
{
    releaseSharedAssets();
    OGLDriver::getInstance()->release();
    closeHiddenContext(window);
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parseArguments(argc, argv, options))
        return 2;
    std::error_code ec;
    fs::current_path(options.dataDir, ec);
    if (ec)
    {
        logError("gallery: no data folder at ", options.dataDir);
        return 2;
    }
    const std::vector<std::string> models = findModels(".");
    if (models.empty())
    {
        logError("gallery: no 3DS models below ", options.dataDir);
        return 1;
    }
    GLFWwindow* window = openHiddenContext("gallery");
    if (window == nullptr)
        return 2;

    ContactSheet sheet(models.size());
    std::vector<std::string> failures;
    if (!drawSheet(models, options.needHull, sheet, failures))
        return 2;
    const int status = report(sheet, options.output, models.size(), failures);
    shutDown(window);
    return status;
}
