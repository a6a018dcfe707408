#ifndef LINDORA_GRAPHICS_RSHADER_H
#define LINDORA_GRAPHICS_RSHADER_H

#include <string>

#include <GL/glew.h>
#include <glm/glm.hpp>

#include "Graphics/RTexture.h"
#include "resources/Resource.h"

// A linked shader program as a cached resource; its path is the cache key
// made of the two file paths and the defines. Per draw: enable() first, then
// any number of setUniform and bindTexture calls.
class RShader : virtual public Resource
{
public:
    RShader(std::string path, unsigned int program);
    // Deletes the program.
    virtual ~RShader();

    RShader(const RShader&) = delete;
    RShader& operator=(const RShader&) = delete;

    // Makes the program current and starts texture units again at 0.
    void enable()
    {
        glUseProgram(_program);
        _nextTextureUnit = 0;
    }

    // Starts texture units again at 0 for the next draw with the program
    // still current, as enable() does without making it current again.
    void restartTextureUnits() { _nextTextureUnit = 0; }
    // The program must be the current one. A name the program does not have
    // is ignored by OpenGL. Locations are looked up on every call: the
    // driver hashes the name each time, which costs more than the set
    // itself, so what is set every frame goes by location instead.
    void setUniform(const char* name, const glm::vec3& value);
    void setUniform(const char* name, const glm::vec4& value);
    void setUniform(const char* name, const glm::mat4& value);
    void setUniform(const char* name, float value);
    void setUniform(const char* name, int value);

    // -1 when the program has no such uniform; setting -1 does nothing. A
    // location stays valid for the program's life. Inline, like bindTexture
    // below: the renderer makes about fifteen of these per mesh, and a call
    // around each added a tenth to its own work per mesh.
    GLint getUniformLocation(const char* name) const;
    void setUniform(GLint location, const glm::vec3& value) { glUniform3f(location, value.x, value.y, value.z); }
    void setUniform(GLint location, const glm::vec4& value)
    {
        glUniform4f(location, value.x, value.y, value.z, value.w);
    }
    void setUniform(GLint location, const glm::mat4& value)
    {
        glUniformMatrix4fv(location, 1, GL_FALSE, &value[0][0]);
    }
    void setUniform(GLint location, float value) { glUniform1f(location, value); }
    void setUniform(GLint location, int value) { glUniform1i(location, value); }

    // Binds the texture to the next free unit and points the sampler `name`
    // (or the sampler at `location`) at that unit. A null texture leaves the
    // unit empty.
    void bindTexture(const char* name, RTexture* texture);
    void bindTexture(GLint location, RTexture* texture)
    {
        glActiveTexture(GL_TEXTURE0 + _nextTextureUnit);
        if (texture != nullptr)
            texture->bind();
        else
            glBindTexture(GL_TEXTURE_2D, 0);
        setUniform(location, _nextTextureUnit);
        ++_nextTextureUnit;
    }

    // Byte offsets of uniform-block members, in the order of `names`. When a
    // name is not in the program, nothing is written.
    void getUniformOffset(const char** names, unsigned int count, int* offsets);
    void setUniformBlockBinding(const char* blockName, unsigned int bindingPoint);

    unsigned int getProgram() const { return _program; }

private:
    GLuint _program;
    int _nextTextureUnit;
};

#endif
