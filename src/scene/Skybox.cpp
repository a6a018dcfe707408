/*
 * Builds the sky as a scene object with one large textured cube, registered for drawing and
 * attached as a component.
 */
#include "scene/Skybox.h"

#include "Graphics/GraphicsManager.h"
#include "Graphics/Material.h"
#include "Graphics/RTexture.h"
#include "scene/Cube.h"

namespace
{
// Well inside the far plane the start-up camera uses (1000), corners included.
const float kSkySize = 900.0f;
}  // namespace

Skybox::Skybox(RTextureCubeMap* cubeMap, SceneManager* sceneManager)
    : SceneObject("sky", sceneManager, nullptr)
{
    Material material;
    material.diffuseTexture = cubeMap;
    material.shader = ST_SKY;

    Cube* cube = new Cube(kSkySize, material);
    cube->init();
    GraphicsManager::getInstance()->addRenderObject(cube);
    addComponent(cube);
}

Cube* Skybox::getCube() const
{
    // Null if the cube was removed: getComponent finds nothing and the cast passes the null on.
    return dynamic_cast<Cube*>(getComponent(CT_RENDER_OBJECT));
}
