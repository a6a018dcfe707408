/*
 * Checks scene objects: their local and global transforms, the cached matrices behind them, the
 * links between parents and children, activity, and the attached components. A change to an object
 * reaches its whole subtree: the global matrices below it are worked out anew and the components
 * are told, at which moment they can already read the new pose. Many components here are locals
 * declared after their object and so die before it; the tests detach them with removeComponent
 * first, or the object would be left with a pointer to a dead component.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "scene/Component.h"
#include "scene/SceneObject.h"

namespace
{


// GLM indexes a matrix by column first, so the loops and the message do the same. The tolerance is
// absolute and applies to each element.
void expectMatNear(const glm::mat4& actual, const glm::mat4& expected, float tolerance = 1e-5f)
{
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_NEAR(actual[c][r], expected[c][r], tolerance) << "column " << c << " row " << r;
}

// Records every notification into a shared journal, with the global
// position its object reports at that moment.
class RecordingComponent : public Component
{
public:
    // The journal is borrowed and must outlive the component. Several components share one, so it
    // shows the order of calls across objects. The type can be chosen because an object looks its
    // components up by type and treats some types differently on removal.
    RecordingComponent(std::string tag, std::vector<std::string>* journal,
                       ComponentType type = CT_SOUND)
        : Component(type), _tag(std::move(tag)), _journal(journal)
    {
    }

    void changedTransform() override
    {
        _journal->push_back(_tag);
        // Asking for the global position inside the notification makes a stale cached matrix show
        // up. Without an object the last position is kept.
        if (getSceneObject() != nullptr)
            lastSeenPosition = getSceneObject()->transformLocalPointToGlobal(glm::vec3(0.0f));
    }

    glm::vec3 lastSeenPosition{0.0f};

private:
    std::string _tag;
    std::vector<std::string>* _journal;
};

// Counts its destructions in an int that the test owns, since the component itself is gone when
// the count is read. It has the tree type because an object deletes components of that type.
class DestructionCountingComponent : public Component
{
public:
    explicit DestructionCountingComponent(int* destroyed)
        : Component(CT_TREE_COMPONENT), _destroyed(destroyed)
    {
    }
    ~DestructionCountingComponent() override { ++*_destroyed; }

private:
    int* _destroyed;
};

}  // namespace

TEST(SceneObjectTransform, NewObjectHasIdentityMatrices)
{
    SceneObject object("a", nullptr, nullptr);
    expectMatNear(object.getLocalTransformMatrix(), glm::mat4(1.0f));
    expectMatNear(object.getGlobalTransformMatrix(), glm::mat4(1.0f));
    expectMatNear(object.getGlobalNormalMatrix(), glm::mat4(1.0f));
    EXPECT_EQ(object.getRotationMode(), SceneObject::RM_QUATERNION);
}

TEST(SceneObjectTransform, QuarterTurnAboutYMapsXToMinusZ)
{
    SceneObject object("a", nullptr, nullptr);
    object.setRotation(0.0f, glm::half_pi<float>(), 0.0f);
    // With w at 0 only the turn acts on the vector, not a translation. Angles are in radians, and
    // a positive quarter turn about Y takes (1, 0, 0) to (0, 0, -1).
    glm::vec4 x = object.getGlobalTransformMatrix() * glm::vec4(1.0f, 0.0f, 0.0f, 0.0f);
    expectVecNear(glm::vec3(x), glm::vec3(0.0f, 0.0f, -1.0f));
}

TEST(SceneObjectTransform, EulerModeBuildsTranslateRxRyRzScale)
{
    SceneObject object("a", nullptr, nullptr);
    const glm::vec3 angles(0.3f, -1.1f, 0.7f);
    object.setPosition(1.0f, 2.0f, 3.0f);
    object.setScale(2.0f, 0.5f, 3.0f);
    object.setRotation(angles);

    const glm::mat4 I(1.0f);
    // The product acts from right to left: a point is scaled first, then turned about Z, Y and X,
    // and moved last. All three angles differ from 0, so another order of the turns would give
    // another matrix.
    glm::mat4 expected = glm::translate(I, glm::vec3(1, 2, 3)) *
                         glm::rotate(I, angles.x, glm::vec3(1, 0, 0)) *
                         glm::rotate(I, angles.y, glm::vec3(0, 1, 0)) *
                         glm::rotate(I, angles.z, glm::vec3(0, 0, 1)) *
                         glm::scale(I, glm::vec3(2.0f, 0.5f, 3.0f));
    expectMatNear(object.getLocalTransformMatrix(), expected);

    // GLM builds the stored quaternion in its own order, so for angles about
    // more than one axis its matrix is a different rotation.
    glm::mat4 fromQuaternion = glm::translate(I, glm::vec3(1, 2, 3)) *
                               glm::mat4_cast(object.getRotationQuaternion()) *
                               glm::scale(I, glm::vec3(2.0f, 0.5f, 3.0f));
    float difference = 0.0f;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            difference += std::fabs(fromQuaternion[c][r] - expected[c][r]);
    // The sum runs over all 16 elements, and 0.1 is far above what rounding could add up to. It
    // proves that the matrix in Euler mode is not built from the stored quaternion.
    EXPECT_GT(difference, 0.1f);
}

TEST(SceneObjectTransform, QuaternionSettersAndEulerBookkeeping)
{
    SceneObject object("a", nullptr, nullptr);
    object.setRotation(0.1f, 0.2f, 0.3f);

    // The per-step form keeps the old Euler angles.
    glm::quat q = glm::angleAxis(0.5f, glm::vec3(0.0f, 1.0f, 0.0f));
    // The overload with four floats replaces the quaternion and switches the mode, but leaves the
    // angles alone, so getRotation may not describe the current pose after it.
    object.setRotationQuaternion(q.x, q.y, q.z, q.w);
    expectVecNear(object.getRotation(), glm::vec3(0.1f, 0.2f, 0.3f));
    EXPECT_EQ(object.getRotationMode(), SceneObject::RM_QUATERNION);
    expectMatNear(object.getLocalTransformMatrix(), glm::mat4_cast(q));

    // The quaternion form stores the matching angles.
    object.setRotationQuaternion(q);
    expectVecNear(object.getRotation(), glm::eulerAngles(q));

    // rotate() changes the angles but not the matrix while in quaternion mode.
    glm::mat4 before = object.getLocalTransformMatrix();
    // In quaternion mode the matrix comes from the quaternion, which rotate() leaves as it was.
    object.rotate(1.0f, 0.0f, 0.0f);
    expectVecNear(object.getRotation(), glm::eulerAngles(q) + glm::vec3(1.0f, 0.0f, 0.0f));
    expectMatNear(object.getLocalTransformMatrix(), before);

    // ...and does change it in Euler mode.
    object.setRotation(0.0f, 0.0f, 0.0f);
    // Setting the angles in the line above switched the object back to Euler mode, so this quarter
    // turn does reach the matrix.
    object.rotate(0.0f, glm::half_pi<float>(), 0.0f);
    expectVecNear(object.transformLocalPointToGlobal(glm::vec3(1, 0, 0)), glm::vec3(0, 0, -1));
}

TEST(SceneObjectTransform, MoveScaleAndVectorTransform)
{
    SceneObject object("a", nullptr, nullptr);
    object.move(1.0f, 0.0f, 0.0f);
    object.move(glm::vec3(0.0f, 2.0f, 0.0f));
    object.setScale(2.0f);
    object.scale(1.0f, 3.0f, 1.0f);
    // Moves add up while scales multiply: 2 in each direction, then 1, 3 and 1, gives (2, 6, 2).
    // The point (1, 1, 1) thus lands on (2, 6, 2) + (1, 2, 0) = (3, 8, 2).
    expectVecNear(object.getPosition(), glm::vec3(1, 2, 0));
    expectVecNear(object.getScale(), glm::vec3(2, 6, 2));
    expectVecNear(object.transformLocalPointToGlobal(glm::vec3(1, 1, 1)), glm::vec3(3, 8, 2));
    // Directions ignore the translation.
    glm::vec3 up = glm::normalize(object.transformLocalVectorToGlobal(glm::vec3(0, 1, 0)));
    // Normalised before the comparison, so a length changed by the scale does not matter.
    expectVecNear(up, glm::vec3(0, 1, 0));
}

TEST(SceneObjectCaching, ChangeInvalidatesTheWholeSubtree)
{
    SceneObject root("root", nullptr, nullptr);
    SceneObject child("child", nullptr, &root);
    SceneObject grandchild("grandchild", nullptr, &child);
    child.setPosition(1.0f, 0.0f, 0.0f);
    grandchild.setPosition(0.0f, 1.0f, 0.0f);

    // Fill every cache first, so a stale one would show.
    expectVecNear(grandchild.transformLocalPointToGlobal(glm::vec3(0.0f)), glm::vec3(1, 1, 0));
    expectVecNear(child.transformLocalPointToGlobal(glm::vec3(0.0f)), glm::vec3(1, 0, 0));

    root.setPosition(5.0f, 0.0f, 0.0f);
    expectVecNear(child.transformLocalPointToGlobal(glm::vec3(0.0f)), glm::vec3(6, 0, 0));
    // The offsets add up along the chain: 5 from the root, 1 in x from the child, 1 in y from the
    // grandchild.
    expectVecNear(grandchild.transformLocalPointToGlobal(glm::vec3(0.0f)), glm::vec3(6, 1, 0));

    root.setRotation(0.0f, glm::half_pi<float>(), 0.0f);
    // The root's turn swings the child's offset (1, 0, 0) round to (0, 0, -1) and leaves the
    // grandchild's (0, 1, 0) on the axis. Added to the root's (5, 0, 0) that makes (5, 1, -1).
    expectVecNear(grandchild.transformLocalPointToGlobal(glm::vec3(0.0f)), glm::vec3(5, 1, -1));
    glm::vec3 x = glm::normalize(grandchild.transformLocalVectorToGlobal(glm::vec3(1, 0, 0)));
    expectVecNear(x, glm::vec3(0, 0, -1));
}

TEST(SceneObjectCaching, ComponentsSeeTheNewPoseChildrenFirst)
{
    std::vector<std::string> journal;
    SceneObject root("root", nullptr, nullptr);
    SceneObject child("child", nullptr, &root);
    SceneObject sibling("sibling", nullptr, &root);
    RecordingComponent rootA("rootA", &journal), rootB("rootB", &journal);
    RecordingComponent childC("child", &journal), siblingC("sibling", &journal);
    root.addComponent(&rootA);
    root.addComponent(&rootB);
    child.addComponent(&childC);
    sibling.addComponent(&siblingC);
    child.setPosition(0.0f, 0.0f, 1.0f);

    // addComponent notifies the new component at once.
    journal.clear();
    root.setPosition(2.0f, 0.0f, 0.0f);
    // The children are notified in the order they were attached, then the object's own components
    // in the order they were added.
    EXPECT_EQ(journal, (std::vector<std::string>{"child", "sibling", "rootA", "rootB"}));
    // Every notified component already reads the new transform.
    expectVecNear(childC.lastSeenPosition, glm::vec3(2, 0, 1));
    expectVecNear(rootB.lastSeenPosition, glm::vec3(2, 0, 0));

    root.removeComponent(&rootA);
    root.removeComponent(&rootB);
    child.removeComponent(&childC);
    sibling.removeComponent(&siblingC);
}

TEST(SceneObjectHierarchy, ReparentingKeepsListsConsistent)
{
    SceneObject a("a", nullptr, nullptr);
    SceneObject b("b", nullptr, nullptr);
    SceneObject child("child", nullptr, &a);
    ASSERT_EQ(a.getChildren().size(), 1u);
    EXPECT_EQ(child.getParent(), &a);

    // Adding a child that has a parent moves it: it leaves the old parent's list, so no object is
    // ever listed under two parents.
    b.addChild(&child);
    EXPECT_TRUE(a.getChildren().empty());
    ASSERT_EQ(b.getChildren().size(), 1u);
    EXPECT_EQ(child.getParent(), &b);

    // Re-adding to the same parent leaves one entry.
    b.addChild(&child);
    EXPECT_EQ(b.getChildren().size(), 1u);

    // The result tells whether the object was in this parent's list. The child belongs to b here,
    // so a refuses it and leaves the link to b alone.
    EXPECT_FALSE(a.removeChild(&child));
    EXPECT_FALSE(a.removeChild(nullptr));
    EXPECT_TRUE(b.removeChild(&child));
    EXPECT_FALSE(child.hasParent());

    a.addChild(&child);
    // The same link can be cut from the child's side, and the parent's list must follow.
    child.removeParent();
    EXPECT_TRUE(a.getChildren().empty());
    EXPECT_FALSE(child.hasParent());

    a.addChild(&child);
    a.addChild(&b);
    // Clearing the list must also reset the parent pointer of each child, or they would go on
    // following a.
    a.removeAllChildren();
    EXPECT_FALSE(child.hasParent());
    EXPECT_FALSE(b.hasParent());
}

TEST(SceneObjectHierarchy, AnAncestorCannotBecomeAChild)
{
    SceneObject root("root", nullptr, nullptr);
    SceneObject child("child", nullptr, &root);
    // Both calls must be ignored: the root is already above the child, and an object cannot be its
    // own parent.
    child.addChild(&root);
    child.addChild(&child);
    EXPECT_FALSE(root.hasParent());
    EXPECT_TRUE(child.getChildren().empty());
    root.setPosition(1.0f, 0.0f, 0.0f);  // would recurse without end on a loop
    // The refused calls left the proper link whole: the child still follows the root.
    expectVecNear(child.transformLocalPointToGlobal(glm::vec3(0.0f)), glm::vec3(1, 0, 0));
}

TEST(SceneObjectHierarchy, DestroyingAParentDetachesItsChildrenAndTellsThem)
{
    std::vector<std::string> journal;
    // Held by pointer so that the parent can be destroyed while the child lives on.
    auto parent = std::make_unique<SceneObject>("parent", nullptr, nullptr);
    SceneObject child("child", nullptr, parent.get());
    RecordingComponent childSound("child", &journal);
    child.addComponent(&childSound);
    parent->setPosition(3.0f, 0.0f, 0.0f);
    child.setPosition(0.0f, 1.0f, 0.0f);
    // Read first, so the cached matrices hold the parent's move.
    expectVecNear(child.transformLocalPointToGlobal(glm::vec3(0.0f)), glm::vec3(3, 1, 0));

    journal.clear();
    parent.reset();
    EXPECT_FALSE(child.hasParent());
    // The child keeps its local position and not its global one: without the parent's 3 in x it
    // drops from (3, 1, 0) to (0, 1, 0).
    expectVecNear(child.transformLocalPointToGlobal(glm::vec3(0.0f)), glm::vec3(0, 1, 0));
    // The component heard of it and read the pose without the parent.
    EXPECT_EQ(journal, std::vector<std::string>{"child"});
    expectVecNear(childSound.lastSeenPosition, glm::vec3(0, 1, 0));
    child.removeComponent(&childSound);

    SceneObject keeper("keeper", nullptr, nullptr);
    {
        // The other way round, the child dies first and must take itself off the keeper's list, or
        // a dangling pointer would stay there.
        SceneObject leaving("leaving", nullptr, &keeper);
    }
    EXPECT_TRUE(keeper.getChildren().empty());
}

TEST(SceneObjectActivity, InactiveAncestorSwitchesOffTheSubtree)
{
    std::vector<std::string> journal;
    SceneObject root("root", nullptr, nullptr);
    SceneObject child("child", nullptr, &root);
    RecordingComponent component("c", &journal);
    child.addComponent(&component);

    EXPECT_TRUE(component.isActive());
    root.setIsActive(false);
    EXPECT_FALSE(child.isActive());
    EXPECT_FALSE(component.isActive());
    root.setIsActive(true);
    component.setIsActive(false);
    // The child is active again as soon as the root is, so switching the root off never changed
    // the child's own flag. Switching off a component does not affect its object either.
    EXPECT_TRUE(child.isActive());
    EXPECT_FALSE(component.isActive());
    child.removeComponent(&component);
}

TEST(SceneObjectComponents, LookupAndOwnership)
{
    std::vector<std::string> journal;
    int treesDestroyed = 0;
    {
        SceneObject object("a", nullptr, nullptr);
        RecordingComponent body1("body1", &journal, CT_PHYSICAL_BODY);
        RecordingComponent body2("body2", &journal, CT_PHYSICAL_BODY);
        // Null is ignored: the count below is 4 after five calls.
        object.addComponent(nullptr);
        object.addComponent(&body1);
        object.addComponent(&body2);
        // Made with new because the object will delete it, unlike the bodies above, which are
        // locals.
        object.addComponent(new DestructionCountingComponent(&treesDestroyed));
        object.addComponent(new DestructionCountingComponent(&treesDestroyed));

        EXPECT_EQ(object.getComponentsCount(), 4u);
        // With two components of the same type, the lookup returns the one added first.
        EXPECT_EQ(object.getComponent(CT_PHYSICAL_BODY), &body1);
        // The unsigned literal picks the overload that takes an index and not the one that takes a
        // type. An index past the end gives null.
        EXPECT_EQ(object.getComponent(1u), &body2);
        EXPECT_EQ(object.getComponent(4u), nullptr);
        EXPECT_EQ(object.getComponent(CT_CAMERA), nullptr);
        EXPECT_EQ(body1.getSceneObject(), &object);

        // A tree component belongs to its object: removing deletes it.
        object.removeComponent(object.getComponent(CT_TREE_COMPONENT));
        EXPECT_EQ(treesDestroyed, 1);
        // Bodies stay with their manager: removing only detaches, and the
        // body forgets the object.
        object.removeComponent(&body1);
        // Of the four, one tree component and body1 are gone, which leaves body2 and the second
        // tree component.
        EXPECT_EQ(object.getComponentsCount(), 2u);
        EXPECT_EQ(body1.getSceneObject(), nullptr);
        object.removeComponent(&body1);  // not attached any more: no effect
        EXPECT_EQ(object.getComponentsCount(), 2u);
        object.removeComponent(&body2);
    }
    // The remaining tree component went with its object.
    EXPECT_EQ(treesDestroyed, 2);
}

TEST(SceneObjectComponents, SetSceneObjectIgnoresNull)
{
    SceneObject object("a", nullptr, nullptr);
    Component component(CT_SOUND);
    component.setSceneObject(&object);
    component.setSceneObject(nullptr);
    // A null argument leaves the old pointer in place, so setSceneObject cannot detach a
    // component; removeComponent is what clears the pointer.
    EXPECT_EQ(component.getSceneObject(), &object);
}

// The scene manager deletes every object, a sky box too, through a
// SceneObject pointer: the derived part must go with it.
TEST(SceneObjectLifetime, ADerivedObjectIsDestroyedWholeThroughTheBase)
{
    // The flag is held by reference because the object no longer exists when the test reads it. It
    // is set only if deleting through the base pointer runs this destructor, which needs a virtual
    // destructor in SceneObject.
    struct Derived : SceneObject
    {
        Derived(bool& destroyed) : SceneObject("derived", nullptr, nullptr), _destroyed(destroyed) {}
        ~Derived() { _destroyed = true; }
        bool& _destroyed;
    };
    bool destroyed = false;
    // Captured and thrown away, only to keep the log lines of creation and destruction out of the
    // test output.
    testing::internal::CaptureStdout();
    SceneObject* object = new Derived(destroyed);
    delete object;
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(destroyed);
}
