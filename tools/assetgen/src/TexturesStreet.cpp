// Street furniture, props and the fountain.
#include <cmath>

#include "Noise.h"
#include "Text.h"
#include "TextureTools.h"
#include "Textures.h"

namespace textures
{

Image glass(glm::vec3 tint, float alpha, uint32_t seed)
{
    // Tinted glass whose alpha carries the see-through part; reflections
    // raise both brightness and opacity, as on a real pane.
    const int w = 256, h = 256;
    Tiler tiler(w, h);
    Image img(w, h);
    img.generate([&](int x, int y) {
        float fx = static_cast<float>(x), fy = static_cast<float>(y);
        // Two full sine periods cross the 256 pixels of width, so the slanted stripes meet at the
        // left and right edges. The negative halves are cut to zero first: the even power below
        // would turn them positive and give four stripes where two are wanted.
        float band = std::max(0.0f, std::sin((fx + fy * 0.6f) / 256.0f * 6.2831853f * 2.0f));
        float sheen = std::pow(band, 6.0f) * 0.5f;
        float smudge = noise::smoothstep(0.3f, 0.7f, tiler.fbm(fx, fy, 4, 4, seed)) * 0.08f;
        glm::vec3 c = glm::mix(tint, glm::vec3(0.92f, 0.95f, 1.0f), sheen);
        return glm::vec4(c, glm::clamp(alpha + sheen * 0.35f + smudge, 0.0f, 1.0f));
    });
    return img;
}

Image paintedMetal(glm::vec3 colour, uint32_t seed)
{
    const int w = 256, h = 256;
    Tiler tiler(w, h);
    Image img(w, h);
    img.generate([&](int x, int y) {
        float fx = static_cast<float>(x), fy = static_cast<float>(y);
        float orangePeel = tiler.fbm(fx, fy, 32, 2, seed);
        // Worn patches are mixed in at half strength at most, so the given colour still shows
        // through. The layers use seed, seed + 1 and seed + 2 to keep their patterns apart.
        float wear = noise::smoothstep(0.45f, 0.75f, tiler.fbm(fx, fy, 6, 5, seed + 1));
        glm::vec3 c = colour * (0.95f + 0.06f * orangePeel + 0.03f * (grain(x, y, seed + 2) - 0.5f));
        c = glm::mix(c, glm::vec3(0.45f, 0.44f, 0.42f), wear * 0.5f);  // chipped to the primer
        return glm::vec4(c, 1.0f);
    });
    return img;
}

Image poster(const Fonts& fonts)
{
    // A tourist poster for the town: evening sky, hills, a bus, the name.
    const int w = 256, h = 512;
    Image img(w, h);
    img.generate([&](int x, int y) {
        // The sky fades over the top 300 rows: blue at row 0, an even mix at 150, the warm colour
        // from 300 down, where the clamp holds it.
        float v = static_cast<float>(y) / 300.0f;
        glm::vec3 sky = glm::mix(glm::vec3(0.98f, 0.70f, 0.38f), glm::vec3(0.30f, 0.35f, 0.62f), glm::clamp(1.0f - v, 0.0f, 1.0f));
        return glm::vec4(sky, 1.0f);
    });
    img.fillCircle({170, 230}, 34, glm::vec4(1.0f, 0.92f, 0.6f, 1.0f));
    for (int layer = 0; layer < 3; ++layer)
    {
        // The hills are painted from the farthest, bluish layer to the nearest, green one, each
        // based 30 pixels lower. Columns are filled down to 380, so a later layer hides the foot
        // of the one before; the reverse order would bury the nearer ridges.
        float base = 260.0f + static_cast<float>(layer) * 30.0f;
        glm::vec4 c = mixColour(rgb(60, 70, 120), rgb(30, 80, 60), static_cast<float>(layer) / 2.0f);
        for (int x = 0; x < w; ++x)
        {
            float top = base - 25.0f * (0.5f + 0.5f * std::sin(static_cast<float>(x) * 0.025f + static_cast<float>(layer) * 2.0f));
            img.fillRect(static_cast<float>(x), top, static_cast<float>(x + 1), 380, c);
        }
    }
    img.fillRect(0, 380, 256, 512, rgb(245, 240, 228));
    // The bus: a white body with a teal band and dark windows.
    img.fillRoundedRect(40, 318, 216, 366, 8, rgb(245, 245, 240));
    img.fillRect(40, 346, 216, 352, rgb(0, 150, 160));
    for (float x = 56; x < 200; x += 26)
        img.fillRoundedRect(x, 326, x + 20, 342, 3, rgb(30, 40, 50));
    img.fillCircle({78, 368}, 9, rgb(25, 25, 25));
    img.fillCircle({178, 368}, 9, rgb(25, 25, 25));
    fonts.bold.drawCentred(img, "LINDORA", 128.0f, 440.0f, 46.0f, rgb(30, 60, 110), 2.0f);
    fonts.regular.drawCentred(img, "the town by the hills", 128.0f, 475.0f, 20.0f, rgb(60, 60, 60));
    fonts.regular.drawCentred(img, "Line 12 every 10 minutes", 128.0f, 500.0f, 15.0f, rgb(0, 130, 140));
    return img;
}

Image stopSign(const Fonts& fonts)
{
    // A round stop sign: yellow field, green ring and a green H; the
    // texture's corners are the sign's steel back, dark grey.
    const int w = 256, h = 256;
    Image img(w, h, glm::vec4(0.35f, 0.36f, 0.37f, 1.0f));
    img.fillCircle({128, 128}, 126, rgb(0, 120, 70));
    img.fillCircle({128, 128}, 104, rgb(250, 205, 20));
    fonts.bold.drawCentred(img, "H", 128.0f, 190.0f, 175.0f, rgb(0, 120, 70));
    return img;
}

Image lampLens()
{
    // The luminaire's underside: a warm, bright diffuser in a dark housing.
    const int w = 256, h = 256;
    Image img(w, h, glm::vec4(0.18f, 0.19f, 0.20f, 1.0f));
    img.drawSdf(0, 0, 256, 256, [](glm::vec2 p) {
        // Signed distance to a rounded square: a core reaching 100 pixels from the centre, grown
        // by a radius of 14, so the lens spans 14 to 242. At (242, 128) q is (14, -100), the
        // length is 14 and the result is 0, the edge.
        glm::vec2 q = glm::abs(p - glm::vec2(128.0f)) - glm::vec2(100.0f, 100.0f);
        return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - 14.0f;
    }, glm::vec4(1.0f, 0.93f, 0.78f, 1.0f));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            float d = glm::length(glm::vec2(static_cast<float>(x), static_cast<float>(y)) - glm::vec2(128.0f)) / 128.0f;
            glm::vec4& p = img.at(x, y);
            // Red tells the lens (1.0) from the housing (0.18), so the falloff towards the rim
            // leaves the housing as it is.
            if (p.r > 0.5f)
                p = glm::vec4(glm::vec3(p) * (1.0f - 0.12f * d * d), 1.0f);
        }
    return img;
}

Image wood()
{
    // Varnished slats, the grain running along u; four boards per texture.
    const int w = 256, h = 256;
    Tiler tiler(w, h);
    Image img(w, h);
    img.generate([&](int x, int y) {
        float fx = static_cast<float>(x), fy = static_cast<float>(y);
        int board = y / 64;
        float ring = std::sin((fy + 12.0f * tiler.fbm(fx, fy, 2, 3, 151 + board)) * 0.35f + static_cast<float>(board) * 1.7f);
        // Noise cells 64 pixels long and 3 high stretch into fibres along u. The width holds 256 /
        // 64 = 4 cells, matching the first number of the ivec2, so the grain meets itself at the
        // left and right edges.
        float streak = noise::fbm(glm::vec2(fx / 64.0f, fy / 3.0f), glm::ivec2(4, 86), 3, 152);
        glm::vec3 c = glm::vec3(0.55f, 0.34f, 0.18f) * (0.82f + 0.10f * ring + 0.12f * streak);
        c *= 0.95f + 0.1f * noise::unit(noise::hash(board, 0, 153));
        float ly = static_cast<float>(y % 64);
        // The edges are given high to low, so the shade grows as the distance shrinks: rows 0 and
        // 63 of a board keep 55% of their brightness, and 3 pixels in the shade is gone.
        c *= 1.0f - 0.45f * noise::smoothstep(3.0f, 0.0f, std::min(ly, 63.0f - ly));
        return glm::vec4(c, 1.0f);
    });
    return img;
}

Image crate(const Fonts& fonts)
{
    // One face of a wooden crate: five planks inside a frame of boards,
    // with a diagonal brace, nails and a stencilled mark.
    const int w = 512, h = 512;
    Tiler tiler(w, h);
    Image img(w, h);
    // Colours one point of a board from long thin fibres, dark knots and a tone fixed by id. The
    // id also offsets the seeds: the face uses 0 to 4 and the frame 11 to 15, so no two boards
    // share a grain.
    auto plank = [&](float fx, float fy, float along, int id, bool vertical) {
        float a = vertical ? fy : fx, b = vertical ? fx : fy;
        float fibre = noise::fbm(glm::vec2(a / 90.0f, b / 5.0f), glm::ivec2(1 << 16), 4, 160 + id);
        float knot = noise::smoothstep(0.7f, 0.9f, tiler.fbm(fx, fy, 5, 3, 170 + id));
        glm::vec3 c = glm::vec3(0.70f, 0.52f, 0.32f) * (0.85f + 0.18f * fibre) * (1.0f - 0.4f * knot);
        c *= 0.92f + 0.12f * noise::unit(noise::hash(id, 0, 171)) + 0.0f * along;
        return c;
    };
    img.generate([&](int x, int y) {
        float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
        int p = static_cast<int>(fy / (512.0f / 5.0f));
        glm::vec3 c = plank(fx, fy, 0.0f, p, false);
        float ly = std::fmod(fy, 512.0f / 5.0f);
        c *= 1.0f - 0.7f * noise::smoothstep(3.0f, 0.0f, std::min(ly, 512.0f / 5.0f - ly));
        return glm::vec4(c * 0.85f, 1.0f);  // the inner planks sit back in shade
    });
    // Stencil before the frame so the frame covers its edges.
    fonts.bold.drawCentred(img, "LINDORA", 256.0f, 300.0f, 70.0f, glm::vec4(0.12f, 0.10f, 0.08f, 0.75f), 4.0f);
    fonts.regular.drawCentred(img, "THIS SIDE UP", 256.0f, 360.0f, 34.0f, glm::vec4(0.12f, 0.10f, 0.08f, 0.7f), 3.0f);
    // Frame boards and the brace, drawn as planks with a shadow line.
    auto board = [&](glm::vec2 a, glm::vec2 b, float width, int id) {
        // a and b must differ, or normalize divides by zero. With dir at unit length, the dot and
        // cross products below come out in pixels along and across the board.
        glm::vec2 dir = glm::normalize(b - a);
        img.drawSdf(std::min(a.x, b.x) - width, std::min(a.y, b.y) - width, std::max(a.x, b.x) + width,
                    std::max(a.y, b.y) + width, [=](glm::vec2 p) {
                        glm::vec2 pa = p - a, ba = b - a;
                        float t = glm::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
                        glm::vec2 d = pa - ba * t;
                        // The larger of the two offsets, not the true distance. Beside a straight
                        // board the shadow reaches 32 pixels from the centre line, 2 more than the
                        // wood; beside the diagonal it reaches 32 * 1.414, about 45, and shows as
                        // a wider band.
                        return std::max(std::abs(d.x), std::abs(d.y)) - width * 0.5f;
                    }, glm::vec4(0, 0, 0, 0.45f));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                glm::vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
                glm::vec2 pa = p - a;
                float t = glm::dot(pa, dir);
                float dist = std::abs(dir.x * pa.y - dir.y * pa.x);
                if (t < 0.0f || t > glm::length(b - a) || dist > width * 0.5f - 2.0f)
                    continue;
                // Sampling in the board's own coordinates makes the grain follow its direction, so
                // vertical stays false even for upright boards. As dist is unsigned, the grain
                // mirrors about the centre line.
                glm::vec3 c = plank(t, dist + static_cast<float>(id) * 40.0f, 0.0f, id + 10, false);
                float edge = noise::smoothstep(width * 0.5f - 2.0f, width * 0.5f - 6.0f, dist);
                img.at(x, y) = glm::vec4(c * (0.75f + 0.25f * edge), 1.0f);
            }
    };
    // The brace goes first so that the frame boards overlap its ends.
    board({60, 60}, {452, 452}, 64, 1);
    board({0, 32}, {512, 32}, 64, 2);
    board({0, 480}, {512, 480}, 64, 3);
    board({32, 64}, {32, 448}, 64, 4);
    board({480, 64}, {480, 448}, 64, 5);
    // Nails at the board crossings.
    for (glm::vec2 n : {glm::vec2(20, 20), glm::vec2(44, 20), glm::vec2(468, 20), glm::vec2(492, 20),
                        glm::vec2(20, 492), glm::vec2(44, 492), glm::vec2(468, 492), glm::vec2(492, 492),
                        glm::vec2(80, 80), glm::vec2(432, 432), glm::vec2(20, 256), glm::vec2(492, 256)})
    {
        img.fillCircle(n, 4.0f, glm::vec4(0.25f, 0.24f, 0.23f, 1.0f));
        img.fillCircle(n - glm::vec2(1.0f), 1.5f, glm::vec4(0.6f, 0.6f, 0.58f, 1.0f));
    }
    return img;
}

Image cone()
{
    // Wrapped around a traffic cone: u around, v up. The bottom fifth is the
    // black rubber base; two retro-reflective white bands on the orange.
    const int w = 256, h = 256;
    Tiler tiler(w, h);
    Image img(w, h);
    img.generate([&](int x, int y) {
        float v = 1.0f - (static_cast<float>(y) + 0.5f) / static_cast<float>(h);
        float fx = static_cast<float>(x), fy = static_cast<float>(y);
        // Dirt is strongest at the upper edge of the base, v = 0.2, and gone by 0.45, just below
        // the first band at 0.48. A band moved lower would be tinted by it.
        float dirt = noise::smoothstep(0.45f, 0.2f, v) * (0.5f + 0.5f * tiler.fbm(fx, fy, 8, 3, 181));
        glm::vec3 c;
        if (v < 0.2f)
            c = glm::vec3(0.08f) * (0.9f + 0.2f * grain(x, y, 182));
        else
        {
            c = glm::vec3(0.96f, 0.36f, 0.06f);
            bool band = (v > 0.48f && v < 0.60f) || (v > 0.70f && v < 0.78f);
            if (band)
                c = glm::vec3(0.92f, 0.93f, 0.92f) * (0.92f + 0.1f * grain(x / 2, y / 2, 183));
            c = glm::mix(c, glm::vec3(0.35f, 0.30f, 0.25f), dirt * 0.35f);
            c *= 0.96f + 0.06f * tiler.fbm(fx, fy, 16, 2, 184);
        }
        return glm::vec4(c, 1.0f);
    });
    return img;
}

Image bollard()
{
    // A steel bollard wrapped by u: anthracite with a reflective band
    // below the top (v from 0.78 to 0.86).
    const int w = 256, h = 256;
    Tiler tiler(w, h);
    Image img(w, h);
    img.generate([&](int x, int y) {
        float v = 1.0f - (static_cast<float>(y) + 0.5f) / static_cast<float>(h);
        float fx = static_cast<float>(x), fy = static_cast<float>(y);
        glm::vec3 c = glm::vec3(0.20f, 0.21f, 0.23f) * (0.92f + 0.1f * tiler.fbm(fx, fy, 16, 3, 191));
        // Blocks of 32 pixels give eight around the bollard, an even number, so the red last block
        // meets the white first one at the seam. The band replaces the noisy steel colour
        // outright.
        if (v > 0.78f && v < 0.86f)
            c = (x / 32) % 2 == 0 ? glm::vec3(0.92f, 0.92f, 0.90f) : glm::vec3(0.80f, 0.10f, 0.08f);
        float scuff = noise::smoothstep(0.5f, 0.8f, tiler.fbm(fx, fy, 10, 4, 192)) * noise::smoothstep(0.35f, 0.05f, v);
        c = glm::mix(c, glm::vec3(0.55f, 0.55f, 0.52f), scuff * 0.6f);
        return glm::vec4(c, 1.0f);
    });
    return img;
}

Image stone()
{
    // Sandstone ashlar for the fountain: blocks 0.5 m x 0.25 m over 2 m.
    const int w = 512, h = 512;
    // At 512 pixels for 2 m, 128 pixels are 0.5 m and 64 are 0.25 m. Eight courses fit, an even
    // count, so the stagger also continues when the texture repeats vertically.
    const float bw = 128.0f, bh = 64.0f;
    Tiler tiler(w, h);
    Image img(w, h);
    img.generate([&](int x, int y) {
        float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
        int row = static_cast<int>(fy / bh);
        // Odd courses shift by half a block and wrap. In row 1, x = 480 gives 544.5, wrapped to
        // 32.5, and x = 0 gives 64.5: both fall in column 0, so the block cut by the right edge
        // goes on at the left with the same id and tone.
        float bx = std::fmod(fx + (row % 2) * bw * 0.5f, static_cast<float>(w));
        int col = static_cast<int>(bx / bw);
        float lx = bx - static_cast<float>(col) * bw, ly = fy - static_cast<float>(row) * bh;
        float edge = std::min(std::min(lx, bw - lx), std::min(ly, bh - ly));
        uint32_t id = noise::hash(col, row, 201);
        glm::vec3 sand = glm::mix(glm::vec3(0.76f, 0.66f, 0.50f), glm::vec3(0.68f, 0.60f, 0.48f), noise::unit(id));
        float layer = std::sin(fy * 0.3f + 3.0f * tiler.fbm(fx, fy, 4, 3, 202)) * 0.03f;
        glm::vec3 c = sand * (0.9f + 0.12f * tiler.fbm(fx, fy, 24, 4, 203) + layer + 0.06f * (grain(x, y, 204) - 0.5f));
        float wet = noise::smoothstep(0.3f, 0.7f, tiler.fbm(fx, fy, 3, 4, 205));
        c *= 1.0f - 0.18f * wet;
        c *= 1.0f - 0.3f * noise::smoothstep(5.0f, 1.0f, edge);
        // Mortar is blended last so that the wet patches and the joint shade do not darken it. The
        // smallest edge value is 0.5, at a pixel centre beside a joint, which is already full
        // mortar; from 2 pixels in there is none.
        c = glm::mix(c, glm::vec3(0.55f, 0.52f, 0.46f), noise::smoothstep(2.0f, 0.8f, edge));
        return glm::vec4(c, 1.0f);
    });
    return img;
}

Image water()
{
    // Ruffled water in a stone basin: dark green-blue, the crests of the
    // wavelets stirred up by the jets catching the light of the sky.
    const int w = 256, h = 256;
    Tiler tiler(w, h);
    Image img(w, h);
    img.generate([&](int x, int y) {
        float fx = static_cast<float>(x), fy = static_cast<float>(y);
        // Shifts the sampling point by noise so that the ridges below wander. Another seed and an
        // offset for wy keep the shift from running along one diagonal.
        float wx = 12.0f * tiler.fbm(fx, fy, 4, 3, 211), wy = 12.0f * tiler.fbm(fx + 91.0f, fy, 4, 3, 212);
        // Folded noise: thin bright ridges where the wavelets crest.
        float crest = 0.0f, amplitude = 0.6f;
        int cells = 8;
        for (int octave = 0; octave < 3; ++octave)
        {
            // A ridge lies where the noise crosses zero, and the sixth power thins it: 0.1 away
            // from zero leaves 0.53, 0.5 away only 0.016. The amplitudes 0.6, 0.36 and 0.216 add
            // up to 1.176, which is why crest is clamped before it mixes the colours.
            crest += amplitude * std::pow(1.0f - std::abs(tiler.fbm(fx + wx, fy + wy, cells, 1, 214 + static_cast<uint32_t>(octave))), 6.0f);
            amplitude *= 0.6f;
            cells *= 2;
        }
        float depth = tiler.fbm(fx, fy, 3, 3, 213);
        glm::vec3 c = glm::mix(glm::vec3(0.08f, 0.22f, 0.25f), glm::vec3(0.15f, 0.34f, 0.36f), 0.5f + 0.5f * depth);
        c = glm::mix(c, glm::vec3(0.70f, 0.80f, 0.85f), glm::clamp(crest, 0.0f, 1.0f) * 0.7f);
        return glm::vec4(c, 1.0f);
    });
    return img;
}

// Semi-transparent falling water: one value, a, sets both whiteness and opacity, so the streaks
// are pale and dense while the gaps between them keep a quarter of the opacity.
Image veil()
{
    const int w = 256, h = 256;
    Tiler tiler(w, h);
    Image img(w, h);
    img.generate([&](int x, int y) {
        float fx = static_cast<float>(x), fy = static_cast<float>(y);
        // Streaks run down (v); they break up towards the bottom where the
        // water lands.
        float streak = noise::fbm(glm::vec2(fx / 8.0f, fy / 128.0f), glm::ivec2(32, 2), 4, 215);
        float breakup = tiler.fbm(fx, fy, 8, 4, 216);
        float v = 1.0f - (fy + 0.5f) / static_cast<float>(h);
        // Breakup counts for almost nothing at the top, where 1 - v is near 0, and for 0.4 at the
        // foot, so the streaks fray on the way down.
        float a = noise::smoothstep(-0.2f, 0.5f, streak + 0.4f * breakup * (1.0f - v));
        glm::vec3 c = glm::mix(glm::vec3(0.55f, 0.70f, 0.75f), glm::vec3(0.95f, 0.98f, 1.0f), a);
        return glm::vec4(c, 0.25f + 0.55f * a);
    });
    return img;
}

}  // namespace textures
