#ifndef LINDORA_GRAPHICS_CHECKIMAGE_H
#define LINDORA_GRAPHICS_CHECKIMAGE_H

#include <cstddef>
#include <string>
#include <vector>

// SOIL, as Debian ships it, crashes or hangs on small malformed images (a
// truncated TGA, a DDS with a lying header, a TGA declaring 65520 x 65518
// texels), and so may any decoder on input it was not written for. Every
// image is checked here before a decoder sees it: a known magic number (or
// the ".tga" name, for the format that has none), one of the variants
// below, a size of at most kMaxImageDimension texels a side, and a file
// long enough for what its header declares.
//
// Accepted:
// - PNG: every colour type at every bit depth the format allows for it
//   (1 to 16), interlaced or not, with or without tRNS; chunk structure
//   whole, IHDR first, IDAT present, IEND reached, the image data inflating
//   to exactly the size the header calls for.
// - BMP: 40-, 56-, 108- (V4) or 124-byte (V5) header; uncompressed 1, 4 or
//   8 bits per pixel with a palette the indices stay within, 16, 24 or 32
//   bits, or 16- or 32-bit bit fields.
// - JPEG: baseline or progressive (8-bit, grey or three components), its
//   marker segments whole up to the end marker, its Huffman and
//   quantisation tables well formed and defined before the scans that use
//   them, every component coded, and enough coded data for the blocks the
//   frame header declares.
// - TGA: colour-mapped, true-colour or grey, plain or RLE; the header and
//   colour map whole, the pixels (or the RLE packets) long enough for the
//   declared size.
// Refused: everything else (DDS, GIF, PSD, RLE BMP, lossless or
// arithmetic-coded JPEG, ...).
constexpr unsigned int kMaxImageDimension = 8192;

struct ImageInfo
{
    const char* format = "";
    unsigned int width = 0;
    unsigned int height = 0;
    // The design's image library (SOIL) reads this file right: an 8-bit,
    // plain PNG without tRNS, or one of the BMP variants it knows. Every
    // other accepted image is decoded by stb_image (Graphics/DecodeImage.h).
    bool soilReads = false;
    // A TGA file whose rows run right to left, which stb_image leaves so.
    bool mirrored = false;
};

// Checks an image held in memory. `name`, when given, tells a TGA file
// (which has no magic number) by its ".tga" ending. On refusal `reason` says
// what was wrong, worded to follow the file's name.
bool checkImageData(const unsigned char* data, size_t size, ImageInfo& info, std::string& reason);
bool checkImageData(const unsigned char* data, size_t size, const std::string& name, ImageInfo& info,
                    std::string& reason);

// Reads the file and checks it. A file that cannot be opened is refused with
// the reason "cannot open the file".
bool checkImageFile(const std::string& path, ImageInfo& info, std::string& reason);

// The same, handing back the bytes it checked: the decoder then reads them
// from memory, so that it decodes exactly what was checked and the file is
// read once (the image library reads a file a byte at a time, a sixth of the
// default town's start-up).
bool checkImageFile(const std::string& path, ImageInfo& info, std::string& reason, std::vector<unsigned char>& bytes);

#endif
