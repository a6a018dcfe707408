// Font files through the resource manager's font path (the data-folder test,
// then FontLoader at the size the program asks for), and, beside it, the
// same FreeType calls as the loader makes, glyph by glyph, with every bitmap
// FreeType hands back read the way the loader copies it: a bitmap whose rows
// are shorter than the loader reads, or whose buffer ends early, shows here
// (FreeType's allocations go through the sanitizer's allocator). The font
// made must have its texture within what the graphics card holds and a
// quad for every drawn glyph.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <GL/glew.h>

#include "FuzzSupport.h"
#include "FuzzWorld.h"
#include "Graphics/RTexture.h"
#include "Graphics/VBO.h"
#include "gui/RFont.h"
#include "resources/ResourceManager.h"

namespace
{

const char* const kFont = "fonts/f.ttf";
// The size the program's display asks for.
constexpr int kPixelSize = 32;

FT_Library library = nullptr;

// Every byte of the rows the loader copies from a readable bitmap.
void readLikeTheLoader(const FT_Bitmap& bitmap, unsigned code)
{
    const bool readable = bitmap.buffer != nullptr &&
                          (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY || bitmap.pixel_mode == FT_PIXEL_MODE_MONO);
    const int columns = readable ? static_cast<int>(bitmap.width) : 0;
    const int rows = readable ? static_cast<int>(bitmap.rows) : 0;
    if (columns <= 0 || rows <= 0)
        return;
    const int stride = bitmap.pitch < 0 ? -bitmap.pitch : bitmap.pitch;
    const int rowBytes = bitmap.pixel_mode == FT_PIXEL_MODE_GRAY ? columns : (columns + 7) / 8;
    if (stride < rowBytes)
        fuzz::fail("glyph " + std::to_string(code) + ": FreeType gave rows of " + std::to_string(stride) +
                   " bytes for " + std::to_string(columns) + " columns");
    volatile unsigned sum = 0;
    for (int row = 0; row < rows; ++row)
    {
        const unsigned char* in = bitmap.buffer + static_cast<size_t>(row) * stride;
        for (int i = 0; i < rowBytes; ++i)
            sum = sum + in[i];
    }
}

// FreeType is not instrumented: without these branches every font it
// reads would look alike to the fuzzer, which would then keep only the
// seeds. Each distinct face kind, glyph format and bitmap shape is an edge.
void markShape(unsigned long flags, const FT_GlyphSlot slot)
{
    volatile unsigned shape = 0;
    for (unsigned bit = 0; bit < 16; ++bit)
        if (flags & (1ul << bit))
            shape = shape + bit;
    switch (slot->format)
    {
    case FT_GLYPH_FORMAT_OUTLINE: shape = shape + 1; break;
    case FT_GLYPH_FORMAT_BITMAP: shape = shape + 2; break;
    case FT_GLYPH_FORMAT_COMPOSITE: shape = shape + 3; break;
    default: shape = shape + 4; break;
    }
    switch (slot->bitmap.pixel_mode)
    {
    case FT_PIXEL_MODE_MONO: shape = shape + 5; break;
    case FT_PIXEL_MODE_GRAY: shape = shape + 6; break;
    case FT_PIXEL_MODE_BGRA: shape = shape + 7; break;
    default: shape = shape + 8; break;
    }
    for (unsigned size = 1; size <= 4096; size *= 4)
        if (slot->bitmap.width > size || slot->bitmap.rows > size)
            shape = shape + size;
    if (slot->bitmap.pitch < 0)
        shape = shape + 9;
}

void walkGlyphs()
{
    FT_Face face = nullptr;
    if (FT_New_Face(library, kFont, 0, &face) != 0)
        return;
    FT_Set_Pixel_Sizes(face, kPixelSize, kPixelSize);
    for (unsigned code = 0; code < RFont::kGlyphs; ++code)
    {
        const FT_UInt index = FT_Get_Char_Index(face, code);
        if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0)
            continue;
        // The loader leaves glyphs beyond four times the size unrendered.
        const FT_Glyph_Metrics& metrics = face->glyph->metrics;
        if ((metrics.width >> 6) > 4 * kPixelSize || (metrics.height >> 6) > 4 * kPixelSize)
            continue;
        if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
            continue;
        markShape(static_cast<unsigned long>(face->face_flags), face->glyph);
        readLikeTheLoader(face->glyph->bitmap, code);
    }
    FT_Done_Face(face);
}

void requireSoundFont(const RFont* font)
{
    const RTexture2D* texture = font->getTexture();
    if (texture == nullptr || font->getVBO() == nullptr)
        fuzz::fail("a font without its glyph texture or quads");
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    const glm::uvec2 size = texture->getSize();
    if (size.x == 0 || size.y == 0 || (maxSize > 0 && (size.x > unsigned(maxSize) || size.y > unsigned(maxSize))))
        fuzz::fail("a glyph texture of " + std::to_string(size.x) + "x" + std::to_string(size.y));
    if (font->getVBO()->getQuantumOfVertices() != 4 * RFont::kDrawnGlyphs)
        fuzz::fail("the font has " + std::to_string(font->getVBO()->getQuantumOfVertices()) +
                   " quad vertices, not 4 per drawn glyph");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::initialize(argc, argv);
    fuzz::openWorld("fuzz_font");
    if (FT_Init_FreeType(&library) != 0)
        fuzz::fail("FreeType cannot start");
    std::atexit([] { FT_Done_FreeType(library); });
    fuzz::plantOutsideFiles();
    fuzz::watchOutside();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::writeFile(kFont, data, size);
    walkGlyphs();
    if (const RFont* font = ResourceManager::getInstance()->loadFont(kFont, kPixelSize))
        requireSoundFont(font);
    // Every input starts from an empty cache: the font is read again.
    ResourceManager::getInstance()->clear();
    fuzz::requireNothingOutsideTouched();
    return 0;
}
