/*
 * Wraps a linked OpenGL program: uniforms by name, uniform-block queries and the program's
 * deletion. The setters and bindTexture that take a name look up its location and pass it to the
 * inline overloads in the header, which make the actual OpenGL calls. Those act on the current
 * program, so enable() comes first; the block functions name the program themselves and work
 * without it.
 */
#include "Graphics/RShader.h"

#include <iostream>
#include <vector>


RShader::RShader(std::string path, unsigned int program)
    : Resource(std::move(path)), _program(program), _nextTextureUnit(0)
{
    std::cout << "RShader: Konstruktor: " << _program << std::endl;
}

RShader::~RShader()
{
    std::cout << "RShader: Destruktor: " << _program << std::endl;
    glDeleteProgram(_program);
}

void RShader::setUniform(const char* name, const glm::vec3& value)
{
    setUniform(getUniformLocation(name), value);
}

void RShader::setUniform(const char* name, const glm::vec4& value)
{
    setUniform(getUniformLocation(name), value);
}

void RShader::setUniform(const char* name, const glm::mat4& value)
{
    setUniform(getUniformLocation(name), value);
}

void RShader::setUniform(const char* name, float value)
{
    setUniform(getUniformLocation(name), value);
}

void RShader::setUniform(const char* name, int value)
{
    setUniform(getUniformLocation(name), value);
}

GLint RShader::getUniformLocation(const char* name) const
{
    return glGetUniformLocation(_program, name);
}

void RShader::bindTexture(const char* name, RTexture* texture)
{
    // An unknown name still uses up a texture unit: location -1 only turns the sampler's set into
    // a no-op.
    bindTexture(getUniformLocation(name), texture);
}

void RShader::getUniformOffset(const char** names, unsigned int count, int* offsets)
{
    // Whoever calls can fill offsets with -1 beforehand and take any value still negative as a
    // failed query, as the renderer does.
    if (count == 0)
        return;
    std::vector<GLuint> indices(count);
    glGetUniformIndices(_program, GLsizei(count), names, indices.data());
    // OpenGL would refuse the whole query for one unknown name; skipping it
    // gives the same result without leaving an error behind.
    for (GLuint index : indices)
        if (index == GL_INVALID_INDEX)
            return;
    glGetActiveUniformsiv(_program, GLsizei(count), indices.data(), GL_UNIFORM_OFFSET, offsets);
}

void RShader::setUniformBlockBinding(const char* blockName, unsigned int bindingPoint)
{
    const GLuint index = glGetUniformBlockIndex(_program, blockName);
    // Passing GL_INVALID_INDEX on would raise an OpenGL error, so a program without the block is
    // left as it is.
    if (index == GL_INVALID_INDEX)
        return;
    glUniformBlockBinding(_program, index, bindingPoint);
}
