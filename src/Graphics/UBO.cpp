/*
 * Gathers 4-byte uniform values in a CPU copy and sends OpenGL one contiguous span that covers
 * those that changed. The setters go through write(), which widens the span from _changedFrom up
 * to _changedTo, and upload() sends it and empties it, so a value reaches the buffer only once
 * upload() has run. A current OpenGL context is needed throughout.
 */
#include "Graphics/UBO.h"

#include <algorithm>
#include <cstring>

UBO::UBO(unsigned int bufferSize)
    : _uboId(0), _bufferSize(bufferSize), _values(bufferSize, 0), _changedFrom(0), _changedTo(0)
{
    glGenBuffers(1, &_uboId);
    glBindBuffer(GL_UNIFORM_BUFFER, _uboId);
    glBufferData(GL_UNIFORM_BUFFER, bufferSize, _values.data(), GL_DYNAMIC_DRAW);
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
    const unsigned int from = static_cast<unsigned int>(offset);
    if (std::memcmp(&_values[from], value, 4) == 0)
        return;
    std::memcpy(&_values[from], value, 4);
    if (_changedTo <= _changedFrom)
    {
        _changedFrom = from;
        _changedTo = from + 4;
        return;
    }
    // Writes at 16 and then at 64 give the span 16 to 68; the unchanged bytes between them go
    // along.
    _changedFrom = std::min(_changedFrom, from);
    _changedTo = std::max(_changedTo, from + 4);
}

void UBO::upload()
{
    if (_changedTo <= _changedFrom)
        return;
    bind();
    glBufferSubData(GL_UNIFORM_BUFFER, _changedFrom, _changedTo - _changedFrom, &_values[_changedFrom]);
    _changedFrom = _changedTo = 0;
}

void UBO::setUniform(int offset, float value)
{
    write(offset, &value);
}

void UBO::setUniform(int offset, int value)
{
    write(offset, &value);
}
