/*
 * Checks how the scene manager creates, finds, removes and finally destroys its objects. The
 * manager owns what addSceneObject returns, so a pointer must not be deleted by the caller, nor
 * used once its object was removed or the manager is gone. The order of destruction is read from
 * the log on standard output.
 */
#include <gtest/gtest.h>

#include "scene/SceneManager.h"

TEST(SceneManagerObjects, AddFindAndRemove)
{
    SceneManager manager(nullptr, nullptr);
    SceneObject* a1 = manager.addSceneObject("a");
    SceneObject* b = manager.addSceneObject("b");
    SceneObject* a2 = manager.addSceneObject("a");
    SceneObject* a3 = manager.addSceneObject("a");

    EXPECT_EQ(a1->getSceneManager(), &manager);
    EXPECT_FALSE(a1->hasParent());
    // Names need not be unique: the lookup gives the object of that name added first.
    EXPECT_EQ(manager.getSceneObject("a"), a1);
    EXPECT_EQ(manager.getSceneObject("missing"), nullptr);
    (void)a2;
    (void)a3;

    // Three of that name, two of them adjacent: all go.
    manager.removeSceneObject(std::string("a"));
    ASSERT_EQ(manager.getSceneObjects().size(), 1u);
    EXPECT_EQ(manager.getSceneObjects().front(), b);

    // This one lives on the stack, so deleting it would be an error: removal by pointer must act
    // only on objects in the manager's list.
    SceneObject stranger("stranger", nullptr, nullptr);
    manager.removeSceneObject(&stranger);  // not ours: nothing happens
    manager.removeSceneObject(b);
    EXPECT_TRUE(manager.getSceneObjects().empty());
}

TEST(SceneManagerObjects, DefaultBusStart)
{
    SceneManager manager(nullptr, nullptr);
    EXPECT_EQ(manager.getBusStart().position, glm::vec3(0.0f, 3.0f, 0.0f));
    EXPECT_EQ(manager.getBusStart().rotation, glm::vec3(0.0f));
}

TEST(SceneManagerObjects, DestroysParentsAndChildrenInAnyOrder)
{
    // Capturing starts before the manager exists and ends after the inner block destroys it, so
    // the log holds both ends of each object's life.
    testing::internal::CaptureStdout();
    {
        SceneManager manager(nullptr, nullptr);
        SceneObject* parent = manager.addSceneObject("parent");
        SceneObject* child = manager.addSceneObject("child");
        SceneObject* grandchild = manager.addSceneObject("grandchild");
        parent->addChild(child);
        child->addChild(grandchild);
        // Removing the middle one leaves both neighbours consistent.
        manager.removeSceneObject(child);
        EXPECT_TRUE(parent->getChildren().empty());
        EXPECT_FALSE(grandchild->hasParent());
        parent->addChild(grandchild);
    }
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("Create SceneObject: parent\n"), std::string::npos);
    // The child goes when it is removed, the other two with the manager, in the order they were
    // added.
    EXPECT_NE(log.find("Destroy SceneObject: child\nDestroy SceneObject: parent\n"
                       "Destroy SceneObject: grandchild\n"),
              std::string::npos);
}
