/*
 * Tests the image check that runs before decoding, and the decoder it picks. A table of
 * well-formed images, some built in memory and some read from tool-written files, feeds three
 * tests: the check reports size and decoder, the decoder then yields that size and first texel,
 * and shorter prefixes are refused. Other tests patch good images and look for part of the
 * expected reason. Checking comes before decoding because decodeImage takes the ImageInfo that the
 * check filled in.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Graphics/CheckImage.h"
#include "Graphics/DecodeImage.h"
#include "TestImages.h"
#include "ToolImages.h"
#include "support/TestSupport.h"

namespace
{

const testimages::Rgba kRed{255, 0, 0, 255};

// With the empty default name the bytes must be recognised by content, which rules out TGA: a TGA
// case has to pass a name ending in .tga.
bool check(const std::string& bytes, ImageInfo& info, std::string& reason, const std::string& name = "")
{
    return checkImageData(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), name, info, reason);
}

// One row of the table shared by the acceptance, decoding and truncation tests. soilReads is the
// flag the check must report, and it also fixes the decoder name expected later: SOIL when true,
// stb_image when false.
struct ValidImage
{
    std::string name;  // a ".tga" name marks a TGA file
    std::string bytes;
    unsigned width;
    unsigned height;
    bool soilReads;
    testimages::Rgba firstTexel;
    // Largest difference allowed per colour channel, 0 asking for the exact value. Alpha is
    // compared exactly whatever this says.
    int tolerance = 0;
};

// A 1-bit BMP, `width` x 2, every texel entry 1 of its palette: black and
// red, or black alone when `entries` is 1.
std::string oneBitBmp(unsigned width, unsigned entries = 2)
{
    using testimages::put16;
    using testimages::put32;
    // BMP rows are padded to whole 4-byte units: 9 pixels give (9 + 31) / 32 = 1 unit, so 4 bytes.
    const unsigned rowBytes = ((width + 31) / 32) * 4;
    std::string s = "BM";
    put32(s, 54 + 4 * entries + rowBytes * 2);
    put32(s, 0);
    // Offset of the pixels, right behind the palette: 62 with two entries, 58 with one.
    put32(s, 54 + 4 * entries);
    for (uint32_t field : {40u, width, 2u})
        put32(s, field);
    put16(s, 1);
    put16(s, 1);
    for (int i = 0; i < 6; ++i)
        put32(s, 0);
    s += std::string(4, '\0');
    // Entries are stored blue, green, red, unused, so the 255 in third place is red. With one
    // entry this is skipped while the pixels below still say 1, which makes the case of an index
    // beyond the palette.
    if (entries == 2)
        s += std::string{0, 0, char(255), 0};
    return s + std::string(rowBytes * 2, char(0xFF));
}

std::vector<ValidImage> validImages()
{
    // One PNG scanline before compression: filter byte 0, then two RGBA texels, 1 + 2 * 4 = 9
    // bytes.
    const std::string redRow{0, char(255), 0, 0, char(255), char(255), 0, 0, char(255)};
    std::vector<ValidImage> images = {
        {"png", testimages::png(5, 3, kRed), 5, 3, true, kRed},
        {"png stored", testimages::storedPng(2, 1, redRow), 2, 1, true, kRed},
        {"bmp24", testimages::bmp(5, 3, kRed), 5, 3, true, kRed},
        {"bmp32", testimages::bmp(5, 3, kRed, 32), 5, 3, true, kRed},
        {"bmp8", testimages::greyBmp(5, 3, 255), 5, 3, true, {255, 255, 255, 255}},
        {"bmp32 bit fields", testimages::maskedBmp(5, 3, kRed, 40, 3), 5, 3, true, kRed},
        {"bmp32 108-byte header", testimages::maskedBmp(5, 3, kRed, 108, 0), 5, 3, true, kRed},
        // SOIL would take the zero mask; uncompressed pixels have fixed
        // channels, which the other decoder reads.
        {"bmp1", oneBitBmp(9), 9, 2, false, kRed},
        {"bmp32 108-byte header, zero masks", testimages::maskedBmp(5, 3, kRed, 108, 0, 0xFF0000, 0), 5, 3, false,
         kRed},
    };
    // The file name doubles as the image name, so a .tga file is recognised as TGA. The first
    // texel comes from the picture the file was made from.
    for (const toolimages::ToolImage& tool : toolimages::TOOL_IMAGES)
        images.push_back({tool.file, readFile(toolImageDir() + "/" + tool.file), toolimages::SIZE, toolimages::SIZE,
                          false, toolimages::expected(tool.picture, 0, 0), tool.tolerance});
    return images;
}

// Takes the string by value, so the caller's image stays intact and calls can be nested to patch
// several bytes. The offset must lie inside the string, since nothing checks it.
std::string withByte(std::string bytes, size_t at, unsigned char value)
{
    bytes[at] = char(value);
    return bytes;
}

std::string toolImage(const char* file)
{
    return readFile(toolImageDir() + "/" + file);
}

}  // namespace

TEST(CheckImage, AcceptsTheFormatsWithTheirSizesAndTheirDecoder)
{
    for (const ValidImage& image : validImages())
    {
        ImageInfo info;
        std::string reason;
        EXPECT_TRUE(check(image.bytes, info, reason, image.name)) << image.name << ": " << reason;
        EXPECT_EQ(info.width, image.width) << image.name;
        EXPECT_EQ(info.height, image.height) << image.name;
        EXPECT_EQ(info.soilReads, image.soilReads) << image.name;
    }
}

// The check is only worth anything if the decoder then decodes what it
// accepted to the size it declared.
TEST(CheckImage, AcceptedImagesDecodeToTheirDeclaredSize)
{
    for (const ValidImage& image : validImages())
    {
        ImageInfo info;
        std::string reason;
        // Stops here on a refusal, because info is an input of decodeImage below.
        ASSERT_TRUE(check(image.bytes, info, reason, image.name)) << image.name << ": " << reason;
        for (PixelFormat format : {PF_RGBA, PF_LUMINANCE})
        {
            DecodedImage decoded;
            ASSERT_TRUE(decodeImage(reinterpret_cast<const unsigned char*>(image.bytes.data()), image.bytes.size(),
                                    info, format, decoded, reason))
                << image.name << ": " << reason;
            EXPECT_EQ(decoded.width(), info.width) << image.name;
            EXPECT_EQ(decoded.height(), info.height) << image.name;
            EXPECT_EQ(decoded.decoder(), image.soilReads ? "SOIL" : "stb_image") << image.name;
            // The top left texel: every decoder gives rows top first.
            const testimages::Rgba c = image.firstTexel;
            const unsigned char* got = decoded.data();
            // Luminance is read from index 0 alone. Its weights 77, 150 and 29 add up to 256, so
            // white stays 255 and pure red becomes 255 * 77 >> 8 = 76.
            if (format == PF_RGBA)
            {
                EXPECT_NEAR(got[0], c.r, image.tolerance) << image.name;
                EXPECT_NEAR(got[1], c.g, image.tolerance) << image.name;
                EXPECT_NEAR(got[2], c.b, image.tolerance) << image.name;
                EXPECT_EQ(got[3], c.a) << image.name;
            }
            else  // both decoders weigh the colours alike
                EXPECT_NEAR(got[0], (c.r * 77 + c.g * 150 + c.b * 29) >> 8, image.tolerance) << image.name;
        }
    }
}

// Lengths run from 0 to one byte short, so the check has to miss even the last byte. A new table
// image must therefore end where its format ends: with optional trailing data, a shorter prefix
// would still be accepted and fail this test.
TEST(CheckImage, EveryTruncationOfAValidImageIsRefused)
{
    for (const ValidImage& image : validImages())
    {
        for (size_t length = 0; length < image.bytes.size(); ++length)
        {
            ImageInfo info;
            std::string reason;
            EXPECT_FALSE(check(image.bytes.substr(0, length), info, reason, image.name))
                << image.name << " cut to " << length << " of " << image.bytes.size() << " bytes";
        }
    }
}

// These samples go through checkImageFile, which takes a path, instead of bytes in memory. The
// expected text is only a part of the reason.
TEST(CheckImage, RefusesTheHostileSamplesWithAReason)
{
    struct Case
    {
        const char* file;
        const char* reason;
    };
    const Case cases[] = {
        {"crash-18-bytes.tga", "is 65535x54783, more than 8192 texels a side"},
        {"hang-21-bytes.tga", "is a colour-mapped TGA file without a colour map"},
        {"crash-huge.tga", "is 65520x65518, more than 8192 texels a side"},
        {"crash-dds.dds", "DDS images are not accepted"},
        {"abort-huffman.png", "does not inflate"},
        {"overflow-dht.jpg", "is a JPEG file with a malformed Huffman table"},
    };
    for (const Case& c : cases)
    {
        ImageInfo info;
        std::string reason;
        EXPECT_FALSE(checkImageFile(hostileDir() + "/img/" + c.file, info, reason)) << c.file;
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.file << ": " << reason;
    }
}

TEST(CheckImage, RefusesMalformedHeaders)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    std::string wideBmp = testimages::bmp(1, 1, kRed);
    // Width is little-endian at offset 18, after the 14-byte file header and the 4-byte header
    // length: 0x01 + 0x20 * 256 = 8193. The file still holds one pixel, so the size limit has to
    // be reported ahead of missing data.
    wideBmp.replace(18, 4, std::string{char(0x01), char(0x20), 0, 0});  // 8193 wide
    std::string shortPalette = testimages::greyBmp(2, 2, 7);
    shortPalette[11] = 0;  // pixels said to start right after the header (offset 54)
    std::string pngChunkPastEnd = testimages::png(2, 2, kRed);
    // The 8-byte signature and an IHDR chunk of 4 + 4 + 13 + 4 bytes end at 33, where the next
    // chunk's big-endian length begins.
    pngChunkPastEnd[33] = char(0x7F);  // the first chunk after IHDR claims ~2 GiB
    std::string pngNarrower = testimages::png(2, 2, kRed);
    // Width fills bytes 16 to 19 and height 20 to 23, low byte last. The data inflates to 2 * (1 +
    // 2 * 4) = 18 bytes, while a width of 1 calls for 2 * (1 + 4) = 10.
    pngNarrower[19] = 1;  // 1 wide: the data holds more rows' worth than that
    std::string pngTaller = testimages::png(2, 2, kRed);
    pngTaller[23] = 3;  // 3 high: the data ends a row short
    std::string pngHuge = testimages::png(2, 2, kRed);
    // This needs 8192 * (1 + 8192 * 4) = 268443648 bytes. Each side is within the limit, so the
    // refusal has to come from comparing that need with the compressed size.
    pngHuge.replace(16, 8, std::string{0, 0, 0x20, 0, 0, 0, 0x20, 0});  // 8192 x 8192 from a few bytes
    // A tRNS chunk spliced in before the first chunk after IHDR.
    auto withTransparency = [](std::string png, const std::string& data) {
        // The length goes into the last of four big-endian bytes, so data must stay under 256
        // bytes. The four zeros appended below stand where the CRC goes; the cases expect
        // complaints about the chunk itself, not about its CRC.
        std::string chunk{0, 0, 0, char(data.size())};
        return png.insert(33, chunk + "tRNS" + data + std::string(4, '\0'));
    };
    const std::string palettePng = toolImage("p-palette-trns.png");
    const size_t paletteTrns = palettePng.find("tRNS") - 4;
    const size_t plte = palettePng.find("PLTE") - 4;
    std::string longTrns = palettePng;
    // PLTE holds 3 bytes per colour: a length of 12, say, means 4 colours and makes the tRNS
    // length 5. Only the low length bytes are used, so the sample's palette has to be small.
    longTrns[paletteTrns + 3] = char(palettePng[plte + 3] / 3 + 1);  // an alpha more than palette entries
    std::string gappedBmp = toolImage("b-v5-24.bmp");
    // The 124-byte header ends at 138. Four extra bytes go there and the pixel offset becomes 142
    // to match, so the gap itself is what gets refused.
    gappedBmp.insert(14 + 124, 4, '\0');
    gappedBmp[10] = char(14 + 124 + 4);
    std::string outOfPalette = toolImage("b-v5-4bit.bmp");
    // Offset 46 is the colour count, 14 + 32. Below, 13 of 16 entries are cut, 13 * 4 = 52 bytes,
    // and the pixel offset becomes 138 + 12 = 150, so header and palette agree and only the index
    // is out of range.
    outOfPalette[46] = 3;  // the palette said to hold 3 colours: its last row still uses index 3
    outOfPalette.erase(14 + 124 + 12, 52);
    outOfPalette[10] = char(14 + 124 + 12);

    const std::string jpeg = toolImage("j-baseline.jpg");
    // Points at the 0xFF of the frame marker. From there, byte 4 is the sample precision, 5 and 6
    // the height, 7 and 8 the width, 9 the component count, then 3 bytes per component: id,
    // sampling, quantisation table. Three components make the segment 19 bytes.
    const size_t sof = jpeg.find("\xFF\xC0");
    const size_t sos = jpeg.find("\xFF\xDA");
    // The first scan of the progressive file, its DC scan, made a refinement.
    const std::string progressive = toolImage("j-progressive.jpg");
    // With three components the approximation byte is at 13: 2 marker, 2 length, 1 count, 6
    // selectors and 2 spectral bounds come first. The value 0x10 there marks a refinement down to
    // bit 0.
    const size_t progressiveSos = progressive.find("\xFF\xDA");
    std::string twoFrames = jpeg;
    twoFrames.insert(sos, jpeg.substr(sof, 19));
    std::string scanFirst = jpeg;
    scanFirst.replace(sof + 1, 1, "\xE1");  // the frame header hidden in an APP1 segment
    std::string wideJpeg = jpeg;
    wideJpeg.replace(sof + 7, 2, std::string{0x20, 0});  // 8192 wide from 18 coded bytes

    const std::string tga = toolImage("t-rgb.tga");
    const std::string cmap = toolImage("t-cmap.tga");
    const std::string tgaRle = toolImage("t-rgb-rle.tga");
    std::string rleShort = tgaRle;
    // Byte 18 is the first packet header, since the TGA header takes 18 bytes and no image id or
    // colour map follows it here.
    rleShort[18] = char(0x7F);  // a raw packet of 128 pixels, more than the file holds
    // The interlaced 2x2 PNG needs 19 bytes because Adam7 splits it into passes of 5, 5 and 9.
    // With 16-bit samples it is 2 * (1 + 2 * 8) = 34. The 124-byte header is laid over an 8x8
    // bitmap because a 2x2 file would end before those 138 bytes. Turning both quantisation
    // markers into 0xE2 makes them application segments, which define no tables.
    const Case cases[] = {
        {"wide bmp", wideBmp, "more than 8192"},
        {"rle bmp", withByte(testimages::bmp(2, 2, kRed), 30, 1), "compression 1"},
        {"64-byte bmp header", withByte(testimages::bmp(2, 2, kRed), 14, 64), "unknown header of 64 bytes"},
        {"124-byte header over a 40-byte one", withByte(testimages::bmp(8, 8, kRed), 14, 124),
         "pixels start inside its header"},
        {"8-bit bmp without palette", shortPalette, "without a palette"},
        {"bmp index beyond its palette", outOfPalette, "colour index beyond its palette of 3 colours"},
        {"gap before the pixels of a V5 bmp", gappedBmp, "gap between its header and its pixels"},
        {"1-bit bmp of one colour using two", oneBitBmp(9, 1), "colour index beyond its palette of 1 colours"},
        {"interlace flag on plain data", withByte(testimages::png(2, 2, kRed), 28, 1),
         "image data of 18 bytes, 19 expected"},
        {"unknown interlace method", withByte(testimages::png(2, 2, kRed), 28, 2), "unknown interlace method 2"},
        {"16-bit flag on 8-bit data", withByte(testimages::png(2, 2, kRed), 24, 16),
         "image data of 18 bytes, 34 expected"},
        {"3-bit png", withByte(testimages::png(2, 2, kRed), 24, 3), "with 3-bit samples"},
        {"2-bit rgb png", withByte(testimages::png(2, 2, kRed), 24, 2), "colour type 6 with 2-bit samples"},
        {"tRNS beside alpha", withTransparency(testimages::png(2, 2, kRed), std::string(6, '\0')),
         "transparency chunk beside an alpha channel"},
        {"tRNS longer than the palette", longTrns, "malformed transparency chunk"},
        {"png chunk past end", pngChunkPastEnd, "past the end"},
        {"png data longer than its size", pngNarrower, "does not inflate (output buffer limit)"},
        {"png data shorter than its size", pngTaller, "image data of 18 bytes, 27 expected"},
        {"png larger than its data can inflate to", pngHuge, "needs 268443648 bytes of image data, more than its"},
        {"zero bit-field mask", testimages::maskedBmp(2, 2, kRed, 40, 3, 0), "unusable colour masks"},
        {"equal masks", testimages::maskedBmp(2, 2, kRed, 108, 3, 0xFF, 0xFF, 0xFF), "unusable colour masks"},
        {"bit fields after a 56-byte header", testimages::maskedBmp(2, 2, kRed, 56, 3), "56-byte header"},
        {"jpeg segment without length", std::string("\xFF\xD8\xFF\xE0") + std::string(100, '\0'),
         "JPEG file with a segment running past the end"},
        {"arithmetic-coded jpeg", withByte(jpeg, sof + 1, 0xC9), "arithmetic-coded"},
        {"lossless jpeg", withByte(jpeg, sof + 1, 0xC3), "lossless"},
        {"12-bit jpeg", withByte(jpeg, sof + 4, 12), "12-bit samples"},
        {"4-component jpeg", withByte(jpeg, sof + 9, 4), "4 components"},
        {"jpeg of height 0", withByte(withByte(jpeg, sof + 5, 0), sof + 6, 0), "height follows its data"},
        {"jpeg sampled 1, 2 and 3 across", withByte(withByte(jpeg, sof + 14, 0x21), sof + 17, 0x31), "do not divide"},
        {"two jpeg frames", twoFrames, "more than one frame header"},
        {"jpeg scan before its frame", scanFirst, "scan before its frame header"},
        {"jpeg too large for its data", wideJpeg, "too few for its 8192x16 pixels"},
        {"jpeg Huffman table of 482 symbols", withByte(jpeg, jpeg.find("\xFF\xC4") + 16, 0xFF),
         "malformed Huffman table"},
        {"jpeg Huffman table of class 2", withByte(jpeg, jpeg.find("\xFF\xC4") + 4, 0x20), "malformed Huffman table"},
        {"jpeg scan of table 3", withByte(jpeg, sos + 6, 0x33), "uses a Huffman table it does not define"},
        {"jpeg scan of component 9", withByte(jpeg, sos + 5, 9), "component its frame does not have"},
        {"jpeg without quantisation tables", withByte(withByte(jpeg, jpeg.find("\xFF\xDB") + 1, 0xE2),
                                                      jpeg.find("\xFF\xDB", jpeg.find("\xFF\xDB") + 2) + 1, 0xE2),
         "before the quantisation table it needs"},
        {"progressive jpeg refined before its DC scan", withByte(progressive, progressiveSos + 13, 0x10),
         "refines a component before its first DC scan"},
        {"jpeg with bytes after a segment", jpeg.substr(0, sos) + "x" + jpeg.substr(sos), "stray bytes"},
        {"gif", "GIF89a" + std::string(100, '\0'), "not a PNG, BMP, JPEG or TGA"},
    };
    for (const Case& c : cases)
    {
        ImageInfo info;
        std::string reason;
        EXPECT_FALSE(check(c.bytes, info, reason)) << c.name;
        // A refusal alone proves little: a patch at the wrong offset could also get the file
        // refused, but for another reason.
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.name << ": " << reason;
    }

    // Header bytes patched here: 1 colour map type, 2 image type, 3 first entry, 5 and 6 map
    // length, 7 entry bits, 16 pixel bits, 17 descriptor. 0x10 in byte 6 claims at least 4096
    // entries.
    const Case tgaCases[] = {
        {"colour map type 2", withByte(tga, 1, 2), "image type 2 with colour map type 2"},
        {"huffman-coded tga", withByte(tga, 2, 32), "image type 32"},
        {"true colour with a colour map", withByte(cmap, 2, 2), "true-colour or grey TGA file with a colour map"},
        {"colour map from entry 1", withByte(cmap, 3, 1), "does not start at entry 0"},
        {"empty colour map", withByte(withByte(cmap, 5, 0), 6, 0), "colour map is empty"},
        {"12-bit colour-map entries", withByte(cmap, 7, 12), "entries of 12 bits"},
        {"4-bit indices", withByte(cmap, 16, 4), "4-bit indices"},
        {"12-bit true colour", withByte(tga, 16, 12), "true-colour TGA file of 12 bits per pixel"},
        {"24-bit grey", withByte(withByte(tga, 2, 3), 16, 24), "grey TGA file of 24 bits per pixel"},
        {"interleaved rows", withByte(tga, 17, 0x40), "interleaved"},
        {"colour map past the end", withByte(cmap, 6, 0x10), "too short for its colour map"},
        {"rle packet past the end", rleShort, "packets end before its 16x16 pixels"},
    };
    for (const Case& c : tgaCases)
    {
        ImageInfo info;
        std::string reason;
        EXPECT_FALSE(check(c.bytes, info, reason, "image.tga")) << c.name;
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.name << ": " << reason;
    }
}

TEST(CheckImage, ATgaFileIsKnownByItsNameAlone)
{
    const std::string tga = toolImage("t-rgb.tga");
    ImageInfo info;
    std::string reason;
    EXPECT_TRUE(check(tga, info, reason, "Textures/WALL.TGA")) << reason;
    EXPECT_STREQ(info.format, "TGA");
    // The bytes that just passed are now an unknown format: TGA has no leading signature to go by.
    EXPECT_FALSE(check(tga, info, reason, "wall.png"));
    EXPECT_EQ(reason, "is not a PNG, BMP, JPEG or TGA image");
}

TEST(CheckImage, TheSizeCapIsInclusive)
{
    ImageInfo info;
    std::string reason;
    EXPECT_TRUE(check(testimages::bmp(8192, 1, kRed), info, reason)) << reason;
    EXPECT_FALSE(check(testimages::bmp(8193, 1, kRed), info, reason));
}

TEST(CheckImage, AMissingFileIsRefused)
{
    TempDir dir;
    ImageInfo info;
    std::string reason;
    EXPECT_FALSE(checkImageFile(dir.path() + "/missing.png", info, reason));
    EXPECT_EQ(reason, "cannot open the file");
}
