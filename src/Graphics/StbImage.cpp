#include "Graphics/StbImage.h"

#include "Graphics/CheckImage.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_NO_GIF
#define STBI_NO_PSD
#define STBI_NO_PIC
#define STBI_NO_PNM
// The same cap as our checks, so that the library refuses on its own what
// they would.
#define STBI_MAX_DIMENSIONS 8192
static_assert(STBI_MAX_DIMENSIONS == kMaxImageDimension, "stb_image's size cap is ours");
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#ifndef __clang__
#pragma GCC diagnostic ignored "-Wshadow=local"
// GCC's reasoning loses track of the memory context once the decoders are
// inlined into the functions below, so the group covers them too.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <stb/stb_image.h>

int stbInflate(char* out, int outSize, const char* in, int inSize, std::string& failure)
{
    const int written = stbi_zlib_decode_buffer(out, outSize, in, inSize);
    if (written < 0)
        failure = stbi_failure_reason();
    return written;
}

unsigned char* stbDecode(const unsigned char* data, int size, int channels, int& width, int& height,
                         std::string& failure)
{
    int fileChannels = 0;
    unsigned char* pixels = stbi_load_from_memory(data, size, &width, &height, &fileChannels, channels);
    if (pixels == nullptr)
        failure = stbi_failure_reason();
    return pixels;
}

void stbFree(unsigned char* pixels)
{
    stbi_image_free(pixels);
}

#pragma GCC diagnostic pop
