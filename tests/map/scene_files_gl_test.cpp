// Maps and object types that load: what they build, the log lines, the
// bodies with their collision filters, and the number readings of the files.

#include <AL/al.h>

#include "Graphics/RModel.h"
#include "Graphics/RenderObject.h"
#include "SceneFilesFixture.h"
#include "physics/CollisionGroups.h"
#include "physics/ShapeSizes.h"
#include "scene/Helpers.h"
#include "scene/TreeComponent.h"

using namespace scenefiles;

namespace
{

RModel* modelOf(SceneObject* object)
{
    auto* render = static_cast<RenderObject*>(object->getComponent(CT_RENDER_OBJECT));
    return render != nullptr ? render->getModel() : nullptr;
}

SoundComponent* soundOf(SceneObject* object)
{
    return dynamic_cast<SoundComponent*>(object->getComponent(CT_SOUND));
}

float gainOf(SoundComponent* sound)
{
    float gain = -1.0f;
    alGetSourcef(sound->getSource(), AL_GAIN, &gain);
    return gain;
}

struct Filter
{
    const char* object;
    short group;
    short mask;
    float mass;
};

}  // namespace

// Terrain, a road of a line and an arc, and one object of every kind: the
// log lines in order, the objects, each body with its group and mask as the
// broadphase sees them, and the transforms.
TEST_F(SceneFilesTest, MapWithEveryKindOfObject)
{
    writeType("crate", component("type=\"physics\" body=\"box\" halfExtents=\"0.5\" mass=\"2.5\""));
    writeType("barrel", component("type=\"physics\" body=\"dynamic\" mass=\"2.5\""));
    writeType("wall", component("type=\"physics\" body=\"static\" mass=\"40\""));
    writeType("shelter", component("type=\"physics\" body=\"bvh\""));
    writeType("tree", component("type=\"tree\""));
    writeType("fountain", component("type=\"sound\" file=\"water.wav\" looping=\"true\" playDistance=\"30\" "
                                    "volume=\"0.5\""));
    write("Objects/fountain/water.wav", wav(800));
    writeMap(sceneXml("  <Start position=\"10,1,-5\" rotation=\"0,90,0\"/>\n", terrainElement(),
                      object("crate", "1,2,3", "0,90,0") + object("barrel", "4,5,6") + object("wall") +
                          object("shelter") + object("tree") + object("fountain", "-3,0,7"),
                      road("main", "street",
                           segment("line", "0", "0,0,0", "10,0,0", "2", "lin") +
                               segment("arc", "10", "10,0,0", "20,0,0", "5", "cos"))));

    const std::string log = load();

    expectLinesInOrder(log, {"0", "*** TERRAIN DATA ***", "Heightmap: height.bmp", "Material: grass",
                             "==> SCENE OBJECT", "Name: crate", "Position: 1,2,3", "Rotation: 0,90,0", "0",
                             "*** OBJECT DATA ***", "Author: tests", "Name: a type", "Comment: fixture",
                             "COMPONENTS:", "Component: render", "Component: physics",
                             "- Creating dynamic Convex Hull collision shape",
                             "- Creating static Convex Hull collision shape",
                             "- Creating BVH Triangle Mesh collision shape", "Component: tree", "Component: sound",
                             "==> ROAD", "profile name: street", "0", "*** PROFILE DATA ***", "Author: tests",
                             "Name: street", "Comment: one lane"});
    for (const char* message : {"Start point not found!", "Object element not found!", "Description element not found",
                                "Profile element not found!", "Lanes element not found"})
        EXPECT_FALSE(hasLine(log, message)) << message;
    EXPECT_EQ(log.find("left out"), std::string::npos) << log;
    EXPECT_EQ(log.find("skipped"), std::string::npos) << log;

    EXPECT_EQ(_scene->getBusStart().position, glm::vec3(10.0f, 1.0f, -5.0f));
    EXPECT_EQ(_scene->getBusStart().rotation, glm::vec3(0.0f, 90.0f, 0.0f));

    std::vector<std::string> names;
    for (SceneObject* object : _scene->getSceneObjects())
        names.push_back(object->getName());
    EXPECT_EQ(names, (std::vector<std::string>{"terrain", "crate", "barrel", "wall", "shelter", "tree", "fountain",
                                               "main"}));
    EXPECT_EQ(renderObjects(), 8u);
    EXPECT_EQ(bodies(), 6u);
    EXPECT_EQ(sounds(), 1u);

    const Filter filters[] = {
        {"terrain", COL_GROUND, COL_MASK_GROUND, 0.0f},
        {"main", COL_GROUND, COL_MASK_GROUND, 0.0f},
        {"crate", COL_PLACED_OBJECT, COL_MASK_BOX, 2.5f},
        {"barrel", COL_PLACED_OBJECT, COL_MASK_ALL, 2.0f},  // the mass "2.5" read as an integer
        {"wall", COL_PLACED_OBJECT, COL_MASK_GROUND, 0.0f},
        {"shelter", COL_PLACED_OBJECT, COL_MASK_GROUND, 0.0f},
    };
    for (const Filter& expected : filters)
    {
        SCOPED_TRACE(expected.object);
        PhysicalBody* body = bodyOf(_scene->getSceneObject(expected.object));
        ASSERT_NE(body, nullptr);
        const btBroadphaseProxy* proxy = body->getRigidBody()->getBroadphaseHandle();
        ASSERT_NE(proxy, nullptr);
        EXPECT_EQ(proxy->m_collisionFilterGroup, expected.group);
        EXPECT_EQ(proxy->m_collisionFilterMask, expected.mask);
        EXPECT_FLOAT_EQ(body->getMass(), expected.mass);
    }
    for (const char* ground : {"terrain", "main"})
    {
        SceneObject* object = _scene->getSceneObject(ground);
        EXPECT_FLOAT_EQ(bodyOf(object)->getRigidBody()->getRestitution(), 0.9f);
        EXPECT_FLOAT_EQ(bodyOf(object)->getRigidBody()->getFriction(), 1.0f);
        // Generated models are not cached: their path is empty.
        ASSERT_NE(modelOf(object), nullptr);
        EXPECT_EQ(modelOf(object)->getPath(), "");
        EXPECT_GT(modelOf(object)->getIndicesSize(), 0u);
    }
    EXPECT_EQ(modelOf(_scene->getSceneObject("crate"))->getPath(), "Objects/crate/model.3ds");
    EXPECT_NE(_scene->getSceneObject("tree")->getComponent(CT_TREE_COMPONENT), nullptr);

    // The transform is the file's, in radians, and the bodies stand there.
    SceneObject* crate = _scene->getSceneObject("crate");
    EXPECT_EQ(crate->getPosition(), glm::vec3(1.0f, 2.0f, 3.0f));
    expectVecNear(crate->getRotation(), glm::vec3(0.0f, degToRad(90.0f), 0.0f));
    const btVector3 origin = bodyOf(crate)->getRigidBody()->getWorldTransform().getOrigin();
    expectVecNear(glm::vec3(origin.x(), origin.y(), origin.z()), glm::vec3(1.0f, 2.0f, 3.0f));
    const btVector3 barrel = bodyOf(_scene->getSceneObject("barrel"))->getRigidBody()->getWorldTransform().getOrigin();
    expectVecNear(glm::vec3(barrel.x(), barrel.y(), barrel.z()), glm::vec3(4.0f, 5.0f, 6.0f));

    SoundComponent* sound = soundOf(_scene->getSceneObject("fountain"));
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound, _sound->getSoundComponents().front());
    EXPECT_EQ(sound->getSoundType(), ST_ENVIRONMENT);
    EXPECT_TRUE(sound->isLooping());
    EXPECT_FLOAT_EQ(sound->getPlayDistance(), 30.0f);
    EXPECT_EQ(sound->getPosition(), glm::vec3(-3.0f, 0.0f, 7.0f));
    ASSERT_TRUE(SoundManager::isAvailable()) << "the gains below are read back from the device";
    EXPECT_FLOAT_EQ(gainOf(sound), 0.0f);  // the volume "0.5" read as an integer

    // A second load adds a second set; the placed objects share their
    // cached models, the generated ones are new.
    load();
    EXPECT_EQ(sceneObjects(), 16u);
    EXPECT_EQ(renderObjects(), 16u);
    EXPECT_EQ(bodies(), 12u);
    EXPECT_EQ(sounds(), 2u);
    const std::list<SceneObject*>& objects = _scene->getSceneObjects();
    EXPECT_EQ(modelOf(*std::next(objects.begin(), 9)), modelOf(crate));
    EXPECT_NE(modelOf(*std::next(objects.begin(), 8)), modelOf(objects.front()));
}

// Masses, extents, play distances and volumes: "dynamic" masses, play
// distances and volumes are integers read as by atoi, box masses and extents
// floats read as by atof (so "5e" is 5, where a stream would read nothing).
// A play distance or volume that is not a whole number says what it is read
// as: a volume of "0.5" is a silent sound.
TEST_F(SceneFilesTest, IntegerAndFloatReadings)
{
    struct Case
    {
        const char* type;
        std::string components;
        float mass;
        float halfExtent;  // box only
    };
    const Case cases[] = {
        {"dyn25", component("type=\"physics\" body=\"dynamic\" mass=\"2.5\""), 2.0f, 0.0f},
        {"dyn7", component("type=\"physics\" body=\"dynamic\" mass=\" 7kg\""), 7.0f, 0.0f},
        {"box25", component("type=\"physics\" body=\"box\" halfExtents=\"0.25\" mass=\"2.5\""), 2.5f, 0.25f},
        {"box5e", component("type=\"physics\" body=\"box\" halfExtents=\"1.5e\" mass=\"5e\""), 5.0f, 1.5f},
        // Missing attributes read as zero; the box keeps the physics
        // world's smallest size.
        {"boxnone", component("type=\"physics\" body=\"box\""), 0.0f, kMinShapeSize},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        writeType(c.type, c.components);
        loadObject(c.type);
        PhysicalBody* body = bodyOf(_scene->getSceneObject(c.type));
        ASSERT_NE(body, nullptr);
        EXPECT_FLOAT_EQ(body->getMass(), c.mass);
        if (auto* box = dynamic_cast<btBoxShape*>(body->getCollisionShape()))
        {
            // Bullet keeps the margin inside the half extents.
            const btVector3 half = box->getHalfExtentsWithMargin();
            EXPECT_NEAR(half.x(), c.halfExtent, 1e-5f);
            EXPECT_NEAR(half.z(), c.halfExtent, 1e-5f);
        }
    }

    struct SoundCase
    {
        const char* volume;
        const char* playDistance;
        float gain;
        float distance;
        std::vector<std::string> lines;
    };
    const SoundCase sounds[] = {
        {"0.5", "30", 0.0f, 30.0f, {"volume \"0.5\" is not a whole number; it is read as 0"}},
        {"3", "12.9", 3.0f, 12.0f, {"playDistance \"12.9\" is not a whole number; it is read as 12"}},
        {"", "x", 0.0f, 0.0f,
         {"playDistance \"x\" is not a whole number; it is read as 0",
          "volume \"\" is not a whole number; it is read as 0"}},
        {" 2 ", "+40", 2.0f, 40.0f, {}},
    };
    int n = 0;
    for (const SoundCase& s : sounds)
    {
        SCOPED_TRACE(s.volume);
        const std::string type = "sound" + std::to_string(n++);
        writeType(type, component(std::string("type=\"sound\" file=\"s.wav\" looping=\"no\" playDistance=\"") +
                                  s.playDistance + "\" volume=\"" + s.volume + "\""));
        write("Objects/" + type + "/s.wav", wav(100));
        const std::string log = loadObject(type);
        size_t said = 0;
        for (const std::string& line : s.lines)
        {
            const std::string whole = "Objects/" + type + "/object.xml: a sound component's " + line + "\n";
            EXPECT_NE(log.find(whole), std::string::npos) << whole << log;
        }
        for (size_t at = log.find("is not a whole number"); at != std::string::npos;
             at = log.find("is not a whole number", at + 1))
            ++said;
        EXPECT_EQ(said, s.lines.size()) << log;
        SoundComponent* sound = soundOf(_scene->getSceneObject(type));
        ASSERT_NE(sound, nullptr);
        EXPECT_FALSE(sound->isLooping());
        EXPECT_FLOAT_EQ(sound->getPlayDistance(), s.distance);
        ASSERT_TRUE(SoundManager::isAvailable());
        EXPECT_FLOAT_EQ(gainOf(sound), s.gain);
    }
}

// Two placements of one type are two objects of the type's name sharing one
// model; the first is the one found by name, and removal by name takes all
// of them, two adjacent ones included, with their render objects.
TEST_F(SceneFilesTest, PlacementsOfOneTypeShareTheModel)
{
    writeType("crate", component("type=\"physics\" body=\"box\" halfExtents=\"0.5\" mass=\"1\""));
    writeType("lamp", "");
    writeMap(sceneXml("", terrainElement(),
                      object("crate", "1,0,0") + object("lamp") + object("crate", "2,0,0") +
                          object("crate", "3,0,0"),
                      ""));
    const std::string log = load();
    EXPECT_TRUE(hasLine(log, "Start point not found!")) << log;

    const std::list<SceneObject*>& objects = _scene->getSceneObjects();
    ASSERT_EQ(objects.size(), 5u);
    SceneObject* first = *std::next(objects.begin(), 1);
    SceneObject* second = *std::next(objects.begin(), 3);
    EXPECT_EQ(first->getName(), "crate");
    EXPECT_EQ(second->getName(), "crate");
    EXPECT_EQ(_scene->getSceneObject("crate"), first);
    EXPECT_EQ(first->getPosition(), glm::vec3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(modelOf(first), modelOf(second));
    EXPECT_NE(bodyOf(first), bodyOf(second));

    _scene->removeSceneObject(std::string("crate"));
    ASSERT_EQ(sceneObjects(), 2u);
    EXPECT_EQ(objects.front()->getName(), "terrain");
    EXPECT_EQ(objects.back()->getName(), "lamp");
    EXPECT_EQ(renderObjects(), 2u);
    // The bodies belong to the physics manager, not to the objects.
    EXPECT_EQ(bodies(), 4u);
}

// Without Start the defaults stay; without Terrain nothing of the map is
// built; without a Scene root (or a file) nothing at all; without Objects or
// Roads the rest is built.
TEST_F(SceneFilesTest, MissingSceneElements)
{
    writeType("lamp", "");
    const std::string objects = object("lamp");
    const std::string roads = road("main", "street", segment("line", "0", "0,0,0", "10,0,0", "2", "lin"));
    struct Case
    {
        const char* name;
        std::string scene;
        const char* line;
        std::vector<std::string> built;
        std::vector<std::string> phases;  // reported to the load-phase listener
    };
    const std::vector<std::string> allPhases = {"scene file", "terrain", "objects", "roads"};
    const Case cases[] = {
        {"no start", sceneXml("", terrainElement(), objects, roads), "Start point not found!",
         {"terrain", "lamp", "main"}, allPhases},
        {"no terrain", sceneXml("<Start position=\"1,1,1\" rotation=\"0,0,0\"/>", "", objects, roads),
         "Terrain element not found!", {}, {"scene file"}},
        {"no root", "<Map/>", "Scene element not found!", {}, {}},
        {"no objects", sceneXml("", terrainElement(), "", roads), "Start point not found!", {"terrain", "main"}, allPhases},
        {"no roads", sceneXml("", terrainElement(), objects, ""), "Start point not found!", {"terrain", "lamp"}, allPhases},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        _scene = std::make_unique<SceneManager>(_physics, _sound);
        std::vector<std::string> phases;
        _scene->setLoadPhaseCallback([&phases](const char* phase) { phases.push_back(phase); });
        writeMap(c.scene);
        const std::string log = load();
        EXPECT_EQ(phases, c.phases);
        EXPECT_TRUE(hasLine(log, c.line)) << log;
        std::vector<std::string> names;
        for (SceneObject* object : _scene->getSceneObjects())
            names.push_back(object->getName());
        EXPECT_EQ(names, c.built);
        // The start point keeps its defaults unless the map sets it: a map
        // that stops at Terrain has read Start already.
        const glm::vec3 start = std::string(c.name) == "no terrain" ? glm::vec3(1.0f) : glm::vec3(0.0f, 3.0f, 0.0f);
        EXPECT_EQ(_scene->getBusStart().position, start);
        EXPECT_EQ(_scene->getBusStart().rotation, glm::vec3(0.0f));
    }

    // A map that is not there: LoadFile's code, then the missing root.
    _scene = std::make_unique<SceneManager>(_physics, _sound);
    const std::string log = load("nowhere");
    expectLinesInOrder(log, {std::to_string(int(tinyxml2::XML_ERROR_FILE_NOT_FOUND)), "Scene element not found!"});
    EXPECT_EQ(sceneObjects(), 0u);
}

// Component kinds and body kinds the loader does not know build nothing and
// log nothing beyond their "Component: " line.
TEST_F(SceneFilesTest, UnknownComponentsAndBodiesBuildNothing)
{
    writeType("odd", component("type=\"magic\" body=\"box\"") + component("type=\"physics\" body=\"sphere\"") +
                         component("type=\"physics\""));
    const std::string log = loadObject("odd");

    expectLinesInOrder(log, {"Component: render", "Component: magic", "Component: physics", "Component: physics"});
    const std::string afterRender = log.substr(log.find("Component: magic"));
    EXPECT_EQ(afterRender, "Component: magic\nComponent: physics\nComponent: physics\n");
    EXPECT_EQ(sceneObjects(), 1u);
    EXPECT_EQ(renderObjects(), 1u);
    EXPECT_EQ(bodies(), 0u);
    EXPECT_EQ(sounds(), 0u);
    EXPECT_EQ(_scene->getSceneObject("odd")->getComponentsCount(), 1u);
}

// A model whose hull material an exporter renamed past recognition (or that
// has none) under a hull body: one line names the object's file and the
// model, and the body is a point at the object's origin.
TEST_F(SceneFilesTest, AHullBodyOfAModelWithoutAHullIsNamed)
{
    std::vector<fixtures3ds::Material> materials = fixtures3ds::houseMaterials();
    std::vector<fixtures3ds::Mesh> meshes = fixtures3ds::houseMeshes();
    for (fixtures3ds::Material& m : materials)
        if (m.name == "Collision")
            m.name = "Collision box";
    for (fixtures3ds::Mesh& mesh : meshes)
        for (std::string& faceMaterial : mesh.faceMaterials)
            if (faceMaterial == "Collision")
                faceMaterial = "Collision box";
    std::filesystem::create_directories(_root.path() + "/data/Objects/kiosk");
    ASSERT_TRUE(fixtures3ds::write(_root.path() + "/data/Objects/kiosk/kiosk.3ds", materials, meshes));
    for (const char* body : {"static", "dynamic"})
    {
        SCOPED_TRACE(body);
        write("Objects/kiosk/object.xml", objectXml(component("type=\"render\" model=\"kiosk.3ds\"") +
                                                    component(std::string("type=\"physics\" body=\"") + body +
                                                              "\" mass=\"3\"")));
        const std::string log = loadObject("kiosk");
        EXPECT_NE(log.find(std::string("Objects/kiosk/object.xml: model Objects/kiosk/kiosk.3ds has no collision hull "
                                       "(no \"Collision\" material); its ") +
                           body + " body is a point at the object's origin"),
                  std::string::npos)
            << log;
        EXPECT_EQ(log.find("no usable points"), std::string::npos) << log;
        PhysicalBody* found = bodyOf(_scene->getSceneObject("kiosk"));
        ASSERT_NE(found, nullptr) << log;
        const auto* hull = dynamic_cast<const btConvexHullShape*>(found->getCollisionShape());
        ASSERT_NE(hull, nullptr);
        EXPECT_EQ(hull->getNumPoints(), 1);
    }
}

// An object exported from Blender: its hull material came out as
// "Collision.001". The hull is the object's body.
TEST_F(SceneFilesTest, AHullNamedByAnExporterIsTheObjectsBody)
{
    std::vector<fixtures3ds::Material> materials = fixtures3ds::houseMaterials();
    std::vector<fixtures3ds::Mesh> meshes = fixtures3ds::houseMeshes();
    for (fixtures3ds::Material& m : materials)
        if (m.name == "Collision")
            m.name = "Collision.001";
    for (fixtures3ds::Mesh& mesh : meshes)
        for (std::string& faceMaterial : mesh.faceMaterials)
            if (faceMaterial == "Collision")
                faceMaterial = "Collision.001";
    std::filesystem::create_directories(_root.path() + "/data/Objects/kiosk");
    ASSERT_TRUE(fixtures3ds::write(_root.path() + "/data/Objects/kiosk/kiosk.3ds", materials, meshes));
    write("Objects/kiosk/object.xml", objectXml(component("type=\"render\" model=\"kiosk.3ds\"") +
                                                component("type=\"physics\" body=\"static\"")));
    const std::string log = loadObject("kiosk");
    PhysicalBody* body = bodyOf(_scene->getSceneObject("kiosk"));
    ASSERT_NE(body, nullptr) << log;
    const auto* hull = dynamic_cast<const btConvexHullShape*>(body->getCollisionShape());
    ASSERT_NE(hull, nullptr) << log;
    EXPECT_EQ(hull->getNumPoints(), 12);
    EXPECT_EQ(log.find("no usable points"), std::string::npos) << log;
}
