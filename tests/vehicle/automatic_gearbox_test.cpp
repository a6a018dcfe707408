// The automatic kind of gearbox file: its selector, its choice of gear and
// its torque converter, without a bus.
#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "vehicle/Engine.h"
#include "vehicle/Gearbox.h"

namespace
{
// The gearbox's input speed per unit of ratio and of wheel spin.
constexpr float kWheelToRPM = 5.45f * 60.0f / 3.14f;

const char* const kGears =
    "<Gears count=\"6\"><Gear>-1.3</Gear><Gear>0</Gear><Gear>1.2</Gear><Gear>0.85</Gear><Gear>0.62</Gear>"
    "<Gear>0.48</Gear></Gears>";
const char* const kFigures =
    "<Shift upLight=\"1300\" upFull=\"2000\" downLight=\"800\" downFull=\"1300\" kickdown=\"1900\" time=\"0.4\" "
    "interval=\"1.0\"/><Converter stallRatio=\"1.6\" stallSpeed=\"1700\" couplingPoint=\"0.85\" creepTorque=\"40\"/>";

class AutomaticGearboxTest : public ::testing::Test
{
protected:
    AutomaticGearboxTest() : _cwd(_dir.path()) {}

    Gearbox* make(const std::string& rootAttributes, const std::string& body)
    {
        _dir.write("Parts/g.xml", "<Gearbox " + rootAttributes + "><Description author=\"a\" name=\"n\" comment=\"c\"/>" +
                                      body + "</Gearbox>");
        testing::internal::CaptureStdout();
        Gearbox* gearbox = new Gearbox("g");
        _log = testing::internal::GetCapturedStdout();
        return gearbox;
    }

    // The wheel spin at which `gear` turns the gearbox's input at `rpm`.
    static float spinFor(const Gearbox& box, int gear, float rpm) { return rpm / (box.ratioOf(gear) * kWheelToRPM); }

    // Steps of 1/60 s for `seconds` at a fixed wheel spin and throttle.
    static void run(Gearbox& box, float seconds, float spin, float throttle)
    {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i)
            box.updateAutomatic(1.0f / 60.0f, spin, throttle);
    }

    TempDir _dir;
    ScopedWorkingDirectory _cwd;
    std::string _log;
};
}  // namespace

TEST_F(AutomaticGearboxTest, TheGearKeysMoveTheSelectorBetweenRNAndD)
{
    Gearbox* box = make("kind=\"automatic\"", std::string(kGears) + kFigures);
    ASSERT_TRUE(box->isAutomatic());
    EXPECT_EQ(_log.find("Parts/g.xml:"), std::string::npos) << _log;
    EXPECT_EQ(box->getSelector(), SEL_N);
    EXPECT_EQ(box->currentRatio(), 0.0f);
    box->shiftUp();
    EXPECT_EQ(box->getSelector(), SEL_D);
    EXPECT_EQ(box->getForwardGear(), 1);
    EXPECT_FLOAT_EQ(box->currentRatio(), 1.2f);
    box->shiftUp();
    EXPECT_EQ(box->getSelector(), SEL_D) << "D is the top of the lever";
    box->shiftDown();
    box->shiftDown();
    EXPECT_EQ(box->getSelector(), SEL_R);
    EXPECT_FLOAT_EQ(box->currentRatio(), -1.3f);
    box->shiftDown();
    EXPECT_EQ(box->getSelector(), SEL_R);
    box->setNeutral();
    EXPECT_EQ(box->getSelector(), SEL_N);
    EXPECT_EQ(box->currentRatio(), 0.0f);
    // In N and R the box chooses nothing, whatever the wheels do.
    run(*box, 3.0f, 40.0f, 1.0f);
    EXPECT_EQ(box->getShiftCount(), 0);
    delete box;
}

TEST_F(AutomaticGearboxTest, ShiftsUpEarlierAtPartThrottleAndDownWithHysteresis)
{
    Gearbox* box = make("kind=\"automatic\"", std::string(kGears) + kFigures);
    box->shiftUp();
    struct Case
    {
        float throttle;
        float up;    // upshift speed out of first
        float down;  // downshift speed into first
    };
    // Below the kickdown pedal: at full throttle kickdown would take it down
    // earlier (the next test).
    for (const Case& c : {Case{0.0f, 1300.0f, 800.0f}, Case{0.5f, 1650.0f, 1050.0f}, Case{0.9f, 1930.0f, 1250.0f}})
    {
        SCOPED_TRACE(c.throttle);
        box->setNeutral();
        box->shiftUp();
        run(*box, 2.0f, spinFor(*box, 2, c.up - 20.0f), c.throttle);
        EXPECT_EQ(box->getForwardGear(), 1) << "just below the upshift speed";
        run(*box, 0.1f, spinFor(*box, 2, c.up + 20.0f), c.throttle);
        EXPECT_EQ(box->getForwardGear(), 2);
        EXPECT_TRUE(box->isShifting());
        EXPECT_LT(box->torqueShare(), 1.0f) << "the torque is interrupted while the shift goes through";
        run(*box, 0.5f, spinFor(*box, 2, c.up + 20.0f), c.throttle);
        EXPECT_EQ(box->torqueShare(), 1.0f);
        // Just after the upshift the input speed has fallen by the step
        // between the gears, which stays above the downshift speed.
        EXPECT_GT(box->inputRPM(3, spinFor(*box, 2, c.up)), c.down);
        run(*box, 3.0f, spinFor(*box, 3, c.down + 20.0f), c.throttle);
        EXPECT_EQ(box->getForwardGear(), 2) << "no hunting between the thresholds";
        run(*box, 0.1f, spinFor(*box, 3, c.down - 20.0f), c.throttle);
        EXPECT_EQ(box->getForwardGear(), 1);
    }
    delete box;
}

TEST_F(AutomaticGearboxTest, KickdownAndTheIntervalBetweenShifts)
{
    Gearbox* box = make("kind=\"automatic\"", std::string(kGears) + kFigures);
    box->shiftUp();
    // From rest to a fast spin: one gear per interval, not all at once.
    const float fast = spinFor(*box, 5, 1400.0f);
    run(*box, 0.5f, fast, 0.0f);
    EXPECT_EQ(box->getForwardGear(), 2);
    run(*box, 3.0f, fast, 0.0f);
    EXPECT_EQ(box->getForwardGear(), 4);
    const int shifts = box->getShiftCount();
    EXPECT_EQ(shifts, 3);

    // Cruising in top at 1400 rpm: part throttle keeps the gear, the pedal
    // to the floor kicks down to third (1808 rpm there, below the kickdown
    // speed); not to second, where it would be 2479.
    run(*box, 2.0f, fast, 0.6f);
    EXPECT_EQ(box->getForwardGear(), 4);
    run(*box, 3.0f, fast, 1.0f);
    EXPECT_EQ(box->getForwardGear(), 3);
    EXPECT_LT(box->inputRPM(box->getCurrentGear(), fast), 1900.0f);
    EXPECT_EQ(box->getShiftCount(), shifts + 1);
    delete box;
}

TEST_F(AutomaticGearboxTest, FileProblemsAreNamedAndTheBoxStillDrives)
{
    struct Case
    {
        const char* what;
        std::string root;
        std::string body;
        const char* line;  // expected in the log, after "Parts/g.xml: "
        bool automatic;
    };
    const Case cases[] = {
        {"unknown kind", "kind=\"cvt\"", kGears, "kind \"cvt\" is neither \"manual\" nor \"automatic\"; the gearbox is manual",
         false},
        {"no shift figures", "kind=\"automatic\"", kGears, "no Shift element", true},
        {"a missing figure", "kind=\"automatic\"",
         std::string(kGears) + "<Shift upLight=\"1300\" downLight=\"800\" downFull=\"1300\" kickdown=\"1900\" "
                               "time=\"0.4\" interval=\"1\"/>",
         "Shift upFull is missing; 2000 is used", true},
        {"a figure out of range", "kind=\"automatic\"",
         std::string(kGears) + "<Converter stallRatio=\"1e30\" stallSpeed=\"1700\" couplingPoint=\"0.85\" "
                               "creepTorque=\"40\"/>",
         "Converter stallRatio 1e+30 is outside 1 to 4; 4 is used", true},
        {"downshift above upshift", "kind=\"automatic\"",
         std::string(kGears) + "<Shift upLight=\"1000\" upFull=\"2000\" downLight=\"1500\" downFull=\"1300\" "
                               "kickdown=\"1900\" time=\"0.4\" interval=\"1\"/>" + kFigures,
         "Shift: the downshift speeds must lie below the upshift speeds", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Gearbox* box = make(c.root, c.body);
        EXPECT_NE(_log.find(std::string("Parts/g.xml: ") + c.line), std::string::npos) << _log;
        EXPECT_EQ(box->isAutomatic(), c.automatic);
        box->shiftUp();
        EXPECT_GT(box->currentRatio(), 0.0f) << "first gear or D";
        if (box->isAutomatic())
        {
            EXPECT_LT(box->getShiftFigures().downLight, box->getShiftFigures().upLight);
            EXPECT_LE(box->getConverter().stallRatio, 4.0f);
        }
        delete box;
    }
    // A manual file is what it was: no kind, or kind="manual", no lines.
    for (const char* root : {"", "kind=\"manual\""})
    {
        Gearbox* box = make(root, kGears);
        EXPECT_FALSE(box->isAutomatic());
        EXPECT_EQ(_log.find("Parts/g.xml:"), std::string::npos) << _log;
        box->shiftUp();
        box->shiftUp();
        EXPECT_FLOAT_EQ(box->currentRatio(), 0.85f);
        delete box;
    }
}

// The converter of the default gearbox on the default engine's curve.
TEST_F(AutomaticGearboxTest, TheConverterMultipliesAtLaunchCouplesAtSpeedAndNeverStalls)
{
    _dir.write("Parts/e.xml", "<Engine><Description author=\"a\" name=\"n\" comment=\"c\"/><Points count=\"3\">"
                              "<Point rpm=\"600\" torque=\"750\"/><Point rpm=\"1200\" torque=\"1250\"/>"
                              "<Point rpm=\"2400\" torque=\"600\"/></Points></Engine>");
    testing::internal::CaptureStdout();
    Engine engine("e");
    testing::internal::GetCapturedStdout();
    TorqueConverter converter;
    converter.stallRatio = 1.6f;
    converter.stallSpeed = 1700.0f;
    converter.couplingPoint = 0.85f;
    converter.creepTorque = 40.0f;

    EXPECT_EQ(converter.operate(engine, 1.0f, 0.0f).turbineTorque, 0.0f) << "an engine that is off gives nothing";
    engine.turnOn();

    // Launch at full throttle: the engine at its stall speed, the torque
    // multiplied by the stall ratio.
    const ConverterPoint launch = converter.operate(engine, 1.0f, 0.0f);
    EXPECT_FLOAT_EQ(launch.engineRPM, 1700.0f);
    EXPECT_FLOAT_EQ(launch.turbineTorque, 1.6f * engine.torqueAt(1700.0f));
    // Past the coupling point the torque passes one to one, the engine a
    // little above the turbine.
    const ConverterPoint coupled = converter.operate(engine, 1.0f, 1900.0f);
    EXPECT_GT(coupled.engineRPM, 1900.0f);
    EXPECT_LT(coupled.engineRPM, 1900.0f * 1.05f);
    EXPECT_FLOAT_EQ(coupled.turbineTorque, coupled.engineTorque);
    // Half throttle asks for less speed at stall.
    EXPECT_LT(converter.operate(engine, 0.5f, 0.0f).engineRPM, 1300.0f);

    // At idle: the creep push at rest, less as the turbine nears idle; the
    // bus rolling against the gear, or held, never pulls the engine below
    // idle, and the speed never passes the governed maximum.
    const float atRest = converter.operate(engine, 0.0f, 0.0f).turbineTorque;
    EXPECT_FLOAT_EQ(atRest, 1.6f * 40.0f);
    EXPECT_LT(converter.operate(engine, 0.0f, 400.0f).turbineTorque, atRest / 2.0f);
    for (float turbine : {-3000.0f, -100.0f, 0.0f, 300.0f, 5000.0f})
        for (float throttle : {0.0f, 0.3f, 1.0f})
        {
            const float rpm = converter.operate(engine, throttle, turbine).engineRPM;
            EXPECT_GE(rpm, 600.0f) << turbine << " " << throttle;
            EXPECT_LE(rpm, 2400.0f) << turbine << " " << throttle;
        }
}
