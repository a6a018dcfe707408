// Which way up and which way round a picture comes out, through every path
// an image file takes to the screen: a plain 2D texture, a GUI image, a sky
// box face and a 3DS model's texture coordinates. The picture has four
// coloured quadrants (red top left, green top right, blue bottom left,
// yellow bottom right), so a flip or a mirror shows as a swapped colour.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "scene/Helpers.h"
#include "Fixtures3ds.h"
#include "Graphics/Load3ds.h"
#include "Graphics/LoadTexture.h"
#include "RenderTestSupport.h"
#include "TestImages.h"
#include "gui/Image.h"
#include "scene/Cube.h"

namespace
{

using rendertest::describe;
using rendertest::DrawTest;
using rendertest::Framebuffer;
using rendertest::near;
using rendertest::Pixel;
using rendertest::RendererSuite;
using testimages::QUADRANT_COLOURS;

const unsigned kSize = 8;

Pixel quadrantColour(int row, int column)
{
    const testimages::Rgba c = QUADRANT_COLOURS[row][column];
    return {c.r, c.g, c.b, c.a};
}

// Reads the four quadrants of a picture shown on screen between columns
// left..right and rows bottom..top (framebuffer rows count upwards), each at
// the middle of its quarter.
void expectUpright(const Framebuffer& target, int left, int right, int bottom, int top, const std::string& what)
{
    const int xs[2] = {left + (right - left) / 4, right - (right - left) / 4};
    const int ys[2] = {top - (top - bottom) / 4, bottom + (top - bottom) / 4};  // top row first
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 2; ++column)
        {
            const Pixel pixel = target.pixel(xs[column], ys[row]);
            EXPECT_TRUE(near(pixel, quadrantColour(row, column), 6))
                << what << ": " << (row == 0 ? "top " : "bottom ") << (column == 0 ? "left" : "right")
                << " shows " << describe(pixel);
        }
}

// A data folder of its own as the working directory, for the files a test
// writes and loads.
class OrientationTest : public DrawTest
{
protected:
    OrientationTest() : _cwd(_dir.path()) {}

    TempDir _dir;
    ScopedWorkingDirectory _cwd;
};

// The loaders keep the file's top row first, whatever order the format
// stores rows in: texture coordinate t = 0 is the picture's top, and every
// user below turns its own coordinates to match.
TEST_F(OrientationTest, A2DTextureStartsWithThePicturesTopRow)
{
    _dir.write("picture.png", testimages::pngOf(kSize, kSize, testimages::quadrants(kSize, kSize)));
    _dir.write("picture.bmp", testimages::bmpOf(kSize, kSize, testimages::quadrants(kSize, kSize)));
    for (const char* file : {"picture.png", "picture.bmp"})
    {
        std::unique_ptr<RTexture2D> texture(loadTexture(file, false));
        std::vector<unsigned char> texels(kSize * kSize * 4);
        texture->bind();
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        auto texel = [&](unsigned x, unsigned y) {
            const size_t at = (size_t(y) * kSize + x) * 4;
            return Pixel{texels[at], texels[at + 1], texels[at + 2], texels[at + 3]};
        };
        EXPECT_EQ(texel(0, 0), quadrantColour(0, 0)) << file;
        EXPECT_EQ(texel(kSize - 1, 0), quadrantColour(0, 1)) << file;
        EXPECT_EQ(texel(0, kSize - 1), quadrantColour(1, 0)) << file;
        EXPECT_EQ(texel(kSize - 1, kSize - 1), quadrantColour(1, 1)) << file;
    }
}

TEST_F(OrientationTest, AGUIImageShowsThePictureUpright)
{
    _dir.write("picture.png", testimages::pngOf(kSize, kSize, testimages::quadrants(kSize, kSize)));
    std::unique_ptr<RTexture2D> texture(loadTexture("picture.png", false));
    Image image(texture.get());
    image.setPosition(20.0f, 10.0f, 0.0f);
    image.setScale(2.0f, 2.0f);

    Framebuffer target(kWidth, kHeight);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    auto* list = new std::list<GUIRenderListElement>;
    image.addDataToRenderList(list);
    renderer->renderGUI(list);
    expectUpright(target, 20, 36, 10, 26, "GUI image");
}

// Each face of a sky set is drawn as seen from inside the box: facing the
// front, the right-hand face is on the right and every face is upright, not
// mirrored. The world's front is +z (where the camera looks at no rotation,
// with -x on its right), so "ft" lies at +z, "rt" at -x and "lt" at +x; the
// top and bottom faces are upright for a head tilted up or down from the
// front.
struct SkyFaceCase
{
    const char* name;
    int face;                // CubeMapFace order: rt, lt, up, dn, ft, bk
    glm::vec3 cameraRotation;  // pitch, yaw
};

class SkyFace : public OrientationTest, public ::testing::WithParamInterface<SkyFaceCase>
{
};

TEST_P(SkyFace, IsUprightAndUnmirroredSeenFromInside)
{
    const SkyFaceCase& c = GetParam();
    const char* files[6] = {"rt.bmp", "lt.bmp", "up.bmp", "dn.bmp", "ft.bmp", "bk.bmp"};
    for (int i = 0; i < 6; ++i)
        _dir.write(files[i], i == c.face ? testimages::bmpOf(kSize, kSize, testimages::quadrants(kSize, kSize))
                                         : testimages::bmp(kSize, kSize, testimages::Rgba{128, 128, 128, 255}));
    std::unique_ptr<RTextureCubeMap> cubeMap(loadTextureCubeMap(files, false));
    ASSERT_NE(cubeMap, nullptr);
    Material material;
    material.diffuseTexture = cubeMap.get();
    material.shader = ST_SKY;
    Cube sky(900.0f, material);
    sky.init();
    add(sky.getModel());
    _models.pop_back();  // the cube owns it
    _cameraObject.setRotation(c.cameraRotation);

    Framebuffer target(kWidth, kHeight);
    drawInto(target);
    // The face fills the view (the box's faces are 90 degrees wide, the
    // view narrower): its quadrants meet at the centre.
    expectUpright(target, 0, kWidth, 0, kHeight, c.name);
}

INSTANTIATE_TEST_SUITE_P(Faces, SkyFace,
                         ::testing::Values(SkyFaceCase{"ft", 4, {0, 0, 0}}, SkyFaceCase{"bk", 5, {0, kPi, 0}},
                                           SkyFaceCase{"rt", 0, {0, -kPi / 2, 0}}, SkyFaceCase{"lt", 1, {0, kPi / 2, 0}},
                                           SkyFaceCase{"up", 2, {kPi / 2, 0, 0}}, SkyFaceCase{"dn", 3, {-kPi / 2, 0, 0}}),
                         [](const ::testing::TestParamInfo<SkyFaceCase>& param) { return param.param.name; });

// A 3DS exporter writes texture coordinates with v = 0 at the picture's
// bottom edge and v = 1 at its top. A square facing the camera with (0, 0)
// at its lower-left corner and (1, 1) at its upper-right must show the
// picture upright.
TEST_F(OrientationTest, A3dsModelShowsItsTextureAsTheExporterMeantIt)
{
    std::filesystem::create_directories(_dir.path() + "/Objects/sign");
    _dir.write("Objects/sign/picture.png", testimages::pngOf(kSize, kSize, testimages::quadrants(kSize, kSize)));
    fixtures3ds::Material picture;
    picture.name = "Picture";
    picture.texture = "picture.png";
    fixtures3ds::Mesh square;
    square.name = "Sign";
    // On the picture +x is left: lower left, lower right, upper right,
    // upper left as the camera sees them.
    square.points = {glm::vec3(2, -2, 10), glm::vec3(-2, -2, 10), glm::vec3(-2, 2, 10), glm::vec3(2, 2, 10)};
    square.texels = {glm::vec2(0, 0), glm::vec2(1, 0), glm::vec2(1, 1), glm::vec2(0, 1)};
    square.faces = {{0, 1, 2}, {0, 2, 3}};
    square.faceMaterials = {"Picture", "Picture"};
    ASSERT_TRUE(fixtures3ds::write(_dir.path() + "/Objects/sign/sign.3ds", {picture}, {square}));

    Load3ds loader;
    std::unique_ptr<Model> model(loader.loadModel("Objects/sign/sign.3ds", "Objects/sign/"));
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->getQuantumOfMeshes(), 1u);
    model->getMesh(0)->material.ambientColor = glm::vec4(1.0f);
    add(new RModel("", model.get()));
    light(LT_DIRECTIONAL, 1.0f, 0.0f);

    // The square's corners at distance 10 land 8.8 pixels across and up
    // from the centre.
    Framebuffer target(kWidth, kHeight);
    drawInto(target);
    expectUpright(target, 24, 40, 16, 32, "3DS model");
}

}  // namespace
