#ifndef LINDORA_GRAPHICS_SCREENSHOT_H
#define LINDORA_GRAPHICS_SCREENSHOT_H

#include <string>

// Writes what the window's back buffer holds now (a frame drawn and not yet
// swapped), `width` x `height` pixels from its lower-left corner, as an RGB
// PNG file at `path`, its top row first as a picture is seen. False, with
// the reason, when the file cannot be written.
bool saveScreenshot(int width, int height, const std::string& path, std::string& reason);

#endif
