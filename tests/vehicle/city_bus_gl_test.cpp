// The default bus driven as a city bus is: automatic gearbox, graded brakes
// with the retarder, stop brake and door interlock, kneeling, indicators.
// Fixed steps of 1/60 s, the same ranges the drive report prints.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "../../bench/drive/CityBusRig.h"
#include "TestSupport.h"
#include "physics/ConstraintHinge2.h"

namespace
{
using drive::kKmh;
using drive::kStep;

// Each test here loads this bus, except the last, which names the manual one itself.
const char* const kBus = "CityLiner";

// Loading a bus writes to std::cout, so the fixture swaps the stream's buffer for _sink before a
// test body builds its first world. Tests can then search what the loaders said.
class CityBusTest : public ::testing::Test
{
protected:
    CityBusTest() : _cwd(LINDORA_DATA_BUILD_DIR) { _old = std::cout.rdbuf(_sink.rdbuf()); }
    // The destructor body runs before the members go, so std::cout has its own buffer back before
    // _sink is destroyed. Without this the stream would keep pointing into a dead object.
    ~CityBusTest() override { std::cout.rdbuf(_old); }

    ScopedWorkingDirectory _cwd;
    std::stringstream _sink;  // the loaders' log
    std::streambuf* _old;
};
}  // namespace

TEST_F(CityBusTest, TheDefaultBusHasTheAutomaticAndItsFittings)
{
    drive::World world(kBus);
    Bus* bus = world.bus;
    ASSERT_TRUE(bus->getGearbox()->isAutomatic());
    EXPECT_TRUE(bus->getGearbox()->getRetarder().present);
    EXPECT_TRUE(bus->getBrakeFigures().present);
    EXPECT_TRUE(bus->getStopBrakeFigures().present);
    EXPECT_TRUE(bus->getKneelingFigures().present);
    EXPECT_EQ(bus->getGearbox()->getSelector(), SEL_N);
    // The world's construction above has already filled _sink, so a complaint that names
    // config.xml would be found here.
    EXPECT_EQ(_sink.str().find("config.xml: "), std::string::npos) << "the default bus's file has no problem";
    for (const char* lamp : {"indicatorLamp0", "indicatorLamp5"})
        EXPECT_EQ(world.scene->getSceneObject(lamp)->getParent(), bus->getSceneObject()) << lamp;
}

TEST_F(CityBusTest, TheAutomaticPullsAwayLikeACityBus)
{
    // Each run gets a world in its own scope, so it starts from rest and the previous world is
    // gone before the next one is built.
    drive::Acceleration full, part;
    {
        drive::World world(kBus);
        full = drive::accelerate(world);
    }
    EXPECT_GE(full.to30, 5.0f);
    EXPECT_LE(full.to30, 10.0f);
    EXPECT_GE(full.to50, 12.0f);
    EXPECT_LE(full.to50, 20.0f);
    EXPECT_GE(full.minRPM, 600.0f) << "the converter never lets the engine stall";
    // Gear indexes count neutral as 1, so index 4 is the third forward gear: 4 - 1 = 3 just
    // passes.
    EXPECT_GE(full.topGear - 1, 3) << "it shifted on its own";
    {
        drive::World world(kBus);
        part = drive::accelerate(world, 0.0f, 0.5f);
    }
    // The limit on engine speed below would also hold for a bus that hardly moved, so a time to 30
    // is asked for as well.
    EXPECT_GT(part.to30, 0.0f);
    EXPECT_LT(part.maxRPM, 2300.0f) << "part throttle shifts early";

    drive::World world(kBus);
    const float creep = drive::creepSpeed(world);
    EXPECT_GE(creep, 2.0f);
    EXPECT_LE(creep, 6.0f);
    // Exact comparison works because the engine clamps its speed at idle instead of approaching
    // it.
    EXPECT_EQ(world.bus->getEngine()->getCurrentRPM(), 600.0f);
}

TEST_F(CityBusTest, NoGearHuntingAtASteadySpeed)
{
    for (float kmh : {30.0f, 50.0f})
    {
        SCOPED_TRACE(kmh);
        // A new world for each speed keeps the gear and momentum of the 30 run out of the 50 run.
        drive::World world(kBus);
        const drive::SteadySpeed steady = drive::holdSteady(world, kmh);
        EXPECT_NEAR(steady.kmh, kmh, 2.0f);
        EXPECT_EQ(steady.shifts, 0);
        // No shifts would also be true of a box left in neutral, index 1, so a forward gear is
        // required too.
        EXPECT_GE(steady.gear, 2);
    }
}

TEST_F(CityBusTest, ServiceAndFullBrakingFrom50)
{
    drive::Braking service, full;
    {
        drive::World world(kBus);
        service = drive::brakeFrom50(world);
    }
    EXPECT_GE(service.meanDeceleration, 1.5f);
    EXPECT_LE(service.meanDeceleration, 3.5f);
    {
        drive::World world(kBus);
        // The second argument asks for the full brake instead of the service brake.
        full = drive::brakeFrom50(world, true);
        // Stopped, the brake holds the bus where it stands.
        const glm::vec3 stopped = world.position();
        // Three seconds at 60 steps a second. The brake is applied again on each step, as a held
        // key would do, and the bus may creep less than 2 cm.
        for (int i = 0; i < 3 * 60; ++i)
        {
            world.bus->fullBrake();
            world.step();
        }
        EXPECT_LT(glm::length(world.position() - stopped), 0.02f);
    }
    EXPECT_GE(full.meanDeceleration, 5.0f);
    EXPECT_LT(full.drift, 0.5f);
    EXPECT_GT(full.distance, 0.0f);
}

// The key held builds the pedal up over about a second; the retarder takes
// the first travel alone.
TEST_F(CityBusTest, TheBrakePedalBuildsUpWhileTheKeyIsHeld)
{
    drive::World world(kBus);
    // The target is read from the bus's own figures, so the bounds below follow the data if the
    // service brake is retuned.
    const float service = world.bus->getBrakeFigures().service;
    world.readyToDrive();
    float half = 0.0f;
    // Ninety steps are 1.5 s, enough to pass the end of the build-up. Step index 29 is the
    // thirtieth, at 0.5 s, where a steady ramp of one second would stand near half of the service
    // value; the band of 0.3 to 0.7 leaves room for another shape.
    for (int i = 0; i < 90; ++i)
    {
        world.bus->brakeOn();
        world.step();
        if (i == 29)
            half = world.bus->getBrakePedal();
    }
    EXPECT_GT(half, 0.3f * service);
    EXPECT_LT(half, 0.7f * service);
    EXPECT_FLOAT_EQ(world.bus->getBrakePedal(), service);
    // One second of release must end at exactly zero, so the pedal has to clamp there and not
    // merely come close.
    for (int i = 0; i < 60; ++i)
    {
        world.bus->brakeOff();
        world.step();
    }
    EXPECT_EQ(world.bus->getBrakePedal(), 0.0f);
}

TEST_F(CityBusTest, StopBrakeAndHandBrakeHoldOnTheSteepestRoadOfTheTown)
{
    // Two slopes and two brakes make four runs, each in a new world, so no brake is still on from
    // the run before.
    for (float grade : {drive::kSteepestTownGrade, -drive::kSteepestTownGrade})
        for (bool stopBrake : {true, false})
        {
            SCOPED_TRACE(std::string(stopBrake ? "stop brake" : "hand brake") + (grade > 0 ? " uphill" : " downhill"));
            drive::World world(kBus, grade);
            EXPECT_LT(drive::holdOnSlope(world, stopBrake), 0.05f);
            // This shows which brake did the holding: in the hand brake runs the stop brake must
            // be off, or it could hide a hand brake that slips.
            EXPECT_EQ(world.bus->isStopBrakeOn(), stopBrake);
        }
}

TEST_F(CityBusTest, TheDoorInterlockHoldsTheBusUntilEveryDoorIsClosed)
{
    {
        drive::World world(kBus);
        EXPECT_LT(drive::acceleratorWithDoorOpen(world), 0.05f);
        EXPECT_TRUE(world.bus->isStopBrakeOn());
        EXPECT_EQ(world.bus->getEngine()->getThrottle(), 0.0f) << "the accelerator does nothing";

        // Closed, the first press releases the stop brake and the bus goes.
        world.bus->doorOpenClose(1);
        // doorOpenClose toggles, so the call above closed the door the helper had left open. The
        // two seconds let it finish before the interlock is checked.
        world.settle(2.0f);
        EXPECT_TRUE(world.bus->isStopBrakeOn()) << "closing the door alone does not release it";
        const glm::vec3 start = world.position();
        for (int i = 0; i < 3 * 60; ++i)
        {
            world.bus->accelerate();
            world.step();
        }
        EXPECT_FALSE(world.bus->isStopBrakeOn());
        EXPECT_GT(glm::length(world.position() - start), 1.0f);
    }
    {
        drive::World world(kBus);
        EXPECT_FALSE(drive::doorOpensAt(world, 10.0f));
        // A refusal must be remembered for the lamp, and it must not put the stop brake on while
        // the bus is rolling.
        EXPECT_TRUE(world.bus->isDoorRequestRefused()) << "the lamp says why";
        EXPECT_FALSE(world.bus->isStopBrakeOn());
    }
    {
        drive::World world(kBus);
        EXPECT_TRUE(drive::doorOpensAt(world, 1.0f)) << "at a walking pace the door opens";
    }
}

TEST_F(CityBusTest, KneelingLowersTheDoorSideAndRisesWhenTheDoorsClose)
{
    drive::World world(kBus);
    const drive::Kneel kneel = drive::kneel(world);
    // Drops are in metres: the front door has to come down between 6 and 10 cm.
    EXPECT_GE(kneel.frontDoorDrop, 0.06f);
    EXPECT_LE(kneel.frontDoorDrop, 0.10f);
    EXPECT_GE(kneel.middleDoorDrop, 0.06f);
    EXPECT_LT(kneel.otherSideDrop, 0.03f) << "only the door side goes down";
    EXPECT_LT(std::fabs(kneel.risenBack), 0.01f);
    EXPECT_FALSE(world.bus->isKneeling());

    // Not while the bus moves; pulling away raises it.
    drive::World moving(kBus);
    moving.readyToDrive();
    // Five seconds of throttle give the bus enough speed for the kneeling request to be ignored.
    for (int i = 0; i < 5 * 60; ++i)
    {
        moving.bus->accelerate();
        moving.step();
    }
    moving.bus->toggleKneeling();
    EXPECT_FALSE(moving.bus->isKneeling());
    drive::World parked(kBus);
    parked.settle(1.0f);
    parked.bus->toggleKneeling();
    EXPECT_TRUE(parked.bus->isKneeling());
    // No step follows this call: accelerate itself ends the kneeling, before the physics moves
    // anything.
    parked.bus->accelerate();
    EXPECT_FALSE(parked.bus->isKneeling());
}

TEST_F(CityBusTest, IndicatorsFlashNinetyTimesAMinuteAndCancelAfterTheTurn)
{
    drive::World world(kBus);
    Bus* bus = world.bus;
    // Counts the steps at which the lamp goes from dark to lit. A lamp already lit at the start is
    // not counted, which is why the checks allow one flash either way. At 90 a minute, 20 s give
    // 30 flashes and 4 s give 6.
    auto flashesIn = [&](float seconds, Indicator side) {
        int flashes = 0;
        bool was = bus->isIndicatorLampLit(side);
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i)
        {
            world.step();
            const bool lit = bus->isIndicatorLampLit(side);
            flashes += lit && !was;
            was = lit;
        }
        return flashes;
    };
    bus->setIndicator(IND_LEFT);
    EXPECT_NEAR(flashesIn(20.0f, IND_LEFT), 30, 1) << "90 a minute";
    EXPECT_FALSE(bus->isIndicatorLampLit(IND_RIGHT));
    // Choosing the side that is already on switches the indicator off.
    bus->setIndicator(IND_LEFT);
    EXPECT_EQ(bus->getIndicator(), IND_OFF);

    // Hazard lights flash both sides and leave the indicator as it was.
    bus->setIndicator(IND_RIGHT);
    bus->toggleHazard();
    // The left lamp is counted because the right indicator alone would not light it, so these
    // flashes come from the hazard lights.
    EXPECT_NEAR(flashesIn(4.0f, IND_LEFT), 6, 1);
    bus->toggleHazard();
    EXPECT_EQ(bus->getIndicator(), IND_RIGHT);
    bus->setIndicator(IND_RIGHT);

    // Left indicator, a left turn and the steering back: it cancels; a
    // turn the other way does not.
    bus->setIndicator(IND_LEFT);
    // A full right turn and return comes first, with the left indicator on, and must leave it on.
    for (int i = 0; i < 60; ++i)
    {
        bus->turnRight(kStep);
        world.step();
    }
    for (int i = 0; i < 60; ++i)
    {
        bus->centerSteringWheel(kStep);
        world.step();
    }
    EXPECT_EQ(bus->getIndicator(), IND_LEFT);
    for (int i = 0; i < 60; ++i)
    {
        bus->turnLeft(kStep);
        world.step();
    }
    EXPECT_EQ(bus->getIndicator(), IND_LEFT) << "still turning";
    // Ten steps more than the turn took, to give the wheel room to come back far enough for the
    // indicator to cancel.
    for (int i = 0; i < 70; ++i)
    {
        bus->centerSteringWheel(kStep);
        world.step();
    }
    EXPECT_EQ(bus->getIndicator(), IND_OFF);
}

// The design's bus beside it: the manual box is still driven by hand and
// its brake, doors and standing are the design's.
TEST_F(CityBusTest, TheManualBusKeepsTheDesignsBehaviour)
{
    drive::World world("CityLinerManual");
    Bus* bus = world.bus;
    EXPECT_FALSE(bus->getGearbox()->isAutomatic());
    EXPECT_FALSE(bus->getBrakeFigures().present);
    EXPECT_FALSE(bus->getStopBrakeFigures().present);
    world.readyToDrive();
    for (int i = 0; i < 8 * 60; ++i)
    {
        bus->accelerate();
        world.step();
    }
    // Index 2 is the first gear above neutral; after eight seconds of throttle the box is still in
    // it.
    EXPECT_EQ(bus->getGearbox()->getCurrentGear(), 2) << "nothing shifts but the driver";
    bus->doorOpenClose(1);
    EXPECT_EQ(bus->getDoor(0)->getState(), 0) << "doors open at any speed";
    EXPECT_FALSE(bus->isStopBrakeOn());
    bus->brakeOn();
    world.step();
    // On this bus the brake acts as angular damping on the wheel's body, and one step is enough to
    // reach the whole brakeForce, with no build-up of a pedal.
    EXPECT_FLOAT_EQ(bus->getWheel(0)->body->getRigidBody()->getAngularDamping(), bus->getWheel(0)->brakeForce);
    bus->toggleKneeling();
    EXPECT_FALSE(bus->isKneeling());
}
