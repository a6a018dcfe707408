#ifndef LINDORA_GRAPHICS_LOADTEXTURE_H
#define LINDORA_GRAPHICS_LOADTEXTURE_H

#include "Graphics/RTexture.h"

// Reads an image file into a new 2D texture (RGBA, rows as SOIL returns
// them), with trilinear filtering when `mipmaps` is set and GL_LINEAR
// otherwise, and wrap GL_REPEAT. The caller owns the result; it is never
// null. A path outside the data folder, a missing file, an image our check
// refuses or one SOIL cannot decode becomes a 1x1 magenta placeholder (so it
// shows on screen) with a log line naming the file and what was wrong.
RTexture2D* loadTexture(const char* path, bool mipmaps);

// Reads six images, one per face in CubeMapFace order, into a new cube map
// with wrap GL_CLAMP_TO_EDGE. Returns null, with a log line naming the face,
// when a face cannot be read or the faces are not all one square size.
RTextureCubeMap* loadTextureCubeMap(const char** paths, bool mipmaps);

#endif
