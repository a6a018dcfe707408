// The product's logo shown in the corner of the screen.
#include <cmath>

#include "Text.h"
#include "Textures.h"

namespace textures
{

Image logo(const Fonts& fonts)
{
    // An emblem (a road curving away into the hills inside a rounded
    // square) beside the name. The background is transparent; a soft dark
    // halo keeps the white name legible over a bright sky.
    const int w = 512, h = 256;
    Image img(w, h, glm::vec4(0.0f, 0.35f, 0.45f, 0.0f));
    const float e0 = 20.0f, e1 = 196.0f, top = 40.0f, bottom = 216.0f;

    // Emblem background: teal to deep blue.
    Image emblem(w, h, glm::vec4(0.0f));
    emblem.generate([&](int x, int y) {
        float t = glm::clamp((static_cast<float>(x) - e0 + static_cast<float>(y) - top) / (2.0f * (e1 - e0)), 0.0f, 1.0f);
        return glm::vec4(glm::mix(glm::vec3(0.0f, 0.64f, 0.68f), glm::vec3(0.05f, 0.18f, 0.45f), t), 0.0f);
    });
    img.drawSdf(e0, top, e1, bottom, [&](glm::vec2 p) {
        glm::vec2 c((e0 + e1) * 0.5f, (top + bottom) * 0.5f);
        glm::vec2 q = glm::abs(p - c) - glm::vec2((e1 - e0) * 0.5f - 34.0f);
        return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - 34.0f;
    }, glm::vec4(1.0f));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (img.at(x, y).a > 0.0f)
                img.at(x, y) = glm::vec4(glm::vec3(emblem.at(x, y)), img.at(x, y).a);

    // Hills and a low sun inside the emblem.
    auto insideEmblem = [&](glm::vec2 p) { return img.at(static_cast<int>(p.x), static_cast<int>(p.y)).a > 0.99f; };
    img.fillCircle({150.0f, 92.0f}, 17.0f, glm::vec4(1.0f, 0.78f, 0.30f, 1.0f));
    for (int x = static_cast<int>(e0); x < static_cast<int>(e1); ++x)
    {
        float fx = static_cast<float>(x);
        float hill = 140.0f - 16.0f * std::sin((fx - e0) * 0.035f) - 8.0f * std::sin(fx * 0.09f);
        for (int y = static_cast<int>(hill); y < static_cast<int>(bottom); ++y)
            if (insideEmblem({fx, static_cast<float>(y)}))
                img.at(x, y) = glm::vec4(0.04f, 0.22f, 0.38f, img.at(x, y).a);
    }
    // The road: a white band sweeping from the bottom edge to the hills,
    // narrowing with distance, with a dashed centre line.
    auto roadCentre = [&](float t) {  // t from 0 (near) to 1 (far)
        return glm::vec2(108.0f + 40.0f * std::sin(t * 3.3f) - 20.0f * t, 216.0f - 86.0f * t);
    };
    for (float t = 0.0f; t < 1.0f; t += 0.002f)
    {
        glm::vec2 p = roadCentre(t);
        float half = 38.0f * (1.0f - t) + 3.0f;
        for (float s = -half; s <= half; s += 0.5f)
        {
            glm::vec2 q = p + glm::vec2(s, 0.0f);
            int x = static_cast<int>(q.x), y = static_cast<int>(q.y);
            if (x >= 0 && y >= 0 && x < w && y < h && insideEmblem(q))
            {
                bool dash = std::abs(s) < half * 0.07f && std::fmod(t * 9.0f / (1.0f - 0.6f * t), 1.0f) < 0.5f;
                img.at(x, y) = glm::vec4(dash ? glm::vec3(0.0f, 0.55f, 0.62f) : glm::vec3(0.97f), 1.0f);
            }
        }
    }

    // The name with a soft halo, and a tagline.
    const std::string name = "Lindora";
    float size = 112.0f;
    while (fonts.bold.isLoaded() && fonts.bold.measure(name, size) > 296.0f)
        size -= 2.0f;
    std::vector<float> mask = fonts.bold.mask(w, h, name, 212.0f, 160.0f, size);
    std::vector<float> halo(mask.size(), 0.0f);
    const int r = 6;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            float m = 0.0f;
            for (int dy = -r; dy <= r; dy += 2)
                for (int dx = -r; dx <= r; dx += 2)
                {
                    int sx = x + dx, sy = y + dy;
                    if (sx >= 0 && sy >= 0 && sx < w && sy < h && dx * dx + dy * dy <= r * r)
                        m = std::max(m, mask[static_cast<size_t>(sy) * w + sx]);
                }
            halo[static_cast<size_t>(y) * w + x] = m;
        }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            size_t i = static_cast<size_t>(y) * w + x;
            img.blend(x, y, glm::vec4(0.02f, 0.08f, 0.16f, 0.45f), halo[i]);
            img.blend(x, y, glm::vec4(1.0f), mask[i]);
        }
    fonts.bold.draw(img, "CITY BUS SIMULATOR", 216.0f, 196.0f, 22.0f, glm::vec4(0.02f, 0.08f, 0.16f, 0.5f), 3.0f);
    fonts.bold.draw(img, "CITY BUS SIMULATOR", 214.0f, 194.0f, 22.0f, glm::vec4(0.55f, 0.90f, 0.90f, 1.0f), 3.0f);
    return img;
}

}  // namespace textures
