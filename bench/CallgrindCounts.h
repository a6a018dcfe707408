#ifndef LINDORA_BENCH_CALLGRINDCOUNTS_H
#define LINDORA_BENCH_CALLGRINDCOUNTS_H

// Reading this process's own callgrind dumps (CALLGRIND_DUMP_STATS_AT):
// the instructions of the dumped thread and, per OpenGL entry point, the
// calls made into the driver from outside it with their inclusive cost, so
// that a benchmark can tell its own instructions from the driver's.

#include <dirent.h>
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <GL/glew.h>  // before GLFW's gl.h
#include <GLFW/glfw3.h>

namespace callgrind
{

struct CallCost
{
    uint64_t calls = 0;
    uint64_t inclusive = 0;
};

struct Counts
{
    uint64_t total = 0;                       // every instruction of the dumped thread(s)
    std::map<std::string, CallCost> driver;  // calls from outside the driver into it, by entry point
    bool oneThread = false;                  // the main thread alone (--separate-threads=yes)
};

// OpenGL dispatch, Mesa and what Mesa runs on. Code outside any file ("???")
// is made at run time, and here only the driver makes code: the dispatch
// stubs that GLEW's pointers lead to and llvmpipe's compiled shaders.
inline bool isDriverObject(const std::string& object)
{
    if (object == "???")
        return true;
    const std::string name = object.substr(object.find_last_of('/') + 1);
    for (const char* part : {"libGL", "libOpenGL", "libEGL", "libglapi", "libgallium", "_dri.so", "libLLVM",
                             "libdrm", "libxcb", "libX11", "libglfw"})
        if (name.find(part) != std::string::npos)
            return true;
    return false;
}

// Callgrind's compressed names: "(id) name" defines, "(id)" refers.
inline std::string resolveName(const std::string& text, std::map<std::string, std::string>& names)
{
    if (text.empty() || text[0] != '(')
        return text;
    const size_t close = text.find(')');
    if (close == std::string::npos)
        return text;
    const std::string id = text.substr(0, close + 1);
    if (close + 1 < text.size())
        names[id] = text.substr(std::min(text.size(), close + 2));
    return names[id];
}

// The first event of a cost line (Ir) after its position columns.
inline uint64_t firstEvent(const std::string& line, int positions)
{
    std::istringstream in(line);
    std::string token;
    for (int i = 0; i < positions && in >> token; ++i)
    {
    }
    uint64_t value = 0;
    in >> value;
    return value;
}

inline bool parseDump(const std::string& path, Counts& counts)
{
    std::ifstream in(path);
    if (!in)
        return false;
    std::map<std::string, std::string> objects, functions;
    std::string line, object, calleeObject, callee;
    int positions = 1;
    bool callCostNext = false;
    uint64_t calls = 0;
    while (std::getline(in, line))
    {
        if (callCostNext)
        {
            callCostNext = false;
            const std::string& target = calleeObject.empty() ? object : calleeObject;
            if (isDriverObject(target) && !isDriverObject(object))
            {
                CallCost& cost = counts.driver[callee];
                cost.calls += calls;
                cost.inclusive += firstEvent(line, positions);
            }
            calleeObject.clear();
            continue;
        }
        auto value = [&line](size_t prefix) { return line.substr(prefix); };
        if (line.rfind("ob=", 0) == 0)
            object = resolveName(value(3), objects);
        else if (line.rfind("cob=", 0) == 0)
            calleeObject = resolveName(value(4), objects);
        else if (line.rfind("fn=", 0) == 0)
            resolveName(value(3), functions);
        else if (line.rfind("cfn=", 0) == 0)
            callee = resolveName(value(4), functions);
        else if (line.rfind("calls=", 0) == 0)
        {
            calls = std::strtoull(line.c_str() + 6, nullptr, 10);
            callCostNext = true;
        }
        else if (line.rfind("positions:", 0) == 0)
        {
            std::istringstream words(value(10));
            std::string word;
            positions = 0;
            while (words >> word)
                ++positions;
        }
        else if (line.rfind("totals:", 0) == 0 || (line.rfind("summary:", 0) == 0 && counts.total == 0))
            counts.total = std::strtoull(line.c_str() + line.find(':') + 1, nullptr, 10);
        else if (line.rfind("thread:", 0) == 0)
            counts.oneThread = true;
    }
    return true;
}

// Callgrind names an entry point it has no symbol for (the dispatch stubs
// that GLEW's pointers lead to) by its address, absolute or within its
// object; this tells the OpenGL name for either.
inline std::string entryPointName(const std::string& callee)
{
    static std::map<std::string, std::string> names;
    if (names.empty())
        for (const char* name :
             {"glGetUniformLocation", "glUseProgram", "glUniform1i", "glUniform1f", "glUniform3f", "glUniform4f",
              "glUniformMatrix4fv", "glBindBuffer", "glBufferSubData", "glEnableVertexAttribArray",
              "glDisableVertexAttribArray", "glVertexAttribPointer", "glActiveTexture", "glBindTexture",
              "glDrawElements", "glEnable", "glDisable", "glClear", "glGetUniformIndices", "glGetActiveUniformsiv"})
        {
            const uintptr_t address = reinterpret_cast<uintptr_t>(glfwGetProcAddress(name));
            Dl_info info{};
            char text[32];
            std::snprintf(text, sizeof text, "0x%016jx", uintmax_t(address));
            names[text] = name;
            if (address != 0 && dladdr(reinterpret_cast<void*>(address), &info) != 0)
            {
                std::snprintf(text, sizeof text, "0x%016jx",
                              uintmax_t(address - reinterpret_cast<uintptr_t>(info.dli_fbase)));
                names[text] = name;
            }
        }
    const auto known = names.find(callee);
    return known == names.end() ? callee : known->second;
}

// The dump of this process labelled `label`: the main thread's file when
// callgrind split the threads, else the one file. Both places callgrind is
// usually told to write to are searched; the files are removed once read
// unless `keep` (for callgrind_annotate).
inline bool readDump(const std::string& label, Counts& counts, bool keep)
{
    const std::string pid = std::to_string(getpid());
    std::string chosen;
    std::vector<std::string> matching;
    for (const char* folder : {".", "/tmp"})
    {
        DIR* dir = opendir(folder);
        if (dir == nullptr)
            continue;
        while (dirent* entry = readdir(dir))
        {
            const std::string name = entry->d_name;
            if (name.find("callgrind") == std::string::npos || name.find(pid) == std::string::npos)
                continue;
            const std::string path = std::string(folder) + "/" + name;
            std::ifstream in(path);
            std::string line;
            bool ours = false, labelled = false;
            for (int i = 0; i < 16 && std::getline(in, line); ++i)
            {
                ours = ours || line == "pid: " + pid;
                labelled = labelled || line == "desc: Trigger: Client Request: " + label;
            }
            if (!ours || !labelled)
                continue;
            matching.push_back(path);
            const bool mainThread = name.size() > 3 && name.compare(name.size() - 3, 3, "-01") == 0;
            if (chosen.empty() || mainThread)
                chosen = path;
        }
        closedir(dir);
    }
    const bool parsed = !chosen.empty() && parseDump(chosen, counts);
    for (const std::string& path : matching)
    {
        if (keep)
            std::printf("callgrind dump kept: %s\n", path.c_str());
        else
            std::remove(path.c_str());
    }
    return parsed;
}

}  // namespace callgrind

#endif
