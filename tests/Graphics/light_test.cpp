/*
 * Tests the values a light holds and the position and direction it derives from its scene object.
 * The first tests read back defaults and what the manager's factories set. The others attach a
 * light, move or turn the object and its parent, and compare world values, so a light has to be
 * attached before its position or direction is asked for.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "scene/Helpers.h"
#include "TestSupport.h"

#include "Graphics/GraphicsManager.h"
#include "scene/SceneObject.h"

namespace
{



TEST(Light, DefaultsOfTheOneArgumentConstructor)
{
    Light light(LT_POINT);
    EXPECT_EQ(light.getType(), CT_LIGHT);
    EXPECT_EQ(light.getLightType(), LT_POINT);
    expectVecNear(light.getColor(), {1, 1, 1});
    EXPECT_FLOAT_EQ(light.getAmbientIntensity(), 0.5f);
    EXPECT_FLOAT_EQ(light.getDiffiseIntenisty(), 1.0f);
    EXPECT_FLOAT_EQ(light.getAttenuation().constant, 0.0f);
    EXPECT_FLOAT_EQ(light.getAttenuation().linear, 0.0f);
    EXPECT_FLOAT_EQ(light.getAttenuation().exp, 0.0f);
    EXPECT_FLOAT_EQ(light.getCutoff(), 0.0f);
    // The cosine of a cutoff of 0, so the stored pair agrees from the start.
    EXPECT_FLOAT_EQ(light.getCutoffCos(), 1.0f);
}

TEST(Light, CutoffKeepsItsCosine)
{
    Light light(LT_SPOT);
    light.setCutoff(0.34906587f);  // 20 degrees
    EXPECT_NEAR(light.getCutoffCos(), 0.9397f, 1e-4f);
}

TEST(Light, FactoriesSetWhatEachKindNeeds)
{
    GraphicsManager* manager = GraphicsManager::getInstance();
    // The lights are registered with the shared manager; attaching them lets this object hand them
    // back when the test ends.
    SceneObject object("lights", nullptr, nullptr);

    Light* directional = manager->addDirectionalLight(glm::vec3(1, 0.5f, 0.25f), 0.5f, 0.5f);
    Light* point = manager->addPointLight(glm::vec3(1), 0.0f, 0.2f, LightAttenuation(1.0f, 0.1f, 0.01f));
    Light* spot = manager->addSpotLight(glm::vec3(1), 0.1f, 0.4f, 0.34906587f,
                                        LightAttenuation(1.0f, 0.0014f, 0.000007f));
    object.addComponent(directional);
    object.addComponent(point);
    object.addComponent(spot);

    EXPECT_EQ(directional->getLightType(), LT_DIRECTIONAL);
    expectVecNear(directional->getColor(), {1, 0.5f, 0.25f});
    EXPECT_FLOAT_EQ(point->getAttenuation().linear, 0.1f);
    // The point light was given no cutoff and keeps the default cosine.
    EXPECT_FLOAT_EQ(point->getCutoffCos(), 1.0f);
    EXPECT_EQ(spot->getLightType(), LT_SPOT);
    EXPECT_FLOAT_EQ(spot->getAttenuation().exp, 0.000007f);
    EXPECT_FLOAT_EQ(spot->getCutoff(), 0.34906587f);
    EXPECT_FLOAT_EQ(spot->getAmbientIntensity(), 0.1f);
    EXPECT_FLOAT_EQ(spot->getDiffiseIntenisty(), 0.4f);
}

// Angles are in radians, as x pitch, y yaw, z roll. The name becomes part of the test's name, so
// it must be unique and made of letters, digits or underscores.
struct DirectionCase
{
    const char* name;
    glm::vec3 rotation;
    glm::vec3 parentRotation;
    glm::vec3 expected;
};

class LightDirection : public ::testing::TestWithParam<DirectionCase>
{
};

TEST_P(LightDirection, FollowsPitchYawAndTheParent)
{
    const DirectionCase& c = GetParam();
    SceneObject parent("parent", nullptr, nullptr);
    SceneObject object("light", nullptr, &parent);
    Light* light = GraphicsManager::getInstance()->addDirectionalLight(glm::vec3(1), 0.5f, 0.5f);
    object.addComponent(light);
    // Turned after the light was attached, so the direction has to follow the object's present
    // state.
    parent.setRotation(c.parentRotation);
    parent.setScale(3.0f);  // must not stretch the direction
    object.setRotation(c.rotation);
    expectVecNear(light->getDirection(), c.expected);
}

// An unturned light points along +z. Yaw of pi/2 swings that to +x, and a negative pitch tips it
// down: for the sun y is sin(-pi/5) = -0.587785.
INSTANTIATE_TEST_SUITE_P(
    Cases, LightDirection,
    ::testing::Values(DirectionCase{"Unrotated", {0, 0, 0}, {0, 0, 0}, {0, 0, 1}},
                      // The start-up sun: (cos(pi/5), -sin(pi/5), 0).
                      DirectionCase{"StartUpSun", {-kPi / 5, kPi / 2, 0}, {0, 0, 0}, {0.809017f, -0.587785f, 0}},
                      DirectionCase{"RollIgnored", {0, 0, 1.0f}, {0, 0, 0}, {0, 0, 1}},
                      DirectionCase{"ParentTurned", {0, 0, 0}, {0, kPi / 2, 0}, {1, 0, 0}}),
    [](const ::testing::TestParamInfo<DirectionCase>& param) { return param.param.name; });

TEST(Light, PositionIsTheObjectsWorldPosition)
{
    SceneObject parent("parent", nullptr, nullptr);
    SceneObject object("light", nullptr, &parent);
    Light* light = GraphicsManager::getInstance()->addPointLight(glm::vec3(1), 0, 1, LightAttenuation());
    object.addComponent(light);
    parent.setPosition(10.0f, 0.0f, 0.0f);
    object.setPosition(0.0f, 4.0f, 5.0f);
    // The parent's offset plus the object's own: (10 + 0, 0 + 4, 0 + 5).
    expectVecNear(light->getPosition(), {10, 4, 5});
}

}  // namespace
