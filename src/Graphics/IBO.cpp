/*
 * Reserves a fixed amount of index storage on the GPU and fills it from the front; the running
 * index count is both the next write position and the limit for rewrites.
 */
#include "Graphics/IBO.h"

#include <cstdint>

IBO::IBO(unsigned int bufferSize) : _iboId(0), _bufferSize(bufferSize), _quantumOfIndices(0)
{
    glGenBuffers(1, &_iboId);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _iboId);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, bufferSize, nullptr, GL_STATIC_DRAW);
}

IBO::~IBO()
{
    if (_iboId != 0)
        glDeleteBuffers(1, &_iboId);
}

unsigned int IBO::addIndices(const unsigned int* indices, unsigned int count)
{
    // Computed in 64 bits, because a large count would wrap in 32 bits and pass the size test.
    const uint64_t needed = (static_cast<uint64_t>(_quantumOfIndices) + count) * 4u;
    if (_iboId == 0 || needed > _bufferSize)
        return 0xFFFFFFFF;
    if (count > 0 && indices == nullptr)
        return 0xFFFFFFFF;

    const unsigned int offset = _quantumOfIndices * 4u;
    // The element array binding is part of the bound vertex array object, so this call changes
    // that object's index buffer.
    bind();
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, offset, static_cast<GLsizeiptr>(count) * 4, indices);
    _quantumOfIndices += count;
    return offset;
}


bool IBO::rewriteIndices(unsigned int first, const unsigned int* indices, unsigned int count)
{
    if (_iboId == 0 || static_cast<uint64_t>(first) + count > _quantumOfIndices || (count > 0 && indices == nullptr))
        return false;
    bind();
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLintptr>(first) * 4, static_cast<GLsizeiptr>(count) * 4,
                    indices);
    return true;
}
