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
    void enable();

    // The program must be the current one. A name the program does not have
    // is ignored by OpenGL. Locations are looked up on every call.
    void setUniform(const char* name, const glm::vec3& value);
    void setUniform(const char* name, const glm::vec4& value);
    void setUniform(const char* name, const glm::mat4& value);
    void setUniform(const char* name, float value);
    void setUniform(const char* name, int value);

    // Binds the texture to the next free unit and points the sampler `name`
    // at that unit. A null texture leaves the unit empty.
    void bindTexture(const char* name, RTexture* texture);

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
