#ifndef LINDORA_GUI_RFONT_H
#define LINDORA_GUI_RFONT_H

#include <string>

#include "resources/Resource.h"

class RTexture2D;
class VBO;

// Metrics of one glyph in whole pixels.
struct CharacterInfo
{
    int advance = 0;  // horizontal pen advance
    int descent = 0;  // part below the baseline, positive downwards
    int left = 0;     // from the pen to the glyph's left edge
    int top = 0;      // from the baseline to the glyph's top
    int width = 0;
    int height = 0;
};

// A font rendered at one pixel size: metrics for the 256 one-byte codes, one
// single-channel texture holding the glyphs of codes 0-127 side by side on
// one row, and a buffer with a ready-made quad for each of those 128 glyphs
// (glyph c's four vertices start at vertex 4c). Cached by the resource
// manager under the font file's path; it owns its texture and buffer.
class RFont : virtual public Resource
{
public:
    static constexpr unsigned int kGlyphs = 256;
    // Codes below this have a quad and a place in the texture.
    static constexpr unsigned int kDrawnGlyphs = 128;

    explicit RFont(std::string path);
    // Deletes the glyph texture and the quad buffer.
    virtual ~RFont();

    RFont(const RFont&) = delete;
    RFont& operator=(const RFont&) = delete;

    // Indexed by the byte value, so codes above 127 (negative chars) are safe.
    const CharacterInfo& getCharacterInfo(char c) const
    {
        return _characters[static_cast<unsigned char>(c)];
    }
    CharacterInfo& characterInfo(unsigned int code) { return _characters[code % kGlyphs]; }

    RTexture2D* getTexture() const { return _texture; }
    VBO* getVBO() const { return _vbo; }

    // The loader hands over what it built; the font owns both from then on.
    void setTexture(RTexture2D* texture) { _texture = texture; }
    void setVBO(VBO* vbo) { _vbo = vbo; }

private:
    CharacterInfo _characters[kGlyphs];
    RTexture2D* _texture;
    VBO* _vbo;
};

#endif
