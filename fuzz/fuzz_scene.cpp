// Scene files ("Maps/m/scene.xml") through SceneManager::loadScene, in a
// world made per input: the terrain, placed objects and roads the file asks
// for are built from a fixed set of small files, every model shown must be
// sound, one physics step must leave every object at a finite place, and
// nothing outside the data folder may be opened.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include <tinyxml2.h>

#include "FuzzSupport.h"
#include "FuzzWorld.h"
#include "scene/Helpers.h"
#include "scene/SceneManager.h"

namespace
{

const char* const kScene = "Maps/m/scene.xml";
// Cross-sections over all the roads of one input. The loader allows
// 100,000 per segment and about 4 million vertices per road; in this build
// 20,000 cross-sections of one lane take about 3 s to build, mend and upload,
// which would slow the search to a crawl without reaching new code (the
// caps themselves are unit-tested).
constexpr long kMaxPointsPerInput = 2000;

// The cross-sections the file asks for, read as the loader reads them.
long pointsAsked(const uint8_t* data, size_t size)
{
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    if (document.Parse(reinterpret_cast<const char*>(data), size) != tinyxml2::XML_SUCCESS)
        return 0;
    const tinyxml2::XMLElement* scene = document.FirstChildElement("Scene");
    const tinyxml2::XMLElement* roads = scene != nullptr ? scene->FirstChildElement("Roads") : nullptr;
    if (roads == nullptr)
        return 0;
    long total = 0;
    for (const tinyxml2::XMLElement* road = roads->FirstChildElement("Road"); road != nullptr;
         road = road->NextSiblingElement("Road"))
        for (const tinyxml2::XMLElement* segment = road->FirstChildElement("Segment"); segment != nullptr;
             segment = segment->NextSiblingElement("Segment"))
            total += std::max(0, toInt(segment->Attribute("points")));
    return total;
}

const char* const kMaterials =
    "<Materials>\n"
    "  <Material type=\"solid\" name=\"Grass\" ambient=\"1,1,1,1\" diffuse=\"1,1,1,1\" specular=\"0,0,0,1\" "
    "diffuse_texture=\"paint.bmp\" normalmap_texture=\"\" shininess=\"1\" transparency=\"0\" offset=\"0,0\" "
    "scale=\"4,4\"/>\n"
    "  <Material type=\"solid\" name=\"Asphalt\" ambient=\"1,1,1,1\" diffuse=\"1,1,1,1\" specular=\"0,0,0,1\" "
    "diffuse_texture=\"paint.bmp\" normalmap_texture=\"\" shininess=\"1\" transparency=\"0\" offset=\"0,0\" "
    "scale=\"1,0.1\"/>\n"
    "</Materials>\n";

void writeObjectType(const std::string& type, const std::string& components)
{
    fuzz::writeModel("Objects/" + type + "/model.3ds");
    fuzz::writeFile("Objects/" + type + "/object.xml",
                    "<Object>\n  <Description author=\"fuzz\" name=\"" + type +
                        "\" comment=\"\"/>\n  <Components>\n"
                        "    <Component type=\"render\" model=\"model.3ds\"/>\n" +
                        components + "  </Components>\n</Object>\n");
}

void writeProfile(const std::string& name, const std::string& lanes)
{
    fuzz::writeFile("RoadProfiles/" + name + "/profile.xml",
                    "<Profile>\n  <Description author=\"fuzz\" name=\"" + name + "\" comment=\"\"/>\n  <Lanes>\n" +
                        lanes + "  </Lanes>\n</Profile>\n");
    fuzz::writeFile("RoadProfiles/" + name + "/profile_mat.xml", kMaterials);
    fuzz::writeTexture("RoadProfiles/" + name + "/paint.bmp");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::initialize(argc, argv);
    fuzz::openWorld("fuzz_scene");

    fuzz::writeGreyBmp("Maps/m/height.bmp", 8, 8, 30);
    fuzz::writeGreyBmp("Maps/m/flat.bmp", 2, 2, 0);
    fuzz::writeFile("Maps/m/height_mat.xml", kMaterials);
    fuzz::writeFile("Maps/m/flat_mat.xml", kMaterials);
    fuzz::writeTexture("Maps/m/paint.bmp");

    writeObjectType("Box", "    <Component type=\"physics\" body=\"box\" halfExtents=\"0.5\" mass=\"2\"/>\n");
    writeObjectType("Hull", "    <Component type=\"physics\" body=\"dynamic\" mass=\"3\"/>\n"
                            "    <Component type=\"sound\" file=\"water.wav\" looping=\"true\" playDistance=\"30\" "
                            "volume=\"1\"/>\n");
    fuzz::writeWav("Objects/Hull/water.wav", 64);
    writeObjectType("Tree", "    <Component type=\"tree\"/>\n"
                            "    <Component type=\"physics\" body=\"static\"/>\n");
    writeObjectType("Shed", "    <Component type=\"physics\" body=\"bvh\"/>\n");
    writeProfile("Street", "    <Lane material=\"Asphalt\" x1=\"-3\" x2=\"3\" y1=\"0\" y2=\"0\"/>\n");
    writeProfile("Kerbs", "    <Lane material=\"Grass\" x1=\"-4\" x2=\"-3\" y1=\"0.15\" y2=\"0.15\"/>\n"
                          "    <Lane material=\"Asphalt\" x1=\"-3\" x2=\"3\" y1=\"0\" y2=\"0\"/>\n");

    fuzz::plantOutsideFiles();
    for (const char* link : {"Maps/out", "Maps/m/out", "Objects/out", "Objects/Box/out", "RoadProfiles/out"})
        fuzz::linkOutside(link);
    fuzz::watchOutside();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (pointsAsked(data, size) > kMaxPointsPerInput)
        return 0;
    fuzz::writeFile(kScene, data, size);
    {
        fuzz::World world;
        world.scene->loadScene("m");
        const BusStart& start = world.scene->getBusStart();
        for (int i = 0; i < 3; ++i)
            if (!std::isfinite(start.position[i]) || !std::isfinite(start.rotation[i]))
                fuzz::fail("the start point is not finite");
        world.requireSoundModels();
        world.stepAndCheck();
    }
    fuzz::requireNothingOutsideTouched();
    return 0;
}
