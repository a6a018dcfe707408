#include "scene/Prefab.h"

#include "Graphics/RModel.h"

Prefab::Prefab() : RenderObject(nullptr)
{
}

Prefab::~Prefab()
{
    delete _model;
    _model = nullptr;
}

void Prefab::init()
{
    // A second call would leak the first model.
    if (_model == nullptr)
        generateModel();
}
