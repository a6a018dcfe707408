#ifndef LINDORA_GRAPHICS_UBO_H
#define LINDORA_GRAPHICS_UBO_H

#include <GL/glew.h>

// A uniform buffer rewritten every frame (the lights block), one 4-byte
// value at a time at the offsets the linked program reports.
class UBO
{
public:
    explicit UBO(unsigned int bufferSize);
    ~UBO();

    UBO(const UBO&) = delete;
    UBO& operator=(const UBO&) = delete;

    void bind();
    void bindBufferBase(unsigned int bindingPoint);

    // A write that would not fit inside the buffer (or a negative offset)
    // is skipped: OpenGL would reject it anyway.
    void setUniform(int offset, float value);
    void setUniform(int offset, int value);

    unsigned int getBufferSize() const { return _bufferSize; }
    GLuint getName() const { return _uboId; }

private:
    void write(int offset, const void* value);

    GLuint _uboId;
    unsigned int _bufferSize;
};

#endif
