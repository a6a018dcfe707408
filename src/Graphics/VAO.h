#ifndef LINDORA_GRAPHICS_VAO_H
#define LINDORA_GRAPHICS_VAO_H

#include <GL/glew.h>

// A vertex array object. The program makes one at start-up and keeps it
// bound; every draw call sets its attribute pointers against it.
class VAO
{
public:
    // Generates and binds the vertex array.
    VAO();
    ~VAO();

    VAO(const VAO&) = delete;
    VAO& operator=(const VAO&) = delete;

    void bind();
    GLuint getName() const { return _vaoId; }

private:
    GLuint _vaoId;
};

#endif
