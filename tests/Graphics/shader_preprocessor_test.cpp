/*
 * Runs ShaderLoader::loadShaderCode over a table of small source trees, without GL calls of its
 * own, to pin down how #ifdef regions and #include lines are resolved. cases() builds the table;
 * the test writes each row's files to a new temporary folder, makes it the working directory and
 * compares the return value, the appended code and the log. In the expected code each kept line
 * carries its newline in front, and directives that were acted on leave no line behind.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Graphics/LoadShader.h"
#include "support/TestSupport.h"

namespace
{

struct PreprocessorCase
{
    const char* name;
    std::map<std::string, std::string> files;
    const char* entry;
    std::vector<std::string> defines;
    // Speaks of the entry file alone: a missing or refused include still gives true.
    bool opened;
    std::string code;
    std::string logLine;  // a line the log must hold, or empty
};

// File i holds the line Li and includes file i + 1, so the last one names a file that does not
// exist. The depth case asks for 40 files, so the limit stops the chain well before that.
std::map<std::string, std::string> includeChain(int length)
{
    std::map<std::string, std::string> files;
    for (int i = 0; i < length; ++i)
        files["S/f" + std::to_string(i) + ".glsl"] =
            "L" + std::to_string(i) + "\n#include \"f" + std::to_string(i + 1) + ".glsl\"\n";
    return files;
}

// The entry file sits at depth 0, so a depth limit of 16 keeps 17 files, L0 to L16, and f17 is the
// first one skipped.
std::string includeChainCode(int kept)
{
    std::string code;
    for (int i = 0; i < kept; ++i)
        code += "\nL" + std::to_string(i);
    return code;
}

std::string repeated(const std::string& text, int times)
{
    std::string result;
    for (int i = 0; i < times; ++i)
        result += text;
    return result;
}

std::vector<PreprocessorCase> cases()
{
    // Three rows share this text and differ only in their defines, so nothing else can explain the
    // change in output.
    const std::string fiveLines = "A\n#ifdef SOLID\nB\n#endif\nC\n";
    // Regions do not nest: a later #ifdef replaces the state set by the one before. With only Y
    // defined, the text A, #ifdef X, B, #ifdef Y, C drops B and keeps C. A region left open ends
    // with its own file.
    return {
        {"region kept with its define", {{"S/s.vert", fiveLines}}, "S/s.vert", {"SOLID"}, true, "\nA\nB\nC", ""},
        {"region dropped without it", {{"S/s.vert", fiveLines}}, "S/s.vert", {}, true, "\nA\nC", ""},
        {"define matched case-sensitively", {{"S/s.vert", fiveLines}}, "S/s.vert", {"solid"}, true, "\nA\nC", ""},
        {"second ifdef decides alone",
         {{"S/s.vert", "A\n#ifdef X\nB\n#ifdef Y\nC\n"}}, "S/s.vert", {"Y"}, true, "\nA\nC", ""},
        {"two spaces never match", {{"S/s.vert", "#ifdef  SOLID\nB\n"}}, "S/s.vert", {"SOLID"}, true, "", ""},
        {"bare ifdef has an empty name", {{"S/s.vert", "#ifdef\nB\n#endif\n#ifdef \nC\n"}}, "S/s.vert", {"SOLID"},
         true, "", ""},
        {"empty define matches a bare ifdef", {{"S/s.vert", "#ifdef\nB\n"}}, "S/s.vert", {""}, true, "\nB", ""},
        {"indented directive is text", {{"S/s.vert", " #ifdef X\nB\n"}}, "S/s.vert", {}, true, "\n #ifdef X\nB", ""},
        {"other directives are text", {{"S/s.vert", "#version 330 core\n#define N 2\n#else\n"}}, "S/s.vert", {}, true,
         "\n#version 330 core\n#define N 2\n#else", ""},
        {"carriage returns dropped", {{"S/s.vert", "A\r\n#ifdef X\r\nB\r\n#endif\r\nC\r\n"}}, "S/s.vert", {"X"}, true,
         "\nA\nB\nC", ""},
        {"include from the file's folder",
         {{"S/shader.frag", "A\n#include \"common.glsl\"\nC\n"}, {"S/common.glsl", "B\n"}}, "S/shader.frag", {}, true,
         "\nA\nB\nC", ""},
        {"include from a path without a folder",
         {{"shader.frag", "A\n#include \"common.glsl\"\n"}, {"common.glsl", "B\n"}}, "shader.frag", {}, true,
         "\nA\nB", ""},
        {"include in an inactive region not followed",
         {{"S/s.frag", "#ifdef X\n#include \"missing.glsl\"\n#endif\nA\n"}}, "S/s.frag", {}, true, "\nA", ""},
        {"included file's region ends with it",
         {{"S/s.frag", "#include \"inc.glsl\"\nA\n"}, {"S/inc.glsl", "I\n#ifdef X\nJ\n"}}, "S/s.frag", {}, true,
         "\nI\nA", ""},
        {"missing include logged and skipped", {{"S/s.frag", "A\n#include \"missing.glsl\"\nB\n"}}, "S/s.frag", {},
         true, "\nA\nB", "Can not open included shader file: S/missing.glsl!"},
        {"include without a name", {{"S/s.frag", "A\n#include \"\nB\n"}}, "S/s.frag", {}, true, "\nA\nB",
         "Shader include without a file name in S/s.frag: #include \""},
        {"include outside the data folder refused",
         {{"S/s.frag", "A\n#include \"../../../etc/hostname\"\nB\n"}}, "S/s.frag", {}, true, "\nA\nB",
         "Can not open included shader file: S/../../../etc/hostname!"},
        {"file including itself", {{"S/s.frag", "A\n#include \"s.frag\"\nB\n"}}, "S/s.frag", {}, true, "\nA\nB",
         "Shader include cycle: S/s.frag is already being read; include skipped in S/s.frag"},
        {"indirect cycle under another spelling",
         {{"S/a.glsl", "A\n#include \"b.glsl\"\n"}, {"S/b.glsl", "B\n#include \"../S/a.glsl\"\nC\n"}}, "S/a.glsl", {},
         true, "\nA\nB\nC", "Shader include cycle: S/../S/a.glsl is already being read; include skipped in S/b.glsl"},
        {"one file included twice is no cycle",
         {{"S/s.frag", "#include \"c.glsl\"\n#include \"c.glsl\"\n"}, {"S/c.glsl", "C\n"}}, "S/s.frag", {}, true,
         "\nC\nC", ""},
        {"depth limit", includeChain(40), "S/f0.glsl", {}, true, includeChainCode(ShaderLoader::kMaxIncludeDepth + 1),
         "Shader include depth limit of 16 reached at S/f17.glsl; include skipped in S/f16.glsl"},
        {"include count limit",
         {{"S/s.frag", repeated("#include \"c.glsl\"\n", ShaderLoader::kMaxIncludes + 5)}, {"S/c.glsl", "C\n"}},
         "S/s.frag", {}, true, repeated("\nC", ShaderLoader::kMaxIncludes),
         "Shader include limit of 64 reached at S/c.glsl in S/s.frag; it and every later include skipped"},
        {"missing file", {}, "S/missing.vert", {}, false, "", ""},
    };
}

}  // namespace

TEST(ShaderPreprocessor, Cases)
{
    for (const PreprocessorCase& c : cases())
    {
        // Made anew for each case, so no file of an earlier one can satisfy an include. Declared
        // before cwd so that the folder object outlives it.
        TempDir dir;
        for (const auto& [name, text] : c.files)
            dir.write(name, text);
        ScopedWorkingDirectory cwd(dir.path());
        // Starts with text to show that the loader appends to what it is given, and that a failed
        // open leaves it as it was.
        std::string code = "previous";
        ::testing::internal::CaptureStdout();
        const bool opened = ShaderLoader::loadShaderCode(c.entry, code, c.defines);
        const std::string log = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(opened, c.opened) << c.name;
        EXPECT_EQ(code, "previous" + c.code) << c.name;
        if (!c.logLine.empty())
        {
            EXPECT_NE(log.find(c.logLine + "\n"), std::string::npos) << c.name << ":\n" << log;
        }
        else if (c.opened)
        {
            // A row that expects no message must log nothing at all; a row whose entry file cannot
            // be opened does not come here.
            EXPECT_EQ(log, "") << c.name;
        }
    }
}
