/*
 * Gives tests disposable folders and temporary working directories, each undone by a destructor,
 * plus helpers that read files and build paths and a bus config. The working directory belongs to
 * the whole process, so nested changes must end in reverse order.
 */
#include "TestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <unistd.h>

namespace fs = std::filesystem;

TempDir::TempDir()
{
    std::string pattern = (fs::temp_directory_path() / "lindora-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so `pattern` holds the real name afterwards.
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    _path = fs::canonical(pattern).string();
}

TempDir::~TempDir()
{
    // The error code keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(_path, ec);
}

PrivateDataFolder::PrivateDataFolder(const std::string& from, std::initializer_list<const char*> copied)
{
    for (const char* folder : copied)
    {
        const fs::path to = fs::path(_dir.path()) / folder;
        fs::create_directories(to.parent_path());
        fs::copy(fs::path(from) / folder, to, fs::copy_options::recursive);
    }
    // Entered last, so that a relative `from` is still resolved against the caller's working
    // directory.
    _inside = std::make_unique<ScopedWorkingDirectory>(_dir.path());
}

std::string ownBusConfig(const std::string& parts)
{
    return "<Gearbox model=\"CityAutomatic\" />\n<Engine model=\"CityDiesel\" />\n"
           "<Object name=\"bus\">\n"
           "  <body model=\"../CityLiner/body.3ds\" textures=\"../CityLiner/textures\" mass=\"10\" />\n" +
           parts + "</Object>\n";
}

void TempDir::write(const std::string& relativePath, const std::string& content) const
{
    fs::path full = fs::path(_path) / relativePath;
    fs::create_directories(full.parent_path());
    std::ofstream out(full, std::ios::binary);
    out << content;
}

ScopedWorkingDirectory::ScopedWorkingDirectory(const std::string& dir)
    : _previous(fs::current_path().string())
{
    fs::current_path(dir);
}

ScopedWorkingDirectory::~ScopedWorkingDirectory()
{
    std::error_code ec;
    fs::current_path(_previous, ec);
}

std::string readFile(const std::string& path)
{
    // A file that cannot be opened reads as an empty string, not an error.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

std::string hostileDir()
{
    return LINDORA_HOSTILE_DIR;
}

std::string toolImageDir()
{
    return std::string(LINDORA_SOURCE_DIR) + "/tests/fixtures/images";
}
