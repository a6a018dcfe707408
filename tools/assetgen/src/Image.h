#ifndef ASSETGEN_IMAGE_H
#define ASSETGEN_IMAGE_H

#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

// A floating-point RGBA picture, row 0 at the top (the order image files and
// the texture loader use). Colours are in [0, 1], straight (not
// premultiplied) alpha. Coordinates in the drawing calls are pixels with the
// centre of pixel (x, y) at (x + 0.5, y + 0.5).
class Image
{
public:
    Image() = default;
    Image(int width, int height, glm::vec4 fill = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));

    int width() const { return _width; }
    int height() const { return _height; }

    glm::vec4& at(int x, int y) { return _pixels[static_cast<size_t>(y) * _width + x]; }
    const glm::vec4& at(int x, int y) const { return _pixels[static_cast<size_t>(y) * _width + x]; }
    // The pixel with coordinates taken modulo the size (tiling textures).
    const glm::vec4& wrapped(int x, int y) const;
    // Bilinear sample at pixel coordinates, wrapping around the edges.
    glm::vec4 sample(float x, float y) const;

    // Sets every pixel to f(x, y).
    void generate(const std::function<glm::vec4(int, int)>& f);
    // Alpha-blends `colour` over pixel (x, y) with the given coverage;
    // outside the image nothing happens unless `wrap` tiles it.
    void blend(int x, int y, glm::vec4 colour, float coverage, bool wrap = false);

    // Anti-aliased shapes from a signed distance in pixels (negative inside),
    // evaluated over the bounding box [x0, x1) x [y0, y1).
    void drawSdf(float x0, float y0, float x1, float y1,
                 const std::function<float(glm::vec2)>& distance, glm::vec4 colour,
                 bool wrap = false);
    void fillRect(float x0, float y0, float x1, float y1, glm::vec4 colour, bool wrap = false);
    void fillRoundedRect(float x0, float y0, float x1, float y1, float radius, glm::vec4 colour);
    void fillCircle(glm::vec2 centre, float radius, glm::vec4 colour, bool wrap = false);
    void drawLine(glm::vec2 a, glm::vec2 b, float width, glm::vec4 colour, bool wrap = false);
    // Pastes `source` with its alpha at (x, y), scaled by `scale`.
    void paste(const Image& source, float x, float y, float scale = 1.0f);

    // Writes 8-bit files; missing folders are created. `channels` is 1 (grey
    // from the red channel), 3 or 4 for PNG; BMP files are RGB. A small
    // dither hides banding in smooth gradients.
    bool savePng(const std::string& path, int channels, bool dither = false) const;
    bool saveBmp(const std::string& path, bool dither = false) const;
    std::vector<unsigned char> toBytes(int channels, bool dither) const;

private:
    int _width = 0;
    int _height = 0;
    std::vector<glm::vec4> _pixels;
};

// A grid of floats, for height fields and masks.
class FloatGrid
{
public:
    FloatGrid(int width, int height, float fill = 0.0f);
    int width() const { return _width; }
    int height() const { return _height; }
    float& at(int x, int y) { return _values[static_cast<size_t>(y) * _width + x]; }
    float at(int x, int y) const { return _values[static_cast<size_t>(y) * _width + x]; }
    float wrapped(int x, int y) const;

private:
    int _width;
    int _height;
    std::vector<float> _values;
};

// A tangent-space normal map of a height field (heights in pixels of the
// same scale as `strength` allows). Red follows the image's x (u), green its
// rows downwards, which is the direction of the loader's t = -v, so the
// mender's bitangent lines up with green.
Image normalMapFromHeight(const FloatGrid& height, float strength);

glm::vec4 rgb(int r, int g, int b, float a = 1.0f);
glm::vec4 mixColour(glm::vec4 a, glm::vec4 b, float t);

#endif
