#include "Graphics/FBO.h"

#include "Graphics/RTexture.h"

FBO::FBO(glm::uvec2 size) : _size(size)
{
    // What was bound goes back when done: an FBO may be made while another
    // picture is being drawn.
    GLint drawn = 0, read = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawn);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);

    _color = std::make_unique<RTexture2D>(TF_RGBA, size);
    // Shown smaller than drawn: linear filtering without mipmaps, which would
    // have to be made again after every pass.
    _color->setFiltering(TFM_LINEAR, TFM_LINEAR);
    _color->setClampMode(TCM_CLAMP_TO_EDGE);

    glGenRenderbuffers(1, &_depth);
    glBindRenderbuffer(GL_RENDERBUFFER, _depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, GLsizei(size.x), GLsizei(size.y));
    glBindRenderbuffer(GL_RENDERBUFFER, 0);

    glGenFramebuffers(1, &_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _color->getName(), 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _depth);
    _complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (_complete)
    {
        GLfloat clearColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColor);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glClearColor(clearColor[0], clearColor[1], clearColor[2], clearColor[3]);
    }
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(drawn));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(read));
}

FBO::~FBO()
{
    glDeleteFramebuffers(1, &_fbo);
    glDeleteRenderbuffers(1, &_depth);
}

void FBO::bind()
{
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    glViewport(0, 0, GLsizei(_size.x), GLsizei(_size.y));
}
