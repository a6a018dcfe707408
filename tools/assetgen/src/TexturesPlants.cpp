// Bark, foliage and hedge.
#include <cmath>

#include "Noise.h"
#include "TextureTools.h"
#include "Textures.h"

namespace textures
{

Image bark()
{
    // Furrowed bark wrapped around the trunk: u around, v up; the furrows
    // run up the trunk and split and join as they go.
    const int w = 256, h = 512;
    Tiler tiler(w, h);
    Image img(w, h);
    img.generate([&](int x, int y) {
        float fx = static_cast<float>(x), fy = static_cast<float>(y);
        float warp = 18.0f * tiler.fbm(fx, fy, 2, 3, 221);
        float ridges = noise::fbm(glm::vec2((fx + warp) / 16.0f, fy / 128.0f), glm::ivec2(16, 4), 4, 222);
        float furrow = noise::smoothstep(-0.1f, 0.35f, ridges);
        glm::vec3 c = glm::mix(glm::vec3(0.13f, 0.10f, 0.08f), glm::vec3(0.42f, 0.37f, 0.31f), furrow);
        c *= 0.85f + 0.25f * tiler.fbm(fx, fy, 32, 3, 223);
        float lichen = noise::smoothstep(0.35f, 0.6f, tiler.fbm(fx, fy, 4, 4, 224)) * furrow;
        c = glm::mix(c, glm::vec3(0.48f, 0.52f, 0.40f), lichen * 0.6f);
        return glm::vec4(c, 1.0f);
    });
    return img;
}

namespace
{

// One leaf: a pointed oval along `dir`, darker at the rim, a pale midrib,
// lit from one side.
void drawLeaf(Image& img, glm::vec2 base, glm::vec2 dir, float length, glm::vec3 colour, bool wrap)
{
    glm::vec2 side(-dir.y, dir.x);
    float width = length * 0.45f;
    glm::vec2 centre = base + dir * (length * 0.5f);
    float r = length * 0.5f + 2.0f;
    auto shape = [=](glm::vec2 p) {
        glm::vec2 d = p - centre;
        float a = glm::dot(d, dir) / (length * 0.5f);
        float b = glm::dot(d, side) / (width * 0.5f);
        // Narrowing towards both tips makes the leaf pointed, not elliptic.
        float taper = 1.0f - a * a;
        float halfWidth = std::max(taper, 0.0f) * (1.0f - 0.25f * a);
        return (std::abs(b) - halfWidth) * width * 0.5f;
    };
    img.drawSdf(centre.x - r, centre.y - r, centre.x + r, centre.y + r, shape, glm::vec4(colour * 0.7f, 1.0f), wrap);
    img.drawSdf(centre.x - r, centre.y - r, centre.x + r, centre.y + r,
                [=](glm::vec2 p) { return shape(p) + 1.2f; }, glm::vec4(colour, 1.0f), wrap);
    // Light from the upper left: one half of the blade brighter.
    img.drawSdf(centre.x - r, centre.y - r, centre.x + r, centre.y + r, [=](glm::vec2 p) {
        float s = glm::dot(p - centre, side);
        return std::max(shape(p) + 1.2f, s * (glm::dot(side, glm::vec2(-0.7f, -0.7f)) > 0 ? -1.0f : 1.0f));
    }, glm::vec4(glm::min(colour * 1.25f, glm::vec3(1.0f)), 0.6f), wrap);
    img.drawLine(base + dir * (length * 0.08f), base + dir * (length * 0.85f), 0.9f,
                 glm::vec4(glm::min(colour * 1.5f, glm::vec3(1.0f)), 0.7f), wrap);
}

}  // namespace

Image leaves()
{
    // A spray of broad leaves on twigs for the tree's foliage cards; the
    // background is transparent (alpha 0) but keeps a leaf green, so that
    // filtering does not darken the cut-out's rim.
    const int w = 512, h = 512;
    Image img(w, h, glm::vec4(0.20f, 0.32f, 0.12f, 0.0f));
    noise::Rng rng(231);
    glm::vec2 centre(256.0f, 256.0f);
    // Twigs radiating from a point below the centre, as on the end of a branch.
    std::vector<std::pair<glm::vec2, glm::vec2>> twigs;
    glm::vec2 root = centre + glm::vec2(0.0f, 120.0f);
    for (int i = 0; i < 11; ++i)
    {
        float angle = -1.5707964f + (static_cast<float>(i) - 5.0f) * 0.26f + rng.uniform(-0.1f, 0.1f);
        glm::vec2 b = root + rng.uniform(190.0f, 300.0f) * glm::vec2(std::cos(angle), std::sin(angle));
        twigs.emplace_back(root, b);
        img.drawLine(root, b, rng.uniform(2.5f, 4.5f), glm::vec4(0.30f, 0.22f, 0.14f, 1.0f));
    }
    // Leaves along the twigs, the far ones darker (they sit in the crown's shade).
    for (int i = 0; i < 900; ++i)
    {
        const auto& twig = twigs[static_cast<size_t>(rng.range(0, static_cast<int>(twigs.size())))];
        float t = rng.uniform(0.25f, 1.1f);
        glm::vec2 base = twig.first + (twig.second - twig.first) * t;
        base += glm::vec2(rng.uniform(-30.0f, 30.0f), rng.uniform(-30.0f, 30.0f));
        if (glm::length(base - centre) > 225.0f)
            continue;
        float angle = rng.uniform(0.0f, 6.2831853f);
        glm::vec2 dir(std::cos(angle), std::sin(angle));
        float depth = rng.uniform();
        glm::vec3 colour = glm::mix(glm::vec3(0.14f, 0.27f, 0.07f), glm::vec3(0.36f, 0.55f, 0.16f), depth);
        colour *= rng.uniform(0.85f, 1.1f);
        drawLeaf(img, base, dir, rng.uniform(28.0f, 42.0f), colour, false);
    }
    return img;
}

Image hedge()
{
    // Clipped privet: a dense wall of small leaves over a dark interior.
    // u runs along the hedge and tiles; v runs up it, and the top eighth of
    // the texture is the ragged upper rim where leaves stand out against
    // the sky (alpha 0 between them).
    const int w = 512, h = 512;
    const float rim = 64.0f;
    Tiler tiler(w, h);
    Image img(w, h, glm::vec4(0.18f, 0.28f, 0.10f, 0.0f));
    for (int y = static_cast<int>(rim); y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            float deep = tiler.fbm(static_cast<float>(x), static_cast<float>(y), 16, 3, 241);
            img.at(x, y) = glm::vec4(glm::vec3(0.05f, 0.09f, 0.03f) * (1.0f + 0.6f * deep), 1.0f);
        }
    noise::Rng rng(242);
    for (int i = 0; i < 9000; ++i)
    {
        float x = rng.uniform(0.0f, 512.0f);
        float y = rng.uniform(rim * 0.35f, 492.0f);  // no wrap into the rim
        // Near the top fewer leaves survive the clipping.
        if (y < rim && rng.uniform() > (y - rim * 0.35f) / (rim * 0.65f))
            continue;
        float angle = rng.uniform(0.0f, 6.2831853f);
        float light = rng.uniform(0.55f, 1.15f);
        glm::vec3 colour = glm::mix(glm::vec3(0.14f, 0.30f, 0.08f), glm::vec3(0.30f, 0.46f, 0.14f), rng.uniform()) * light;
        drawLeaf(img, {x, y}, {std::cos(angle), std::sin(angle)}, rng.uniform(10.0f, 16.0f), colour, true);
    }
    // Cut-out drawing has no partial alpha: make the rim's edges crisp.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            glm::vec4& p = img.at(x, y);
            p.a = p.a > 0.5f ? 1.0f : 0.0f;
        }
    return img;
}

}  // namespace textures
