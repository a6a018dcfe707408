// Contact sheet of every model in a data folder, drawn through the
// simulator's own importer and renderer: one lit, named thumbnail per 3DS
// file. For whoever makes content: a model that does not load, has no
// triangles, or lacks the collision hull it is expected to have fails the run.
// A model is expected to have a hull when its material file lists a
// "Collision" material, or when it is named with --hull. Textures are looked
// up in the model's folder, or in its "textures" subfolder when there is one
// (as the bus keeps them).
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

#include "Graphics/CameraStatic.h"
#include "Graphics/GraphicsManager.h"
#include "Graphics/LoadMaterial.h"
#include "Graphics/Light.h"
#include "Graphics/OGLDriver.h"
#include "Graphics/RModel.h"
#include "Graphics/RenderObject.h"
#include "Graphics/Renderer.h"
#include "gui/GUIManager.h"
#include "gui/Label.h"
#include "resources/ResourceManager.h"
#include "scene/SceneManager.h"

namespace fs = std::filesystem;

namespace
{

const int TILE = 256;
const int COLUMNS = 4;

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

// True when the model's material file declares a "Collision" material.
bool declaresHull(const std::string& modelPath)
{
    const std::string materialFile = MaterialLoader::createMaterialFileName(modelPath);
    std::ifstream in(materialFile);
    std::string line;
    while (std::getline(in, line))
        if (line.find("name=\"Collision\"") != std::string::npos)
            return true;
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::cerr << "usage: gallery DATA_DIR OUT.png [--hull RELATIVE/PATH.3ds ...]" << std::endl;
        return 2;
    }
    const std::string output = fs::absolute(argv[2]).string();
    std::set<std::string> needHull;
    for (int i = 3; i < argc; ++i)
        if (std::string(argv[i]) == "--hull" && i + 1 < argc)
            needHull.insert(argv[++i]);

    std::error_code ec;
    fs::current_path(argv[1], ec);
    if (ec)
    {
        std::cerr << "gallery: no data folder at " << argv[1] << std::endl;
        return 2;
    }
    const std::vector<std::string> models = findModels(".");
    if (models.empty())
    {
        std::cerr << "gallery: no 3DS models below " << argv[1] << std::endl;
        return 1;
    }

    if (!glfwInit())
    {
        std::cerr << "gallery: needs a display (run it under xvfb-run)" << std::endl;
        return 2;
    }
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    GLFWwindow* window = glfwCreateWindow(64, 64, "gallery", nullptr, nullptr);
    if (window == nullptr)
    {
        std::cerr << "gallery: no OpenGL 3.3 core context" << std::endl;
        glfwTerminate();
        return 2;
    }
    glfwMakeContextCurrent(window);
    if (!OGLDriver::getInstance()->initialize())
    {
        std::cerr << "gallery: the OpenGL driver could not be initialised" << std::endl;
        glfwTerminate();
        return 2;
    }

    const int rows = (static_cast<int>(models.size()) + COLUMNS - 1) / COLUMNS;
    const int sheetWidth = COLUMNS * TILE, sheetHeight = rows * TILE;
    // Dark grey, opaque: what shows where a model could not be drawn.
    std::vector<unsigned char> sheet(static_cast<size_t>(sheetWidth) * sheetHeight * 4, 40);
    for (size_t i = 3; i < sheet.size(); i += 4)
        sheet[i] = 255;
    std::vector<unsigned char> tile(static_cast<size_t>(TILE) * TILE * 4);
    std::vector<std::string> failures;

    {
        Framebuffer framebuffer;
        if (!framebuffer.create(TILE, TILE))
        {
            std::cerr << "gallery: cannot make a framebuffer" << std::endl;
            return 2;
        }
        Renderer* renderer = new Renderer(TILE, TILE);
        SceneManager scene(nullptr, nullptr);
        GraphicsManager* graphics = GraphicsManager::getInstance();
        RFont* font = ResourceManager::getInstance()->loadFont("fonts/arial.ttf", 32);

        SceneObject* cameraObject = scene.addSceneObject("gallery camera");
        CameraStatic* camera = graphics->addCameraStatic(TILE, TILE, 45.0f, 0.1f, 1000.0f);
        cameraObject->addComponent(camera);
        SceneObject* sun = scene.addSceneObject("gallery light");
        sun->addComponent(graphics->addDirectionalLight(glm::vec3(1.0f), 0.45f, 0.75f));

        for (size_t index = 0; index < models.size(); ++index)
        {
            const std::string& path = models[index];
            std::string folder = fs::path(path).parent_path().string() + "/";
            if (fs::is_directory(folder + "textures"))
                folder += "textures/";
            const bool hullExpected = needHull.count(path) > 0 || declaresHull(path);
            RModel* model = ResourceManager::getInstance()->loadModel(path, folder);
            if (model == nullptr)
            {
                failures.push_back(path + ": does not load");
                continue;
            }
            if (model->getIndicesSize() == 0 || model->getQuantumOfMeshes() == 0)
                failures.push_back(path + ": has no triangles to draw");
            if (hullExpected && model->getCollisionMeshSize() == 0)
                failures.push_back(path + ": has no \"Collision\" hull");

            glm::vec3 low(FLT_MAX), high(-FLT_MAX);
            for (unsigned int i = 0; i < model->getQuantumOfVertices(); ++i)
            {
                low = glm::min(low, model->getVertices()[i].position);
                high = glm::max(high, model->getVertices()[i].position);
            }
            if (model->getQuantumOfVertices() == 0)
                low = high = glm::vec3(0.0f);
            const glm::vec3 centre = (low + high) * 0.5f;
            const float radius = std::max(0.5f * glm::length(high - low), 0.05f);

            // A three-quarter view from the front right and above, lit from
            // over the camera's left shoulder.
            const glm::vec3 eye = centre + glm::normalize(glm::vec3(1.0f, 0.55f, 1.25f)) * radius * 2.7f;
            cameraObject->setPosition(eye);
            cameraObject->setRotation(anglesFor(centre - eye));
            camera->setNearValue(radius * 0.05f);
            camera->setFarValue(radius * 10.0f);
            sun->setRotation(anglesFor(glm::vec3(-0.4f, -1.0f, -0.6f)));

            SceneObject* object = scene.addSceneObject(path);
            object->addComponent(graphics->addRenderObject(new RenderObject(model)));

            GUIManager gui;
            if (font != nullptr)
            {
                Label* label = gui.addLabel(font, fs::path(path).filename().string() + "  " +
                                                      std::to_string(model->getIndicesSize() / 3) + " tris");
                label->setColor(glm::vec4(0.05f, 0.05f, 0.1f, 1.0f));
                label->scale(0.5f, 0.5f);
                label->setPosition(6.0f, 6.0f, 0.0f);
            }

            glBindFramebuffer(GL_FRAMEBUFFER, framebuffer.fbo);
            glViewport(0, 0, TILE, TILE);
            renderer->render(graphics->getRenderData());
            renderer->renderGUI(gui.getGUIRenderList());
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadPixels(0, 0, TILE, TILE, GL_RGBA, GL_UNSIGNED_BYTE, tile.data());
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            scene.removeSceneObject(object);

            // OpenGL's rows run bottom-up, the PNG's top-down.
            const int column = static_cast<int>(index) % COLUMNS, row = static_cast<int>(index) / COLUMNS;
            for (int y = 0; y < TILE; ++y)
            {
                const unsigned char* source = &tile[static_cast<size_t>(TILE - 1 - y) * TILE * 4];
                unsigned char* target = &sheet[(static_cast<size_t>(row * TILE + y) * sheetWidth + column * TILE) * 4];
                std::copy(source, source + TILE * 4, target);
                // A thin frame between thumbnails.
                if (y == 0)
                    std::fill(target, target + TILE * 4, 40);
                target[0] = target[1] = target[2] = 40;
            }
        }
        renderer->drop();
    }

    int status = 0;
    if (!stbi_write_png(output.c_str(), sheetWidth, sheetHeight, 4, sheet.data(), sheetWidth * 4))
    {
        std::cerr << "gallery: cannot write " << output << std::endl;
        status = 1;
    }
    else
    {
        std::cout << "gallery: " << models.size() << " models on " << output << std::endl;
    }
    for (const std::string& failure : failures)
        std::cerr << "gallery: " << failure << std::endl;
    if (!failures.empty())
        status = 1;

    GraphicsManager::getInstance()->release();
    ResourceManager::getInstance()->clear();
    OGLDriver::getInstance()->release();
    glfwTerminate();
    return status;
}
