#ifndef LINDORA_SCENE_TREECOMPONENT_H
#define LINDORA_SCENE_TREECOMPONENT_H

#include <glm/glm.hpp>

#include "scene/Component.h"

// Makes a tree's model sway in the global wind with its own offset and
// phase, so trees of one kind do not move in step. Owned by the scene object
// that carries it. Final: the renderer finds it by its exact type.
class TreeComponent final : public Component
{
public:
    // Draws the tree's own offset and phase.
    TreeComponent();

    // Three draws of rand(), each one of -1.0, -0.9, ..., 1.0: the direction
    // offset's z, then its x, then the phase.
    void setRandomWindFactor();

    // (wind direction + offset) * sin(wind value + phase), from the graphics
    // manager's global wind.
    glm::vec3 getWindVector() const;

    glm::vec3 getWindDirectionOffset() const { return _windDirectionOffset; }
    float getWindPhase() const { return _windPhase; }

private:
    glm::vec3 _windDirectionOffset;
    float _windPhase;
};

#endif
