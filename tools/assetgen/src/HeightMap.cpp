// The map's height field.
#include <cmath>

#include "Maths.h"
#include "Noise.h"
#include "Textures.h"

namespace textures
{

namespace
{

// Signed distance from a rectangle with rounded corners: negative inside.
float roundedRect(const glm::vec2& p, const glm::vec2& centre, const glm::vec2& half, float radius)
{
    glm::vec2 q = glm::abs(p - centre) - (half - glm::vec2(radius));
    return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

}  // namespace

Image heightMap(int size)
{
    // The terrain builder puts image column c at x = c - size/2 and image
    // row r at z = r - size/2 + 1, one metre apart, and scales grey 255 to
    // 20 m. The roads of Maps/Lindora/scene.xml are laid on this ground
    // (tools/citygen), so the places below are theirs too:
    //  - the town, x from -12 to 216 and z from -178 to 2 with rounded
    //    corners, exactly at grey 0; beyond a 30 m skirt hills rise towards
    //    the map's edge, higher the farther they are;
    //  - the upper terrace, x from 0 to 120 and z from 90 to 166, exactly at
    //    grey kTerraceGrey (its west end holds the turning circle at the
    //    top of Hill Road);
    //  - the ramp between them: a band along x = 105, flat across for 8 m
    //    either side and blending into the hills by 14 m, climbing from the
    //    town at z = 5 to the terrace at z = 95 along half a cosine wave, as
    //    the road on it does.
    const float maxHeight = 20.0f;
    const int kTerraceGrey = 77;
    const float top = static_cast<float>(kTerraceGrey) * maxHeight / 255.0f;
    const float half = static_cast<float>(size) / 2.0f;
    Image img(size, size);
    img.generate([&](int c, int r) {
        float x = static_cast<float>(c) - half;
        float z = static_cast<float>(r) - half + 1.0f;
        glm::vec2 p(x, z);
        float outside = roundedRect(p, {102.0f, -88.0f}, {114.0f, 90.0f}, 20.0f);
        float rise = noise::smoothstep(0.0f, 30.0f, outside);
        float hills = 0.5f + 0.5f * noise::fbm(p / 60.0f, glm::ivec2(1 << 20), 5, 71);
        float ridge = 1.0f - std::abs(noise::fbm(p / 35.0f, glm::ivec2(1 << 20), 3, 72));
        float toEdge = noise::smoothstep(0.0f, 150.0f, outside);
        float height = rise * (4.0f + 11.0f * hills + 4.0f * ridge * ridge) * (0.55f + 0.45f * toEdge);

        float terrace = roundedRect(p, {60.0f, 128.0f}, {60.0f, 38.0f}, 10.0f);
        height = glm::mix(top, height, noise::smoothstep(0.0f, 12.0f, terrace));

        // The ramp: flat across, a cosine along; it blends into the hills at
        // its sides and fades out past the terrace's road.
        float along = glm::clamp((z - 5.0f) / 90.0f, 0.0f, 1.0f);
        float rampHeight = top * 0.5f * (1.0f - std::cos(along * kPi));
        float blend = noise::smoothstep(14.0f, 8.0f, std::abs(x - 105.0f)) * noise::smoothstep(130.0f, 120.0f, z) *
                      noise::smoothstep(-20.0f, -10.0f, z);
        height = glm::mix(height, rampHeight, blend);

        float grey = glm::clamp(height / maxHeight, 0.0f, 1.0f);
        return glm::vec4(grey, grey, grey, 1.0f);
    });
    return img;
}

}  // namespace textures
