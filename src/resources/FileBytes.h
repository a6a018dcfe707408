#ifndef LINDORA_RESOURCES_FILEBYTES_H
#define LINDORA_RESOURCES_FILEBYTES_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What the input checkers share: the whole file in memory, read only when it
// is no larger than the checker's cap (a hostile size must not become an
// allocation), and the integer fields of binary formats.

// Reads the whole file into `bytes` when it holds at most `maxBytes` bytes.
// Otherwise returns false with `reason`, worded to follow the file's name in
// a log line: "cannot open the file", "cannot read the file" or
// "is a file of N bytes, more than the M accepted".
bool readFileBytes(const std::string& path, size_t maxBytes, std::vector<unsigned char>& bytes, std::string& reason);

// Whether `name` ends in `suffix` (given in lower case), whatever the case of
// its letters: how checkers tell a format that has no magic by its name.
bool hasSuffixIgnoringCase(const std::string& name, const char* suffix);

// Unsigned fields at `p`; the caller has made sure the bytes are there.
inline uint16_t readLE16(const unsigned char* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

inline uint32_t readLE32(const unsigned char* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

inline uint32_t readBE32(const unsigned char* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

#endif
