#ifndef LINDORA_GRAPHICS_STBIMAGE_H
#define LINDORA_GRAPHICS_STBIMAGE_H

#include <string>

// The program's one copy of stb_image (Debian's libstb-dev), compiled into
// StbImage.cpp alone with every function static, so that its names never
// meet the older copy inside SOIL. Only the formats our checks accept are
// compiled in (PNG, BMP, JPEG, TGA); images larger than kMaxImageDimension a
// side are refused by it too. Callers hand it only bytes that
// Graphics/CheckImage.h has passed.

// Inflates one zlib stream into `out` (room for `outSize` bytes). The number
// of bytes written, or -1 with `failure` set.
int stbInflate(char* out, int outSize, const char* in, int inSize, std::string& failure);

// Decodes an image held in memory to `channels` 8-bit channels a texel (1 =
// luminance, 4 = RGBA), rows top first. Null with `failure` set otherwise;
// the pixels are freed with stbFree.
unsigned char* stbDecode(const unsigned char* data, int size, int channels, int& width, int& height,
                         std::string& failure);
void stbFree(unsigned char* pixels);

#endif
