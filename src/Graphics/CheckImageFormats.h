#ifndef LINDORA_GRAPHICS_CHECKIMAGEFORMATS_H
#define LINDORA_GRAPHICS_CHECKIMAGEFORMATS_H

// What the checks of the single formats share (CheckImage.cpp holds PNG and
// BMP, CheckJpegTga.cpp the other two). Each sets `info` and returns true,
// or returns false with `reason`.

#include <cstddef>
#include <cstdint>
#include <string>

#include "Graphics/CheckImage.h"

namespace imagecheck
{

inline bool refuse(std::string& reason, const std::string& text)
{
    reason = text;
    return false;
}

bool checkDimensions(uint64_t width, uint64_t height, std::string& reason);

bool checkPng(const unsigned char* d, size_t size, ImageInfo& info, std::string& reason);
bool checkBmp(const unsigned char* d, size_t size, ImageInfo& info, std::string& reason);
bool checkJpeg(const unsigned char* d, size_t size, ImageInfo& info, std::string& reason);
bool checkTga(const unsigned char* d, size_t size, ImageInfo& info, std::string& reason);

}  // namespace imagecheck

#endif
