// The bus's exterior mirrors: their elements of the configuration file,
// read once the rest of the file is, so that the driver's eye they are seen
// from is known wherever the file gives it.
#include <algorithm>
#include <cmath>
#include <string>

#include <GL/glew.h>
#include <glm/gtc/matrix_transform.hpp>
#include <tinyxml2.h>

#include "Graphics/GraphicsManager.h"
#include "Graphics/Mirror.h"
#include "Graphics/RModel.h"
#include "Graphics/RenderObject.h"
#include "resources/DataFile.h"
#include "resources/DataPath.h"
#include "resources/ResourceManager.h"
#include "scene/SceneManager.h"
#include "scene/SceneObject.h"
#include "vehicle/Bus.h"
#include "vehicle/ConfigFigure.h"

namespace
{
// A bus has two mirrors, a coach four; each costs a pass over the scene
// every frame its glass is seen.
constexpr size_t kMaxMirrors = 8;
// A picture's side in pixels: a mirror is a small part of the window, and a
// pass costs in proportion to its pixels.
constexpr float kMinResolution = 16.0f;
constexpr float kMaxResolution = 1024.0f;
constexpr float kMinGlass = 0.02f;
constexpr float kMaxGlass = 3.0f;
// Bus coordinates stay within this, as the other elements' do.
constexpr float kMaxBusLength = 100.0f;

const glm::vec3 kFace(0.0f, 0.0f, -1.0f);

// The glass's face turned by the element's rotation (Euler angles in
// radians, applied as a scene object applies them: x, then y, then z).
glm::vec3 turnedFace(const glm::vec3& rotation)
{
    const glm::mat4 turn = glm::rotate(glm::mat4(1.0f), rotation.x, glm::vec3(1, 0, 0)) *
                           glm::rotate(glm::mat4(1.0f), rotation.y, glm::vec3(0, 1, 0)) *
                           glm::rotate(glm::mat4(1.0f), rotation.z, glm::vec3(0, 0, 1));
    return glm::vec3(turn * glm::vec4(kFace, 0.0f));
}

// The largest picture side the driver can draw into, at most our own cap.
float resolutionCap()
{
    GLint texture = 0, renderbuffer = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &texture);
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
    const GLint driver = std::min(texture, renderbuffer);
    return driver > 0 ? std::min(kMaxResolution, float(driver)) : kMaxResolution;
}
}  // namespace

void Bus::readMirrors(const std::vector<const tinyxml2::XMLElement*>& elements)
{
    const std::string file = _busFolder + "config.xml";
    for (const tinyxml2::XMLElement* element : elements)
    {
        if (_mirrors.size() == kMaxMirrors)
        {
            logFileProblem(file, file, ": more than ", kMaxMirrors, " mirrors; the rest are left out");
            return;
        }
        readMirror(element, file);
    }
}

void Bus::readMirror(const tinyxml2::XMLElement* element, const std::string& file)
{
    const char* given = DataFile::text(element, "name");
    const std::string name = *given != '\0' ? given : "mirror" + std::to_string(_mirrors.size());
    const std::string what = "mirror " + name;
    auto vec3 = [&](const char* attribute) {
        glm::vec3 v = DataFile::vec3(element, attribute);
        for (int i = 0; i < 3; ++i)
            v[i] = heldFigure(file, what + " " + attribute, v[i], -kMaxBusLength, kMaxBusLength);
        return v;
    };
    const glm::vec3 position = vec3("position");
    const glm::vec3 rotation = vec3("rotation");

    // A mirror that faces away from the driver shows the driver nothing.
    if (glm::dot(_driverPosition - position, turnedFace(rotation)) <= 0.0f)
    {
        logFileProblem(file, file, ": ", what, " faces away from the driver's eye; the mirror is left out");
        return;
    }

    RModel* glass = nullptr;
    if (const char* glassFile = DataFile::text(element, "model"); *glassFile != '\0')
    {
        const std::string path = dataFilePath(_busFolder, glassFile, "the mirror is left out");
        glass = path.empty() ? nullptr : ResourceManager::getInstance()->loadModel(path, _texturePath);
        if (glass == nullptr || glass->getIndicesSize() == 0 || glass->getQuantumOfMeshes() == 0)
        {
            if (!path.empty())
                logFileProblem(file, file, ": ", what, ": its glass ", path,
                               glass == nullptr ? " cannot be loaded" : " has no faces to show on",
                               "; the mirror is left out");
            return;
        }
    }

    MirrorOptics optics;
    if (element->Attribute("size") != nullptr)
    {
        const glm::vec2 size = DataFile::vec2(element, "size");
        optics.size = glm::vec2(heldFigure(file, what + " size width", size.x, kMinGlass, kMaxGlass),
                                heldFigure(file, what + " size height", size.y, kMinGlass, kMaxGlass));
    }
    else if (glass != nullptr)
    {
        // The glass model's own outline, as seen from in front of it.
        const BoundingBox& bounds = glass->getBounds();
        optics.size = glm::clamp(glm::vec2(bounds.max - bounds.min), glm::vec2(kMinGlass), glm::vec2(kMaxGlass));
    }
    if (element->Attribute("resolution") != nullptr)
    {
        const glm::vec2 pixels = DataFile::vec2(element, "resolution");
        const float cap = resolutionCap();
        optics.resolution = glm::uvec2(
            unsigned(std::lround(heldFigure(file, what + " resolution width", pixels.x, kMinResolution, cap))),
            unsigned(std::lround(heldFigure(file, what + " resolution height", pixels.y, kMinResolution, cap))));
    }
    optics.fieldOfView = configFigure(file, element, "fieldOfView", 0.05f, 2.5f, optics.fieldOfView);
    optics.viewDistance = configFigure(file, element, "viewDistance", 5.0f, 1000.0f, optics.viewDistance);

    Mirror* mirror = new Mirror(glass, optics);
    // The glass has faces by now: only the picture's framebuffer can fail.
    if (!mirror->isUsable())
    {
        logFileProblem(file, file, ": ", what, ": the graphics driver cannot draw its ", optics.resolution.x, "x",
                       optics.resolution.y, " picture; the mirror is left out");
        delete mirror;
        return;
    }
    mirror->setViewer(_driverPosition);
    SceneObject* object = _sceneManager->addSceneObject(name);
    object->addComponent(GraphicsManager::getInstance()->addMirror(mirror));
    object->setPosition(position);
    object->setRotation(rotation);
    _sceneObject->addChild(object);
    _mirrors.push_back(mirror);

    if (const char* housingFile = DataFile::text(element, "housing"); *housingFile != '\0')
    {
        if (RModel* housing = loadBusModel(housingFile, _texturePath))
        {
            SceneObject* housingObject = addModelObject(name + "Housing", housing);
            housingObject->setPosition(position);
            housingObject->setRotation(rotation);
            _sceneObject->addChild(housingObject);
        }
    }
}
