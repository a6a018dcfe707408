#ifndef ASSETGEN_TEXT_H
#define ASSETGEN_TEXT_H

#include <string>
#include <vector>

#include <glm/glm.hpp>

class Image;

// Lettering for signs, displays and the logo, from a TrueType file
// (Debian's Liberation fonts). A font that cannot be read draws nothing; the
// generator says so once and the textures come out without their lettering.
class Font
{
public:
    explicit Font(const std::string& path);
    bool isLoaded() const { return _loaded; }

    // Width in pixels of `text` at a cap-to-descender height of `pixelHeight`.
    float measure(const std::string& text, float pixelHeight, float tracking = 0.0f) const;
    // Draws `text` with its baseline at y, starting at x.
    void draw(Image& image, const std::string& text, float x, float baseline, float pixelHeight,
              glm::vec4 colour, float tracking = 0.0f) const;
    // Centred horizontally on `centreX`.
    void drawCentred(Image& image, const std::string& text, float centreX, float baseline,
                     float pixelHeight, glm::vec4 colour, float tracking = 0.0f) const;
    // The coverage of `text` as a mask the size of `image` (0 outside the
    // glyphs), for effects such as LED dots or embossing.
    std::vector<float> mask(int width, int height, const std::string& text, float x,
                            float baseline, float pixelHeight, float tracking = 0.0f) const;

private:
    std::vector<unsigned char> _data;
    std::vector<unsigned char> _info;  // stbtt_fontinfo, kept opaque here
    bool _loaded = false;
};

#endif
