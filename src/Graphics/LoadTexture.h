#ifndef LINDORA_GRAPHICS_LOADTEXTURE_H
#define LINDORA_GRAPHICS_LOADTEXTURE_H

#include "Graphics/RTexture.h"

// Reads an image file into a new 2D texture (RGBA, rows top first, as SOIL
// returns them), with trilinear filtering when `mipmaps` is set and
// GL_LINEAR otherwise, and wrap GL_REPEAT. The image is read through
// Graphics/DecodeImage.h: SOIL for what it reads right, stb_image for the
// other accepted variants. The caller owns the result; it is never null. A
// path outside the data folder, a missing file, an image our check refuses
// or one the decoder cannot decode becomes a 1x1 magenta placeholder (so it
// shows on screen) with a log line naming the file and what was wrong.
RTexture2D* loadTexture(const char* path, bool mipmaps);

// Reads six images, one per face in CubeMapFace order, into a new cube map
// with wrap GL_CLAMP_TO_EDGE. The edge length is that of the first face
// read that is square; a face that cannot be read, is not square or is of
// another size is replaced by a magenta face of that size, with a log line
// naming it. Null, with a log line, only when no face is a readable square
// image.
RTextureCubeMap* loadTextureCubeMap(const char** paths, bool mipmaps);

#endif
