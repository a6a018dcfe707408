#include "Graphics/UBO.h"

UBO::UBO(unsigned int bufferSize) : _uboId(0), _bufferSize(bufferSize)
{
    glGenBuffers(1, &_uboId);
    glBindBuffer(GL_UNIFORM_BUFFER, _uboId);
    glBufferData(GL_UNIFORM_BUFFER, bufferSize, nullptr, GL_DYNAMIC_DRAW);
}

UBO::~UBO()
{
    if (_uboId != 0)
        glDeleteBuffers(1, &_uboId);
}

void UBO::bind()
{
    glBindBuffer(GL_UNIFORM_BUFFER, _uboId);
}

void UBO::bindBufferBase(unsigned int bindingPoint)
{
    glBindBufferBase(GL_UNIFORM_BUFFER, bindingPoint, _uboId);
}

void UBO::write(int offset, const void* value)
{
    if (offset < 0 || static_cast<unsigned int>(offset) + 4u > _bufferSize)
        return;
    bind();
    glBufferSubData(GL_UNIFORM_BUFFER, offset, 4, value);
}

void UBO::setUniform(int offset, float value)
{
    write(offset, &value);
}

void UBO::setUniform(int offset, int value)
{
    write(offset, &value);
}
