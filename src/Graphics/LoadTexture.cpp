#include "Graphics/LoadTexture.h"

#include <iostream>
#include <string>
#include <vector>

#include "Graphics/DecodeImage.h"
#include "resources/Log.h"

namespace
{

const unsigned char kPlaceholder[4] = {255, 0, 255, 255};

// The lines of one image read, after the texture's constructor line: the
// design's two, the decoder when it is not SOIL, the refusal.
void logImageRead(const char* path, const ImageFileRead& read)
{
    std::cout << "Loading texture: " << path << std::endl;
    if (read.image.soilCalled())
        std::cout << "SOIL result: " << read.image.soilResult() << std::endl;
    logImageDecoder(path, read.image);
    if (read.outsideDataFolder)
        logFileProblem(path, "Texture refused, path outside the data folder: \"", path, "\"");
    else if (!read.reason.empty())
        logFileProblem(path, "Texture refused: ", path, " ", read.reason);
}

}  // namespace

RTexture2D* loadTexture(const char* path, bool mipmaps)
{
    ImageFileRead read;
    RTexture2D* texture = nullptr;
    if (readImageFile(path, PF_RGBA, read))
        texture = new RTexture2D(path, read.image.data(), TF_RGBA,
                                 glm::uvec2(read.image.width(), read.image.height()));
    else
        texture = new RTexture2D(path, kPlaceholder, TF_RGBA, glm::uvec2(1, 1));
    logImageRead(path, read);
    texture->setFiltering(mipmaps ? TFM_TRILINEAR : TFM_LINEAR, TFM_LINEAR);
    texture->setClampMode(TCM_REPEAT);
    return texture;
}

RTextureCubeMap* loadTextureCubeMap(const char** paths, bool mipmaps)
{
    std::cout << "Loading cube map" << std::endl;
    ImageFileRead faces[6];
    for (int i = 0; i < 6; ++i)
    {
        readImageFile(paths[i], PF_RGBA, faces[i]);
        logImageRead(paths[i], faces[i]);
    }
    // Every face is uploaded with one edge length, that of the first square
    // face read, so a face of another size would be read past its pixels.
    unsigned int size = 0;
    for (const ImageFileRead& face : faces)
        if (size == 0 && face.image.data() != nullptr && face.image.width() == face.image.height())
            size = face.image.width();
    if (size == 0)
    {
        logLine("Cube map refused: none of its faces (", paths[0], " first) can be read as a square image");
        return nullptr;
    }
    // A face that cannot be used shows as magenta, as a texture would,
    // rather than taking the whole sky with it.
    std::vector<unsigned char> placeholder;
    unsigned char* data[6];
    for (int i = 0; i < 6; ++i)
    {
        const DecodedImage& image = faces[i].image;
        const bool usable = image.data() != nullptr && image.width() == size && image.height() == size;
        if (!usable && image.data() == nullptr)
            logFileProblem(paths[i], "Cube map face ", paths[i], " cannot be read; a placeholder face stands in");
        else if (!usable)
            logFileProblem(paths[i], "Cube map face ", paths[i], " is ", image.width(), "x", image.height(),
                           ", not ", size, "x", size, " like the first square face; a placeholder face stands in");
        if (!usable && placeholder.empty())
            for (size_t t = 0; t < size_t(size) * size; ++t)
                placeholder.insert(placeholder.end(), kPlaceholder, kPlaceholder + 4);
        data[i] = usable ? const_cast<unsigned char*>(image.data()) : placeholder.data();
    }
    RTextureCubeMap* cubeMap = new RTextureCubeMap("", data, TF_RGBA, size);
    cubeMap->setFiltering(mipmaps ? TFM_TRILINEAR : TFM_LINEAR, TFM_LINEAR);
    cubeMap->setClampMode(TCM_CLAMP_TO_EDGE);
    return cubeMap;
}
