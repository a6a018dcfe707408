// Broken, missing and hostile parts of maps and object types: each is left
// out with a line, nothing half-built stays in the world, and nothing outside
// the data folder is ever opened.

#include "Graphics/RModel.h"
#include "Graphics/RenderObject.h"
#include "SceneFilesFixture.h"

using namespace scenefiles;

namespace
{

size_t countOf(const std::string& log, const std::string& text)
{
    size_t count = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
        ++count;
    return count;
}

const char* const kRefused = "Refused path outside the data folder: ";

}  // namespace

// An object type that cannot be built whole is not built at all: no scene
// object, body, render object or sound component is left behind, whichever
// component turns out to be the broken one.
TEST_F(SceneFilesTest, BrokenObjectTypesLeaveNothingBehind)
{
    const std::string render = component("type=\"render\" model=\"model.3ds\"");
    const std::string box = component("type=\"physics\" body=\"box\" halfExtents=\"1\" mass=\"1\"");
    const std::string sound = component("type=\"sound\" file=\"s.wav\" looping=\"true\" playDistance=\"9\" "
                                        "volume=\"1\"");
    struct Case
    {
        const char* type;
        std::string file;
        const char* line;
    };
    const Case cases[] = {
        {"physicsfirst", objectXml(box + render), "the first component is \"physics\", not \"render\""},
        {"soundfirst", objectXml(sound + render + box), "the first component is \"sound\", not \"render\""},
        {"nomodel", objectXml(component("type=\"render\" model=\"absent.3ds\"") + box + sound),
         "model \"absent.3ds\" cannot be loaded; the object is skipped"},
        {"badmodel", objectXml(component("type=\"render\" model=\"bad.3ds\"") + sound),
         "model \"bad.3ds\" cannot be loaded; the object is skipped"},
        // The second render component fails after a box and a sound that
        // would already be in the world if components were built as read.
        {"laterender", objectXml(render + box + sound + component("type=\"render\" model=\"absent.3ds\"")),
         "model \"absent.3ds\" cannot be loaded; the object is skipped"},
        {"unnamedmodel", objectXml(component("type=\"render\"") + box), "a render component names no file"},
        {"nocomponents", "<Object><Description author=\"a\" name=\"b\" comment=\"c\"/></Object>",
         "no components, the object is skipped"},
        {"emptycomponents", objectXml(""), "no components, the object is skipped"},
        {"nodescription", "<Object><Components>" + render + "</Components></Object>", "Description element not found"},
        {"noroot", "<Thing/>", "Object element not found!"},
        {"notxml", "<Object><Description", "Object element not found!"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        const std::string folder = std::string("Objects/") + c.type + "/";
        writeModel(folder + "model.3ds");
        write(folder + "bad.3ds", readFile(hostileDir() + "/3ds/crash-1.3ds"));
        write(folder + "s.wav", wav(100));
        write(folder + "object.xml", c.file);

        const std::string log = loadObject(c.type);
        EXPECT_NE(log.find(c.line), std::string::npos) << log;
        EXPECT_EQ(sceneObjects(), 0u);
        EXPECT_EQ(bodies(), 0u);
        EXPECT_EQ(renderObjects(), 0u);
        EXPECT_EQ(sounds(), 0u);
        EXPECT_EQ(log.find("Component: "), std::string::npos) << log;
    }

    // A type with no folder at all: LoadFile's code, then the missing root.
    const std::string log = loadObject("absent");
    expectLinesInOrder(log, {std::to_string(int(tinyxml2::XML_ERROR_FILE_NOT_FOUND)), "Object element not found!"});
    EXPECT_EQ(sceneObjects(), 0u);
}

// Names that climb out of the data folder, or are absolute, are refused
// with one line each and treated as missing, although every file they name
// exists (in a folder beside the data folder) and would load.
TEST_F(SceneFilesTest, NamesOutsideTheDataFolderAreRefused)
{
    const std::string secret = _root.path() + "/secret";
    writeModel("../secret/model.3ds");
    _root.write("secret/object.xml", objectXml(component("type=\"render\" model=\"model.3ds\"")));
    _root.write("secret/s.wav", wav(100));
    _root.write("secret/height.bmp", testimages::greyBmp(4, 4, 51));
    _root.write("secret/profile.xml", kProfile);
    _root.write("secret/scene.xml",
                sceneXml("", "<Terrain heightmap=\"height.bmp\" material=\"grass\"/>", object("lamp"), ""));
    writeType("lamp", "");

    struct Case
    {
        const char* what;
        std::string objectName;  // loads this object type when not empty
        std::string map;         // otherwise this map, whose scene is:
        std::string scene;
        std::vector<std::string> built;
    };
    const std::string lamp = object("lamp");
    const std::string goodRoad = segment("line", "0", "0,0,0", "10,0,0", "2", "lin");
    const Case cases[] = {
        {"map climbing out", "", "../../secret", "", {}},
        {"absolute map", "", secret, "", {}},
        {"type climbing out", "../../secret", "", "", {}},
        {"absolute type", secret, "", "", {}},
        {"model climbing out", "", "town",
         sceneXml("", terrainElement(), object("outmodel") + lamp, ""), {"terrain", "lamp"}},
        {"absolute model", "", "town", sceneXml("", terrainElement(), object("absmodel") + lamp, ""),
         {"terrain", "lamp"}},
        {"sound climbing out", "", "town", sceneXml("", terrainElement(), object("outsound"), ""),
         {"terrain", "outsound"}},
        {"height map climbing out", "", "town",
         sceneXml("", "<Terrain heightmap=\"../../../secret/height.bmp\" material=\"grass\"/>", lamp, ""),
         {"lamp"}},
        {"absolute height map", "", "town",
         sceneXml("", "<Terrain heightmap=\"" + secret + "/height.bmp\" material=\"grass\"/>", lamp, ""), {"lamp"}},
        {"profile climbing out", "", "town", sceneXml("", terrainElement(), "", road("r", "../../secret", goodRoad)),
         {"terrain"}},
        {"absolute profile", "", "town", sceneXml("", terrainElement(), "", road("r", secret, goodRoad)),
         {"terrain"}},
    };
    write("Objects/outmodel/object.xml",
          objectXml(component("type=\"render\" model=\"../../../secret/model.3ds\"")));
    write("Objects/absmodel/object.xml", objectXml(component("type=\"render\" model=\"" + secret + "/model.3ds\"")));
    writeType("outsound", component("type=\"sound\" file=\"../../../secret/s.wav\" looping=\"true\" "
                                    "playDistance=\"9\" volume=\"1\""));

    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        _scene = std::make_unique<SceneManager>(_physics, _sound);
        std::string log;
        if (!c.objectName.empty())
        {
            log = loadObject(c.objectName);
        }
        else
        {
            if (!c.scene.empty())
                writeMap(c.scene);
            log = load(c.map);
        }
        EXPECT_EQ(countOf(log, kRefused), 1u) << log;
        std::vector<std::string> names;
        for (SceneObject* object : _scene->getSceneObjects())
            names.push_back(object->getName());
        EXPECT_EQ(names, c.built);
        EXPECT_EQ(sounds(), 0u);
        EXPECT_EQ(_scene->getBusStart().position, glm::vec3(0.0f, 3.0f, 0.0f));
    }
}

// Segments without geometry are left out with a line naming the road; a
// road left without segments, or whose profile gives no lanes, is not built.
// A "type" other than "arc" is a line, so a tiny radius does not matter, and
// an unknown "type" or "interpolation" word gets a line of its own.
TEST_F(SceneFilesTest, RoadsLeaveOutSegmentsWithoutGeometry)
{
    const std::string roads =
        road("main", "street",
             segment("line", "0", "0,0,0", "10,0,0", "2", "lin") +
                 segment("arc", "1", "10,0,0", "20,0,0", "5", "cos")) +
        road("bad", "street",
             segment("line", "0", "0,0,0", "10,0,0", "1", "lin") + segment("line", "0", "5,1,5", "5,3,5", "4", "lin") +
                 segment("arc", "0", "0,0,0", "10,0,0", "4", "lin")) +
        road("curvy", "street", segment("curve", "1", "0,0,0", "10,0,0", "3", "sine")) +
        road("ghost", "nowhere", segment("line", "0", "0,0,0", "10,0,0", "2", "lin"));
    // Sound segments, but too many cross-sections for the road builder,
    // which gives no triangles.
    std::string huge;
    for (int i = 0; i < 50; ++i)
        huge += segment("line", "0", std::to_string(i) + ",0,0", std::to_string(i + 1) + ",0,0", "100000", "lin");
    writeMap(sceneXml("", terrainElement(), "", roads + road("huge", "street", huge)));

    const std::string log = load();
    expectLinesInOrder(log, {"Road \"main\": segment 1 left out: an arc radius shorter than half the distance "
                             "between its ends",
                             "Road \"bad\": segment 0 left out: fewer than 2 points",
                             "Road \"bad\": segment 1 left out: begin and end at the same place in the ground plane",
                             "Road \"bad\": segment 2 left out: an arc of radius 0",
                             "Road \"bad\": no segment with geometry, the road is left out",
                             "Road \"curvy\": segment 0: type \"curve\" is neither \"line\" nor \"arc\"; it is "
                             "laid as a line",
                             "Road \"curvy\": segment 0: interpolation \"sine\" is neither \"lin\" nor \"cos\"; "
                             "its height changes linearly",
                             "Road \"ghost\": profile \"nowhere\" gives no lanes, the road is left out",
                             "Road \"huge\": no triangles were built, the road is left out"});
    EXPECT_EQ(countOf(log, "Road \"curvy\""), 2u) << log;
    EXPECT_EQ(countOf(log, "Road \"main\""), 1u) << "the known words get no line: " << log;

    std::vector<std::string> names;
    for (SceneObject* object : _scene->getSceneObjects())
        names.push_back(object->getName());
    EXPECT_EQ(names, (std::vector<std::string>{"terrain", "main", "curvy"}));
    // "main" is its one good line of 2 cross-sections: one quad.
    auto* render = static_cast<RenderObject*>(_scene->getSceneObject("main")->getComponent(CT_RENDER_OBJECT));
    EXPECT_EQ(render->getModel()->getIndicesSize(), 6u);
    EXPECT_EQ(bodies(), 3u);
}

// A height map that cannot be read gives no terrain and a line; the
// objects and roads of the map are still built.
TEST_F(SceneFilesTest, UnreadableHeightMapGivesNoTerrain)
{
    writeType("lamp", "");
    const std::string rest = object("lamp");
    const std::string roads = road("main", "street", segment("line", "0", "0,0,0", "10,0,0", "2", "lin"));
    struct Case
    {
        const char* what;
        std::string terrain;
        std::string heightmap;  // written as Maps/town/bad.tga when not empty
    };
    const Case cases[] = {
        {"not an image", "<Terrain heightmap=\"bad.tga\" material=\"grass\"/>", "no image at all"},
        {"hostile image", "<Terrain heightmap=\"bad.tga\" material=\"grass\"/>",
         readFile(hostileDir() + "/img/crash-18-bytes.tga")},
        {"missing file", "<Terrain heightmap=\"absent.bmp\" material=\"grass\"/>", ""},
        {"no attribute", "<Terrain material=\"grass\"/>", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        _scene = std::make_unique<SceneManager>(_physics, _sound);
        writeMap(sceneXml("", c.terrain, rest, roads));
        if (!c.heightmap.empty())
            write("Maps/town/bad.tga", c.heightmap);
        const std::string log = load();
        EXPECT_NE(log.find("No terrain: the height map"), std::string::npos) << log;
        std::vector<std::string> names;
        for (SceneObject* object : _scene->getSceneObjects())
            names.push_back(object->getName());
        EXPECT_EQ(names, (std::vector<std::string>{"lamp", "main"}));
    }
}

// A scene manager without a physics or a sound manager builds the rest and
// says what it left out.
TEST_F(SceneFilesTest, WithoutPhysicsOrSoundManagers)
{
    writeType("fountain", component("type=\"physics\" body=\"static\"") +
                              component("type=\"sound\" file=\"s.wav\" looping=\"true\" playDistance=\"9\" "
                                        "volume=\"1\""));
    write("Objects/fountain/s.wav", wav(100));
    writeMap(sceneXml("", terrainElement(), object("fountain"), ""));

    _scene = std::make_unique<SceneManager>(nullptr, nullptr);
    const std::string log = load();
    EXPECT_TRUE(hasLine(log, "No physics world: the \"static\" body is left out")) << log;
    EXPECT_TRUE(hasLine(log, "No sound manager: the sound Objects/fountain/s.wav is left out")) << log;
    ASSERT_EQ(sceneObjects(), 2u);
    EXPECT_EQ(renderObjects(), 2u);
    EXPECT_EQ(bodies(), 0u);
    EXPECT_EQ(sounds(), 0u);
    EXPECT_EQ(_scene->getSceneObject("terrain")->getComponentsCount(), 1u);
    EXPECT_EQ(_scene->getSceneObject("fountain")->getComponentsCount(), 1u);
}

// The hostile samples as scene, object and profile files, models and
// sounds: ordinary bad data, refused by the readers below the loader, and
// the loader goes on.
TEST_F(SceneFilesTest, HostileFilesAreOrdinaryBadData)
{
    const std::string road0 = road("main", "street", segment("line", "0", "0,0,0", "10,0,0", "2", "lin"));
    for (const char* xml : {"crash-1.xml", "cve50614.xml", "cve50615.xml"})
    {
        SCOPED_TRACE(xml);
        _scene = std::make_unique<SceneManager>(_physics, _sound);
        const std::string content = readFile(hostileDir() + "/xml/" + xml);
        writeMap(content);
        EXPECT_TRUE(hasLine(load(), "Scene element not found!"));
        write("Objects/hostile/object.xml", content);
        EXPECT_TRUE(hasLine(loadObject("hostile"), "Object element not found!"));
        writeMap(sceneXml("", terrainElement(), "", road0));
        write("RoadProfiles/street/profile.xml", content);
        const std::string log = load();
        EXPECT_TRUE(hasLine(log, "Profile element not found!")) << log;
        EXPECT_EQ(sceneObjects(), 1u);  // the terrain; the road has no lanes
    }

    for (const std::string model : {"crash-2", "hang-1"})
    {
        SCOPED_TRACE(model);
        const std::string type = "model-" + model;
        write("Objects/" + type + "/m.3ds", readFile(hostileDir() + "/3ds/" + model + ".3ds"));
        write("Objects/" + type + "/object.xml", objectXml(component("type=\"render\" model=\"m.3ds\"")));
        EXPECT_NE(loadObject(type).find("cannot be loaded; the object is skipped"), std::string::npos);
    }

    // A sound file that is refused leaves a silent component, as one that
    // cannot be read does: the object is whole.
    _scene = std::make_unique<SceneManager>(_physics, _sound);
    const size_t soundsBefore = sounds();
    writeType("noisy", component("type=\"sound\" file=\"bad.wav\" looping=\"true\" playDistance=\"9\" volume=\"1\""));
    write("Objects/noisy/bad.wav", readFile(hostileDir() + "/snd/huge-alloc.wav"));
    loadObject("noisy");
    ASSERT_EQ(sounds(), soundsBefore + 1);
    SoundComponent* sound = _sound->getSoundComponents().back();
    EXPECT_EQ(sound->getBuffer(), 0u);
    EXPECT_EQ(sound->getSceneObject(), _scene->getSceneObject("noisy"));
}
