// The default bus, assembled from the data folder and driven headless in
// fixed steps of 1/60 s. The models need the test binary's OpenGL context.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "scene/Helpers.h"
#include "../../bench/drive/DriveRig.h"
#include "Graphics/Light.h"
#include "TestSupport.h"
#include "physics/ConstraintHinge.h"
#include "physics/ConstraintHinge2.h"
#include "physics/PhysicalBodyBox.h"
#include "vehicle/DoorSE.h"
#include "vehicle/DoorSimple.h"

namespace
{
using drive::kKmh;
using drive::kStep;

// The design's bus: manual gearbox, damping brakes, doors at any speed.
const char* const kBus = "CityLinerManual";

// Front right is the outer wheel of a left turn (the bus's right is -x).
constexpr size_t kFrontRight = 1;

class BusDriveTest : public ::testing::Test
{
protected:
    BusDriveTest() : _cwd(LINDORA_DATA_BUILD_DIR) { _old = std::cout.rdbuf(_sink.rdbuf()); }
    ~BusDriveTest() override { std::cout.rdbuf(_old); }

    // Heading of the bus in the ground plane, radians, positive to the
    // bus's left (from +z towards +x).
    static float heading(const drive::World& world)
    {
        const glm::vec3 forward = world.axis(2);
        return std::atan2(forward.x, forward.z);
    }

    static float hingeAngle(ConstraintHinge* hinge) { return hinge->getBulletConstraint()->getHingeAngle(); }

    // A bus of the test's own: Buses/<name>/config.xml in a data folder of
    // the test's own beside copies of the default buses and the parts.
    void writeOwnBus(const std::string& name, const std::string& config)
    {
        if (_data == nullptr)
            _data = std::make_unique<PrivateDataFolder>(
                LINDORA_DATA_BUILD_DIR,
                std::initializer_list<const char*>{"Buses/CityLiner", "Buses/CityLinerManual", "Parts"});
        _data->write("Buses/" + name + "/config.xml", config);
    }

    // A bus built from a file of the test's own in a world of its own,
    // without sound; it goes with its world.
    struct OwnBus
    {
        explicit OwnBus(const std::string& name)
            : physics(new PhysicsManager), scene(new SceneManager(physics, nullptr)),
              bus(new Bus(scene, physics, nullptr, name))
        {
        }
        ~OwnBus()
        {
            bus->drop();
            physics->drop();
            delete scene;
        }
        OwnBus(const OwnBus&) = delete;
        OwnBus& operator=(const OwnBus&) = delete;

        PhysicsManager* physics;
        SceneManager* scene;
        Bus* bus;
    };

    ScopedWorkingDirectory _cwd;
    std::unique_ptr<PrivateDataFolder> _data;  // left before _cwd
    std::stringstream _sink;  // the loaders' log
    std::streambuf* _old;
};
}  // namespace

TEST_F(BusDriveTest, TheDefaultBusIsAssembledFromItsFile)
{
    drive::World world(kBus);
    Bus* bus = world.bus;
    ASSERT_NE(bus->getChassisBody(), nullptr);
    ASSERT_EQ(bus->getWheelCount(), 6u);
    int steered = 0, powered = 0;
    for (size_t i = 0; i < bus->getWheelCount(); ++i)
    {
        const Wheel* wheel = bus->getWheel(i);
        steered += wheel->steering;
        powered += wheel->powered;
        EXPECT_FALSE(wheel->steering && wheel->powered);
        expectVecNear(glm::vec3(wheel->body->getDimensions().x(), wheel->body->getDimensions().y(),
                                wheel->body->getDimensions().z()),
                      glm::vec3(0.28f, 0.96f, 0.96f));
        EXPECT_FLOAT_EQ(wheel->body->getRigidBody()->getFriction(), 10.0f);
        EXPECT_FLOAT_EQ(wheel->body->getRigidBody()->getRestitution(), 0.1f);
        ASSERT_NE(wheel->suspension, nullptr);
    }
    EXPECT_EQ(steered, 2);
    EXPECT_EQ(powered, 4);

    ASSERT_EQ(bus->getDoorCount(), 2u);
    EXPECT_NE(dynamic_cast<DoorSimple*>(bus->getDoor(0)), nullptr);
    EXPECT_EQ(bus->getDoor(0)->getGroup(), 1);
    EXPECT_NE(dynamic_cast<DoorSE*>(bus->getDoor(1)), nullptr);
    EXPECT_EQ(bus->getDoor(1)->getGroup(), 2);
    EXPECT_EQ(bus->getDoor(2), nullptr);

    for (const char* child : {"busLight0", "busLight1", "headlightLeft", "headlightRight", "steeringWheel"})
    {
        SceneObject* object = world.scene->getSceneObject(child);
        ASSERT_NE(object, nullptr) << child;
        EXPECT_EQ(object->getParent(), bus->getSceneObject()) << child;
    }
    EXPECT_GT(bus->getDriverPosition().z, 4.0f);
    EXPECT_TRUE(bus->isHandbrakeOn());
    EXPECT_FALSE(bus->getEngine()->isRunning());
    EXPECT_EQ(bus->getGearbox()->currentRatio(), 0.0f);
    EXPECT_FALSE(bus->isEnableLights());
    EXPECT_FALSE(bus->isEnableHeadlights());

    // It settles on its wheels with the body's floor level.
    world.settle(2.0f);
    EXPECT_NEAR(world.position().y, 0.0f, 0.08f);
    EXPECT_GT(world.axis(1).y, 0.999f);
}

// The figures a city bus should show; the drive report prints the same.
TEST_F(BusDriveTest, DrivesLikeACityBus)
{
    {
        drive::World world(kBus);
        const drive::Acceleration acc = drive::accelerate(world);
        EXPECT_GE(acc.to30, 5.0f);
        EXPECT_LE(acc.to30, 12.0f);
        EXPECT_GE(acc.to50, 12.0f);
        EXPECT_LE(acc.to50, 25.0f);
        EXPECT_GE(acc.minRPM, 600.0f);
        EXPECT_LE(acc.maxRPM, 2400.0f);
    }
    {
        drive::World world(kBus);
        const drive::Braking brake = drive::brakeFrom50(world);
        EXPECT_GE(brake.distance, 20.0f);
        EXPECT_LE(brake.distance, 45.0f);
        EXPECT_LT(brake.drift, 1.5f);
    }
    {
        drive::World world(kBus);
        const drive::Turning circle = drive::turnAtFullLock(world, 8.0f, kFrontRight);
        EXPECT_GE(circle.outerDiameter, 18.0f);
        EXPECT_LE(circle.outerDiameter, 26.0f);
    }
    {
        drive::World world(kBus);
        const drive::Turning fast = drive::turnAtFullLock(world, 20.0f, kFrontRight);
        // The circle is measured only once the bus has turned half round:
        // a bus that never turns leaves none.
        EXPECT_GE(fast.outerDiameter, 18.0f);
        EXPECT_LE(fast.outerDiameter, 40.0f);
        EXPECT_GT(fast.maxRoll, 0.005f) << "the bus leans into the turn";
        EXPECT_LT(fast.maxRoll, 0.2f) << "but stays on its wheels";
    }
    {
        drive::World world(kBus, 0.125f);
        EXPECT_LT(drive::handbrakeCreep(world, 10.0f), 0.05f);
    }
}

// The ground the bus really drives on is triangle meshes: the terrain in
// 1 m cells, the roads in cross-sections a few metres apart. Crossing their
// inner edges must not cost the bus its figures: the same ranges as on the
// plane, and within a tenth of the plane's own figures.
TEST_F(BusDriveTest, DrivesOnTriangleMeshesAsOnThePlane)
{
    drive::Acceleration plane;
    drive::Braking planeBrake;
    {
        drive::World world(kBus);
        plane = drive::accelerate(world);
    }
    {
        drive::World world(kBus);
        planeBrake = drive::brakeFrom50(world);
    }
    struct Case
    {
        const char* name;
        drive::Ground kind;
        float cell;
    };
    const Case cases[] = {{"terrain of 1 m cells", drive::Ground::Mesh, 1.0f},
                          {"road of a line and an arc", drive::Ground::Road, 0.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        drive::Acceleration acc;
        {
            drive::World world(kBus, c.kind, 0.0f, c.cell);
            acc = drive::accelerate(world);
        }
        EXPECT_GE(acc.to30, 5.0f);
        EXPECT_LE(acc.to30, 12.0f);
        EXPECT_GE(acc.to50, 12.0f);
        EXPECT_LE(acc.to50, 25.0f);
        EXPECT_NEAR(acc.to30, plane.to30, 0.1f * plane.to30);
        EXPECT_NEAR(acc.to50, plane.to50, 0.1f * plane.to50);

        drive::World world(kBus, c.kind, 0.0f, c.cell);
        const drive::Braking brake = drive::brakeFrom50(world);
        EXPECT_GE(brake.distance, 20.0f);
        EXPECT_LE(brake.distance, 45.0f);
        EXPECT_NEAR(brake.distance, planeBrake.distance, 0.1f * planeBrake.distance);
        EXPECT_LT(brake.drift, 1.5f);
        EXPECT_GT(world.position().y, -0.1f) << "still on the ground";
    }
}

TEST_F(BusDriveTest, TheEngineIdlesAndStaysInItsRangeInEveryGear)
{
    drive::World world(kBus);
    world.bus->startEngine();
    world.settle(1.0f);
    EXPECT_FLOAT_EQ(world.bus->getEngine()->getCurrentRPM(), 600.0f);

    // Every forward gear held at full throttle for a while, without
    // shifting at 2000: the speed stays within idle and 2400.
    world.readyToDrive();
    Gearbox* gearbox = world.bus->getGearbox();
    while (true)
    {
        for (int i = 0; i < 4 * 60; ++i)
        {
            world.bus->accelerate();
            world.step();
            const float rpm = world.bus->getEngine()->getCurrentRPM();
            ASSERT_GE(rpm, 600.0f) << "gear " << gearbox->getCurrentGear();
            ASSERT_LE(rpm, 2400.0f) << "gear " << gearbox->getCurrentGear();
        }
        const int gear = gearbox->getCurrentGear();
        gearbox->shiftUp();
        if (gearbox->getCurrentGear() == gear)
            break;
    }
    EXPECT_EQ(gearbox->getCurrentGear(), 6);
}

// A driver goes from the brake pedal, or from releasing the hand brake,
// straight onto the accelerator, with no step of coasting between: the
// wheels must not keep the brakes' damping while the engine pulls.
TEST_F(BusDriveTest, PullsAwayStraightFromTheBrakesAsAfterCoasting)
{
    enum Before { COASTING, FOOT_BRAKE, HAND_BRAKE_RELEASED_WITH_THE_PEDAL };
    float speedAfter3s[3] = {};
    for (int before : {COASTING, FOOT_BRAKE, HAND_BRAKE_RELEASED_WITH_THE_PEDAL})
    {
        drive::World world(kBus);
        world.bus->startEngine();
        world.bus->getGearbox()->shiftUp();
        world.settle(0.5f);  // parked: the hand brake is on at start
        if (before != HAND_BRAKE_RELEASED_WITH_THE_PEDAL)
        {
            world.bus->toggleHandbrake();
            if (before == FOOT_BRAKE)
                world.bus->brakeOn();
            else
                world.bus->idle();
            world.step();
        }
        else
        {
            world.bus->toggleHandbrake();
        }
        for (int i = 0; i < 3 * 60; ++i)
        {
            world.bus->accelerate();
            world.step();
        }
        speedAfter3s[before] = world.forwardSpeed();
    }
    EXPECT_GT(std::fabs(speedAfter3s[COASTING]), 2.5f);
    EXPECT_NEAR(speedAfter3s[FOOT_BRAKE], speedAfter3s[COASTING], 0.05f * std::fabs(speedAfter3s[COASTING]));
    EXPECT_NEAR(speedAfter3s[HAND_BRAKE_RELEASED_WITH_THE_PEDAL], speedAfter3s[COASTING],
                0.05f * std::fabs(speedAfter3s[COASTING]));
}

TEST_F(BusDriveTest, AcceleratesBrakesSteersAndReversesOnATriangleMesh)
{
    drive::World world(kBus, 0.0f, 10.0f);
    world.settle(1.0f);
    const glm::vec3 start = world.position();
    world.readyToDrive();
    for (int i = 0; i < 3 * 60; ++i)
    {
        world.bus->accelerate();
        world.step();
    }
    EXPECT_GT(world.forwardSpeed(), 2.0f);
    EXPECT_GT(world.position().z - start.z, 3.0f) << "forward is +z";

    // The brake slows the wheels; the hand brake then holds them.
    for (int i = 0; i < 15 * 60 && world.forwardSpeed() > 0.3f; ++i)
    {
        world.bus->brakeOn();
        world.step();
    }
    EXPECT_LT(std::fabs(world.forwardSpeed()), 0.3f);
    world.bus->brakeOff();
    world.bus->idle();
    world.bus->toggleHandbrake();
    world.settle(1.0f);
    EXPECT_LT(std::fabs(world.forwardSpeed()), 0.02f);
    world.bus->toggleHandbrake();

    // Steering left turns the bus to its left (+x).
    const float before = heading(world);
    for (int i = 0; i < 4 * 60; ++i)
    {
        world.bus->turnLeft(kStep);
        world.bus->accelerate();
        world.step();
    }
    EXPECT_GT(heading(world) - before, 0.3f);
    for (int i = 0; i < 4 * 60; ++i)
    {
        world.bus->brakeOn();
        world.bus->centerSteringWheel(kStep);
        world.step();
    }

    // Reverse: two gears down from first.
    world.bus->idle();
    world.bus->getGearbox()->shiftDown();
    world.bus->getGearbox()->shiftDown();
    EXPECT_LT(world.bus->getGearbox()->currentRatio(), 0.0f);
    world.step();
    for (int i = 0; i < 3 * 60; ++i)
    {
        world.bus->accelerate();
        world.step();
    }
    EXPECT_LT(world.forwardSpeed(), -1.0f);
}

TEST_F(BusDriveTest, TheHandBrakeHoldsOnATriangleMeshSlope)
{
    drive::World world(kBus, 0.125f, 10.0f);
    EXPECT_LT(drive::handbrakeCreep(world, 5.0f), 0.05f);
    world.bus->toggleHandbrake();
    world.settle(3.0f);
    EXPECT_LT(world.forwardSpeed(), -0.5f) << "released, it rolls back down";
}

TEST_F(BusDriveTest, DoorsSwingToTheirLimitsAndBack)
{
    drive::World world(kBus);
    world.settle(1.0f);
    DoorSimple* front = dynamic_cast<DoorSimple*>(world.bus->getDoor(0));
    DoorSE* middle = dynamic_cast<DoorSE*>(world.bus->getDoor(1));
    ASSERT_NE(front, nullptr);
    ASSERT_NE(middle, nullptr);
    SceneObject* frontLeaf = world.scene->getSceneObject("doorFront");
    SceneObject* middleLeaf = world.scene->getSceneObject("doorMiddle");
    const float frontClosedX = frontLeaf->getPosition().x;
    const float middleClosedX = middleLeaf->getPosition().x;
    EXPECT_NEAR(hingeAngle(front->getHinge()), 0.0f, 0.05f);
    EXPECT_NEAR(hingeAngle(middle->getArmHinge()), 0.0f, 0.05f);

    world.bus->doorOpenClose(1);
    EXPECT_EQ(front->getState(), 0);
    EXPECT_EQ(middle->getState(), 1) << "group 2 is not touched";
    world.bus->doorOpenClose(2);
    world.settle(2.0f);
    EXPECT_NEAR(hingeAngle(front->getHinge()), -1.5f, 0.1f);
    EXPECT_NEAR(hingeAngle(middle->getArmHinge()), 1.5f, 0.1f) << "this arm opens clockwise";
    // Both leaves swing out of the right (-x) side.
    EXPECT_LT(frontLeaf->getPosition().x, frontClosedX - 0.3f);
    EXPECT_LT(middleLeaf->getPosition().x, middleClosedX - 0.2f);

    world.bus->doorOpenClose(1);
    world.bus->doorOpenClose(2);
    world.settle(2.0f);
    EXPECT_NEAR(hingeAngle(front->getHinge()), 0.0f, 0.05f);
    EXPECT_NEAR(hingeAngle(middle->getArmHinge()), 0.0f, 0.05f);
    EXPECT_NEAR(frontLeaf->getPosition().x, frontClosedX, 0.05f);
    EXPECT_NEAR(middleLeaf->getPosition().x, middleClosedX, 0.05f);
    world.bus->doorOpenClose(7);  // no door in that group
}

// The leaf, the guide arm and the driven arm close a loop of four hinges; where
// that loop nears the point at which the guide arm and the leaf's two pins
// line up, the joints barely fix the leaf's turn on its arm and it wanders
// while the driven arm sits at its limit.
TEST_F(BusDriveTest, ASwingDoorStandsStillOpenAndClosed)
{
    drive::World world(kBus);
    world.settle(1.0f);
    DoorSE* middle = dynamic_cast<DoorSE*>(world.bus->getDoor(1));
    ASSERT_NE(middle, nullptr);
    std::vector<btRigidBody*> parts;
    for (const char* name : {"doorMiddleArm", "doorMiddleArm2", "doorMiddle"})
    {
        SceneObject* object = world.scene->getSceneObject(name);
        ASSERT_NE(object, nullptr) << name;
        parts.push_back(static_cast<PhysicalBody*>(object->getComponent(CT_PHYSICAL_BODY))->getRigidBody());
    }
    // Turning speed of the fastest part on the bus, and how far the leaf
    // turns on its arm, over `seconds`.
    auto watch = [&](float seconds, float& fastest, float& leafTurn) {
        fastest = 0.0f;
        float low = hingeAngle(middle->getHinge2()), high = low;
        for (float t = 0.0f; t < seconds; t += kStep)
        {
            world.step();
            const btVector3 bus = world.chassis()->getAngularVelocity();
            for (btRigidBody* part : parts)
                fastest = std::max(fastest, (part->getAngularVelocity() - bus).length());
            low = std::min(low, hingeAngle(middle->getHinge2()));
            high = std::max(high, hingeAngle(middle->getHinge2()));
        }
        leafTurn = high - low;
    };
    float fastest = 0.0f, leafTurn = 0.0f;
    for (const char* how : {"open", "closed"})
    {
        SCOPED_TRACE(how);
        world.bus->doorOpenClose(2);
        world.settle(2.5f);  // it takes about one
        watch(2.0f, fastest, leafTurn);
        // The hinges' limits let a part tick by a ten-thousandth of a radian
        // now and then (0.02 rad/s for one step); a wandering leaf turns at
        // tenths of a radian a second.
        EXPECT_LT(fastest, 0.05f) << "rad/s";
        EXPECT_LT(leafTurn, 0.005f) << "rad";
    }
}

TEST_F(BusDriveTest, SteeringStepsToTheLockAndTurnsTheSteeringWheelPerSteeredWheel)
{
    drive::World world(kBus);
    Bus* bus = world.bus;
    const Wheel* wheel = bus->getWheel(0);
    ASSERT_TRUE(wheel->steering);
    SceneObject* steeringWheel = bus->getSteeringWheelObject();
    const float wheelYaw = steeringWheel->getRotation().y;

    bus->turnLeft(kStep);
    // Two steered wheels: the steering wheel turns twice per call.
    EXPECT_NEAR(steeringWheel->getRotation().y - wheelYaw, 2.0f * 0.0952f, 1e-3f);
    for (int i = 1; i < 60; ++i)
        bus->turnLeft(kStep);
    EXPECT_NEAR(wheel->currentAngle, -0.5f, 1e-4f);
    for (int i = 60; i < 66; ++i)
        bus->turnLeft(kStep);
    EXPECT_NEAR(wheel->currentAngle, -0.5499998f, 1e-5f);
    bus->turnLeft(kStep);
    EXPECT_NEAR(wheel->currentAngle, -0.5583332f, 1e-5f);
    bus->turnLeft(kStep);
    EXPECT_NEAR(wheel->currentAngle, -0.5583332f, 1e-5f);
    btHinge2Constraint* hinge = wheel->suspension->getBulletConstraint();
    btVector3 lower, upper;
    hinge->getAngularLowerLimit(lower);
    hinge->getAngularUpperLimit(upper);
    EXPECT_FLOAT_EQ(lower.z(), wheel->currentAngle);
    EXPECT_FLOAT_EQ(upper.z(), wheel->currentAngle);

    // Centring passes zero and then alternates round it.
    for (int i = 0; i < 67; ++i)
        bus->centerSteringWheel(kStep);
    const float a = wheel->currentAngle;
    bus->centerSteringWheel(kStep);
    const float b = wheel->currentAngle;
    bus->centerSteringWheel(kStep);
    EXPECT_LT(a * b, 0.0f);
    EXPECT_FLOAT_EQ(wheel->currentAngle, a);
    EXPECT_LT(std::fabs(a), 0.5f * kStep + 1e-6f);
}

TEST_F(BusDriveTest, LightsSwitchOnAndOff)
{
    drive::World world(kBus);
    Bus* bus = world.bus;
    bus->setIsEnableHeadlights(true);
    EXPECT_TRUE(bus->isEnableHeadlights());
    EXPECT_TRUE(world.scene->getSceneObject("headlightLeft")->getComponent(CT_LIGHT)->isActive());
    EXPECT_FALSE(world.scene->getSceneObject("busLight0")->getComponent(CT_LIGHT)->isActive());
    bus->setIsEnableLights(true);
    EXPECT_TRUE(world.scene->getSceneObject("busLight1")->getComponent(CT_LIGHT)->isActive());
    bus->setIsEnableHeadlights(false);
    EXPECT_FALSE(world.scene->getSceneObject("headlightRight")->getComponent(CT_LIGHT)->isActive());
}

TEST_F(BusDriveTest, TheSameInputsGiveTheSameBusTwice)
{
    auto run = [](float cell) {
        drive::World world(kBus, 0.0f, cell);
        world.readyToDrive();
        for (int i = 0; i < 600; ++i)
        {
            world.bus->accelerate();
            if (i > 200 && i < 320)
                world.bus->turnRight(kStep);
            else
                world.bus->centerSteringWheel(kStep);
            if (i == 300)
                world.bus->getGearbox()->shiftUp();
            if (i == 450)
                world.bus->doorOpenClose(1);
            world.step();
        }
        btTransform t = world.chassis()->getWorldTransform();
        return std::make_pair(t.getOrigin(), t.getRotation());
    };
    // On the plane and on a mesh, whose contacts are corrected as they come.
    for (float cell : {0.0f, 1.0f})
    {
        SCOPED_TRACE(cell);
        const auto first = run(cell);
        const auto second = run(cell);
        EXPECT_EQ(first.first.x(), second.first.x());
        EXPECT_EQ(first.first.y(), second.first.y());
        EXPECT_EQ(first.first.z(), second.first.z());
        EXPECT_EQ(first.second.x(), second.second.x());
        EXPECT_EQ(first.second.y(), second.second.y());
        EXPECT_EQ(first.second.z(), second.second.z());
        EXPECT_EQ(first.second.w(), second.second.w());
    }
}

// A two-wheeled test bus scaled up twice: each suspension joint sits at its
// wheel, where the wheel's global position puts it.
TEST_F(BusDriveTest, SuspensionJointsSitAtTheWheelsAtAnyScale)
{
    writeOwnBus("ScaledTest",
                "<Gearbox model=\"CityGearbox\"/><Engine model=\"CityDiesel\"/><Object name=\"scaled\">"
                "<transform position=\"3,1,2\" rotation=\"0,0.5,0\" scale=\"2,2,2\"/>"
                "<body model=\"../CityLiner/body.3ds\" textures=\"../CityLiner/textures\" mass=\"10\"/>"
                "<wheel name=\"a\" model=\"../CityLiner/wheel.3ds\" mass=\"1\" radius=\"0.96\" width=\"0.28\" "
                "steering=\"1\" powered=\"0\" stiffness=\"200\" damping=\"10\" brakeForce=\"0.9\" "
                "position=\"1,0.4,3\"/>"
                "<wheel name=\"b\" model=\"../CityLiner/wheel.3ds\" mass=\"1\" radius=\"0.96\" width=\"0.28\" "
                "steering=\"0\" powered=\"1\" stiffness=\"200\" damping=\"10\" brakeForce=\"0.9\" "
                "position=\"-1,0.4,-2\"/></Object>");
    OwnBus own("ScaledTest");
    Bus* bus = own.bus;
    ASSERT_EQ(bus->getWheelCount(), 2u);
    for (size_t i = 0; i < 2; ++i)
    {
        const Wheel* wheel = bus->getWheel(i);
        btHinge2Constraint* hinge = wheel->suspension->getBulletConstraint();
        hinge->calculateTransforms();
        const btVector3 anchorA = hinge->getCalculatedTransformA().getOrigin();
        const btVector3 wheelCentre = wheel->body->getRigidBody()->getCenterOfMassPosition();
        EXPECT_LT((anchorA - wheelCentre).length(), 1e-3f) << "wheel " << i;
    }
}

// Numbers no bus has (a wheel 1e44 m away, a spring of 1e38, a door hinge
// 1e37 m off) are held to bounds with a line each: before, one step put the
// whole bus at NaN.
TEST_F(BusDriveTest, NumbersBeyondAnyBusAreHeldToBoundsWithALine)
{
    writeOwnBus("HugeTest",
                "<Gearbox model=\"CityGearbox\"/><Engine model=\"CityDiesel\"/><Object name=\"huge\">"
                "<transform position=\"0,1,0\" rotation=\"0,0,0\" scale=\"1,1,1\"/>"
                "<body model=\"../CityLiner/body.3ds\" textures=\"../CityLiner/textures\" mass=\"1e39\"/>"
                "<wheel name=\"a\" model=\"../CityLiner/wheel.3ds\" mass=\"1.35\" radius=\"0.5\" width=\"1e30\" "
                "steering=\"0\" powered=\"1\" stiffness=\"1e38\" damping=\"24\" brakeForce=\"0.96\" "
                "position=\"0,-0.5,-99999999999999999999999999999999999999999992\"/>"
                "<door name=\"d\" type=\"s\" model=\"../CityLiner/door_front.3ds\" mass=\"0.5\" group=\"1\" "
                "position=\"-1.30,1.50,4.95\" pivotA=\"-0.1e38,1.50,5.49\" pivotB=\"0,0,0.54\"/></Object>");
    OwnBus own("HugeTest");
    Bus* bus = own.bus;
    PhysicsManager* physics = own.physics;
    physics->play();  // a paused world neither steps nor takes the bus's forces
    const std::string log = _sink.str();
    for (const char* line : {"Buses/HugeTest/config.xml: body mass \"1e39\" is not a number within +-10000; 10000 used",
                             "Buses/HugeTest/config.xml: wheel width \"1e30\" is not a number within +-10000; 10000 used",
                             "Buses/HugeTest/config.xml: wheel stiffness \"1e38\" is not a number within "
                             "+-10000; 10000 used",
                             "Buses/HugeTest/config.xml: wheel position \"0,-0.5,-9999",
                             "Buses/HugeTest/config.xml: door pivotA \"-0.1e38,1.50,5.49\""})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\nin:\n" << log;
    ASSERT_EQ(bus->getWheelCount(), 1u);
    ASSERT_EQ(bus->getDoorCount(), 1u);
    bus->getEngine()->turnOn();
    if (bus->isHandbrakeOn())
        bus->toggleHandbrake();
    for (int i = 0; i < 120; ++i)
    {
        bus->accelerate();
        bus->updatePhysics(kStep);
        physics->simulate(kStep);
    }
    const btVector3 at = bus->getChassisBody()->getRigidBody()->getCenterOfMassPosition();
    EXPECT_TRUE(std::isfinite(at.x()) && std::isfinite(at.y()) && std::isfinite(at.z()));
    const btVector3 wheel = bus->getWheel(0)->body->getRigidBody()->getCenterOfMassPosition();
    EXPECT_TRUE(std::isfinite(wheel.x()) && std::isfinite(wheel.y()) && std::isfinite(wheel.z()));
}

// Bullet fixes a body of mass 0 or less in the world: a bus file that
// forgets a mass builds a bus that never moves, which one line says.
TEST_F(BusDriveTest, APartWithoutAMassIsSaidToStandFixed)
{
    writeOwnBus("MasslessTest",
                "<Gearbox model=\"CityGearbox\"/><Engine model=\"CityDiesel\"/><Object name=\"massless\">"
                "<body model=\"../CityLiner/body.3ds\" textures=\"../CityLiner/textures\"/>"
                "<wheel name=\"a\" model=\"../CityLiner/wheel.3ds\" mass=\"-1\" radius=\"0.96\" width=\"0.28\" "
                "steering=\"1\" powered=\"1\" stiffness=\"200\" damping=\"10\" brakeForce=\"0.9\" "
                "position=\"1,0.4,3\"/></Object>");
    const OwnBus own("MasslessTest");
    const std::string log = _sink.str();
    for (const char* line : {"Buses/MasslessTest/config.xml: body mass \"\" is not above 0: the part is fixed where it "
                             "stands and does not move",
                             "Buses/MasslessTest/config.xml: wheel mass \"-1\" is not above 0"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\nin:\n" << log;
}

// A second body would be a second chassis (or, kept half, a second model
// drawn over the first while the wheels hang on the first hull): it is left
// out whole, with one line, and the bus is the one the first body made.
TEST_F(BusDriveTest, ASecondBodyIsLeftOutWhole)
{
    writeOwnBus("TwoBodiesTest",
                "<Gearbox model=\"CityGearbox\"/><Engine model=\"CityDiesel\"/><Object name=\"twice\">"
                "<body model=\"../CityLiner/body.3ds\" textures=\"../CityLiner/textures\" mass=\"10\"/>"
                "<body model=\"../CityLiner/body.3ds\" textures=\"../CityLiner/textures\" mass=\"99\"/>"
                "<wheel name=\"a\" model=\"../CityLiner/wheel.3ds\" mass=\"1\" radius=\"0.96\" width=\"0.28\" "
                "steering=\"1\" powered=\"1\" stiffness=\"200\" damping=\"10\" brakeForce=\"0.9\" "
                "position=\"1,0.4,3\"/></Object>");
    OwnBus own("TwoBodiesTest");
    Bus* bus = own.bus;
    const std::string log = _sink.str();
    EXPECT_NE(log.find("Buses/TwoBodiesTest/config.xml: a second body element is ignored; the bus keeps its first body"),
              std::string::npos)
        << log;
    SceneObject* object = bus->getSceneObject();
    unsigned int renderObjects = 0;
    unsigned int bodies = 0;
    for (unsigned int i = 0; i < object->getComponentsCount(); ++i)
    {
        renderObjects += object->getComponent(i)->getType() == CT_RENDER_OBJECT ? 1 : 0;
        bodies += object->getComponent(i)->getType() == CT_PHYSICAL_BODY ? 1 : 0;
    }
    EXPECT_EQ(renderObjects, 1u);
    EXPECT_EQ(bodies, 1u);
    EXPECT_EQ(bus->getChassisBody()->getRigidBody()->getInvMass(), 1.0f / 10.0f);
    EXPECT_EQ(bus->getWheelCount(), 1u);
}

namespace
{
float fastestWheel(const drive::World& world)
{
    float fastest = 0.0f;
    for (size_t i = 0; i < world.bus->getWheelCount(); ++i)
        fastest = std::max(fastest, world.bus->getWheel(i)->body->getRigidBody()->getAngularVelocity().length());
    return fastest;
}

// Up to `speed` m/s in a straight line, shifting up at 2000 rpm.
void driveUpTo(drive::World& world, float speed)
{
    world.readyToDrive();
    for (int i = 0; i < 60 * 30 && world.forwardSpeed() < speed; ++i)
    {
        world.bus->accelerate();
        world.step();
        if (world.bus->getEngine()->getCurrentRPM() >= 2000.0f)
            world.bus->getGearbox()->shiftUp();
    }
}
}  // namespace

// Bullet measures a wheel's turn about its axle in (-pi, pi]. A wheel held
// by the hand brake just before that angle wraps round must still be held
// the short way, not thrown round the long way.
TEST_F(BusDriveTest, TheHandBrakeSetJustShortOfHalfATurnStillStopsTheBus)
{
    drive::World world(kBus);
    driveUpTo(world, 8.0f);
    ASSERT_GT(world.forwardSpeed(), 7.5f);
    // At 8 m/s a wheel turns about 0.28 rad a step: hold the speed until
    // one of the six comes to rest within 0.03 rad short of the wrap, so
    // that the little a held wheel still gives carries it across.
    std::vector<float> last(world.bus->getWheelCount());
    for (size_t i = 0; i < last.size(); ++i)
        last[i] = world.bus->getWheel(i)->suspension->getSpinAngle();
    bool found = false;
    for (int step = 0; step < 10 * 60 && !found; ++step)
    {
        if (world.forwardSpeed() < 8.0f)
            world.bus->accelerate();
        else
            world.bus->idle();
        world.step();
        for (size_t i = 0; i < last.size() && !found; ++i)
        {
            const float angle = world.bus->getWheel(i)->suspension->getSpinAngle();
            const float direction = std::remainder(angle - last[i], 2.0f * kPi) > 0.0f ? 1.0f : -1.0f;
            found = direction * angle > kPi - 0.03f;
            last[i] = angle;
        }
    }
    ASSERT_TRUE(found);
    const float spinBefore = fastestWheel(world);

    world.bus->idle();
    world.bus->toggleHandbrake();
    ASSERT_TRUE(world.bus->isHandbrakeOn());
    float fastest = 0.0f;
    for (int i = 0; i < 3 * 60; ++i)
    {
        world.step();
        fastest = std::max(fastest, fastestWheel(world));
    }
    EXPECT_LT(fastest, spinBefore + 1.0f) << "no wheel is thrown round";
    EXPECT_LT(std::fabs(world.forwardSpeed()), 0.1f);
}

// Paused, the world does not step; a held throttle must not store up
// torque that the first step after the pause releases at once.
TEST_F(BusDriveTest, ResumingAfterALongPauseWithTheThrottleHeldGivesANormalFirstStep)
{
    drive::World world(kBus);
    world.readyToDrive();
    for (int i = 0; i < 30; ++i)
    {
        world.bus->accelerate();
        world.step();
    }
    btRigidBody* wheel = world.bus->getWheel(2)->body->getRigidBody();
    ASSERT_TRUE(world.bus->getWheel(2)->powered);
    float spin = wheel->getAngularVelocity().length();
    world.bus->accelerate();
    world.step();
    const float normalGain = wheel->getAngularVelocity().length() - spin;
    ASSERT_GT(normalGain, 0.0f);

    world.physics->stop();
    for (int i = 0; i < 5 * 60; ++i)
    {
        world.bus->accelerate();
        world.step();
    }
    world.physics->play();
    spin = wheel->getAngularVelocity().length();
    world.bus->accelerate();
    world.step();
    EXPECT_LT(wheel->getAngularVelocity().length() - spin, 3.0f * normalGain + 0.1f);
}

// Coasting: in gear every wheel is damped by |ratio| x 0.13 (engine
// braking), in neutral none is and the engine falls back to idle.
TEST_F(BusDriveTest, CoastingInGearDragsAndInNeutralRollsFreely)
{
    float speedLost[2] = {};
    for (bool neutral : {false, true})
    {
        SCOPED_TRACE(neutral ? "neutral" : "in gear");
        drive::World world(kBus);
        driveUpTo(world, 5.0f);
        world.bus->idle();
        if (neutral)
            world.bus->getGearbox()->setNeutral();
        const float ratio = world.bus->getGearbox()->currentRatio();
        EXPECT_EQ(ratio == 0.0f, neutral);
        world.step();
        for (size_t i = 0; i < world.bus->getWheelCount(); ++i)
            EXPECT_FLOAT_EQ(world.bus->getWheel(i)->body->getRigidBody()->getAngularDamping(),
                            std::min(1.0f, std::fabs(ratio) * 0.13f))
                << "wheel " << i;
        const float start = world.forwardSpeed();
        world.settle(2.0f);
        speedLost[neutral] = start - world.forwardSpeed();
        if (neutral)
        {
            EXPECT_FLOAT_EQ(world.bus->getEngine()->getCurrentRPM(), 600.0f) << "idle";
        }
    }
    EXPECT_GT(speedLost[true], -0.1f);
    EXPECT_LT(speedLost[true], 0.5f) << "free rolling loses little";
    EXPECT_GT(speedLost[false], 2.0f * speedLost[true] + 0.2f) << "the engine brakes in gear";
}

// The bus put at a start point's rotation (about y, as the map places it)
// faces that way, stays on its wheels, drives that way, and its headlights
// shine where it faces.
TEST_F(BusDriveTest, PlacedAtAStartRotationItFacesDrivesAndLightsThatWay)
{
    for (float yaw : {0.0f, 0.7f, -2.0f, 3.0f})
    {
        SCOPED_TRACE(yaw);
        drive::World world(kBus);
        world.bus->getSceneObject()->setRotation(0.0f, yaw, 0.0f);
        world.settle(1.0f);
        const glm::vec3 facing(std::sin(yaw), 0.0f, std::cos(yaw));
        EXPECT_GT(glm::dot(world.axis(2), facing), 0.999f);
        for (const char* name : {"headlightLeft", "headlightRight"})
        {
            const Light* light = dynamic_cast<Light*>(world.scene->getSceneObject(name)->getComponent(CT_LIGHT));
            ASSERT_NE(light, nullptr) << name;
            EXPECT_GT(glm::dot(light->getDirection(), facing), 0.99f) << name;
            EXPECT_GT(glm::dot(light->getPosition() - world.position(), facing), 4.0f) << name << " at the front";
        }
        const glm::vec3 start = world.position();
        world.readyToDrive();
        for (int i = 0; i < 3 * 60; ++i)
        {
            world.bus->accelerate();
            world.step();
        }
        glm::vec3 moved = world.position() - start;
        moved.y = 0.0f;
        EXPECT_GT(glm::length(moved), 2.0f);
        EXPECT_GT(glm::dot(glm::normalize(moved), facing), 0.99f);
    }
}

// A driven arm on a hinge about +y to a fixed post: "CCW" opens it
// counter-clockwise seen from above (a positive turn about +y), "CW"
// clockwise; closing turns it back.
TEST_F(BusDriveTest, ASwingDoorArmOpensInItsRotationDirection)
{
    for (RotationDir dir : {CCW, CW})
    {
        SCOPED_TRACE(dir == CCW ? "CCW" : "CW");
        PhysicsManager* physics = new PhysicsManager;
        SceneManager* scene = new SceneManager(physics, nullptr);
        PhysicalBodyBox* post = physics->createPhysicalBodyBox(btVector3(0.1f, 1.0f, 0.1f), 0.0f, COL_BUS_BODY,
                                                               COL_NOTHING);
        scene->addSceneObject("post")->addComponent(post);
        SceneObject* armObject = scene->addSceneObject("arm");
        armObject->setPosition(0.5f, 0.0f, 0.0f);
        glm::vec3 corners[8];
        for (int i = 0; i < 8; ++i)
            corners[i] = glm::vec3(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.05f : -0.05f, i & 4 ? 0.05f : -0.05f);
        PhysicalBodyConvexHull* arm =
            physics->createPhysicalBodyConvexHull(corners, 8, 1.0f, COL_BUS_DOOR, COL_NOTHING);
        armObject->addComponent(arm);
        const btVector3 up(0.0f, 1.0f, 0.0f);
        ConstraintHinge* hinge = physics->createConstraintHinge(post, arm, btVector3(0.0f, 0.0f, 0.0f),
                                                                btVector3(-0.5f, 0.0f, 0.0f), up, up);
        DoorSE door(nullptr, nullptr, nullptr, arm, hinge, nullptr, nullptr, nullptr, dir, 1);
        // Closed at 0, open 1.5 rad the door's way round.
        if (dir == CCW)
            door.setArmLimits(-1.5f, 0.0f);
        else
            door.setArmLimits(0.0f, 1.5f);
        physics->play();
        auto yaw = [&]() {
            const btVector3 x = arm->getRigidBody()->getWorldTransform().getBasis().getColumn(0);
            return std::atan2(-x.z(), x.x());
        };
        auto run = [&](float seconds) {
            for (float t = 0.0f; t < seconds; t += kStep)
                physics->simulate(kStep);
        };
        run(0.5f);
        EXPECT_NEAR(yaw(), 0.0f, 0.05f) << "closed";
        door.open();
        run(0.3f);
        const float sense = dir == CCW ? 1.0f : -1.0f;
        EXPECT_GT(sense * yaw(), 0.3f) << "on its way open";
        run(2.0f);
        EXPECT_NEAR(sense * yaw(), 1.5f, 0.1f) << "open at the limit";
        EXPECT_NEAR(hinge->getAngle(), -sense * 1.5f, 0.1f) << "Bullet counts clockwise positive";
        door.close();
        run(2.0f);
        EXPECT_NEAR(yaw(), 0.0f, 0.05f) << "closed again";
        physics->drop();
        delete scene;
    }
}
