// The city bus: livery atlas, destination display, interior, tyre and rim.
#include <cmath>

#include "BusLayout.h"
#include "Noise.h"
#include "Text.h"
#include "TextureTools.h"
#include "Textures.h"

namespace textures
{

namespace
{

const glm::vec3 kWhite(0.93f, 0.94f, 0.93f);
const glm::vec3 kBlue(0.06f, 0.17f, 0.40f);
const glm::vec3 kTeal(0.00f, 0.58f, 0.62f);
const glm::vec3 kLightTeal(0.45f, 0.80f, 0.80f);
const glm::vec3 kBlack(0.035f, 0.04f, 0.045f);
const glm::vec3 kRoofGrey(0.78f, 0.79f, 0.80f);
const glm::vec3 kBumper(0.14f, 0.145f, 0.15f);

// The teal swoosh rises from the rear skirt to the front window line.
float swooshCentre(float z)
{
    float t = (z - bus::kRearZ) / (bus::kFrontZ - bus::kRearZ);
    return 0.66f + 0.40f * t * t;
}

glm::vec3 sidePaint(float z, float h, int side)
{
    glm::vec3 c = kWhite;
    if (h < 0.62f)
        c = kBlue;
    float sc = swooshCentre(z);
    if (std::abs(h - sc) < 0.045f)
        c = kTeal;
    else if (std::abs(h - (sc + 0.085f)) < 0.012f)
        c = kLightTeal;
    if (h > bus::kWindowBottom && h < bus::kWindowTop)
        c = kBlack * (1.0f + 0.8f * (h - bus::kWindowBottom));
    if (h > bus::kWallTop)
        c = kRoofGrey;
    // Rubber seals round the door openings and the wheel arches.
    if (side == 0)
    {
        for (const bus::Span& door : {bus::kFrontDoor, bus::kMiddleDoor})
        {
            float dz = std::min(std::abs(z - door.z0), std::abs(z - door.z1));
            bool beside = dz < 0.035f && h < bus::kWindowTop + 0.035f;
            bool above = bus::inSpan(door, z) && std::abs(h - bus::kWindowTop) < 0.035f;
            if (beside || above)
                c = kBlack;
        }
    }
    float arch = bus::skirtBottom(z);
    if (arch > bus::kBottom + 0.001f && h < arch + 0.045f)
        c = kBlack;
    // Road grime gathers along the lowest part of the body.
    c *= 1.0f - 0.18f * noise::smoothstep(bus::kBottom + 0.25f, bus::kBottom, h);
    return c;
}

// Front and rear features are laid out in (arc length from the middle, height).
glm::vec3 frontPaint(float sc, float h)
{
    glm::vec3 c = kWhite;
    float a = std::abs(sc);
    if (std::abs(h - (0.70f + 0.09f * a * a)) < 0.04f)
        c = kTeal;
    if (h < 0.56f)
        c = kBumper * (h > 0.52f ? 1.6f : 1.0f);
    // Headlight units: housing, two lamps, a daytime light strip, indicator.
    glm::vec2 q(a - 1.02f, h - 0.70f);
    glm::vec2 box = glm::abs(q) - glm::vec2(0.26f, 0.085f);
    if (std::max(box.x, box.y) < 0.0f)
    {
        c = glm::vec3(0.10f);
        for (float lx : {0.88f, 1.06f})
        {
            float d = glm::length(glm::vec2(a - lx, h - 0.69f));
            if (d < 0.065f)
                c = glm::mix(glm::vec3(0.95f), glm::vec3(0.55f, 0.57f, 0.60f), d / 0.065f);
        }
        if (h > 0.755f)
            c = glm::vec3(1.0f, 1.0f, 0.97f);
        if (a > 1.19f)
            c = glm::vec3(1.0f, 0.55f, 0.05f);
    }
    if (h > bus::kScreenBottom && h < bus::kDisplayTop)
        c = kBlack;
    if (h >= bus::kWallTop)
        c = kRoofGrey;
    return c;
}

glm::vec3 rearPaint(float sc, float h)
{
    glm::vec3 c = kWhite;
    float a = std::abs(sc);
    if (h < 0.56f)
        c = kBumper * (h > 0.52f ? 1.6f : 1.0f);
    // Engine lid louvres.
    if (a < 0.72f && h > 0.64f && h < 1.12f)
        c = std::fmod(h - 0.64f, 0.05f) < 0.028f ? glm::vec3(0.08f) : glm::vec3(0.70f);
    // Tail light clusters: stop/tail, indicator, reverse, fog.
    if (a > 0.92f && a < 1.38f && h > 0.62f && h < 1.30f)
    {
        c = glm::vec3(0.70f, 0.04f, 0.04f);
        if (h < 1.02f && h > 0.86f)
            c = glm::vec3(0.95f, 0.50f, 0.05f);
        else if (h < 0.86f && h > 0.76f)
            c = glm::vec3(0.92f, 0.92f, 0.90f);
        if (std::abs(a - 0.92f) < 0.015f || std::abs(a - 1.38f) < 0.015f || h < 0.635f || h > 1.285f)
            c = glm::vec3(0.05f);
    }
    if (h > bus::kRearWindowBottom && h < bus::kRearWindowTop)
        c = kBlack;
    if (h > bus::kDisplayBottom && h < bus::kDisplayTop && a < 0.36f)
        c = glm::vec3(0.02f);
    if (h >= bus::kWallTop)
        c = kRoofGrey;
    c *= 1.0f - 0.25f * noise::smoothstep(0.9f, bus::kBottom, h) * 0.5f;
    return c;
}

// Lights the dots of a matrix display where `text` covers them. The text is
// laid out in a square-pixel space (`metric` pixels per dot pitch), then
// each dot is drawn as an ellipse so that it shows round after the texture
// is stretched by `stretchY` / 1 onto the display.
void drawLedText(Image& img, const Font& font, const std::string& text, glm::vec2 origin, int columns,
                 int rows, float pitchX, float stretchY, glm::vec3 lit)
{
    const float metric = 6.0f;
    int mw = static_cast<int>(static_cast<float>(columns) * metric);
    int mh = static_cast<int>(static_cast<float>(rows) * metric);
    float size = static_cast<float>(mh) * 0.98f;
    while (font.isLoaded() && font.measure(text, size, metric * 0.6f) > static_cast<float>(mw) - metric)
        size -= 2.0f;
    float x = (static_cast<float>(mw) - font.measure(text, size, metric * 0.6f)) * 0.5f;
    std::vector<float> mask = font.mask(mw, mh, text, x, static_cast<float>(mh) * 0.84f, size, metric * 0.6f);
    float pitchY = pitchX * stretchY;
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i)
        {
            int mx = static_cast<int>((static_cast<float>(i) + 0.5f) * metric);
            int my = static_cast<int>((static_cast<float>(j) + 0.5f) * metric);
            bool on = mask[static_cast<size_t>(my) * mw + mx] > 0.45f;
            glm::vec2 c = origin + glm::vec2((static_cast<float>(i) + 0.5f) * pitchX, (static_cast<float>(j) + 0.5f) * pitchY);
            glm::vec4 colour = on ? glm::vec4(lit, 1.0f) : glm::vec4(0.10f, 0.09f, 0.07f, 1.0f);
            float rx = pitchX * 0.38f, ry = pitchY * 0.38f;
            img.drawSdf(c.x - rx, c.y - ry, c.x + rx, c.y + ry, [=](glm::vec2 p) {
                glm::vec2 d = (p - c) / glm::vec2(rx, ry);
                return (glm::length(d) - 1.0f) * std::min(rx, ry);
            }, colour);
        }
}

}  // namespace

Image livery(const Fonts& fonts)
{
    Image img(bus::kAtlasSize, bus::kAtlasSize);
    Tiler tiler(bus::kAtlasSize, bus::kAtlasSize);
    const float heightSpan = bus::kAtlasHigh - bus::kAtlasLow;
    img.generate([&](int x, int y) {
        float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
        glm::vec3 c;
        if (y < 512)
        {
            int side = y < 256 ? 0 : 1;
            float u = px / 1024.0f;
            float z = side == 0 ? bus::kRearZ + u * 12.0f : bus::kFrontZ - u * 12.0f;
            float h = bus::kAtlasHigh - (py - static_cast<float>(side * 256)) / 256.0f * heightSpan;
            c = sidePaint(z, h, side);
        }
        else if (y < 768)
        {
            float h = bus::kAtlasHigh - (py - 512.0f) / 256.0f * heightSpan;
            if (x < 512)
                c = frontPaint((px / 512.0f - 0.5f) * bus::frontLength(), h);
            else
                c = rearPaint(((px - 512.0f) / 512.0f - 0.5f) * bus::rearLength(), h);
        }
        else
        {
            float z = bus::kRearZ + px / 1024.0f * 12.0f;
            float seam = std::abs(std::fmod(z + 6.0f, 1.5f) - 0.75f);
            c = kRoofGrey * (seam > 0.745f ? 0.7f : 1.0f);
            c *= 0.93f + 0.07f * tiler.fbm(px * 0.2f, py, 8, 3, 301);
        }
        // Paint is never perfectly even.
        c *= 0.985f + 0.03f * tiler.fbm(px, py, 64, 2, 302);
        return glm::vec4(c, 1.0f);
    });

    // The name on both flanks near the rear, a fleet number by the front.
    float px = 256.0f / heightSpan;  // pixels per metre of height
    for (int side = 0; side < 2; ++side)
    {
        // Behind the rear wheels, where the swoosh is lowest.
        glm::vec2 start = bus::sidePixel(side == 0 ? -5.45f : -3.35f, 0.83f, side);
        fonts.bold.draw(img, "Lindora", start.x, start.y, 0.21f * px, glm::vec4(kBlue, 1.0f));
        glm::vec2 number = bus::sidePixel(side == 0 ? 3.7f : 4.4f, 2.66f, side);
        fonts.bold.draw(img, "412", number.x, number.y, 0.11f * px, glm::vec4(0.15f, 0.15f, 0.15f, 1.0f));
    }
    // Front badge and number plate.
    glm::vec2 badge = bus::frontPixel(0.5f, 0.80f);
    fonts.bold.drawCentred(img, "Lindora", badge.x, badge.y, 0.10f * px, glm::vec4(kBlue, 1.0f));
    for (int end = 0; end < 2; ++end)
    {
        glm::vec2 c = end == 0 ? bus::frontPixel(0.5f, 0.42f) : bus::rearPixel(0.5f, 0.42f);
        float hw = 0.26f / (end == 0 ? bus::frontLength() : bus::rearLength()) * 512.0f;
        float hh = 0.055f * px;
        img.fillRoundedRect(c.x - hw, c.y - hh, c.x + hw, c.y + hh, 3.0f, glm::vec4(0.1f, 0.1f, 0.1f, 1.0f));
        img.fillRoundedRect(c.x - hw + 1.5f, c.y - hh + 1.5f, c.x + hw - 1.5f, c.y + hh - 1.5f, 2.0f,
                            glm::vec4(0.95f, 0.95f, 0.93f, 1.0f));
        img.fillRect(c.x - hw + 1.5f, c.y - hh + 1.5f, c.x - hw + 7.0f, c.y + hh - 1.5f, rgb(0, 51, 153));
        fonts.bold.drawCentred(img, "LI N 412", c.x + 3.0f, c.y + hh * 0.6f, hh * 1.7f, glm::vec4(0.05f, 0.05f, 0.05f, 1.0f));
    }
    // Rear: the name on the engine lid and the route number display.
    glm::vec2 rearName = bus::rearPixel(0.5f, 1.17f);
    fonts.bold.drawCentred(img, "Lindora", rearName.x, rearName.y, 0.10f * px, glm::vec4(kBlue, 1.0f));
    // Dots 2 cm apart over the 0.6 m x 0.24 m box; the band has fewer
    // pixels per metre across than up, hence the stretch.
    glm::vec2 route = bus::rearPixel(0.5f - 0.30f / bus::rearLength(), bus::kDisplayTop - 0.01f);
    float pitchX = 0.02f / bus::rearLength() * 512.0f;
    float pitchY = 0.02f * px;
    drawLedText(img, fonts.bold, "1", route, 30, 12, pitchX, pitchY / pitchX, glm::vec3(1.0f, 0.62f, 0.08f));
    return img;
}

Image busDisplay(const Fonts& fonts)
{
    // The destination display above the windscreen: 1.65 m x 0.26 m of
    // amber dots on black, route number boxed at the left.
    const int w = 512, h = 128;
    Image img(w, h, glm::vec4(0.02f, 0.02f, 0.02f, 1.0f));
    const float pixelsPerMetreX = 512.0f / 1.65f, pixelsPerMetreY = 128.0f / 0.26f;
    const float stretch = pixelsPerMetreY / pixelsPerMetreX;
    const float pitch = 0.0135f * pixelsPerMetreX;
    const int rows = static_cast<int>(128.0f / (pitch * stretch));
    glm::vec3 amber(1.0f, 0.62f, 0.08f);
    drawLedText(img, fonts.bold, "1", {4.0f, 2.0f}, 22, rows, pitch, stretch, amber);
    img.fillRect(3, 2, 4 + 22 * pitch, 4, glm::vec4(amber, 1.0f));
    img.fillRect(3, 124, 4 + 22 * pitch, 126, glm::vec4(amber, 1.0f));
    float start = 8.0f + 22.0f * pitch;
    int columns = static_cast<int>((512.0f - start - 4.0f) / pitch);
    drawLedText(img, fonts.bold, "Market Street", {start, 2.0f}, columns, rows, pitch, stretch, amber);
    return img;
}

Image busInterior(const Fonts& fonts)
{
    // Four panels: wall lining (top left), ceiling with its light strip
    // (top right), dashboard top with the instruments (bottom left), plain
    // grey plastic for housings and seat shells (bottom right).
    const int w = 512, h = 512;
    Tiler tiler(w, h);
    Image img(w, h);
    img.generate([&](int x, int y) {
        float fx = static_cast<float>(x), fy = static_cast<float>(y);
        float fine = tiler.fbm(fx, fy, 64, 2, 311) * 0.03f + 0.02f * (grain(x, y, 312) - 0.5f);
        glm::vec3 c;
        if (y < 256 && x < 256)
            c = glm::vec3(0.80f, 0.79f, 0.75f) * (1.0f + fine) * (y % 64 < 2 ? 0.85f : 1.0f);
        else if (y < 256)
        {
            float v = std::abs(fx - 384.0f) / 128.0f;
            c = v < 0.25f ? glm::vec3(1.0f, 0.99f, 0.95f) : glm::vec3(0.86f, 0.86f, 0.84f) * (1.0f + fine);
            if (std::abs(v - 0.25f) < 0.02f)
                c = glm::vec3(0.6f);
        }
        else if (x < 256)
            c = glm::vec3(0.11f, 0.115f, 0.12f) * (1.0f + 4.0f * fine);
        else
            c = glm::vec3(0.42f, 0.43f, 0.45f) * (1.0f + fine);
        return glm::vec4(c, 1.0f);
    });
    // Instrument cluster: speedometer and rev counter with a display between.
    img.fillRoundedRect(14, 300, 242, 410, 10, glm::vec4(0.02f, 0.02f, 0.02f, 1.0f));
    for (int g = 0; g < 2; ++g)
    {
        glm::vec2 c(g == 0 ? 62.0f : 194.0f, 355.0f);
        img.fillCircle(c, 42, glm::vec4(0.7f, 0.7f, 0.72f, 1.0f));
        img.fillCircle(c, 39, glm::vec4(0.05f, 0.05f, 0.06f, 1.0f));
        for (int t = 0; t <= 10; ++t)
        {
            float a = 2.36f - static_cast<float>(t) / 10.0f * 4.71f;
            glm::vec2 d(std::cos(a), -std::sin(a));
            img.drawLine(c + d * 30.0f, c + d * 36.0f, 2.0f, glm::vec4(0.95f, 0.95f, 0.95f, 1.0f));
        }
        img.drawLine(c, c + glm::vec2(-20.0f, 18.0f), 2.5f, glm::vec4(1.0f, 0.35f, 0.1f, 1.0f));
        fonts.regular.drawCentred(img, g == 0 ? "km/h" : "x100/min", c.x, c.y + 22.0f, 11.0f, glm::vec4(0.8f, 0.8f, 0.8f, 1.0f));
    }
    img.fillRoundedRect(108, 330, 148, 380, 4, glm::vec4(0.25f, 0.35f, 0.30f, 1.0f));
    fonts.bold.drawCentred(img, "N", 128.0f, 362.0f, 24.0f, glm::vec4(0.8f, 1.0f, 0.85f, 1.0f));
    // Switch row with coloured telltales.
    glm::vec3 tell[6] = {{0.1f, 0.8f, 0.2f}, {1.0f, 0.6f, 0.0f}, {0.9f, 0.1f, 0.1f}, {0.2f, 0.5f, 1.0f}, {0.9f, 0.9f, 0.9f}, {1.0f, 0.8f, 0.1f}};
    for (int i = 0; i < 6; ++i)
    {
        float x = 28.0f + static_cast<float>(i) * 36.0f;
        img.fillRoundedRect(x, 430, x + 26, 470, 4, glm::vec4(0.2f, 0.2f, 0.21f, 1.0f));
        img.fillRect(x + 9, 436, x + 17, 442, glm::vec4(tell[i], 1.0f));
    }
    return img;
}

Image seatFabric()
{
    // Transit moquette: dark blue ground scattered with bright dashes.
    const int w = 256, h = 256;
    Image img(w, h);
    img.generate([&](int x, int y) {
        float pile = 0.9f + 0.15f * grain(x, y, 321) + 0.05f * static_cast<float>((x + y) % 2);
        return glm::vec4(glm::vec3(0.07f, 0.10f, 0.24f) * pile, 1.0f);
    });
    noise::Rng rng(322);
    glm::vec4 colours[4] = {rgb(0, 170, 180), rgb(240, 190, 20), rgb(220, 60, 70), rgb(230, 230, 230)};
    for (int i = 0; i < 260; ++i)
    {
        glm::vec2 p(rng.uniform(0.0f, 256.0f), rng.uniform(0.0f, 256.0f));
        float a = rng.uniform(0.0f, 6.2831853f);
        glm::vec2 q = p + rng.uniform(4.0f, 11.0f) * glm::vec2(std::cos(a), std::sin(a));
        img.drawLine(p, q, 2.2f, colours[i % 4], true);
    }
    return img;
}

Image busFloor()
{
    // Grey non-slip vinyl with coloured flecks, one metre per repeat.
    const int w = 256, h = 256;
    Tiler tiler(w, h);
    Image img(w, h);
    img.generate([&](int x, int y) {
        float base = 0.40f + 0.03f * tiler.fbm(static_cast<float>(x), static_cast<float>(y), 8, 3, 331);
        glm::vec3 c(base, base * 1.01f, base * 1.05f);
        float f = grain(x, y, 332);
        if (f > 0.996f)
            c = glm::vec3(0.62f, 0.62f, 0.60f);
        else if (f < 0.004f)
            c = glm::vec3(0.20f, 0.32f, 0.45f);
        // The raised non-slip studs, 2 cm apart.
        float sx = std::fmod(static_cast<float>(x), 5.12f) - 2.56f, sy = std::fmod(static_cast<float>(y), 5.12f) - 2.56f;
        c *= 1.0f + 0.05f * noise::smoothstep(1.4f, 0.8f, std::sqrt(sx * sx + sy * sy));
        return glm::vec4(c, 1.0f);
    });
    return img;
}

Image rubberTrim()
{
    const int w = 256, h = 256;
    Tiler tiler(w, h);
    Image img(w, h);
    img.generate([&](int x, int y) {
        float g = 0.055f + 0.02f * tiler.fbm(static_cast<float>(x), static_cast<float>(y), 16, 3, 341) +
                  0.01f * grain(x, y, 342);
        return glm::vec4(g, g, g * 1.05f, 1.0f);
    });
    return img;
}

Image tyre(const Fonts& fonts)
{
    // u once round the wheel, v across the tyre's profile: the first
    // sidewall in rows 166-255, the tread in rows 90-165, the second
    // sidewall in rows 0-89 (drawn turned round, so that its lettering
    // reads the right way seen from that side).
    const int w = 512, h = 256;
    Tiler tiler(w, h);
    Image img(w, h);
    img.generate([&](int x, int y) {
        float g = 0.07f + 0.015f * tiler.fbm(static_cast<float>(x), static_cast<float>(y), 32, 2, 351);
        if (y >= 90 && y < 166)
        {
            int ly = y - 90;
            bool groove = (ly > 14 && ly < 19) || (ly > 36 && ly < 40) || (ly > 57 && ly < 62);
            float zig = std::abs(std::fmod(static_cast<float>(x) + static_cast<float>(ly % 20) * 0.6f, 16.0f) - 8.0f);
            bool sipe = !groove && zig < 0.9f && ly > 3 && ly < 73;
            g = groove ? 0.025f : (sipe ? 0.04f : 0.10f + 0.02f * grain(x, y, 352));
            g *= 0.9f + 0.1f * noise::smoothstep(0.0f, 6.0f, std::min(static_cast<float>(ly), 75.0f - static_cast<float>(ly)));
        }
        return glm::vec4(g, g, g, 1.0f);
    });
    Image side(w, 90, glm::vec4(0.0f));
    glm::vec4 ink(0.17f, 0.17f, 0.17f, 1.0f);
    // Twice round the wheel: the maker and the tread's name, then the size.
    const char* second[2] = {"CITYGRIP", "275/70 R22.5"};
    for (int copy = 0; copy < 2; ++copy)
    {
        float x0 = static_cast<float>(copy) * 256.0f;
        fonts.bold.draw(side, "LINDORA", x0 + 10.0f, 52.0f, 24.0f, ink, 2.0f);
        float after = x0 + 28.0f + fonts.bold.measure("LINDORA", 24.0f, 2.0f);
        fonts.regular.draw(side, second[copy], after, 50.0f, 14.0f, ink, 0.5f);
    }
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < w; ++x)
        {
            const glm::vec4& s = side.at(x, y);
            if (s.a > 0.0f)
            {
                img.blend(x, 166 + y, s, 1.0f);
                img.blend(w - 1 - x, 89 - y, s, 1.0f);
            }
        }
    return img;
}

Image rim()
{
    // A steel disc wheel seen face on (planar mapping over the disc, the
    // texture's edge at the tyre bead): flange, ventilation holes, ten wheel
    // nuts and the hub.
    const int w = 256, h = 256;
    Image img(w, h);
    glm::vec2 centre(128.0f, 128.0f);
    img.generate([&](int x, int y) {
        glm::vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
        float r = glm::length(p - centre) / 128.0f;
        float light = 0.85f + 0.15f * (p.y < centre.y ? 1.0f : 0.5f) * (1.0f - r);
        glm::vec3 c = glm::vec3(0.72f, 0.73f, 0.75f) * light;
        if (r > 0.86f)
            c = glm::vec3(0.55f, 0.56f, 0.58f);
        if (std::abs(r - 0.86f) < 0.012f)
            c = glm::vec3(0.35f);
        c *= 0.97f + 0.05f * grain(x, y, 361);
        return glm::vec4(c, 1.0f);
    });
    for (int i = 0; i < 8; ++i)
    {
        float a = static_cast<float>(i) / 8.0f * 6.2831853f;
        glm::vec2 d(std::cos(a), std::sin(a));
        glm::vec2 c = centre + d * 128.0f * 0.60f;
        img.drawSdf(c.x - 24, c.y - 24, c.x + 24, c.y + 24, [=](glm::vec2 p) {
            glm::vec2 q = p - c;
            float along = glm::dot(q, glm::vec2(-d.y, d.x)), across = glm::dot(q, d);
            return glm::length(glm::vec2(std::max(std::abs(along) - 9.0f, 0.0f), across)) - 10.0f;
        }, glm::vec4(0.04f, 0.04f, 0.04f, 1.0f));
    }
    img.fillCircle(centre, 128.0f * 0.40f, glm::vec4(0.50f, 0.51f, 0.53f, 1.0f));
    for (int i = 0; i < 10; ++i)
    {
        float a = static_cast<float>(i) / 10.0f * 6.2831853f;
        glm::vec2 c = centre + glm::vec2(std::cos(a), std::sin(a)) * 128.0f * 0.31f;
        img.fillCircle(c, 7.0f, glm::vec4(0.30f, 0.30f, 0.31f, 1.0f));
        img.fillCircle(c - glm::vec2(1.5f), 3.5f, glm::vec4(0.75f, 0.75f, 0.76f, 1.0f));
    }
    img.fillCircle(centre, 128.0f * 0.2f, glm::vec4(0.20f, 0.20f, 0.22f, 1.0f));
    img.fillCircle(centre - glm::vec2(4.0f), 128.0f * 0.12f, glm::vec4(0.38f, 0.38f, 0.40f, 1.0f));
    return img;
}

}  // namespace textures
