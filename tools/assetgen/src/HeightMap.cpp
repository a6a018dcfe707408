// The map's height field.
#include <cmath>

#include "Noise.h"
#include "Textures.h"

namespace textures
{

Image heightMap(int size)
{
    // The terrain builder puts image column c at x = c - size/2 and image
    // row r at z = r - size/2 + 1, one metre apart, and scales grey 255 to
    // 20 m. The town is the square |x|, |z| < 72 m with rounded corners,
    // exactly at grey 0; beyond a 30 m skirt the hills rise to the map's
    // edge. To the east a ramp 16 m wide climbs evenly from the town's edge
    // to 6 m at x = 120, for a road that leaves the valley.
    const float maxHeight = 20.0f;
    const float half = static_cast<float>(size) / 2.0f;
    Image img(size, size);
    img.generate([&](int c, int r) {
        float x = static_cast<float>(c) - half;
        float z = static_cast<float>(r) - half + 1.0f;
        glm::vec2 q = glm::abs(glm::vec2(x, z)) - glm::vec2(72.0f - 20.0f);
        float outside = glm::length(glm::max(q, glm::vec2(0.0f))) +
                        std::min(std::max(q.x, q.y), 0.0f) - 20.0f;
        float rise = noise::smoothstep(0.0f, 30.0f, outside);
        float hills = 0.5f + 0.5f * noise::fbm(glm::vec2(x, z) / 60.0f, glm::ivec2(1 << 20), 5, 71);
        float ridge = 1.0f - std::abs(noise::fbm(glm::vec2(x, z) / 35.0f, glm::ivec2(1 << 20), 3, 72));
        float toEdge = noise::smoothstep(0.0f, half - 72.0f, outside);
        float height = rise * (4.0f + 11.0f * hills + 4.0f * ridge * ridge) * (0.55f + 0.45f * toEdge);

        // The ramp: flat across, even along; it blends into the hills at its sides.
        float across = std::abs(z);
        if (x > 60.0f)
        {
            float along = glm::clamp((x - 72.0f) / (120.0f - 72.0f), 0.0f, 1.0f);
            float rampHeight = 6.0f * along;
            if (x > 120.0f)
                rampHeight = 6.0f;
            float blend = noise::smoothstep(14.0f, 8.0f, across);
            height = glm::mix(height, rampHeight, blend);
        }
        float grey = glm::clamp(height / maxHeight, 0.0f, 1.0f);
        return glm::vec4(grey, grey, grey, 1.0f);
    });
    return img;
}

}  // namespace textures
