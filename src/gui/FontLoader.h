#ifndef LINDORA_GUI_FONTLOADER_H
#define LINDORA_GUI_FONTLOADER_H

#include <memory>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <glm/glm.hpp>

#include "gui/RFont.h"

class RTexture2D;
class VBO;

// A glyph wider or taller than this many ems is a damaged outline: rendered,
// it would take megabytes (FreeType renders up to 32767 pixels a side, and
// all 256 bitmaps are held until the atlas is built), and the atlas would
// grow to its height. Such a glyph is left empty, as one that fails to
// render. Real glyphs of the one-byte codes stay well within two ems. At
// pixel size p the bitmaps then hold at most 256 x (4p + 2)^2 bytes and the
// atlas is at most next_p2(4p) texels tall.
constexpr int kMaxGlyphEms = 4;

// Renders a FreeType-readable font at one pixel size into an RFont. One
// loader serves any number of loads, one at a time.
class FontLoader
{
public:
    FontLoader();
    ~FontLoader();

    FontLoader(const FontLoader&) = delete;
    FontLoader& operator=(const FontLoader&) = delete;

    // The new font (the caller owns it), or null when FreeType cannot open
    // the face; nothing is logged then.
    RFont* loadFont(const char* path, int pixelSize);

    // Renders one glyph into the bitmap table and the font's metrics; one
    // over kMaxGlyphEms a side is left empty and counted.
    void loadChar(int code);
    // Frees the glyph bitmaps.
    void releaseTextureData();

    int getAtlasWidth() const { return _atlasWidth; }
    int getAtlasHeight() const { return _atlasHeight; }

private:
    // A rendered glyph, rows stored bottom row first so that texture row 0
    // is the glyph's bottom, as the quads expect.
    struct GlyphBitmap
    {
        std::vector<unsigned char> pixels;
        int columns = 0;
        int rows = 0;
    };

    // The steps of loadFont, in order.
    bool openFace(const char* path, int& pixelSize);
    void renderAllGlyphs();
    glm::uvec2 atlasSize(const char* path, int pixelSize);
    RTexture2D* createGlyphTexture(glm::uvec2 size);
    void placeDrawnGlyphs(RTexture2D* texture, VBO* quads);
    void closeFace();

    FT_Library _library;
    bool _libraryIsReady;
    FT_Face _face;
    std::unique_ptr<RFont> _font;
    std::vector<GlyphBitmap> _bitmaps;
    int _bitmapsCount;
    // Glyphs of the last renderAllGlyphs that FreeType could not load or
    // render: a font file cut short still opens, its missing glyphs do not.
    int _unreadableGlyphs = 0;
    int _atlasWidth;
    int _atlasHeight;
    int _pixelSize;
    int _oversizedGlyphs;
};

// The smallest power of two, starting from 1, that is not below `value`.
int next_p2(int value);

#endif
