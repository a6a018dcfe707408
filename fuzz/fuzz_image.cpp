// Images through the texture loader as the program calls it: the data-folder
// test, our header check, the decoder on the bytes that were checked (SOIL
// for what it reads right, stb_image for the other variants), the size it
// hands back against the header's, the upload. A square image goes through
// the cube-map loader too, as all six faces of a sky box. SOIL is not
// instrumented: a fault inside it shows as a crash or a hang; stb_image is
// compiled with the fuzzer's instrumentation.
//
// An input that starts with none of the magic numbers is written as a TGA
// file, the format told by its name alone, so that its check and decoder
// see every such input.
//
// What comes out must be what the loaders promise: a texture the size the
// header declares, or the 1x1 placeholder; a cube map of that size whenever
// the same image made a 2D texture.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "FuzzWorld.h"
#include "Graphics/CheckImage.h"
#include "Graphics/LoadTexture.h"
#include "Graphics/RTexture.h"

namespace
{

bool hasMagic(const uint8_t* data, size_t size)
{
    return (size >= 8 && std::memcmp(data, "\x89PNG\r\n\x1a\n", 8) == 0) ||
           (size >= 2 && std::memcmp(data, "BM", 2) == 0) || (size >= 3 && std::memcmp(data, "\xFF\xD8\xFF", 3) == 0) ||
           (size >= 4 && std::memcmp(data, "DDS ", 4) == 0);
}

// Six faces of this size are decoded and uploaded per input; larger square
// images only go through the 2D path, which reads the same bytes.
constexpr unsigned int kMaxCubeFace = 1024;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::initialize(argc, argv);
    fuzz::openWorld((*argv)[0]);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* const file = hasMagic(data, size) ? "image.png" : "image.tga";
    fuzz::writeFile(file, data, size);
    ImageInfo info;
    std::string reason;
    const bool accepted = checkImageData(data, size, file, info, reason);

    // The input's last bit picks the filtering, so both upload paths run.
    const bool mipmaps = size > 0 && (data[size - 1] & 1) != 0;
    RTexture2D* texture = loadTexture(file, mipmaps);
    if (texture == nullptr)
        fuzz::fail("loadTexture returned null; it promises a placeholder");
    const glm::uvec2 got = texture->getSize();
    const glm::uvec2 header(info.width, info.height);
    if (got != glm::uvec2(1, 1) && !(accepted && got == header))
        fuzz::fail("a texture of " + std::to_string(got.x) + "x" + std::to_string(got.y) + " from an image " +
                   (accepted ? "declaring " + std::to_string(info.width) + "x" + std::to_string(info.height)
                             : "the check refused"));
    // A 1x1 image that decodes cannot be told from the placeholder; any
    // other image that made a texture of its own size was decoded whole.
    const bool decoded = accepted && got == header && got != glm::uvec2(1, 1);
    delete texture;

    if (accepted && info.width == info.height && info.width <= kMaxCubeFace)
    {
        const char* faces[6] = {file, file, file, file, file, file};
        RTextureCubeMap* cubeMap = loadTextureCubeMap(faces, mipmaps);
        if (decoded && cubeMap == nullptr)
            fuzz::fail("the cube map loader refused six faces that each made a 2D texture");
        if (cubeMap != nullptr && cubeMap->getSize() != header)
            fuzz::fail("a cube map of " + std::to_string(cubeMap->getSize().x) + " texels a side from faces of " +
                       std::to_string(info.width));
        delete cubeMap;
    }
    return 0;
}
