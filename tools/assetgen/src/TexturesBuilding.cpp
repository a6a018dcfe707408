// Walls, roofs, windows and shop fronts.
#include <cmath>

#include "Maths.h"
#include "Noise.h"
#include "Text.h"
#include "TextureTools.h"
#include "Textures.h"

namespace textures
{

Relief brick()
{
    // 2 m x 2 m of running bond: bricks 25 cm long with their joint, 24
    // courses of 8.33 cm. The relief is kept for the normal map.
    const int w = 512, h = 512;
    const int perRow = 8, courses = 24;
    const float bw = static_cast<float>(w) / perRow, bh = static_cast<float>(h) / courses;
    const float mortar = 2.4f;
    Tiler tiler(w, h);
    Image colour(w, h);
    FloatGrid height(w, h);
    for (int y = 0; y < h; ++y)
    {
        for (int x = 0; x < w; ++x)
        {
            float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
            int row = static_cast<int>(fy / bh);
            float shift = (row % 2) * bw * 0.5f;
            float bx = std::fmod(fx + shift, static_cast<float>(w));
            int col = static_cast<int>(bx / bw);
            float lx = bx - static_cast<float>(col) * bw, ly = fy - static_cast<float>(row) * bh;
            // Chipped arrises: the edge distance wanders a little.
            float chip = 0.9f * tiler.fbm(fx, fy, 64, 2, 81);
            float edge = std::min(std::min(lx, bw - lx), std::min(ly, bh - ly)) + chip;
            float inBrick = noise::smoothstep(mortar * 0.5f, mortar * 0.5f + 1.2f, edge);
            uint32_t id = noise::hash(col, row, 82);
            float t1 = noise::unit(id), t2 = noise::unit(noise::hash(id));
            glm::vec3 red(0.55f, 0.24f, 0.15f), brown(0.45f, 0.25f, 0.17f), burnt(0.38f, 0.19f, 0.13f),
                orange(0.66f, 0.36f, 0.22f);
            glm::vec3 base = glm::mix(red, t1 < 0.5f ? brown : orange, t2 * 0.6f);
            if (t1 > 0.94f)
                base = burnt;
            float surface = tiler.fbm(fx, fy, 32, 4, 83);
            glm::vec3 b = base * (0.88f + 0.18f * surface + 0.12f * (grain(x, y, 84) - 0.5f));
            // Soot and lime bloom in broad patches over the wall.
            b *= 0.92f + 0.1f * tiler.fbm(fx, fy, 3, 3, 85);
            glm::vec3 m = glm::vec3(0.62f, 0.60f, 0.55f) * (0.85f + 0.25f * grain(x, y, 86));
            colour.at(x, y) = glm::vec4(glm::mix(m, b, inBrick), 1.0f);
            height.at(x, y) = inBrick * (1.0f + 0.25f * surface) + (1.0f - inBrick) * 0.15f * grain(x, y, 87);
        }
    }
    return Relief{colour, normalMapFromHeight(height, 3.0f)};
}

Relief plaster(glm::vec3 tint, uint32_t seed)
{
    // Scratched render over 2 m x 2 m; faint rain streaks run downwards.
    const int w = 512, h = 512;
    Tiler tiler(w, h);
    Image colour(w, h);
    FloatGrid height(w, h);
    for (int y = 0; y < h; ++y)
    {
        for (int x = 0; x < w; ++x)
        {
            float fx = static_cast<float>(x), fy = static_cast<float>(y);
            float coarse = tiler.fbm(fx, fy, 24, 4, seed);
            float fine = grain(x, y, seed + 1);
            float pebble = grain(x / 2, y / 2, seed + 2) > 0.93f ? 0.6f : 0.0f;
            height.at(x, y) = 0.5f * coarse + 0.35f * fine + pebble;
            float patches = tiler.fbm(fx, fy, 2, 4, seed + 3);
            // Streaks: noise stretched vertically, strongest under the eaves.
            float streak = noise::fbm(glm::vec2(fx / 6.0f, fy / 160.0f), glm::ivec2(w / 6 + 1, 4), 3, seed + 4);
            streak = noise::smoothstep(0.15f, 0.6f, streak);
            glm::vec3 c = tint * (0.94f + 0.06f * patches + 0.05f * coarse + 0.04f * (fine - 0.5f));
            c *= 1.0f - 0.10f * streak;
            colour.at(x, y) = glm::vec4(c, 1.0f);
        }
    }
    // The streak noise is not exactly periodic across x; blend the seam.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < 8; ++x)
        {
            float t = (static_cast<float>(x) + 0.5f) / 16.0f + 0.5f;
            glm::vec4 a = colour.at(x, y), b = colour.at(w - 1 - x, y);
            glm::vec4 m = (a + b) * 0.5f;
            colour.at(x, y) = glm::mix(m, a, t * 2.0f - 1.0f);
            colour.at(w - 1 - x, y) = glm::mix(m, b, t * 2.0f - 1.0f);
        }
    return Relief{colour, normalMapFromHeight(height, 1.2f)};
}

Image roofTiles()
{
    return roofTiles(glm::vec3(0.60f, 0.25f, 0.14f), glm::vec3(0.48f, 0.20f, 0.12f), 91);
}

Image roofTiles(glm::vec3 light, glm::vec3 dark, uint32_t seed)
{
    // Pantiles, 2 m x 2 m: ten tiles across, twelve courses up the slope
    // (image up = up the roof); each course laps over the one below. Each
    // tile's colour lies between `light` and `dark`.
    const int w = 512, h = 512;
    const float tw = static_cast<float>(w) / 10.0f, th = static_cast<float>(h) / 12.0f;
    Tiler tiler(w, h);
    Image img(w, h);
    img.generate([&](int x, int y) {
        float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
        int course = static_cast<int>(fy / th);
        float ly = fy - static_cast<float>(course) * th;  // 0 at the top of a course
        float shift = (course % 2) * tw * 0.5f;
        float bx = std::fmod(fx + shift, static_cast<float>(w));
        int col = static_cast<int>(bx / tw);
        float lx = (bx - static_cast<float>(col) * tw) / tw;
        uint32_t id = noise::hash(col, course, seed);
        glm::vec3 clay = glm::mix(light, dark, noise::unit(id));
        // The S profile: light on one flank, shadow in the trough.
        float wave = std::sin(lx * 6.2831853f);
        glm::vec3 c = clay * (0.85f + 0.22f * wave);
        // The lower edge of the course above throws a shadow on this one.
        c *= 0.55f + 0.45f * noise::smoothstep(0.0f, 0.35f * th, ly);
        float lichen = noise::smoothstep(0.35f, 0.65f, tiler.fbm(fx, fy, 6, 4, 92));
        c = glm::mix(c, glm::vec3(0.40f, 0.38f, 0.26f), lichen * 0.5f);
        c *= 0.9f + 0.2f * tiler.fbm(fx, fy, 40, 2, 93) + 0.06f * (grain(x, y, 94) - 0.5f);
        return glm::vec4(c, 1.0f);
    });
    return img;
}

Image houseWindow()
{
    // A white casement window, 1.2 m wide and 1.5 m tall, drawn from the
    // outside: frame, two sashes, glass that mirrors the sky and a curtain.
    const int w = 256, h = 256;
    Image img(w, h, glm::vec4(0.93f, 0.93f, 0.91f, 1.0f));
    const float frame = 12.0f, mullion = 7.0f;
    float mid = static_cast<float>(w) * 0.5f;
    float transom = static_cast<float>(h) * 0.28f;
    struct Pane
    {
        float x0, y0, x1, y1;
    };
    Pane panes[3] = {{frame, frame, static_cast<float>(w) - frame, transom - mullion * 0.5f},
                     {frame, transom + mullion * 0.5f, mid - mullion * 0.5f, static_cast<float>(h) - frame},
                     {mid + mullion * 0.5f, transom + mullion * 0.5f, static_cast<float>(w) - frame,
                      static_cast<float>(h) - frame}};
    for (const Pane& p : panes)
    {
        for (int y = static_cast<int>(p.y0); y < static_cast<int>(p.y1); ++y)
        {
            for (int x = static_cast<int>(p.x0); x < static_cast<int>(p.x1); ++x)
            {
                float v = static_cast<float>(y) / static_cast<float>(h);
                glm::vec3 sky = glm::mix(glm::vec3(0.55f, 0.65f, 0.75f), glm::vec3(0.18f, 0.22f, 0.26f), v);
                float streak = std::max(0.0f, std::sin((static_cast<float>(x) + static_cast<float>(y) * 0.8f) * 0.035f));
                glm::vec3 c = sky + glm::vec3(0.10f) * std::pow(streak, 8.0f);
                // A lace curtain behind the left half of the lower panes.
                float fx = static_cast<float>(x);
                if (y > static_cast<int>(transom) && fx < mid - 20.0f)
                {
                    float fold = 0.5f + 0.5f * std::sin(fx * 0.5f);
                    c = glm::mix(c, glm::vec3(0.80f, 0.78f, 0.72f) * (0.8f + 0.2f * fold), 0.55f);
                }
                img.at(x, y) = glm::vec4(c, 1.0f);
            }
        }
        // Sash edges shade the glass a little.
        img.fillRect(p.x0, p.y0, p.x1, p.y0 + 2.0f, glm::vec4(0.5f, 0.5f, 0.5f, 0.6f));
        img.fillRect(p.x0, p.y0, p.x0 + 2.0f, p.y1, glm::vec4(0.5f, 0.5f, 0.5f, 0.5f));
    }
    // Handles.
    img.fillRoundedRect(mid - 16.0f, transom + 60.0f, mid - 12.0f, transom + 80.0f, 2.0f, glm::vec4(0.75f, 0.75f, 0.72f, 1.0f));
    img.fillRoundedRect(mid + 12.0f, transom + 60.0f, mid + 16.0f, transom + 80.0f, 2.0f, glm::vec4(0.75f, 0.75f, 0.72f, 1.0f));
    // Slight weathering of the frame.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.at(x, y) = shade(img.at(x, y), 0.96f + 0.05f * grain(x, y, 101));
    return img;
}

Image frontDoor()
{
    // A panelled wooden front door (1 m x 2.1 m) in its frame, with a fanlight.
    const int w = 256, h = 512;
    Tiler tiler(w, h);
    Image img(w, h);
    img.generate([&](int x, int y) {
        float fx = static_cast<float>(x), fy = static_cast<float>(y);
        float grainLine = tiler.fbm(fx * 0.15f, fy * 2.0f, 2, 3, 111);
        glm::vec3 wood = glm::vec3(0.33f, 0.16f, 0.09f) * (0.85f + 0.25f * grainLine + 0.05f * grain(x, y, 112));
        return glm::vec4(wood, 1.0f);
    });
    glm::vec4 frameColour(0.92f, 0.92f, 0.90f, 1.0f);
    img.fillRect(0, 0, 256, 14, frameColour);
    img.fillRect(0, 0, 14, 512, frameColour);
    img.fillRect(242, 0, 256, 512, frameColour);
    // Fanlight.
    img.fillRect(22, 22, 234, 88, glm::vec4(0.30f, 0.38f, 0.45f, 1.0f));
    img.drawLine({128, 22}, {128, 88}, 4, frameColour);
    img.fillRect(14, 88, 242, 98, frameColour);
    // Raised panels: a light upper bevel and a dark lower one.
    float panels[4][4] = {{40, 120, 120, 290}, {136, 120, 216, 290}, {40, 320, 120, 480}, {136, 320, 216, 480}};
    for (auto& p : panels)
    {
        img.fillRect(p[0], p[1], p[2], p[1] + 5, glm::vec4(1, 1, 1, 0.18f));
        img.fillRect(p[0], p[1], p[0] + 5, p[3], glm::vec4(1, 1, 1, 0.12f));
        img.fillRect(p[0], p[3] - 5, p[2], p[3], glm::vec4(0, 0, 0, 0.35f));
        img.fillRect(p[2] - 5, p[1], p[2], p[3], glm::vec4(0, 0, 0, 0.3f));
    }
    // Brass knob, letter plate and kick plate.
    img.fillCircle({212, 300}, 8, glm::vec4(0.80f, 0.65f, 0.30f, 1.0f));
    img.fillCircle({210, 298}, 3, glm::vec4(1.0f, 0.92f, 0.6f, 1.0f));
    img.fillRoundedRect(96, 300, 160, 314, 3, glm::vec4(0.78f, 0.63f, 0.30f, 1.0f));
    img.fillRect(14, 492, 242, 512, glm::vec4(0.70f, 0.58f, 0.30f, 1.0f));
    return img;
}

Image shopWindow(bool bakery)
{
    // A shop front 4 m wide, 2.5 m tall above its stall riser (512 x 256):
    // aluminium frame, mullions, and the shop behind the glass.
    const int w = 512, h = 256;
    Image img(w, h);
    // The shop interior: back wall, shelves, the counter, warm light.
    img.generate([&](int x, int y) {
        float v = static_cast<float>(y) / static_cast<float>(h);
        glm::vec3 wall = bakery ? glm::vec3(0.78f, 0.62f, 0.42f) : glm::vec3(0.46f, 0.33f, 0.26f);
        glm::vec3 c = wall * (0.75f + 0.35f * (1.0f - v));
        c *= 0.9f + 0.1f * grain(x, y, 121);
        return glm::vec4(c, 1.0f);
    });
    noise::Rng rng(bakery ? 122 : 123);
    if (bakery)
    {
        // Shelves of bread and a counter with cakes.
        for (int shelf = 0; shelf < 3; ++shelf)
        {
            float sy = 50.0f + static_cast<float>(shelf) * 45.0f;
            img.fillRect(20, sy, 492, sy + 5, glm::vec4(0.45f, 0.30f, 0.18f, 1.0f));
            for (float x = 26; x < 486; x += rng.uniform(18.0f, 30.0f))
            {
                float r = rng.uniform(7.0f, 12.0f);
                glm::vec4 crust = mixColour(rgb(190, 120, 50), rgb(120, 70, 30), rng.uniform());
                img.drawSdf(x - r * 1.6f, sy - r * 1.8f, x + r * 1.6f, sy, [=](glm::vec2 p) {
                    glm::vec2 d = (p - glm::vec2(x, sy - r * 0.8f)) / glm::vec2(1.5f, 1.0f);
                    return (glm::length(d) - r);
                }, crust);
                img.drawLine({x - r * 0.6f, sy - r * 1.2f}, {x + r * 0.2f, sy - r * 1.5f}, 1.5f, glm::vec4(0.85f, 0.65f, 0.35f, 0.8f));
            }
        }
        img.fillRect(0, 180, 512, 256, glm::vec4(0.85f, 0.82f, 0.76f, 1.0f));
        for (float x = 30; x < 480; x += 50)
        {
            img.fillRoundedRect(x, 160, x + 36, 182, 4, rgb(110, 60, 40));
            img.fillRect(x, 160, x + 36, 166, glm::vec4(0.96f, 0.92f, 0.85f, 1.0f));
        }
    }
    else
    {
        // Café: tables with chairs and a pendant lamp row.
        for (float x = 40; x < 500; x += 110)
        {
            img.fillRect(x, 170, x + 60, 176, rgb(60, 40, 30));
            img.fillRect(x + 28, 176, x + 32, 230, rgb(40, 30, 25));
            img.fillRoundedRect(x - 20, 160, x - 4, 215, 3, rgb(90, 50, 35));
            img.fillRoundedRect(x + 64, 160, x + 80, 215, 3, rgb(90, 50, 35));
            img.fillCircle({x + 30, 40}, 12, glm::vec4(1.0f, 0.85f, 0.55f, 1.0f));
            img.drawLine({x + 30, 0}, {x + 30, 30}, 2, rgb(30, 30, 30));
            img.fillCircle({x + 22, 166}, 5, glm::vec4(0.95f, 0.95f, 0.95f, 1.0f));
        }
        img.fillRect(0, 230, 512, 256, rgb(70, 45, 30));
    }
    // Reflections of the street on the glass: a soft diagonal sheen.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            float band = std::max(0.0f, std::sin((static_cast<float>(x) - static_cast<float>(y) * 1.4f) * 0.012f));
            glm::vec4& p = img.at(x, y);
            p = glm::vec4(glm::mix(glm::vec3(p), glm::vec3(0.75f, 0.82f, 0.88f), 0.10f + 0.22f * std::pow(band, 6.0f)), 1.0f);
        }
    // Frame: anodised aluminium with mullions.
    glm::vec4 alu(0.32f, 0.33f, 0.35f, 1.0f);
    img.fillRect(0, 0, 512, 8, alu);
    img.fillRect(0, 248, 512, 256, alu);
    img.fillRect(0, 0, 8, 256, alu);
    img.fillRect(504, 0, 512, 256, alu);
    img.fillRect(252, 0, 260, 256, alu);
    return img;
}

Image shopSign(const Fonts& fonts, const std::string& text, glm::vec4 board, glm::vec4 letters)
{
    const int w = 512, h = 128;
    Image img(w, h, board);
    Tiler tiler(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.at(x, y) = shade(board, 0.92f + 0.08f * tiler.fbm(static_cast<float>(x), static_cast<float>(y), 8, 3, 131));
    // A thin inset border, then the lettering with a drop shadow.
    img.fillRect(6, 6, 506, 9, shade(letters, 0.9f));
    img.fillRect(6, 119, 506, 122, shade(letters, 0.9f));
    float size = 84.0f;
    while (fonts.bold.isLoaded() && fonts.bold.measure(text, size, 6.0f) > 440.0f)
        size -= 4.0f;
    fonts.bold.drawCentred(img, text, 259.0f, 95.0f, size, glm::vec4(0, 0, 0, 0.35f), 6.0f);
    fonts.bold.drawCentred(img, text, 256.0f, 92.0f, size, letters, 6.0f);
    return img;
}

Image awning(glm::vec4 stripe, glm::vec4 ground)
{
    // Striped canvas, stripes running down the slope; the last eighth of the
    // texture is the scalloped valance hanging at the front.
    const int w = 256, h = 256;
    Image img(w, h);
    img.generate([&](int x, int y) {
        bool onStripe = (x / 32) % 2 == 0;
        glm::vec4 c = onStripe ? stripe : ground;
        float weave = 0.94f + 0.06f * static_cast<float>((x + y) % 2) + 0.04f * grain(x, y, 141);
        float sag = 0.9f + 0.1f * std::sin(static_cast<float>(y) * 0.05f);
        return shade(c, weave * sag);
    });
    // The valance's hem: a white piping that swings between the stripes.
    for (float x = 0.0f; x < static_cast<float>(w); x += 1.0f)
    {
        auto hem = [](float px) { return 228.0f + 20.0f * std::abs(std::sin(px / 32.0f * kPi)); };
        img.drawLine({x, hem(x)}, {x + 1.0f, hem(x + 1.0f)}, 3.0f, glm::vec4(0.95f, 0.95f, 0.92f, 1.0f), true);
    }
    img.fillRect(0, 222, static_cast<float>(w), 225, glm::vec4(0.0f, 0.0f, 0.0f, 0.35f));
    return img;
}

}  // namespace textures
