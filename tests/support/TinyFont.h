#ifndef LINDORA_TESTS_TINYFONT_H
#define LINDORA_TESTS_TINYFONT_H

// A complete TrueType font of a few hundred bytes, built in memory so that
// every truncation of it is affordable: four glyphs (the missing-glyph box,
// an empty space, a square for 'A' and a curved triangle for 'B') on a
// 1024-unit em, with the tables FreeType reads (cmap, glyf, head, hhea,
// hmtx, loca, maxp, name, post) and their checksums.

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tinyfont
{

inline void be16(std::string& s, unsigned v)
{
    s += char((v >> 8) & 0xFF);
    s += char(v & 0xFF);
}

inline void be32(std::string& s, uint32_t v)
{
    be16(s, v >> 16);
    be16(s, v & 0xFFFF);
}

struct Point
{
    int x, y;
    bool onCurve;
};

// One simple glyph of one contour, coordinates as 16-bit deltas.
inline std::string contourGlyph(const std::vector<Point>& points)
{
    int xMin = points[0].x, xMax = points[0].x, yMin = points[0].y, yMax = points[0].y;
    for (const Point& p : points)
    {
        xMin = std::min(xMin, p.x);
        xMax = std::max(xMax, p.x);
        yMin = std::min(yMin, p.y);
        yMax = std::max(yMax, p.y);
    }
    std::string g;
    be16(g, 1);  // one contour
    be16(g, unsigned(xMin) & 0xFFFF);
    be16(g, unsigned(yMin) & 0xFFFF);
    be16(g, unsigned(xMax) & 0xFFFF);
    be16(g, unsigned(yMax) & 0xFFFF);
    be16(g, unsigned(points.size() - 1));  // its last point
    be16(g, 0);                            // no instructions
    for (const Point& p : points)
        g += char(p.onCurve ? 1 : 0);
    int last = 0;
    for (const Point& p : points)
    {
        be16(g, unsigned(p.x - last) & 0xFFFF);
        last = p.x;
    }
    last = 0;
    for (const Point& p : points)
    {
        be16(g, unsigned(p.y - last) & 0xFFFF);
        last = p.y;
    }
    if (g.size() % 2 != 0)
        g += '\0';  // short loca offsets count 16-bit words
    return g;
}

inline uint32_t checksum(const std::string& table)
{
    std::string padded = table;
    padded.resize((table.size() + 3) / 4 * 4, '\0');
    uint32_t sum = 0;
    for (size_t i = 0; i < padded.size(); i += 4)
        sum += (uint32_t(uint8_t(padded[i])) << 24) | (uint32_t(uint8_t(padded[i + 1])) << 16) |
               (uint32_t(uint8_t(padded[i + 2])) << 8) | uint32_t(uint8_t(padded[i + 3]));
    return sum;
}

// `triangleTop` is the height of 'B' in font units: past 32767 it does not
// fit the format; a few thousand makes a glyph many ems tall, as a damaged
// outline would be.
inline std::string font(int triangleTop = 900)
{
    constexpr unsigned kUnitsPerEm = 1024;
    const std::vector<std::string> glyphs = {
        contourGlyph({{100, 0, true}, {100, 700, true}, {500, 700, true}, {500, 0, true}}),
        std::string(),
        contourGlyph({{50, 0, true}, {50, 600, true}, {650, 600, true}, {650, 0, true}}),
        contourGlyph({{0, 0, true}, {350, triangleTop, false}, {700, 0, true}}),
    };
    const unsigned glyphCount = unsigned(glyphs.size());

    std::string glyf, loca;
    for (const std::string& g : glyphs)
    {
        be16(loca, unsigned(glyf.size() / 2));
        glyf += g;
    }
    be16(loca, unsigned(glyf.size() / 2));

    std::string head;
    be32(head, 0x00010000);
    be32(head, 0x00010000);
    be32(head, 0);  // checksum adjustment, left at 0: FreeType does not check it
    be32(head, 0x5F0F3CF5);
    be16(head, 0x000B);
    be16(head, kUnitsPerEm);
    for (int i = 0; i < 4; ++i)
        be32(head, 0);  // created and modified
    be16(head, 0);
    be16(head, 0);
    be16(head, 700);
    be16(head, 900);
    be16(head, 0);  // mac style
    be16(head, 8);  // smallest readable size
    be16(head, 2);
    be16(head, 0);  // short loca offsets
    be16(head, 0);

    std::string hhea;
    be32(hhea, 0x00010000);
    be16(hhea, 900);                      // ascender
    be16(hhea, unsigned(-200) & 0xFFFF);  // descender
    be16(hhea, 0);
    be16(hhea, 800);  // widest advance
    be16(hhea, 0);
    be16(hhea, 0);
    be16(hhea, 700);
    be16(hhea, 1);
    be16(hhea, 0);
    for (int i = 0; i < 5; ++i)
        be16(hhea, 0);
    be16(hhea, 0);
    be16(hhea, glyphCount);

    std::string hmtx;
    const unsigned advances[] = {600, 300, 700, 800};
    for (unsigned advance : advances)
    {
        be16(hmtx, advance);
        be16(hmtx, 0);
    }

    std::string maxp;
    be32(maxp, 0x00010000);
    be16(maxp, glyphCount);
    be16(maxp, 4);  // most points in a glyph
    be16(maxp, 1);  // most contours
    be16(maxp, 0);
    be16(maxp, 0);
    be16(maxp, 2);  // zones
    for (int i = 0; i < 8; ++i)
        be16(maxp, 0);

    // Format 4: ' ' to glyph 1, 'A' and 'B' to glyphs 2 and 3, and the
    // closing segment at 0xFFFF.
    const unsigned starts[] = {0x20, 0x41, 0xFFFF};
    const unsigned ends[] = {0x20, 0x42, 0xFFFF};
    const unsigned deltas[] = {(1u - 0x20) & 0xFFFF, (2u - 0x41) & 0xFFFF, 1};
    std::string sub;
    be16(sub, 4);
    be16(sub, 16 + 8 * 3);
    be16(sub, 0);
    be16(sub, 6);  // segments x 2
    be16(sub, 4);
    be16(sub, 1);
    be16(sub, 2);
    for (unsigned e : ends)
        be16(sub, e);
    be16(sub, 0);
    for (unsigned s : starts)
        be16(sub, s);
    for (unsigned d : deltas)
        be16(sub, d);
    for (int i = 0; i < 3; ++i)
        be16(sub, 0);
    std::string cmap;
    be16(cmap, 0);
    be16(cmap, 1);
    be16(cmap, 3);  // Windows, Unicode
    be16(cmap, 1);
    be32(cmap, 12);
    cmap += sub;

    const std::string family = std::string("\0T\0i\0n\0y", 8);
    std::string name;
    be16(name, 0);
    be16(name, 1);
    be16(name, 6 + 12);
    for (unsigned v : {3u, 1u, 0x409u, 1u, unsigned(family.size()), 0u})
        be16(name, v);
    name += family;

    std::string post;
    be32(post, 0x00030000);  // no glyph names
    for (int i = 0; i < 7; ++i)
        be32(post, 0);

    // In tag order, as the table directory wants them.
    const std::vector<std::pair<std::string, std::string>> tables = {
        {"cmap", cmap}, {"glyf", glyf}, {"head", head}, {"hhea", hhea}, {"hmtx", hmtx},
        {"loca", loca}, {"maxp", maxp}, {"name", name}, {"post", post},
    };
    std::string file;
    be32(file, 0x00010000);
    be16(file, unsigned(tables.size()));
    be16(file, 128);  // search range for 9 tables: 8 x 16
    be16(file, 3);
    be16(file, unsigned(tables.size()) * 16 - 128);
    uint32_t offset = uint32_t(12 + 16 * tables.size());
    std::string body;
    for (const auto& [tag, table] : tables)
    {
        file += tag;
        be32(file, checksum(table));
        be32(file, offset + uint32_t(body.size()));
        be32(file, uint32_t(table.size()));
        body += table;
        body.resize((body.size() + 3) / 4 * 4, '\0');
    }
    return file + body;
}

}  // namespace tinyfont

#endif
