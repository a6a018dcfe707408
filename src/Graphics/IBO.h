#ifndef LINDORA_GRAPHICS_IBO_H
#define LINDORA_GRAPHICS_IBO_H

#include <GL/glew.h>

// A fixed-size buffer of 32-bit indices, appended to until full.
class IBO
{
public:
    explicit IBO(unsigned int bufferSize);
    ~IBO();

    IBO(const IBO&) = delete;
    IBO& operator=(const IBO&) = delete;

    // Appends `count` indices; returns the byte offset they were written at,
    // or 0xFFFFFFFF (nothing uploaded) when there is no room or no buffer.
    unsigned int addIndices(const unsigned int* indices, unsigned int count);

    // Overwrites `count` indices from index `first` on, all within what was
    // appended; false (nothing written) otherwise.
    bool rewriteIndices(unsigned int first, const unsigned int* indices, unsigned int count);
    void bind() { glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _iboId); }
    unsigned int getBufferSize() const { return _bufferSize; }
    unsigned int getIndicesCount() const { return _quantumOfIndices; }
    GLuint getName() const { return _iboId; }

private:
    GLuint _iboId;
    unsigned int _bufferSize;
    unsigned int _quantumOfIndices;
};

#endif
