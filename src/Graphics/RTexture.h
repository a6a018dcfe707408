#ifndef LINDORA_GRAPHICS_RTEXTURE_H
#define LINDORA_GRAPHICS_RTEXTURE_H

#include <string>

#include <GL/glew.h>
#include <glm/glm.hpp>

#include "resources/Resource.h"

// Each enumerator is the OpenGL constant it stands for and goes to OpenGL
// unchanged.
enum TextureType
{
    TT_2D = GL_TEXTURE_2D,
    TT_CUBE_MAP = GL_TEXTURE_CUBE_MAP
};

enum TextureFormat
{
    TF_RGBA = GL_RGBA,
    // One byte per texel: the font's glyph texture.
    TF_DEPTH_COMPONENT = GL_DEPTH_COMPONENT
};

enum TextureFilterMode
{
    TFM_LINEAR = GL_LINEAR,
    TFM_TRILINEAR = GL_LINEAR_MIPMAP_LINEAR
};

enum TextureClampMode
{
    TCM_REPEAT = GL_REPEAT,
    TCM_CLAMP_TO_EDGE = GL_CLAMP_TO_EDGE
};

enum CubeMapFace
{
    CMF_POSITIVE_X = GL_TEXTURE_CUBE_MAP_POSITIVE_X,
    CMF_NEGATIVE_X = GL_TEXTURE_CUBE_MAP_NEGATIVE_X,
    CMF_POSITIVE_Y = GL_TEXTURE_CUBE_MAP_POSITIVE_Y,
    CMF_NEGATIVE_Y = GL_TEXTURE_CUBE_MAP_NEGATIVE_Y,
    CMF_POSITIVE_Z = GL_TEXTURE_CUBE_MAP_POSITIVE_Z,
    CMF_NEGATIVE_Z = GL_TEXTURE_CUBE_MAP_NEGATIVE_Z
};

// An OpenGL texture object and what it was created with. The subclasses make
// the object; this base owns it and deletes it. Pixel data is always
// unsigned bytes, in the texture's own format, rows tightly packed: every
// upload sets the unpack alignment to 1 for itself and restores it after.
class RTexture : public Resource
{
public:
    RTexture(std::string path, TextureType type, TextureFormat format, glm::uvec2 size);
    // Deletes the OpenGL texture.
    virtual ~RTexture();

    RTexture(const RTexture&) = delete;
    RTexture& operator=(const RTexture&) = delete;

    void bind() { glBindTexture(_type, _textureID); }
    // Builds the mipmap chain of the texture's current contents (binds it).
    void generateMipmap();
    // A mipmapped filter makes the mipmaps first if they are not made yet;
    // later uploads do not refresh them.
    void setFiltering(TextureFilterMode minFilter, TextureFilterMode magFilter);
    // Wrap mode on S, T and R alike.
    void setClampMode(TextureClampMode mode);
    // Ignored where the driver has no anisotropic filtering; the level is
    // clamped to the driver's maximum.
    void setAnisotropyFiltering(bool enabled, float level);

    glm::uvec2 getSize() const { return _size; }
    TextureType getType() const { return _type; }
    TextureFormat getFormat() const { return _format; }
    GLuint getName() const { return _textureID; }
    bool isMipmapsMade() const { return _mipmapsMade; }

protected:
    // Uploads a rectangle of `data` to `target` (a 2D texture or a cube
    // face) if it lies inside the texture; otherwise nothing happens.
    void texSubImage(GLenum target, const unsigned char* data, int x, int y, int width, int height);

    GLuint _textureID;
    TextureType _type;
    TextureFormat _format;
    glm::uvec2 _size;
    bool _mipmapsMade;
};

class RTexture2D : public RTexture
{
public:
    // A texture filled from `data`, which must hold size.x * size.y texels
    // of `format`. A null `data` makes storage without contents.
    RTexture2D(std::string path, const unsigned char* data, TextureFormat format, glm::uvec2 size);
    // Empty texture with an empty path, to be filled with setTexSubImage.
    RTexture2D(TextureFormat format, glm::uvec2 size);

    // The caller binds the texture first (any setter leaves it bound).
    void setTexSubImage(const unsigned char* data, int x, int y, int width, int height);
};

class RTextureCubeMap : public RTexture
{
public:
    // Six faces of size x size texels from data[0] to data[5], in
    // CubeMapFace order (+X, -X, +Y, -Y, +Z, -Z).
    RTextureCubeMap(std::string path, unsigned char** data, TextureFormat format, unsigned int size);
    // Six empty faces, empty path.
    RTextureCubeMap(TextureFormat format, unsigned int size);

    // The caller binds the texture first.
    void setTexSubImage(const unsigned char* data, CubeMapFace face, int x, int y, int width, int height);

private:
    void create(unsigned char** data);
};

#endif
