// Images: our header check, then SOIL only on what it accepts, as the
// texture loader does. The decoded pixels are read in full, as the upload
// reads them, so a buffer shorter than the checked size is caught here.
#include <cstddef>
#include <cstdint>
#include <string>

#include <SOIL/SOIL.h>

#include "FuzzSupport.h"
#include "Graphics/CheckImage.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ImageInfo info;
    std::string reason;
    if (!checkImageData(data, size, info, reason))
        return 0;
    // The loader decodes the bytes it checked, from memory.
    int width = 0;
    int height = 0;
    unsigned char* pixels =
        SOIL_load_image_from_memory(data, static_cast<int>(size), &width, &height, nullptr, SOIL_LOAD_RGBA);
    if (pixels == nullptr)
        return 0;
    // The texture loader refuses any other size.
    if (unsigned(width) == info.width && unsigned(height) == info.height)
    {
        unsigned sum = 0;
        const size_t bytes = size_t(width) * size_t(height) * 4;
        for (size_t i = 0; i < bytes; ++i)
            sum += pixels[i];
        // Keeps the reads from being optimised away.
        volatile unsigned sink = sum;
        (void)sink;
    }
    SOIL_free_image_data(pixels);
    return 0;
}
