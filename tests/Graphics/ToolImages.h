#ifndef LINDORA_TESTS_GRAPHICS_TOOLIMAGES_H
#define LINDORA_TESTS_GRAPHICS_TOOLIMAGES_H

// The images of tests/fixtures/images, as an image tool saves them (see
// make.sh there), with the picture each holds: 16x16, four 8x8 quadrants.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "TestImages.h"

namespace toolimages
{

enum Picture
{
    COLOURS,       // red, green / blue, yellow
    COLOURS_HOLE,  // the same, the yellow quadrant fully transparent
    GREYS,         // 0, 85 / 170, 255
};

struct ToolImage
{
    const char* file;
    Picture picture;
    int tolerance;  // per channel: the lossy formats
};

const ToolImage TOOL_IMAGES[] = {
    {"p-interlaced.png", COLOURS, 0},       {"p-rgb16-interlaced.png", COLOURS, 0},
    {"p-rgba16.png", COLOURS_HOLE, 0},      {"p-palette-trns.png", COLOURS_HOLE, 0},
    {"p-grey-interlaced.png", GREYS, 0},    {"p-grey16.png", GREYS, 0},
    {"b-v5-4bit.bmp", COLOURS, 0},          {"b-v5-24.bmp", COLOURS, 0},
    {"b-v5-32.bmp", COLOURS_HOLE, 0},       {"b-v5-grey.bmp", GREYS, 0},
    {"j-baseline.jpg", COLOURS, 24},        {"j-420.jpg", COLOURS, 40},
    {"j-progressive.jpg", COLOURS, 40},     {"j-grey.jpg", GREYS, 8},
    {"t-cmap.tga", COLOURS, 0},             {"t-cmap-rle.tga", COLOURS, 0},
    {"t-rgb.tga", COLOURS, 0},              {"t-rgb-rle.tga", COLOURS, 0},
    {"t-rgb-topleft.tga", COLOURS, 0},      {"t-rgba-rle.tga", COLOURS_HOLE, 0},
    {"t-grey.tga", GREYS, 0},               {"t-grey-rle.tga", GREYS, 0},
};

constexpr unsigned SIZE = 16;

// The colour at (x, y), y counting from the top row. A transparent texel's
// colour is left to the file: only its alpha is compared.
inline testimages::Rgba expected(Picture picture, unsigned x, unsigned y)
{
    const unsigned row = y < SIZE / 2 ? 0 : 1;
    const unsigned column = x < SIZE / 2 ? 0 : 1;
    if (picture == GREYS)
    {
        const uint8_t grey = uint8_t(85 * (2 * row + column));
        return {grey, grey, grey, 255};
    }
    if (picture == COLOURS_HOLE && row == 1 && column == 1)
        return {0, 0, 0, 0};
    return testimages::QUADRANT_COLOURS[row][column];
}

// Where the RGBA texels `texels` (top row first) differ from the picture
// by more than the tolerance: "" when nowhere. Texels next to a quadrant
// edge are left out for the lossy formats, whose blocks blur the edge.
inline std::string compare(const ToolImage& image, const unsigned char* texels)
{
    for (unsigned y = 0; y < SIZE; ++y)
        for (unsigned x = 0; x < SIZE; ++x)
        {
            const bool nearEdge = (x % 8 == 0 || x % 8 == 7 || y % 8 == 0 || y % 8 == 7);
            if (image.tolerance != 0 && nearEdge)
                continue;
            const testimages::Rgba want = expected(image.picture, x, y);
            const unsigned char* got = texels + (size_t(y) * SIZE + x) * 4;
            const int channels = want.a == 0 ? 1 : 4;
            const int wanted[4] = {want.a, want.r, want.g, want.b};
            const int had[4] = {got[3], got[0], got[1], got[2]};
            for (int c = 0; c < channels; ++c)
                if (std::abs(wanted[c] - had[c]) > image.tolerance)
                    return std::string(image.file) + ": texel (" + std::to_string(x) + ", " + std::to_string(y) +
                           ") is " + std::to_string(had[1]) + "," + std::to_string(had[2]) + "," +
                           std::to_string(had[3]) + "," + std::to_string(had[0]) + ", expected " +
                           std::to_string(wanted[1]) + "," + std::to_string(wanted[2]) + "," +
                           std::to_string(wanted[3]) + "," + std::to_string(wanted[0]);
        }
    return "";
}

}  // namespace toolimages

#endif
