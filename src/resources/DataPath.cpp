#include "resources/DataPath.h"

#include <filesystem>
#include <iostream>
#include <system_error>

namespace fs = std::filesystem;

bool isInsideDataFolderQuiet(const std::string& path)
{
    if (path.empty())
        return false;
    fs::path requested(path);
    if (requested.is_absolute() || requested.has_root_name())
        return false;

    std::error_code ec;
    fs::path root = fs::canonical(fs::current_path(ec), ec);
    if (ec)
        return false;
    // weakly_canonical follows the links of the part that exists and
    // normalises the rest, so a link that points out of the folder and a
    // not-yet-written file below a ".." are judged alike.
    fs::path resolved = fs::weakly_canonical(root / requested, ec);
    if (ec)
        return false;

    fs::path relative = resolved.lexically_relative(root);
    if (relative.empty())
        return false;
    if (relative == ".")
        return true;
    return *relative.begin() != "..";
}

bool isInsideDataFolder(const std::string& path)
{
    if (isInsideDataFolderQuiet(path))
        return true;
    std::cout << "Refused path outside the data folder: \"" << path << "\"" << std::endl;
    return false;
}
