// The generated data set: models read back through lib3ds as the importer
// will read them, the committed material files agree with the models,
// pictures have their sizes, the sky's faces meet without seams, and the
// sounds are audible, unclipped and loop without a click.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <SOIL/SOIL.h>
#include <gtest/gtest.h>
#include <lib3ds/file.h>
#include <lib3ds/material.h>
#include <lib3ds/mesh.h>

#include "AssetGen.h"
#include "Sounds.h"
#include "Textures.h"
#include "support/TestSupport.h"
#include "Wav.h"

namespace
{

// One generation for the whole suite: making the pictures takes seconds.
class GeneratedDataSet : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        dir = new TempDir();
        assetgen::Settings settings;
        settings.outDir = dir->path();
        settings.skySize = 64;  // the faces' content does not depend on their size
        assetgen::generateAll(settings, output);
    }

    static void TearDownTestSuite()
    {
        delete dir;
        dir = nullptr;
    }

    static std::string path(const std::string& relative) { return dir->path() + "/" + relative; }

    static TempDir* dir;
    static assetgen::Output output;
};

TempDir* GeneratedDataSet::dir = nullptr;
assetgen::Output GeneratedDataSet::output;

struct Lib3dsCloser
{
    void operator()(Lib3dsFile* f) const { lib3ds_file_free(f); }
};
using Lib3dsPtr = std::unique_ptr<Lib3dsFile, Lib3dsCloser>;

glm::vec3 point(const Lib3dsMesh* mesh, unsigned index)
{
    return glm::vec3(mesh->pointL[index].pos[0], mesh->pointL[index].pos[1], mesh->pointL[index].pos[2]);
}

// Reads the attributes of every "Material" element of a material file.
std::map<std::string, std::map<std::string, std::string>> materialsOf(const std::string& text)
{
    std::map<std::string, std::map<std::string, std::string>> result;
    size_t pos = 0;
    while ((pos = text.find("<Material ", pos)) != std::string::npos)
    {
        size_t end = text.find("/>", pos);
        std::map<std::string, std::string> attributes;
        size_t a = pos + 10;
        while (true)
        {
            size_t eq = text.find("=\"", a);
            if (eq == std::string::npos || eq > end)
                break;
            size_t nameStart = text.find_last_of(' ', eq) + 1;
            size_t close = text.find('"', eq + 2);
            attributes[text.substr(nameStart, eq - nameStart)] = text.substr(eq + 2, close - eq - 2);
            a = close + 1;
        }
        result[attributes["name"]] = attributes;
        pos = end;
    }
    return result;
}

TEST_F(GeneratedDataSet, WritesEveryFileItListsAndFailsNone)
{
    EXPECT_EQ(output.failures, 0);
    EXPECT_GT(output.files.size(), 80u);
    for (const std::string& file : output.files)
        EXPECT_GT(std::filesystem::file_size(path(file)), 0u) << file;
}

TEST_F(GeneratedDataSet, ModelsReadBackWithValidFacesAndTextureCoordinates)
{
    // Everything a physical body is made from carries a hull; the wheel
    // (a cylinder body), the steering wheel, the lamps, the mirrors'
    // housings and the passengers (no body) do not.
    std::set<std::string> withoutHull{"Buses/CityLiner/wheel.3ds", "Buses/CityLiner/steering_wheel.3ds",
                                      "Buses/CityLiner/indicator.3ds", "Buses/CityLiner/mirror_left.3ds",
                                      "Buses/CityLiner/mirror_right.3ds"};
    for (int i = 1; i <= 6; ++i)
        withoutHull.insert("People/person" + std::to_string(i) + ".3ds");
    for (const assetgen::ModelFile& model : assetgen::modelFiles())
    {
        SCOPED_TRACE(model.path);
        Lib3dsPtr file(lib3ds_file_load(path(model.path).c_str()));
        ASSERT_NE(file, nullptr);
        std::set<std::string> materials;
        for (Lib3dsMaterial* m = file->materials; m != nullptr; m = m->next)
            materials.insert(m->name);
        std::set<std::string> intended;
        const ModelBuilder built = model.build();
        for (const MaterialDef& def : built.materials())
            intended.insert(def.name);
        EXPECT_EQ(materials, intended);

        size_t drawn = 0;
        std::vector<glm::vec3> hull;
        for (Lib3dsMesh* mesh = file->meshes; mesh != nullptr; mesh = mesh->next)
        {
            EXPECT_GT(mesh->points, 0u) << mesh->name;
            EXPECT_EQ(mesh->texels, mesh->points) << mesh->name;
            for (Lib3dsDword f = 0; f < mesh->faces; ++f)
            {
                const Lib3dsFace& face = mesh->faceL[f];
                ASSERT_TRUE(materials.count(face.material)) << mesh->name << " face " << f << " " << face.material;
                for (unsigned p : face.points)
                    ASSERT_LT(p, mesh->points) << mesh->name << " face " << f;
                if (std::string(face.material) == "Collision")
                    for (unsigned p : face.points)
                        hull.push_back(point(mesh, p));
                else
                    ++drawn;
            }
        }
        EXPECT_GT(drawn, 0u);
        EXPECT_EQ(hull.empty(), withoutHull.count(model.path) == 1);
    }
}

TEST_F(GeneratedDataSet, HullsAreClosedAndFaceOutwards)
{
    for (const assetgen::ModelFile& model : assetgen::modelFiles())
    {
        Lib3dsPtr file(lib3ds_file_load(path(model.path).c_str()));
        ASSERT_NE(file, nullptr);
        std::vector<std::array<glm::vec3, 3>> faces;
        for (Lib3dsMesh* mesh = file->meshes; mesh != nullptr; mesh = mesh->next)
            for (Lib3dsDword f = 0; f < mesh->faces; ++f)
                if (std::string(mesh->faceL[f].material) == "Collision")
                    faces.push_back({point(mesh, mesh->faceL[f].points[0]), point(mesh, mesh->faceL[f].points[1]),
                                     point(mesh, mesh->faceL[f].points[2])});
        if (faces.empty())
            continue;
        SCOPED_TRACE(model.path);
        glm::vec3 centre(0.0f);
        for (const auto& f : faces)
            centre += (f[0] + f[1] + f[2]) / 3.0f;
        centre /= static_cast<float>(faces.size());
        // A closed surface's area vectors sum to zero; each face of a convex
        // hull points away from a point inside it.
        glm::vec3 sum(0.0f);
        for (const auto& f : faces)
        {
            glm::vec3 n = glm::cross(f[1] - f[0], f[2] - f[0]);
            sum += n;
            if (glm::length(n) > 1e-8f)
            {
                EXPECT_GT(glm::dot(n, (f[0] + f[1] + f[2]) / 3.0f - centre), 0.0f);
            }
        }
        EXPECT_LT(glm::length(sum), 1e-3f);
    }
}

TEST_F(GeneratedDataSet, BusIsTwelveMetresLongWithAHullOfTwentyToSixtyPoints)
{
    Lib3dsPtr file(lib3ds_file_load(path("Buses/CityLiner/body.3ds").c_str()));
    ASSERT_NE(file, nullptr);
    std::set<std::tuple<float, float, float>> hullPoints;
    glm::vec3 lo(1e9f), hi(-1e9f);
    std::set<std::string> used;
    for (Lib3dsMesh* mesh = file->meshes; mesh != nullptr; mesh = mesh->next)
        for (Lib3dsDword f = 0; f < mesh->faces; ++f)
        {
            used.insert(mesh->faceL[f].material);
            for (unsigned p : mesh->faceL[f].points)
            {
                glm::vec3 q = point(mesh, p);
                if (std::string(mesh->faceL[f].material) == "Collision")
                    hullPoints.insert({q.x, q.y, q.z});
                lo = glm::min(lo, q);
                hi = glm::max(hi, q);
            }
        }
    EXPECT_GE(hullPoints.size(), 20u);
    EXPECT_LE(hullPoints.size(), 60u);
    EXPECT_NEAR(hi.z - lo.z, 12.3f, 0.2f);  // with the mirrors reaching forward
    EXPECT_NEAR(hi.y, 3.22f, 0.05f);
    // Glass, destination display, livery, interior all in use.
    for (const char* m : {"Paint", "Glass", "Display", "Interior", "Seat", "Floor"})
        EXPECT_TRUE(used.count(m)) << m;
}

TEST_F(GeneratedDataSet, PropsFaceOutwards)
{
    // Wrong winding would show the insides with back-face culling on. The
    // crate is a box (every face points away from its centre); the others
    // are turned about an axis, so no face may point towards the axis.
    struct Case
    {
        const char* model;
        int axis;  // -1: the centre, else the axis the shape is turned about
    };
    const Case cases[] = {{"Objects/Crate/crate.3ds", -1}, {"Objects/Cone/cone.3ds", 1},
                          {"Objects/Bollard/bollard.3ds", 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.model);
        Lib3dsPtr file(lib3ds_file_load(path(c.model).c_str()));
        ASSERT_NE(file, nullptr);
        size_t checked = 0;
        for (Lib3dsMesh* mesh = file->meshes; mesh != nullptr; mesh = mesh->next)
            for (Lib3dsDword f = 0; f < mesh->faces; ++f)
            {
                const Lib3dsFace& face = mesh->faceL[f];
                std::string material = face.material;
                if (material == "Collision")
                    continue;  // checked above
                glm::vec3 a = point(mesh, face.points[0]), b = point(mesh, face.points[1]), cc = point(mesh, face.points[2]);
                glm::vec3 n = glm::cross(b - a, cc - a);
                if (glm::length(n) < 1e-8f)
                    continue;
                glm::vec3 away = (a + b + cc) / 3.0f;
                if (c.axis >= 0)
                    away[c.axis] = 0.0f;
                EXPECT_GE(glm::dot(glm::normalize(n), away), -1e-4f) << mesh->name << " face " << f;
                ++checked;
            }
        EXPECT_GT(checked, 10u);
    }
}

TEST_F(GeneratedDataSet, CommittedMaterialFilesMatchTheModelsAndNameTexturesThatExist)
{
    for (const assetgen::ModelFile& model : assetgen::modelFiles())
    {
        SCOPED_TRACE(model.path);
        std::string relative = model.path.substr(0, model.path.size() - 4) + "_mat.xml";
        std::string committed = readFile(std::string(LINDORA_SOURCE_DIR) + "/data/" + relative);
        EXPECT_EQ(committed, model.build().materialFile()) << "regenerate with: assetgen --material-files data";
        for (const auto& [name, attributes] : materialsOf(committed))
            for (const char* key : {"diffuse_texture", "normalmap_texture", "alpha_texture"})
            {
                std::string texture = attributes.at(key);
                if (texture.empty())
                    continue;
                // The importer lowers texture names before loading them.
                std::string lowered = texture;
                std::transform(lowered.begin(), lowered.end(), lowered.begin(), [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
                EXPECT_EQ(texture, lowered);
                EXPECT_NE(model.textureDir, "./") << "this model is read with the working folder as texture folder";
                EXPECT_TRUE(std::filesystem::exists(path(model.textureDir + texture))) << name << ": " << texture;
            }
    }
}

TEST_F(GeneratedDataSet, MaterialTypesSuitTheirUse)
{
    struct Case
    {
        const char* file;
        const char* material;
        const char* type;
    };
    const Case cases[] = {{"Objects/Tree1/tree1_mat.xml", "Leaves", "tree"},
                          {"Objects/Hedge/hedge_mat.xml", "Hedge", "alpha_test"},
                          {"Objects/BusStop/busstop_mat.xml", "Glass", "transparency"},
                          {"Buses/CityLiner/body_mat.xml", "Glass", "transparency"},
                          {"Objects/House1/house1_mat.xml", "Brick", "normalmapping"},
                          {"Objects/Shop1/shop1_mat.xml", "Plaster", "normalmapping"},
                          {"Buses/CityLiner/steering_wheel_mat.xml", "Rim", "no_texture"}};
    for (const Case& c : cases)
    {
        auto materials = materialsOf(readFile(std::string(LINDORA_SOURCE_DIR) + "/data/" + c.file));
        ASSERT_TRUE(materials.count(c.material)) << c.file;
        EXPECT_EQ(materials[c.material]["type"], c.type) << c.file;
    }
    // The hand-written files of the map and the road profile.
    for (const char* file : {"Maps/Lindora/heightmap_mat.xml", "RoadProfiles/Street/profile_mat.xml",
                              "RoadProfiles/Junction/profile_mat.xml"})
    {
        std::string folder = std::filesystem::path(file).parent_path().string() + "/";
        auto materials = materialsOf(readFile(std::string(LINDORA_SOURCE_DIR) + "/data/" + file));
        EXPECT_FALSE(materials.empty()) << file;
        for (auto& [name, attributes] : materials)
            EXPECT_TRUE(std::filesystem::exists(path(folder + attributes["diffuse_texture"]))) << file << " " << name;
    }
}

struct Picture
{
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    glm::vec4 at(int x, int y) const
    {
        const unsigned char* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
        return glm::vec4(p[0], p[1], p[2], p[3]) / 255.0f;
    }
};

// Reads a picture the way the texture loader does.
Picture load(const std::string& file)
{
    Picture picture;
    int channels = 0;
    unsigned char* data = SOIL_load_image(file.c_str(), &picture.width, &picture.height, &channels, SOIL_LOAD_RGBA);
    if (data != nullptr)
    {
        picture.rgba.assign(data, data + static_cast<size_t>(picture.width) * picture.height * 4);
        SOIL_free_image_data(data);
    }
    return picture;
}

bool powerOfTwo(int v)
{
    return v > 0 && (v & (v - 1)) == 0;
}

TEST_F(GeneratedDataSet, PicturesHaveTheirSizes)
{
    struct Case
    {
        const char* file;
        int width, height;
    };
    const Case cases[] = {{"opengl_logo.png", 512, 256},
                          {"Maps/Lindora/heightmap.png", 512, 512},
                          {"Maps/Lindora/grass.png", 512, 512},
                          {"RoadProfiles/Street/asphalt.png", 256, 512},
                          {"Buses/CityLiner/textures/livery.png", 1024, 1024},
                          {"Buses/CityLiner/textures/display.png", 512, 128},
                          {"Skybox/ft.bmp", 64, 64}};
    for (const Case& c : cases)
    {
        Picture p = load(path(c.file));
        EXPECT_EQ(p.width, c.width) << c.file;
        EXPECT_EQ(p.height, c.height) << c.file;
    }
    // Every texture has power-of-two sides.
    for (const std::string& file : output.files)
        if (file.size() > 4 && (file.compare(file.size() - 4, 4, ".png") == 0 || file.compare(file.size() - 4, 4, ".bmp") == 0))
        {
            Picture p = load(path(file));
            EXPECT_TRUE(powerOfTwo(p.width) && powerOfTwo(p.height)) << file << " " << p.width << "x" << p.height;
        }
}

TEST_F(GeneratedDataSet, CutOutPicturesHaveBothClearAndSolidPixels)
{
    for (const char* file : {"opengl_logo.png", "Objects/Tree1/leaves.png", "Objects/Hedge/hedge.png"})
    {
        Picture p = load(path(file));
        size_t clear = 0, solid = 0;
        for (size_t i = 3; i < p.rgba.size(); i += 4)
        {
            clear += p.rgba[i] == 0 ? 1 : 0;
            solid += p.rgba[i] == 255 ? 1 : 0;
        }
        size_t pixels = p.rgba.size() / 4;
        EXPECT_GT(clear, pixels / 40) << file;
        EXPECT_GT(solid, pixels / 40) << file;
    }
}

TEST_F(GeneratedDataSet, HeightMapIsFlatInTownAndRisesToTheEdges)
{
    Picture p = load(path("Maps/Lindora/heightmap.png"));
    ASSERT_EQ(p.width, 512);
    ASSERT_EQ(p.height, 512);
    // Image column c is x = c - 256, row r is z = r - 255 on the terrain;
    // grey 255 is 20 m. The roads of the map's scene file lie on these
    // heights, 8 cm above them.
    auto grey = [&](float x, float z) {
        return static_cast<int>(std::lround(p.at(static_cast<int>(x) + 256, static_cast<int>(z) + 255).r * 255.0f));
    };
    // The town, and the band of the road leaving it, are at exactly 0.
    for (int z = -166; z <= -2; z += 4)
        for (int x = 0; x <= 204; x += 4)
            ASSERT_EQ(grey(x, z), 0) << x << "," << z;
    for (int x = 97; x <= 113; ++x)
        ASSERT_EQ(grey(x, 4), 0) << x;
    // The terrace is at exactly grey 77, about 6 m.
    for (int z = 94; z <= 150; z += 4)
        for (int x = 33; x <= 114; x += 3)
            ASSERT_EQ(grey(x, z), 77) << x << "," << z;
    // The ramp climbs along half a cosine wave, flat across the road.
    for (int z = 5; z <= 95; z += 5)
    {
        float expected = 77.0f * 0.5f * (1.0f - std::cos(static_cast<float>(z - 5) / 90.0f * 3.14159265f));
        for (int x = 98; x <= 112; x += 2)
            EXPECT_NEAR(grey(x, z), expected, 0.51f) << x << "," << z;
    }
    float edge = 0.0f;
    for (int i = 0; i < 512; ++i)
        edge += p.at(i, 0).r + p.at(0, i).r + p.at(i, 511).r;
    EXPECT_GT(edge / (3.0f * 512.0f) * 20.0f, 5.0f);  // metres, on average
}

// OpenGL's face selection for a cube-map lookup: which face and texel a
// direction samples. Written from the sampling rules, independently of the
// generator, so that it checks the faces' orientation.
void cubeLookUp(const glm::vec3& d, int& face, float& s, float& t)
{
    glm::vec3 a = glm::abs(d);
    float sc, tc, ma;
    if (a.x >= a.y && a.x >= a.z)
    {
        face = d.x > 0 ? 0 : 1;
        ma = a.x;
        sc = d.x > 0 ? -d.z : d.z;
        tc = -d.y;
    }
    else if (a.y >= a.z)
    {
        face = d.y > 0 ? 2 : 3;
        ma = a.y;
        sc = d.x;
        tc = d.y > 0 ? d.z : -d.z;
    }
    else
    {
        face = d.z > 0 ? 4 : 5;
        ma = a.z;
        sc = d.z > 0 ? d.x : -d.x;
        tc = -d.y;
    }
    s = 0.5f * (sc / ma + 1.0f);
    t = 0.5f * (tc / ma + 1.0f);
}

TEST_F(GeneratedDataSet, SkyFacesMeetSeamlesslyAsACubeMap)
{
    const char* names[6] = {"rt", "lt", "up", "dn", "ft", "bk"};
    std::vector<Picture> faces;
    for (const char* n : names)
        faces.push_back(load(path(std::string("Skybox/") + n + ".bmp")));
    const int size = faces[0].width;
    // The texel the sky shader shows in world direction d: it samples the
    // cube map with x turned round.
    auto texel = [&](const glm::vec3& d) {
        int face;
        float s, t;
        cubeLookUp(glm::normalize(glm::vec3(-d.x, d.y, d.z)), face, s, t);
        int x = std::clamp(static_cast<int>(s * static_cast<float>(size)), 0, size - 1);
        int y = std::clamp(static_cast<int>(t * static_cast<float>(size)), 0, size - 1);
        return faces[static_cast<size_t>(face)].at(x, y);
    };
    // Along all twelve edges of the cube, the texels just either side of
    // the edge must agree about as well as neighbours inside a face do.
    float across = 0.0f, inside = 0.0f;
    int samples = 0;
    const float nudge = 1.0f / static_cast<float>(size);
    for (int axis = 0; axis < 3; ++axis)
        for (int sa = -1; sa <= 1; sa += 2)
            for (int sb = -1; sb <= 1; sb += 2)
                for (int i = 1; i < 16; ++i)
                {
                    float u = -1.0f + 2.0f * static_cast<float>(i) / 16.0f;
                    glm::vec3 edge, da, db;
                    int a = (axis + 1) % 3, b = (axis + 2) % 3;
                    edge[axis] = u;
                    edge[a] = static_cast<float>(sa);
                    edge[b] = static_cast<float>(sb);
                    da = glm::vec3(0.0f);
                    db = glm::vec3(0.0f);
                    da[b] = -static_cast<float>(sb) * nudge;  // onto the face of `a`
                    db[a] = -static_cast<float>(sa) * nudge;  // onto the face of `b`
                    glm::vec3 d1 = edge + da, d2 = edge + db;
                    across += glm::length(texel(d1) - texel(d2));
                    inside += glm::length(texel(d1) - texel(d1 + 2.0f * da));
                    ++samples;
                }
    across /= static_cast<float>(samples);
    inside /= static_cast<float>(samples);
    // A face turned or mirrored the wrong way more than doubles the jump.
    EXPECT_LT(across, 1.6f * inside + 0.005f);
    // The sun is where the map's light comes from: the brightest texel lies
    // in its direction.
    glm::vec4 sun = texel(textures::sunDirection());
    EXPECT_GT(sun.r + sun.g + sun.b, 2.85f);
    // Above is sky blue, below is darker ground.
    glm::vec4 up = texel({0.3f, 1.0f, 0.2f}), down = texel({0.0f, -1.0f, 0.0f});
    EXPECT_GT(up.b, up.r);
    EXPECT_LT(down.r + down.g + down.b, up.r + up.g + up.b);
}

struct SoundCase
{
    const char* file;
    bool loops;
};

TEST_F(GeneratedDataSet, SoundsAreAudibleUnclippedAndLoopWithoutAClick)
{
    const SoundCase cases[] = {{"Parts/engine_diesel.wav", true},
                               {"Objects/Fountain/fountain.wav", true},
                               {"Buses/CityLiner/door_open.wav", false},
                               {"Buses/CityLiner/door_close.wav", false}};
    for (const SoundCase& c : cases)
    {
        SCOPED_TRACE(c.file);
        WavData wav;
        ASSERT_TRUE(readWav(path(c.file), wav));
        EXPECT_EQ(wav.rate, 44100);
        EXPECT_EQ(wav.channels, 1);
        EXPECT_EQ(wav.bits, 16);
        ASSERT_GT(wav.samples.size(), 44100u);
        double energy = 0.0;
        float peak = 0.0f;
        std::vector<float> steps;
        for (size_t i = 0; i < wav.samples.size(); ++i)
        {
            energy += static_cast<double>(wav.samples[i]) * wav.samples[i];
            peak = std::max(peak, std::abs(wav.samples[i]));
            if (i > 0)
                steps.push_back(std::abs(wav.samples[i] - wav.samples[i - 1]));
        }
        EXPECT_GT(std::sqrt(energy / static_cast<double>(wav.samples.size())), 0.03);
        EXPECT_LT(peak, 0.95f);
        std::sort(steps.begin(), steps.end());
        float seam = std::abs(wav.samples.front() - wav.samples.back());
        if (c.loops)
            EXPECT_LE(seam, steps[steps.size() / 2]) << "the step from the last sample to the first";
        else
        {
            EXPECT_LT(std::abs(wav.samples.front()), 0.01f);
            EXPECT_LT(std::abs(wav.samples.back()), 0.01f);
        }
    }
}

TEST(EngineSound, HoldsAWholeNumberOfEngineCyclesAndRepeatsThem)
{
    // At 1000 rpm a four-stroke cycle (two turns) takes 0.12 s. Turning the
    // loop by one cycle must give nearly the same signal, firing for firing:
    // the loop was cut from a periodic signal, not faded together.
    std::vector<float> loop = sounds::engineLoop(sounds::kRate);
    const size_t cycle = static_cast<size_t>(0.12 * sounds::kRate);
    ASSERT_EQ(loop.size(), cycle * sounds::kEngineCycles);
    double same = 0.0, energy = 0.0;
    for (size_t i = 0; i < loop.size(); ++i)
    {
        float shifted = loop[(i + cycle) % loop.size()];
        same += static_cast<double>(loop[i]) * shifted;
        energy += static_cast<double>(loop[i]) * loop[i];
    }
    EXPECT_GT(same / energy, 0.8);  // strongly periodic, yet each firing differs a little
    EXPECT_LT(same / energy, 0.999);
}

TEST(Determinism, TheSameRunGivesTheSameFiles)
{
    TempDir a, b;
    assetgen::Settings sa, sb;
    sa.outDir = a.path();
    sb.outDir = b.path();
    assetgen::Output oa, ob;
    assetgen::generateModels(sa, oa);
    assetgen::generateModels(sb, ob);
    assetgen::generateSounds(sa, oa);
    assetgen::generateSounds(sb, ob);
    ASSERT_EQ(oa.files, ob.files);
    for (const std::string& file : oa.files)
        EXPECT_EQ(readFile(a.path() + "/" + file), readFile(b.path() + "/" + file)) << file;
}

}  // namespace
