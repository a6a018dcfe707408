#ifndef LINDORA_GUI_GUIOBJECT_H
#define LINDORA_GUI_GUIOBJECT_H

#include <list>
#include <vector>

#include <glm/glm.hpp>

#include "gui/GUIRenderListElement.h"

class VBO;

// A flat object of the on-screen display, placed in window pixels: x to the
// right, y upwards, origin at the lower-left corner. Position, scale and
// rotation (radians about the screen normal) feed the concrete kind's
// transform matrices, which it caches; every change is announced through
// changedVerticesTransformMatrixParameters(). The object owns the vertex
// buffers in its list; the concrete kind fills and releases them.
class GUIObject
{
public:
    GUIObject();
    virtual ~GUIObject() = default;

    GUIObject(const GUIObject&) = delete;
    GUIObject& operator=(const GUIObject&) = delete;

    virtual void changedVerticesTransformMatrixParameters();
    virtual void changedTexCoordTransformMatrixParameters();
    // The model and texture-coordinate matrices of drawable `index`; the
    // base answers the identity for both.
    virtual const glm::mat4& getVerticesTransformMatrix(unsigned int index);
    virtual const glm::mat4& getTexCoordTransformMatrix(unsigned int index);
    // Appends this object's draw records.
    virtual void addDataToRenderList(std::list<GUIRenderListElement>* list) = 0;

    void setPosition(glm::vec3 position);
    // z becomes 0.
    void setPosition(glm::vec2 position);
    void setPosition(float x, float y, float z);
    void move(glm::vec3 offset);
    void move(glm::vec2 offset);
    void move(float x, float y, float z);
    void setScale(glm::vec2 scale);
    void setScale(float x, float y);
    // Multiplies the scale component by component.
    void scale(glm::vec2 factors);
    void scale(float x, float y);
    void setRotation(float angle);
    void rotate(float angle);

    glm::vec3 getPosition() const { return _position; }
    glm::vec2 getScale() const { return _scale; }
    float getRotation() const { return _rotation; }

    void setIsActive(bool isActive) { _isActive = isActive; }
    bool isActive() const { return _isActive; }

    // Read when records are built, so a colour change needs no notification.
    void setColor(glm::vec4 color) { _color = color; }
    glm::vec4 getColor() const { return _color; }

    // Null when the index is past the end.
    VBO* getVBO(unsigned int index) const;
    unsigned int getQuantumOfVBO() const { return static_cast<unsigned int>(_vbos.size()); }

protected:
    const glm::mat4 _identityMatrix;
    glm::vec3 _position;
    glm::vec2 _scale;
    float _rotation;
    glm::vec4 _color;
    bool _isActive;
    std::vector<VBO*> _vbos;
};

#endif
