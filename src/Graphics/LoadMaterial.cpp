/*
 * Finds a material by name in an XML file and turns its attributes into a Material, fetching
 * textures through a callable chosen at construction. One open file serves many lookups: openFile
 * comes first, then loadMaterial as often as needed, and the destructor closes what is left open.
 * Lookups do not change the loader's own fields, and problems found in a material are reported
 * through the open file instead of ending the lookup.
 */
#include "Graphics/LoadMaterial.h"

#include <cctype>
#include <filesystem>
#include <utility>

#include <tinyxml2.h>

#include "Graphics/RTexture.h"
#include "resources/ResourceManager.h"
#include "scene/Helpers.h"

const char* const matFilenamePostfix = "_mat.xml";
const char* const XML_MATERIAL_ROOT = "Materials";
const char* const XML_MATERIAL_ELEMENT = "Material";

namespace
{

// Pairs a value of the "type" attribute with its shader. The comparison is exact, so "Tree" does
// not match "tree", although texture names are lowered.
struct ShaderWord
{
    const char* word;
    ShaderType shader;
};

// A word added here also belongs in the message in loadMaterial, which spells the list out by
// hand.
const ShaderWord shaderWords[] = {
    {"solid", ST_SOLID},           {"no_texture", ST_NO_TEXTURE},     {"normalmapping", ST_NORMALMAPPING},
    {"alpha_test", ST_ALPHA_TEST}, {"transparency", ST_TRANSPARENCY}, {"tree", ST_TREE},
};

std::string lowered(std::string text)
{
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which bytes above 127 have where char is signed.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

const DataFileKind kMaterialFile = {XML_MATERIAL_ROOT, "", "default materials used", false};

// Where a texture name of a material leads. An absolute name is not joined
// to the folder: it is handed on whole and refused there as lying outside
// the data folder, like a ".." that climbs out.
std::string texturePathOf(const std::string& folder, const std::string& name)
{
    // On Windows the three tests differ: "C:a.png" has a root name and "/a.png" a root directory,
    // yet neither is absolute there.
    const std::filesystem::path path(name);
    if (path.is_absolute() || path.has_root_name() || path.has_root_directory())
        return name;
    return folder + name;
}

}  // namespace

MaterialLoader::MaterialLoader()
    : MaterialLoader([](const std::string& path) -> RTexture* {
          // The manager is looked up at each load, not when the loader is constructed.
          return ResourceManager::getInstance()->loadTexture(path);
      })
{
}

MaterialLoader::MaterialLoader(TextureLoader loadTexture) : _loadTexture(std::move(loadTexture))
{
}

MaterialLoader::~MaterialLoader()
{
    closeFile();
}

void MaterialLoader::openFile(const char* fileName)
{
    _file.open("", fileName, kMaterialFile);
}

void MaterialLoader::closeFile()
{
    _file.close();
}

Material MaterialLoader::loadMaterial(std::string materialName, std::string texturePath)
{
    Material material;
    material.name = materialName;
    const tinyxml2::XMLElement* root = _file.root();
    if (root == nullptr)
        return material;

    const tinyxml2::XMLElement* element = root->FirstChildElement(XML_MATERIAL_ELEMENT);
    for (; element != nullptr; element = element->NextSiblingElement())
    {
        // Elements without a name are passed over before the comparison, since comparing a
        // std::string with a null pointer is undefined. Of two elements with the same name the
        // first wins.
        const char* name = element->Attribute("name");
        if (name != nullptr && materialName == name)
            break;
    }
    if (element == nullptr)
        return material;

    std::string missing;
    // Reads an attribute and notes its name when it is absent. One that is present but empty
    // returns the same empty string without being noted. With offset and scale absent, `missing`
    // ends as "offset, scale".
    auto text = [&](const char* attribute) -> std::string {
        const char* value = element->Attribute(attribute);
        if (value != nullptr)
            return value;
        missing += missing.empty() ? attribute : std::string(", ") + attribute;
        return std::string();
    };

    material.transparency = XMLstringToFloat(text("transparency").c_str());
    logLine("Material name: ", materialName);
    logLine("Material transparency: ", material.transparency);
    material.ambientColor = XMLstringToVec4(text("ambient").c_str());
    material.diffuseColor = XMLstringToVec4(text("diffuse").c_str());
    material.specularColor = XMLstringToVec4(text("specular").c_str());
    material.shininess = XMLstringToFloat(text("shininess").c_str());
    material.offset = XMLstringToVec2(text("offset").c_str());
    material.scale = XMLstringToVec2(text("scale").c_str());

    const std::string diffuse = lowered(text("diffuse_texture"));
    // An empty name skips the loader, so the pointer stays null.
    if (!diffuse.empty())
        material.diffuseTexture = _loadTexture(texturePathOf(texturePath, diffuse));

    const std::string normalmap = text("normalmap_texture");
    logLine("NormalMap: ", normalmap);
    if (!normalmap.empty())
        material.normalmapTexture = _loadTexture(texturePathOf(texturePath, lowered(normalmap)));

    // Read directly and not through `text`, so a material without an alpha texture is not listed
    // as lacking an attribute.
    if (const char* alpha = element->Attribute("alpha_texture"))
    {
        logLine("Alpha texture: ", alpha);
        const std::string alphaName = lowered(alpha);
        if (!alphaName.empty())
            material.alphaTexture = _loadTexture(texturePathOf(texturePath, alphaName));
    }

    // Kept apart because `text` returns an empty string for both an absent and an empty type. The
    // absent one is only listed as missing; type="" gets the unknown type report.
    const bool typeGiven = element->Attribute("type") != nullptr;
    const std::string type = text("type");
    bool known = false;
    for (const ShaderWord& word : shaderWords)
        if (type == word.word)
        {
            material.shader = word.shader;
            known = true;
        }
    if (typeGiven && !known)
        _file.report("material \"", materialName, "\": type \"", type,
                     "\" is none of solid, no_texture, normalmapping, alpha_test, transparency, tree; it is drawn as "
                     "solid");

    if (!missing.empty())
        _file.report("material \"", materialName, "\" lacks attributes, read as empty: ", missing);
    return material;
}

// The length check has to come first: size() is unsigned, so subtracting 4 from a shorter length
// would wrap round. "bus.obj" gives "bus_mat.xml".
std::string MaterialLoader::createMaterialFileName(std::string fileName)
{
    // A name too short for an extension keeps all of itself.
    if (fileName.size() < 4)
        return fileName + matFilenamePostfix;
    return fileName.substr(0, fileName.size() - 4) + matFilenamePostfix;
}
