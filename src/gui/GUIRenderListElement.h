/*
 * Carries what one GUI draw needs from the object that builds it to the renderer. Matrices and
 * colour are copied in, so a record keeps the values of the moment it was built even if the object
 * moves afterwards. The buffer and texture are plain pointers and must outlive the record.
 */
#ifndef LINDORA_GUI_GUIRENDERLISTELEMENT_H
#define LINDORA_GUI_GUIRENDERLISTELEMENT_H

#include <glm/glm.hpp>

#include "Graphics/ShaderType.h"

class RTexture;
class VBO;

// One GUI draw call: four GUIVertex records from `firstVertex` drawn as a
// triangle strip. Neither the buffer nor the texture is owned.
class GUIRenderListElement
{
public:
    GUIRenderListElement(VBO* vbo, unsigned int firstVertex, const glm::mat4& verticesTransformMatrix,
                         const glm::mat4& texCoordTransformMatrix, const glm::vec4& color,
                         RTexture* texture, ShaderType shaderType)
        : _vbo(vbo),
          _firstVertex(firstVertex),
          _verticesTransformMatrix(verticesTransformMatrix),
          _texCoordTransformMatrix(texCoordTransformMatrix),
          _color(color),
          _texture(texture),
          _shaderType(shaderType)
    {
    }

    VBO* getVBO() const { return _vbo; }
    // Counted in vertices, not bytes: a label's glyph 65 starts at 4 * 65 = 260.
    unsigned int getFirstVertex() const { return _firstVertex; }
    // The reference points into this record and ends with it.
    const glm::mat4& getVerticesTransformMatrix() const { return _verticesTransformMatrix; }
    const glm::mat4& getTexCoordTransformMatrix() const { return _texCoordTransformMatrix; }
    const glm::vec4& getColor() const { return _color; }
    RTexture* getTexture() const { return _texture; }
    ShaderType getShaderType() const { return _shaderType; }

private:
    VBO* _vbo;
    unsigned int _firstVertex;
    glm::mat4 _verticesTransformMatrix;
    glm::mat4 _texCoordTransformMatrix;
    glm::vec4 _color;
    RTexture* _texture;
    ShaderType _shaderType;
};

#endif
