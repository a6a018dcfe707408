/*
 * Runs the physics manager against real Bullet worlds and checks poses, notification logs,
 * teardown output and collision filtering. A pose travels two ways: placing a scene object moves
 * its body, and simulate copies the pose Bullet reports back into the object, so several tests
 * look at both ends. Nothing moves until play() is called. The TEST_F cases work on the fixture's
 * physics and scene pointers, and the teardown cases null those pointers once they have released
 * them. The last case builds its own manager and scene twice, to compare two runs of the same
 * input.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "PhysicsFixture.h"
#include "physics/CollisionGroups.h"
#include "physics/ConstraintHinge.h"
#include "physics/ConstraintHinge2.h"
#include "physics/PhysicalBodyBox.h"
#include "physics/PhysicalBodyConvexHull.h"
#include "physics/PhysicalBodyCylinder.h"
#include "physics/PhysicalBodySphere.h"
#include "physics/PhysicalBodyStaticPlane.h"

namespace
{
// Equals one internal step of the manager's world, so a simulate(kStep) call advances a body by
// exactly one step.
constexpr float kStep = 1.0f / 60.0f;

// Records the order in which objects are notified of a transform change.
class NotifyRecorder : public Component
{
public:
    // Registers as CT_SOUND, so a lookup of CT_PHYSICAL_BODY on the same object does not find the
    // recorder. The removal test needs this when it expects that lookup to return null.
    NotifyRecorder(std::string name, std::vector<std::string>& log)
        : Component(CT_SOUND), _name(std::move(name)), _log(log)
    {
    }
    // Keeps repeated entries, so a test can count the calls as well as check their order.
    void changedTransform() override { _log.push_back(_name); }

private:
    std::string _name;
    // Held by reference: the vector must outlive the recorder. Several recorders can share one
    // vector, which gives a single order across objects.
    std::vector<std::string>& _log;
};
}  // namespace

TEST_F(PhysicsTest, StoppedWorldTouchesNoBodyAndNoObject)
{
    SceneObject* crate = object("crate", glm::vec3(0.0f, 5.0f, 0.0f));
    PhysicalBodyBox* box = physics->createPhysicalBodyBox(btVector3(0.5f, 0.5f, 0.5f), 1.0f,
                                                          COL_PLACED_OBJECT, COL_MASK_BOX);
    crate->addComponent(box);
    std::vector<std::string> notified;
    NotifyRecorder recorder("crate", notified);
    crate->addComponent(&recorder);
    // Drops whatever the setup logged, so the emptiness check below covers the simulate calls
    // alone.
    notified.clear();

    EXPECT_FALSE(physics->isRunning());
    for (float dt : {0.0f, kStep, 1.0f, 100.0f})
        physics->simulate(dt);

    EXPECT_TRUE(notified.empty());
    EXPECT_EQ(glm::vec3(0.0f, 5.0f, 0.0f), crate->getPosition());
    EXPECT_EQ(glm::vec3(0.0f, 5.0f, 0.0f), origin(box));
    // A position check alone would miss gravity building up in the velocity while the world is
    // held; the body would then jump off at speed on play().
    EXPECT_EQ(0.0f, box->getRigidBody()->getLinearVelocity().length());

    // The pause only holds the world: play and it falls (the pose Bullet
    // reports lags one internal step behind).
    physics->play();
    for (int i = 0; i < 3; ++i)
        physics->simulate(kStep);
    EXPECT_LT(crate->getPosition().y, 5.0f);
    // The recorder is a local variable while the scene lives on past this function body, so it has
    // to leave the object first.
    crate->removeComponent(&recorder);
}

TEST_F(PhysicsTest, InactiveObjectStaysWhileItsBodyFallsAndZeroStepCatchesItUp)
{
    SceneObject* parent = object("trailer");
    SceneObject* crate = object("crate", glm::vec3(0.0f, 10.0f, 0.0f));
    parent->addChild(crate);
    PhysicalBodyBox* box = physics->createPhysicalBodyBox(btVector3(0.5f, 0.5f, 0.5f), 1.0f,
                                                          COL_PLACED_OBJECT, COL_MASK_BOX);
    crate->addComponent(box);

    parent->setIsActive(false);  // the crate is inactive through its parent
    physics->play();
    // Thirty steps are half a second. With gravity 10 and the velocity updated before the
    // position, the body falls 10 / 3600 * (30 * 31 / 2), about 1.29, and ends near 8.71, below
    // the limit of 9.
    for (int i = 0; i < 30; ++i)
        physics->simulate(kStep);
    EXPECT_EQ(10.0f, crate->getPosition().y);
    EXPECT_LT(origin(box).y, 9.0f);

    // No internal step is made, yet the object receives the body's pose.
    parent->setIsActive(true);
    const glm::vec3 before = origin(box);
    physics->simulate(0.0f);
    EXPECT_EQ(before, origin(box));
    btTransform reported;
    // The object is compared with the motion state and not with the body's world transform: the
    // motion state holds Bullet's interpolated pose, which can trail the body by a step.
    box->getRigidBody()->getMotionState()->getWorldTransform(reported);
    EXPECT_EQ(reported.getOrigin().y(), crate->getPosition().y);
    // The trailing pose is that of step 29: a fall of 10 / 3600 * (29 * 30 / 2), about 1.21, so
    // the crate stands near 8.79 and still passes the limit of 9.
    EXPECT_LT(crate->getPosition().y, 9.0f);
}

// A sleeping body's pose does not change, so the write-back skips it, but
// only once its object holds that pose: an object that was inactive while
// its body came to rest still receives the resting pose.
TEST_F(PhysicsTest, SleepingBodyWritesNothingOnceItsObjectHoldsItsPose)
{
    object("ground")->addComponent(
        physics->createPhysicalBodyStaticPlane(btVector3(0, 1, 0), 0.0f, COL_GROUND, COL_MASK_GROUND));
    SceneObject* shelf = object("shelf");
    SceneObject* crate = object("crate", glm::vec3(0.0f, 2.0f, 0.0f));
    shelf->addChild(crate);
    PhysicalBodyBox* box = physics->createPhysicalBodyBox(btVector3(0.5f, 0.5f, 0.5f), 1.0f,
                                                          COL_PLACED_OBJECT, COL_MASK_BOX);
    crate->addComponent(box);
    std::vector<std::string> notified;
    NotifyRecorder recorder("crate", notified);
    crate->addComponent(&recorder);
    // Reads the pose from the motion state, the same one that simulate hands to the object, so it
    // can be compared exactly after each phase.
    const auto reported = [box] {
        btTransform pose;
        box->getRigidBody()->getMotionState()->getWorldTransform(pose);
        const btVector3& o = pose.getOrigin();
        return glm::vec3(o.x(), o.y(), o.z());
    };

    shelf->setIsActive(false);
    physics->play();
    // The box drops 1.5 in about 0.55 s, and Bullet by default waits 2 s at low speed before it
    // lets a body sleep. The bound of 600 steps is 10 s, so reaching it means that the box never
    // settled.
    for (int i = 0; i < 600 && box->getRigidBody()->isActive(); ++i)
        physics->simulate(kStep);
    ASSERT_FALSE(box->getRigidBody()->isActive()) << "the crate never fell asleep";
    EXPECT_EQ(glm::vec3(0.0f, 2.0f, 0.0f), crate->getPosition());

    shelf->setIsActive(true);
    notified.clear();
    physics->simulate(kStep);
    EXPECT_FALSE(box->getRigidBody()->isActive());
    EXPECT_EQ(reported(), crate->getPosition());
    // A box with half extent 0.5 on a plane at height 0 rests with its centre near 0.5. The
    // tolerance leaves room for slight penetration in the contact.
    EXPECT_NEAR(0.5f, crate->getPosition().y, 0.02f);
    // Two entries stand for one write-back, as position and rotation each notify. The sleeping
    // body was therefore written once, to catch its object up.
    EXPECT_EQ((std::vector<std::string>{"crate", "crate"}), notified);

    notified.clear();
    for (int i = 0; i < 30; ++i)
        physics->simulate(kStep);
    EXPECT_TRUE(notified.empty());
    EXPECT_EQ(reported(), crate->getPosition());

    // Moving the object wakes the body, and the writes go on (the reported
    // pose lags one internal step behind).
    crate->setPosition(3.0f, 2.0f, 0.0f);
    // Cleared after setPosition, so that the notification from the move itself is not counted with
    // the write-backs.
    notified.clear();
    for (int i = 0; i < 3; ++i)
        physics->simulate(kStep);
    // Three calls with two entries each. A smaller count would mean that a step was skipped as if
    // the body were still asleep.
    EXPECT_EQ(6u, notified.size());
    EXPECT_EQ(reported(), crate->getPosition());
    // After three steps the reported pose is that of the second: 10 / 3600 * 3, or about 0.008
    // below the start. Fewer steps would leave little or nothing to see.
    EXPECT_LT(crate->getPosition().y, 2.0f);
    crate->removeComponent(&recorder);
}

TEST_F(PhysicsTest, OneCallAdvancesAtMostTwoInternalSteps)
{
    SceneObject* puck = object("puck");
    PhysicalBodySphere* sphere = physics->createPhysicalBodySphere(0.5f, 1.0f, COL_PLACED_OBJECT, COL_MASK_ALL);
    puck->addComponent(sphere);
    // Set after the body is in the world, since Bullet gives a body the world's gravity when it is
    // added. Without gravity and at 1 unit per second, the distance along x counts the internal
    // steps.
    sphere->getRigidBody()->setGravity(btVector3(0.0f, 0.0f, 0.0f));
    sphere->getRigidBody()->setLinearVelocity(btVector3(1.0f, 0.0f, 0.0f));
    physics->play();

    // A second holds about 60 internal steps, but only two are made, so the sphere moves 2 / 60,
    // about 0.033. The surplus steps are dropped and not saved up: the later kStep call advances
    // by one step, not by a backlog.
    physics->simulate(1.0f);
    EXPECT_NEAR(2.0f * kStep, origin(sphere).x, 1e-5f);

    // Times that would wind the world's clock back or poison it count as 0.
    for (float bad : {-1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
        physics->simulate(bad);
    EXPECT_NEAR(2.0f * kStep, origin(sphere).x, 1e-5f);
    // A normal call after the rejected ones still makes exactly one step. A NaN or infinity left
    // in the world's clock would spoil this and later steps.
    physics->simulate(kStep);
    EXPECT_NEAR(3.0f * kStep, origin(sphere).x, 1e-5f);
}

TEST_F(PhysicsTest, RemovalMovesTheLastBodyIntoTheGapAndUpdatesInArrayOrder)
{
    std::vector<std::string> notified;
    std::vector<NotifyRecorder*> recorders;
    PhysicalBody* bodies[3];
    SceneObject* objects[3];
    for (int i = 0; i < 3; ++i)
    {
        const std::string name = "body" + std::to_string(i + 1);
        // Three units apart, so the boxes, each one unit wide, never meet and cannot disturb the
        // order being checked.
        objects[i] = object(name, glm::vec3(3.0f * i, 5.0f, 0.0f));
        bodies[i] = physics->createPhysicalBodyBox(btVector3(0.5f, 0.5f, 0.5f), 1.0f,
                                                   COL_PLACED_OBJECT, COL_MASK_BOX);
        objects[i]->addComponent(bodies[i]);
        recorders.push_back(new NotifyRecorder(name, notified));
        objects[i]->addComponent(recorders.back());
    }

    // The array goes from {1, 2, 3} to {3, 2}: the last body fills slot 0 and the array shrinks.
    // An index kept across a removal may therefore name another body, and the update order changes
    // along with the array.
    physics->removePhysicalBody(bodies[0]);
    ASSERT_EQ(2, physics->getPhysicalBodiesCount());
    EXPECT_EQ(bodies[2], physics->getPhysicalBody(0));
    EXPECT_EQ(bodies[1], physics->getPhysicalBody(1));
    // The removed body's object no longer lists it.
    EXPECT_EQ(nullptr, objects[0]->getComponent(CT_PHYSICAL_BODY));
    EXPECT_EQ(2, physics->getDynamicsWorld()->getNumCollisionObjects());

    notified.clear();
    physics->play();
    physics->simulate(kStep);
    // Each update sets position and rotation: two notifications per object.
    EXPECT_EQ((std::vector<std::string>{"body3", "body3", "body2", "body2"}), notified);

    // Unknown and repeated removals are ignored.
    physics->removePhysicalBody(nullptr);
    physics->removePhysicalBody(bodies[1]);
    // The pointer is stale by now, so the manager can only compare it with the entries in its list
    // and must not read through it.
    physics->removePhysicalBody(bodies[1]);
    EXPECT_EQ(1, physics->getPhysicalBodiesCount());

    // Detach first, then delete: the objects stay in the scene after the test body, including the
    // one whose physical body was removed.
    for (int i = 0; i < 3; ++i)
        objects[i]->removeComponent(recorders[i]);
    for (NotifyRecorder* recorder : recorders)
        delete recorder;
}

TEST_F(PhysicsTest, BodyJoinedInTheWorldIsNotRemovedUntilItsConstraintIsTakenBack)
{
    SceneObject* busObject = object("bus");
    SceneObject* wheelObject = object("wheel", glm::vec3(1.2f, 0.4f, -3.0f));
    std::vector<glm::vec3> hull = busHullPoints();
    PhysicalBody* bus = physics->createPhysicalBodyConvexHull(hull.data(), 8, 100.0f, COL_BUS_BODY, COL_MASK_BUS);
    busObject->addComponent(bus);
    PhysicalBody* wheel = physics->createPhysicalBodyCylinder(btVector3(0.3f, 1.0f, 1.0f), 10.0f, ALIGN_X,
                                                              COL_BUS_WHEEL, COL_MASK_BUS);
    wheelObject->addComponent(wheel);
    // The anchor is the wheel's own position while the bus stands at the origin. Both objects are
    // placed before the joint is made, so it starts without strain.
    ConstraintHinge2* joint = physics->createConstraintHinge2(bus, wheel, btVector3(1.2f, 0.4f, -3.0f),
                                                              btVector3(0, 1, 0), btVector3(1, 0, 0));
    ASSERT_NE(nullptr, joint);

    // The request is refused and not remembered: the joint in the world still uses the wheel, and
    // freeing it would leave Bullet's solver with a dead body. The caller has to ask again once
    // the joint is out.
    physics->removePhysicalBody(wheel);
    EXPECT_EQ(2, physics->getPhysicalBodiesCount());

    // From here the joint belongs to the caller, who has to delete it. It still names both bodies,
    // which is why removing the wheel next must clear its body B.
    physics->removeConstraint(joint);
    EXPECT_EQ(0, physics->getConstraintsCount());
    EXPECT_EQ(0, physics->getDynamicsWorld()->getNumConstraints());
    physics->removePhysicalBody(wheel);
    EXPECT_EQ(1, physics->getPhysicalBodiesCount());
    // The caller's constraint forgets the deleted body instead of pointing at it.
    EXPECT_EQ(bus, joint->getBodyA());
    EXPECT_EQ(nullptr, joint->getBodyB());
    // ...and cannot be put back into the world with half its bodies gone.
    physics->addConstraint(joint);
    EXPECT_EQ(0, physics->getConstraintsCount());

    physics->play();
    physics->simulate(kStep);
    // Moves the bus while the detached joint still names it as body A but has no body B.
    busObject->setPosition(5.0f, 0.0f, 0.0f);
    delete joint;
    // Deleting the joint also takes it off the bus's list, so the surviving body keeps no pointer
    // to a freed constraint.
    EXPECT_TRUE(bus->getConstraints().empty());
}

// A map loader drops half-built objects: the bodies it made stay with this
// manager, so they must forget the object or the next step writes into it.
TEST_F(PhysicsTest, DestroyedObjectsBodyForgetsItAndItsChildrenBecomeRoots)
{
    SceneObject* crate = object("crate", glm::vec3(0.0f, 5.0f, 0.0f));
    PhysicalBody* box = physics->createPhysicalBodyBox(btVector3(0.5f, 0.5f, 0.5f), 1.0f, COL_PLACED_OBJECT,
                                                       COL_MASK_BOX);
    crate->addComponent(box);
    SceneObject* lid = object("lid");
    crate->addChild(lid);
    lid->setPosition(0.0f, 1.0f, 0.0f);
    // Mass 0 makes the body static in Bullet. The steps do not move it, so a change in its pose
    // can only come from its object.
    PhysicalBody* lidBody = physics->createPhysicalBodyBox(btVector3(0.5f, 0.1f, 0.5f), 0.0f, COL_PLACED_OBJECT,
                                                           COL_MASK_GROUND);
    lid->addComponent(lidBody);
    // The crate's height of 5 plus the lid's local height of 1: a body is placed by the world pose
    // of its object, not by the local one.
    EXPECT_VEC3_NEAR(glm::vec3(0.0f, 6.0f, 0.0f), origin(lidBody), 1e-6f);

    // A wheel hinged to a bus body, whose object goes while the joint stays.
    SceneObject* busObject = object("bus");
    std::vector<glm::vec3> hull = busHullPoints();
    PhysicalBody* bus = physics->createPhysicalBodyConvexHull(hull.data(), 8, 100.0f, COL_BUS_BODY, COL_MASK_BUS);
    busObject->addComponent(bus);
    SceneObject* wheelObject = object("wheel", glm::vec3(1.2f, 0.4f, -3.0f));
    PhysicalBody* wheel = physics->createPhysicalBodyCylinder(btVector3(0.3f, 1.0f, 1.0f), 10.0f, ALIGN_X,
                                                              COL_BUS_WHEEL, COL_MASK_BUS);
    wheelObject->addComponent(wheel);
    ASSERT_NE(nullptr, physics->createConstraintHinge2(bus, wheel, btVector3(1.2f, 0.4f, -3.0f),
                                                       btVector3(0, 1, 0), btVector3(1, 0, 0)));

    physics->play();
    physics->simulate(kStep);
    // Removing an object does not remove its body, which stays in the world under the manager. The
    // link from body to object has to be cut here, before the next write-back.
    scene->removeSceneObject(crate);
    scene->removeSceneObject(wheelObject);
    EXPECT_EQ(nullptr, box->getSceneObject());
    EXPECT_EQ(nullptr, wheel->getSceneObject());
    // The lid is a root now, and its body went where the lid now is.
    EXPECT_FALSE(lid->hasParent());
    // The lid keeps its local height of 1. Without the crate's 5 that is now its world height, and
    // the static body has to follow at once, with no step made.
    EXPECT_VEC3_NEAR(glm::vec3(0.0f, 1.0f, 0.0f), origin(lidBody), 1e-6f);

    // The world steps on: the bodies keep simulating and write nowhere
    // (under the sanitizers a write into a freed object would stop here).
    const float fallenFrom = origin(box).y;
    for (int i = 0; i < 30; ++i)
        physics->simulate(kStep);
    EXPECT_LT(origin(box).y, fallenFrom);
    // Moving the bus carries no freed wheel object along.
    busObject->setPosition(5.0f, 0.0f, 0.0f);
    // Box, lid, bus and wheel: no body left the world along with its object.
    EXPECT_EQ(4, physics->getPhysicalBodiesCount());

    // The body of a gone object can still be taken out of the world.
    physics->removePhysicalBody(box);
    EXPECT_EQ(3, physics->getPhysicalBodiesCount());
}

TEST_F(PhysicsTest, TeardownLogsAndDeletesConstraintsBeforeBodies)
{
    SceneObject* busObject = object("bus");
    SceneObject* wheelObject = object("wheel", glm::vec3(1.2f, 0.4f, -3.0f));
    SceneObject* doorObject = object("door", glm::vec3(1.3f, 0.0f, 2.0f));
    SceneObject* spareObject = object("spare", glm::vec3(-1.2f, 0.4f, -3.0f));
    std::vector<glm::vec3> hull = busHullPoints();
    PhysicalBody* bus = physics->createPhysicalBodyConvexHull(hull.data(), 8, 100.0f, COL_BUS_BODY, COL_MASK_BUS);
    busObject->addComponent(bus);
    PhysicalBody* wheel = physics->createPhysicalBodyCylinder(btVector3(0.3f, 1.0f, 1.0f), 10.0f, ALIGN_X,
                                                              COL_BUS_WHEEL, COL_MASK_BUS);
    wheelObject->addComponent(wheel);
    PhysicalBody* door = physics->createPhysicalBodyBox(btVector3(0.05f, 1.0f, 0.5f), 5.0f,
                                                        COL_BUS_DOOR, COL_MASK_BUS);
    doorObject->addComponent(door);
    PhysicalBody* spare = physics->createPhysicalBodySphere(0.5f, 10.0f, COL_BUS_WHEEL, COL_MASK_BUS);
    spareObject->addComponent(spare);

    ConstraintHinge2* suspension = physics->createConstraintHinge2(
        bus, wheel, btVector3(1.2f, 0.4f, -3.0f), btVector3(0, 1, 0), btVector3(1, 0, 0));
    ConstraintHinge* hinge = physics->createConstraintHinge(bus, door, btVector3(1.3f, 0, 2.5f),
                                                            btVector3(0, 0, 0.5f), btVector3(0, 1, 0),
                                                            btVector3(0, 1, 0));
    ConstraintHinge2* returned = physics->createConstraintHinge2(
        bus, spare, btVector3(-1.2f, 0.4f, -3.0f), btVector3(0, 1, 0), btVector3(1, 0, 0));
    physics->removeConstraint(returned);

    // Built before the teardown because it reads pointers out of constraints that the teardown
    // deletes. Three joints were made and one handed back, so the count is 2. Constraints come
    // first, then bodies, each in order of creation: the bus with its hull shape line, the wheel,
    // the door with its box line, and the spare. Bodies freed first would leave the constraints
    // pointing at dead memory.
    const std::vector<std::string> expected = {
        "Ilosc polaczen na stosie: 2",
        "Constraint: " + address(suspension),
        "Bullet Constraint: " + address(suspension->Constraint::getBulletConstraint()),
        "Hinge2 Constraint - Destruktor",
        "Constraint: " + address(hinge),
        "Bullet Constraint: " + address(hinge->Constraint::getBulletConstraint()),
        "Hinge - Destruktor",
        "ConvexHullShape - Destruktor",
        "Physical body - Destruktor",
        "Physical body - Destruktor",
        "PhysicalBodyBox - Destruktor",
        "Physical body - Destruktor",
        "Physical body - Destruktor",
    };
    // Gives up the fixture's reference, so the scene holds the last one and the world is torn down
    // inside the capture, during delete scene. Both pointers are nulled so that they are not
    // released a second time.
    physics->drop();
    physics = nullptr;
    testing::internal::CaptureStdout();
    delete scene;
    scene = nullptr;
    std::vector<std::string> logged = lines(testing::internal::GetCapturedStdout());
    // Scene object lines are not part of this check. Calling rfind with position 0 can only match
    // at the start of a line, so it acts as a prefix test.
    logged.erase(std::remove_if(logged.begin(), logged.end(),
                                [](const std::string& line) { return line.rfind("Destroy SceneObject", 0) == 0; }),
                 logged.end());
    EXPECT_EQ(expected, logged);

    // The constraint handed back was neither logged nor deleted, and it has
    // let go of the deleted bodies.
    EXPECT_EQ(nullptr, returned->getBodyA());
    EXPECT_EQ(nullptr, returned->getBodyB());
    // A constraint taken back with removeConstraint is the caller's to delete, even after the
    // manager has gone.
    delete returned;
}

TEST_F(PhysicsTest, EmptyWorldTeardownLogsOnlyTheConstraintCount)
{
    physics->drop();
    physics = nullptr;
    testing::internal::CaptureStdout();
    delete scene;
    scene = nullptr;
    // Compared as raw text and not as split lines, so an extra line or a missing newline fails
    // too.
    EXPECT_EQ("Ilosc polaczen na stosie: 0\n", testing::internal::GetCapturedStdout());
}

TEST_F(PhysicsTest, SceneManagerHoldsOneReference)
{
    // One reference belongs to the creator and one to the fixture's scene. The teardown tests rely
    // on this: after a single drop(), deleting the scene destroys the manager.
    EXPECT_EQ(2, physics->getReferenceCount());
    SceneManager other(physics, nullptr);
    EXPECT_EQ(3, physics->getReferenceCount());
    // A scene without physics is allowed, so neither its constructor nor its destructor may count
    // references through the null pointer.
    SceneManager withoutPhysics(nullptr, nullptr);
    EXPECT_EQ(nullptr, withoutPhysics.getPhysicsManager());
}

// The collision groups and masks of every caller, and who must touch whom.
TEST_F(PhysicsTest, CollisionGroupsAndMasksFilterPairsAsTheCallersNeed)
{
    // The group says what a body is, the mask which groups it accepts. The name is the key by
    // which the pairs below refer to an entry, so it has to be unique.
    struct Member
    {
        const char* name;
        short group;
        short mask;
    };
    const Member members[] = {
        {"ground", COL_GROUND, COL_MASK_GROUND},
        {"bus body", COL_BUS_BODY, COL_MASK_BUS},
        {"wheel", COL_BUS_WHEEL, COL_MASK_BUS},
        {"door", COL_BUS_DOOR, COL_MASK_BUS},
        {"door leaf", COL_BUS_DOOR, COL_MASK_DOOR},
        {"door arm 2", COL_BUS_DOOR, COL_NOTHING},
        {"placed box", COL_PLACED_OBJECT, COL_MASK_BOX},
        {"dynamic hull", COL_PLACED_OBJECT, COL_MASK_ALL},
        {"static hull", COL_PLACED_OBJECT, COL_MASK_GROUND},
    };
    struct Pair
    {
        const char* a;
        const char* b;
        bool touch;
    };
    // By Bullet's default filter a pair passes only if each side's group is in the other's mask,
    // so one refusal is enough. Door and door leaf share a group, yet only the door meets the
    // ground, because the leaf's mask leaves the ground out. When a mask changes, check the rows
    // of both partners.
    const Pair pairs[] = {
        {"ground", "bus body", true},        {"ground", "wheel", true},
        {"ground", "door", true},            {"ground", "placed box", true},
        {"ground", "dynamic hull", true},    {"ground", "static hull", false},
        {"ground", "door leaf", false},      {"bus body", "wheel", false},
        {"bus body", "door", false},         {"bus body", "door leaf", false},
        {"bus body", "placed box", true},    {"bus body", "dynamic hull", true},
        {"bus body", "static hull", true},   {"wheel", "wheel", false},
        {"wheel", "dynamic hull", true},     {"wheel", "static hull", true},
        {"wheel", "placed box", false},      {"wheel", "door", false},
        {"door", "placed box", false},       {"door", "dynamic hull", true},
        {"door leaf", "dynamic hull", true}, {"door leaf", "placed box", false},
        {"door arm 2", "dynamic hull", false}, {"door arm 2", "ground", false},
        {"placed box", "placed box", true},  {"placed box", "dynamic hull", true},
        {"placed box", "static hull", true}, {"static hull", "dynamic hull", true},
    };

    // Makes a body with the group and mask of the named entry; the name must be present in
    // members. Shape and mass are the same for every entry, static hull included, since the filter
    // looks at neither.
    auto make = [&](const char* name) {
        const Member* member = std::find_if(std::begin(members), std::end(members),
                                            [&](const Member& m) { return std::strcmp(m.name, name) == 0; });
        PhysicalBody* body = physics->createPhysicalBodySphere(0.5f, 1.0f, member->group, member->mask);
        object(name)->addComponent(body);
        // Bullet creates this proxy when the body is added to the world, and stores the group and
        // mask in it.
        return body->getRigidBody()->getBroadphaseHandle();
    };
    // Asking the pair cache directly needs no step and no overlap, so the positions of the spheres
    // play no part.
    btOverlappingPairCache* pairCache = physics->getDynamicsWorld()->getPairCache();
    for (const Pair& pair : pairs)
    {
        btBroadphaseProxy* a = make(pair.a);
        btBroadphaseProxy* b = make(pair.b);
        EXPECT_EQ(pair.touch, pairCache->needsBroadphaseCollision(a, b)) << pair.a << " / " << pair.b;
        // Asked the other way round as well, because the broadphase may present a pair in either
        // order.
        EXPECT_EQ(pair.touch, pairCache->needsBroadphaseCollision(b, a)) << pair.b << " / " << pair.a;
    }
}

TEST_F(PhysicsTest, HingedWheelNeverTouchesTheBusBodyButRestsOnTheGround)
{
    PhysicalBody* ground = physics->createPhysicalBodyStaticPlane(btVector3(0, 1, 0), 0.0f,
                                                                  COL_GROUND, COL_MASK_GROUND);
    object("ground")->addComponent(ground);
    SceneObject* busObject = object("bus");
    std::vector<glm::vec3> hull = busHullPoints();
    PhysicalBody* bus = physics->createPhysicalBodyConvexHull(hull.data(), 8, 1000.0f, COL_BUS_BODY, COL_MASK_BUS);
    busObject->addComponent(bus);
    // Each wheel overlaps the bus body's hull, so only the filtering keeps
    // them apart.
    std::vector<PhysicalBody*> wheels;
    for (float x : {-1.1f, 1.1f})
        for (float z : {-3.0f, 3.0f})
        {
            // The cylinder takes full sizes, while the boxes take half extents: 1.2 across gives
            // the rolling radius of 0.6 that the final check expects.
            PhysicalBody* wheel =
                physics->createPhysicalBodyCylinder(btVector3(0.3f, 1.2f, 1.2f), 50.0f, ALIGN_X,
                                                    COL_BUS_WHEEL, COL_MASK_BUS);
            object("wheel", glm::vec3(x, -0.4f, z))->addComponent(wheel);
            ConstraintHinge2* joint = physics->createConstraintHinge2(
                bus, wheel, btVector3(x, -0.4f, z), btVector3(0, 1, 0), btVector3(1, 0, 0));
            // Index 2 is the linear z axis of the joint frame, which a Bullet hinge-2 lines up
            // with the first axis passed in, here the vertical. This is the suspension spring.
            joint->setStiffness(2, 40000.0f);
            joint->setDamping(2, 2000.0f);
            // Limits of 0 on both ends lock x and y. Only z can travel, from -0.14 to 0.25, and
            // the spring works within that range.
            joint->getBulletConstraint()->setLinearUpperLimit(btVector3(0, 0, 0.25f));
            joint->getBulletConstraint()->setLinearLowerLimit(btVector3(0, 0, -0.14f));
            wheels.push_back(wheel);
        }
    // Raised only after the joints exist, as their anchors were given for a bus at the origin. The
    // wheels go along, from -0.4 to 1.1, and then drop 0.5 to their rolling radius.
    busObject->setPosition(0.0f, 1.5f, 0.0f);

    physics->play();
    // Two seconds, checked after each step, so that a brief touch between bus and wheel is caught
    // even if the vehicle ends up standing correctly.
    for (int i = 0; i < 120; ++i)
    {
        physics->simulate(kStep);
        btDispatcher* dispatcher = physics->getDynamicsWorld()->getDispatcher();
        for (int m = 0; m < dispatcher->getNumManifolds(); ++m)
        {
            const btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(m);
            // Bullet may put a body in either slot of a manifold, so both are compared.
            const bool withBus = manifold->getBody0() == bus->getRigidBody() ||
                                 manifold->getBody1() == bus->getRigidBody();
            const bool withGround = manifold->getBody0() == ground->getRigidBody() ||
                                    manifold->getBody1() == ground->getRigidBody();
            if (withBus)
            {
                // An empty manifold is allowed: Bullet can keep one for a pair whose bounds
                // overlap without any contact point. The bus body may touch the ground itself.
                ASSERT_TRUE(withGround || manifold->getNumContacts() == 0) << "step " << i;
            }
        }
    }
    // The vehicle stands on its wheels: wheel centres at the rolling radius,
    // the body above them.
    for (PhysicalBody* wheel : wheels)
        EXPECT_NEAR(0.6f, origin(wheel).y, 0.05f);
    EXPECT_GT(origin(bus).y, 0.6f);
}

// The body's own write-back to its object must not feed Bullet's
// interpolated pose back into the world: the manager's box falls and lands
// exactly as a bare Bullet world with the same settings has it.
TEST_F(PhysicsTest, WriteBackLeavesTheSimulationAsBareBulletRunsIt)
{
    PhysicalBody* ground = physics->createPhysicalBodyStaticPlane(btVector3(0, 1, 0), 0.0f,
                                                                  COL_GROUND, COL_MASK_GROUND);
    object("ground")->addComponent(ground);
    SceneObject* crate = object("crate", glm::vec3(0.3f, 4.0f, -0.2f));
    PhysicalBody* box = physics->createPhysicalBodyBox(btVector3(0.5f, 0.5f, 0.5f), 2.0f,
                                                       COL_PLACED_OBJECT, COL_MASK_BOX);
    crate->addComponent(box);
    box->getRigidBody()->setAngularVelocity(btVector3(1.0f, 2.0f, 0.5f));

    // The world keeps pointers to the broadphase, dispatcher, solver and configuration. Declaring
    // them before it means they are destroyed after it.
    btDbvtBroadphase broadphase;
    btDefaultCollisionConstructionInfo info;
    btDefaultCollisionConfiguration configuration(info);
    btCollisionDispatcher dispatcher(&configuration);
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
    // The poses are compared exactly, so gravity, masses, groups and the order of adding (plane,
    // then box) have to match the manager's world. A change to the manager's settings has to be
    // repeated here.
    world.setGravity(btVector3(0, -10, 0));
    btStaticPlaneShape planeShape(btVector3(0, 1, 0), 0.0f);
    btDefaultMotionState planeState;
    btRigidBody plane(btRigidBody::btRigidBodyConstructionInfo(0.0f, &planeState, &planeShape));
    world.addRigidBody(&plane, COL_GROUND, COL_MASK_GROUND);
    btBoxShape boxShape(btVector3(0.5f, 0.5f, 0.5f));
    btVector3 inertia(0, 0, 0);
    // With zero inertia Bullet treats a body as unable to rotate, and the spin given to both boxes
    // would be lost on this one.
    boxShape.calculateLocalInertia(2.0f, inertia);
    btDefaultMotionState boxState(btTransform(btQuaternion::getIdentity(), btVector3(0.3f, 4.0f, -0.2f)));
    btRigidBody bare(btRigidBody::btRigidBodyConstructionInfo(2.0f, &boxState, &boxShape, inertia));
    world.addRigidBody(&bare, COL_PLACED_OBJECT, COL_MASK_BOX);
    bare.setAngularVelocity(btVector3(1.0f, 2.0f, 0.5f));

    physics->play();
    for (int i = 0; i < 150; ++i)
    {
        physics->simulate(kStep);
        // At most two internal steps of kStep, as in the manager; a dt of kStep makes one step in
        // both worlds on each pass.
        world.stepSimulation(kStep, 2, kStep);
    }
    const btTransform& ours = box->getRigidBody()->getWorldTransform();
    const btTransform& theirs = bare.getWorldTransform();
    // Exact equality is intended. Writing the trailing interpolated pose back into the body would
    // bend its path slightly at each step, and a tolerance could hide that.
    EXPECT_EQ(theirs.getOrigin(), ours.getOrigin());
    EXPECT_EQ(theirs.getRotation(), ours.getRotation());
    EXPECT_NEAR(0.5f, ours.getOrigin().y(), 0.02f);  // landed on the plane
    // The bodies are declared after the world and are therefore destroyed before it. They have to
    // be taken out first, or the world's destructor would reach dead bodies.
    world.removeRigidBody(&bare);
    world.removeRigidBody(&plane);
}

namespace
{
// A small assembly: ground, a four-wheeled body on hinge-2 joints with
// drive torque, and a few crates; returns the bus body's final transform.
btTransform runVehicleScene(int steps)
{
    // Each call starts from a fresh world, so no contact or solver state carries over from one run
    // to the next.
    PhysicsManager* physics = new PhysicsManager;
    SceneManager* scene = new SceneManager(physics, nullptr);
    PhysicalBody* ground = physics->createPhysicalBodyStaticPlane(btVector3(0, 1, 0), 0.0f,
                                                                  COL_GROUND, COL_MASK_GROUND);
    scene->addSceneObject("ground")->addComponent(ground);
    SceneObject* busObject = scene->addSceneObject("bus");
    std::vector<glm::vec3> hull;
    // Bits 0, 1 and 2 of i pick the signs of x, y and z, which gives the eight corners of a 2.5 by
    // 1 by 8 box. For example, i = 5 (binary 101) gives (1.25, -0.5, 4).
    for (int i = 0; i < 8; ++i)
        hull.emplace_back((i & 1) ? 1.25f : -1.25f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 4.0f : -4.0f);
    PhysicalBody* bus = physics->createPhysicalBodyConvexHull(hull.data(), 8, 1000.0f, COL_BUS_BODY, COL_MASK_BUS);
    busObject->addComponent(bus);
    // Bullet's applyTorque does not wake a sleeping body. One body that never sleeps keeps the
    // whole group joined to it awake, so the drive torque on the wheels takes effect.
    bus->getRigidBody()->setActivationState(DISABLE_DEACTIVATION);
    std::vector<PhysicalBody*> driven;
    for (float x : {-1.3f, 1.3f})
        for (float z : {-3.0f, 3.0f})
        {
            SceneObject* wheelObject = scene->addSceneObject("wheel");
            wheelObject->setPosition(x, -0.4f, z);
            PhysicalBody* wheel =
                physics->createPhysicalBodyCylinder(btVector3(0.3f, 1.0f, 1.0f), 50.0f, ALIGN_X,
                                                    COL_BUS_WHEEL, COL_MASK_BUS);
            wheelObject->addComponent(wheel);
            // Bullet multiplies the friction of the two touching bodies, so a high value here
            // gives the wheel grip on the ground.
            wheel->getRigidBody()->setFriction(10.0f);
            ConstraintHinge2* joint = physics->createConstraintHinge2(
                bus, wheel, btVector3(x, -0.4f, z), btVector3(0, 1, 0), btVector3(1, 0, 0));
            joint->setStiffness(2, 40000.0f);
            joint->setDamping(2, 2000.0f);
            joint->getBulletConstraint()->setLinearUpperLimit(btVector3(0, 0, 0.25f));
            joint->getBulletConstraint()->setLinearLowerLimit(btVector3(0, 0, -0.14f));
            // Both limits at 0 lock the turn about the first axis, the steering one. The wheel
            // stays free to spin about the second.
            joint->getBulletConstraint()->setUpperLimit(0.0f);
            joint->getBulletConstraint()->setLowerLimit(0.0f);
            if (z > 0.0f)
                driven.push_back(wheel);
        }
    for (int i = 0; i < 6; ++i)
    {
        SceneObject* crateObject = scene->addSceneObject("crate");
        // From (-3, 3) to (2.5, 6.5) in x and y: the spacing of 1.1 leaves a gap of 0.1 between
        // crates one unit wide, so none start out overlapping.
        crateObject->setPosition(-3.0f + 1.1f * i, 3.0f + 0.7f * i, -12.0f);
        crateObject->addComponent(physics->createPhysicalBodyBox(btVector3(0.5f, 0.5f, 0.5f), 20.0f,
                                                                 COL_PLACED_OBJECT, COL_MASK_BOX));
    }
    busObject->setPosition(0.0f, 1.2f, 0.0f);
    busObject->setRotation(0.0f, 0.3f, 0.0f);

    physics->play();
    for (int i = 0; i < steps; ++i)
    {
        physics->simulate(kStep);
        for (PhysicalBody* wheel : driven)
        {
            // Column 0 of the basis is the wheel's own x axis in world space, which is the axle
            // under ALIGN_X. It is read again after each step because the vehicle can turn.
            const btVector3 axle = wheel->getRigidBody()->getWorldTransform().getBasis().getColumn(0);
            // Bullet clears applied torques at the end of a step, so this has to be repeated and
            // acts in the following one. The negative sign rolls the wheels toward -z, the side
            // where the crates lie.
            wheel->getRigidBody()->applyTorque(axle * -400.0f);
        }
    }
    // Copied by value before the teardown, because the body is destroyed along with the scene.
    const btTransform result = bus->getRigidBody()->getWorldTransform();
    physics->drop();
    delete scene;
    return result;
}
}  // namespace

TEST(PhysicsDeterminism, SameInputsGiveTheSameFinalBusTransform)
{
    // Five seconds of driving with contacts and joints, run twice in one process, so state leaking
    // out of the first run could show up as a difference. The results are compared exactly. The
    // bus starts at x = z = 0, so the horizontal length checked at the end is the distance
    // covered.
    const btTransform first = runVehicleScene(300);
    const btTransform second = runVehicleScene(300);
    EXPECT_EQ(first.getOrigin(), second.getOrigin());
    EXPECT_EQ(first.getRotation(), second.getRotation());
    // It did drive: the run is not trivially at rest.
    EXPECT_GT(std::hypot(first.getOrigin().x(), first.getOrigin().z()), 1.0f);
}
