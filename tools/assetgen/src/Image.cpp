/*
 * Draws into a grid of float RGBA pixels and exports it. The shape calls describe themselves as a
 * distance function and go through drawSdf, which turns distance into coverage and hands each
 * touched pixel to blend, where alpha is composited; paste ends in blend too. toBytes quantises
 * the pixels for savePng and saveBmp. Separately, FloatGrid holds single values, which
 * normalMapFromHeight turns into an Image of encoded normals.
 */
#include "Image.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>

#include <stb/stb_image_write.h>

#include "Noise.h"

Image::Image(int width, int height, glm::vec4 fill)
    : _width(width), _height(height), _pixels(static_cast<size_t>(width) * height, fill)
{
}

const glm::vec4& Image::wrapped(int x, int y) const
{
    // The remainder takes the sign of the dividend, so with a width of 8, x = -1 stays -1 here and
    // the addition below makes it 7. The size must not be 0.
    x %= _width;
    y %= _height;
    if (x < 0)
        x += _width;
    if (y < 0)
        y += _height;
    return at(x, y);
}

glm::vec4 Image::sample(float x, float y) const
{
    // Pixel centres lie at half coordinates, so after this shift a centre has weight 0: x = 2.5
    // reads column 2 alone, while x = 3.0 gives ix = 2 and tx = 0.5, an equal mix of columns 2 and
    // 3.
    x -= 0.5f;
    y -= 0.5f;
    // floor, not a plain cast, because a cast rounds towards zero: x = 0 is -0.5 by now and must
    // give column -1 with weight 0.5, which wrapped() turns into the last column.
    float fx = std::floor(x), fy = std::floor(y);
    int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    float tx = x - fx, ty = y - fy;
    glm::vec4 a = glm::mix(wrapped(ix, iy), wrapped(ix + 1, iy), tx);
    glm::vec4 b = glm::mix(wrapped(ix, iy + 1), wrapped(ix + 1, iy + 1), tx);
    return glm::mix(a, b, ty);
}

void Image::generate(const std::function<glm::vec4(int, int)>& f)
{
    for (int y = 0; y < _height; ++y)
        for (int x = 0; x < _width; ++x)
            at(x, y) = f(x, y);
}

void Image::blend(int x, int y, glm::vec4 colour, float coverage, bool wrap)
{
    if (wrap)
    {
        x = ((x % _width) + _width) % _width;
        y = ((y % _height) + _height) % _height;
    }
    else if (x < 0 || y < 0 || x >= _width || y >= _height)
    {
        return;
    }
    float a = glm::clamp(colour.a * coverage, 0.0f, 1.0f);
    if (a <= 0.0f)
        return;
    glm::vec4& d = at(x, y);
    // Source-over for straight alpha: the colours are weighted by their alphas, then divided by
    // the combined alpha. White at a = 0.5 over black with alpha 0.5 gives outA = 0.75 and a grey
    // of 0.5 / 0.75 = 0.67.
    float outA = a + d.a * (1.0f - a);
    // Guards the division below when both alphas are close to zero.
    if (outA <= 1e-6f)
    {
        d = glm::vec4(0.0f);
        return;
    }
    glm::vec3 rgbOut = (glm::vec3(colour) * a + glm::vec3(d) * d.a * (1.0f - a)) / outA;
    d = glm::vec4(rgbOut, outA);
}

void Image::drawSdf(float x0, float y0, float x1, float y1,
                    const std::function<float(glm::vec2)>& distance, glm::vec4 colour, bool wrap)
{
    // The box grows by a pixel on each side because coverage reaches half a pixel beyond the
    // outline. The upper bounds are exclusive: x1 = 5.2 gives ix1 = 7, so column 6 is the last one
    // visited.
    int ix0 = static_cast<int>(std::floor(x0)) - 1, iy0 = static_cast<int>(std::floor(y0)) - 1;
    int ix1 = static_cast<int>(std::ceil(x1)) + 1, iy1 = static_cast<int>(std::ceil(y1)) + 1;
    if (!wrap)
    {
        // Clipping spares the loop pixels that blend would drop. A wrapped shape must stay
        // unclipped, since blend folds its outside part back to the opposite edge.
        ix0 = std::max(ix0, 0);
        iy0 = std::max(iy0, 0);
        ix1 = std::min(ix1, _width);
        iy1 = std::min(iy1, _height);
    }
    for (int y = iy0; y < iy1; ++y)
    {
        for (int x = ix0; x < ix1; ++x)
        {
            float d = distance(glm::vec2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f));
            // A one-pixel ramp centred on the outline: distance -0.5 gives full coverage, 0 gives
            // half and 0.5 gives none. This holds only if the function returns true pixel
            // distances; a scaled one would blur or harden the edge.
            float coverage = glm::clamp(0.5f - d, 0.0f, 1.0f);
            if (coverage > 0.0f)
                blend(x, y, colour, coverage, wrap);
        }
    }
}

void Image::fillRect(float x0, float y0, float x1, float y1, glm::vec4 colour, bool wrap)
{
    glm::vec2 centre((x0 + x1) * 0.5f, (y0 + y1) * 0.5f);
    glm::vec2 half(std::abs(x1 - x0) * 0.5f, std::abs(y1 - y0) * 0.5f);
    drawSdf(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1),
            [=](glm::vec2 p) {
                // q is how far p lies beyond the half extents on each axis. With half = (10, 5),
                // an offset of (13, 9) gives q = (3, 4) and distance 5; an offset of (8, 1) gives
                // q = (-2, -4) and distance -2, to the nearest side.
                glm::vec2 q = glm::abs(p - centre) - half;
                return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f);
            },
            colour, wrap);
}

void Image::fillRoundedRect(float x0, float y0, float x1, float y1, float radius, glm::vec4 colour)
{
    glm::vec2 centre((x0 + x1) * 0.5f, (y0 + y1) * 0.5f);
    // The core rectangle shrinks by the radius and the distance below is reduced by it, which puts
    // the straight sides back on the given bounds. The radius should not exceed half the shorter
    // side, and the corners must come in ascending order, as they reach drawSdf unsorted.
    glm::vec2 half(std::abs(x1 - x0) * 0.5f - radius, std::abs(y1 - y0) * 0.5f - radius);
    drawSdf(x0, y0, x1, y1,
            [=](glm::vec2 p) {
                glm::vec2 q = glm::abs(p - centre) - half;
                return glm::length(glm::max(q, glm::vec2(0.0f))) +
                       std::min(std::max(q.x, q.y), 0.0f) - radius;
            },
            colour);
}

void Image::fillCircle(glm::vec2 centre, float radius, glm::vec4 colour, bool wrap)
{
    drawSdf(centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius,
            [=](glm::vec2 p) { return glm::length(p - centre) - radius; }, colour, wrap);
}

void Image::drawLine(glm::vec2 a, glm::vec2 b, float width, glm::vec4 colour, bool wrap)
{
    float r = width * 0.5f;
    drawSdf(std::min(a.x, b.x) - r, std::min(a.y, b.y) - r, std::max(a.x, b.x) + r,
            std::max(a.y, b.y) + r,
            [=](glm::vec2 p) {
                glm::vec2 pa = p - a, ba = b - a;
                float len2 = glm::dot(ba, ba);
                // h is the nearest point of the segment as a fraction from a to b. Clamping it
                // gives the line round ends, and when a equals b it stays 0, so a dot of diameter
                // `width` is drawn.
                float h = len2 > 0.0f ? glm::clamp(glm::dot(pa, ba) / len2, 0.0f, 1.0f) : 0.0f;
                return glm::length(pa - ba * h) - r;
            },
            colour, wrap);
}

void Image::paste(const Image& source, float x, float y, float scale)
{
    int w = static_cast<int>(std::round(static_cast<float>(source.width()) * scale));
    int h = static_cast<int>(std::round(static_cast<float>(source.height()) * scale));
    for (int j = 0; j < h; ++j)
    {
        for (int i = 0; i < w; ++i)
        {
            // Maps the centre of a target pixel back into the source: at scale 2, i = 0, 1, 2
            // gives 0.25, 0.75, 1.25.
            float sx = (static_cast<float>(i) + 0.5f) / scale;
            float sy = (static_cast<float>(j) + 0.5f) / scale;
            // Rounding the target size up can carry the last sx past the source's edge, hence the
            // limit.
            int px = std::min(static_cast<int>(sx), source.width() - 1);
            int py = std::min(static_cast<int>(sy), source.height() - 1);
            glm::vec4 c = scale == 1.0f ? source.at(px, py) : source.sample(sx, sy);
            blend(static_cast<int>(x) + i, static_cast<int>(y) + j, c, 1.0f);
        }
    }
}

std::vector<unsigned char> Image::toBytes(int channels, bool dither) const
{
    std::vector<unsigned char> bytes(static_cast<size_t>(_width) * _height * channels);
    for (int y = 0; y < _height; ++y)
    {
        for (int x = 0; x < _width; ++x)
        {
            const glm::vec4& p = at(x, y);
            float offset = 0.5f;
            // One threshold serves all channels of a pixel, so equal channels stay equal and a
            // grey picture gains no coloured specks.
            if (dither)
                offset = noise::unit(noise::hash(x, y, 0x5eedU));
            unsigned char* out = &bytes[(static_cast<size_t>(y) * _width + x) * channels];
            for (int c = 0; c < channels; ++c)
            {
                float v = channels == 1 ? p.r : p[c];
                // Without dither this rounds to nearest: 0.5 becomes floor(127.5 + 0.5) = 128. The
                // clamp keeps colours outside [0, 1] from wrapping round in the byte.
                out[c] = static_cast<unsigned char>(
                    glm::clamp(std::floor(v * 255.0f + offset), 0.0f, 255.0f));
            }
        }
    }
    return bytes;
}

namespace
{

bool prepareFolder(const std::string& path)
{
    std::error_code ec;
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    // A bare file name has an empty parent, and then there is no folder to create. A folder that
    // already exists leaves ec clear.
    if (!parent.empty())
        std::filesystem::create_directories(parent, ec);
    if (ec)
    {
        std::cout << path << ": cannot create its folder (" << ec.message() << ")" << std::endl;
        return false;
    }
    return true;
}

}  // namespace

bool Image::savePng(const std::string& path, int channels, bool dither) const
{
    if (!prepareFolder(path))
        return false;
    std::vector<unsigned char> bytes = toBytes(channels, dither);
    // The stride is width times channels because toBytes packs the rows without padding; stb
    // reports failure as 0.
    if (stbi_write_png(path.c_str(), _width, _height, channels, bytes.data(), _width * channels) == 0)
    {
        std::cout << path << ": cannot be written" << std::endl;
        return false;
    }
    return true;
}

bool Image::saveBmp(const std::string& path, bool dither) const
{
    if (!prepareFolder(path))
        return false;
    std::vector<unsigned char> bytes = toBytes(3, dither);
    if (stbi_write_bmp(path.c_str(), _width, _height, 3, bytes.data()) == 0)
    {
        std::cout << path << ": cannot be written" << std::endl;
        return false;
    }
    return true;
}

FloatGrid::FloatGrid(int width, int height, float fill)
    : _width(width), _height(height), _values(static_cast<size_t>(width) * height, fill)
{
}

float FloatGrid::wrapped(int x, int y) const
{
    // The second remainder folds the non-negative case back: with a width of 8, 3 becomes 11 and
    // then 3, while -9 becomes -1 and then 7.
    x = ((x % _width) + _width) % _width;
    y = ((y % _height) + _height) % _height;
    return at(x, y);
}

Image normalMapFromHeight(const FloatGrid& height, float strength)
{
    Image out(height.width(), height.height());
    for (int y = 0; y < height.height(); ++y)
    {
        for (int x = 0; x < height.width(); ++x)
        {
            // Sobel slopes; the texture tiles, so the neighbours wrap.
            float dx = (height.wrapped(x + 1, y - 1) + 2.0f * height.wrapped(x + 1, y) +
                        height.wrapped(x + 1, y + 1)) -
                       (height.wrapped(x - 1, y - 1) + 2.0f * height.wrapped(x - 1, y) +
                        height.wrapped(x - 1, y + 1));
            float dy = (height.wrapped(x - 1, y + 1) + 2.0f * height.wrapped(x, y + 1) +
                        height.wrapped(x + 1, y + 1)) -
                       (height.wrapped(x - 1, y - 1) + 2.0f * height.wrapped(x, y - 1) +
                        height.wrapped(x + 1, y - 1));
            // The Sobel weights add up to 4 on each side and the sides are two pixels apart, so
            // dividing by 8 gives the slope per pixel. A ramp rising 1 per pixel in x has dx = 8,
            // and at strength 1 its normal is (-0.71, 0, 0.71), leaning away from the rise.
            glm::vec3 n = glm::normalize(glm::vec3(-dx * strength / 8.0f, -dy * strength / 8.0f, 1.0f));
            // Packs components from [-1, 1] into [0, 1]; flat ground becomes (0.5, 0.5, 1).
            out.at(x, y) = glm::vec4(n * 0.5f + 0.5f, 1.0f);
        }
    }
    return out;
}

// The colour channels are given as 0 to 255, but alpha is already 0 to 1.
glm::vec4 rgb(int r, int g, int b, float a)
{
    return glm::vec4(static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
                     static_cast<float>(b) / 255.0f, a);
}

glm::vec4 mixColour(glm::vec4 a, glm::vec4 b, float t)
{
    // The clamp keeps t outside [0, 1] from extrapolating past either colour.
    return glm::mix(a, b, glm::clamp(t, 0.0f, 1.0f));
}
