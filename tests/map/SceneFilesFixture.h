#ifndef LINDORA_TESTS_SCENE_SCENEFILESFIXTURE_H
#define LINDORA_TESTS_SCENE_SCENEFILESFIXTURE_H

// A data folder written by each test (maps, object types, profiles, a model,
// a height map, a sound) with a physics world, a sound manager on OpenAL's
// null device and a scene manager, and the counts of everything a load can
// leave in the world.

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include "NullSoundDevice.h"
#include "Graphics/Fixtures3ds.h"
#include "Graphics/GraphicsManager.h"
#include "Graphics/TestImages.h"
#include "physics/PhysicalBody.h"
#include "physics/PhysicsManager.h"
#include "resources/ResourceManager.h"
#include "scene/SceneManager.h"
#include "sound/SoundComponent.h"
#include "sound/SoundManager.h"
#include "support/TestSupport.h"

namespace scenefiles
{

// The file of an object type: a Description and the given components.
inline std::string objectXml(const std::string& components)
{
    return "<Object>\n  <Description author=\"tests\" name=\"a type\" comment=\"fixture\"/>\n"
           "  <Components>\n" +
           components + "  </Components>\n</Object>\n";
}

inline std::string component(const std::string& attributes)
{
    return "    <Component " + attributes + "/>\n";
}

inline std::string object(const std::string& type, const std::string& position = "0,0,0",
                          const std::string& rotation = "0,0,0")
{
    return "    <Object name=\"" + type + "\" position=\"" + position + "\" rotation=\"" + rotation + "\"/>\n";
}

inline std::string segment(const std::string& type, const std::string& radius, const std::string& begin,
                           const std::string& end, const std::string& points, const std::string& interpolation)
{
    return "      <Segment type=\"" + type + "\" radius=\"" + radius + "\" beginPoint=\"" + begin +
           "\" endPoint=\"" + end + "\" points=\"" + points + "\" interpolation=\"" + interpolation + "\"/>\n";
}

inline std::string road(const std::string& name, const std::string& profile, const std::string& segments)
{
    return "    <Road name=\"" + name + "\" profile=\"" + profile + "\">\n" + segments + "    </Road>\n";
}

inline const char* terrainElement()
{
    return "  <Terrain heightmap=\"height.bmp\" material=\"grass\"/>\n";
}

// A scene file of the given parts; an empty part leaves its element out.
inline std::string sceneXml(const std::string& start, const std::string& terrain, const std::string& objects,
                            const std::string& roads)
{
    std::string xml = "<Scene>\n" + start + terrain;
    if (!objects.empty())
        xml += "  <Objects>\n" + objects + "  </Objects>\n";
    if (!roads.empty())
        xml += "  <Roads>\n" + roads + "  </Roads>\n";
    return xml + "</Scene>\n";
}

// A mono 16-bit PCM wave file of `samples` samples at 8 kHz.
inline std::string wav(unsigned samples)
{
    std::string s = "RIFF";
    testimages::put32(s, 36 + samples * 2);
    s += "WAVEfmt ";
    testimages::put32(s, 16);
    testimages::put16(s, 1);
    testimages::put16(s, 1);
    testimages::put32(s, 8000);
    testimages::put32(s, 16000);
    testimages::put16(s, 2);
    testimages::put16(s, 16);
    s += "data";
    testimages::put32(s, samples * 2);
    for (unsigned i = 0; i < samples; ++i)
        testimages::put16(s, (i % 16 < 8) ? 0x2000 : 0xE000);
    return s;
}

const char* const kMaterials =
    "<Materials>\n"
    "  <Material type=\"solid\" name=\"grass\" ambient=\"1,1,1,1\" diffuse=\"1,1,1,1\" specular=\"0,0,0,1\" "
    "diffuse_texture=\"\" normalmap_texture=\"\" shininess=\"1\" transparency=\"0\" offset=\"0,0\" "
    "scale=\"1,1\"/>\n"
    "  <Material type=\"solid\" name=\"asphalt\" ambient=\"1,1,1,1\" diffuse=\"1,1,1,1\" specular=\"0,0,0,1\" "
    "diffuse_texture=\"\" normalmap_texture=\"\" shininess=\"1\" transparency=\"0\" offset=\"0,0\" "
    "scale=\"1,0.1\"/>\n"
    "</Materials>\n";

const char* const kProfile =
    "<Profile>\n  <Description author=\"tests\" name=\"street\" comment=\"one lane\"/>\n"
    "  <Lanes>\n    <Lane material=\"asphalt\" x1=\"-3\" x2=\"3\" y1=\"0\" y2=\"0\"/>\n  </Lanes>\n</Profile>\n";

class SceneFilesTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // A working OpenAL that plays nowhere, whatever driver the caller's
        // environment names: the gains are read back from a real device.
        // Set before the first sound manager opens the device.
        ASSERT_TRUE(useNullSoundDevice());
    }

    SceneFilesTest() : _cwd(makeDataFolder(_root.path()))
    {
        _renderObjectsBefore = GraphicsManager::getInstance()->getRenderObjectsCount();
        _physics = new PhysicsManager();
        _sound = new SoundManager();
        _scene = std::make_unique<SceneManager>(_physics, _sound);
    }

    ~SceneFilesTest() override
    {
        _scene.reset();
        _sound->drop();
        _physics->drop();
        ResourceManager::getInstance()->clear();
    }

    static std::string makeDataFolder(const std::string& root)
    {
        std::filesystem::create_directories(root + "/data");
        return root + "/data";
    }

    // Writes below the data folder.
    void write(const std::string& path, const std::string& content) const { _root.write("data/" + path, content); }

    // The house model of the 3DS tests: drawn faces and a "Collision" part.
    void writeModel(const std::string& path) const
    {
        std::filesystem::create_directories(std::filesystem::path(_root.path() + "/data/" + path).parent_path());
        ASSERT_TRUE(fixtures3ds::write(_root.path() + "/data/" + path, fixtures3ds::houseMaterials(),
                                       fixtures3ds::houseMeshes()));
    }

    // An object type of one model and the given components after its
    // render component.
    void writeType(const std::string& type, const std::string& moreComponents) const
    {
        writeModel("Objects/" + type + "/model.3ds");
        write("Objects/" + type + "/object.xml", objectXml(component("type=\"render\" model=\"model.3ds\"") +
                                                           moreComponents));
    }

    // The map "town": a 4 x 4 height map with its material file, the
    // profile "street", and the given scene file.
    void writeMap(const std::string& scene) const
    {
        write("Maps/town/height.bmp", testimages::greyBmp(4, 4, 51));
        write("Maps/town/height_mat.xml", kMaterials);
        write("RoadProfiles/street/profile.xml", kProfile);
        write("RoadProfiles/street/profile_mat.xml", kMaterials);
        write("Maps/town/scene.xml", scene);
    }

    std::string load(const std::string& map = "town")
    {
        ::testing::internal::CaptureStdout();
        _scene->loadScene(map);
        return ::testing::internal::GetCapturedStdout();
    }

    std::string loadObject(const std::string& type, glm::vec3 position = glm::vec3(0.0f),
                           glm::vec3 rotation = glm::vec3(0.0f))
    {
        ::testing::internal::CaptureStdout();
        _scene->loadObject(type, position, rotation);
        return ::testing::internal::GetCapturedStdout();
    }

    size_t sceneObjects() const { return _scene->getSceneObjects().size(); }
    size_t bodies() const { return size_t(_physics->getPhysicalBodiesCount()); }
    size_t renderObjects() const
    {
        return GraphicsManager::getInstance()->getRenderObjectsCount() - _renderObjectsBefore;
    }
    size_t sounds() const { return _sound->getSoundComponents().size(); }

    TempDir _root;
    ScopedWorkingDirectory _cwd;
    size_t _renderObjectsBefore = 0;
    PhysicsManager* _physics = nullptr;
    SoundManager* _sound = nullptr;
    std::unique_ptr<SceneManager> _scene;
};

// Every line appears in the log as a whole line, in this order.
inline void expectLinesInOrder(const std::string& log, std::initializer_list<std::string> lines)
{
    const std::string text = "\n" + log;
    size_t at = 0;
    for (const std::string& line : lines)
    {
        const size_t found = text.find("\n" + line + "\n", at);
        ASSERT_NE(found, std::string::npos) << "missing, or out of order: \"" << line << "\"\nin:\n" << log;
        at = found + line.size() + 1;
    }
}

inline bool hasLine(const std::string& log, const std::string& line)
{
    return ("\n" + log).find("\n" + line + "\n") != std::string::npos;
}

inline PhysicalBody* bodyOf(SceneObject* object)
{
    return object != nullptr ? static_cast<PhysicalBody*>(object->getComponent(CT_PHYSICAL_BODY)) : nullptr;
}

}  // namespace scenefiles

#endif
