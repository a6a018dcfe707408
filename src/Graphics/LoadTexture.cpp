#include "Graphics/LoadTexture.h"

#include <iostream>
#include <string>
#include <vector>

#include <SOIL/SOIL.h>

#include "Graphics/CheckImage.h"
#include "resources/DataPath.h"

namespace
{

// Decoded RGBA pixels from SOIL, freed with SOIL's own function.
struct Pixels
{
    unsigned char* data = nullptr;
    glm::uvec2 size{0, 0};

    Pixels() = default;
    Pixels(const Pixels&) = delete;
    Pixels& operator=(const Pixels&) = delete;
    ~Pixels()
    {
        if (data != nullptr)
            SOIL_free_image_data(data);
    }
};

// What reading one image gave: the pixels, or why there are none.
struct ImageRead
{
    Pixels pixels;
    bool soilCalled = false;
    std::string soilResult;
    std::string refusal;
};

// Checks the path and the file before SOIL reads it, and what SOIL hands
// back after. Logs nothing: the texture's constructor line comes first.
bool readImage(const char* path, ImageRead& read)
{
    if (!isInsideDataFolderQuiet(path))
    {
        read.refusal = std::string("Texture refused, path outside the data folder: \"") + path + "\"";
        return false;
    }
    ImageInfo info;
    std::string reason;
    std::vector<unsigned char> bytes;
    if (!checkImageFile(path, info, reason, bytes))
    {
        read.refusal = std::string("Texture refused: ") + path + " " + reason;
        return false;
    }
    int width = 0;
    int height = 0;
    // The checked bytes, not the file again (see checkImageFile); the size
    // cap keeps their count within an int.
    read.pixels.data = SOIL_load_image_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height,
                                                   nullptr, SOIL_LOAD_RGBA);
    read.soilCalled = true;
    read.soilResult = SOIL_last_result();
    if (read.pixels.data == nullptr)
    {
        read.refusal = std::string("Texture refused: ") + path + " could not be decoded";
        return false;
    }
    // The upload reads width x height texels from this buffer, so it must be
    // the size the checked header declared.
    if (width <= 0 || height <= 0 || unsigned(width) != info.width || unsigned(height) != info.height)
    {
        read.refusal = std::string("Texture refused: ") + path + " decoded to " + std::to_string(width) + "x" +
                       std::to_string(height) + " instead of " + std::to_string(info.width) + "x" +
                       std::to_string(info.height);
        return false;
    }
    read.pixels.size = glm::uvec2(unsigned(width), unsigned(height));
    return true;
}

void logImageRead(const char* path, const ImageRead& read)
{
    std::cout << "Loading texture: " << path << std::endl;
    if (read.soilCalled)
        std::cout << "SOIL result: " << read.soilResult << std::endl;
    if (!read.refusal.empty())
        std::cout << read.refusal << std::endl;
}

}  // namespace

RTexture2D* loadTexture(const char* path, bool mipmaps)
{
    static const unsigned char placeholder[4] = {255, 0, 255, 255};

    ImageRead read;
    RTexture2D* texture = nullptr;
    if (readImage(path, read))
        texture = new RTexture2D(path, read.pixels.data, TF_RGBA, read.pixels.size);
    else
        texture = new RTexture2D(path, placeholder, TF_RGBA, glm::uvec2(1, 1));
    logImageRead(path, read);
    texture->setFiltering(mipmaps ? TFM_TRILINEAR : TFM_LINEAR, TFM_LINEAR);
    texture->setClampMode(TCM_REPEAT);
    return texture;
}

RTextureCubeMap* loadTextureCubeMap(const char** paths, bool mipmaps)
{
    std::cout << "Loading cube map" << std::endl;
    ImageRead faces[6];
    for (int i = 0; i < 6; ++i)
    {
        const bool readable = readImage(paths[i], faces[i]);
        logImageRead(paths[i], faces[i]);
        if (!readable)
        {
            std::cout << "Cube map refused: face " << paths[i] << " cannot be read" << std::endl;
            return nullptr;
        }
        // Every face is uploaded with one edge length, so a face of another
        // size would be read past its pixels.
        const glm::uvec2 size = faces[i].pixels.size;
        const glm::uvec2 first = faces[0].pixels.size;
        if (size.x != size.y || size != first)
        {
            std::cout << "Cube map refused: face " << paths[i] << " is " << size.x << "x" << size.y
                      << "; every face must be square and of one size (" << first.x << "x" << first.y
                      << " first)" << std::endl;
            return nullptr;
        }
    }
    unsigned char* data[6];
    for (int i = 0; i < 6; ++i)
        data[i] = faces[i].pixels.data;
    RTextureCubeMap* cubeMap = new RTextureCubeMap("", data, TF_RGBA, faces[0].pixels.size.x);
    cubeMap->setFiltering(mipmaps ? TFM_TRILINEAR : TFM_LINEAR, TFM_LINEAR);
    cubeMap->setClampMode(TCM_CLAMP_TO_EDGE);
    return cubeMap;
}
