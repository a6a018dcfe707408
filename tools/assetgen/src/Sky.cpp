// The sky cube: a clear afternoon sky with sunlit cumulus over a hazy
// horizon and distant hills.
#include <cmath>
#include <thread>
#include <vector>

#include "Noise.h"
#include "Textures.h"

namespace textures
{

glm::vec3 sunDirection()
{
    // The map's directional light has the rotation (-pi/5, pi/2, 0), so it
    // shines along (cos(pi/5), -sin(pi/5), 0); the sun is where that light
    // comes from.
    return glm::normalize(glm::vec3(-0.80901699f, 0.58778525f, 0.0f));
}

glm::vec3 skyDirection(int face, float x, float y, int size)
{
    // OpenGL's cube-map convention: for face +x a texel at (s, t) lies in
    // the cube-map direction (1, -tc, -sc), with sc = 2s - 1 and tc = 2t - 1,
    // t counted from the first (top) row. The other faces follow the same
    // table. The sky shader samples with x turned round (the cube map's
    // layout is left-handed, the world right-handed), so the world
    // direction a texel shows has x turned round too.
    float sc = 2.0f * (x + 0.5f) / static_cast<float>(size) - 1.0f;
    float tc = 2.0f * (y + 0.5f) / static_cast<float>(size) - 1.0f;
    glm::vec3 d;
    switch (face)
    {
    case 0: d = glm::vec3(1.0f, -tc, -sc); break;
    case 1: d = glm::vec3(-1.0f, -tc, sc); break;
    case 2: d = glm::vec3(sc, 1.0f, tc); break;
    case 3: d = glm::vec3(sc, -1.0f, -tc); break;
    case 4: d = glm::vec3(sc, -tc, 1.0f); break;
    default: d = glm::vec3(-sc, -tc, -1.0f); break;
    }
    return glm::normalize(glm::vec3(-d.x, d.y, d.z));
}

namespace
{

const glm::ivec2 kEndless(1 << 24);

float cloudDensity(glm::vec2 p)
{
    // Large shapes decide where clouds are; billowy detail (folded noise)
    // gives them cauliflower edges instead of wisps.
    glm::vec2 warp(noise::fbm(p * 0.35f + glm::vec2(3.1f, 7.7f), kEndless, 2, 402),
                   noise::fbm(p * 0.35f + glm::vec2(9.4f, 1.3f), kEndless, 2, 403));
    float shape = noise::fbm(p * 0.45f + warp * 0.25f, kEndless, 3, 401);
    float billow = 0.0f, amplitude = 0.5f;
    glm::vec2 q = p * 1.8f;
    for (int octave = 0; octave < 4; ++octave)
    {
        billow += amplitude * (1.0f - std::abs(noise::perlin(q, kEndless, 410 + static_cast<uint32_t>(octave))));
        amplitude *= 0.5f;
        q *= 2.03f;
    }
    return noise::smoothstep(0.42f, 0.62f, shape * 0.9f + billow * 0.55f);
}

// The skyline of distant hills by azimuth, tabulated once: evaluating the
// noise for every texel would cost more than the clouds.
struct Skyline
{
    static constexpr int kSteps = 4096;
    std::vector<float> far, near;

    Skyline() : far(kSteps), near(kSteps)
    {
        for (int i = 0; i < kSteps; ++i)
        {
            float azimuth = static_cast<float>(i) / static_cast<float>(kSteps) * 6.2831853f;
            glm::vec2 ring(std::cos(azimuth), std::sin(azimuth));
            far[static_cast<size_t>(i)] = 0.035f + 0.035f * noise::fbm(ring * 2.5f + 11.0f, kEndless, 5, 404);
            near[static_cast<size_t>(i)] = 0.012f + 0.025f * noise::fbm(ring * 4.0f + 29.0f, kEndless, 5, 405);
        }
    }

    static float lookUp(const std::vector<float>& table, float azimuth)
    {
        float x = azimuth / 6.2831853f * static_cast<float>(kSteps);
        x = std::fmod(x, static_cast<float>(kSteps));
        if (x < 0.0f)
            x += static_cast<float>(kSteps);
        int i = static_cast<int>(x);
        float t = x - static_cast<float>(i);
        return glm::mix(table[static_cast<size_t>(i) % kSteps], table[static_cast<size_t>(i + 1) % kSteps], t);
    }
};

glm::vec3 skyColour(const glm::vec3& d, const Skyline& skyline)
{
    const glm::vec3 sun = sunDirection();
    const glm::vec3 zenith(0.20f, 0.42f, 0.78f);
    const glm::vec3 horizon(0.70f, 0.81f, 0.92f);
    float e = d.y;
    float cosSun = glm::dot(d, sun);

    glm::vec3 c;
    if (e >= 0.0f)
        c = glm::mix(horizon, zenith, std::pow(e, 0.5f));
    else
        c = horizon;

    // Forward scattering brightens the sky round the sun.
    float around = std::max(cosSun, 0.0f);
    c += glm::vec3(1.0f, 0.93f, 0.80f) * (0.22f * std::pow(around, 6.0f) + 0.35f * std::pow(around, 60.0f));

    // Clouds on a flat layer overhead, seen in perspective.
    if (e > 0.015f)
    {
        glm::vec2 p = glm::vec2(d.x, d.z) / e * 1.6f;
        float density = cloudDensity(p);
        if (density > 0.0f)
        {
            glm::vec2 towardsSun = glm::normalize(glm::vec2(sun.x, sun.z)) * 0.12f;
            float shadow = cloudDensity(p + towardsSun);
            // Edges that face the sun are lit; cloud between a point and the
            // sun greys it, the more so when the cloud is seen against the
            // light.
            float facing = density - shadow;
            float against = std::pow(around, 3.0f);
            glm::vec3 lit(1.0f, 0.99f, 0.96f), shaded(0.60f, 0.64f, 0.73f);
            float darkness = glm::clamp(0.22f * density + 0.5f * against * density - 0.8f * facing, 0.0f, 1.0f);
            glm::vec3 cloud = glm::mix(lit, shaded, darkness);
            // Thin edges towards the sun glow (the silver lining).
            cloud += glm::vec3(1.0f, 0.95f, 0.85f) * (1.0f - density) * std::pow(around, 10.0f) * 0.7f;
            float visibility = noise::smoothstep(0.015f, 0.22f, e);
            cloud = glm::mix(horizon, cloud, visibility);
            c = glm::mix(c, cloud, density * (0.35f + 0.65f * visibility));
        }
    }

    // Distant hills, blue with distance, then haze down to the ground.
    float azimuth = std::atan2(d.z, d.x);
    float farHill = Skyline::lookUp(skyline.far, azimuth);
    float nearHill = Skyline::lookUp(skyline.near, azimuth);
    float hillEdge = 0.0015f;
    c = glm::mix(c, glm::vec3(0.52f, 0.60f, 0.70f), noise::smoothstep(farHill + hillEdge, farHill - hillEdge, e));
    c = glm::mix(c, glm::vec3(0.36f, 0.45f, 0.46f), noise::smoothstep(nearHill + hillEdge, nearHill - hillEdge, e));
    if (e < 0.0f)
        c = glm::mix(glm::vec3(0.40f, 0.48f, 0.47f), glm::vec3(0.34f, 0.39f, 0.32f), noise::smoothstep(0.0f, -0.3f, e));

    // The sun's disc with a tight corona.
    float disc = noise::smoothstep(0.99980f, 0.99988f, cosSun);
    c = glm::mix(c, glm::vec3(1.0f, 0.99f, 0.95f), std::max(disc, 0.7f * std::pow(around, 400.0f)));
    return glm::min(c, glm::vec3(1.0f));
}

}  // namespace

std::array<Image, 6> skyFaces(int size)
{
    // The faces are independent, so they are painted on two threads; each
    // texel depends only on its direction, so the result is the same.
    const Skyline skyline;
    std::array<Image, 6> faces;
    auto paint = [&](int first, int last) {
        for (int face = first; face < last; ++face)
        {
            Image img(size, size);
            img.generate([&](int x, int y) {
                glm::vec3 d = skyDirection(face, static_cast<float>(x), static_cast<float>(y), size);
                return glm::vec4(skyColour(d, skyline), 1.0f);
            });
            faces[static_cast<size_t>(face)] = std::move(img);
        }
    };
    std::thread helper(paint, 0, 3);
    paint(3, 6);
    helper.join();
    return faces;
}

}  // namespace textures
