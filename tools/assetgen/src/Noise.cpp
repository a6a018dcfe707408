/*
 * Turns integer seeds and lattice coordinates into repeatable pseudo-random numbers and noise. Two
 * sources feed it: a stateless integer hash, which gives a lattice cell the same value whenever it
 * is asked, and a sequential generator whose results depend on the order of the calls. Gradient
 * and cellular noise draw on the hash alone, so points can be evaluated in any order. The fractal
 * sums stack gradient noise at rising frequencies and divide by the total amplitude.
 */
#include "Noise.h"

#include <cmath>

namespace noise
{

uint32_t hash(uint32_t x)
{
    // lowbias32: cheap and without visible patterns at lattice scale.
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// Nesting the hashes makes the order of the coordinates count, so (1, 2) and (2, 1) are mixed
// differently. Negative coordinates wrap to large unsigned values, which is well defined.
uint32_t hash(int x, int y, uint32_t seed)
{
    return hash(static_cast<uint32_t>(x) ^ hash(static_cast<uint32_t>(y) ^ hash(seed)));
}

uint32_t hash(int x, int y, int z, uint32_t seed)
{
    return hash(static_cast<uint32_t>(x) ^ hash(static_cast<uint32_t>(y) ^
                hash(static_cast<uint32_t>(z) ^ hash(seed))));
}

float unit(uint32_t h)
{
    // A float holds 24 bits exactly; converting all 32 could round the largest hashes up to 1.0.
    return static_cast<float>(h >> 8) * (1.0f / 16777216.0f);
}

Rng::Rng(uint64_t seed) : _state(seed * 6364136223846793005ULL + 1442695040888963407ULL)
{
    next();
}

uint32_t Rng::next()
{
    uint64_t old = _state;
    _state = old * 6364136223846793005ULL + 1442695040888963407ULL;
    uint32_t xorshifted = static_cast<uint32_t>(((old >> 18U) ^ old) >> 27U);
    uint32_t rot = static_cast<uint32_t>(old >> 59U);
    // Rotates right by the top five bits of the old state. The mask turns a shift by 32, undefined
    // when rot is 0, into a shift by 0.
    return (xorshifted >> rot) | (xorshifted << ((32U - rot) & 31U));
}

float Rng::uniform()
{
    return unit(next());
}

float Rng::uniform(float low, float high)
{
    return low + (high - low) * uniform();
}

int Rng::range(int low, int highExclusive)
{
    // An empty range draws nothing, so the sequence does not advance.
    if (highExclusive <= low)
        return low;
    return low + static_cast<int>(next() % static_cast<uint32_t>(highExclusive - low));
}

float Rng::normal()
{
    // Box-Muller; the first uniform is kept away from 0 for the logarithm.
    float u1 = (static_cast<float>(next() >> 8) + 1.0f) * (1.0f / 16777217.0f);
    float u2 = uniform();
    return std::sqrt(-2.0f * std::log(u1)) * std::cos(6.2831853f * u2);
}

namespace
{

float fade(float t)
{
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

int wrap(int i, int period)
{
    // The remainder keeps the sign of i: with period 8, -1 gives -1 and is lifted to 7.
    int m = i % period;
    return m < 0 ? m + period : m;
}

float gradient2(int ix, int iy, uint32_t seed, glm::vec2 d)
{
    float angle = unit(hash(ix, iy, seed)) * 6.2831853f;
    return std::cos(angle) * d.x + std::sin(angle) * d.y;
}

float gradient3(int ix, int iy, int iz, uint32_t seed, glm::vec3 d)
{
    // Twelve edge directions of a cube, as in improved gradient noise.
    static const float g[12][3] = {{1, 1, 0}, {-1, 1, 0}, {1, -1, 0}, {-1, -1, 0},
                                   {1, 0, 1}, {-1, 0, 1}, {1, 0, -1}, {-1, 0, -1},
                                   {0, 1, 1}, {0, -1, 1}, {0, 1, -1}, {0, -1, -1}};
    const float* v = g[hash(ix, iy, iz, seed) % 12U];
    return v[0] * d.x + v[1] * d.y + v[2] * d.z;
}

}  // namespace

float perlin(glm::vec2 p, glm::ivec2 period, uint32_t seed)
{
    float fx = std::floor(p.x);
    float fy = std::floor(p.y);
    int x0 = static_cast<int>(fx);
    int y0 = static_cast<int>(fy);
    glm::vec2 f(p.x - fx, p.y - fy);
    // Only the hashed indices wrap, while the offsets stay local. With period 4, x = 3.5 lies
    // between columns 3 and 0, so the far edge meets the near one.
    int xa = wrap(x0, period.x), xb = wrap(x0 + 1, period.x);
    int ya = wrap(y0, period.y), yb = wrap(y0 + 1, period.y);
    float n00 = gradient2(xa, ya, seed, f);
    float n10 = gradient2(xb, ya, seed, f - glm::vec2(1, 0));
    float n01 = gradient2(xa, yb, seed, f - glm::vec2(0, 1));
    float n11 = gradient2(xb, yb, seed, f - glm::vec2(1, 1));
    float u = fade(f.x), v = fade(f.y);
    float a = n00 + u * (n10 - n00);
    float b = n01 + u * (n11 - n01);
    // Unit gradients in 2D peak near 0.707, so the square root of 2 stretches the range to about
    // 1.
    return (a + v * (b - a)) * 1.41421356f;
}

float perlin(glm::vec3 p, uint32_t seed)
{
    glm::vec3 fl = glm::floor(p);
    int x0 = static_cast<int>(fl.x), y0 = static_cast<int>(fl.y), z0 = static_cast<int>(fl.z);
    glm::vec3 f = p - fl;
    float n[8];
    for (int i = 0; i < 8; ++i)
    {
        // Bit 0 of i steps x, bit 1 y and bit 2 z, so corner 5 is (1, 0, 1); the blends below rely
        // on this order.
        int dx = i & 1, dy = (i >> 1) & 1, dz = (i >> 2) & 1;
        n[i] = gradient3(x0 + dx, y0 + dy, z0 + dz, seed,
                         f - glm::vec3(static_cast<float>(dx), static_cast<float>(dy),
                                       static_cast<float>(dz)));
    }
    float u = fade(f.x), v = fade(f.y), w = fade(f.z);
    float x00 = n[0] + u * (n[1] - n[0]);
    float x10 = n[2] + u * (n[3] - n[2]);
    float x01 = n[4] + u * (n[5] - n[4]);
    float x11 = n[6] + u * (n[7] - n[6]);
    float y0v = x00 + v * (x10 - x00);
    float y1v = x01 + v * (x11 - x01);
    return y0v + w * (y1v - y0v);
}

float fbm(glm::vec2 p, glm::ivec2 period, int octaves, uint32_t seed, float gain)
{
    float sum = 0.0f, amplitude = 1.0f, norm = 0.0f;
    for (int i = 0; i < octaves; ++i)
    {
        sum += amplitude * perlin(p, period, seed + static_cast<uint32_t>(i) * 1013U);
        norm += amplitude;
        amplitude *= gain;
        p *= 2.0f;
        // The period must grow with p, or the higher octaves would no longer tile.
        period *= 2;
    }
    return sum / norm;
}

// The x-z turn has length 2, since 1.6 and 1.2 squared add up to 4, so it doubles the frequency
// just as the factor on y does.
float fbm(glm::vec3 p, int octaves, uint32_t seed, float gain)
{
    float sum = 0.0f, amplitude = 1.0f, norm = 0.0f;
    for (int i = 0; i < octaves; ++i)
    {
        sum += amplitude * perlin(p, seed + static_cast<uint32_t>(i) * 1013U);
        norm += amplitude;
        amplitude *= gain;
        // A slight rotation between octaves hides the lattice directions.
        p = glm::vec3(p.x * 1.6f + p.z * 1.2f, p.y * 2.0f, -p.x * 1.2f + p.z * 1.6f) + 17.31f;
    }
    return sum / norm;
}

Cell worley(glm::vec2 p, glm::ivec2 period, uint32_t seed, float jitter)
{
    int cx = static_cast<int>(std::floor(p.x));
    int cy = static_cast<int>(std::floor(p.y));
    Cell result;
    result.f1 = result.f2 = 1e9f;
    for (int dy = -1; dy <= 1; ++dy)
    {
        for (int dx = -1; dx <= 1; ++dx)
        {
            int x = cx + dx, y = cy + dy;
            // The hash takes the wrapped cell but the point keeps the unwrapped position, so
            // distances stay right across the seam.
            uint32_t h = hash(wrap(x, period.x), wrap(y, period.y), seed);
            glm::vec2 point(static_cast<float>(x) + 0.5f + jitter * (unit(h) - 0.5f),
                            static_cast<float>(y) + 0.5f + jitter * (unit(hash(h)) - 0.5f));
            float d = glm::length(point - p);
            if (d < result.f1)
            {
                // The old nearest distance becomes the second nearest before it is overwritten.
                result.f2 = result.f1;
                result.f1 = d;
                result.id = h;
                result.centre = point;
            }
            else if (d < result.f2)
            {
                result.f2 = d;
            }
        }
    }
    return result;
}

// The edges must differ; giving the larger one first yields a falling ramp.
float smoothstep(float edge0, float edge1, float x)
{
    float t = glm::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

}  // namespace noise
