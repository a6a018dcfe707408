#ifndef LINDORA_SCENE_PREFAB_H
#define LINDORA_SCENE_PREFAB_H

#include "Graphics/RenderObject.h"

// A render object that builds its own model instead of loading one. The
// prefab owns the model it generates (it is not in the resource cache) and
// deletes it with itself.
class Prefab : public RenderObject
{
public:
    Prefab();
    // Deletes the generated model and with it its buffers.
    virtual ~Prefab();

    // Builds the model; the creator calls it once, after construction.
    void init();

protected:
    virtual void generateModel() = 0;
};

#endif
