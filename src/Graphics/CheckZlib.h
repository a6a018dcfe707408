#ifndef LINDORA_GRAPHICS_CHECKZLIB_H
#define LINDORA_GRAPHICS_CHECKZLIB_H

#include <cstddef>
#include <string>

// The image library reads PNG data with an old copy of stb_image's inflater,
// which asserts (ending the program) on a corrupt Huffman table and grows
// its output without bound. So the PNG check first inflates the image data
// with the current stb_image (Graphics/StbImage.h), which reports such streams as errors, into a
// buffer of the size the header calls for, once that size is one the data
// could inflate to.
//
// True when `data` is one zlib stream that inflates to exactly `expected`
// bytes; otherwise `reason` says what was wrong.
bool checkZlibData(const unsigned char* data, size_t size, size_t expected, std::string& reason);

#endif
