// Material files, read through MaterialLoader. Textures are not uploaded
// (that needs an OpenGL context and is the image fuzzer's part up to the
// upload): the loader is given a texture function that checks each path the
// way the texture loader does before it reads a file, the data-folder test
// and the image check, and returns no texture.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <tinyxml2.h>

#include "FuzzSupport.h"
#include "Graphics/CheckImage.h"
#include "Graphics/LoadMaterial.h"
#include "resources/DataPath.h"

namespace fs = std::filesystem;

namespace
{

const char* const kFolder = "Objects/m/";
const char* const kFile = "Objects/m/m_mat.xml";
constexpr int kMaxNames = 8;

// A texture name is joined to the texture folder, except an absolute one,
// which is handed on whole for the texture loader to refuse.
RTexture* checkTexturePath(const std::string& path)
{
    const bool inFolder = path.compare(0, std::char_traits<char>::length(kFolder), kFolder) == 0;
    const fs::path asGiven(path);
    const bool absolute = asGiven.is_absolute() || asGiven.has_root_name() || asGiven.has_root_directory();
    if (!inFolder && !absolute)
        fuzz::fail("texture path \"" + path + "\" is neither in the texture folder given nor absolute");
    if (!isInsideDataFolderQuiet(path))
        return nullptr;
    if (!inFolder)
        fuzz::fail("absolute texture path \"" + path + "\" passed the data-folder test");
    if (!fuzz::resolvesInside(path))
        fuzz::fail("texture path \"" + path + "\" passed the data-folder test but leads out of it");
    ImageInfo info;
    std::string reason;
    checkImageFile(path, info, reason);
    return nullptr;
}

void requireFinite(const float* values, int count, const std::string& what)
{
    for (int i = 0; i < count; ++i)
        if (!std::isfinite(values[i]))
            fuzz::fail("material " + what + " is not a finite number");
}

// The names the loader will look for: those in the file, so that the
// attribute reading is reached, plus one that is not there.
std::vector<std::string> materialNames(const uint8_t* data, size_t size)
{
    std::vector<std::string> names{"\x01not-a-material"};
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    if (doc.Parse(reinterpret_cast<const char*>(data), size) != tinyxml2::XML_SUCCESS)
        return names;
    const tinyxml2::XMLElement* root = doc.FirstChildElement("Materials");
    if (root == nullptr)
        return names;
    for (const tinyxml2::XMLElement* e = root->FirstChildElement(); e != nullptr && names.size() <= kMaxNames;
         e = e->NextSiblingElement())
        if (const char* name = e->Attribute("name"))
            names.push_back(name);
    return names;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::initialize(argc, argv);
    // A link inside the data folder that leads out of it, and an image
    // outside it, for texture names to reach.
    fuzz::writeFile("../outside/a.png", "\x89PNG\r\n\x1a\n");
    std::error_code ec;
    fs::create_directories(kFolder, ec);
    fs::create_symlink("../../../outside", std::string(kFolder) + "out", ec);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::writeFile(kFile, data, size);
    MaterialLoader loader(checkTexturePath);
    loader.openFile(kFile);
    for (const std::string& name : materialNames(data, size))
    {
        const Material m = loader.loadMaterial(name, kFolder);
        requireFinite(&m.ambientColor.x, 4, "ambient colour");
        requireFinite(&m.diffuseColor.x, 4, "diffuse colour");
        requireFinite(&m.specularColor.x, 4, "specular colour");
        requireFinite(&m.offset.x, 2, "offset");
        requireFinite(&m.scale.x, 2, "scale");
        requireFinite(&m.shininess, 1, "shininess");
        requireFinite(&m.transparency, 1, "transparency");
    }
    return 0;
}
