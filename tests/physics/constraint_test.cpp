/*
 * Tests the joints that a PhysicsManager makes between two bodies, and how body A then carries
 * body B through the scene. The fixture attaches a convex hull body to a bus object; each test
 * adds further bodies, joins them, moves or steps the bus, and compares the scene objects with the
 * Bullet bodies. Bodies have to be attached to scene objects before they are joined. The later
 * tests cover pairs that are refused, axes without a usable direction, and the passing of a
 * joint's ownership between manager and caller.
 */
#include <glm/gtc/constants.hpp>

#include "PhysicsFixture.h"
#include "physics/CollisionGroups.h"
#include "physics/ConstraintHinge.h"
#include "physics/ConstraintHinge2.h"
#include "physics/PhysicalBodyBox.h"
#include "physics/PhysicalBodyConvexHull.h"
#include "physics/PhysicalBodyCylinder.h"

namespace
{
// One sixtieth of a second, so the 20 and 30 step loops below cover a third and a half of a
// second.
constexpr float kStep = 1.0f / 60.0f;

// EXPECT_VEC3_NEAR takes glm vectors, so Bullet's results are converted before they are compared.
glm::vec3 toGlm(const btVector3& v)
{
    return glm::vec3(v.x(), v.y(), v.z());
}
}  // namespace

// Adds a bus at the origin without rotation. Anchors given in the bus's own space therefore equal
// world coordinates until a test moves it.
class ConstraintTest : public PhysicsTest
{
protected:
    void SetUp() override
    {
        // Has to come first: it creates the manager and the scene that the following lines use.
        PhysicsTest::SetUp();
        busObject = object("bus");
        // Kept in the fixture, so the points outlive the call that builds the body from them. The
        // 8 passed below is the number of corners that busHullPoints returns.
        hull = busHullPoints();
        bus = physics->createPhysicalBodyConvexHull(hull.data(), 8, 1000.0f, COL_BUS_BODY, COL_MASK_BUS);
        busObject->addComponent(bus);
    }

    // Makes a wheel 0.3 wide and 1.0 across with its axle along x. The body is attached to its
    // object here, which the joint factories need: they give null for a body without one.
    PhysicalBody* addWheel(glm::vec3 position)
    {
        SceneObject* wheelObject = object("wheel", position);
        PhysicalBody* wheel =
            physics->createPhysicalBodyCylinder(btVector3(0.3f, 1.0f, 1.0f), 50.0f, ALIGN_X,
                                                COL_BUS_WHEEL, COL_MASK_BUS);
        wheelObject->addComponent(wheel);
        return wheel;
    }

    SceneObject* busObject = nullptr;
    std::vector<glm::vec3> hull;
    PhysicalBody* bus = nullptr;
};

TEST_F(ConstraintTest, Hinge2WheelIsPlacedAndCarriedWithTheBus)
{
    // Equal to the anchor used below, so with the bus at the origin creating the joint should
    // leave the wheel where it is.
    const glm::vec3 wheelPosition(1.2f, 0.4f, -3.0f);
    PhysicalBody* wheel = addWheel(wheelPosition);
    SceneObject* wheelObject = wheel->getSceneObject();

    // Only the joint's creation is captured, so output from making the bodies cannot disturb the
    // exact comparison.
    testing::internal::CaptureStdout();
    ConstraintHinge2* joint = physics->createConstraintHinge2(bus, wheel, btVector3(1.2f, 0.4f, -3.0f),
                                                              btVector3(0, 1, 0), btVector3(1, 0, 0));
    const std::vector<std::string> logged = lines(testing::internal::GetCapturedStdout());
    ASSERT_NE(nullptr, joint);
    // The order matters: the base constructor logs before the derived one, and the manager reports
    // the joint only once it is complete.
    const std::vector<std::string> expected = {
        "Hinge - Konstruktor",
        "Hinge2 Constraint - Konstruktor",
        "Constraint created: " + address(joint),
        "Bullet constraint: " + address(joint->Constraint::getBulletConstraint()),
    };
    EXPECT_EQ(expected, logged);
    // The qualified call picks the base class's accessor. Both accessors have to return the same
    // Bullet object.
    EXPECT_EQ(joint->Constraint::getBulletConstraint(), joint->getBulletConstraint());
    EXPECT_EQ(1, physics->getDynamicsWorld()->getNumConstraints());

    EXPECT_EQ(wheelPosition, wheelObject->getPosition());
    EXPECT_EQ(btVector3(1.2f, 0.4f, -3.0f), wheel->getDefaultPosition());
    // Bullet's joint frame sits at the anchor in the bus and at the wheel's centre.
    EXPECT_VEC3_NEAR(wheelPosition, toGlm(joint->getBulletConstraint()->getFrameOffsetA().getOrigin()), 1e-6f);
    EXPECT_VEC3_NEAR(glm::vec3(0.0f), toGlm(joint->getBulletConstraint()->getFrameOffsetB().getOrigin()), 1e-6f);

    busObject->setPosition(10.0f, 0.0f, 0.0f);
    // The bus moved by 10 in x, so the wheel goes from 1.2 to 11.2. The scene object and the
    // Bullet body are checked separately, as each holds its own position.
    EXPECT_VEC3_NEAR(glm::vec3(11.2f, 0.4f, -3.0f), wheelObject->getPosition(), 1e-6f);
    EXPECT_VEC3_NEAR(glm::vec3(11.2f, 0.4f, -3.0f), origin(wheel), 1e-6f);

    // Turning the bus swings the wheel round and hands it the bus's angles.
    busObject->setRotation(0.0f, glm::half_pi<float>(), 0.0f);
    EXPECT_VEC3_NEAR(glm::vec3(10.0f - 3.0f, 0.4f, -1.2f), wheelObject->getPosition(), 1e-5f);
    EXPECT_EQ(busObject->getRotation(), wheelObject->getRotation());
    EXPECT_VEC3_NEAR(wheelObject->getPosition(), origin(wheel), 1e-5f);

    // Body B does not carry body A.
    wheelObject->setPosition(0.0f, 0.0f, 0.0f);
    EXPECT_EQ(glm::vec3(10.0f, 0.0f, 0.0f), busObject->getPosition());

    // Taken back from the world, the joint still carries the wheel.
    physics->removeConstraint(joint);
    EXPECT_EQ(0, physics->getDynamicsWorld()->getNumConstraints());
    busObject->setPosition(20.0f, 0.0f, 0.0f);
    // The wheel was put at the origin above, yet it lands at 20 - 3 = 17. Its place is worked out
    // from the joint's stored offset and not from where it last stood.
    EXPECT_VEC3_NEAR(glm::vec3(17.0f, 0.4f, -1.2f), wheelObject->getPosition(), 1e-5f);
    // Removing the joint handed it to the caller, so the test has to delete it, and does so while
    // both bodies still exist.
    delete joint;
}

TEST_F(ConstraintTest, DoorChainFollowsTheBusThroughItsArm)
{
    // Already the place the hinge implies: bus anchor (1.3, 0, 1.8) minus arm pivot (0, 0, -0.2)
    // gives (1.3, 0, 2.0).
    SceneObject* armObject = object("arm", glm::vec3(1.3f, 0.0f, 2.0f));
    PhysicalBody* arm = physics->createPhysicalBodyBox(btVector3(0.05f, 0.8f, 0.3f), 5.0f,
                                                       COL_BUS_DOOR, COL_MASK_BUS);
    armObject->addComponent(arm);
    SceneObject* leafObject = object("leaf", glm::vec3(1.4f, 0.0f, 2.5f));
    PhysicalBody* leaf = physics->createPhysicalBodyBox(btVector3(0.05f, 1.0f, 0.5f), 10.0f,
                                                        COL_BUS_DOOR, COL_MASK_DOOR);
    leafObject->addComponent(leaf);

    ConstraintHinge* armHinge = physics->createConstraintHinge(bus, arm, btVector3(1.3f, 0, 1.8f),
                                                               btVector3(0, 0, -0.2f), btVector3(0, 1, 0),
                                                               btVector3(0, 1, 0));
    // The arm is body A here, so the leaf hangs on the bus only through the arm. Its offset is (0,
    // 0, 0.3) - (-0.1, 0, -0.2) = (0.1, 0, 0.5), the default position expected below.
    ConstraintHinge* leafHinge = physics->createConstraintHinge(arm, leaf, btVector3(0, 0, 0.3f),
                                                                btVector3(-0.1f, 0, -0.2f), btVector3(0, 1, 0),
                                                                btVector3(0, 1, 0));
    ASSERT_NE(nullptr, armHinge);
    ASSERT_NE(nullptr, leafHinge);
    ASSERT_NE(nullptr, armHinge->getBulletConstraint());
    // Limits the swing to between -1.5 and 0 radians; the other three values are Bullet's
    // softness, bias and relaxation. This test does not step the world, so the limit has no effect
    // on the positions.
    armHinge->getBulletConstraint()->setLimit(-1.5f, 0.0f, 0.9f, 0.3f, 1.0f);
    // The leaf is placed relative to the arm, which is not at the origin.
    EXPECT_VEC3_NEAR(glm::vec3(0.1f, 0.0f, 0.5f), toGlm(leaf->getDefaultPosition()), 1e-6f);
    EXPECT_EQ(glm::vec3(1.4f, 0.0f, 2.5f), leafObject->getPosition());

    busObject->setPosition(5.0f, 1.0f, -2.0f);
    busObject->setRotation(0.0f, glm::pi<float>(), 0.0f);
    // A half turn about y negates x and z, so the arm's offset (1.3, 2.0) is subtracted from the
    // bus position.
    EXPECT_VEC3_NEAR(glm::vec3(5.0f - 1.3f, 1.0f, -2.0f - 2.0f), armObject->getPosition(), 1e-5f);
    // The leaf is two joints away: this holds only if moving the arm in turn moves what hangs on
    // it.
    EXPECT_VEC3_NEAR(glm::vec3(5.0f - 1.4f, 1.0f, -2.0f - 2.5f), leafObject->getPosition(), 1e-5f);
    EXPECT_VEC3_NEAR(leafObject->getPosition(), origin(leaf), 1e-5f);
    EXPECT_EQ(busObject->getRotation(), leafObject->getRotation());
}

// After the world has stepped the bus holds its rotation as a quaternion and
// its Euler angles are stale: a later placement hands on the current one.
TEST_F(ConstraintTest, CarriedBodyTakesTheCurrentRotationAfterSteps)
{
    PhysicalBody* wheel = addWheel(glm::vec3(1.2f, -0.4f, -3.0f));
    physics->createConstraintHinge2(bus, wheel, btVector3(1.2f, -0.4f, -3.0f), btVector3(0, 1, 0),
                                    btVector3(1, 0, 0));
    // At about 2 radians per second the bus turns roughly 0.67 radians in 20 steps, well above the
    // 0.3 demanded below.
    bus->getRigidBody()->setAngularVelocity(btVector3(0.0f, 2.0f, 0.0f));
    // Without gravity on either body the spin remains the main motion.
    bus->getRigidBody()->setGravity(btVector3(0, 0, 0));
    wheel->getRigidBody()->setGravity(btVector3(0, 0, 0));
    physics->play();
    for (int i = 0; i < 20; ++i)
        physics->simulate(kStep);
    // These two lines secure the premise: the quaternion is in use while the Euler angles still
    // read zero. Otherwise the test could not tell a stale rotation from the current one.
    ASSERT_EQ(SceneObject::RM_QUATERNION, busObject->getRotationMode());
    ASSERT_EQ(glm::vec3(0.0f), busObject->getRotation());

    // Setting the position is what makes the bus place the wheel again, now from a pose that the
    // simulation produced.
    busObject->setPosition(busObject->getPosition() + glm::vec3(0.0f, 3.0f, 0.0f));
    const glm::quat turn = busObject->getRotationQuaternion();
    EXPECT_GT(std::abs(glm::angle(turn)), 0.3f);
    // A quaternion and its negative describe the same rotation, so the dot product may be 1 or -1.
    EXPECT_NEAR(1.0f, std::abs(glm::dot(turn, wheel->getSceneObject()->getRotationQuaternion())), 1e-6f);
    EXPECT_VEC3_NEAR(busObject->transformLocalPointToGlobal(glm::vec3(1.2f, -0.4f, -3.0f)),
                     wheel->getSceneObject()->getPosition(), 1e-5f);
}

TEST_F(ConstraintTest, JoiningWhatCannotBeJoinedGivesNoConstraint)
{
    // A valid partner, so the first case fails only for its missing body A.
    PhysicalBody* wheel = addWheel(glm::vec3(1.2f, 0.4f, -3.0f));
    PhysicalBody* loose = physics->createPhysicalBodyBox(btVector3(1, 1, 1), 1.0f, COL_PLACED_OBJECT, COL_MASK_BOX);
    PhysicsManager* other = new PhysicsManager;
    PhysicalBody* foreign = other->createPhysicalBodyBox(btVector3(1, 1, 1), 1.0f, COL_PLACED_OBJECT, COL_MASK_BOX);

    // The text names the failing pair in the test output, as the pointers alone would say little.
    struct Case
    {
        const char* what;
        PhysicalBody* a;
        PhysicalBody* b;
    };
    const Case cases[] = {
        {"no body A", nullptr, wheel},  {"no body B", bus, nullptr},       {"same body", bus, bus},
        {"unattached", bus, loose},    {"other manager's", bus, foreign},
    };
    for (const Case& c : cases)
    {
        // Each pair goes through both factories, since either one has to refuse it on its own.
        EXPECT_EQ(nullptr, physics->createConstraintHinge2(c.a, c.b, btVector3(0, 0, 0), btVector3(0, 1, 0),
                                                           btVector3(1, 0, 0)))
            << c.what;
        EXPECT_EQ(nullptr, physics->createConstraintHinge(c.a, c.b, btVector3(0, 0, 0), btVector3(0, 0, 0),
                                                          btVector3(0, 1, 0), btVector3(0, 1, 0)))
            << c.what;
    }
    // A refusal must leave nothing behind, neither in the manager's list nor in that of the bus.
    EXPECT_EQ(0, physics->getConstraintsCount());
    EXPECT_TRUE(bus->getConstraints().empty());
    // The fixture knows only its own manager, so the test gives up its reference to this second
    // one itself.
    other->drop();
}

TEST_F(ConstraintTest, DegenerateAxesStillGiveAUsableJoint)
{
    PhysicalBody* wheel = addWheel(glm::vec3(1.2f, 0.4f, -3.0f));
    PhysicalBody* door = addWheel(glm::vec3(-1.3f, 0.0f, 2.0f));
    // The two axes lie on one line, pointing in opposite directions, and the first is not of unit
    // length. They span no plane from which a third axis could be derived.
    ConstraintHinge2* parallel = physics->createConstraintHinge2(bus, wheel, btVector3(1.2f, 0.4f, -3.0f),
                                                                 btVector3(0, 2, 0), btVector3(0, -1, 0));
    // The hinge axis on the bus side is zero and so has no direction at all.
    ConstraintHinge* zero = physics->createConstraintHinge(bus, door, btVector3(-1.3f, 0, 2.0f), btVector3(0, 0, 0),
                                                           btVector3(0, 0, 0), btVector3(0, 1, 0));
    ASSERT_NE(nullptr, parallel);
    ASSERT_NE(nullptr, zero);
    EXPECT_NE(nullptr, parallel->getBulletConstraint());
    EXPECT_NE(nullptr, zero->getBulletConstraint());
    parallel->setStiffness(7, 1.0f);  // no such degree of freedom: ignored
    parallel->setDamping(-1, 1.0f);

    // A broken joint frame would show only once the solver uses it: NaN there would spread into
    // the positions of the joined bodies.
    physics->play();
    for (int i = 0; i < 30; ++i)
        physics->simulate(kStep);
    for (const PhysicalBody* body : {bus, wheel, door})
    {
        const glm::vec3 p = origin(body);
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    }
}

TEST_F(ConstraintTest, AdoptedConstraintLetsItsBodiesCollideAndIsTornDownWithTheWorld)
{
    PhysicalBody* wheel = addWheel(glm::vec3(1.2f, 0.4f, -3.0f));
    ConstraintHinge2* joint = physics->createConstraintHinge2(bus, wheel, btVector3(1.2f, 0.4f, -3.0f),
                                                              btVector3(0, 1, 0), btVector3(1, 0, 0));
    // A made joint switches off collisions between its two bodies.
    EXPECT_EQ(1, bus->getRigidBody()->getNumConstraintRefs());
    physics->removeConstraint(joint);
    EXPECT_EQ(0, bus->getRigidBody()->getNumConstraintRefs());

    physics->addConstraint(joint);
    physics->addConstraint(joint);  // twice is once
    // A duplicate entry in either list would have the joint solved or released twice.
    EXPECT_EQ(1, physics->getConstraintsCount());
    EXPECT_EQ(1, physics->getDynamicsWorld()->getNumConstraints());
    // Still zero, unlike after creation: a joint that is added back lets its two bodies collide.
    EXPECT_EQ(0, bus->getRigidBody()->getNumConstraintRefs());

    // Rebuilding the joint in place keeps the world holding a live one.
    joint->UpdateConstraint();
    EXPECT_EQ(1, physics->getDynamicsWorld()->getNumConstraints());
    EXPECT_EQ(joint->Constraint::getBulletConstraint(), physics->getDynamicsWorld()->getConstraint(0));
    physics->play();
    physics->simulate(kStep);
    // The manager owns it again: the fixture's teardown deletes it (the
    // sanitizer build would report a leak or a double delete).
}
