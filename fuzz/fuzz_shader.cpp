// The shader preprocessor (includes and #ifdef regions) on a small set of
// files. The input is cut at zero bytes: the first piece holds the defines,
// one per line; the next ones become the files below, an absent piece an
// absent file. Includes can only reach them, the refused paths (absolute,
// "..", the link "out" leading out of the data folder) and the missing ones.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "Graphics/LoadShader.h"

namespace fs = std::filesystem;

namespace
{

const char* const kFiles[] = {"Shaders/main.vert", "Shaders/common.glsl", "Shaders/lib/a.glsl", "Shaders/lib/b.glsl"};
const char* const kOutsideMark = "OUTSIDE_THE_DATA_FOLDER";

std::vector<std::string> pieces(const uint8_t* data, size_t size)
{
    std::vector<std::string> result(1);
    for (size_t i = 0; i < size; ++i)
    {
        if (data[i] == 0)
            result.emplace_back();
        else
            result.back() += static_cast<char>(data[i]);
    }
    return result;
}

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        result.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return result;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::initialize(argc, argv);
    const std::string mark = std::string(kOutsideMark) + "\n";
    fuzz::writeFile("../outside/secret.glsl", mark);
    fuzz::writeFile("../secret.glsl", mark);
    std::error_code ec;
    fs::create_directories("Shaders/lib", ec);
    fs::create_symlink("../../outside", "Shaders/out", ec);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<std::string> parts = pieces(data, size);
    const size_t files = sizeof kFiles / sizeof kFiles[0];
    for (size_t i = 0; i < files; ++i)
    {
        if (i + 1 < parts.size())
            fuzz::writeFile(kFiles[i], parts[i + 1]);
        else
        {
            std::error_code ec;
            fs::remove(kFiles[i], ec);
        }
    }

    std::string code;
    ShaderLoader::loadShaderCode(kFiles[0], code, lines(parts[0]));
    const std::string input(reinterpret_cast<const char*>(data), size);
    if (code.find(kOutsideMark) != std::string::npos && input.find(kOutsideMark) == std::string::npos)
        fuzz::fail("an include read a file outside the data folder");
    return 0;
}
