#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "vehicle/Engine.h"

namespace
{
// An engine file under Parts/ of a fresh data folder.
class EngineTest : public ::testing::Test
{
protected:
    EngineTest() : _cwd(_dir.path()) {}

    void write(const std::string& name, const std::string& points, const std::string& extra = "")
    {
        _dir.write("Parts/" + name + ".xml", "<Engine><Description author=\"a\" name=\"n\" comment=\"c\"/>" + extra +
                                                 "<Points count=\"3\">" + points + "</Points></Engine>");
    }

    std::string threePoints() const
    {
        return "<Point rpm=\"800\" torque=\"900\"/><Point rpm=\"1500\" torque=\"1200\"/>"
               "<Point rpm=\"2200\" torque=\"1000\"/>";
    }

    // The torque the curve gives at `rpm`, read through a running engine.
    static float torqueAt(Engine& engine, float rpm)
    {
        engine.turnOn();
        engine.setThrottle(0.0f);
        // setRPM takes wheel speed and ratio; ratio 1 and this wheel speed
        // give exactly `rpm` inside the range.
        engine.setRPM(rpm * 3.14f / (5.45f * 60.0f), 1.0f);
        return engine.getMaxTorque();
    }

    TempDir _dir;
    ScopedWorkingDirectory _cwd;
};
}  // namespace

TEST_F(EngineTest, TorqueFollowsTheCurveAndIsZeroOutsideIt)
{
    write("e", threePoints(), "<Sound file=\"engine.wav\"/>");
    testing::internal::CaptureStdout();
    Engine engine("e");
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("Engine sound: Parts/engine.wav\n"), std::string::npos);
    EXPECT_NE(log.find("*** ENGINE DATA ***\nAuthor: a\nModel: n\nComment: c\nPoint count: 3\n"), std::string::npos);
    EXPECT_EQ(engine.getSoundFilename(), "Parts/engine.wav");
    EXPECT_FLOAT_EQ(engine.getIdleRPM(), 800.0f);
    EXPECT_FLOAT_EQ(engine.getMaxRPM(), 2200.0f);

    EXPECT_NEAR(torqueAt(engine, 1150.0f), 1050.0f, 0.1f);
    EXPECT_NEAR(torqueAt(engine, 1500.0f), 1200.0f, 0.1f);
    // Below idle and above the maximum setRPM clamps; the curve itself
    // gives 0 there.
    engine.turnOff();
    EXPECT_FLOAT_EQ(engine.getMaxTorque(), 0.0f);  // speed 0
}

TEST_F(EngineTest, ThrottleStepsAndClamps)
{
    write("e", threePoints());
    Engine engine("e");
    for (int i = 0; i < 20; ++i)
        engine.throttleUp();
    EXPECT_GT(engine.getThrottle(), 1.0f);  // single-precision sum of 0.05s
    EXPECT_NEAR(engine.getThrottle(), 1.0f, 1e-6f);
    engine.throttleUp();
    EXPECT_EQ(engine.getThrottle(), 1.0f);

    for (int i = 0; i < 20; ++i)
        engine.throttleDown();
    EXPECT_LT(engine.getThrottle(), 0.0f);
    EXPECT_NEAR(engine.getThrottle(), 0.0f, 1e-6f);
    engine.throttleDown();
    EXPECT_EQ(engine.getThrottle(), 0.0f);
}

TEST_F(EngineTest, SpeedFromTheWheelsIsHeldBetweenIdleAndMaximum)
{
    write("e", threePoints());
    Engine engine("e");
    engine.setRPM(10.0f, 3.5f);
    EXPECT_EQ(engine.getCurrentRPM(), 0.0f) << "an engine that is off ignores the wheels";

    engine.turnOn();
    EXPECT_EQ(engine.getCurrentRPM(), 800.0f);
    engine.setRPM(10.0f, 3.5f);  // about 3645 rpm
    EXPECT_EQ(engine.getCurrentRPM(), 2200.0f);
    engine.setRPM(5.0f, 2.0f);
    EXPECT_NEAR(engine.getCurrentRPM(), 2.0f * 5.0f * 5.45f * 60.0f / 3.14f, 0.01f);
    engine.setRPM(10.0f, -3.5f);  // reverse drives the engine the same way
    EXPECT_EQ(engine.getCurrentRPM(), 2200.0f);
    engine.setRPM(0.0f, 2.0f);
    EXPECT_EQ(engine.getCurrentRPM(), 800.0f);

    engine.turnOff();
    EXPECT_EQ(engine.getCurrentRPM(), 0.0f);
}

TEST_F(EngineTest, UpdateRampsTheSpeedByTheThrottle)
{
    write("e", threePoints());
    Engine engine("e");
    engine.turnOn();
    engine.setThrottle(0.5f);
    engine.update(1.0f / 60.0f);
    EXPECT_NEAR(engine.getCurrentRPM(), 808.33f, 0.01f);
    EXPECT_NEAR(engine.getCurrentTorque(), 900.0f + 8.33f * 300.0f / 700.0f, 0.05f);

    // Without throttle it falls back to idle and stays there.
    engine.setThrottle(0.0f);
    for (int i = 0; i < 10; ++i)
        engine.update(1.0f / 60.0f);
    EXPECT_EQ(engine.getCurrentRPM(), 800.0f);

    // A long step ends at the maximum, still on the curve, not past it
    // where there is no torque; and on the way down at idle.
    engine.setThrottle(1.0f);
    engine.update(10.0f);
    EXPECT_EQ(engine.getCurrentRPM(), 2200.0f);
    EXPECT_GT(engine.getCurrentTorque(), 0.0f);
    engine.update(1.0f / 60.0f);
    EXPECT_EQ(engine.getCurrentRPM(), 2200.0f);
    engine.setThrottle(0.0f);
    engine.update(10.0f);
    EXPECT_EQ(engine.getCurrentRPM(), 800.0f);
    EXPECT_GT(engine.getCurrentTorque(), 0.0f);
}

TEST_F(EngineTest, BadFilesGiveAnEngineWithoutTorque)
{
    struct Case
    {
        const char* what;
        std::string content;  // empty: no file at all
        const char* logLine;
        bool noRoot;  // the fixed missing-root line is said too, whatever kept the root away
    };
    const Case cases[] = {
        {"missing file", "", "Parts/bad.xml: cannot be read (XML_ERROR_FILE_NOT_FOUND)", true},
        {"malformed", "<Engine><Points></Engine>", "Parts/bad.xml: cannot be read (XML_ERROR_MISMATCHED_ELEMENT)",
         true},
        {"wrong root", "<Gearbox/>", "Parts/bad.xml: no Engine root element", true},
        {"one point", "<Engine><Description/><Points><Point rpm=\"600\" torque=\"500\"/></Points></Engine>",
         "fewer than two points", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (!c.content.empty())
            _dir.write("Parts/bad.xml", c.content);
        testing::internal::CaptureStdout();
        Engine engine("bad");
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find(c.logLine), std::string::npos) << log;
        EXPECT_EQ(log.find("Engine element not found! Is it correct engine file?\n") != std::string::npos, c.noRoot)
            << log;
        engine.turnOn();
        engine.setThrottle(1.0f);
        engine.update(1.0f / 60.0f);
        engine.setRPM(50.0f, 2.0f);
        EXPECT_EQ(engine.getCurrentTorque(), 0.0f);
        EXPECT_FALSE(engine.hasTorqueCurve());
    }
}

TEST_F(EngineTest, PointsThatDoNotRiseAreLeftOut)
{
    // A repeated rpm would make a segment of infinite slope and NaN torque.
    write("e", "<Point rpm=\"600\" torque=\"500\"/><Point rpm=\"600\" torque=\"900\"/>"
               "<Point rpm=\"1000\" torque=\"900\"/><Point rpm=\"900\" torque=\"1\"/>");
    testing::internal::CaptureStdout();
    Engine engine("e");
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("Point count: 2\n"), std::string::npos);
    EXPECT_FLOAT_EQ(engine.getMaxRPM(), 1000.0f);
    EXPECT_NEAR(torqueAt(engine, 800.0f), 700.0f, 0.1f);
}

TEST_F(EngineTest, SoundOutsideTheDataFolderIsDropped)
{
    write("e", threePoints(), "<Sound file=\"../../etc/passwd\"/>");
    testing::internal::CaptureStdout();
    Engine engine("e");
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(engine.getSoundFilename(), "");
}

TEST_F(EngineTest, SteepAndHugeCurvesGiveFiniteTorqueBetweenTheirPoints)
{
    // Points a hair apart, or far apart at the ends of the float range: as
    // slope and intercept the line would overflow and give NaN torque.
    const struct
    {
        const char* points;
        float low, high;  // the torques of the two points
    } curves[] = {
        {"<Point rpm=\"600\" torque=\"1e38\"/><Point rpm=\"600.00006\" torque=\"-1e38\"/>", -1e38f, 1e38f},
        {"<Point rpm=\"-3e38\" torque=\"100\"/><Point rpm=\"3e38\" torque=\"200\"/>", 100.0f, 200.0f},
        {"<Point rpm=\"0\" torque=\"3.4e38\"/><Point rpm=\"1e-30\" torque=\"-3.4e38\"/>", -3.4e38f, 3.4e38f},
    };
    for (const auto& curve : curves)
    {
        write("e", curve.points);
        testing::internal::CaptureStdout();
        Engine engine("e");
        testing::internal::GetCapturedStdout();
        engine.turnOn();
        for (int step = 0; step < 4; ++step)
        {
            engine.setThrottle(1.0f);
            engine.update(0.5f);
            const float torque = engine.getCurrentTorque();
            EXPECT_TRUE(torque >= curve.low && torque <= curve.high)
                << curve.points << " at " << engine.getCurrentRPM() << " rpm: " << torque;
        }
    }
}
