/*
 * Creates OpenGL textures, fills them and sets how they are sampled. A subclass constructor
 * generates the object, binds it and allocates level 0; the base class then changes parameters,
 * builds mipmaps and finally deletes it. Parameter setters bind the texture themselves and leave
 * it bound on the active unit, whereas partial uploads write to whatever is bound to their target.
 */
#include "Graphics/RTexture.h"

#include <algorithm>
#include <cstdint>
#include <iostream>

namespace
{

// Every upload of ours reads tightly packed rows (the glyph texture's rows
// are single bytes, not padded to four), so each one sets the unpack
// alignment to 1 for itself and puts back what it found: no upload depends
// on, or leaves behind, state that another one set.
class TightRowsForUpload
{
public:
    TightRowsForUpload()
    {
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &_previous);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    }
    ~TightRowsForUpload() { glPixelStorei(GL_UNPACK_ALIGNMENT, _previous); }

    // A copy would restore the alignment a second time, when its own scope ends.
    TightRowsForUpload(const TightRowsForUpload&) = delete;
    TightRowsForUpload& operator=(const TightRowsForUpload&) = delete;

private:
    GLint _previous = 4;
};

}  // namespace

// No OpenGL object exists yet: the ID stays 0 until the subclass constructor generates one.
RTexture::RTexture(std::string path, TextureType type, TextureFormat format, glm::uvec2 size)
    : Resource(std::move(path)), _textureID(0), _type(type), _format(format), _size(size), _mipmapsMade(false)
{
}

RTexture::~RTexture()
{
    std::cout << "RTexture - Destruktor: " << _path << std::endl;
    if (_textureID != 0)
        glDeleteTextures(1, &_textureID);
}

void RTexture::generateMipmap()
{
    bind();
    glGenerateMipmap(_type);
    _mipmapsMade = true;
}

void RTexture::setFiltering(TextureFilterMode minFilter, TextureFilterMode magFilter)
{
    bind();
    // With only level 0 present, a mipmapped minifying filter would leave the texture incomplete
    // and unusable for sampling.
    if ((minFilter == TFM_TRILINEAR || magFilter == TFM_TRILINEAR) && !_mipmapsMade)
        generateMipmap();
    glTexParameteri(_type, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(_type, GL_TEXTURE_MAG_FILTER, magFilter);
}

void RTexture::setClampMode(TextureClampMode mode)
{
    bind();
    glTexParameteri(_type, GL_TEXTURE_WRAP_S, mode);
    glTexParameteri(_type, GL_TEXTURE_WRAP_T, mode);
    glTexParameteri(_type, GL_TEXTURE_WRAP_R, mode);
}

void RTexture::setAnisotropyFiltering(bool enabled, float level)
{
    // Without the extension, the enums below would only raise OpenGL errors.
    if (!GLEW_EXT_texture_filter_anisotropic)
        return;
    float maximum = 1.0f;
    glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &maximum);
    bind();
    // With a driver maximum of 8, level 16 becomes 8 and level 0.5 becomes 1; 1 means no
    // anisotropy.
    glTexParameterf(_type, GL_TEXTURE_MAX_ANISOTROPY_EXT, enabled ? std::clamp(level, 1.0f, maximum) : 1.0f);
}

void RTexture::texSubImage(GLenum target, const unsigned char* data, int x, int y, int width, int height)
{
    // 64-bit sums: the arguments may come from glyph metrics of a font file.
    if (data == nullptr || x < 0 || y < 0 || width < 0 || height < 0)
        return;
    // The far edge may touch the border: in a texture 256 wide, x 250 with width 6 gives 256 and
    // passes, while width 7 gives 257 and is dropped.
    if (static_cast<int64_t>(x) + width > _size.x || static_cast<int64_t>(y) + height > _size.y)
        return;
    TightRowsForUpload tightRows;
    glTexSubImage2D(target, 0, x, y, width, height, _format, GL_UNSIGNED_BYTE, data);
}

RTexture2D::RTexture2D(std::string path, const unsigned char* data, TextureFormat format, glm::uvec2 size)
    : RTexture(std::move(path), TT_2D, format, size)
{
    std::cout << "RTexture2D - Konstruktor: " << _path << std::endl;
    glGenTextures(1, &_textureID);
    // The first bind fixes the new object's target, and the upload below goes to whatever is bound
    // there.
    bind();
    TightRowsForUpload tightRows;
    glTexImage2D(GL_TEXTURE_2D, 0, format, static_cast<GLsizei>(size.x), static_cast<GLsizei>(size.y), 0, format,
                 GL_UNSIGNED_BYTE, data);
}

RTexture2D::RTexture2D(TextureFormat format, glm::uvec2 size) : RTexture2D("", nullptr, format, size)
{
}

void RTexture2D::setTexSubImage(const unsigned char* data, int x, int y, int width, int height)
{
    texSubImage(GL_TEXTURE_2D, data, x, y, width, height);
}

RTextureCubeMap::RTextureCubeMap(std::string path, unsigned char** data, TextureFormat format, unsigned int size)
    : RTexture(std::move(path), TT_CUBE_MAP, format, glm::uvec2(size, size))
{
    // Runs after the base constructor, since create() reads the path, type, format and size stored
    // there.
    create(data);
}

RTextureCubeMap::RTextureCubeMap(TextureFormat format, unsigned int size)
    : RTexture("", TT_CUBE_MAP, format, glm::uvec2(size, size))
{
    create(nullptr);
}

void RTextureCubeMap::create(unsigned char** data)
{
    std::cout << "RTextureCubeMap - Konstruktor: " << _path << std::endl;
    glGenTextures(1, &_textureID);
    bind();
    TightRowsForUpload tightRows;
    // The six face targets are consecutive constants, so i = 0 is +X and i = 5 is -Z. A null entry
    // in data allocates that face without contents.
    for (unsigned int i = 0; i < 6; ++i)
        glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + i, 0, _format, static_cast<GLsizei>(_size.x),
                     static_cast<GLsizei>(_size.y), 0, _format, GL_UNSIGNED_BYTE,
                     data != nullptr ? data[i] : nullptr);
}

void RTextureCubeMap::setTexSubImage(const unsigned char* data, CubeMapFace face, int x, int y, int width,
                                     int height)
{
    // texSubImage checks the rectangle but not the target, so a value outside the six faces has to
    // stop here.
    if (face < CMF_POSITIVE_X || face > CMF_NEGATIVE_Z)
        return;
    texSubImage(face, data, x, y, width, height);
}
