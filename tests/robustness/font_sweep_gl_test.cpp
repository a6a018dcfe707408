// The corruption sweep of fonts through the resource manager's font loader:
// FreeType opens the face and renders every glyph, our loader builds the
// glyph texture and the quads from what it hands back.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include "Sweep.h"
#include "TestSupport.h"
#include "TinyFont.h"
#include "gui/FontLoader.h"
#include "gui/RFont.h"
#include "resources/ResourceManager.h"

namespace
{

TEST(CorruptionSweep, TrueTypeThroughTheFontLoader)
{
    TempDir dir;
    ScopedWorkingDirectory inData(dir.path());
    const std::string sample = tinyfont::font();
    // The sample must be a font the loader takes, or the sweep proves nothing.
    dir.write("valid.ttf", sample);
    ASSERT_NE(ResourceManager::getInstance()->loadFont("valid.ttf", 32), nullptr);
    ResourceManager::getInstance()->clear();

    // The loader's bound at this size: 256 glyph bitmaps at the glyph cap,
    // the glyph texture at its widest and at most next_p2(4 em) tall (held
    // by the driver and once more while it is made), and a megabyte for
    // FreeType's face and rasteriser.
    constexpr int kPixelSize = 32;
    GLint widest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &widest);
    const size_t glyph = size_t(kMaxGlyphEms * kPixelSize + 2);
    const size_t cap = RFont::kGlyphs * glyph * glyph + 2 * size_t(widest) * next_p2(kMaxGlyphEms * kPixelSize) +
                       (size_t(1) << 20);
    const sweep::Format font{"TTF", "font.ttf", sweep::bytesOf(sample), {0, 1, 0, 0}, cap};
    const sweep::Outcome outcome = sweep::run(font, sweep::Plan{}, [](const std::string& path) {
        ResourceManager* resources = ResourceManager::getInstance();
        const bool loaded = resources->loadFont(path, kPixelSize) != nullptr;
        resources->clear();
        return loaded;
    });
    sweep::expectNoFaults(font, outcome);
    EXPECT_GT(outcome.loaded, 50u);
}

}  // namespace
