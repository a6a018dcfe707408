#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "scene/Helpers.h"
#include "Graphics/CameraStatic.h"
#include "Graphics/GraphicsManager.h"
#include "Graphics/OGLDriver.h"
#include "Graphics/RShader.h"
#include "RenderTestSupport.h"
#include "gui/FontLoader.h"
#include "gui/GUIManager.h"
#include "gui/Image.h"
#include "gui/GUIVertex.h"
#include "gui/Label.h"
#include "scene/Cube.h"
#include "scene/SceneObject.h"
#include "scene/TreeComponent.h"

namespace
{

using rendertest::kClearColour;
using rendertest::describe;
using rendertest::DrawTest;
using rendertest::Framebuffer;
using rendertest::near;
using rendertest::Pixel;
using rendertest::RendererSuite;
using rendertest::quadModel;
using rendertest::solidTexture;
using rendertest::whiteMaterial;

const std::array<unsigned char, 4> WHITE = {255, 255, 255, 255};

// Of the program that drew `type` in a frame lit by one directional light.
GLint samplerUnit(Renderer* renderer, ShaderType type, const char* name)
{
    const GLuint program = renderer->getSunShader(type)->getProgram();
    GLint unit = -1;
    glGetUniformiv(program, glGetUniformLocation(program, name), &unit);
    return unit;
}

struct LightingCase
{
    const char* name;
    LightType type;
    float ambient, diffuse;
    glm::vec3 lightPosition;
    glm::vec3 lightRotation;
    LightAttenuation attenuation;
    glm::vec4 specular;  // material specular colour
    float shininess;
    Pixel expected;
};

class Lighting : public DrawTest, public ::testing::WithParamInterface<LightingCase>
{
};

// A white quad 5 units ahead, facing the camera: the centre pixel shows the
// light that reaches it.
TEST_P(Lighting, CentrePixelShowsTheLightThatReachesTheQuad)
{
    const LightingCase& c = GetParam();
    Material material = whiteMaterial(ST_SOLID, texture(WHITE));
    material.specularColor = c.specular;
    material.shininess = c.shininess;
    add(quadModel(material, 5.0f));
    Light* made = light(c.type, c.ambient, c.diffuse);
    made->setAttenuation(c.attenuation);
    _lightObject.setPosition(c.lightPosition);
    _lightObject.setRotation(c.lightRotation);

    const Pixel pixel = draw();
    EXPECT_TRUE(near(pixel, c.expected)) << describe(pixel) << " expected " << describe(c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Lighting,
    ::testing::Values(
        // Ambient 0.1 + diffuse 0.5 head-on.
        LightingCase{"DirectionalHeadOn", LT_DIRECTIONAL, 0.1f, 0.5f, {0, 0, 0}, {0, 0, 0}, {}, {0, 0, 0, 0}, 0,
                     {153, 153, 153, 255}},
        // 60 degrees off the normal: half the diffuse.
        LightingCase{"DirectionalSlanted", LT_DIRECTIONAL, 0.1f, 0.5f, {0, 0, 0}, {0, kPi / 3, 0}, {}, {0, 0, 0, 0}, 0,
                     {89, 89, 89, 255}},
        // From behind the quad only the ambient part is left.
        LightingCase{"DirectionalFromBehind", LT_DIRECTIONAL, 0.1f, 0.5f, {0, 0, 0}, {0, kPi, 0}, {}, {0, 0, 0, 0}, 0,
                     {26, 26, 26, 255}},
        // Two units away with 1 + 0.5 d: half the light.
        LightingCase{"PointAttenuated", LT_POINT, 0.0f, 1.0f, {0, 0, 3}, {0, 0, 0}, {1, 0.5f, 0}, {0, 0, 0, 0}, 0,
                     {128, 128, 128, 255}},
        LightingCase{"SpotInsideTheCone", LT_SPOT, 0.0f, 0.8f, {0, 0, 3}, {0, 0, 0}, {1, 0, 0}, {0, 0, 0, 0}, 0,
                     {204, 204, 204, 255}},
        // Turned away, the quad is outside the cone: not even ambient.
        LightingCase{"SpotTurnedAway", LT_SPOT, 0.3f, 0.8f, {0, 0, 3}, {0, kPi, 0}, {1, 0, 0}, {0, 0, 0, 0}, 0,
                     {0, 0, 0, 255}},
        // Material files hold the 3DS shininess times 255. Head-on the
        // highlight is whole whatever its width: 0.1 + 0.5 + 0.5 x 0.5.
        LightingCase{"SpecularHeadOn", LT_DIRECTIONAL, 0.1f, 0.5f, {0, 0, 0}, {0, 0, 0}, {}, {0.5f, 0.5f, 0.5f, 1},
                     63.75f, {217, 217, 217, 255}},
        // Light 20 degrees off the normal, the eye on it: the halfway vector
        // is 10 degrees off, so diffuse 0.5 cos 20 = 0.470 plus the highlight
        // 0.5 cos(10)^e, the exponent e going from 1 at shininess 0 to 128
        // at 255: 0.492 at e = 1, 0.489 at 1.5, 0.186 at 64.5, 0.070 at 128.
        LightingCase{"SpecularBroadest", LT_DIRECTIONAL, 0.0f, 0.5f, {0, 0, 0}, {0, kPi / 9, 0}, {}, {1, 1, 1, 1}, 0.0f,
                     {245, 245, 245, 255}},
        LightingCase{"SpecularJustBelowOne", LT_DIRECTIONAL, 0.0f, 0.5f, {0, 0, 0}, {0, kPi / 9, 0}, {}, {1, 1, 1, 1},
                     0.99f, {244, 244, 244, 255}},
        LightingCase{"SpecularOne", LT_DIRECTIONAL, 0.0f, 0.5f, {0, 0, 0}, {0, kPi / 9, 0}, {}, {1, 1, 1, 1}, 1.0f,
                     {244, 244, 244, 255}},
        LightingCase{"SpecularMiddle", LT_DIRECTIONAL, 0.0f, 0.5f, {0, 0, 0}, {0, kPi / 9, 0}, {}, {1, 1, 1, 1}, 127.5f,
                     {167, 167, 167, 255}},
        LightingCase{"SpecularSharpest", LT_DIRECTIONAL, 0.0f, 0.5f, {0, 0, 0}, {0, kPi / 9, 0}, {}, {1, 1, 1, 1},
                     255.0f, {138, 138, 138, 255}}),
    [](const ::testing::TestParamInfo<LightingCase>& param) { return param.param.name; });

// Off the highlight's centre, a higher shininess never gives more light:
// the highlight only narrows across the whole range material files hold,
// and a hand-written value past it is held at the narrowest.
TEST_F(DrawTest, HighlightNarrowsSteadilyAsShininessGrows)
{
    Material material = whiteMaterial(ST_SOLID, texture(WHITE));
    material.diffuseColor = glm::vec4(0.0f);
    material.specularColor = glm::vec4(1.0f);
    add(quadModel(material, 5.0f));
    light(LT_DIRECTIONAL, 0.0f, 1.0f);
    _lightObject.setRotation(0.0f, kPi / 9, 0.0f);

    int previous = 256;
    for (float shininess : {0.0f, 0.5f, 0.99f, 1.0f, 2.0f, 5.0f, 25.5f, 63.75f, 127.5f, 178.5f, 254.0f, 255.0f})
    {
        _models.back()->getMesh(0)->material.shininess = shininess;
        const int value = draw()[0];
        EXPECT_LE(value, previous) << "shininess " << shininess;
        previous = value;
    }
    EXPECT_LT(previous, 100) << "the narrowest highlight is still wide";
    _models.back()->getMesh(0)->material.shininess = 1000.0f;
    EXPECT_EQ(draw()[0], previous);
}

TEST_F(DrawTest, ColouredLightTintsAndNoLightLeavesBlack)
{
    add(quadModel(whiteMaterial(ST_SOLID, texture(WHITE)), 5.0f));
    EXPECT_TRUE(near(draw(), {0, 0, 0, 255})) << describe(draw());
    light(LT_DIRECTIONAL, 0.0f, 1.0f, glm::vec3(1, 0, 0));
    EXPECT_TRUE(near(draw(), {255, 0, 0, 255})) << describe(draw());
}

TEST_F(DrawTest, UntexturedMaterialShowsItsColours)
{
    Material material = whiteMaterial(ST_NO_TEXTURE, nullptr);
    material.ambientColor = glm::vec4(0, 0, 1, 1);
    material.diffuseColor = glm::vec4(0, 1, 0, 1);
    add(quadModel(material, 5.0f));
    light(LT_DIRECTIONAL, 0.4f, 0.6f);
    const Pixel pixel = draw();
    EXPECT_TRUE(near(pixel, {0, 153, 102, 255})) << describe(pixel);
}

// A material without a diffuse texture (a material its file lacks comes
// out "solid" without one) draws in its colours alone, whatever texture the
// mesh before it left on the unit: here a red one with no alpha, which would
// tint the mesh or cut it away.
class WithoutTexture : public DrawTest, public ::testing::WithParamInterface<ShaderType>
{
};

TEST_P(WithoutTexture, MeshDrawsInItsColoursAfterATexturedOne)
{
    light(LT_DIRECTIONAL, 1.0f, 0.0f);
    add(quadModel(whiteMaterial(ST_SOLID, texture({255, 0, 0, 0})), 8.0f));
    Material bare = whiteMaterial(GetParam(), nullptr);
    bare.ambientColor = glm::vec4(0.0f, 0.5f, 1.0f, 1.0f);
    add(quadModel(bare, 5.0f, 0.5f));  // small, around the centre

    Framebuffer target(kWidth, kHeight);
    drawInto(target);
    EXPECT_TRUE(near(target.pixel(2, 2), {255, 0, 0, 255})) << describe(target.pixel(2, 2));
    EXPECT_TRUE(near(target.centre(), {0, 128, 255, 255})) << describe(target.centre());
}

std::string shaderName(const ::testing::TestParamInfo<ShaderType>& info)
{
    static const char* const names[] = {"Solid", "NoTexture", "NormalMapping", "AlphaTest", "Transparency",
                                        "Tree", "GUI", "Label", "Sky"};
    return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(Kinds, WithoutTexture,
                         ::testing::Values(ST_SOLID, ST_NORMALMAPPING, ST_ALPHA_TEST, ST_TRANSPARENCY, ST_TREE),
                         shaderName);

TEST_F(DrawTest, NormalMapTurnsTheNormalAlongTheTangent)
{
    Material flat = whiteMaterial(ST_NORMALMAPPING, texture(WHITE));
    flat.normalmapTexture = texture({128, 128, 255, 255});
    add(quadModel(flat, 5.0f));
    light(LT_DIRECTIONAL, 0.1f, 0.5f);
    EXPECT_TRUE(near(draw(), {153, 153, 153, 255})) << describe(draw());
    // Units: the normal map first, then the diffuse texture.
    EXPECT_EQ(samplerUnit(renderer, ST_NORMALMAPPING, "NormalmapTexture"), 0);
    EXPECT_EQ(samplerUnit(renderer, ST_NORMALMAPPING, "Texture"), 1);

    // A map pointing along the tangent leaves the head-on light grazing.
    _shown.clear();
    Material tilted = flat;
    tilted.normalmapTexture = texture({255, 128, 128, 255});
    add(quadModel(tilted, 5.0f));
    EXPECT_TRUE(near(draw(), {26, 26, 26, 255}, 4)) << describe(draw());
}

TEST_F(DrawTest, DiffuseTextureAloneTakesUnitZero)
{
    add(quadModel(whiteMaterial(ST_SOLID, texture(WHITE)), 5.0f));
    draw();
    EXPECT_EQ(samplerUnit(renderer, ST_SOLID, "Texture"), 0);
}

TEST_F(DrawTest, AlphaTestCutsByTextureAlphaOrByTheAlphaTexture)
{
    light(LT_DIRECTIONAL, 1.0f, 0.0f);
    add(quadModel(whiteMaterial(ST_ALPHA_TEST, texture({255, 255, 255, 0})), 5.0f));
    EXPECT_TRUE(near(draw(), kClearColour)) << describe(draw());

    _shown.clear();
    Material kept = whiteMaterial(ST_ALPHA_TEST, texture(WHITE));
    add(quadModel(kept, 5.0f));
    EXPECT_TRUE(near(draw(), {255, 255, 255, 255})) << describe(draw());

    // A black mask cuts even an opaque texture.
    _shown.clear();
    kept.alphaTexture = texture({0, 0, 0, 255});
    add(quadModel(kept, 5.0f));
    EXPECT_TRUE(near(draw(), kClearColour)) << describe(draw());
}

// A red opaque wall behind; then, in front, a mesh of the given kind; then
// a half-transparent white quad nearest. The nearest one must still blend:
// whatever the middle mesh switched off is on again.
class StateRestored : public DrawTest, public ::testing::WithParamInterface<ShaderType>
{
};

TEST_P(StateRestored, BlendingCullingAndDepthAreOnForTheNextMesh)
{
    light(LT_DIRECTIONAL, 1.0f, 0.0f);
    Material wall = whiteMaterial(ST_SOLID, texture({255, 0, 0, 255}));
    add(quadModel(wall, 8.0f));

    Material middle = whiteMaterial(GetParam(), texture({255, 0, 0, 255}));
    if (GetParam() == ST_SKY)
        middle.diffuseTexture = nullptr;  // the sky's own test covers its looks
    add(quadModel(middle, 7.0f, 0.5f));  // small, around the centre

    Material glass = whiteMaterial(ST_TRANSPARENCY, texture(WHITE));
    glass.transparency = 0.5f;
    add(quadModel(glass, 5.0f));

    // Half white over red; alpha blends too (0.5 * 0.5 + 1 * 0.5).
    const Pixel pixel = draw(2, 2);  // away from the middle mesh
    EXPECT_TRUE(near(pixel, {255, 128, 128, 191})) << describe(pixel);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
}

INSTANTIATE_TEST_SUITE_P(Kinds, StateRestored, ::testing::Values(ST_TREE, ST_ALPHA_TEST, ST_SKY, ST_SOLID),
                         shaderName);

// Each draw changes only what differs from the one before: two meshes of
// one look on one model, another model of the same look, then another
// program. The pass leaves no vertex array enabled.
TEST_F(DrawTest, DrawsChangeOnlyTheStateThatDiffers)
{
    light(LT_DIRECTIONAL, 1.0f, 0.0f);
    const Material look = whiteMaterial(ST_SOLID, texture({0, 255, 0, 255}));
    const std::array<glm::vec3, 4> corners = {glm::vec3(-1, -1, 5), glm::vec3(1, -1, 5), glm::vec3(1, 1, 5),
                                              glm::vec3(-1, 1, 5)};
    add(rendertest::modelOf(rendertest::quadVertices(corners, glm::vec3(0, 0, -1)),
                            rendertest::twoSidedQuadIndices(0),
                            {rendertest::meshOf(look, 0, 6), rendertest::meshOf(look, 6, 6)}));
    add(quadModel(look, 6.0f));
    Material plain = whiteMaterial(ST_NO_TEXTURE, nullptr);
    add(quadModel(plain, 7.0f));

    const Pixel pixel = draw();
    EXPECT_TRUE(near(pixel, {0, 255, 0, 255})) << describe(pixel);
    const RenderStats& stats = renderer->getLastFrameStats();
    EXPECT_EQ(stats.drawCalls, 4u);
    EXPECT_EQ(stats.triangles, 2u + 2u + 4u + 4u);
    EXPECT_EQ(stats.programChanges, 2u);
    EXPECT_EQ(stats.vertexBufferChanges, 3u);
    EXPECT_EQ(stats.indexBufferChanges, 3u);
    EXPECT_EQ(stats.materialChanges, 2u) << "the same look twice on the first program, then the second's";
    for (GLuint location = 0; location < 5; ++location)
    {
        GLint enabled = 1;
        glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        EXPECT_EQ(enabled, 0) << "attribute " << location;
    }
}

TEST_F(DrawTest, TreesSwayWithTheirOwnWindOrTheGlobalOne)
{
    GraphicsManager* manager = GraphicsManager::getInstance();
    manager->setWindDirection(glm::vec3(1, 0, 0));
    manager->setWindVelocity(0.6f);
    manager->update(0.5f);
    SceneObject* plain = add(quadModel(whiteMaterial(ST_TREE, texture(WHITE)), 5.0f));
    (void)plain;
    draw();
    const GLuint program = renderer->getShader(ST_TREE)->getProgram();
    GLfloat wind[3] = {0, 0, 0};
    glGetUniformfv(program, glGetUniformLocation(program, "d"), wind);
    EXPECT_EQ(glm::vec3(wind[0], wind[1], wind[2]), manager->getWindVector());

    _shown.clear();
    SceneObject* tree = add(quadModel(whiteMaterial(ST_TREE, texture(WHITE)), 5.0f));
    TreeComponent* component = new TreeComponent;
    tree->addComponent(component);
    draw();
    glGetUniformfv(program, glGetUniformLocation(program, "d"), wind);
    EXPECT_EQ(glm::vec3(wind[0], wind[1], wind[2]), component->getWindVector());

    // A component that only says it is of the tree kind is not read as a
    // tree: its object sways with the global wind.
    _shown.clear();
    SceneObject* impostor = add(quadModel(whiteMaterial(ST_TREE, texture(WHITE)), 5.0f));
    impostor->addComponent(new Component(CT_TREE_COMPONENT));
    draw();
    glGetUniformfv(program, glGetUniformLocation(program, "d"), wind);
    EXPECT_EQ(glm::vec3(wind[0], wind[1], wind[2]), manager->getWindVector());
    manager->resetWind();  // the accumulated value too, or later tests inherit it
}

// Six faces of six colours, one texel each.
class SkyTest : public DrawTest
{
protected:
    SkyTest()
    {
        unsigned char faces[6][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255},
                                     {255, 255, 0, 255}, {0, 255, 255, 255}, {255, 0, 255, 255}};
        unsigned char* data[6];
        for (int i = 0; i < 6; ++i)
            data[i] = faces[i];
        _cubeMap = std::make_unique<RTextureCubeMap>("", data, TF_RGBA, 1);
        Material material;
        material.diffuseTexture = _cubeMap.get();
        material.shader = ST_SKY;
        _sky = std::make_unique<Cube>(900.0f, material);
        _sky->init();
        _skyObject = add(nullptr);
        _shown.back().model = _sky->getModel();
        _models.pop_back();
    }

    std::unique_ptr<RTextureCubeMap> _cubeMap;
    std::unique_ptr<Cube> _sky;
    SceneObject* _skyObject;
};

TEST_F(SkyTest, SurroundsTheCameraWhereverItsObjectIs)
{
    _skyObject->setPosition(500.0f, 0.0f, 0.0f);
    EXPECT_TRUE(near(draw(), {0, 255, 255, 255})) << describe(draw());  // +z: "ft"
    _cameraObject.setRotation(0.0f, kPi / 2, 0.0f);
    EXPECT_TRUE(near(draw(), {0, 255, 0, 255})) << describe(draw());  // +x, the left of "ft": "lt"
    _cameraObject.setPosition(3.0f, 2.0f, 1.0f);
    draw();
    EXPECT_EQ(_skyObject->getGlobalTransformMatrix()[3], glm::vec4(3, 2, 1, 1));
}

TEST_F(SkyTest, StaysBehindWhatIsFartherThanItsSideButInsideTheFarPlane)
{
    light(LT_DIRECTIONAL, 1.0f, 0.0f);
    add(quadModel(whiteMaterial(ST_SOLID, texture(WHITE)), 800.0f, 2000.0f));
    EXPECT_TRUE(near(draw(), {255, 255, 255, 255})) << describe(draw());
}

TEST_F(SkyTest, CullingIsBackForTheMeshAfterIt)
{
    // One triangle seen from behind (clockwise on screen): culled.
    Vertex* vertices = new Vertex[3];
    vertices[0].position = glm::vec3(-10, -10, 5);
    vertices[1].position = glm::vec3(0, 10, 5);
    vertices[2].position = glm::vec3(10, -10, 5);
    unsigned int* indices = new unsigned int[3]{0, 2, 1};
    Mesh* meshes = new Mesh[1];
    meshes[0].material = whiteMaterial(ST_SOLID, texture(WHITE));
    meshes[0].quantumOfVertices = 3;
    Model* model = new Model(vertices, 3, indices, 3, meshes, 1, nullptr, 0, GL_TRIANGLES);
    RModel* backFacing = new RModel("", model);
    delete model;
    light(LT_DIRECTIONAL, 1.0f, 0.0f);
    add(backFacing);
    EXPECT_TRUE(near(draw(), {0, 255, 255, 255})) << describe(draw());
}

class GUIPassTest : public RendererSuite
{
};

TEST_F(GUIPassTest, VertexAtTheWindowSizeLandsInTheTopRightPixel)
{
    // A one-pixel square whose far corner is (width, height).
    const float w = static_cast<float>(kWidth), h = static_cast<float>(kHeight);
    const GUIVertex quad[4] = {{glm::vec3(w - 1, h, 0), glm::vec2(0, 1)},
                               {glm::vec3(w - 1, h - 1, 0), glm::vec2(0, 0)},
                               {glm::vec3(w, h, 0), glm::vec2(1, 1)},
                               {glm::vec3(w, h - 1, 0), glm::vec2(1, 0)}};
    VBO* vbo = OGLDriver::getInstance()->createVBO(sizeof(quad));
    vbo->addVertexData(quad, 4);
    std::unique_ptr<RTexture2D> white(solidTexture(WHITE));

    Framebuffer target(kWidth, kHeight);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    auto* list = new std::list<GUIRenderListElement>;
    list->emplace_back(vbo, 0, glm::mat4(1.0f), glm::mat4(1.0f), glm::vec4(1, 0, 0, 1), white.get(), ST_GUI);
    renderer->renderGUI(list);

    EXPECT_TRUE(near(target.pixel(kWidth - 1, kHeight - 1), {255, 0, 0, 255})) << describe(target.pixel(kWidth - 1, kHeight - 1));
    EXPECT_TRUE(near(target.pixel(kWidth - 2, kHeight - 2), kClearColour));
    EXPECT_TRUE(near(target.pixel(kWidth - 2, kHeight - 1), kClearColour));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    OGLDriver::getInstance()->deleteVBO(vbo);
}

// Two opaque 10x10 images overlapping over 5x5 pixels: whichever the GUI
// manager made later is on top, whatever its colour.
TEST_F(GUIPassTest, ALaterImageCoversAnEarlierOne)
{
    std::unique_ptr<RTexture2D> red(solidTexture({255, 0, 0, 255}));
    std::unique_ptr<RTexture2D> green(solidTexture({0, 255, 0, 255}));
    for (bool redFirst : {true, false})
    {
        GUIManager manager;
        Image* first = manager.addImage(redFirst ? red.get() : green.get());
        Image* second = manager.addImage(redFirst ? green.get() : red.get());
        first->setPosition(10.0f, 10.0f, 0.0f);
        second->setPosition(15.0f, 15.0f, 0.0f);
        first->setScale(10.0f, 10.0f);
        second->setScale(10.0f, 10.0f);

        Framebuffer target(kWidth, kHeight);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        renderer->renderGUI(manager.getGUIRenderList());
        const Pixel firstColour = redFirst ? Pixel{255, 0, 0, 255} : Pixel{0, 255, 0, 255};
        const Pixel secondColour = redFirst ? Pixel{0, 255, 0, 255} : Pixel{255, 0, 0, 255};
        EXPECT_TRUE(near(target.pixel(12, 12), firstColour)) << describe(target.pixel(12, 12));
        EXPECT_TRUE(near(target.pixel(17, 17), secondColour)) << "overlap: " << describe(target.pixel(17, 17));
        EXPECT_TRUE(near(target.pixel(22, 22), secondColour)) << describe(target.pixel(22, 22));
    }
}

TEST_F(GUIPassTest, LaterRecordsCoverEarlierOnesAndLabelsBlendTheirGlyphs)
{
    FontLoader loader;
    std::unique_ptr<RFont> font(loader.loadFont(
        "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf", 32));
    ASSERT_NE(font, nullptr);
    Label label(font.get());
    label.setText("I");
    label.setColor(glm::vec4(1, 1, 0, 1));
    label.setPosition(20.0f, 10.0f, 0.0f);
    const CharacterInfo& info = font->getCharacterInfo('I');

    Framebuffer target(kWidth, kHeight);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    auto* list = new std::list<GUIRenderListElement>;
    label.addDataToRenderList(list);
    renderer->renderGUI(list);

    // Inside the stem of the I: the label's colour; beside it: untouched.
    const int stemX = 20 + info.left + info.width / 2;
    const int stemY = 10 + info.height / 2;
    EXPECT_TRUE(near(target.pixel(stemX, stemY), {255, 255, 0, 255})) << describe(target.pixel(stemX, stemY));
    EXPECT_TRUE(near(target.pixel(stemX + info.width + 4, stemY), kClearColour));
    EXPECT_TRUE(near(target.pixel(stemX, 10 + info.height + 4), kClearColour));
}

}  // namespace
