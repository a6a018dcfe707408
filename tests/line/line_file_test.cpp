// Line files: what a good one makes (stops on the path, the timetable, a
// path along the map's roads with its lane and the joins between pieces),
// and every kind of bad one refused with one line naming the file while
// nothing of it is kept.
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "TestSupport.h"
#include "line/Line.h"
#include "resources/Log.h"

namespace
{

// A straight road along +x from the origin to (200, 0, 0), and one along +z
// from (200, 0, 0) to (200, 0, 100): the lanes' right is +z on the first,
// -x on the second.
RoadCentreLines testRoads()
{
    RoadSegment east;
    east.beginPoint = glm::vec3(0.0f, 0.0f, 0.0f);
    east.endPoint = glm::vec3(200.0f, 0.0f, 0.0f);
    east.pointsCount = 21;
    RoadSegment north;
    north.beginPoint = glm::vec3(200.0f, 0.0f, 0.0f);
    north.endPoint = glm::vec3(200.0f, 0.0f, 100.0f);
    north.pointsCount = 11;
    return RoadCentreLines{{"East", {east}}, {"North", {north}}};
}

const char* const kGoodLine =
    "<Line number=\"7\" destination=\"Harbour\">\n"
    "  <Timetable start=\"06:45\" between=\"1:30\" headway=\"15:00\" />\n"
    "  <Stops>\n"
    "    <Stop name=\"Quay\" position=\"50,0,3\" time=\"0:40\" rate=\"2\" announcement=\"quay.wav\" />\n"
    "    <Stop name=\"Mill\" position=\"150,0,3\" zone=\"3\" />\n"
    "    <Stop name=\"Dock\" position=\"200,0,3\" side=\"left\" time=\"5:00\" waiting=\"197,0.15,4\" />\n"
    "  </Stops>\n"
    "  <Path offset=\"1.8\">\n"
    "    <Road name=\"East\" from=\"10\" to=\"190\" />\n"
    "    <Road name=\"North\" from=\"20\" to=\"80\" offset=\"0\" speed=\"20\" />\n"
    "  </Path>\n"
    "</Line>\n";

class LineFileTest : public ::testing::Test
{
protected:
    LineFileTest() : _cwd(_dir.path())
    {
        _old = std::cout.rdbuf(_sink.rdbuf());
        setProblemListener([this](const std::string& file, const std::string& line) { _problems.emplace_back(file, line); });
    }
    ~LineFileTest() override
    {
        setProblemListener(nullptr);
        std::cout.rdbuf(_old);
    }

    bool load(const std::string& text, Line& line, const std::string& number = "7")
    {
        _dir.write("Maps/Town/lines/" + number + ".xml", text);
        _problems.clear();
        return loadLine("Town", number, testRoads(), line);
    }

    TempDir _dir;
    ScopedWorkingDirectory _cwd;
    std::stringstream _sink;
    std::streambuf* _old;
    std::vector<std::pair<std::string, std::string>> _problems;
};

}  // namespace

TEST_F(LineFileTest, AGoodLineHasItsStopsOnItsPathAndItsTimetable)
{
    Line line;
    ASSERT_TRUE(load(kGoodLine, line));
    EXPECT_TRUE(_problems.empty());
    EXPECT_EQ(line.number, "7");
    EXPECT_EQ(line.destination, "Harbour");
    EXPECT_EQ(line.startTime, 6 * 3600 + 45 * 60);
    EXPECT_FLOAT_EQ(line.headway, 900.0f);
    ASSERT_EQ(line.stops.size(), 3u);

    // Departures: given, then the timetable's interval after the one before.
    EXPECT_FLOAT_EQ(line.stops[0].departure, 40.0f);
    EXPECT_FLOAT_EQ(line.stops[1].departure, 130.0f);
    EXPECT_FLOAT_EQ(line.stops[2].departure, 300.0f);
    EXPECT_FLOAT_EQ(line.stops[0].rate, 2.0f);
    EXPECT_FLOAT_EQ(line.stops[1].zone, 3.0f);
    EXPECT_EQ(line.stops[2].side, SS_LEFT);
    EXPECT_EQ(line.stops[0].announcement, "Maps/Town/lines/quay.wav");
    EXPECT_EQ(line.stops[1].announcement, "");

    // The path: the first road 1.8 m to its right (+z), from 10 m to 190 m,
    // then the second on its centre line from 20 m, a curve between.
    const LinePath& path = line.path;
    expectVecNear(path.pointAt(0.0f), glm::vec3(10.0f, 0.0f, 1.8f), 1e-3f);
    expectVecNear(path.pointAt(path.length()), glm::vec3(200.0f, 0.0f, 80.0f), 1e-3f);
    EXPECT_NEAR(path.speedLimitAt(1.0f), 30.0f / 3.6f, 1e-4f);
    EXPECT_NEAR(path.speedLimitAt(path.length() - 1.0f), 20.0f / 3.6f, 1e-4f);
    // Stops lie along the path in order, each where its point projects.
    EXPECT_NEAR(line.stops[0].pathDistance, 40.0f, 0.05f);
    EXPECT_NEAR(line.stops[1].pathDistance, 140.0f, 0.05f);
    EXPECT_LT(line.stops[1].pathDistance, line.stops[2].pathDistance);
    // A stop without a waiting place gets one 1.5 m beyond its point, away
    // from the path; one with a waiting place keeps it.
    expectVecNear(line.stops[0].waiting, glm::vec3(50.0f, 0.0f, 4.5f), 1e-3f);
    expectVecNear(line.stops[2].waiting, glm::vec3(197.0f, 0.15f, 4.0f), 1e-5f);
}

// The curve that joins two pieces leaves and arrives along them: a lane
// change or a turn without a kink.
TEST_F(LineFileTest, PiecesAreJoinedByACurveWithoutAKink)
{
    const std::string text =
        "<Line><Stops><Stop name=\"A\" position=\"30,0,3\" /><Stop name=\"B\" position=\"170,0,-3\" side=\"left\" />"
        "</Stops><Path><Road name=\"East\" from=\"0\" to=\"60\" offset=\"1.8\" />"
        "<Road name=\"East\" from=\"90\" to=\"200\" offset=\"-1.8\" /></Path></Line>";
    Line line;
    ASSERT_TRUE(load(text, line)) << (_problems.empty() ? "" : _problems[0].second);
    float sharpest = 0.0f;
    for (float d = 1.0f; d < line.path.length() - 1.0f; d += 1.0f)
        sharpest = std::max(sharpest, std::fabs(line.path.curvatureAt(d)));
    // 3.6 m across in 30 m: a bend of some 40 m radius at its tightest.
    EXPECT_LT(sharpest, 1.0f / 30.0f);
    EXPECT_NEAR(line.path.lateralOffset(glm::vec3(75.0f, 0.0f, 0.0f), line.path.project(glm::vec3(75.0f, 0.0f, 0.0f), 0.0f, 200.0f)), 0.0f, 0.3f);
    // A piece driven backwards has its offset to the right of its own way.
    const std::string back =
        "<Line><Stops><Stop name=\"A\" position=\"150,0,-3\" /><Stop name=\"B\" position=\"50,0,-3\" />"
        "</Stops><Path><Road name=\"East\" from=\"190\" to=\"10\" offset=\"1.8\" /></Path></Line>";
    ASSERT_TRUE(load(back, line));
    expectVecNear(line.path.pointAt(0.0f), glm::vec3(190.0f, 0.0f, -1.8f), 1e-3f);
}

TEST_F(LineFileTest, ABadLineIsRefusedWithOneLineNamingItsFile)
{
    const std::string road = "<Path><Road name=\"East\" /></Path>";
    const std::string two = "<Stop name=\"A\" position=\"50,0,3\" /><Stop name=\"B\" position=\"150,0,3\" />";
    struct Case
    {
        std::string text;
        const char* says;
    };
    const Case cases[] = {
        {"<Lines/>", "no Line root element"},
        {"<Line><Stops>" + two + "</Stops></Line>", "no Path element"},
        {"<Line>" + road + "</Line>", "no Stops element"},
        {"<Line><Stops><Stop name=\"A\" position=\"50,0,3\" /></Stops>" + road + "</Line>", "at least two stops"},
        {"<Line><Stops><Stop position=\"50,0,3\" /><Stop name=\"B\" position=\"150,0,3\" /></Stops>" + road + "</Line>",
         "a name of 1 to 64 characters"},
        {"<Line><Stops><Stop name=\"A\" /><Stop name=\"B\" position=\"150,0,3\" /></Stops>" + road + "</Line>",
         "stop 1 (\"A\") has no position"},
        {"<Line><Stops><Stop name=\"A\" position=\"50,x,3\" /><Stop name=\"B\" position=\"150,0,3\" /></Stops>" + road +
             "</Line>",
         "is not three numbers"},
        {"<Line><Stops><Stop name=\"A\" position=\"50,0,3\" side=\"middle\" /><Stop name=\"B\" position=\"150,0,3\" />"
         "</Stops>" + road + "</Line>",
         "side \"middle\" is neither left nor right"},
        {"<Line><Stops><Stop name=\"A\" position=\"50,0,3\" rate=\"500\" /><Stop name=\"B\" position=\"150,0,3\" />"
         "</Stops>" + road + "</Line>",
         "rate \"500\" is not a number from 0 to 60"},
        {"<Line><Stops><Stop name=\"A\" position=\"50,0,3\" time=\"2:00\" /><Stop name=\"B\" position=\"150,0,3\" "
         "time=\"1:00\" /></Stops>" + road + "</Line>",
         "before the stop ahead of it"},
        {"<Line><Stops><Stop name=\"A\" position=\"50,0,3\" time=\"1:75\" />" + two.substr(two.find("<Stop name=\"B\"")) +
             "</Stops>" + road + "</Line>",
         "time \"1:75\" is not a time m:ss"},
        {"<Line><Timetable start=\"25:00\" /><Stops>" + two + "</Stops>" + road + "</Line>",
         "start \"25:00\" is not a clock time"},
        {"<Line><Stops>" + two + "</Stops><Path><Road name=\"West\" /></Path></Line>", "the map has no such road"},
        {"<Line><Stops>" + two + "</Stops><Path><Road name=\"East\" to=\"900\" /></Path></Line>",
         "to \"900\" is not a number from 0 to"},
        {"<Line><Stops>" + two + "</Stops><Path><Circle /></Path></Line>", "unknown element Circle"},
        {"<Line><Stops>" + two + "</Stops><Path><Point position=\"0,0,0\" /></Path></Line>",
         "fewer than two points"},
        {"<Line><Stops><Stop name=\"A\" position=\"50,0,30\" /><Stop name=\"B\" position=\"150,0,3\" /></Stops>" +
             road + "</Line>",
         "farther than 6 m from the path"},
        {"<Line><Stops><Stop name=\"A\" position=\"150,0,3\" /><Stop name=\"B\" position=\"50,0,3\" /></Stops>" +
             road + "</Line>",
         "stop 2 (\"B\") lies farther than 6 m from the path after the stop before it"},
        {"<Line><Stops><Stop name=\"A\" position=\"50,0,-3\" /><Stop name=\"B\" position=\"150,0,3\" /></Stops>" +
             road + "</Line>",
         "lies on the left of the path but its side is right"},
        {"<Line number=\"8\"><Stops>" + two + "</Stops>" + road + "</Line>", "number \"8\" is not the file's, 7"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.says);
        Line line;
        line.destination = "untouched";
        EXPECT_FALSE(load(c.text, line));
        ASSERT_EQ(_problems.size(), 1u);
        EXPECT_EQ(_problems[0].first, "Maps/Town/lines/7.xml");
        EXPECT_NE(_problems[0].second.find(c.says), std::string::npos) << _problems[0].second;
        EXPECT_EQ(line.destination, "untouched");
        EXPECT_TRUE(line.stops.empty());
    }
}

// The number names a file: nothing that leads out of the lines folder is
// opened, and a missing file is said to be missing.
TEST_F(LineFileTest, ANumberIsAPlainNameAndAMissingLineIsSaidSo)
{
    Line line;
    for (const char* number : {"../scene", "", "7/../../x", "toolongname"})
    {
        _problems.clear();
        EXPECT_FALSE(loadLine("Town", number, testRoads(), line)) << number;
        ASSERT_EQ(_problems.size(), 1u) << number;
        EXPECT_NE(_problems[0].second.find("is not a line number"), std::string::npos);
    }
    _problems.clear();
    EXPECT_FALSE(loadLine("Town", "9", testRoads(), line));
    ASSERT_EQ(_problems.size(), 1u);
    EXPECT_EQ(_problems[0].first, "Maps/Town/lines/9.xml");

    _dir.write("Maps/Town/lines/10.xml", kGoodLine);
    _dir.write("Maps/Town/lines/2.xml", kGoodLine);
    _dir.write("Maps/Town/lines/N1.xml", kGoodLine);
    _dir.write("Maps/Town/lines/notes.txt", "");
    _dir.write("Maps/Town/lines/bad name.xml", "");
    EXPECT_EQ(mapLineNumbers("Town"), (std::vector<std::string>{"2", "10", "N1"}));
    EXPECT_TRUE(mapLineNumbers("Nowhere").empty());
}

TEST(LineTimes, TripAndClockTimesAreReadAndDeviationsWritten)
{
    float seconds = 0.0f;
    EXPECT_TRUE(parseTripTime("0:40", seconds));
    EXPECT_FLOAT_EQ(seconds, 40.0f);
    EXPECT_TRUE(parseTripTime("125:05", seconds));
    EXPECT_FLOAT_EQ(seconds, 7505.0f);
    for (const char* bad : {"", "40", "1:60", "1:2:3", "-1:00", "1:0a", " 1:00", "1:"})
        EXPECT_FALSE(parseTripTime(bad, seconds)) << bad;
    int clock = 0;
    EXPECT_TRUE(parseClockTime("07:30", clock));
    EXPECT_EQ(clock, 27000);
    EXPECT_TRUE(parseClockTime("23:59:59", clock));
    EXPECT_EQ(clock, 86399);
    for (const char* bad : {"24:00", "7", "07:30:60", "7.30"})
        EXPECT_FALSE(parseClockTime(bad, clock)) << bad;

    const std::pair<float, const char*> deviations[] = {
        {-40.0f, "-0:40"}, {80.0f, "+1:20"}, {0.2f, "+0:00"}, {-0.4f, "+0:00"}, {-600.6f, "-10:01"}};
    for (const auto& d : deviations)
        EXPECT_EQ(formatDeviation(d.first), d.second) << d.first;
    EXPECT_EQ(formatClock(27000 + 80), "07:31:20");
    EXPECT_EQ(formatClock(86400 + 60), "00:01:00");
}
