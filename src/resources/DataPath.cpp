#include "resources/DataPath.h"

#include <filesystem>
#include <iostream>
#include <system_error>

#include "resources/Log.h"

namespace fs = std::filesystem;

namespace
{

// Symbolic links followed by hand before a path is given up as unresolvable.
constexpr int kMaxLinkHops = 16;

bool resolvesInside(const fs::path& root, const fs::path& candidate, int hops)
{
    std::error_code ec;
    // weakly_canonical follows the links of the part that exists and
    // normalises the rest, so a not-yet-written file below a ".." is judged
    // by where it would be.
    fs::path resolved = fs::weakly_canonical(candidate, ec);
    if (ec)
        return false;
    fs::path relative = resolved.lexically_relative(root);
    if (relative.empty() || *relative.begin() == "..")
        return false;

    // It stops, though, at a link whose target does not exist (yet): a file
    // written through it would land wherever the link points. The existing
    // part is free of links, so the first link found is that one.
    fs::path prefix;
    for (auto part = resolved.begin(); part != resolved.end(); ++part)
    {
        prefix /= *part;
        if (!fs::is_symlink(fs::symlink_status(prefix, ec)))
            continue;
        if (hops == 0)
            return false;
        fs::path target = fs::read_symlink(prefix, ec);
        if (ec)
            return false;
        if (target.is_relative())
            target = prefix.parent_path() / target;
        for (auto rest = std::next(part); rest != resolved.end(); ++rest)
            target /= *rest;
        return resolvesInside(root, target, hops - 1);
    }
    return true;
}

}  // namespace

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
    return resolvesInside(root, root / requested, kMaxLinkHops);
}

bool isInsideDataFolder(const std::string& path)
{
    if (isInsideDataFolderQuiet(path))
        return true;
    logFileProblem("", "Refused path outside the data folder: \"", path, "\"");
    return false;
}
