#ifndef ASSETGEN_NOISE_H
#define ASSETGEN_NOISE_H

#include <cstdint>

#include <glm/glm.hpp>

// Deterministic randomness for the generator: the same seed gives the same
// asset on every machine, so nothing here touches the C library's rand or the
// standard distributions (whose results differ between library versions).
namespace noise
{

uint32_t hash(uint32_t x);
uint32_t hash(int x, int y, uint32_t seed);
uint32_t hash(int x, int y, int z, uint32_t seed);
// A hash mapped to [0, 1).
float unit(uint32_t h);

// A small sequential generator (PCG32).
class Rng
{
public:
    explicit Rng(uint64_t seed);
    uint32_t next();
    float uniform();                      // [0, 1)
    float uniform(float low, float high);
    int range(int low, int highExclusive);
    float normal();                       // mean 0, deviation 1

private:
    uint64_t _state;
};

// Gradient noise in about [-1, 1]. The 2D forms repeat every `period` lattice
// cells in x and y, so textures made from them tile without a seam.
float perlin(glm::vec2 p, glm::ivec2 period, uint32_t seed);
float perlin(glm::vec3 p, uint32_t seed);

// Sums of octaves: each octave doubles the frequency (and the period) and
// multiplies the amplitude by `gain`. Results are scaled back to about [-1, 1].
float fbm(glm::vec2 p, glm::ivec2 period, int octaves, uint32_t seed, float gain = 0.5f);
float fbm(glm::vec3 p, int octaves, uint32_t seed, float gain = 0.5f);

// Cellular noise on a tiling lattice of one jittered feature point per cell.
struct Cell
{
    float f1 = 0.0f;      // distance to the nearest feature point
    float f2 = 0.0f;      // distance to the second nearest
    uint32_t id = 0;      // hash of the nearest point's cell, the same for the whole cell
    glm::vec2 centre{0.0f};  // the nearest feature point
};
Cell worley(glm::vec2 p, glm::ivec2 period, uint32_t seed, float jitter = 0.8f);

float smoothstep(float edge0, float edge1, float x);

}  // namespace noise

#endif
