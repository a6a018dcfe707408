#ifndef LINDORA_GRAPHICS_FBO_H
#define LINDORA_GRAPHICS_FBO_H

#include <memory>

#include <GL/glew.h>
#include <glm/glm.hpp>

class RTexture2D;

// A picture drawn off screen and then shown as a texture: a framebuffer
// object with an RGBA colour texture and a depth renderbuffer, one sample
// per pixel. It owns all three and deletes them with itself, which must
// happen while the context exists.
class FBO
{
public:
    // Made cleared to black, so that it never shows undefined contents.
    explicit FBO(glm::uvec2 size);
    ~FBO();

    FBO(const FBO&) = delete;
    FBO& operator=(const FBO&) = delete;

    // Whether the driver accepted the attachments; an incomplete one must
    // not be drawn into.
    bool isComplete() const { return _complete; }
    // As the draw and read framebuffer, with the viewport over all of it.
    void bind();
    RTexture2D* getColorTexture() const { return _color.get(); }
    glm::uvec2 getSize() const { return _size; }
    GLuint getName() const { return _fbo; }

private:
    GLuint _fbo = 0;
    GLuint _depth = 0;
    std::unique_ptr<RTexture2D> _color;
    glm::uvec2 _size;
    bool _complete = false;
};

#endif
