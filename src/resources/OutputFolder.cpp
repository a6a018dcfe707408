/*
 * Turns a bare file name into a path under the output folder, making that folder on demand. The
 * name is judged before the disk is touched, so a refused name creates nothing. Each refusal fills
 * the reason and returns an empty string.
 */
#include "resources/OutputFolder.h"

#include <filesystem>
#include <system_error>

#include "resources/DataPath.h"

namespace fs = std::filesystem;

namespace
{
const char* const kOutputFolder = "output";
}  // namespace

std::string outputFilePath(const std::string& name, std::string& reason)
{
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
        name.find('\\') != std::string::npos)
    {
        reason = "\"" + name + "\" is not a plain file name";
        return std::string();
    }
    std::error_code error;
    // symlink_status examines the entry itself, so a dangling link counts as existing and
    // create_directory is not tried over it.
    const fs::file_status status = fs::symlink_status(kOutputFolder, error);
    if (!fs::exists(status))
    {
        fs::create_directory(kOutputFolder, error);
        if (error)
        {
            reason = std::string("the folder ") + kOutputFolder + " cannot be made (" + error.message() + ")";
            return std::string();
        }
    }
    const std::string path = std::string(kOutputFolder) + "/" + name;
    // A link is followed only where it stays inside the data folder.
    if (!fs::is_directory(kOutputFolder, error) || !isInsideDataFolderQuiet(path))
    {
        reason = std::string("\"") + kOutputFolder + "\" is not a folder inside the data folder";
        return std::string();
    }
    return path;
}
