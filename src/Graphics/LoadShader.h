#ifndef LINDORA_GRAPHICS_LOADSHADER_H
#define LINDORA_GRAPHICS_LOADSHADER_H

#include <string>
#include <vector>

#include <GL/glew.h>

// Turns a vertex and a fragment source file plus a list of define names into
// a linked program. The files go through a small line preprocessor first:
// "#include \"name\"" reads another file from the including file's folder,
// "#ifdef NAME" keeps the lines up to the next "#endif" only when NAME is one
// of the defines (regions do not nest, and an "#endif" always reactivates),
// and every other line, other preprocessor lines included, goes to the
// compiler as it is. Directives count only at the very start of a line.
class ShaderLoader
{
public:
    enum ShaderType
    {
        VERTEX_SHADER = GL_VERTEX_SHADER,
        FRAGMENT_SHADER = GL_FRAGMENT_SHADER
    };

    // Includes deeper than this are skipped with a log line; so is a file
    // that is already being read further up the include chain.
    static constexpr int kMaxIncludeDepth = 16;
    // Includes followed for one file, nested ones counted too; the rest are
    // skipped, with one log line. Files that include each other several
    // times over would otherwise be read exponentially often: 3.9 KB of them
    // made 216,000 includes.
    static constexpr int kMaxIncludes = 64;

    // Preprocesses one file and appends its text to `code`: every kept line
    // as a line feed followed by the line. False, with `code` unchanged, when
    // the file cannot be opened or lies outside the data folder.
    static bool loadShaderCode(const char* path, std::string& code, const std::vector<std::string>& defines);

    // Compiles one shader; the driver's log, if any, goes to the log. The
    // shader name is returned whether or not it compiled.
    static unsigned int compileShader(ShaderType type, std::string& code);

    // Links a program from two compiled shaders; the driver's log, if any,
    // goes to the log. The program name is returned whether or not it linked.
    static unsigned int linkProgram(unsigned int vertexShader, unsigned int fragmentShader);

    // The whole pipeline. A missing file is logged and compiled as empty
    // text; nothing stops the program name from being returned.
    static unsigned int loadShader(const char* vertexPath, const char* fragmentPath,
                                   const std::vector<std::string>& defines);

private:
    struct Includes
    {
        std::vector<std::string> chain;  // the files being read, outermost first
        int followed = 0;
        bool limitReported = false;
    };

    static bool loadShaderCode(const std::string& path, std::string& code, const std::vector<std::string>& defines,
                               Includes& includes);
};

#endif
