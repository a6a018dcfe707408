#include "Graphics/RenderObject.h"

RenderObject::RenderObject(RModel* model) : Component(CT_RENDER_OBJECT), _model(model)
{
}
