/*
 * Loads a whole file under a size cap and matches file name endings.
 */
#include "resources/FileBytes.h"

#include <cctype>
#include <cstring>
#include <fstream>

bool readFileBytes(const std::string& path, size_t maxBytes, std::vector<unsigned char>& bytes, std::string& reason)
{
    bytes.clear();
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file)
    {
        reason = "cannot open the file";
        return false;
    }
    // The file was opened at its end, so this position is its length.
    const std::streamoff length = file.tellg();
    if (length < 0)
    {
        reason = "cannot read the file";
        return false;
    }
    // Measured before anything is allocated.
    if (uint64_t(length) > maxBytes)
    {
        reason = "is a file of " + std::to_string(length) + " bytes, more than the " + std::to_string(maxBytes) +
                 " accepted";
        return false;
    }
    bytes.resize(static_cast<size_t>(length));
    file.seekg(0);
    // An empty file succeeds with an empty vector. A read that comes up short of the measured
    // length counts as a failure, and no partial content is kept.
    if (length > 0 && !file.read(reinterpret_cast<char*>(bytes.data()), length))
    {
        bytes.clear();
        reason = "cannot read the file";
        return false;
    }
    return true;
}

bool hasSuffixIgnoringCase(const std::string& name, const char* suffix)
{
    const size_t n = std::strlen(suffix);
    if (name.size() < n)
        return false;
    // Only the name is lowered, so a suffix with capitals never matches. The cast matters because
    // tolower is undefined for negative char values.
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(name[name.size() - n + i])) != suffix[i])
            return false;
    return true;
}
