#include "Graphics/LoadMaterial.h"

#include <cctype>
#include <iostream>
#include <utility>

#include "Graphics/RTexture.h"
#include "resources/DataPath.h"
#include "resources/ResourceManager.h"
#include "scene/Helpers.h"

const char* const matFilenamePostfix = "_mat.xml";
const char* const XML_MATERIAL_ROOT = "Materials";
const char* const XML_MATERIAL_ELEMENT = "Material";

namespace
{

struct ShaderWord
{
    const char* word;
    ShaderType shader;
};

const ShaderWord shaderWords[] = {
    {"solid", ST_SOLID},           {"no_texture", ST_NO_TEXTURE},     {"normalmapping", ST_NORMALMAPPING},
    {"alpha_test", ST_ALPHA_TEST}, {"transparency", ST_TRANSPARENCY}, {"tree", ST_TREE},
};

std::string lowered(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

MaterialLoader::MaterialLoader()
    : MaterialLoader([](const std::string& path) -> RTexture* {
          return ResourceManager::getInstance()->loadTexture(path);
      })
{
}

MaterialLoader::MaterialLoader(TextureLoader loadTexture) : _xmlDocument(nullptr), _loadTexture(std::move(loadTexture))
{
}

MaterialLoader::~MaterialLoader()
{
    closeFile();
}

void MaterialLoader::openFile(const char* fileName)
{
    closeFile();
    _fileName = fileName;
    _xmlDocument = new tinyxml2::XMLDocument(true, tinyxml2::PRESERVE_WHITESPACE);
    if (!isInsideDataFolder(_fileName))
        return;
    const tinyxml2::XMLError result = _xmlDocument->LoadFile(fileName);
    if (result != tinyxml2::XML_SUCCESS)
        std::cout << "Material file cannot be read, default materials used: " << _fileName << " ("
                  << tinyxml2::XMLDocument::ErrorIDToName(result) << ")" << std::endl;
    else if (_xmlDocument->FirstChildElement(XML_MATERIAL_ROOT) == nullptr)
        std::cout << "Material file has no " << XML_MATERIAL_ROOT << " root element, default materials used: "
                  << _fileName << std::endl;
}

void MaterialLoader::closeFile()
{
    delete _xmlDocument;
    _xmlDocument = nullptr;
}

Material MaterialLoader::loadMaterial(std::string materialName, std::string texturePath)
{
    Material material;
    material.name = materialName;
    if (_xmlDocument == nullptr)
        return material;
    tinyxml2::XMLElement* root = _xmlDocument->FirstChildElement(XML_MATERIAL_ROOT);
    if (root == nullptr)
        return material;

    tinyxml2::XMLElement* element = root->FirstChildElement(XML_MATERIAL_ELEMENT);
    for (; element != nullptr; element = element->NextSiblingElement())
    {
        const char* name = element->Attribute("name");
        if (name != nullptr && materialName == name)
            break;
    }
    if (element == nullptr)
        return material;

    std::string missing;
    auto text = [&](const char* attribute) -> std::string {
        const char* value = element->Attribute(attribute);
        if (value != nullptr)
            return value;
        missing += missing.empty() ? attribute : std::string(", ") + attribute;
        return std::string();
    };

    material.transparency = XMLstringToFloat(text("transparency").c_str());
    std::cout << "Material name: " << materialName << std::endl;
    std::cout << "Material transparency: " << material.transparency << std::endl;
    material.ambientColor = XMLstringToVec4(text("ambient").c_str());
    material.diffuseColor = XMLstringToVec4(text("diffuse").c_str());
    material.specularColor = XMLstringToVec4(text("specular").c_str());
    material.shininess = XMLstringToFloat(text("shininess").c_str());
    material.offset = XMLstringToVec2(text("offset").c_str());
    material.scale = XMLstringToVec2(text("scale").c_str());

    const std::string diffuse = lowered(text("diffuse_texture"));
    if (!diffuse.empty())
        material.diffuseTexture = _loadTexture(texturePath + diffuse);

    const std::string normalmap = text("normalmap_texture");
    std::cout << "NormalMap: " << normalmap << std::endl;
    if (!normalmap.empty())
        material.normalmapTexture = _loadTexture(texturePath + lowered(normalmap));

    if (const char* alpha = element->Attribute("alpha_texture"))
    {
        std::cout << "Alpha texture: " << alpha << std::endl;
        const std::string alphaName = lowered(alpha);
        if (!alphaName.empty())
            material.alphaTexture = _loadTexture(texturePath + alphaName);
    }

    const std::string type = text("type");
    for (const ShaderWord& word : shaderWords)
        if (type == word.word)
            material.shader = word.shader;

    if (!missing.empty())
        std::cout << "Material file " << _fileName << ": material \"" << materialName
                  << "\" lacks attributes, read as empty: " << missing << std::endl;
    return material;
}

std::string MaterialLoader::createMaterialFileName(std::string fileName)
{
    // A name too short for an extension keeps all of itself.
    if (fileName.size() < 4)
        return fileName + matFilenamePostfix;
    return fileName.substr(0, fileName.size() - 4) + matFilenamePostfix;
}
