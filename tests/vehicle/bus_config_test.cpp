// Bus files that are wrong in ways a data author can get them wrong: the
// bus that results must never crash, whatever the driver does with it.
// No OpenGL here: none of these buses gets as far as loading a model.
#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "physics/PhysicsManager.h"
#include "scene/SceneManager.h"
#include "vehicle/Bus.h"
#include "vehicle/Engine.h"
#include "vehicle/Gearbox.h"

namespace
{
const char* const kParts =
    "<Gearbox model=\"box\"/><Engine model=\"engine\"/>";

class BusConfigTest : public ::testing::Test
{
protected:
    // The working directory moves into the temporary folder before any bus is built, so relative
    // paths such as "Buses/test/config.xml" are looked up among the files written here.
    BusConfigTest() : _cwd(_dir.path())
    {
        // One ratio below zero, one zero and one above give the box a reverse, a neutral and a
        // forward gear, enough for a shift to have somewhere to go.
        _dir.write("Parts/box.xml", "<Gearbox><Description/><Gears count=\"3\"><Gear>-2</Gear><Gear>0</Gear>"
                                    "<Gear>2</Gear></Gears></Gearbox>");
        _dir.write("Parts/engine.xml", "<Engine><Description/><Points><Point rpm=\"600\" torque=\"500\"/>"
                                       "<Point rpm=\"2000\" torque=\"800\"/></Points></Engine>");
        // The scene is handed the physics pointer, so the physics must exist first.
        _physics = new PhysicsManager;
        _scene = new SceneManager(_physics, nullptr);
        _physics->play();  // a paused bus applies no forces at all
    }

    ~BusConfigTest() override
    {
        // The bus was built on the scene and the physics, so it goes before them. The pointer is
        // null when a test built no bus or dropped its own.
        if (_bus != nullptr)
            _bus->drop();
        _physics->drop();
        delete _scene;
    }

    // Builds "Buses/test/config.xml" from `content`, in place of the bus
    // built before, and keeps the log.
    Bus* build(const std::string& content, const std::string& name = "test")
    {
        // The file must be in place before the constructor below, which reads it. It is written to
        // the "test" folder whatever `name` is, so another name makes the bus look elsewhere.
        _dir.write("Buses/test/config.xml", content);
        if (_bus != nullptr)
            _bus->drop();  // a test may build more than one
        // The capture starts after the old bus is dropped and ends once the new one is built, so
        // _log holds only what construction printed.
        testing::internal::CaptureStdout();
        _bus = new Bus(_scene, _physics, nullptr, name);
        _log = testing::internal::GetCapturedStdout();
        return _bus;
    }

    // A plain substring search: part of a line is enough, and case and punctuation must match.
    bool logged(const std::string& text) const { return _log.find(text) != std::string::npos; }

    // Everything the driver's keys and the frame loop can do to a bus.
    static void driveEverything(Bus* bus)
    {
        bus->startEngine();
        bus->toggleHandbrake();
        // A bus file without a Gearbox element leaves this null. The other controls go through the
        // bus itself, which has to cope with its missing parts.
        if (bus->getGearbox() != nullptr)
            bus->getGearbox()->shiftUp();
        // Half a second of throttle and left steering: 30 steps of 1/60 s.
        for (int i = 0; i < 30; ++i)
        {
            bus->accelerate();
            bus->turnLeft(1.0f / 60.0f);
            bus->updatePhysics(1.0f / 60.0f);
        }
        bus->brakeOn();
        bus->updatePhysics(1.0f / 60.0f);
        bus->brakeOff();
        bus->idle();
        bus->turnRight(1.0f / 60.0f);
        bus->centerSteringWheel(1.0f / 60.0f);
        bus->updatePhysics(1.0f / 60.0f);
        bus->setIsEnableLights(true);
        bus->setIsEnableHeadlights(true);
        // In the broken-file cases no door was built, so both groups are empty and the calls must
        // do nothing.
        bus->doorOpenClose(1);
        bus->doorOpenClose(2);
        bus->stopEngine();
        // The second toggle puts the hand brake back as it was found, and the last step then runs
        // with the engine stopped.
        bus->toggleHandbrake();
        bus->updatePhysics(1.0f / 60.0f);
        (void)bus->getDoor(0);
        (void)bus->getDriverPosition();
    }

    // Declared before _cwd, which is built from its path. Members are destroyed in reverse, so the
    // folder is left before the TempDir object goes.
    TempDir _dir;
    ScopedWorkingDirectory _cwd;
    PhysicsManager* _physics = nullptr;
    SceneManager* _scene = nullptr;
    // The fixture drops this in its destructor and in build(); a test that drops the bus itself
    // must set it to null.
    Bus* _bus = nullptr;
    std::string _log;
};
}  // namespace

TEST_F(BusConfigTest, BrokenFilesLeaveABusThatCannotDriveButAnswersEveryControl)
{
    struct Case
    {
        const char* what;
        std::string content;
        const char* logLine;
        // The part is expected wherever its element could be read, even if the file it names is
        // missing: model "none" still gives an engine and a gearbox, with a line in the log.
        bool hasEngine;
        bool hasGearbox;
    };
    // A complete wheel, so that its place in the file, or the body before it, is the only thing
    // wrong.
    const std::string wheel =
        "<wheel name=\"w\" model=\"wheel.3ds\" mass=\"1\" radius=\"1\" width=\"0.3\" steering=\"1\" powered=\"1\" "
        "position=\"1,0,0\"/>";
    // The first case has an empty config.xml, which is reported in the same words as a file that
    // cannot be read.
    const Case cases[] = {
        {"no file", "", "cannot be read", false, false},
        {"no Object", kParts, "no Object element", true, true},
        {"no engine", "<Gearbox model=\"box\"/><Object name=\"bus\"/>", "no Engine element", false, true},
        {"no gearbox", "<Engine model=\"engine\"/><Object name=\"bus\"/>", "no Gearbox element", true, false},
        {"engine and gearbox files missing",
         "<Gearbox model=\"none\"/><Engine model=\"none\"/><Object name=\"bus\"/>", "Parts/none.xml: cannot be read",
         true, true},
        {"wheel before body", std::string(kParts) + "<Object name=\"bus\">" + wheel + "</Object>",
         "config.xml: wheel w comes before the bus body; skipped", true, true},
        {"body without a model",
         std::string(kParts) + "<Object name=\"bus\"><body model=\"nothing.3ds\" textures=\"t\" mass=\"10\"/>" + wheel +
             "</Object>",
         "ERROR: Collision mesh not found in bus model!\n\n", true, true},
        {"door before body",
         std::string(kParts) + "<Object name=\"bus\"><door name=\"d\" type=\"s\" group=\"1\"/></Object>",
         "config.xml: door d comes before the bus body; skipped", true, true},
        {"unknown door type",
         std::string(kParts) + "<Object name=\"bus\"><door name=\"d\" type=\"sliding\" group=\"1\"/></Object>",
         "config.xml: door d has unknown type \"sliding\" (not \"s\" or \"se\"); skipped", true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (c.content.empty())
            _dir.write("Buses/test/config.xml", "");
        Bus* bus = build(c.content);
        EXPECT_TRUE(logged("Bus Konstruktor\n"));
        EXPECT_TRUE(logged(c.logLine)) << _log;
        EXPECT_EQ(bus->getEngine() != nullptr, c.hasEngine);
        EXPECT_EQ(bus->getGearbox() != nullptr, c.hasGearbox);
        // Without a usable body there is no chassis, and with no chassis neither wheels nor doors
        // are kept.
        EXPECT_EQ(bus->getChassisBody(), nullptr);
        EXPECT_EQ(bus->getWheelCount(), 0u);
        EXPECT_EQ(bus->getDoorCount(), 0u);
        EXPECT_EQ(bus->getDoor(0), nullptr);
        driveEverything(bus);
        testing::internal::CaptureStdout();
        // The destructor's message shows that this was the last reference: a bus still held
        // elsewhere would print nothing here.
        bus->drop();
        // Otherwise the next build(), or the fixture's destructor, would drop the same bus again.
        _bus = nullptr;
        EXPECT_NE(testing::internal::GetCapturedStdout().find("Bus Destruktor"), std::string::npos);
    }
}

TEST_F(BusConfigTest, ABusNameOutsideTheDataFolderIsRefused)
{
    // From Buses/, the first ".." leads to the data folder and the second out of it, so the path
    // ends in a sibling folder. The good file in Buses/test is not the one asked for.
    Bus* bus = build(kParts, "../../outside");
    EXPECT_TRUE(logged("Refused path outside the data folder: \"Buses/../../outside/config.xml\"; the bus is not built"));
    EXPECT_EQ(bus->getSceneObject(), nullptr);
    driveEverything(bus);
}

TEST_F(BusConfigTest, LightsSwitchTogetherAndAnEmptySetKeepsItsSwitch)
{
    const std::string light =
        "<light position=\"0,2,0\" color=\"1,1,1\" attenuation=\"1,0.1,0.01\" ambientIntensity=\"0\" "
        "diffuseIntensity=\"0.5\"/>";
    Bus* bus = build(std::string(kParts) + "<Object name=\"bus\"><transform position=\"1,2,3\"/>" + light + light +
                     light + "</Object>");
    // The transform gives no scale, so it must default to 1; a zero would collapse the bus.
    expectVecNear(bus->getSceneObject()->getScale(), glm::vec3(1.0f));
    expectVecNear(bus->getSceneObject()->getPosition(), glm::vec3(1.0f, 2.0f, 3.0f));
    for (const char* name : {"busLight0", "busLight1", "busLight2"})
    {
        SceneObject* object = _scene->getSceneObject(name);
        // Asserted because the lines below use the pointer.
        ASSERT_NE(object, nullptr) << name;
        EXPECT_EQ(object->getParent(), bus->getSceneObject());
        ASSERT_NE(object->getComponent(CT_LIGHT), nullptr);
        EXPECT_FALSE(object->getComponent(CT_LIGHT)->isActive());
    }
    bus->setIsEnableLights(true);
    EXPECT_TRUE(bus->isEnableLights());
    // The last light is checked on and the first off, so a switch reaching only part of the set
    // would show.
    EXPECT_TRUE(_scene->getSceneObject("busLight2")->getComponent(CT_LIGHT)->isActive());
    bus->setIsEnableLights(false);
    EXPECT_FALSE(_scene->getSceneObject("busLight0")->getComponent(CT_LIGHT)->isActive());

    // No headlights in this file: switching them changes nothing.
    bus->setIsEnableHeadlights(true);
    EXPECT_FALSE(bus->isEnableHeadlights());
}

// `passengers`: the capacity and the doors a bus line uses, each door's
// use; what cannot be used is said in one line and the rest kept.
TEST_F(BusConfigTest, PassengersNameTheCapacityAndTheDoorsTheyUse)
{
    Bus* bus = build(std::string(kParts) +
                     "<Object name=\"bus\"><passengers capacity=\"80\">"
                     "<door group=\"1\" position=\"-1.2,0.4,5\" width=\"1.1\" use=\"in\"/>"
                     "<door group=\"2\" position=\"-1.2,0.4,0.6\" width=\"1.3\" use=\"out\"/>"
                     "<door group=\"3\" position=\"-1.2,0.4,-4\" use=\"sideways\"/>"
                     "</passengers></Object>");
    // This may refer into the bus, which the next build() drops; the later checks therefore ask
    // _bus again.
    const PassengerFigures& figures = bus->getPassengerFigures();
    EXPECT_TRUE(figures.present);
    EXPECT_EQ(figures.capacity, 80);
    ASSERT_EQ(figures.doors.size(), 3u);
    EXPECT_TRUE(figures.doors[0].boarding);
    EXPECT_FALSE(figures.doors[0].alighting);
    EXPECT_FALSE(figures.doors[1].boarding);
    EXPECT_TRUE(figures.doors[1].alighting);
    EXPECT_EQ(figures.doors[1].group, 2);
    EXPECT_FLOAT_EQ(figures.doors[1].width, 1.3f);
    expectVecNear(figures.doors[1].position, glm::vec3(-1.2f, 0.4f, 0.6f));
    // The unknown use falls back to both, so the door is kept.
    EXPECT_TRUE(figures.doors[2].boarding && figures.doors[2].alighting);
    EXPECT_TRUE(logged("passenger door use \"sideways\" is not in, out or both; both is used"));

    // Out of range, held; no door at all, said; no element: nobody rides.
    build(std::string(kParts) + "<Object name=\"bus\"><passengers capacity=\"5000\"/></Object>");
    // 5000 is held to the upper bound of 500, not rejected.
    EXPECT_EQ(_bus->getPassengerFigures().capacity, 500);
    EXPECT_TRUE(logged("passengers capacity 5000 is outside 0 to 500; 500 is used"));
    EXPECT_TRUE(logged("passengers without a door; nobody can board"));
    build(std::string(kParts) + "<Object name=\"bus\"/>");
    EXPECT_FALSE(_bus->getPassengerFigures().present);
    EXPECT_EQ(_bus->getPassengerFigures().capacity, 0);
    driveEverything(_bus);
}
