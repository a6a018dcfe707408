#ifndef LINDORA_GRAPHICS_RENDEROBJECT_H
#define LINDORA_GRAPHICS_RENDEROBJECT_H

#include "scene/Component.h"

class RModel;

// Shows a model at its scene object's transform. The model belongs to the
// resource cache (or, for a prefab, to the prefab); the render object itself
// is owned by the graphics manager.
class RenderObject : public Component
{
public:
    explicit RenderObject(RModel* model = nullptr);
    virtual ~RenderObject() = default;

    void setModel(RModel* model) { _model = model; }
    RModel* getModel() const { return _model; }

protected:
    RModel* _model;
};

#endif
