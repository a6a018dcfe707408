#ifndef LINDORA_GUI_IMAGE_H
#define LINDORA_GUI_IMAGE_H

#include "gui/GUIObject.h"
#include "gui/Rect.h"

class RTexture;

// A rectangle of a texture drawn as one quad as large in pixels as the
// rectangle (before scaling), with its lower-left corner at the position.
// The texture is not owned; the quad buffer is, and goes back to the OpenGL
// driver with the image.
class Image : public GUIObject
{
public:
    // Shows the whole texture. A null texture gives an empty quad.
    explicit Image(RTexture* texture);
    Image(RTexture* texture, const Rect<unsigned int>& rect);
    ~Image() override;

    void setSize(glm::vec2 size);
    // With `resetRect` the whole new texture is shown; otherwise the
    // rectangle and size stay as they were.
    void setTexture(RTexture* texture, bool resetRect);
    // Also makes the quad the rectangle's size.
    void setTextureRect(const Rect<unsigned int>& rect);

    RTexture* getTexture() const { return _texture; }
    const Rect<unsigned int>& getTextureRect() const { return _textureRect; }
    glm::vec2 getSize() const { return _size; }

    void changedVerticesTransformMatrixParameters() override;
    void changedTexCoordTransformMatrixParameters() override;
    // An image has one quad; the index is ignored.
    const glm::mat4& getVerticesTransformMatrix(unsigned int index) override;
    const glm::mat4& getTexCoordTransformMatrix(unsigned int index) override;
    void addDataToRenderList(std::list<GUIRenderListElement>* list) override;

private:
    void createVBO();

    RTexture* _texture;
    Rect<unsigned int> _textureRect;
    glm::vec2 _size;
    glm::mat4 _verticesTransformMatrix;
    bool _verticesTransformMatrixIsCalculated;
    glm::mat4 _texCoordTransformMatrix;
    bool _texCoordTransformMatrixIsCalculated;
    bool _isCreated;
};

#endif
