/*
 * Draws a texture rectangle through a unit square and two matrices: the pixel size goes into the
 * vertices matrix, the rectangle into the texture-coordinate matrix. Setters only clear a flag; a
 * matrix is rebuilt when it is next asked for, as happens while the draw record is made.
 */
#include "gui/Image.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "Graphics/OGLDriver.h"
#include "Graphics/RTexture.h"
#include "gui/GUIVertex.h"

namespace
{
// A null texture counts as 0 by 0, so its whole-texture rectangle is empty.
glm::uvec2 textureSize(const RTexture* texture)
{
    return texture != nullptr ? texture->getSize() : glm::uvec2(0, 0);
}
}  // namespace

Image::Image(RTexture* texture) : Image(texture, Rect<unsigned int>(glm::uvec2(0, 0), textureSize(texture)))
{
}

Image::Image(RTexture* texture, const Rect<unsigned int>& rect)
    : _texture(texture),
      _size(0.0f, 0.0f),
      _verticesTransformMatrix(1.0f),
      _verticesTransformMatrixIsCalculated(false),
      _texCoordTransformMatrix(1.0f),
      _texCoordTransformMatrixIsCalculated(false),
      _isCreated(false)
{
    createVBO();
    // This sets the size too and clears both matrix flags. Called from a constructor, the virtual
    // notifications resolve to this class's own versions.
    setTextureRect(rect);
}

Image::~Image()
{
    // The base class holds plain pointers and its destructor frees nothing, so the buffers must go
    // back here.
    for (VBO* vbo : _vbos)
        OGLDriver::getInstance()->deleteVBO(vbo);
    _vbos.clear();
}

void Image::createVBO()
{
    // A second run would append another buffer to the list, although only buffer 0 is drawn.
    if (_isCreated)
        return;
    _isCreated = true;

    // A unit square with its lower-left corner at the origin, in triangle
    // strip order; the vertices matrix scales it to the image size.
    const GUIVertex vertices[4] = {
        {glm::vec3(0.0f, 1.0f, 0.0f), glm::vec2(0.0f, 1.0f)},
        {glm::vec3(0.0f, 0.0f, 0.0f), glm::vec2(0.0f, 0.0f)},
        {glm::vec3(1.0f, 1.0f, 0.0f), glm::vec2(1.0f, 1.0f)},
        {glm::vec3(1.0f, 0.0f, 0.0f), glm::vec2(1.0f, 0.0f)},
    };
    VBO* vbo = OGLDriver::getInstance()->createVBO(12800);
    vbo->addVertexData(vertices, 4);
    _vbos.push_back(vbo);
}

void Image::setSize(glm::vec2 size)
{
    _size = size;
    changedVerticesTransformMatrixParameters();
}

void Image::setTexture(RTexture* texture, bool resetRect)
{
    _texture = texture;
    if (resetRect)
        setTextureRect(Rect<unsigned int>(glm::uvec2(0, 0), textureSize(texture)));
}

void Image::setTextureRect(const Rect<unsigned int>& rect)
{
    _textureRect = rect;
    // This replaces a size given earlier through setSize(), so a custom size has to be set after
    // the rectangle.
    setSize(glm::vec2(rect.size));
    changedTexCoordTransformMatrixParameters();
}

void Image::changedVerticesTransformMatrixParameters()
{
    _verticesTransformMatrixIsCalculated = false;
}

void Image::changedTexCoordTransformMatrixParameters()
{
    _texCoordTransformMatrixIsCalculated = false;
}

const glm::mat4& Image::getVerticesTransformMatrix(unsigned int index)
{
    if (!_verticesTransformMatrixIsCalculated)
    {
        const glm::mat4 identity(1.0f);
        // Read from the right: the square is scaled, sized, turned about its lower-left corner and
        // then moved. With size (200, 100), scale (0.5, 0.5), no rotation and position (10, 20),
        // the corner (1, 1) lands at (110, 70).
        _verticesTransformMatrix = glm::translate(identity, _position) *
                                   glm::rotate(identity, _rotation, glm::vec3(0.0f, 0.0f, 1.0f)) *
                                   glm::scale(identity, glm::vec3(_size.x, _size.y, 1.0f)) *
                                   glm::scale(identity, glm::vec3(_scale.x, _scale.y, 1.0f));
        _verticesTransformMatrixIsCalculated = true;
    }
    return _verticesTransformMatrix;
}

const glm::mat4& Image::getTexCoordTransformMatrix(unsigned int index)
{
    if (!_texCoordTransformMatrixIsCalculated)
    {
        // An empty texture would divide by zero; one texel stands in for it.
        const glm::uvec2 size = textureSize(_texture);
        // Kept as floats so that dividing the rectangle's unsigned fields by them keeps the
        // fraction: 64 / 256 gives 0.25, not 0.
        const float width = static_cast<float>(std::max(size.x, 1u));
        const float height = static_cast<float>(std::max(size.y, 1u));
        const glm::mat4 identity(1.0f);
        // The texture's first row is the image's top row, so v is flipped:
        // the quad's top edge (t = 1) samples the rectangle's first row.
        _texCoordTransformMatrix =
            glm::translate(identity, glm::vec3(_textureRect.position.x / width,
                                               _textureRect.position.y / height, 1.0f)) *
            glm::scale(identity, glm::vec3(_textureRect.size.x / width, _textureRect.size.y / height, 1.0f)) *
            glm::scale(identity, glm::vec3(1.0f, -1.0f, 1.0f));
        _texCoordTransformMatrixIsCalculated = true;
    }
    return _texCoordTransformMatrix;
}

void Image::addDataToRenderList(std::list<GUIRenderListElement>* list)
{
    // Asking for the matrices here is what refreshes them after a change.
    list->push_back(GUIRenderListElement(getVBO(0), 0, getVerticesTransformMatrix(0),
                                         getTexCoordTransformMatrix(0), _color, _texture, ST_GUI));
}
