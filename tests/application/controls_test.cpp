// The controls file: written with the defaults on first start, read back as
// written, and every unusable binding refused with one line naming it; the
// axes' shaping; the gamepad mapping database's checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include <GLFW/glfw3.h>

#include "TestSupport.h"
#include "application/Controls.h"
#include "application/Joysticks.h"

namespace
{

// Counts line ends, so a last line without one is not counted.
size_t lines(const std::string& log)
{
    return static_cast<size_t>(std::count(log.begin(), log.end(), '\n'));
}

// Floats are compared exactly and the bindings in order, so a device passes only if the file's
// text gives back the very same numbers in the same sequence.
bool sameDevice(const DeviceBindings& a, const DeviceBindings& b)
{
    // The sizes are compared first, or the loops below could index past the end of b's lists.
    if (a.name != b.name || a.axes.size() != b.axes.size() || a.buttons.size() != b.buttons.size())
        return false;
    for (size_t i = 0; i < a.axes.size(); ++i)
    {
        const AxisBinding &x = a.axes[i], &y = b.axes[i];
        if (x.control != y.control || x.axis != y.axis || x.fullRange != y.fullRange || x.deadZone != y.deadZone ||
            x.gain != y.gain || x.curve != y.curve || x.invert != y.invert)
            return false;
    }
    for (size_t i = 0; i < a.buttons.size(); ++i)
        if (a.buttons[i].action != b.buttons[i].action || a.buttons[i].button != b.buttons[i].button)
            return false;
    return true;
}

// The body goes in as it is, so a test can hand over faulty XML content and must escape what it
// wants escaped.
std::string controlsWith(const std::string& body)
{
    return "<Controls>" + body + "</Controls>";
}

}  // namespace

// First start writes the defaults; the next start reads them back as they
// were, the design's keys among them, and says nothing.
TEST(Controls, FirstStartWritesTheDefaultsWhichReadBackTheSame)
{
    TempDir data;
    // Declared after data and so destroyed before it: the working directory is given up before the
    // temporary directory goes. The controls file is opened by its bare name, so it lands in here.
    ScopedWorkingDirectory cwd(data.path());
    testing::internal::CaptureStdout();
    const Controls written = readOrCreateControls();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Controls: wrote the default controls to controls.xml\n");
    ASSERT_TRUE(std::filesystem::exists(data.path() + "/controls.xml"));

    testing::internal::CaptureStdout();
    // The file exists now, so this call reads it. The silence checked next shows that the written
    // defaults raise no complaint from the reader.
    const Controls read = readOrCreateControls();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    for (int a = 0; a < CA_COUNT; ++a)
    {
        EXPECT_EQ(read.keys[a], written.keys[a]) << controlActionInfo(a).name;
        // Comparing the two results alone would miss a fault common to both, so the keys are also
        // held against the action table: one default key for each action.
        EXPECT_EQ(read.keys[a], std::vector<int>{controlActionInfo(a).defaultKey}) << controlActionInfo(a).name;
    }
    EXPECT_TRUE(sameDevice(read.gamepad, written.gamepad));
    EXPECT_FLOAT_EQ(read.steerRamp, written.steerRamp);
    EXPECT_FLOAT_EQ(read.pedalRamp, written.pedalRamp);
    // Two actions share P by default, and both must survive the round trip: a key used twice is
    // not refused.
    EXPECT_EQ(read.keys[CA_PAUSE], std::vector<int>{GLFW_KEY_P}) << "P pauses, as the design has it";
    EXPECT_EQ(read.keys[CA_SPOT_TURN_RIGHT], std::vector<int>{GLFW_KEY_P});
}

// A player's own file: rebound and extra keys, a key taken away, a wheel
// with pedals by name; what it leaves out keeps its default.
TEST(Controls, APlayersFileRebindsWhatItNames)
{
    TempDir data;
    ScopedWorkingDirectory cwd(data.path());
    data.write("controls.xml", controlsWith(R"(
        <Keyboard steerRamp="0.2">
            <Key action="steerLeft" key="Keypad4" />
            <Key action="steerLeft" key="Left" />
            <Key action="dayNight" key="none" />
            <Key action="engine" key="F5" />
        </Keyboard>
        <Joystick name="Wheel &amp; Pedals">
            <Axis control="steer" axis="0" deadZone="0" curve="1" />
            <Axis control="brake" axis="3" range="full" invert="true" gain="1.5" />
            <Button action="gearUp" button="5" />
        </Joystick>)"));
    // Loading works over a filled Controls, so what the file leaves out shows as the default
    // already there.
    Controls controls = defaultControls();
    testing::internal::CaptureStdout();
    EXPECT_TRUE(loadControls(kControlsFile, controls));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // The first Key for an action replaces its default and the next one adds to it, in the file's
    // order. Left is in the list because the file names it again.
    EXPECT_EQ(controls.keys[CA_STEER_LEFT], (std::vector<int>{GLFW_KEY_KP_4, GLFW_KEY_LEFT}));
    // "none" leaves the action with no key at all, which differs from leaving the action out: that
    // would keep the default.
    EXPECT_TRUE(controls.keys[CA_DAY_NIGHT].empty());
    EXPECT_EQ(controls.keys[CA_ENGINE], std::vector<int>{GLFW_KEY_F5});
    EXPECT_EQ(controls.keys[CA_STEER_RIGHT], std::vector<int>{GLFW_KEY_RIGHT}) << "not named: the default";
    EXPECT_FLOAT_EQ(controls.steerRamp, 0.2f);
    ASSERT_EQ(controls.joysticks.size(), 1u);
    const DeviceBindings& wheel = controls.joysticks[0];
    EXPECT_EQ(wheel.name, "Wheel & Pedals");
    ASSERT_EQ(wheel.axes.size(), 2u);
    // The file gives no range for either the steering or the invert of this axis; the brake below
    // names its range itself.
    EXPECT_FALSE(wheel.axes[0].fullRange) << "steering is centred unless told";
    EXPECT_TRUE(wheel.axes[1].fullRange);
    EXPECT_TRUE(wheel.axes[1].invert);
    EXPECT_FLOAT_EQ(wheel.axes[1].gain, 1.5f);
    ASSERT_EQ(wheel.buttons.size(), 1u);
    EXPECT_EQ(wheel.buttons[0].action, CA_GEAR_UP);
    EXPECT_EQ(wheel.buttons[0].button, 5);
    EXPECT_FALSE(controls.gamepad.axes.empty()) << "no Gamepad section: the default pad";

    // And what is written is what was read.
    data.write("again.xml", controlsFileText(controls));
    // Fresh defaults, so anything the writer left out would come back as a default. The day and
    // night action, which has no key, passes only if the text says so outright.
    Controls again = defaultControls();
    EXPECT_TRUE(loadControls("again.xml", again));
    for (int a = 0; a < CA_COUNT; ++a)
        EXPECT_EQ(again.keys[a], controls.keys[a]) << controlActionInfo(a).name;
    ASSERT_EQ(again.joysticks.size(), 1u);
    EXPECT_TRUE(sameDevice(again.joysticks[0], wheel));
}

// Each fault: one line naming the file, the binding left out or the number
// held to its range, and everything else read.
TEST(Controls, EachUnusableBindingGetsOneLine)
{
    // Each body goes inside the Controls element, and said is how the log line must begin after
    // the file's name. The last case puts a line break into an action's name by a character
    // reference. It must be logged as "?", or one fault would take two lines.
    const struct
    {
        const char* body;
        const char* said;
    } cases[] = {
        {R"(<Keyboard><Key action="fly" key="W"/></Keyboard>)", "Key action \"fly\" is no action"},
        {R"(<Keyboard><Key action="engine" key="Hyper"/></Keyboard>)", "Key key \"Hyper\" is no key"},
        {R"(<Keyboard><Key action="engine" key="F13"/></Keyboard>)", "Key key \"F13\" is no key"},
        {R"(<Keyboard steerRamp="-1"/>)", "Keyboard steerRamp \"-1\" is outside 0 to 5"},
        {R"(<Keyboard pedalRamp="fast"/>)", "Keyboard pedalRamp \"fast\" is not a number"},
        {R"(<Keyboard><Button action="engine" button="a"/></Keyboard>)", "Keyboard holds \"Button\""},
        {R"(<Gamepad><Axis control="clutch" axis="leftX"/></Gamepad>)", "Axis control \"clutch\""},
        {R"(<Gamepad><Axis control="steer" axis="wheel"/></Gamepad>)", "Axis axis \"wheel\" is not one of the gamepad's"},
        {R"(<Gamepad><Axis control="steer" axis="leftX" deadZone="2"/></Gamepad>)", "Axis deadZone \"2\" is outside 0 to 0.9"},
        {R"(<Gamepad><Axis control="steer" axis="leftX" curve="nan"/></Gamepad>)", "Axis curve \"nan\" is not a number"},
        {R"(<Gamepad><Axis control="steer" axis="leftX" invert="yes"/></Gamepad>)", "Axis invert \"yes\" is neither true nor false"},
        {R"(<Gamepad><Axis control="brake" axis="leftX" range="half"/></Gamepad>)", "Axis range \"half\" is neither full nor centred"},
        {R"(<Gamepad><Button action="engine" button="z"/></Gamepad>)", "Button button \"z\" is not one of the gamepad's"},
        {R"(<Joystick name="W"><Axis control="steer" axis="64"/></Joystick>)", "Axis axis \"64\" is not a number of 0 to 63"},
        {R"(<Joystick name="W"><Button action="engine" button="-1"/></Joystick>)", "Button button \"-1\" is not a number of 0 to 127"},
        {R"(<Joystick><Button action="engine" button="1"/></Joystick>)", "Joystick needs a name"},
        {R"(<Mouse/>)", "Controls holds \"Mouse\""},
        {"<Keyboard><Key action=\"e&#10;ngine\" key=\"0\"/></Keyboard>", "Key action \"e?ngine\" is no action"},
    };
    TempDir data;
    ScopedWorkingDirectory cwd(data.path());
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.body);
        data.write("controls.xml", controlsWith(c.body));
        Controls controls = defaultControls();
        testing::internal::CaptureStdout();
        // Still true: a refused binding does not make the file unusable.
        EXPECT_TRUE(loadControls(kControlsFile, controls));
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(lines(log), 1u) << log;
        // rfind with position 0 can match only at the start, so this checks how the line begins
        // and leaves the rest of its wording free.
        EXPECT_EQ(log.rfind(std::string("controls.xml: ") + c.said, 0), 0u) << log;
        EXPECT_EQ(controls.keys[CA_ENGINE], std::vector<int>{GLFW_KEY_0}) << "a refused key changes nothing";
        // For the case with axis 64, this makes sure the refused number was not stored. Cases
        // without a joystick pass through with nothing to check.
        for (const DeviceBindings& device : controls.joysticks)
            for (const AxisBinding& axis : device.axes)
                EXPECT_LE(axis.axis, 63);
    }
}

// A file that cannot be used leaves the defaults, with the data files' line.
TEST(Controls, AnUnreadableFileLeavesTheDefaults)
{
    TempDir data;
    ScopedWorkingDirectory cwd(data.path());
    // XML that is never closed, a wrong root element and an empty file.
    for (const char* text : {"<Controls><Keyboard>", "<Bindings/>", ""})
    {
        SCOPED_TRACE(text);
        data.write("controls.xml", text);
        Controls controls = defaultControls();
        controls.keys[CA_ENGINE].clear();  // to see that nothing is read over it
        testing::internal::CaptureStdout();
        // The engine having a key shows that the defaults came back and not an empty set of
        // controls.
        EXPECT_FALSE(readOrCreateControls().keys[CA_ENGINE].empty());
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find("controls.xml"), std::string::npos) << log;
        EXPECT_NE(log.find("using the default controls"), std::string::npos) << log;
        // This holds for the empty text too: a file that exists but has nothing in it is not taken
        // for a first start and filled with the defaults.
        EXPECT_EQ(readFile(data.path() + "/controls.xml"), text) << "a player's file is never overwritten";
    }
}

// Raw values to what the bus is given: inversion, the full range of a
// trigger, dead zone, curve, gain, the pedals' positive side.
TEST(Controls, AxesAreShapedInOrder)
{
    // Sets every field that shapes the value, so the cases do not lean on the defaults of
    // AxisBinding. The axis number is left alone because apply is given the raw value directly.
    auto axis = [](int control, bool full, float dead, float curve, float gain, bool invert) {
        AxisBinding a;
        a.control = control;
        a.fullRange = full;
        a.deadZone = dead;
        a.curve = curve;
        a.gain = gain;
        a.invert = invert;
        return a;
    };
    // With a dead zone of 0.2, -0.6 becomes (0.6 - 0.2) / 0.8 = 0.5 with its sign kept. A curve of
    // 2 makes 0.5 into 0.25, again with the sign kept. A gain of 3 makes 0.5 into 1.5, which is
    // held to 1, as is a raw 7, and a NaN becomes 0. A full-range pedal takes -1 to 0 and 0 to
    // 0.5. A centred pedal drops its negative side, so -0.8 brakes only when inverted.
    const struct
    {
        AxisBinding binding;
        float raw;
        float value;
    } cases[] = {
        {axis(AC_STEER, false, 0.0f, 1.0f, 1.0f, false), -0.5f, -0.5f},
        {axis(AC_STEER, false, 0.1f, 1.0f, 1.0f, false), 0.05f, 0.0f},
        {axis(AC_STEER, false, 0.2f, 1.0f, 1.0f, false), -0.6f, -0.5f},
        {axis(AC_STEER, false, 0.0f, 2.0f, 1.0f, false), -0.5f, -0.25f},
        {axis(AC_STEER, false, 0.0f, 1.0f, 3.0f, false), 0.5f, 1.0f},
        {axis(AC_STEER, false, 0.0f, 1.0f, 1.0f, true), 0.25f, -0.25f},
        {axis(AC_STEER, false, 0.0f, 1.0f, 1.0f, false), 7.0f, 1.0f},
        {axis(AC_STEER, false, 0.0f, 1.0f, 1.0f, false), std::nanf(""), 0.0f},
        {axis(AC_THROTTLE, true, 0.0f, 1.0f, 1.0f, false), -1.0f, 0.0f},
        {axis(AC_THROTTLE, true, 0.0f, 1.0f, 1.0f, false), 0.0f, 0.5f},
        {axis(AC_BRAKE, true, 0.0f, 1.0f, 1.0f, true), -1.0f, 1.0f},
        {axis(AC_BRAKE, false, 0.0f, 1.0f, 1.0f, false), -0.8f, 0.0f},
        {axis(AC_BRAKE, false, 0.0f, 1.0f, 1.0f, true), -0.8f, 0.8f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.raw);
        // A small tolerance, since steps such as (0.6 - 0.2) / 0.8 are not exact in floats.
        EXPECT_NEAR(c.binding.apply(c.raw), c.value, 1e-6f);
    }
}

// What is handed to GLFW's mapping parser: lines of the database's form
// only, and nothing from a file that is not text or is too big.
TEST(Controls, TheMappingDatabaseIsCheckedBeforeGlfwSeesIt)
{
    // No line end here, so each case chooses its own. What is handed on must end every mapping
    // with a single "\n", whether it came with "\r\n", "\n" or nothing.
    const std::string good =
        "03000000de280000ff11000001000000,Steam Virtual Gamepad,a:b0,b:b1,x:b2,y:b3,platform:Linux,";
    const std::string other = "030000005e0400008e02000010010000,Xbox 360 Controller,a:b0,platform:Linux,";
    // Comments and blank lines are dropped without a word. A malformed or overlong line costs only
    // itself, and the good lines around it are still handed on. A zero byte or a control character
    // costs the whole file, even right after a good mapping, and so does a size of 5 MiB. The zero
    // byte is added as a std::string because a literal would end at it.
    const struct
    {
        std::string text;
        std::string handed;
        bool logged;
    } cases[] = {
        {"# a comment\n\n" + good + "\r\n" + other + "\n", good + "\n" + other + "\n", false},
        {good + "\nnot,a,mapping\n" + other, good + "\n" + other + "\n", true},
        {"0300000Zde280000ff11000001000000,Pad,a:b0,\n", "", true},
        {good + "\n" + std::string(2000, 'a') + "\n", good + "\n", true},
        {good + std::string(1, '\0') + "\n", "", true},
        {good + "\x01\n", "", true},
        {std::string(5u << 20, '#'), "", true},
    };
    for (const auto& c : cases)
    {
        // Cut short, or a failure in the last case would print five million characters.
        SCOPED_TRACE(c.text.substr(0, 60));
        testing::internal::CaptureStdout();
        EXPECT_EQ(checkedGamepadMappings("gamecontrollerdb.txt", c.text), c.handed);
        const std::string log = testing::internal::GetCapturedStdout();
        // One line for a file with a fault and none for a clean one, so skipping a comment must
        // not be reported.
        EXPECT_EQ(lines(log), c.logged ? 1u : 0u) << log;
        // An empty log has no file name to begin with, so the prefix is checked only where a line
        // is due.
        if (c.logged)
        {
            EXPECT_EQ(log.rfind("gamecontrollerdb.txt: ", 0), 0u) << log;
        }
    }
}
