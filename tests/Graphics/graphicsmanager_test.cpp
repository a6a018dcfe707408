/*
 * Tests how the graphics manager owns and hands out lights, cameras and render objects, and how it
 * moves the wind. Components are created or registered through the manager, attached to scene
 * objects, and come back to the manager for deletion when they are removed or their object dies.
 * The counts and the RenderData snapshot show what is still registered. The wind tests advance
 * time with update and compare with the sine worked out by hand.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "Graphics/GraphicsManager.h"
#include "scene/SceneObject.h"
#include "scene/TreeComponent.h"

namespace
{

// The manager is a process-wide singleton: every test starts with a still
// wind and leaves the manager empty and the wind still.
struct GraphicsManagerTest : ::testing::Test
{
    GraphicsManager* manager = GraphicsManager::getInstance();

    void SetUp() override { manager->resetWind(); }
    void TearDown() override
    {
        // The scene objects of a test are locals of its body, so they are gone by now and have
        // handed back their components. What is left for release is what was not attached.
        manager->release();
        manager->resetWind();
    }
};

TEST_F(GraphicsManagerTest, WindAdvancesBySineOfItsValue)
{
    // Start-up's wind: direction (1, 0, 0), velocity 0.6. After one step of
    // 0.5 s the value is 0.3 and the vector (sin 0.3, 0, 0).
    manager->setWindDirection(glm::vec3(1, 0, 0));
    manager->setWindVelocity(0.6f);
    manager->update(0.5f);
    EXPECT_NEAR(manager->getWindValue(), 0.3f, 1e-6f);
    EXPECT_NEAR(manager->getWindVector().x, 0.29552021f, 1e-6f);
    EXPECT_EQ(manager->getWindVector().y, 0.0f);
    EXPECT_EQ(manager->getWindVector().z, 0.0f);
    // A quarter period later (2 pi / 0.6 / 4 s from 0) the sway is at its
    // full amplitude, the length of the direction.
    manager->setWindDirection(glm::vec3(0, 0, 2));
    // 0.5 s have already passed, so only the rest is added. The value goes on from 0.3 to
    // 2.6179938 * 0.6 = pi / 2, where the sine is 1 and the vector is the new direction itself.
    manager->update(2.6179938f - 0.5f);
    EXPECT_NEAR(manager->getWindVector().z, 2.0f, 1e-5f);

    manager->resetWind();
    EXPECT_EQ(manager->getWindValue(), 0.0f);
    EXPECT_EQ(manager->getWindVector(), glm::vec3(0.0f));
    EXPECT_EQ(manager->getWindVelocity(), 0.0f);
    EXPECT_EQ(manager->getWindDirection(), glm::vec3(0.0f));
}

TEST_F(GraphicsManagerTest, RenderDataTakesOnlyActiveAttachedLightsInOrder)
{
    SceneObject sun("sun", nullptr, nullptr);
    SceneObject lamp("lamp", nullptr, nullptr);
    SceneObject parent("off", nullptr, nullptr);
    // Declared after its parent, so it is destroyed first.
    SceneObject child("child", nullptr, &parent);

    Light* a = manager->addDirectionalLight(glm::vec3(1), 0.5f, 0.5f);
    Light* detached = manager->addPointLight(glm::vec3(1), 0, 1, LightAttenuation());
    Light* b = manager->addPointLight(glm::vec3(1), 0, 1, LightAttenuation());
    Light* ownFlagOff = manager->addPointLight(glm::vec3(1), 0, 1, LightAttenuation());
    Light* underInactiveParent = manager->addSpotLight(glm::vec3(1), 0, 1, 0.3f, LightAttenuation());
    sun.addComponent(a);
    lamp.addComponent(b);
    lamp.addComponent(ownFlagOff);
    // Two ways to be inactive are covered: this light's own flag is off, while the spot light
    // keeps its flag and sits under an object whose parent is switched off.
    ownFlagOff->setIsActive(false);
    child.addComponent(underInactiveParent);
    parent.setIsActive(false);

    RenderData* data = manager->getRenderData();
    EXPECT_EQ(data->lights, (std::list<Light*>{a, b}));
    EXPECT_EQ(data->camera, nullptr);  // none registered: nothing to draw from
    EXPECT_TRUE(data->renderList.empty());
    // Each getRenderData call hands over an object that the caller deletes; the lights in it still
    // belong to the manager.
    delete data;

    // An unattached light stays registered and alive until the manager goes.
    EXPECT_EQ(manager->getLightsCount(), 5u);
    (void)detached;
}

TEST_F(GraphicsManagerTest, RemovingUnregisteredComponentsChangesNothing)
{
    // Lives on the stack: a manager that deleted whatever it was given, without looking it up
    // first, would break here. Reading its type after the call shows that it was left alone.
    Light stranger(LT_POINT);
    SceneObject object("lamp", nullptr, nullptr);
    object.addComponent(manager->addPointLight(glm::vec3(1), 0, 1, LightAttenuation()));
    manager->removeLight(&stranger);
    EXPECT_EQ(manager->getLightsCount(), 1u);
    EXPECT_EQ(stranger.getLightType(), LT_POINT);  // still alive
    RenderObject strangerObject(nullptr);
    manager->removeRenderObject(&strangerObject);
    CameraStatic strangerCamera(1, 1, 1, 1, 2);
    manager->removeCamera(&strangerCamera);
}

TEST_F(GraphicsManagerTest, NextCameraIsDrawnFromOnceTheFirstIsRemoved)
{
    SceneObject first("first", nullptr, nullptr);
    SceneObject second("second", nullptr, nullptr);
    CameraFPS* fps = manager->addCameraFPS(800, 600, 1.0f, 0.1f, 100.0f);
    CameraStatic* fixed = manager->addCameraStatic(800, 600, 1.0f, 0.1f, 100.0f);
    first.addComponent(fps);
    second.addComponent(fixed);

    RenderData* data = manager->getRenderData();
    // The first registered camera is the one drawn from. The cast gives the base pointer to
    // compare with.
    EXPECT_EQ(data->camera, static_cast<CameraStatic*>(fps));
    delete data;

    first.removeComponent(fps);  // hands it back: deleted by the manager
    EXPECT_EQ(manager->getCamerasCount(), 1u);
    EXPECT_EQ(first.getComponentsCount(), 0u);
    // Taken anew, since the earlier snapshot pointed at the camera that is now deleted; fps must
    // not be used from here on.
    data = manager->getRenderData();
    EXPECT_EQ(data->camera, fixed);
    delete data;
}

TEST_F(GraphicsManagerTest, DestroyedSceneObjectHandsBackItsGraphicsComponentsOnly)
{
    TreeComponent* tree = new TreeComponent;
    {
        // The inner block ends the object's life before the counts are read. Its destructor has to
        // return the light, the camera and the render object, but not the tree, which the manager
        // did not create.
        SceneObject object("lamp post", nullptr, nullptr);
        object.addComponent(manager->addPointLight(glm::vec3(1), 0, 1, LightAttenuation()));
        object.addComponent(manager->addCameraStatic(1, 1, 1, 1, 2));
        object.addComponent(manager->addRenderObject(new RenderObject(nullptr)));
        object.addComponent(tree);
        EXPECT_EQ(manager->getLightsCount(), 1u);
    }
    EXPECT_EQ(manager->getLightsCount(), 0u);
    EXPECT_EQ(manager->getCamerasCount(), 0u);
    EXPECT_EQ(manager->getRenderObjectsCount(), 0u);
}

TEST_F(GraphicsManagerTest, RemovingOneComponentLeavesTheOthersRegistered)
{
    SceneObject object("bus", nullptr, nullptr);
    RenderObject* body = manager->addRenderObject(new RenderObject(nullptr));
    RenderObject* wheel = manager->addRenderObject(new RenderObject(nullptr));
    Light* headlight = manager->addSpotLight(glm::vec3(1), 0, 1, 0.3f, LightAttenuation());
    object.addComponent(body);
    object.addComponent(wheel);
    object.addComponent(headlight);

    object.removeComponent(body);
    EXPECT_EQ(manager->getRenderObjectsCount(), 1u);
    EXPECT_EQ(manager->getLightsCount(), 1u);
    // The later components move up by one: the wheel from index 1 to 0, the headlight from 2 to 1.
    EXPECT_EQ(object.getComponent(0u), wheel);
    EXPECT_EQ(object.getComponent(1u), headlight);
}

TEST_F(GraphicsManagerTest, TreeSwaysWithItsOwnOffsetAndPhase)
{
    // Seeded before the tree is built, so that a tree drawing from rand gets the same values in
    // each run.
    srand(7);
    TreeComponent tree;
    const glm::vec3 offset = tree.getWindDirectionOffset();
    const float phase = tree.getWindPhase();
    for (float value : {offset.x, offset.z, phase})
    {
        EXPECT_GE(value, -1.0f);
        EXPECT_LE(value, 1.0f);
        EXPECT_NEAR(value * 10.0f, std::round(value * 10.0f), 1e-4f);  // steps of 0.1
    }
    EXPECT_EQ(offset.y, 0.0f);

    // From a still wind, velocity 1 for 0.25 s gives the value 0.25: the
    // tree sways by (direction + its offset) * sin(0.25 + its phase).
    manager->setWindDirection(glm::vec3(1, 0, 0));
    manager->setWindVelocity(1.0f);
    manager->update(0.25f);
    const glm::vec3 wind = tree.getWindVector();
    // With an offset of 0.2 and a phase of 0.1, for instance, x would be 1.2 * sin(0.35), about
    // 0.411. In z the wind direction is 0, so the offset alone remains.
    EXPECT_NEAR(wind.x, (1.0f + offset.x) * std::sin(0.25f + phase), 1e-6f);
    EXPECT_EQ(wind.y, 0.0f);
    EXPECT_NEAR(wind.z, offset.z * std::sin(0.25f + phase), 1e-6f);
}

}  // namespace
