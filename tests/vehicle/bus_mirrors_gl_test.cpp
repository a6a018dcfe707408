// The bus's exterior mirrors as its configuration file gives them: the
// default bus's pair, what their pictures show behind the bus, and what a
// file with bad mirror values gets.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../../bench/drive/DriveRig.h"
#include "../Graphics/RenderTestSupport.h"
#include "Graphics/FBO.h"
#include "Graphics/GraphicsManager.h"
#include "Graphics/Mirror.h"
#include "Graphics/Renderer.h"
#include "TestSupport.h"
#include "resources/ResourceManager.h"

namespace
{

class BusMirrorsTest : public ::testing::Test
{
protected:
    BusMirrorsTest() : _cwd(LINDORA_DATA_BUILD_DIR) { _old = std::cout.rdbuf(_sink.rdbuf()); }
    ~BusMirrorsTest() override { std::cout.rdbuf(_old); }

    bool logged(const std::string& text) const { return _sink.str().find(text) != std::string::npos; }

    // Buses/Test/config.xml in a data folder of the test's own beside a copy
    // of the default bus (whose models it borrows) and the parts.
    void writeBus(const std::string& mirrors)
    {
        if (_data == nullptr)
            _data = std::make_unique<PrivateDataFolder>(LINDORA_DATA_BUILD_DIR,
                                                        std::initializer_list<const char*>{"Buses/CityLiner", "Parts"});
        _data->write("Buses/Test/config.xml", ownBusConfig("  <driver position=\"0.68,1.62,4.78\" />\n" + mirrors));
    }

    ScopedWorkingDirectory _cwd;
    std::unique_ptr<PrivateDataFolder> _data;  // left before _cwd
    std::stringstream _sink;  // the loaders' log
    std::streambuf* _old;
};

// Where in a mirror's picture the pixels near a colour lie: their mean u
// (0 at the viewer's left) and their share of the picture; u is -1 when
// there are none.
struct Found
{
    float u = -1.0f;
    float share = 0.0f;
};

bool near(const unsigned char* pixel, std::array<int, 3> rgb)
{
    return std::abs(pixel[0] - rgb[0]) < 40 && std::abs(pixel[1] - rgb[1]) < 40 && std::abs(pixel[2] - rgb[2]) < 40;
}

template <typename Wanted>
Found find(RTexture2D* picture, Wanted wanted)
{
    const int w = int(picture->getSize().x), h = int(picture->getSize().y);
    std::vector<unsigned char> pixels(size_t(w) * size_t(h) * 4);
    picture->bind();
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    double sum = 0.0;
    int count = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (wanted(&pixels[(size_t(y) * size_t(w) + size_t(x)) * 4]))
                sum += x + 0.5, ++count;
    Found found;
    if (count > 0)
        found = {float(sum / count / w), float(count) / float(w * h)};
    return found;
}

const std::array<int, 3> kMagenta = {255, 0, 255};
const std::array<int, 3> kClear = {179, 179, 255};

}  // namespace

TEST_F(BusMirrorsTest, TheDefaultBusHasAMirrorOnEachSideLookingBackAlongIt)
{
    drive::World world("CityLiner");
    Bus* bus = world.bus;
    EXPECT_FALSE(logged("config.xml: ")) << "the default bus's file has no problem";
    ASSERT_EQ(bus->getMirrorCount(), 2u);
    const glm::mat4 toBus = glm::inverse(bus->getSceneObject()->getGlobalTransformMatrix());
    for (size_t i = 0; i < 2; ++i)
    {
        Mirror* mirror = bus->getMirror(i);
        const float side = i == 0 ? 1.0f : -1.0f;  // the left side is +x
        SCOPED_TRACE(i == 0 ? "left" : "right");
        EXPECT_EQ(mirror->getSceneObject()->getParent(), bus->getSceneObject());
        EXPECT_EQ(mirror->getViewer(), bus->getDriverPosition());
        EXPECT_EQ(mirror->getOptics().resolution, glm::uvec2(192, 256));
        EXPECT_TRUE(mirror->isUsable());
        const std::string housing = mirror->getSceneObject()->getName() + "Housing";
        ASSERT_NE(world.scene->getSceneObject(housing), nullptr) << housing;

        // Outside the body, ahead of the driver on its side, and looking
        // back past the body, a little outwards.
        const MirrorView view = mirror->getView();
        const glm::vec3 glass = glm::vec3(toBus * glm::vec4(view.eye, 1.0f));
        const glm::vec3 forward = -glm::vec3(glm::inverse(view.view)[2]);
        const glm::vec3 looking = glm::vec3(toBus * glm::vec4(forward, 0.0f));
        EXPECT_GT(side * glass.x, 1.275f);
        EXPECT_GT(glass.z, bus->getDriverPosition().z);
        EXPECT_LT(looking.z, -0.95f);
        EXPECT_GT(side * looking.x, 0.05f);
        EXPECT_LT(side * looking.x, 0.35f);
    }

    drive::World manual("CityLinerManual");
    EXPECT_EQ(manual.bus->getMirrorCount(), 0u);
}

// A magenta board some 20 m behind the bus and out to one side shows in
// that side's mirror towards the glass's outer edge, as a mirror shows it
// (a camera looking back without the swap would show it at the inner
// edge), and the bus's own side runs along the inner edge.
TEST_F(BusMirrorsTest, EachMirrorShowsWhatIsBehindTheBusOnItsSide)
{
    Renderer* renderer = new Renderer(64, 48);  // the shaders of the build's data folder
    drive::World world("CityLiner");
    ASSERT_EQ(world.bus->getMirrorCount(), 2u);
    GraphicsManager* graphics = GraphicsManager::getInstance();
    SceneObject* sun = world.scene->addSceneObject("sun");
    sun->addComponent(graphics->addDirectionalLight(glm::vec3(1.0f), 1.0f, 0.0f));
    std::unique_ptr<RTexture> magenta(rendertest::solidTexture({255, 0, 255, 255}));
    std::unique_ptr<RModel> board(rendertest::quadModel(rendertest::whiteMaterial(ST_SOLID, magenta.get()), 0, 1.0f));

    for (size_t i = 0; i < 2; ++i)
    {
        const float side = i == 0 ? 1.0f : -1.0f;
        SCOPED_TRACE(i == 0 ? "left" : "right");
        SceneObject* object = world.scene->addSceneObject("board");
        object->addComponent(graphics->addRenderObject(new RenderObject(board.get())));
        // The bus stands at z = -600 facing +z; its mirrors at z = -594.
        object->setPosition(side * 9.0f, 1.5f, -615.0f);

        Mirror* mirror = world.bus->getMirror(i);
        renderer->render(graphics->getMirrorRenderData(mirror));
        const Found found = find(mirror->getPicture(), [](const unsigned char* p) { return near(p, kMagenta); });
        ASSERT_GT(found.share, 0.0f) << "the board is not in the picture";
        // The viewer's left is the outer edge of the left mirror, the inner
        // edge of the right one.
        if (side > 0)
            EXPECT_LT(found.u, 0.45f);
        else
            EXPECT_GT(found.u, 0.55f);
        // Around it the clear colour (no ground is drawn here), and the
        // bus's own side along the inner edge.
        const Found body = find(mirror->getPicture(),
                                [](const unsigned char* p) { return !near(p, kMagenta) && !near(p, kClear); });
        ASSERT_GT(body.share, 0.0f) << "the bus's side is not in the picture";
        if (side > 0)
            EXPECT_GT(body.u, 0.5f);
        else
            EXPECT_LT(body.u, 0.5f);
        world.scene->removeSceneObject(object);
    }
    renderer->drop();
}

TEST_F(BusMirrorsTest, BadMirrorValuesAreHeldOrTheMirrorLeftOut)
{
    const std::string file = "Buses/Test/config.xml: ";
    struct Case
    {
        const char* name;
        std::string element;
        std::vector<std::string> lines;
        size_t mirrors;
    };
    const std::string at = "position=\"1.45,1.78,6.25\" rotation=\"-0.0882,0.1416,0\" ";
    const std::string nine = [&at] {
        std::string all;
        for (int i = 0; i < 9; ++i)
            all += "<mirror " + at + "/>\n";
        return all;
    }();
    const Case cases[] = {
        {"a picture too large and too small", "<mirror name=\"m\" " + at + "resolution=\"4000,10\" />",
         {"mirror m resolution width 4000 is outside 16 to 1024; 1024 is used",
          "mirror m resolution height 10 is outside 16 to 1024; 16 is used"},
         1},
        {"a glass of no size and a huge one", "<mirror name=\"m\" " + at + "size=\"0,9\" />",
         {"mirror m size width 0 is outside 0.02 to 3; 0.02 is used",
          "mirror m size height 9 is outside 0.02 to 3; 3 is used"},
         1},
        {"a field of view and a distance out of range",
         "<mirror name=\"m\" " + at + "fieldOfView=\"3\" viewDistance=\"-1\" />",
         {"mirror fieldOfView 3 is outside 0.05 to 2.5; 2.5 is used", "mirror viewDistance -1 is outside 5 to 1000"},
         1},
        {"a place far off the bus", "<mirror name=\"m\" position=\"1e9,1.78,6.25\" rotation=\"-0.0882,0.1416,0\" />",
         {"mirror m position 1e+09 is outside -100 to 100; 100 is used"},
         1},
        {"a glass facing forwards", "<mirror name=\"m\" position=\"1.45,1.78,6.25\" rotation=\"0,3.1416,0\" />",
         {"mirror m faces away from the driver's eye; the mirror is left out"},
         0},
        {"a glass model that is not there", "<mirror name=\"m\" " + at + "model=\"nothing.3ds\" />",
         {"mirror m: its glass Buses/Test/nothing.3ds cannot be loaded; the mirror is left out"},
         0},
        {"a glass model outside the data folder", "<mirror name=\"m\" " + at + "model=\"/etc/passwd\" />",
         {"Refused path outside the data folder: \"/etc/passwd\"; the mirror is left out"},
         0},
        {"a housing that is not there", "<mirror name=\"m\" " + at + "housing=\"nothing.3ds\" />",
         {"Buses/Test/nothing.3ds: the bus model cannot be loaded"},
         1},
        {"nine mirrors", nine, {"more than 8 mirrors; the rest are left out"}, 8},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        _sink.str("");
        writeBus(c.element + "\n");
        {
            drive::World world("Test");
            EXPECT_EQ(world.bus->getMirrorCount(), c.mirrors);
            EXPECT_EQ(GraphicsManager::getInstance()->getMirrorsCount(), c.mirrors);
            for (const std::string& line : c.lines)
                EXPECT_TRUE(logged(line)) << line << "\n" << _sink.str();
        }
        EXPECT_EQ(GraphicsManager::getInstance()->getMirrorsCount(), 0u) << "the mirrors go with the bus's objects";
    }
}

// A glass model's meshes are copied for the mirror: the cached model (which
// another object may show) keeps its own materials.
TEST_F(BusMirrorsTest, AGlassModelShowsThePictureOnACopyOfItsMeshes)
{
    writeBus("<mirror name=\"m\" position=\"1.45,1.78,6.25\" rotation=\"-0.0882,0.1416,0\" "
             "model=\"../CityLiner/indicator.3ds\" />\n");
    drive::World world("Test");
    ASSERT_EQ(world.bus->getMirrorCount(), 1u);
    Mirror* mirror = world.bus->getMirror(0);
    RModel* cached = ResourceManager::getInstance()->loadModel("Buses/Test/../CityLiner/indicator.3ds", "");
    ASSERT_NE(cached, nullptr);
    ASSERT_NE(mirror->getModel(), cached);
    ASSERT_EQ(mirror->getModel()->getQuantumOfMeshes(), cached->getQuantumOfMeshes());
    EXPECT_EQ(mirror->getModel()->getIndicesSize(), cached->getIndicesSize());
    EXPECT_EQ(mirror->getModel()->getMesh(0)->material.shader, ST_MIRROR);
    EXPECT_EQ(mirror->getModel()->getMesh(0)->material.diffuseTexture, mirror->getPicture());
    EXPECT_NE(cached->getMesh(0)->material.shader, ST_MIRROR);
    // Without a size the glass takes the model's outline: the lens is
    // 10 cm x 9 cm across x and y.
    EXPECT_NEAR(mirror->getOptics().size.x, 0.10f, 1e-3f);
    EXPECT_NEAR(mirror->getOptics().size.y, 0.09f, 1e-3f);
}
