/*
 * Expands a vertex and a fragment source into one string each, compiles both and links them into a
 * program. Includes are expanded by recursion, with one Includes record passed down by reference
 * so that cycles, depth and the total count are judged across the whole tree. Failures are logged
 * and the pipeline carries on, so the returned program name does not tell whether it succeeded.
 * Compiling and linking need a current OpenGL context; the expansion makes no OpenGL calls.
 */
#include "Graphics/LoadShader.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "resources/DataPath.h"
#include "resources/Log.h"

namespace
{

// compare clamps the count to the line's length, so a line shorter than the prefix simply compares
// unequal.
bool startsWith(const std::string& line, const char* prefix)
{
    return line.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

// The key under which a file sits on the include chain: two spellings of one
// file ("a/../b.glsl", "b.glsl") must meet there, or a cycle would only be
// caught by the depth limit.
std::string fileIdentity(const std::string& path)
{
    // weakly_canonical also accepts a path whose last parts do not exist, so a missing include
    // still gets a key. The error_code form reports failure without throwing, and the path as
    // spelled then serves as the key.
    std::error_code ec;
    std::filesystem::path resolved = std::filesystem::weakly_canonical(path, ec);
    return ec ? path : resolved.string();
}

void printInfoLog(GLint length, bool program, GLuint object)
{
    if (length <= 0)
        return;
    // OpenGL's length counts the terminating null. The extra zeroed byte guarantees that find
    // below meets a null, so resize never receives npos.
    std::string log(size_t(length) + 1, '\0');
    if (program)
        glGetProgramInfoLog(object, length, nullptr, log.data());
    else
        glGetShaderInfoLog(object, length, nullptr, log.data());
    log.resize(log.find('\0'));
    std::cout << log << std::endl;
}

}  // namespace

bool ShaderLoader::loadShaderCode(const char* path, std::string& code, const std::vector<std::string>& defines)
{
    // A fresh record for each outermost file: the vertex and the fragment source each have their
    // own include allowance.
    Includes includes;
    return loadShaderCode(std::string(path), code, defines, includes);
}

bool ShaderLoader::loadShaderCode(const std::string& path, std::string& code, const std::vector<std::string>& defines,
                                  Includes& includes)
{
    std::vector<std::string>& includeChain = includes.chain;
    // Included files come through here too, so a name that climbs out with ".." is checked like
    // the outermost path.
    if (!isInsideDataFolder(path))
        return false;
    // On some platforms a directory opens as a stream and only fails on reading, hence the
    // separate test.
    std::ifstream file(path);
    if (!file || std::filesystem::is_directory(path))
        return false;

    // Pushed only after the refusals above, so those returns leave both the chain and `code`
    // untouched. From here on the function must reach the pop at its end.
    includeChain.push_back(fileIdentity(path));
    // The slash is kept: "shaders/lib/a.glsl" gives "shaders/lib/". Without a slash the folder is
    // empty and include names are used as written.
    const size_t slash = path.rfind('/');
    const std::string directory = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);

    // Each file starts active; an included file cannot switch off the rest
    // of the file that includes it.
    bool active = true;
    std::string line;
    while (std::getline(file, line))
    {
        // getline splits at the line feed only. A carriage return left from a CRLF file would
        // become part of an "#ifdef" name and stop it matching.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (startsWith(line, "#include"))
        {
            if (!active)
                continue;
            const size_t first = line.find('"');
            const size_t last = line.rfind('"');
            // Covers no quote at all, an empty pair of quotes and a single quote, in that order.
            if (first == std::string::npos || last == first + 1 || last == first)
            {
                logFileProblem(path, "Shader include without a file name in ", path, ": ", line);
                continue;
            }
            // For `#include "a.glsl"` the quotes are at 9 and 16, so 6 characters are taken from
            // position 10.
            const std::string fullPath = directory + line.substr(first + 1, last - first - 1);
            // Only files still being read count. A file included twice in a row has left the chain
            // by then and is expanded twice.
            if (std::find(includeChain.begin(), includeChain.end(), fileIdentity(fullPath)) != includeChain.end())
            {
                logFileProblem(path, "Shader include cycle: ", fullPath, " is already being read; include skipped in ",
                               path);
                continue;
            }
            // The chain holds the current file too, so its size is 1 in the outermost one. At size
            // 16 an include is still followed; at 17 it is skipped, which allows 16 levels below
            // the outermost file.
            if (int(includeChain.size()) > kMaxIncludeDepth)
            {
                logFileProblem(path, "Shader include depth limit of ", kMaxIncludeDepth, " reached at ", fullPath,
                               "; include skipped in ", path);
                continue;
            }
            if (includes.followed == kMaxIncludes)
            {
                if (!includes.limitReported)
                    logFileProblem(path, "Shader include limit of ", kMaxIncludes, " reached at ", fullPath, " in ",
                                   path, "; it and every later include skipped");
                includes.limitReported = true;
                continue;
            }
            // Counted before the recursion so that nested includes see it; one that then fails to
            // open has still used up its place.
            ++includes.followed;
            if (!loadShaderCode(fullPath, code, defines, includes))
                logFileProblem(path, "Can not open included shader file: ", fullPath, "!");
        }
        else if (startsWith(line, "#ifdef"))
        {
            // "#ifdef" and one separator character, taken as they are.
            const std::string name = line.size() > 7 ? line.substr(7) : std::string();
            // "#ifdef TREE" gives "TREE"; a trailing space would be part of the name. The result
            // replaces `active` outright, even inside a region that is switched off.
            active = std::find(defines.begin(), defines.end(), name) != defines.end();
        }
        else if (startsWith(line, "#endif"))
        {
            active = true;
        }
        else if (active)
        {
            code += '\n';
            code += line;
        }
    }
    // Lets a later sibling include this file again.
    includeChain.pop_back();
    return true;
}

unsigned int ShaderLoader::compileShader(ShaderType type, std::string& code)
{
    const GLuint shader = glCreateShader(type);
    const char* text = code.c_str();
    // The null length array makes OpenGL read up to the terminating null. It copies the text, so
    // `code` need not outlive the call.
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint status = GL_FALSE;
    GLint length = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    printInfoLog(length, false, shader);
    return shader;
}

unsigned int ShaderLoader::linkProgram(unsigned int vertexShader, unsigned int fragmentShader)
{
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertexShader);
    glAttachShader(program, fragmentShader);
    glLinkProgram(program);
    GLint status = GL_FALSE;
    GLint length = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    printInfoLog(length, true, program);
    return program;
}

unsigned int ShaderLoader::loadShader(const char* vertexPath, const char* fragmentPath,
                                      const std::vector<std::string>& defines)
{
    std::string vertexCode;
    if (!loadShaderCode(vertexPath, vertexCode, defines))
        logFileProblem(vertexPath, "Can not open VertexShaderFile: ", vertexPath, "!");
    std::string fragmentCode;
    if (!loadShaderCode(fragmentPath, fragmentCode, defines))
        logFileProblem(fragmentPath, "Can not open FragmentShaderFile: ", fragmentPath, "!");

    std::cout << "Compiling shader: " << vertexPath << std::endl;
    const unsigned int vertexShader = compileShader(VERTEX_SHADER, vertexCode);
    std::cout << "Compiling shader: " << fragmentPath << std::endl;
    const unsigned int fragmentShader = compileShader(FRAGMENT_SHADER, fragmentCode);
    // The driver's log above names no file.
    for (const auto& [shader, path] : {std::pair{vertexShader, vertexPath}, std::pair{fragmentShader, fragmentPath}})
    {
        // Asked again here because compileShader returns only the shader name.
        GLint compiled = GL_FALSE;
        glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
        if (compiled != GL_TRUE)
            logFileProblem(path, "Shader ", path, " does not compile; its program draws nothing");
    }
    std::cout << "Linking program" << std::endl;
    const unsigned int program = linkProgram(vertexShader, fragmentShader);
    // The program keeps the shader objects until it is itself deleted.
    glDeleteShader(vertexShader);
    glDeleteShader(fragmentShader);
    return program;
}
