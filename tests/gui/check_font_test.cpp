// The font file check that stands before FreeType: a file cut anywhere
// after its header still opens in FreeType and draws blank glyphs, so the
// cut must be caught here.
#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "gui/CheckFont.h"

namespace
{

const char* const kFontPath = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";

std::string check(const std::string& bytes)
{
    std::string reason;
    const bool accepted = checkFontData(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), reason);
    return accepted ? "accepted" : reason;
}

}  // namespace

TEST(CheckFont, TheShippedFontIsAccepted)
{
    EXPECT_EQ(check(readFile(kFontPath)), "accepted");
}

TEST(CheckFont, RefusesTheFontCutShortAnywhere)
{
    const std::string font = readFile(kFontPath);
    ASSERT_GT(font.size(), 100000u);
    const struct
    {
        size_t keep;
        const char* reason;
    } cases[] = {
        {0, "is 0 bytes, too short for a font"},
        {11, "is 11 bytes, too short for a font"},
        {100, "is a font cut short in its table directory"},
        {12000, "is a font cut short: its '"},
        {font.size() - 1, "is a font cut short: its '"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(check(font.substr(0, c.keep)).rfind(c.reason, 0), 0u) << c.keep << " bytes: " << check(font.substr(0, c.keep));
}

TEST(CheckFont, RefusesWhatIsNoFontAndLeavesCollectionsToFreeType)
{
    EXPECT_EQ(check(std::string("<?xml version=\"1.0\"?><Game/>")), "is not a TrueType or OpenType font");
    std::string noTables("\x00\x01\x00\x00\x00\x00", 6);
    noTables.resize(12, '\0');
    EXPECT_EQ(check(noTables).rfind("is a font cut short in its table directory", 0), 0u);
    // A table whose offset and length add up past 4 GiB must not wrap.
    std::string wraps("\x00\x01\x00\x00\x00\x01", 6);
    wraps.resize(12, '\0');
    wraps += std::string("glyf\0\0\0\0\xff\xff\xff\xf0\x00\x00\x00\x20", 16);
    EXPECT_EQ(check(wraps).rfind("is a font cut short: its 'glyf' table ends at byte 4294967312", 0), 0u) << check(wraps);
    std::string collection("ttcf", 4);
    collection.resize(12, '\0');
    EXPECT_EQ(check(collection), "accepted");
}
