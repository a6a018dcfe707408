/*
 * Draws random sway offsets at construction, then combines them with the graphics manager's
 * current wind on each read.
 */
#include "scene/TreeComponent.h"

#include <cmath>
#include <cstdlib>

#include "Graphics/GraphicsManager.h"

namespace
{
float randomFactor()
{
    // A remainder of 13 gives 3, then 0.3; integer division would give 0.
    return static_cast<float>(rand() % 21 - 10) / 10.0f;
}
}  // namespace

TreeComponent::TreeComponent()
    : Component(CT_TREE_COMPONENT), _windDirectionOffset(0.0f), _windPhase(0.0f)
{
    setRandomWindFactor();
}

void TreeComponent::setRandomWindFactor()
{
    _windDirectionOffset.z = randomFactor();
    _windDirectionOffset.x = randomFactor();
    // No offset in y: any vertical sway comes from the global wind direction.
    _windDirectionOffset.y = 0.0f;
    _windPhase = randomFactor();
}

glm::vec3 TreeComponent::getWindVector() const
{
    GraphicsManager* graphicsManager = GraphicsManager::getInstance();
    return (graphicsManager->getWindDirection() + _windDirectionOffset) *
           sinf(graphicsManager->getWindValue() + _windPhase);
}
