#ifndef LINDORA_GRAPHICS_CHECKIMAGE_H
#define LINDORA_GRAPHICS_CHECKIMAGE_H

#include <cstddef>
#include <string>
#include <vector>

// SOIL, as Debian ships it, crashes or hangs on small malformed images (a
// truncated TGA, a DDS with a lying header, a TGA declaring 65520 x 65518
// texels). Every image is checked here before SOIL sees it: a known magic
// number, one of the formats the data uses, a size of at most
// kMaxImageDimension texels a side, and a file long enough for what its
// header declares.
//
// Accepted: PNG (8-bit channels, not interlaced, chunk structure whole,
// IHDR first, IDAT present, IEND reached) and BMP (40-, 56- or 108-byte
// header; uncompressed 8, 24 or 32 bits per pixel, or 32-bit bit fields;
// 32-bit colour masks, where the library reads them, non-zero and distinct).
// Refused: everything else. TGA because the library crashes on every TGA
// file, well-formed ones included; JPEG and DDS because the data uses
// neither and their decoders have known faults.
constexpr unsigned int kMaxImageDimension = 8192;

struct ImageInfo
{
    const char* format = "";
    unsigned int width = 0;
    unsigned int height = 0;
};

// Checks an image held in memory. On refusal `reason` says what was wrong.
bool checkImageData(const unsigned char* data, size_t size, ImageInfo& info, std::string& reason);

// Reads the file and checks it. A file that cannot be opened is refused with
// the reason "cannot open the file".
bool checkImageFile(const std::string& path, ImageInfo& info, std::string& reason);

// The same, handing back the bytes it checked: the decoder then reads them
// from memory, so that it decodes exactly what was checked and the file is
// read once (the image library reads a file a byte at a time, a sixth of the
// default town's start-up).
bool checkImageFile(const std::string& path, ImageInfo& info, std::string& reason, std::vector<unsigned char>& bytes);

#endif
