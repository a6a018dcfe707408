#ifndef LINDORA_SCENE_CUBE_H
#define LINDORA_SCENE_CUBE_H

#include "Graphics/Material.h"
#include "scene/Prefab.h"

// An axis-aligned cube centred on its object, four vertices per face so each
// face has its own normal and texture corners, front faces outwards.
class Cube : public Prefab
{
public:
    Cube(float size, Material material);

    float getSize() const { return _size; }

protected:
    void generateModel() override;

private:
    float _size;
    Material _material;
};

#endif
