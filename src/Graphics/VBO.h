#ifndef LINDORA_GRAPHICS_VBO_H
#define LINDORA_GRAPHICS_VBO_H

#include <cstdint>

#include <GL/glew.h>

// A fixed-size vertex buffer: storage is allocated once, empty, and vertices
// are appended until it is full. The first vertex type added fixes the
// vertex size; nothing is ever removed or rewritten.
class VBO
{
public:
    explicit VBO(unsigned int bufferSize);
    ~VBO();

    VBO(const VBO&) = delete;
    VBO& operator=(const VBO&) = delete;

    // Appends `count` vertices; returns the byte offset they were written at,
    // or 0xFFFFFFFF (nothing uploaded, count unchanged) when the buffer has
    // no name, would overflow, or holds another vertex type.
    template <typename T>
    unsigned int addVertexData(const T* vertices, unsigned int count);

    void bind() { glBindBuffer(GL_ARRAY_BUFFER, _vboId); }
    unsigned int getBufferSize() const { return _bufferSize; }
    unsigned int getQuantumOfVertices() const { return _quantumOfVertices; }
    unsigned int getVertexSize() const { return _vertexSize; }
    GLuint getName() const { return _vboId; }

private:
    GLuint _vboId;
    uint16_t _vertexSize;
    unsigned int _bufferSize;
    unsigned int _quantumOfVertices;
};

template <typename T>
unsigned int VBO::addVertexData(const T* vertices, unsigned int count)
{
    static_assert(sizeof(T) <= 0xFFFF, "vertex type too large");
    if (_vertexSize == 0)
        _vertexSize = static_cast<uint16_t>(sizeof(T));
    else if (_vertexSize != sizeof(T))
        return 0xFFFFFFFF;

    // 64-bit arithmetic: count comes from file data and must not wrap round.
    const uint64_t needed = (static_cast<uint64_t>(_quantumOfVertices) + count) * _vertexSize;
    if (_vboId == 0 || needed > _bufferSize)
        return 0xFFFFFFFF;
    if (count > 0 && vertices == nullptr)
        return 0xFFFFFFFF;

    const unsigned int offset = _quantumOfVertices * _vertexSize;
    bind();
    glBufferSubData(GL_ARRAY_BUFFER, offset, static_cast<GLsizeiptr>(count) * _vertexSize, vertices);
    _quantumOfVertices += count;
    return offset;
}

#endif
