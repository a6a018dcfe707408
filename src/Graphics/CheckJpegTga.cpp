// The JPEG and TGA checks (see CheckImage.h). Both formats go to stb_image,
// which reads past the end of its buffer as zeros: the checks make sure the
// file holds what the header declares, so that nothing is decoded from bytes
// that are not there.
#include <algorithm>
#include <cstdint>
#include <string>

#include "Graphics/CheckImageFormats.h"
#include "resources/FileBytes.h"

namespace imagecheck
{

namespace
{

// A progressive file codes every block again in each scan, so the work of
// one grows with the scans times the blocks; real encoders write about ten.
constexpr unsigned kMaxJpegScans = 100;

uint16_t readBE16(const unsigned char* p)
{
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

uint64_t ceilDiv(uint64_t a, uint64_t b)
{
    return (a + b - 1) / b;
}

struct JpegFrame
{
    bool seen = false;
    bool progressive = false;
    uint64_t width = 0;
    uint64_t height = 0;
    unsigned components = 0;
    unsigned ids[3] = {0, 0, 0};
    unsigned quantTables[3] = {0, 0, 0};
    uint64_t blocks = 0;  // 8x8 blocks of all components together
};

// What the segments so far have defined. stb_image takes its tables and
// coefficients from memory it never clears, so a scan that uses a table no
// segment defined, or a progressive component refined before its first DC
// scan (which clears its blocks), would decode from whatever the heap held.
struct JpegTables
{
    bool dc[4] = {false, false, false, false};
    bool ac[4] = {false, false, false, false};
    bool quant[4] = {false, false, false, false};
    bool started[3] = {false, false, false};  // a component's blocks have been written
};

bool readJpegFrame(const unsigned char* s, size_t length, JpegFrame& frame, std::string& reason)
{
    if (length < 8)
        return refuse(reason, "is a JPEG file with a short frame header");
    if (s[0] != 8)
        return refuse(reason, "is a JPEG file of " + std::to_string(s[0]) + "-bit samples (8 expected)");
    frame.height = readBE16(s + 1);
    frame.width = readBE16(s + 3);
    frame.components = s[5];
    if (frame.height == 0)
        return refuse(reason, "is a JPEG file whose height follows its data (not accepted)");
    if (!checkDimensions(frame.width, frame.height, reason))
        return false;
    if (frame.components != 1 && frame.components != 3)
        return refuse(reason, "is a JPEG file of " + std::to_string(frame.components) +
                                  " components (grey or three colour components expected)");
    if (length != 6 + 3 * size_t(frame.components))
        return refuse(reason, "is a JPEG file with a malformed frame header");
    unsigned maxH = 1, maxV = 1;
    unsigned h[3] = {1, 1, 1}, v[3] = {1, 1, 1};
    for (unsigned c = 0; c < frame.components; ++c)
    {
        const unsigned char* component = s + 6 + 3 * c;
        h[c] = component[1] >> 4;
        v[c] = component[1] & 15;
        if (h[c] < 1 || h[c] > 4 || v[c] < 1 || v[c] > 4 || component[2] > 3)
            return refuse(reason, "is a JPEG file with a malformed frame header");
        frame.ids[c] = component[0];
        frame.quantTables[c] = component[2];
        maxH = std::max(maxH, h[c]);
        maxV = std::max(maxV, v[c]);
    }
    frame.blocks = 0;
    for (unsigned c = 0; c < frame.components; ++c)
    {
        if (maxH % h[c] != 0 || maxV % v[c] != 0)
            return refuse(reason, "is a JPEG file with sampling factors that do not divide each other");
        frame.blocks += ceilDiv(ceilDiv(frame.width * h[c], maxH), 8) * ceilDiv(ceilDiv(frame.height * v[c], maxV), 8);
    }
    frame.seen = true;
    return true;
}

// Each table of a DHT segment: class and slot, sixteen code counts, then
// that many symbols. stb_image 2.27 as Debian ships it writes the symbols
// of a table whose counts add up to more than 256 past the end of its
// arrays, so the tables are walked here.
bool readHuffmanTables(const unsigned char* s, size_t length, JpegTables& tables)
{
    size_t at = 0;
    while (at < length)
    {
        if (length - at < 17 || (s[at] >> 4) > 1 || (s[at] & 15) > 3)
            return false;
        size_t symbols = 0;
        for (int i = 1; i <= 16; ++i)
            symbols += s[at + i];
        if (symbols > 256 || length - at - 17 < symbols)
            return false;
        ((s[at] >> 4) == 0 ? tables.dc : tables.ac)[s[at] & 15] = true;
        at += 17 + symbols;
    }
    return true;
}

// Each table of a DQT segment: precision and slot, then 64 values of 8 or
// 16 bits.
bool readQuantTables(const unsigned char* s, size_t length, JpegTables& tables)
{
    size_t at = 0;
    while (at < length)
    {
        const unsigned precision = s[at] >> 4;
        const size_t bytes = precision == 0 ? 65 : 129;
        if (precision > 1 || (s[at] & 15) > 3 || length - at < bytes)
            return false;
        tables.quant[s[at] & 15] = true;
        at += bytes;
    }
    return true;
}

// A scan header: its components with their table slots, then the spectral
// range and the successive-approximation bits of a progressive scan.
bool readScan(const unsigned char* s, size_t length, const JpegFrame& frame, JpegTables& tables, std::string& reason)
{
    const unsigned count = length >= 1 ? s[0] : 0;
    if (count < 1 || count > frame.components || length != 4 + 2 * size_t(count))
        return refuse(reason, "is a JPEG file with a malformed scan header");
    const unsigned spectralStart = s[1 + 2 * count];
    const unsigned approximationHigh = s[3 + 2 * count] >> 4;
    for (unsigned i = 0; i < count; ++i)
    {
        const unsigned id = s[1 + 2 * i];
        const unsigned dc = s[2 + 2 * i] >> 4;
        const unsigned ac = s[2 + 2 * i] & 15;
        unsigned c = 0;
        while (c < frame.components && frame.ids[c] != id)
            ++c;
        if (c == frame.components)
            return refuse(reason, "is a JPEG file with a scan of a component its frame does not have");
        if (!tables.quant[frame.quantTables[c]])
            return refuse(reason, "is a JPEG file whose scan comes before the quantisation table it needs");
        const bool firstDc = spectralStart == 0 && approximationHigh == 0;
        const bool needsDc = !frame.progressive || firstDc;
        const bool needsAc = !frame.progressive || spectralStart != 0;
        if (dc > 3 || ac > 3 || (needsDc && !tables.dc[dc]) || (needsAc && !tables.ac[ac]))
            return refuse(reason, "is a JPEG file whose scan uses a Huffman table it does not define");
        if (frame.progressive && !firstDc && !tables.started[c])
            return refuse(reason, "is a progressive JPEG file that refines a component before its first DC scan");
        if (!frame.progressive || firstDc)
            tables.started[c] = true;
    }
    return true;
}

}  // namespace

bool checkJpeg(const unsigned char* d, size_t size, ImageInfo& info, std::string& reason)
{
    JpegFrame frame;
    JpegTables tables;
    unsigned scans = 0;
    uint64_t codedBytes = 0;
    size_t at = 2;
    while (true)
    {
        if (at >= size)
            return refuse(reason, "is a JPEG file cut short before its end marker");
        if (d[at] != 0xFF)
            return refuse(reason, "is a JPEG file with stray bytes between its segments");
        while (at < size && d[at] == 0xFF)
            ++at;  // fill bytes may stand before a marker
        if (at >= size)
            return refuse(reason, "is a JPEG file cut short before its end marker");
        const unsigned marker = d[at++];
        if (marker == 0xD9)
            break;
        if ((marker >= 0xD0 && marker <= 0xD7) || marker == 0x01)
            continue;  // no length follows these
        if (marker == 0xD8 || marker == 0x00)
            return refuse(reason, "is a JPEG file with a misplaced marker");
        if (size - at < 2 || readBE16(d + at) < 2 || readBE16(d + at) > size - at)
            return refuse(reason, "is a JPEG file with a segment running past the end of the file");
        const size_t length = readBE16(d + at);
        const unsigned char* segment = d + at + 2;
        if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2)
        {
            if (frame.seen)
                return refuse(reason, "is a JPEG file with more than one frame header");
            frame.progressive = marker == 0xC2;
            if (!readJpegFrame(segment, length - 2, frame, reason))
                return false;
        }
        else if (marker == 0xC4 && !readHuffmanTables(segment, length - 2, tables))
            return refuse(reason, "is a JPEG file with a malformed Huffman table");
        else if (marker == 0xDB && !readQuantTables(segment, length - 2, tables))
            return refuse(reason, "is a JPEG file with a malformed quantisation table");
        else if ((marker >= 0xC3 && marker <= 0xCF) && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
            return refuse(reason, "is a lossless, hierarchical or arithmetic-coded JPEG file "
                                  "(baseline and progressive are accepted)");
        at += length;
        if (marker != 0xDA)
            continue;

        // A scan: its header, then coded data up to the next marker other
        // than a restart (0xFF 0x00 is a coded 0xFF).
        if (!frame.seen)
            return refuse(reason, "is a JPEG file with a scan before its frame header");
        if (!readScan(segment, length - 2, frame, tables, reason))
            return false;
        if (++scans > kMaxJpegScans)
            return refuse(reason, "is a JPEG file of more than " + std::to_string(kMaxJpegScans) + " scans");
        const size_t start = at;
        while (at < size && !(d[at] == 0xFF && at + 1 < size && d[at + 1] != 0x00 &&
                              !(d[at + 1] >= 0xD0 && d[at + 1] <= 0xD7)))
            ++at;
        codedBytes += at - start;
    }
    if (!frame.seen || scans == 0)
        return refuse(reason, "is a JPEG file without a frame header and a scan");
    for (unsigned c = 0; c < frame.components; ++c)
        if (!tables.started[c])
            return refuse(reason, "is a JPEG file with a component that no scan codes");
    // Every block is coded with at least one bit (its DC difference), so a
    // file with fewer bits than blocks declares a size its data cannot
    // fill; the decoder would allocate for all of it (some 600 MiB for a
    // progressive image at the size cap) from a file of a few bytes.
    if (codedBytes * 8 < frame.blocks)
        return refuse(reason, "is a JPEG file of " + std::to_string(codedBytes) + " coded bytes, too few for its " +
                                  std::to_string(frame.width) + "x" + std::to_string(frame.height) + " pixels");
    info.format = "JPEG";
    info.width = unsigned(frame.width);
    info.height = unsigned(frame.height);
    return true;
}

bool checkTga(const unsigned char* d, size_t size, ImageInfo& info, std::string& reason)
{
    if (size < 18)
        return refuse(reason, "is a TGA file too short for its header");
    const unsigned idLength = d[0];
    const unsigned mapType = d[1];
    const unsigned imageType = d[2];
    const unsigned mapFirst = readLE16(d + 3);
    const unsigned mapLength = readLE16(d + 5);
    const unsigned mapBits = d[7];
    const unsigned width = readLE16(d + 12);
    const unsigned height = readLE16(d + 14);
    const unsigned bits = d[16];
    const unsigned descriptor = d[17];
    const bool rle = imageType >= 8;
    const unsigned kind = rle ? imageType - 8 : imageType;  // 1 colour-mapped, 2 true colour, 3 grey
    if (mapType > 1 || (kind != 1 && kind != 2 && kind != 3))
        return refuse(reason, "is a TGA file of image type " + std::to_string(imageType) + " with colour map type " +
                                  std::to_string(mapType) + " (colour-mapped, true-colour or grey expected)");
    if ((kind == 1) != (mapType == 1))
        return refuse(reason, kind == 1 ? "is a colour-mapped TGA file without a colour map"
                                        : "is a true-colour or grey TGA file with a colour map");
    if (!checkDimensions(width, height, reason))
        return false;
    unsigned mapEntryBytes = 0;
    if (kind == 1)
    {
        if (bits != 8 && bits != 16)
            return refuse(reason, "is a colour-mapped TGA file of " + std::to_string(bits) + "-bit indices");
        if (mapBits != 8 && mapBits != 15 && mapBits != 16 && mapBits != 24 && mapBits != 32)
            return refuse(reason, "is a TGA file with colour-map entries of " + std::to_string(mapBits) + " bits");
        // stb_image skips as many bytes as the first entry's index.
        if (mapLength == 0 || mapFirst != 0)
            return refuse(reason, "is a TGA file whose colour map is empty or does not start at entry 0");
        mapEntryBytes = (mapBits + 7) / 8;
    }
    else if (kind == 2 ? bits != 15 && bits != 16 && bits != 24 && bits != 32 : bits != 8 && bits != 16)
        return refuse(reason, "is a " + std::string(kind == 2 ? "true-colour" : "grey") + " TGA file of " +
                                  std::to_string(bits) + " bits per pixel");
    if ((descriptor & 0xC0) != 0)
        return refuse(reason, "is an interleaved TGA file");

    const uint64_t pixelBytes = (bits + 7) / 8;
    const uint64_t pixels = uint64_t(width) * height;
    uint64_t at = 18 + uint64_t(idLength) + uint64_t(mapLength) * mapEntryBytes;
    if (at > size)
        return refuse(reason, "is a TGA file too short for its colour map");
    if (!rle)
    {
        if (size - at < pixels * pixelBytes)
            return refuse(reason, "is a TGA file shorter than its " + std::to_string(width) + "x" +
                                      std::to_string(height) + " pixels need");
    }
    else
    {
        // Each packet: a count byte, then one pixel repeated or that many
        // pixels as they stand. Packets may run across rows.
        uint64_t covered = 0;
        while (covered < pixels)
        {
            if (at >= size)
                return refuse(reason, "is an RLE TGA file whose packets end before its " + std::to_string(width) +
                                          "x" + std::to_string(height) + " pixels");
            const unsigned count = (d[at] & 0x7F) + 1u;
            const uint64_t stored = (d[at] & 0x80) != 0 ? 1 : count;
            ++at;
            if (size - at < stored * pixelBytes)
                return refuse(reason, "is an RLE TGA file whose packets end before its " + std::to_string(width) +
                                          "x" + std::to_string(height) + " pixels");
            at += stored * pixelBytes;
            covered += count;
        }
    }
    info.format = "TGA";
    info.width = width;
    info.height = height;
    info.mirrored = (descriptor & 0x10) != 0;
    return true;
}

}  // namespace imagecheck
