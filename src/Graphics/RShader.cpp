#include "Graphics/RShader.h"

#include <iostream>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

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

void RShader::enable()
{
    glUseProgram(_program);
    _nextTextureUnit = 0;
}

void RShader::setUniform(const char* name, const glm::vec3& value)
{
    glUniform3f(glGetUniformLocation(_program, name), value.x, value.y, value.z);
}

void RShader::setUniform(const char* name, const glm::vec4& value)
{
    glUniform4f(glGetUniformLocation(_program, name), value.x, value.y, value.z, value.w);
}

void RShader::setUniform(const char* name, const glm::mat4& value)
{
    glUniformMatrix4fv(glGetUniformLocation(_program, name), 1, GL_FALSE, glm::value_ptr(value));
}

void RShader::setUniform(const char* name, float value)
{
    glUniform1f(glGetUniformLocation(_program, name), value);
}

void RShader::setUniform(const char* name, int value)
{
    glUniform1i(glGetUniformLocation(_program, name), value);
}

void RShader::bindTexture(const char* name, RTexture* texture)
{
    glActiveTexture(GL_TEXTURE0 + _nextTextureUnit);
    if (texture != nullptr)
        texture->bind();
    else
        glBindTexture(GL_TEXTURE_2D, 0);
    setUniform(name, _nextTextureUnit);
    ++_nextTextureUnit;
}

void RShader::getUniformOffset(const char** names, unsigned int count, int* offsets)
{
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
    if (index == GL_INVALID_INDEX)
        return;
    glUniformBlockBinding(_program, index, bindingPoint);
}
