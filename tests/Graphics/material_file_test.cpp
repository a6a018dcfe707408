/*
 * Checks how MaterialLoader turns a material XML file into Material values and what it prints on
 * the way. Each fixture test opens an XML file in a temporary folder by relative path and then
 * asks for materials by name, so opening comes before loading. Standard output is captured around
 * the calls because problems are reported there while the caller still gets a Material with
 * default values. Texture lookups are observed through a callback that records the requested paths
 * and returns null.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

#include "Graphics/LoadMaterial.h"
#include "support/TestSupport.h"

namespace
{

// Materials without texture names: reading them needs no OpenGL.
const char* kMaterials = R"(<?xml version="1.0" encoding="UTF-8"?>
<Materials>
    <Material type="normalmapping" name="Brick" ambient="0.1,0.2,0.3,1" diffuse="0.4,0.5,0.6,1" specular="1,1,1,0.5" diffuse_texture="" normalmap_texture="" alpha_texture="" shininess="127.5" transparency="0.25" offset="0.5,-1" scale="2,3"/>
    <Material type="solid" name="Twice" ambient="1,0,0,1" diffuse="1,0,0,1" specular="1,0,0,1" diffuse_texture="" normalmap_texture="" shininess="1" transparency="0" offset="0,0" scale="1,1"/>
    <Material type="tree" name="Twice" ambient="0,1,0,1" diffuse="0,1,0,1" specular="0,1,0,1" diffuse_texture="" normalmap_texture="" shininess="2" transparency="0" offset="0,0" scale="1,1"/>
    <Other type="alpha_test" name="Odd" ambient="0,0,1,1" diffuse="0,0,1,1" specular="0,0,1,1" diffuse_texture="" normalmap_texture="" shininess="3" transparency="0.75" offset="0,0" scale="1,1"/>
    <Material type="Tree" name="Sparse" shininess="4"/>
</Materials>
)";

// Gives every test its own folder holding house_mat.xml and makes relative paths resolve there.
class MaterialFileTest : public ::testing::Test
{
protected:
    MaterialFileTest() : _cwd(_dir.path()) { _dir.write("Objects/house/house_mat.xml", kMaterials); }

    // Uses a fresh loader per call, so no loader state carries over between lookups. The file is
    // opened before the capture starts, so the log holds only what loadMaterial prints, and it
    // replaces the caller's earlier text instead of adding to it.
    Material load(const std::string& name, std::string* log = nullptr)
    {
        MaterialLoader loader;
        loader.openFile("Objects/house/house_mat.xml");
        ::testing::internal::CaptureStdout();
        Material material = loader.loadMaterial(name, "Objects/house/");
        const std::string output = ::testing::internal::GetCapturedStdout();
        if (log != nullptr)
            *log = output;
        return material;
    }

    // Must stay declared before _cwd: members are built in declaration order and _cwd takes this
    // folder's path. Destruction runs in reverse, so _cwd goes first.
    TempDir _dir;
    ScopedWorkingDirectory _cwd;
};

}  // namespace

TEST(MaterialFileName, ReplacesTheLastFourCharacters)
{
    EXPECT_EQ(MaterialLoader::createMaterialFileName("Objects/house/house.3ds"), "Objects/house/house_mat.xml");
    EXPECT_EQ(MaterialLoader::createMaterialFileName("Maps/city/terrain.bmp"), "Maps/city/terrain_mat.xml");
    // "a.3ds" has five characters, so cutting four leaves "a" before the suffix is added.
    EXPECT_EQ(MaterialLoader::createMaterialFileName("a.3ds"), "a_mat.xml");
    // With fewer than four characters nothing is cut, and the suffix follows the whole name.
    EXPECT_EQ(MaterialLoader::createMaterialFileName("abc"), "abc_mat.xml");
}

TEST_F(MaterialFileTest, ReadsEveryAttribute)
{
    std::string log;
    const Material m = load("Brick", &log);
    EXPECT_EQ(m.name, "Brick");
    EXPECT_EQ(m.shader, ST_NORMALMAPPING);
    // Vectors compare by component without tolerance, so the text 0.1 has to be parsed to the very
    // float that 0.1f is.
    EXPECT_EQ(m.ambientColor, glm::vec4(0.1f, 0.2f, 0.3f, 1.0f));
    EXPECT_EQ(m.diffuseColor, glm::vec4(0.4f, 0.5f, 0.6f, 1.0f));
    EXPECT_EQ(m.specularColor, glm::vec4(1.0f, 1.0f, 1.0f, 0.5f));
    EXPECT_EQ(m.shininess, 127.5f);
    EXPECT_EQ(m.transparency, 0.25f);
    EXPECT_EQ(m.offset, glm::vec2(0.5f, -1.0f));
    EXPECT_EQ(m.scale, glm::vec2(2.0f, 3.0f));
    EXPECT_EQ(m.diffuseTexture, nullptr);
    EXPECT_EQ(m.normalmapTexture, nullptr);
    EXPECT_EQ(m.alphaTexture, nullptr);
    // The whole log is compared, which fixes the order of the lines too. The two texture lines end
    // after the colon because Brick has those attributes, though empty.
    EXPECT_EQ(log, "Material name: Brick\nMaterial transparency: 0.25\nNormalMap: \nAlpha texture: \n");
}

TEST_F(MaterialFileTest, MatchingRules)
{
    std::string log;
    EXPECT_EQ(load("Twice").shader, ST_SOLID) << "the first of two same-named elements wins";
    EXPECT_EQ(load("Twice").shininess, 1.0f);
    const Material odd = load("Odd", &log);
    EXPECT_EQ(odd.shader, ST_ALPHA_TEST) << "an element of another name is matched by its name";
    EXPECT_EQ(odd.transparency, 0.75f);
    EXPECT_EQ(log.find("Alpha texture"), std::string::npos) << "no alpha_texture attribute, no line";
    // A match with "Brick" would give 127.5, so 0 shows that the lookup missed.
    EXPECT_EQ(load("brick").shininess, 0.0f) << "names compare exactly";

    // Refills log, so the empty check below concerns this lookup alone and not the text left by
    // "Odd".
    const Material missing = load("Nothing", &log);
    EXPECT_EQ(missing.name, "Nothing");
    EXPECT_EQ(missing.shader, ST_SOLID);
    EXPECT_EQ(missing.diffuseColor, glm::vec4(0.0f));
    EXPECT_EQ(log, "") << "a missing material is not reported";
}

TEST_F(MaterialFileTest, ShaderWords)
{
    const struct
    {
        const char* type;
        ShaderType shader;
        // Unknown words also end as ST_SOLID, so the shader alone cannot tell them from "solid";
        // this flag says whether the warning must be absent.
        bool known;
    } cases[] = {{"solid", ST_SOLID, true},
                 {"no_texture", ST_NO_TEXTURE, true},
                 {"normalmapping", ST_NORMALMAPPING, true},
                 {"alpha_test", ST_ALPHA_TEST, true},
                 {"transparency", ST_TRANSPARENCY, true},
                 {"tree", ST_TREE, true},
                 {"Tree", ST_SOLID, false},
                 {"gui", ST_SOLID, false},
                 {"", ST_SOLID, false}};
    for (const auto& c : cases)
    {
        // Each pass overwrites the same file and reads it with a new loader. The attributes are
        // present but empty, so only the type word varies between cases.
        _dir.write("m_mat.xml", std::string("<Materials><Material type=\"") + c.type +
                                    "\" name=\"M\" ambient=\"\" diffuse=\"\" specular=\"\" diffuse_texture=\"\" "
                                    "normalmap_texture=\"\" shininess=\"0\" transparency=\"0\" offset=\"\" "
                                    "scale=\"\"/></Materials>");
        MaterialLoader loader;
        loader.openFile("m_mat.xml");
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(loader.loadMaterial("M", "").shader, c.shader) << c.type;
        const std::string log = ::testing::internal::GetCapturedStdout();
        const std::string line = std::string("m_mat.xml: material \"M\": type \"") + c.type +
                                 "\" is none of solid, no_texture, normalmapping, alpha_test, transparency, tree; "
                                 "it is drawn as solid\n";
        // Compares two booleans: the warning has to be there for unknown words and absent for
        // known ones. For "Tree" the line is found, giving true, and !c.known is true as well.
        EXPECT_EQ(log.find(line) != std::string::npos, !c.known) << c.type << ": " << log;
    }
}

TEST_F(MaterialFileTest, MissingAttributesReadAsZeroWithOneLine)
{
    std::string log;
    // Sparse has only a type, a name and a shininess. Its type "Tree" is not a known word because
    // of the capital, hence ST_SOLID below.
    const Material m = load("Sparse", &log);
    EXPECT_EQ(m.shininess, 4.0f);
    EXPECT_EQ(m.shader, ST_SOLID);
    EXPECT_EQ(m.ambientColor, glm::vec4(0.0f));
    // The element has no alpha_texture either, yet the expected line does not name it: that
    // attribute may be left out without a report.
    EXPECT_NE(log.find("Objects/house/house_mat.xml: material \"Sparse\" lacks attributes, read as "
                       "empty: transparency, ambient, diffuse, specular, offset, scale, diffuse_texture, "
                       "normalmap_texture\n"),
              std::string::npos)
        << log;
}

TEST_F(MaterialFileTest, UnreadableFilesGiveDefaultMaterials)
{
    // The start tag is never closed, so parsing fails. This file and the next both contain
    // shininess 3, so the 0 expected below proves that nothing was taken from them.
    _dir.write("broken_mat.xml", "<Materials><Material name=\"M\" shininess=\"3\"");
    _dir.write("noroot_mat.xml", "<Other><Material name=\"M\" shininess=\"3\"/></Other>");
    const struct
    {
        const char* file;
        // Text the log has to begin with. The first entry stops after XML_ERROR_PARSING, so any
        // error whose name starts that way matches.
        const char* line;
    } cases[] = {
        {"broken_mat.xml", "broken_mat.xml: cannot be read (XML_ERROR_PARSING"},
        {"missing_mat.xml", "missing_mat.xml: cannot be read (XML_ERROR_FILE_NOT_FOUND); default materials used"},
        {"noroot_mat.xml", "noroot_mat.xml: no Materials root element; default materials used"},
        {"../outside_mat.xml", "Refused path outside the data folder: \"../outside_mat.xml\"; default materials used"},
    };
    for (const auto& c : cases)
    {
        MaterialLoader loader;
        ::testing::internal::CaptureStdout();
        // Opened inside the capture, unlike in load(), so that messages printed while opening are
        // seen too.
        loader.openFile(c.file);
        const Material m = loader.loadMaterial("M", "");
        const std::string log = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(m.name, "M") << c.file;
        EXPECT_EQ(m.shininess, 0.0f) << c.file;
        // Position 0 means the log starts with the expected text; more output may follow it.
        EXPECT_EQ(log.find(c.line), 0u) << c.file << ": " << log;
    }
}

// atof would give NaN and infinity, which the renderer would feed to the
// lighting and the transparency test.
TEST_F(MaterialFileTest, NumbersAreFiniteWhateverTheText)
{
    _dir.write("n_mat.xml", "<Materials><Material name=\"N\" transparency=\"nan\" shininess=\"1e999\"/>"
                            "<Material name=\"I\" transparency=\"-inf\" shininess=\"0x10\"/></Materials>");
    MaterialLoader loader;
    loader.openFile("n_mat.xml");
    ::testing::internal::CaptureStdout();
    const Material n = loader.loadMaterial("N", "");
    const Material i = loader.loadMaterial("I", "");
    ::testing::internal::GetCapturedStdout();
    // "nan" and "-inf" become 0, the overflowing 1e999 is held at FLT_MAX, and "0x10" gives 0
    // where a hexadecimal reading would give 16.
    EXPECT_EQ(n.transparency, 0.0f);
    EXPECT_EQ(n.shininess, FLT_MAX);
    EXPECT_EQ(i.transparency, 0.0f);
    EXPECT_EQ(i.shininess, 0.0f);
}

TEST_F(MaterialFileTest, TexturesComeFromTheGivenLoaderByLoweredNameInTheFolder)
{
    _dir.write("t_mat.xml", "<Materials><Material name=\"T\" diffuse_texture=\"Wall.BMP\" "
                            "normalmap_texture=\"Bump.png\" alpha_texture=\"\"/></Materials>");
    std::vector<std::string> asked;
    // The lambda refers to asked, which is therefore declared first and outlives the loader.
    // Returning null means no real texture is needed.
    MaterialLoader loader([&](const std::string& path) -> RTexture* {
        asked.push_back(path);
        return nullptr;
    });
    loader.openFile("t_mat.xml");
    ::testing::internal::CaptureStdout();
    loader.loadMaterial("T", "Objects/t/");
    ::testing::internal::GetCapturedStdout();
    // The comparison covers order and count: diffuse comes before the normal map, and the empty
    // alpha_texture causes no third request.
    EXPECT_EQ(asked, (std::vector<std::string>{"Objects/t/wall.bmp", "Objects/t/bump.png"}));
}

// An absolute texture name is not joined to the folder (where it would
// quietly name a file that is not there): it reaches the texture loader as
// written, which refuses it as outside the data folder.
TEST_F(MaterialFileTest, AnAbsoluteTextureNameIsHandedOnWholeForRefusal)
{
    _dir.write("a_mat.xml", "<Materials><Material name=\"A\" diffuse_texture=\"/tmp/Wall.bmp\" "
                            "normalmap_texture=\"../up.png\" alpha_texture=\"/x.png\"/></Materials>");
    std::vector<std::string> asked;
    MaterialLoader loader([&](const std::string& path) -> RTexture* {
        asked.push_back(path);
        return nullptr;
    });
    loader.openFile("a_mat.xml");
    ::testing::internal::CaptureStdout();
    loader.loadMaterial("A", "Objects/t/");
    ::testing::internal::GetCapturedStdout();
    // Absolute names are still lowered but get no folder prefix. "../up.png" is relative, so it is
    // joined to the folder with its ".." left unresolved.
    EXPECT_EQ(asked, (std::vector<std::string>{"/tmp/wall.bmp", "Objects/t/../up.png", "/x.png"}));
}
