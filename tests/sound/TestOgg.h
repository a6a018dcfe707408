#ifndef LINDORA_TESTS_SOUND_TESTOGG_H
#define LINDORA_TESTS_SOUND_TESTOGG_H

#include <cstdint>
#include <string>
#include <vector>

#include "TestSupport.h"

// Ogg Vorbis files for the tests: small ones made by a sound tool and kept
// in tests/fixtures/sound/ (see the README there), and the page surgery that
// damages them in the ways that matter.
namespace testogg
{

inline std::string fixture(const std::string& name)
{
    return readFile(std::string(LINDORA_SOURCE_DIR) + "/tests/fixtures/sound/" + name);
}

// Byte offsets in a page, from its start.
constexpr size_t kFlags = 5;
constexpr size_t kSerial = 14;
constexpr size_t kSequence = 18;
constexpr size_t kChecksum = 22;
constexpr size_t kSegments = 26;
constexpr unsigned char kLastPage = 4;

// The first page holds the 30-byte identification header alone; these are
// offsets of its fields in the file.
constexpr size_t kIdentification = 28;
constexpr size_t kChannels = kIdentification + 11;
constexpr size_t kRate = kIdentification + 12;

struct Page
{
    size_t offset;
    size_t size;
};

// The pages of a file, in order, as far as they are whole.
inline std::vector<Page> pages(const std::string& ogg)
{
    std::vector<Page> result;
    size_t offset = 0;
    while (offset + 27 <= ogg.size() && ogg.compare(offset, 4, "OggS") == 0)
    {
        const unsigned segments = uint8_t(ogg[offset + kSegments]);
        if (offset + 27 + segments > ogg.size())
            break;
        size_t size = 27 + segments;
        for (unsigned i = 0; i < segments; ++i)
            size += uint8_t(ogg[offset + 27 + i]);
        if (offset + size > ogg.size())
            break;
        result.push_back({offset, size});
        offset += size;
    }
    return result;
}

// Ogg's CRC-32: polynomial 0x04C11DB7, not reflected, over the page with its
// checksum field zeroed.
inline uint32_t checksum(const std::string& page)
{
    uint32_t crc = 0;
    for (size_t i = 0; i < page.size(); ++i)
    {
        const uint8_t byte = (i >= kChecksum && i < kChecksum + 4) ? 0 : uint8_t(page[i]);
        crc ^= uint32_t(byte) << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

// Makes the page at `offset` whole again after an edit, so that only what
// the edit meant to break is broken.
inline void reseal(std::string& ogg, const Page& page)
{
    const uint32_t crc = checksum(ogg.substr(page.offset, page.size));
    for (int i = 0; i < 4; ++i)
        ogg[page.offset + kChecksum + i] = char((crc >> (8 * i)) & 0xFF);
}

// Every whole page's checksum made right, so that damage inside a page
// reaches the decoder instead of costing the page.
inline void resealAll(std::string& ogg)
{
    for (const Page& page : pages(ogg))
        reseal(ogg, page);
}

}  // namespace testogg

#endif
