/*
 * Tests loading 3DS models, from the file on disk to the arrays in OpenGL buffers, so a GL context
 * must be current. The fixture builds a temporary data folder and makes it the working directory;
 * tests then load either through a bare Load3ds or through the ResourceManager cache. They cover
 * the split into drawn meshes and collision mesh, the material file written beside a model on its
 * first load and read afterwards, refused files and paths, and files in the style of other
 * exporters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <GL/glew.h>
#include <tinyxml2.h>

#include "Fixtures3ds.h"
#include "Graphics/Load3ds.h"
#include "Graphics/RModel.h"
#include "Graphics/RTexture.h"
#include "Graphics/RTexture.h"
#include "TestImages.h"
#include "resources/ResourceManager.h"
#include "support/TestSupport.h"

namespace
{

// A data folder holding the house model and its wall texture.
class Load3dsTest : public ::testing::Test
{
protected:
    // Paths in the tests are relative and resolve against this folder, which has to be current
    // before anything is loaded.
    Load3dsTest() : _cwd(_dir.path())
    {
        std::filesystem::create_directories(_dir.path() + "/Objects/house");
        fixtures3ds::write(_dir.path() + "/Objects/house/house.3ds", fixtures3ds::houseMaterials(),
                           fixtures3ds::houseMeshes());
        // The name is in lower case while the model's material says Wall.BMP, so finding this file
        // also shows that texture names are lowered on load.
        _dir.write("Objects/house/wall.bmp", testimages::bmp(4, 4, testimages::Rgba{90, 60, 30, 255}));
    }
    // The cache is shared by the whole process. Without this, the next test would be handed the
    // model cached under the same path. The body runs before the members go, so the folder still
    // exists here.
    ~Load3dsTest() override { ResourceManager::getInstance()->clear(); }

    // Loads without the cache, so each call reads the file again, and the caller owns the result.
    // Standard output is captured for the length of the load; gtest allows one such capture at a
    // time, so this must not be called inside another.
    std::unique_ptr<Model> load(const std::string& path, std::string* log = nullptr)
    {
        Load3ds loader;
        ::testing::internal::CaptureStdout();
        std::unique_ptr<Model> model(loader.loadModel(path, "Objects/house/"));
        const std::string output = ::testing::internal::GetCapturedStdout();
        if (log != nullptr)
            *log = output;
        return model;
    }

    // The order matters: the working directory is built from the folder's path, and is destroyed
    // before it.
    TempDir _dir;
    ScopedWorkingDirectory _cwd;
};

// Reads a whole buffer object back from OpenGL. The count is in elements of T, not bytes, and the
// buffer must be exactly that large. The buffer stays bound to the target afterwards.
template <typename T>
std::vector<T> bufferContents(GLenum target, GLuint name, size_t count)
{
    std::vector<T> contents(count);
    glBindBuffer(target, name);
    GLint size = 0;
    glGetBufferParameteriv(target, GL_BUFFER_SIZE, &size);
    EXPECT_EQ(size_t(size), count * sizeof(T));
    glGetBufferSubData(target, 0, GLsizeiptr(count * sizeof(T)), contents.data());
    return contents;
}

bool sameBytes(const void* a, const void* b, size_t bytes)
{
    return std::memcmp(a, b, bytes) == 0;
}

}  // namespace

// Wall has 10 faces, "Collision" 4 and Glass 2: the drawn meshes come in
// material name order, and the collision faces become the collision mesh.
TEST_F(Load3dsTest, MeshesByMaterialAndTheCollisionMesh)
{
    std::string log;
    std::unique_ptr<Model> model = load("Objects/house/house.3ds", &log);
    ASSERT_NE(model, nullptr) << log;
    ASSERT_EQ(model->getQuantumOfMeshes(), 2u);
    EXPECT_EQ(model->getMesh(0)->material.name, "Glass");
    // Offsets count indices, 3 per face: Glass takes 2 * 3 = 6, so Wall starts at 6 and adds 10 *
    // 3 = 30, 36 in all. The 4 collision faces are not among them; they show up as 12 points in
    // the collision mesh.
    EXPECT_EQ(model->getMesh(0)->firstVertex, 0u);
    EXPECT_EQ(model->getMesh(0)->quantumOfVertices, 6u);
    EXPECT_EQ(model->getMesh(1)->material.name, "Wall");
    EXPECT_EQ(model->getMesh(1)->firstVertex, 6u);
    EXPECT_EQ(model->getMesh(1)->quantumOfVertices, 30u);
    // An index one past the last mesh gives null.
    EXPECT_EQ(model->getMesh(2), nullptr);
    EXPECT_EQ(model->getIndicesSize(), 36u);
    EXPECT_EQ(model->getPrimitiveType(), unsigned(GL_TRIANGLES));
    EXPECT_NE(log.find("Collision mesh vertices: 12\n"), std::string::npos) << log;

    // The collision strip lies at z 2..4 in the body mesh, as stored.
    ASSERT_EQ(model->getCollisionMeshSize(), 12u);
    for (unsigned i = 0; i < 12; ++i)
    {
        EXPECT_EQ(model->getCollisionMesh()[i].y, 0.0f);
        EXPECT_GE(model->getCollisionMesh()[i].z, 2.0f);
        EXPECT_LE(model->getCollisionMesh()[i].z, 3.0f);
    }
    // Every point of both meshes is a vertex, collision points too; the
    // mender may only add copies.
    EXPECT_GE(model->getQuantumOfVertices(), 32u);
    for (unsigned i = 0; i < model->getIndicesSize(); ++i)
        ASSERT_LT(model->getIndices()[i], model->getQuantumOfVertices());

    const Material& wall = model->getMesh(1)->material;
    ASSERT_NE(wall.diffuseTexture, nullptr);
    EXPECT_EQ(wall.diffuseTexture->getPath(), "Objects/house/wall.bmp");
    EXPECT_EQ(wall.diffuseTexture->getSize(), glm::uvec2(4, 4));
    EXPECT_EQ(wall.shader, ST_SOLID);
    EXPECT_EQ(model->getMesh(0)->material.shader, ST_NORMALMAPPING);
    EXPECT_EQ(model->getMesh(0)->material.transparency, 0.5f);
}

TEST_F(Load3dsTest, TangentSpaceOfTheFlatStrips)
{
    std::unique_ptr<Model> model = load("Objects/house/house.3ds");
    ASSERT_NE(model, nullptr);
    // Goes through the indices, so only vertices of drawn faces are looked at. The strips lie flat
    // in y, hence a normal of (0, 1, 0) with tangent and bitangent at right angles to it.
    for (unsigned i = 0; i < model->getIndicesSize(); ++i)
    {
        const Vertex& v = model->getVertices()[model->getIndices()[i]];
        EXPECT_NEAR(v.normal.y, 1.0f, 1e-5f) << "index " << i;
        EXPECT_NEAR(glm::dot(v.normal, v.tangent), 0.0f, 1e-5f) << "index " << i;
        EXPECT_NEAR(glm::dot(v.normal, v.bitangent), 0.0f, 1e-5f) << "index " << i;
    }
}

TEST_F(Load3dsTest, BuffersHoldTheArrays)
{
    std::unique_ptr<Model> model = load("Objects/house/house.3ds");
    ASSERT_NE(model, nullptr);
    const unsigned vertexCount = model->getQuantumOfVertices();
    const std::vector<Vertex> vertices =
        bufferContents<Vertex>(GL_ARRAY_BUFFER, model->getVBO()->getName(), vertexCount);
    EXPECT_TRUE(sameBytes(vertices.data(), model->getVertices(), vertexCount * sizeof(Vertex)));
    EXPECT_EQ(model->getVBO()->getQuantumOfVertices(), vertexCount);
    model->getIBO()->bind();
    // The index buffer's name is taken from the binding that bind() has just set, then used to
    // read the buffer back.
    GLint indexBuffer = 0;
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &indexBuffer);
    const std::vector<unsigned int> indices =
        bufferContents<unsigned int>(GL_ELEMENT_ARRAY_BUFFER, GLuint(indexBuffer), model->getIndicesSize());
    EXPECT_TRUE(sameBytes(indices.data(), model->getIndices(), indices.size() * 4));
    EXPECT_EQ(model->getIBO()->getIndicesCount(), 36u);
}

TEST_F(Load3dsTest, TextureCoordinatesFlipTheirSecondAxis)
{
    fixtures3ds::Mesh mesh;
    mesh.name = "Tri";
    // The fourth point has no texture coordinate and belongs to no face, yet it is expected to
    // stay a vertex.
    mesh.points = {glm::vec3(0, 0, 0), glm::vec3(0, 0, 1), glm::vec3(1, 0, 0), glm::vec3(5, 5, 5)};
    mesh.texels = {glm::vec2(0.25f, 0.75f), glm::vec2(0, 1), glm::vec2(1, 0)};
    mesh.faces = {{0, 1, 2}};
    mesh.faceMaterials = {"Wall"};
    fixtures3ds::Material wall;
    wall.name = "Wall";
    fixtures3ds::write(_dir.path() + "/Objects/house/tri.3ds", {wall}, {mesh});
    std::unique_ptr<Model> model = load("Objects/house/tri.3ds");
    ASSERT_NE(model, nullptr);
    bool found = false;
    // Searches by position, since the loader may reorder or copy vertices.
    for (unsigned i = 0; i < model->getQuantumOfVertices(); ++i)
    {
        const Vertex& v = model->getVertices()[i];
        if (v.position == glm::vec3(0, 0, 0))
        {
            // The second coordinate is negated, not taken from 1: 0.75 becomes -0.75. Under repeat
            // wrapping that is the same place as 0.25.
            EXPECT_EQ(v.texCoord, glm::vec2(0.25f, -0.75f));
            found = true;
        }
        if (v.position == glm::vec3(5, 5, 5))
        {
            EXPECT_EQ(v.texCoord, glm::vec2(0.0f, 0.0f)) << "a point without a texture coordinate gets (0, 0)";
        }
    }
    EXPECT_TRUE(found);
    EXPECT_EQ(model->getCollisionMeshSize(), 0u) << "no Collision faces, an empty collision mesh";
}

TEST_F(Load3dsTest, TheMaterialFileIsWrittenOnTheFirstLoad)
{
    // The fixture writes no material file, so this first load has to create house_mat.xml from the
    // model's own materials. The model itself is dropped at once.
    ASSERT_NE(load("Objects/house/house.3ds"), nullptr);
    tinyxml2::XMLDocument document;
    ASSERT_EQ(document.LoadFile("Objects/house/house_mat.xml"), tinyxml2::XML_SUCCESS);
    const tinyxml2::XMLElement* root = document.FirstChildElement("Materials");
    ASSERT_NE(root, nullptr);
    struct Expected
    {
        const char* name;
        const char* type;
        const char* diffuseTexture;
        const char* normalmap;
        const char* alpha;
        const char* shininess;
        const char* transparency;
        const char* offset;
        const char* scale;
    };
    // lib3ds's order (by name); every material, the unused and the
    // collision one included.
    const Expected expected[] = {
        {"Collision", "no_texture", "", "", "", "0", "0", "0,0", "1,1"},
        {"Glass", "normalmapping", "glass.bmp", "glass_n.bmp", "glass_a.bmp", "63.75", "0.5", "0.5,0.25", "2,4"},
        {"Unused", "no_texture", "", "bump.bmp", "", "0", "0", "0,0", "1,1"},
        {"Wall", "solid", "Wall.BMP", "", "", "127.5", "0", "0,0", "1,1"},
    };
    const tinyxml2::XMLElement* element = root->FirstChildElement("Material");
    for (const Expected& e : expected)
    {
        ASSERT_NE(element, nullptr) << e.name;
        const char* order[] = {"type", "name", "ambient", "diffuse", "specular", "diffuse_texture",
                               "normalmap_texture", "alpha_texture", "shininess", "transparency", "offset", "scale"};
        // Walks the attributes one by one, because looking them up by name would not show their
        // order.
        const tinyxml2::XMLAttribute* attribute = element->FirstAttribute();
        for (const char* name : order)
        {
            ASSERT_NE(attribute, nullptr) << e.name << " " << name;
            EXPECT_STREQ(attribute->Name(), name) << e.name;
            attribute = attribute->Next();
        }
        EXPECT_STREQ(element->Attribute("name"), e.name);
        EXPECT_STREQ(element->Attribute("type"), e.type) << e.name;
        EXPECT_STREQ(element->Attribute("diffuse_texture"), e.diffuseTexture) << e.name;
        EXPECT_STREQ(element->Attribute("normalmap_texture"), e.normalmap) << e.name;
        EXPECT_STREQ(element->Attribute("alpha_texture"), e.alpha) << e.name;
        EXPECT_STREQ(element->Attribute("shininess"), e.shininess) << e.name;
        EXPECT_STREQ(element->Attribute("transparency"), e.transparency) << e.name;
        EXPECT_STREQ(element->Attribute("offset"), e.offset) << e.name;
        EXPECT_STREQ(element->Attribute("scale"), e.scale) << e.name;
        EXPECT_STREQ(element->Attribute("diffuse"), "0.8,0.4,0.6,1") << e.name;
        element = element->NextSiblingElement();
    }
    // No fifth material may follow.
    EXPECT_EQ(element, nullptr);
}

TEST_F(Load3dsTest, AnExistingMaterialFileIsOnlyRead)
{
    // Differs from what the loader would write: Glass is missing, Wall has another type, and there
    // is no alpha_texture attribute. All of that has to be accepted as it is.
    const std::string edited = R"(<?xml version="1.0" encoding="UTF-8"?>
<Materials>
    <Material type="tree" name="Wall" ambient="0,0,0,1" diffuse="0,1,0,1" specular="0,0,0,1" diffuse_texture="" normalmap_texture="" shininess="3" transparency="0" offset="0,0" scale="1,1"/>
</Materials>
)";
    _dir.write("Objects/house/house_mat.xml", edited);
    std::unique_ptr<Model> model = load("Objects/house/house.3ds");
    ASSERT_NE(model, nullptr);
    // Compared byte for byte, so the loader may not add the missing Glass either.
    EXPECT_EQ(readFile("Objects/house/house_mat.xml"), edited);
    ASSERT_EQ(model->getQuantumOfMeshes(), 2u);
    EXPECT_EQ(model->getMesh(1)->material.shader, ST_TREE);
    EXPECT_EQ(model->getMesh(1)->material.diffuseColor, glm::vec4(0, 1, 0, 1));
    // Glass is not in the edited file: the default material with its name.
    EXPECT_EQ(model->getMesh(0)->material.name, "Glass");
    EXPECT_EQ(model->getMesh(0)->material.diffuseTexture, nullptr);
}

// Exporters rename materials: a 3DS exporter numbers every one
// ("Collision_1", and "Collision_1_2" when such a file goes through it
// again), a 3D editor names a copy "Collision.001". Those make the hull;
// anything else, "collision" in lower case included, is drawn.
TEST_F(Load3dsTest, CollisionNamesAsExportersWriteThem)
{
    // The names that make a hull are Collision followed by any number of groups, each an
    // underscore or a dot and at least one digit. The others break that by case, an empty group, a
    // trailing letter, another separator or a prefix.
    const struct
    {
        const char* name;
        bool hull;
    } cases[] = {
        {"Collision", true},     {"Collision_1", true},   {"Collision_12", true}, {"Collision.001", true},
        {"collision", false},    {"Collision_", false},   {"Collision.", false},  {"Collision.001a", false},
        {"Collision_x", false},  {"CollisionBox", false}, {"Collision 1", false}, {"XCollision", false},
        {"Collision_1_2", true}, {"Collision.001_3", true}, {"Collision_1_", false}, {"Collision_1__2", false},
    };
    // Gives each case its own file. Under a shared name, the second case would read the material
    // file written for the first.
    int n = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isCollisionMaterialName(c.name), c.hull);
        // Beside a drawn material, as an exported model has it.
        fixtures3ds::Mesh mesh;
        mesh.name = "Hull";
        // One quad is 2 faces or 6 indices. Body has one, the named material two, so a hull leaves
        // 6 drawn indices and 12 collision points, while a plain name leaves 6 + 12 = 18 indices
        // in two meshes.
        fixtures3ds::addQuads(mesh, 1, "Body", 0.0f);
        fixtures3ds::addQuads(mesh, 2, c.name, 2.0f);
        fixtures3ds::Material body;
        body.name = "Body";
        fixtures3ds::Material hull;
        hull.name = c.name;
        const std::string file = "Objects/house/named" + std::to_string(n++) + ".3ds";
        fixtures3ds::write(_dir.path() + "/" + file, {body, hull}, {mesh});
        std::unique_ptr<Model> model = load(file);
        ASSERT_NE(model, nullptr);
        ASSERT_EQ(model->getQuantumOfMeshes(), c.hull ? 1u : 2u);
        EXPECT_EQ(model->getCollisionMeshSize(), c.hull ? 12u : 0u);
        EXPECT_EQ(model->getIndicesSize(), c.hull ? 6u : 18u);
    }
}

// A model whose hull came out of two exports at once keeps all its parts.
TEST_F(Load3dsTest, EveryCollisionMaterialJoinsTheHull)
{
    fixtures3ds::Mesh mesh;
    mesh.name = "Hull";
    fixtures3ds::addQuads(mesh, 1, "Collision_1", 0.0f);
    fixtures3ds::addQuads(mesh, 1, "Collision.001", 2.0f);
    fixtures3ds::Material a;
    a.name = "Collision_1";
    fixtures3ds::Material b;
    b.name = "Collision.001";
    fixtures3ds::write(_dir.path() + "/Objects/house/two.3ds", {a, b}, {mesh});
    std::unique_ptr<Model> model = load("Objects/house/two.3ds");
    ASSERT_NE(model, nullptr);
    // With nothing to draw the load still succeeds: no meshes, and both quads, 6 + 6 points, in
    // the hull.
    EXPECT_EQ(model->getQuantumOfMeshes(), 0u);
    EXPECT_EQ(model->getCollisionMeshSize(), 12u);
}

// A file our walk refuses, or one outside the data folder, is a failed load
// with one line naming it; nothing is cached and no material file appears.
TEST_F(Load3dsTest, UnreadableFilesAreFailedLoads)
{
    std::filesystem::create_directories(_dir.path() + "/Bad");
    for (const char* name : {"crash-1", "crash-2", "crash-3", "crash-4", "crash-5", "crash-6", "hang-1", "hang-2"})
    {
        const std::string path = std::string("Bad/") + name + ".3ds";
        // Copied into the data folder first, so that the refusal is about the content and not
        // about the path.
        _dir.write(path, readFile(hostileDir() + "/3ds/" + name + ".3ds"));
        ::testing::internal::CaptureStdout();
        // Goes through the cache, so that the resource count below can show that failures are not
        // kept.
        RModel* model = ResourceManager::getInstance()->loadModel(path, "Bad/");
        const std::string log = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(model, nullptr) << name;
        // Position 0 means that the log opens with this line, and the single line break after it
        // means that nothing else was printed.
        EXPECT_EQ(log.find("3DS model refused: " + path + " at byte "), 0u) << log;
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        EXPECT_FALSE(std::filesystem::exists(std::string("Bad/") + name + "_mat.xml")) << name;
    }
    EXPECT_EQ(ResourceManager::getInstance()->getResourceCount(), 0u);

    std::string log;
    EXPECT_EQ(load("Objects/house/none.3ds", &log), nullptr);
    // A file that cannot be opened is reported without a byte position.
    EXPECT_EQ(log, "3DS model refused: Objects/house/none.3ds cannot open the file\n");
    EXPECT_EQ(load("../house.3ds", &log), nullptr);
    EXPECT_EQ(log, "Refused path outside the data folder: \"../house.3ds\"\n");

    // The sample comes from the same place and goes through the same folder as the refused ones,
    // so the refusals above are due to their content.
    _dir.write("Bad/valid.3ds", readFile(hostileDir() + "/3ds/valid.3ds"));
    EXPECT_NE(load("Bad/valid.3ds"), nullptr) << "the well-formed sample still loads";
}

TEST_F(Load3dsTest, AMaterialFileLinkedOutOfTheDataFolderIsNotWritten)
{
    TempDir outside;
    std::filesystem::copy_file("Objects/house/house.3ds", "Objects/house/linked.3ds");
    // The link's name lies inside the data folder and its target does not exist yet. Writing the
    // material file as on any first load would create the target outside, so the link has to be
    // resolved before writing.
    std::filesystem::create_symlink(outside.path() + "/stolen_mat.xml", "Objects/house/linked_mat.xml");
    std::string log;
    std::unique_ptr<Model> model = load("Objects/house/linked.3ds", &log);
    // Only the writing is refused; the model still loads.
    ASSERT_NE(model, nullptr);
    EXPECT_FALSE(std::filesystem::exists(outside.path() + "/stolen_mat.xml"));
    EXPECT_NE(log.find("Refused path outside the data folder: \"Objects/house/linked_mat.xml\""), std::string::npos)
        << log;
}

TEST_F(Load3dsTest, TheCacheSharesOneModelPerPath)
{
    ResourceManager* manager = ResourceManager::getInstance();
    ::testing::internal::CaptureStdout();
    RModel* first = manager->loadModel("Objects/house/house.3ds", "Objects/house/");
    // The path alone is the key. The other texture folder is ignored, because the first call has
    // already built the model.
    RModel* second = manager->loadModel("Objects/house/house.3ds", "Elsewhere/");
    const std::string log = ::testing::internal::GetCapturedStdout();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->getPath(), "Objects/house/house.3ds");
    EXPECT_EQ(first->getQuantumOfMeshes(), 2u);
    EXPECT_EQ(first->getCollisionMeshSize(), 12u);
    EXPECT_NE(log.find("*** RModel: Konstruktor: Objects/house/house.3ds\n"), std::string::npos);
    EXPECT_NE(log.find("Resource nie istnieje. Tworzenie nowego zasobu... Objects/house/house.3ds\n"),
              std::string::npos);
    EXPECT_NE(log.find("Resource istnieje. Zwracam istniejacy zasob: Objects/house/house.3ds\n"), std::string::npos);
    // A model key asked for as a texture: no image there, so the placeholder.
    RTexture2D* texture = manager->loadTexture("Objects/house/house.3ds");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getSize(), glm::uvec2(1, 1));
    EXPECT_EQ(manager->loadModel("Objects/house/house.3ds", "Objects/house/"), first);
}

// Files as other tools write them load through the cache like our own: each
// drawn mesh found its material in the written material file (the fixture's
// diffuse colour, not the default of a missing name), and the buffers hold
// the model's arrays with every index naming a vertex.
TEST_F(Load3dsTest, FilesOfOtherExportersLoadIntoTheirBuffers)
{
    for (const fixtures3ds::ExporterStyle& style : fixtures3ds::exporterStyles())
    {
        SCOPED_TRACE(style.name);
        const std::string path = std::string("Objects/house/") + style.name + ".3ds";
        style.make(_dir.path() + "/" + path);
        ::testing::internal::CaptureStdout();
        RModel* model = ResourceManager::getInstance()->loadModel(path, "Objects/house/");
        const std::string log = ::testing::internal::GetCapturedStdout();
        ASSERT_NE(model, nullptr) << log;
        // Refusals start with these words, so their absence means that the file was taken without
        // complaint.
        EXPECT_EQ(log.find("3DS model"), std::string::npos) << log;
        ASSERT_EQ(model->getQuantumOfMeshes(), style.meshes);
        EXPECT_EQ(model->getIndicesSize(), style.indices);
        EXPECT_EQ(model->getCollisionMeshSize(), style.collision);
        // Meshes must tile the index array without gap or overlap: each starts where the ones
        // before it end, and the sum equals the index count. With sizes 6 and 30 the starts would
        // be 0 and 6.
        unsigned covered = 0;
        for (unsigned m = 0; m < model->getQuantumOfMeshes(); ++m)
        {
            const Mesh& mesh = *model->getMesh(m);
            EXPECT_EQ(mesh.firstVertex, covered) << mesh.material.name;
            covered += mesh.quantumOfVertices;
            EXPECT_EQ(mesh.material.diffuseColor, glm::vec4(0.8f, 0.4f, 0.6f, 1.0f)) << mesh.material.name;
        }
        EXPECT_EQ(covered, model->getIndicesSize());

        const unsigned vertexCount = model->getQuantumOfVertices();
        const std::vector<Vertex> vertices =
            bufferContents<Vertex>(GL_ARRAY_BUFFER, model->getVBO()->getName(), vertexCount);
        EXPECT_TRUE(sameBytes(vertices.data(), model->getVertices(), vertexCount * sizeof(Vertex)));
        model->getIBO()->bind();
        GLint indexBuffer = 0;
        glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &indexBuffer);
        const std::vector<unsigned int> indices =
            bufferContents<unsigned int>(GL_ELEMENT_ARRAY_BUFFER, GLuint(indexBuffer), model->getIndicesSize());
        EXPECT_TRUE(sameBytes(indices.data(), model->getIndices(), indices.size() * 4));
        for (unsigned int index : indices)
            ASSERT_LT(index, vertexCount);
        // With this many vertices, 16-bit indices would wrap around. An index of 65535 or more
        // read back from the buffer shows that the full width arrived.
        if (vertexCount > 65535)
        {
            EXPECT_GE(*std::max_element(indices.begin(), indices.end()), 65535u)
                << "the second mesh of a split object lies past 16-bit indices";
        }
    }
    // The names editors give: each found its own entry, "wall" and "Wall"
    // apart, in lib3ds's byte order.
    RModel* named = ResourceManager::getInstance()->loadModel("Objects/house/EditorMaterialNames.3ds", "");
    ASSERT_NE(named, nullptr);
    std::vector<std::string> names = fixtures3ds::editorMaterialNames();
    // Sorting strings compares bytes, so capitals come first and Wall lands before wall, the order
    // in which the meshes are expected.
    std::sort(names.begin(), names.end());
    ASSERT_EQ(named->getQuantumOfMeshes(), names.size());
    for (unsigned m = 0; m < names.size(); ++m)
        EXPECT_EQ(named->getMesh(m)->material.name, names[m]);
}
