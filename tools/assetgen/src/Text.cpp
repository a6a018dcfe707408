/*
 * Sets lines of text from a TrueType file by way of stb_truetype. The constructor reads the file
 * and prepares the font record; every later call first checks whether that worked. Measuring and
 * rasterising walk the text with the same advance, kerning and tracking sums, so a measured width
 * matches what is drawn. Drawing goes through a coverage mask as large as the whole image, which
 * is then blended in the chosen colour.
 */
#include "Text.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <iterator>

#include <stb/stb_truetype.h>

#include "Image.h"

namespace
{

const stbtt_fontinfo* info(const std::vector<unsigned char>& storage)
{
    return reinterpret_cast<const stbtt_fontinfo*>(storage.data());
}

}  // namespace

Font::Font(const std::string& path) : _info(sizeof(stbtt_fontinfo))
{
    // A file that cannot be opened leaves the buffer empty, so the size check below catches it
    // too.
    std::ifstream in(path, std::ios::binary);
    _data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (_data.size() < 12)
    {
        std::cout << path << ": font cannot be read; lettering is left out" << std::endl;
        return;
    }
    // The record keeps a pointer into _data rather than a copy, so _data must not change once the
    // font is initialised.
    auto* fontInfo = reinterpret_cast<stbtt_fontinfo*>(_info.data());
    int offset = stbtt_GetFontOffsetForIndex(_data.data(), 0);
    // A negative offset means the data holds no font; the short circuit then skips the
    // initialisation.
    _loaded = offset >= 0 && stbtt_InitFont(fontInfo, _data.data(), offset) != 0;
    if (!_loaded)
        std::cout << path << ": not a usable TrueType font; lettering is left out" << std::endl;
}

float Font::measure(const std::string& text, float pixelHeight, float tracking) const
{
    if (!_loaded)
        return 0.0f;
    float scale = stbtt_ScaleForPixelHeight(info(_info), pixelHeight);
    float width = 0.0f;
    for (size_t i = 0; i < text.size(); ++i)
    {
        int advance = 0, bearing = 0;
        // Each byte is one code point, so text is read as Latin-1; the cast keeps bytes above 127
        // from turning negative.
        int c = static_cast<unsigned char>(text[i]);
        stbtt_GetCodepointHMetrics(info(_info), c, &advance, &bearing);
        width += static_cast<float>(advance) * scale + tracking;
        if (i + 1 < text.size())
            width += scale * static_cast<float>(stbtt_GetCodepointKernAdvance(
                                 info(_info), c, static_cast<unsigned char>(text[i + 1])));
    }
    // Tracking belongs between letters only: three letters at 6 add 18, and taking off the last 6
    // leaves two gaps.
    return width - tracking;
}

std::vector<float> Font::mask(int width, int height, const std::string& text, float x,
                              float baseline, float pixelHeight, float tracking) const
{
    std::vector<float> coverage(static_cast<size_t>(width) * height, 0.0f);
    if (!_loaded)
        return coverage;
    const stbtt_fontinfo* font = info(_info);
    float scale = stbtt_ScaleForPixelHeight(font, pixelHeight);
    float pen = x;
    for (size_t i = 0; i < text.size(); ++i)
    {
        int c = static_cast<unsigned char>(text[i]);
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(font, c, &advance, &bearing);
        // The glyph is rasterised at the pen's fraction and placed at its whole pixel: a pen at
        // 10.75 gives shift 0.75 and column 10. Floor keeps the shift in range left of the image
        // too, where -0.25 gives 0.75 and column -1.
        float shiftX = pen - std::floor(pen);
        float shiftY = baseline - std::floor(baseline);
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetCodepointBitmapBoxSubpixel(font, c, scale, scale, shiftX, shiftY, &x0, &y0, &x1, &y1);
        int gw = x1 - x0, gh = y1 - y0;
        if (gw > 0 && gh > 0)
        {
            std::vector<unsigned char> glyph(static_cast<size_t>(gw) * gh);
            stbtt_MakeCodepointBitmapSubpixel(font, glyph.data(), gw, gh, gw, scale, scale, shiftX,
                                              shiftY, c);
            int ox = static_cast<int>(std::floor(pen)) + x0;
            int oy = static_cast<int>(std::floor(baseline)) + y0;
            for (int gy = 0; gy < gh; ++gy)
            {
                for (int gx = 0; gx < gw; ++gx)
                {
                    int px = ox + gx, py = oy + gy;
                    // Glyphs may hang over any edge; only their pixels inside the mask are kept.
                    if (px < 0 || py < 0 || px >= width || py >= height)
                        continue;
                    float& dst = coverage[static_cast<size_t>(py) * width + px];
                    // Neighbouring glyphs can overlap, so coverage adds up and stops at 1.
                    dst = std::min(1.0f, dst + static_cast<float>(glyph[static_cast<size_t>(gy) * gw + gx]) / 255.0f);
                }
            }
        }
        // Must stay in step with measure(), or centred text drifts.
        pen += static_cast<float>(advance) * scale + tracking;
        if (i + 1 < text.size())
            pen += scale * static_cast<float>(stbtt_GetCodepointKernAdvance(
                               font, c, static_cast<unsigned char>(text[i + 1])));
    }
    return coverage;
}

void Font::draw(Image& image, const std::string& text, float x, float baseline, float pixelHeight,
                glm::vec4 colour, float tracking) const
{
    std::vector<float> coverage =
        mask(image.width(), image.height(), text, x, baseline, pixelHeight, tracking);
    for (int y = 0; y < image.height(); ++y)
        for (int px = 0; px < image.width(); ++px)
        {
            float c = coverage[static_cast<size_t>(y) * image.width() + px];
            if (c > 0.0f)
                image.blend(px, y, colour, c);
        }
}

void Font::drawCentred(Image& image, const std::string& text, float centreX, float baseline,
                       float pixelHeight, glm::vec4 colour, float tracking) const
{
    draw(image, text, centreX - measure(text, pixelHeight, tracking) * 0.5f, baseline, pixelHeight,
         colour, tracking);
}
