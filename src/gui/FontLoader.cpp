#include "gui/FontLoader.h"

#include <algorithm>
#include <cstring>

#include <GL/glew.h>

#include "Graphics/RTexture.h"
#include "Graphics/VBO.h"
#include "gui/CheckFont.h"
#include "gui/GUIVertex.h"
#include "resources/Log.h"

namespace
{

// Room for 1024 GUI vertices; the 128 drawn glyphs use 512 of them.
constexpr unsigned int kQuadBufferSize = 20480;
// The glyph texture is cleared in strips of about a megabyte, whatever its size.
constexpr int kClearStripBytes = 1 << 20;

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

// The glyph's w x h quad with its baseline at y = 0, pointing at its cell
// from column x of the atlas, in the vertex order of an image quad.
void appendGlyphQuad(VBO* quads, const CharacterInfo& info, int x, glm::vec2 atlas)
{
    const int w = std::max(info.width, 0);
    const int h = std::max(info.height, 0);
    const float left = x / atlas.x;
    const float right = (x + w) / atlas.x;
    const float top = h / atlas.y;
    const float d = static_cast<float>(info.descent);
    const GUIVertex quad[4] = {
        {glm::vec3(0.0f, h - d, 0.0f), glm::vec2(left, top)},
        {glm::vec3(0.0f, -d, 0.0f), glm::vec2(left, 0.0f)},
        {glm::vec3(static_cast<float>(w), h - d, 0.0f), glm::vec2(right, top)},
        {glm::vec3(static_cast<float>(w), -d, 0.0f), glm::vec2(right, 0.0f)},
    };
    quads->addVertexData(quad, 4);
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
      _bitmapsCount(0),
      _atlasWidth(0),
      _atlasHeight(0),
      _pixelSize(1),
      _oversizedGlyphs(0)
{
    _libraryIsReady = FT_Init_FreeType(&_library) == 0;
}

FontLoader::~FontLoader()
{
    closeFace();
    if (_libraryIsReady)
        FT_Done_FreeType(_library);
}

RFont* FontLoader::loadFont(const char* path, int pixelSize)
{
    if (!openFace(path, pixelSize))
        return nullptr;

    _font = std::make_unique<RFont>(path);
    VBO* quads = new VBO(kQuadBufferSize);
    _font->setVBO(quads);

    renderAllGlyphs();
    if (_oversizedGlyphs > 0)
        logFileProblem(path, "Font ", path, ": ", _oversizedGlyphs, " of ", RFont::kGlyphs, " glyphs larger than ",
                       kMaxGlyphEms, " em (", kMaxGlyphEms * pixelSize, " pixels) a side left empty");
    if (_unreadableGlyphs > 0)
        logFileProblem(path, "Font ", path, ": ", _unreadableGlyphs, " of ", RFont::kGlyphs,
                " glyphs cannot be read from the file; they are drawn blank");
    RTexture2D* texture = createGlyphTexture(atlasSize(path, pixelSize));
    _font->setTexture(texture);
    placeDrawnGlyphs(texture, quads);

    closeFace();
    releaseTextureData();
    return _font.release();
}

// FreeType opens the file and sizes the face; a file that fails our check
// gets a line, one FreeType cannot read as a font gives no face and no
// message. A size below 1 becomes 1.
bool FontLoader::openFace(const char* path, int& pixelSize)
{
    closeFace();
    if (!_libraryIsReady || path == nullptr)
        return false;
    std::string reason;
    if (!checkFontFile(path, reason))
    {
        logFileProblem(path, "Font refused: ", path, " ", reason);
        return false;
    }
    if (FT_New_Face(_library, path, 0, &_face) != 0)
    {
        _face = nullptr;
        return false;
    }
    if (pixelSize < 1)
    {
        logFileProblem(path, "Font ", path, ": pixel size ", pixelSize, " is not positive; using 1");
        pixelSize = 1;
    }
    FT_Set_Pixel_Sizes(_face, static_cast<FT_UInt>(pixelSize), static_cast<FT_UInt>(pixelSize));
    _pixelSize = pixelSize;
    return true;
}

void FontLoader::closeFace()
{
    if (_face != nullptr)
        FT_Done_Face(_face);
    _face = nullptr;
}

// All 256 codes: their metrics size the atlas, even those not drawn.
void FontLoader::renderAllGlyphs()
{
    releaseTextureData();
    _bitmaps.resize(RFont::kGlyphs);
    _atlasWidth = 0;
    _atlasHeight = 0;
    _oversizedGlyphs = 0;
    _unreadableGlyphs = 0;
    for (unsigned int code = 0; code < RFont::kGlyphs; ++code)
        loadChar(static_cast<int>(code));
}

// One row of glyphs: the summed widths by the tallest, each raised to a
// power of two and cut to what the graphics card can hold.
glm::uvec2 FontLoader::atlasSize(const char* path, int pixelSize)
{
    _atlasWidth = next_p2(_atlasWidth);
    _atlasHeight = next_p2(_atlasHeight);
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (maxSize > 0 && (_atlasWidth > maxSize || _atlasHeight > maxSize))
    {
        logFileProblem(path, "Font ", path, " at ", pixelSize, " pixels needs a ", _atlasWidth, "x", _atlasHeight,
                " glyph texture, more than the graphics card's ", maxSize, "; the glyphs beyond it are not drawn");
        _atlasWidth = std::min(_atlasWidth, static_cast<int>(maxSize));
        _atlasHeight = std::min(_atlasHeight, static_cast<int>(maxSize));
    }
    return glm::uvec2(static_cast<unsigned int>(_atlasWidth), static_cast<unsigned int>(_atlasHeight));
}

RTexture2D* FontLoader::createGlyphTexture(glm::uvec2 size)
{
    // One 8-bit channel per texel; sampled, it reads as the red channel.
    RTexture2D* texture = new RTexture2D(TF_DEPTH_COMPONENT, size);
    texture->setFiltering(TFM_LINEAR, TFM_LINEAR);
    texture->setClampMode(TCM_CLAMP_TO_EDGE);

    // The texture starts undefined; cleared, the parts of a glyph's cell
    // that its bitmap does not cover (and the unused tail) stay empty.
    const int width = static_cast<int>(size.x);
    const int height = static_cast<int>(size.y);
    const int stripRows = std::max(1, std::min(height, kClearStripBytes / width));
    const std::vector<unsigned char> zeros(static_cast<size_t>(width) * stripRows, 0);
    texture->bind();
    for (int y = 0; y < height; y += stripRows)
        texture->setTexSubImage(zeros.data(), 0, y, width, std::min(stripRows, height - y));
    return texture;
}

// Codes 0-127 side by side from column 0, each with its quad.
void FontLoader::placeDrawnGlyphs(RTexture2D* texture, VBO* quads)
{
    const glm::vec2 atlas(static_cast<float>(_atlasWidth), static_cast<float>(_atlasHeight));
    int x = 0;
    std::vector<unsigned char> cell;
    for (unsigned int code = 0; code < RFont::kDrawnGlyphs; ++code)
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
                            bitmap.pixels.data() + static_cast<size_t>(row) * bitmap.columns,
                            static_cast<size_t>(uploadWidth));
            texture->setTexSubImage(cell.data(), x, 0, uploadWidth, uploadHeight);
        }
        appendGlyphQuad(quads, info, x, atlas);
        x += w;
    }
}

void FontLoader::loadChar(int code)
{
    if (_face == nullptr || !_font || _bitmaps.size() < RFont::kGlyphs || code < 0 ||
        code >= static_cast<int>(RFont::kGlyphs))
        return;

    CharacterInfo& info = _font->characterInfo(static_cast<unsigned int>(code));
    GlyphBitmap& bitmap = _bitmaps[static_cast<size_t>(code)];
    info = CharacterInfo();
    bitmap = GlyphBitmap();

    // A glyph that fails to load or render keeps zero metrics and no
    // bitmap: reading the slot would give the previous glyph's leftovers.
    const FT_UInt index = FT_Get_Char_Index(_face, static_cast<FT_ULong>(code));
    if (FT_Load_Glyph(_face, index, FT_LOAD_DEFAULT) != 0)
    {
        ++_unreadableGlyphs;
        return;
    }
    FT_GlyphSlot slot = _face->glyph;
    // The loaded outline's extent, measured before its bitmap is allocated.
    const FT_Pos limit = FT_Pos(kMaxGlyphEms) * _pixelSize * 64;
    if (slot->metrics.width > limit || slot->metrics.height > limit)
    {
        ++_oversizedGlyphs;
        return;
    }
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
    {
        ++_unreadableGlyphs;
        return;
    }

    const FT_Bitmap& source = slot->bitmap;
    const bool readable = source.buffer != nullptr && (source.pixel_mode == FT_PIXEL_MODE_GRAY ||
                                                       source.pixel_mode == FT_PIXEL_MODE_MONO);
    const int columns = readable ? static_cast<int>(source.width) : 0;
    const int rows = readable ? static_cast<int>(source.rows) : 0;
    if (columns > 0 && rows > 0)
    {
        bitmap.pixels.resize(static_cast<size_t>(columns) * rows);
        bitmap.columns = columns;
        bitmap.rows = rows;
        copyBitmap(source, bitmap.pixels.data(), columns, rows);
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
    std::vector<GlyphBitmap>().swap(_bitmaps);
    _bitmapsCount = 0;
}
