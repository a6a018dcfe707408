#include "gui/FontLoader.h"

#include <algorithm>
#include <cstring>
#include <iostream>
#include <vector>

#include <GL/glew.h>

#include "Graphics/RTexture.h"
#include "Graphics/VBO.h"
#include "gui/GUIVertex.h"

namespace
{

// Room for 1024 GUI vertices; the 128 drawn glyphs use 512 of them.
const unsigned int QUAD_BUFFER_SIZE = 20480;

// Copies one rendered glyph, bottom row first. Only 8-bit grey and 1-bit
// bitmaps are understood; anything else (colour or LCD bitmaps from exotic
// fonts) is left empty rather than read with the wrong row length.
void copyBitmap(const FT_Bitmap& source, unsigned char* target, int columns, int rows)
{
    const int pitch = source.pitch;
    const int stride = pitch < 0 ? -pitch : pitch;
    for (int row = 0; row < rows; ++row)
    {
        // A negative pitch means the rows are stored bottom row first.
        const int sourceRow = pitch >= 0 ? row : rows - 1 - row;
        const unsigned char* in = source.buffer + static_cast<size_t>(sourceRow) * stride;
        unsigned char* out = target + static_cast<size_t>(rows - 1 - row) * columns;
        if (source.pixel_mode == FT_PIXEL_MODE_GRAY)
            std::memcpy(out, in, static_cast<size_t>(columns));
        else
            for (int column = 0; column < columns; ++column)
                out[column] = (in[column / 8] & (0x80 >> (column % 8))) ? 255 : 0;
    }
}

}  // namespace

int next_p2(int value)
{
    int power = 1;
    while (power < value && power < (1 << 30))
        power <<= 1;
    return power;
}

FontLoader::FontLoader()
    : _library(nullptr),
      _libraryIsReady(false),
      _face(nullptr),
      _font(nullptr),
      _bitmaps(nullptr),
      _bitmapsCount(0),
      _atlasWidth(0),
      _atlasHeight(0)
{
    _libraryIsReady = FT_Init_FreeType(&_library) == 0;
}

FontLoader::~FontLoader()
{
    releaseTextureData();
    if (_face != nullptr)
        FT_Done_Face(_face);
    if (_libraryIsReady)
        FT_Done_FreeType(_library);
}

RFont* FontLoader::loadFont(const char* path, int pixelSize)
{
    if (!_libraryIsReady || path == nullptr)
        return nullptr;
    if (FT_New_Face(_library, path, 0, &_face) != 0)
    {
        _face = nullptr;
        return nullptr;
    }
    if (pixelSize < 1)
    {
        std::cout << "Font " << path << ": pixel size " << pixelSize << " is not positive; using 1"
                  << std::endl;
        pixelSize = 1;
    }
    FT_Set_Pixel_Sizes(_face, static_cast<FT_UInt>(pixelSize), static_cast<FT_UInt>(pixelSize));

    _font = new RFont(path);
    VBO* vbo = new VBO(QUAD_BUFFER_SIZE);
    _font->setVBO(vbo);

    releaseTextureData();
    _bitmaps = new GlyphBitmap[RFont::GLYPHS];
    _bitmapsCount = 0;
    _atlasWidth = 0;
    _atlasHeight = 0;

    for (unsigned int code = 0; code < RFont::GLYPHS; ++code)
        loadChar(static_cast<int>(code));

    GLint previousAlignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &previousAlignment);
    // Glyph rows are single bytes, not padded to four.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

    _atlasWidth = next_p2(_atlasWidth);
    _atlasHeight = next_p2(_atlasHeight);
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (maxSize > 0 && (_atlasWidth > maxSize || _atlasHeight > maxSize))
    {
        std::cout << "Font " << path << " at " << pixelSize << " pixels needs a " << _atlasWidth << "x"
                  << _atlasHeight << " glyph texture, more than the graphics card's " << maxSize
                  << "; the glyphs beyond it are not drawn" << std::endl;
        _atlasWidth = std::min(_atlasWidth, static_cast<int>(maxSize));
        _atlasHeight = std::min(_atlasHeight, static_cast<int>(maxSize));
    }
    const glm::uvec2 atlasSize(static_cast<unsigned int>(_atlasWidth), static_cast<unsigned int>(_atlasHeight));

    // One 8-bit channel per texel; sampled, it reads as the red channel.
    RTexture2D* texture = new RTexture2D(static_cast<TextureFormat>(GL_DEPTH_COMPONENT), atlasSize);
    texture->setFiltering(static_cast<TextureFilterMode>(GL_LINEAR), static_cast<TextureFilterMode>(GL_LINEAR));
    texture->setClampMode(static_cast<TextureClampMode>(GL_CLAMP_TO_EDGE));
    _font->setTexture(texture);

    // The texture starts undefined; cleared, the parts of a glyph's cell
    // that its bitmap does not cover (and the unused tail) stay empty.
    // Cleared in strips of about a megabyte, whatever the atlas size.
    {
        const int stripRows = std::max(1, std::min(_atlasHeight, (1 << 20) / _atlasWidth));
        std::vector<unsigned char> zeros(static_cast<size_t>(_atlasWidth) * stripRows, 0);
        texture->bind();
        for (int y = 0; y < _atlasHeight; y += stripRows)
            texture->setTexSubImage(zeros.data(), 0, y, _atlasWidth, std::min(stripRows, _atlasHeight - y));
    }

    const float atlasWidth = static_cast<float>(_atlasWidth);
    const float atlasHeight = static_cast<float>(_atlasHeight);
    int x = 0;
    std::vector<unsigned char> cell;
    for (unsigned int code = 0; code < RFont::DRAWN_GLYPHS; ++code)
    {
        const CharacterInfo& info = _font->characterInfo(code);
        const GlyphBitmap& bitmap = _bitmaps[code];
        const int w = std::max(info.width, 0);
        const int h = std::max(info.height, 0);

        // The metrics and the rendered bitmap can disagree by a pixel; the
        // upload takes what both cover, so it never reads past the bitmap
        // nor writes into the neighbour's cell.
        const int uploadWidth = std::min(w, bitmap.columns);
        const int uploadHeight = std::min(h, bitmap.rows);
        if (uploadWidth > 0 && uploadHeight > 0)
        {
            cell.resize(static_cast<size_t>(uploadWidth) * uploadHeight);
            for (int row = 0; row < uploadHeight; ++row)
                std::memcpy(&cell[static_cast<size_t>(row) * uploadWidth],
                            bitmap.pixels + static_cast<size_t>(row) * bitmap.columns,
                            static_cast<size_t>(uploadWidth));
            texture->setTexSubImage(cell.data(), x, 0, uploadWidth, uploadHeight);
        }

        const float left = x / atlasWidth;
        const float right = (x + w) / atlasWidth;
        const float top = h / atlasHeight;
        const float d = static_cast<float>(info.descent);
        const GUIVertex quad[4] = {
            {glm::vec3(0.0f, h - d, 0.0f), glm::vec2(left, top)},
            {glm::vec3(0.0f, -d, 0.0f), glm::vec2(left, 0.0f)},
            {glm::vec3(static_cast<float>(w), h - d, 0.0f), glm::vec2(right, top)},
            {glm::vec3(static_cast<float>(w), -d, 0.0f), glm::vec2(right, 0.0f)},
        };
        vbo->addVertexData(quad, 4);
        x += w;
    }

    glPixelStorei(GL_UNPACK_ALIGNMENT, previousAlignment);

    FT_Done_Face(_face);
    _face = nullptr;
    releaseTextureData();

    RFont* font = _font;
    _font = nullptr;
    return font;
}

void FontLoader::loadChar(int code)
{
    if (_face == nullptr || _font == nullptr || _bitmaps == nullptr || code < 0 ||
        code >= static_cast<int>(RFont::GLYPHS))
        return;

    CharacterInfo& info = _font->characterInfo(static_cast<unsigned int>(code));
    GlyphBitmap& bitmap = _bitmaps[code];
    info = CharacterInfo();

    // A glyph that fails to load or render keeps zero metrics and no
    // bitmap: reading the slot would give the previous glyph's leftovers.
    const FT_UInt index = FT_Get_Char_Index(_face, static_cast<FT_ULong>(code));
    if (FT_Load_Glyph(_face, index, FT_LOAD_DEFAULT) != 0)
        return;
    FT_GlyphSlot slot = _face->glyph;
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
        return;

    const FT_Bitmap& source = slot->bitmap;
    const bool readable = source.buffer != nullptr && (source.pixel_mode == FT_PIXEL_MODE_GRAY ||
                                                       source.pixel_mode == FT_PIXEL_MODE_MONO);
    const int columns = readable ? static_cast<int>(source.width) : 0;
    const int rows = readable ? static_cast<int>(source.rows) : 0;
    if (columns > 0 && rows > 0)
    {
        bitmap.pixels = new unsigned char[static_cast<size_t>(columns) * rows];
        bitmap.columns = columns;
        bitmap.rows = rows;
        copyBitmap(source, bitmap.pixels, columns, rows);
    }
    ++_bitmapsCount;

    const FT_Glyph_Metrics& metrics = slot->metrics;
    info.advance = static_cast<int>(slot->advance.x >> 6);
    info.descent = static_cast<int>((metrics.height - metrics.horiBearingY) >> 6);
    info.left = static_cast<int>(metrics.horiBearingX >> 6);
    info.top = static_cast<int>(metrics.horiBearingY >> 6);
    info.width = static_cast<int>(metrics.width >> 6);
    info.height = static_cast<int>(metrics.height >> 6);

    _atlasWidth += std::max(info.width, 0);
    _atlasHeight = std::max(_atlasHeight, info.height);
}

void FontLoader::releaseTextureData()
{
    if (_bitmaps != nullptr)
    {
        for (unsigned int code = 0; code < RFont::GLYPHS; ++code)
            delete[] _bitmaps[code].pixels;
        delete[] _bitmaps;
        _bitmaps = nullptr;
    }
    _bitmapsCount = 0;
}
