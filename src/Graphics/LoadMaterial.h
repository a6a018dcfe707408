#ifndef LINDORA_GRAPHICS_LOADMATERIAL_H
#define LINDORA_GRAPHICS_LOADMATERIAL_H

#include <functional>
#include <string>

#include "Graphics/Material.h"
#include "resources/DataFile.h"

// A model's material file is its file name with the last four characters
// (the extension and its dot) replaced by this.
extern const char* const matFilenamePostfix;
extern const char* const XML_MATERIAL_ROOT;
extern const char* const XML_MATERIAL_ELEMENT;

// Reads named materials from an XML material file: a "Materials" root with
// one element per material, everything in attributes (colours, texture file
// names, shader kind). Texture names are lowered and loaded through the
// resource cache from the texture folder given to loadMaterial.
class MaterialLoader
{
public:
    // Gives the texture for a path (texture folder + lowered name).
    using TextureLoader = std::function<RTexture*(const std::string& path)>;

    // Textures come from the resource cache, which needs an OpenGL context.
    MaterialLoader();
    // Textures come from `loadTexture` instead: a reader with no OpenGL
    // context (a test, a fuzzer) sees the paths without uploading anything.
    explicit MaterialLoader(TextureLoader loadTexture);
    // Closes the file if one is open.
    ~MaterialLoader();

    MaterialLoader(const MaterialLoader&) = delete;
    MaterialLoader& operator=(const MaterialLoader&) = delete;

    // Opens the file as a data file with a "Materials" root. A file that is
    // missing, outside the data folder, not well-formed XML or of another
    // root gets one log line; every material then reads as the default.
    void openFile(const char* fileName);
    void closeFile();

    // The first element (of any name, from the first "Material" on) whose
    // "name" equals `materialName`, with its textures loaded from
    // `texturePath` + the lowered texture name (so `texturePath` ends with
    // its separator). An absolute texture name is handed on as it stands,
    // for the texture loader to refuse (and draw its placeholder). No such element gives the default material with the
    // name set. Missing attributes read as empty or zero, with one log line
    // naming them.
    Material loadMaterial(std::string materialName, std::string texturePath);

    static std::string createMaterialFileName(std::string fileName);

private:
    DataFile _file;
    TextureLoader _loadTexture;
};

#endif
