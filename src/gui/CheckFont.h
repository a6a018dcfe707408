#ifndef LINDORA_GUI_CHECKFONT_H
#define LINDORA_GUI_CHECKFONT_H

#include <cstddef>
#include <string>

// FreeType opens a TrueType or OpenType file cut short without a word: its
// table directory is all there, and glyphs whose outlines lie past the end
// come back empty, so the display would show blank labels. The directory is
// checked here before FreeType sees the file.
//
// Accepted: an sfnt file (TrueType 0x00010000 or "true", OpenType "OTTO")
// of at most kMaxFontBytes whose every table lies inside the file, and a
// TrueType collection ("ttcf"), whose fonts FreeType checks itself.
// Refused: everything else, with `reason` worded to follow the file's name.
constexpr size_t kMaxFontBytes = 32u << 20;

bool checkFontData(const unsigned char* data, size_t size, std::string& reason);
bool checkFontFile(const std::string& path, std::string& reason);

#endif
