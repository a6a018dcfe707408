#ifndef LINDORA_SCENE_TERRAIN_H
#define LINDORA_SCENE_TERRAIN_H

#include <string>

class Model;

// The ground of a map: one vertex per height-map pixel, one world unit
// apart, the pixel's brightness times maxHeight as the height; one mesh of
// the named material and a triangle list for collision. Null, with one log
// line naming the file, when the height map cannot be read or is refused.
// Needs an OpenGL context (the model uploads its buffers); the caller owns
// the model.
Model* loadTerrainModel(const char* heightmapFilename, std::string materialFilename, std::string materialName,
                        std::string texturePath, float maxHeight);

#endif
