#ifndef LINDORA_SCENE_SKYBOX_H
#define LINDORA_SCENE_SKYBOX_H

#include "scene/SceneObject.h"

class Cube;
class RTextureCubeMap;

// The sky: a scene object named "sky" carrying a 900-unit cube drawn with
// the cube map by the sky shader. The renderer keeps it centred on the eye.
// The scene manager owns it; destroying it hands the cube back to the
// graphics manager, which deletes the cube and with it the cube's model.
// The cube map belongs to whoever loaded it.
class Skybox : public SceneObject
{
public:
    Skybox(RTextureCubeMap* cubeMap, SceneManager* sceneManager);

    // The scene manager deletes a sky through its SceneObject pointer, so a
    // sky adds no data of its own: the cube is found among the components.
    Cube* getCube() const;
};

#endif
