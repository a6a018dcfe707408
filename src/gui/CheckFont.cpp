/*
 * Checks that a font's table directory and the tables it lists fit inside the file, without
 * looking into the tables. checkFontFile reads the bytes and hands them to checkFontData, which
 * stops at the first fault and words the reason. Each size test comes before the reads that depend
 * on it.
 */
#include "gui/CheckFont.h"

#include <cstdint>
#include <vector>

#include "resources/FileBytes.h"

namespace
{

constexpr size_t kHeaderBytes = 12;
constexpr size_t kTableRecordBytes = 16;

// Font files store numbers high byte first. Each byte is widened before its shift, so a high bit
// never lands in a signed int's sign.
uint32_t be32(const unsigned char* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// Unprintable bytes become '?', so a damaged tag cannot garble the message.
std::string tagText(const unsigned char* p)
{
    std::string tag;
    for (int i = 0; i < 4; ++i)
        tag += (p[i] >= 0x20 && p[i] < 0x7F) ? char(p[i]) : '?';
    return tag;
}

}  // namespace

bool checkFontData(const unsigned char* data, size_t size, std::string& reason)
{
    if (size < kHeaderBytes)
    {
        reason = "is " + std::to_string(size) + " bytes, too short for a font";
        return false;
    }
    const uint32_t version = be32(data);
    // A collection's header has another layout, so it leaves before the table count is read.
    if (version == 0x74746366u)  // "ttcf"
        return true;
    if (version != 0x00010000u && version != 0x74727565u && version != 0x4F54544Fu)  // "true", "OTTO"
    {
        reason = "is not a TrueType or OpenType font";
        return false;
    }
    const size_t tables = (size_t(data[4]) << 8) | data[5];
    // Ten tables, for example, need 12 + 10 * 16 = 172 bytes.
    if (tables == 0 || kHeaderBytes + tables * kTableRecordBytes > size)
    {
        reason = "is a font cut short in its table directory (" + std::to_string(tables) + " tables)";
        return false;
    }
    for (size_t i = 0; i < tables; ++i)
    {
        const unsigned char* record = data + kHeaderBytes + i * kTableRecordBytes;
        // Offset plus length is summed in 64 bits; in 32 bits a huge pair could wrap round to a
        // small end and pass.
        const uint64_t end = uint64_t(be32(record + 8)) + be32(record + 12);
        if (end > size)
        {
            reason = "is a font cut short: its '" + tagText(record) + "' table ends at byte " + std::to_string(end) +
                     ", the file has " + std::to_string(size);
            return false;
        }
    }
    return true;
}

bool checkFontFile(const std::string& path, std::string& reason)
{
    std::vector<unsigned char> bytes;
    if (!readFileBytes(path, kMaxFontBytes, bytes, reason))
        return false;
    return checkFontData(bytes.data(), bytes.size(), reason);
}
