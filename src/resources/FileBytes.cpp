#include "resources/FileBytes.h"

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
    if (length > 0 && !file.read(reinterpret_cast<char*>(bytes.data()), length))
    {
        bytes.clear();
        reason = "cannot read the file";
        return false;
    }
    return true;
}
