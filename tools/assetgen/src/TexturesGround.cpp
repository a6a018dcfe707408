// Road surfaces and grass.
#include <cmath>

#include "Noise.h"
#include "TextureTools.h"
#include "Textures.h"

namespace textures
{

namespace
{

// Bitumen with its stone aggregate: mottled grey, bright chips, dark pores.
glm::vec4 asphaltAt(const Tiler& tiler, int x, int y, uint32_t seed)
{
    float fx = static_cast<float>(x), fy = static_cast<float>(y);
    float mottle = tiler.fbm(fx, fy, 4, 5, seed);
    float fine = tiler.fbm(fx, fy, 32, 2, seed + 7);
    float g = 0.30f + 0.05f * mottle + 0.03f * fine + 0.05f * (grain(x, y, seed) - 0.5f);
    float chip = grain(x, y, seed + 1);
    if (chip > 0.985f)
        g += 0.16f;  // pale stones of the aggregate
    else if (chip < 0.02f)
        g -= 0.09f;  // pores
    glm::vec3 c(g * 0.98f, g, g * 1.03f);
    return glm::vec4(c, 1.0f);
}

}  // namespace

Image asphalt()
{
    const int w = 256, h = 512;  // 3.5 m x 7 m
    Tiler tiler(w, h);
    Image img(w, h);
    const float pxPerMetre = static_cast<float>(w) / 3.5f;
    img.generate([&](int x, int y) {
        glm::vec4 c = asphaltAt(tiler, x, y, 11);
        float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(w);
        float metresFromKerb = u * 3.5f;
        // Tyres polish two darker tracks; dirt and grit gather at the kerb.
        float track = std::exp(-std::pow((metresFromKerb - 1.0f) / 0.35f, 2.0f)) +
                      std::exp(-std::pow((metresFromKerb - 2.8f) / 0.35f, 2.0f));
        float along = tiler.fbm(static_cast<float>(x), static_cast<float>(y), 2, 3, 19);
        c = shade(c, 1.0f - 0.07f * track * (0.7f + 0.3f * along));
        float gutter = 1.0f - noise::smoothstep(0.0f, 0.45f * pxPerMetre, static_cast<float>(x));
        c = mixColour(c, glm::vec4(0.24f, 0.22f, 0.20f, 1.0f), 0.45f * gutter);
        // An oil drip line down the middle of the lane.
        float oil = noise::smoothstep(0.25f, 0.0f, std::abs(metresFromKerb - 1.9f)) *
                    noise::smoothstep(0.1f, 0.6f, tiler.fbm(static_cast<float>(x), static_cast<float>(y), 8, 3, 23));
        return shade(c, 1.0f - 0.25f * oil);
    });
    // Sealed cracks: thin meandering tar lines.
    noise::Rng rng(5);
    for (int crack = 0; crack < 2; ++crack)
    {
        glm::vec2 p(rng.uniform(40.0f, 216.0f), rng.uniform(0.0f, 512.0f));
        float heading = rng.uniform(0.0f, 6.2831853f);
        for (int step = 0; step < 40; ++step)
        {
            heading += rng.uniform(-0.35f, 0.35f);
            glm::vec2 q = p + 1.5f * glm::vec2(std::cos(heading), std::sin(heading));
            img.drawLine(p, q, 0.9f, glm::vec4(0.14f, 0.14f, 0.15f, 0.6f), true);
            p = q;
        }
    }
    return img;
}

Image centreLine()
{
    // 0.12 m wide and 7 m long: a 3 m dash, then a 4 m gap of bare asphalt.
    const int w = 32, h = 512;
    Tiler tiler(w, h);
    Tiler wide(256, 512);
    Image img(w, h);
    const float dashEnd = 3.0f / 7.0f * static_cast<float>(h);
    img.generate([&](int x, int y) {
        glm::vec4 c = asphaltAt(wide, x, y, 11);
        float fy = static_cast<float>(y) + 0.5f;
        float inDash = noise::smoothstep(0.0f, 2.0f, fy) * noise::smoothstep(dashEnd, dashEnd - 2.0f, fy);
        // Worn paint: the aggregate shows through where tyres cross it.
        float wear = tiler.fbm(static_cast<float>(x), static_cast<float>(y), 2, 4, 31);
        float paint = inDash * noise::smoothstep(-0.55f, -0.2f, wear) * (grain(x, y, 3) > 0.08f ? 1.0f : 0.3f);
        glm::vec4 white(0.86f, 0.86f, 0.82f, 1.0f);
        return mixColour(c, shade(white, 0.92f + 0.08f * grain(x, y, 4)), paint);
    });
    return img;
}

Image kerb()
{
    // Granite kerb stones 1 m long; the texture covers 2 m along the road.
    const int w = 256, h = 256;
    Tiler tiler(w, h);
    Image img(w, h);
    img.generate([&](int x, int y) {
        int stone = y / 128;
        float tint = (noise::unit(noise::hash(stone, 0, 41)) - 0.5f) * 0.06f;
        float g = 0.62f + tint + 0.05f * tiler.fbm(static_cast<float>(x), static_cast<float>(y), 8, 4, 43);
        // Crystals of a few millimetres: two pixels across.
        float speck = grain(x / 2, y / 2, 44);
        glm::vec3 c(g, g * 0.99f, g * 0.97f);
        if (speck > 0.955f)
            c = glm::mix(c, glm::vec3(0.22f, 0.22f, 0.24f), 0.8f);  // mica and hornblende
        else if (speck < 0.04f)
            c = glm::mix(c, glm::vec3(0.84f, 0.80f, 0.78f), 0.7f);  // feldspar
        else if (speck < 0.08f)
            c *= glm::vec3(1.05f, 0.99f, 0.96f);
        // Chamfered edges catch dirt; joints between stones are mortar-dark.
        float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(w);
        float edge = noise::smoothstep(0.08f, 0.0f, u) + noise::smoothstep(0.92f, 1.0f, u);
        c *= 1.0f - 0.25f * edge;
        float yy = static_cast<float>(y % 128) + 0.5f;
        float joint = noise::smoothstep(2.5f, 0.5f, std::min(yy, 128.0f - yy));
        c = glm::mix(c, glm::vec3(0.25f, 0.24f, 0.22f), joint);
        return glm::vec4(c, 1.0f);
    });
    return img;
}

Image paving()
{
    // Concrete slabs of 40 cm in a 6 x 6 grid, sand in the joints.
    const int w = 512, h = 512;
    const float slab = static_cast<float>(w) / 6.0f;
    Tiler tiler(w, h);
    Image img(w, h);
    img.generate([&](int x, int y) {
        float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
        int sx = static_cast<int>(fx / slab), sy = static_cast<int>(fy / slab);
        uint32_t id = noise::hash(sx, sy, 51);
        float tint = (noise::unit(id) - 0.5f) * 0.08f;
        float g = 0.60f + tint + 0.04f * tiler.fbm(fx, fy, 16, 4, 53) + 0.04f * (grain(x, y, 54) - 0.5f);
        glm::vec3 c(g * 1.01f, g, g * 0.96f);
        if (grain(x, y, 55) < 0.012f)
            c *= 0.78f;  // pores in the concrete
        float lx = std::fmod(fx, slab), ly = std::fmod(fy, slab);
        float edgeDist = std::min(std::min(lx, slab - lx), std::min(ly, slab - ly));
        // Worn, darker rims and the sandy joint itself.
        c *= 1.0f - 0.10f * noise::smoothstep(6.0f, 1.5f, edgeDist);
        float joint = noise::smoothstep(1.8f, 0.6f, edgeDist);
        c = glm::mix(c, glm::vec3(0.42f, 0.38f, 0.31f) * (0.9f + 0.2f * grain(x, y, 56)), joint);
        // Weathered stains where rain water stood.
        float stain = noise::smoothstep(0.35f, 0.7f, tiler.fbm(fx, fy, 3, 4, 57));
        c *= 1.0f - 0.12f * stain;
        return glm::vec4(c, 1.0f);
    });
    // Old chewing gum: flat pale grey dots, as on any busy pavement.
    noise::Rng rng(58);
    for (int i = 0; i < 14; ++i)
    {
        glm::vec2 p(rng.uniform(0.0f, 512.0f), rng.uniform(0.0f, 512.0f));
        img.fillCircle(p, rng.uniform(1.5f, 3.0f), glm::vec4(0.38f, 0.37f, 0.36f, 0.8f), true);
    }
    return img;
}

Image grass()
{
    // A lawn seen from above, 4 m per repeat.
    const int w = 512, h = 512;
    Tiler tiler(w, h);
    Image img(w, h);
    img.generate([&](int x, int y) {
        float fx = static_cast<float>(x), fy = static_cast<float>(y);
        float patch = tiler.fbm(fx, fy, 3, 4, 61);
        float dry = noise::smoothstep(0.1f, 0.5f, tiler.fbm(fx, fy, 5, 4, 62));
        glm::vec3 lush(0.20f, 0.36f, 0.10f), pale(0.42f, 0.45f, 0.20f), soil(0.28f, 0.22f, 0.14f);
        glm::vec3 c = glm::mix(lush, pale, dry * 0.7f) * (0.85f + 0.2f * patch);
        float bare = noise::smoothstep(0.25f, 0.55f, tiler.fbm(fx, fy, 12, 3, 63)) * 0.6f;
        c = glm::mix(c, soil, bare * grain(x, y, 64));
        return glm::vec4(c * (0.8f + 0.3f * grain(x, y, 65)), 1.0f);
    });
    // Blades: short strokes of varied greens, lighter tips over darker roots.
    noise::Rng rng(66);
    for (int i = 0; i < 26000; ++i)
    {
        glm::vec2 p(rng.uniform(0.0f, 512.0f), rng.uniform(0.0f, 512.0f));
        float angle = rng.uniform(0.0f, 6.2831853f);
        float length = rng.uniform(3.0f, 9.0f);
        glm::vec2 q = p + length * glm::vec2(std::cos(angle), std::sin(angle));
        float light = rng.uniform(0.7f, 1.25f);
        float hue = rng.uniform(0.0f, 1.0f);
        glm::vec3 c = glm::mix(glm::vec3(0.22f, 0.42f, 0.10f), glm::vec3(0.45f, 0.52f, 0.18f), hue * hue);
        img.drawLine(p, q, rng.uniform(0.8f, 1.6f), glm::vec4(c * light, 0.85f), true);
    }
    // A few clover leaves and daisies make it a town lawn rather than a field.
    for (int i = 0; i < 40; ++i)
    {
        glm::vec2 p(rng.uniform(0.0f, 512.0f), rng.uniform(0.0f, 512.0f));
        for (int k = 0; k < 3; ++k)
        {
            float a = static_cast<float>(k) * 2.0944f + rng.uniform(0.0f, 1.0f);
            img.fillCircle(p + 2.6f * glm::vec2(std::cos(a), std::sin(a)), 2.4f,
                           glm::vec4(0.18f, 0.40f, 0.12f, 1.0f), true);
        }
    }
    for (int i = 0; i < 12; ++i)
    {
        glm::vec2 p(rng.uniform(0.0f, 512.0f), rng.uniform(0.0f, 512.0f));
        img.fillCircle(p, 2.2f, glm::vec4(0.95f, 0.95f, 0.92f, 1.0f), true);
        img.fillCircle(p, 0.9f, glm::vec4(0.95f, 0.80f, 0.20f, 1.0f), true);
    }
    return img;
}

}  // namespace textures
