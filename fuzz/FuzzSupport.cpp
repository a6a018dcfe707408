/*
 * Gives a fuzzing process a temporary folder of its own to work in, plus the file writing, failure
 * reporting and path check used there. Start-up rewrites the command line while the starting
 * directory is still current, then makes the folder, registers its removal and changes into its
 * data subfolder. From then on a relative path means one under that subfolder. The folder's path
 * sits in one file-level string, shared by the accessor and the exit handler.
 */
#include "FuzzSupport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <vector>

namespace fs = std::filesystem;

namespace
{

std::string root;

// libFuzzer options whose value is a file or a folder. Relative ones would
// be read or written inside the temporary data folder after the change of
// working directory.
const char* const kPathOptions[] = {"artifact_prefix", "exact_artifact_path", "dict", "merge_control_file",
                                    "features_dir", "mutation_graph_file", "data_flow_trace"};

std::string absolute(const std::string& path)
{
    std::error_code ec;
    const fs::path result = fs::absolute(path, ec);
    return ec ? path : result.string();
}

// Rewrites the argument list in place; the strings live until exit, as
// libFuzzer reads them after this returns.
void absolutizeArguments(int* argc, char*** argv)
{
    static std::vector<std::string> storage;
    static std::vector<char*> pointers;
    bool artifactPrefix = false;
    storage.assign(*argv, *argv + *argc);
    for (size_t i = 1; i < storage.size(); ++i)
    {
        std::string& arg = storage[i];
        if (arg.empty())
            continue;
        if (arg[0] != '-')
        {
            // No leading dash means a path: started in /work, "corpus" becomes "/work/corpus".
            arg = absolute(arg);
            continue;
        }
        const size_t equals = arg.find('=');
        if (equals == std::string::npos)
            continue;
        const std::string name = arg.substr(1, equals - 1);
        for (const char* option : kPathOptions)
        {
            if (name != option)
                continue;
            // Only the value changes: "-dict=words.txt" started in /work becomes
            // "-dict=/work/words.txt".
            arg = "-" + name + "=" + absolute(arg.substr(equals + 1));
            artifactPrefix = artifactPrefix || name == "artifact_prefix" || name == "exact_artifact_path";
        }
    }
    // The prefix is glued directly onto the artifact's name, so it needs the closing slash to mean
    // a folder.
    if (!artifactPrefix)
        storage.push_back("-artifact_prefix=" + absolute(".") + "/");
    pointers.clear();
    // Pointers are taken only once storage has stopped growing, as a reallocation would move the
    // strings and leave them dangling.
    for (std::string& arg : storage)
        pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    *argc = static_cast<int>(storage.size());
    *argv = pointers.data();
}

void removeTempRoot()
{
    if (root.empty())
        return;
    std::error_code ec;
    fs::remove_all(root, ec);
}

}  // namespace

namespace fuzz
{

void initialize(int* argc, char*** argv)
{
    absolutizeArguments(argc, argv);

    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/lindora-fuzz-XXXXXX";
    // mkdtemp replaces the X's in place, so pattern holds the real folder name afterwards.
    if (mkdtemp(pattern.data()) == nullptr)
    {
        std::perror("mkdtemp");
        std::exit(1);
    }
    root = pattern;
    // Registered before the data folder is made, so the error exit below removes the temporary
    // folder too.
    std::atexit(removeTempRoot);
    const std::string data = root + "/data";
    std::error_code ec;
    fs::create_directories(data, ec);
    if (ec || chdir(data.c_str()) != 0)
    {
        std::fprintf(stderr, "cannot enter the data folder %s\n", data.c_str());
        std::exit(1);
    }
    // The OpenGL driver keeps compiled shaders in the user's cache folder:
    // a fuzzer writes nothing outside its own temporary folder.
    setenv("MESA_SHADER_CACHE_DIR", (root + "/shader-cache").c_str(), 1);
    if (std::getenv("LINDORA_FUZZ_LOG") == nullptr)
        std::cout.setstate(std::ios::badbit);
}

const std::string& tempRoot()
{
    return root;
}

void writeFile(const std::string& path, const uint8_t* data, size_t size)
{
    const fs::path parent = fs::path(path).parent_path();
    std::error_code ec;
    if (!parent.empty())
        fs::create_directories(parent, ec);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    // A failed open also leaves the stream in a failed state, so this one test covers opening and
    // writing.
    if (!file)
        fail("cannot write " + path + " in the data folder");
}

void writeFile(const std::string& path, const std::string& text)
{
    writeFile(path, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

void fail(const std::string& what)
{
    std::fprintf(stderr, "\n== broken promise: %s\n", what.c_str());
    std::abort();
}

bool resolvesInside(const std::string& path)
{
    std::error_code ec;
    const fs::path data = fs::canonical(fs::current_path(), ec);
    const fs::path resolved = fs::weakly_canonical(data / path, ec);
    if (ec)
        return true;  // nothing there to read
    const fs::path relative = resolved.lexically_relative(data);
    // With data at /t/data, /t/data/a gives "a" (inside) and /t/database gives "../database"
    // (outside), which a plain prefix comparison would confuse.
    return !relative.empty() && *relative.begin() != "..";
}

}  // namespace fuzz
