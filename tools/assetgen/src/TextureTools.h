#ifndef ASSETGEN_TEXTURETOOLS_H
#define ASSETGEN_TEXTURETOOLS_H

#include <glm/glm.hpp>

#include "Noise.h"

// Noise laid over a tiling texture: `cellsX` lattice cells across its width
// and as many down its height as keep the cells square (the height must be
// a whole multiple of width / cellsX), so the pattern wraps at both edges.
class Tiler
{
public:
    Tiler(int width, int height) : _width(width), _height(height) {}

    glm::vec2 point(float x, float y, int cellsX) const
    {
        float cell = static_cast<float>(_width) / static_cast<float>(cellsX);
        return glm::vec2(x / cell, y / cell);
    }
    glm::ivec2 period(int cellsX) const
    {
        return glm::ivec2(cellsX, cellsX * _height / _width);
    }
    float fbm(float x, float y, int cellsX, int octaves, uint32_t seed, float gain = 0.5f) const
    {
        return noise::fbm(point(x, y, cellsX), period(cellsX), octaves, seed, gain);
    }
    noise::Cell worley(float x, float y, int cellsX, uint32_t seed, float jitter = 0.8f) const
    {
        return noise::worley(point(x, y, cellsX), period(cellsX), seed, jitter);
    }

private:
    int _width;
    int _height;
};

// Per-pixel white noise in [0, 1).
inline float grain(int x, int y, uint32_t seed)
{
    return noise::unit(noise::hash(x, y, seed));
}

inline glm::vec4 shade(glm::vec4 colour, float factor)
{
    return glm::vec4(glm::vec3(colour) * factor, colour.a);
}

#endif
