/*
 * Writes small game.xml files into a temporary directory, loads each into a fresh GameConfig and
 * checks both the values and the log. The config passed in already holds the defaults, so a value
 * that is absent or refused shows up as a default left untouched: 1024 by 768, 4 samples, no line
 * start, seed 1. Refusals are counted either as newlines in captured stdout or through a problem
 * listener, and whichever is used has to be in place before loadGameConfig runs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "application/GameConfig.h"
#include "resources/Log.h"

// Elements are applied as they are met: the second Map overwrites the first, and an element the
// loader doesn't know is passed over without failing the load.
TEST(GameConfig, ReadsElementsInDocumentOrder)
{
    TempDir dir;
    dir.write("game.xml",
              "<?xml version=\"1.0\"?>\n"
              "<Game>\n"
              "  <Resolution x=\"800\" y=\"600\"/>\n"
              "  <Map name=\"First\"/>\n"
              "  <Unknown name=\"ignored\"/>\n"
              "  <Map name=\"Second\"/>\n"
              "  <Bus model=\"Solo\"/>\n"
              "</Game>\n");
    GameConfig config;
    EXPECT_TRUE(loadGameConfig(dir.path() + "/game.xml", config));
    EXPECT_EQ(config.windowWidth, 800);
    EXPECT_EQ(config.windowHeight, 600);
    EXPECT_EQ(config.mapName, "Second");
    EXPECT_EQ(config.busModel, "Solo");
}

TEST(GameConfig, AbsentValuesKeepTheDefault)
{
    TempDir dir;
    dir.write("game.xml", "<Game><Resolution x=\"800\"/><Bus/></Game>");
    GameConfig config;
    EXPECT_TRUE(loadGameConfig(dir.path() + "/game.xml", config));
    EXPECT_EQ(config.windowWidth, 800);
    // A missing y is not a bad y: x is still taken and the height stays at its default, whereas an
    // unusable value makes the loader drop both halves.
    EXPECT_EQ(config.windowHeight, 768);
    EXPECT_EQ(config.busModel, "");
}

// GLFW aborts on a negative size, so a resolution that is no window size is
// refused as a pair, with one line, and the size already there stays.
TEST(GameConfig, ResolutionOutsideOneTo16384IsRefusedWithOneLine)
{
    struct Case
    {
        const char* x;
        const char* y;
        int width;
        int height;
    };
    // Both ends of the range are accepted, 1 and 16384, and 16385 is the first size refused. The
    // last row is too large for a 32-bit int, so it must be refused and not wrapped into some
    // other number. Every refused row has one good half, which must not get through alone.
    const Case cases[] = {
        {"1", "1", 1, 1},
        {"16384", "16384", 16384, 16384},
        {"-800", "600", 1024, 768},
        {"800", "-1", 1024, 768},
        {"0", "600", 1024, 768},
        {"wide", "600", 1024, 768},
        {"16385", "600", 1024, 768},
        {"100000000000", "600", 1024, 768},
    };
    TempDir dir;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.x) + "x" + c.y);
        dir.write("game.xml", std::string("<Game><Map name=\"Town\"/><Resolution x=\"") + c.x + "\" y=\"" + c.y +
                                  "\"/></Game>");
        // A new config for each row, so that a size accepted earlier can't pass for a kept
        // default.
        GameConfig config;
        testing::internal::CaptureStdout();
        EXPECT_TRUE(loadGameConfig(dir.path() + "/game.xml", config));
        // Ends the capture begun above. GoogleTest allows one stdout capture at a time, so each
        // round has to finish its own before the next begins.
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(config.windowWidth, c.width);
        EXPECT_EQ(config.windowHeight, c.height);
        EXPECT_EQ(config.mapName, "Town");  // the rest of the file is read
        // Derived from the expected width, which works only while no accepted row is 1024 wide.
        const bool refused = c.width == 1024;
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), refused ? 1 : 0) << log;
        if (refused)
        {
            EXPECT_NE(log.find(dir.path() + "/game.xml: Resolution "), std::string::npos) << log;
        }
    }
}

// Multisampling apart from the size: a count no window has keeps the one
// already there, with one line, and leaves a good size alone.
TEST(GameConfig, ResolutionSamplesAreACountAWindowCanHave)
{
    struct Case
    {
        const char* samples;
        int read;
    };
    // A count of 1 is accepted silently and stored as 0. The rows that expect 4 are all refusals:
    // "0004" is turned down although its value would be 4, so the text itself has to match, and
    // "4x" is not read up to its first letter.
    const Case cases[] = {
        {"0", 0}, {"1", 0}, {"2", 2}, {"8", 8}, {"16", 16},
        {"3", 4}, {"32", 4}, {"-4", 4}, {"4x", 4}, {"", 4}, {"0004", 4}, {"99999999999", 4},
    };
    TempDir dir;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.samples);
        dir.write("game.xml", std::string("<Game><Resolution x=\"800\" y=\"600\" samples=\"") + c.samples +
                                  "\"/></Game>");
        GameConfig config;
        testing::internal::CaptureStdout();
        EXPECT_TRUE(loadGameConfig(dir.path() + "/game.xml", config));
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(config.windowSamples, c.read);
        EXPECT_EQ(config.windowWidth, 800);
        // Here 4 means the default was kept. A row with a plain "4" would be accepted without a
        // line and so would not fit this test.
        const bool refused = c.read == 4;
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), refused ? 1 : 0) << log;
        if (refused)
        {
            EXPECT_NE(log.find(dir.path() + "/game.xml: Resolution samples is not 0, 1, 2, 4, 8 or 16; keeping 4"),
                      std::string::npos)
                << log;
        }
    }
}

TEST(GameConfig, UnusableFilesKeepTheDefaultsWithOneLine)
{
    TempDir dir;
    dir.write("noroot.xml", "<Settings><Resolution x=\"1\" y=\"1\"/></Settings>");
    dir.write("truncated.xml", "<Game><Resolution x=\"800\"");
    dir.write("empty.xml", "");
    const std::string hostile = hostileDir() + "/xml/";
    // The first file is never written, so it stands for one that can't be opened; the next three
    // have the wrong root element, stop in mid-tag, or hold nothing.
    const std::string files[] = {
        dir.path() + "/missing.xml", dir.path() + "/noroot.xml", dir.path() + "/truncated.xml",
        dir.path() + "/empty.xml", hostile + "crash-1.xml", hostile + "cve50614.xml",
        hostile + "cve50615.xml",
    };
    for (const std::string& file : files)
    {
        SCOPED_TRACE(file);
        GameConfig config;
        testing::internal::CaptureStdout();
        bool loaded = loadGameConfig(file, config);
        std::string log = testing::internal::GetCapturedStdout();
        if (loaded)
        {
            // A hostile file that still parses as a Game document is fine
            // as long as it is read like any other.
            continue;
        }
        EXPECT_EQ(config.windowWidth, 1024);
        EXPECT_EQ(config.windowHeight, 768);
        EXPECT_EQ(config.mapName, "");
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        // Searching backwards from position 0 can only match at the very start, so the line must
        // begin with the file's name.
        EXPECT_EQ(log.rfind(file, 0), 0u) << log;
    }
}

// Beyond the design: the line to drive, the clock at its start and its
// passengers' seed; a start or a seed that cannot be read keeps the value
// already there, with one line.
TEST(GameConfig, LineNamesTheLineItsStartAndItsSeed)
{
    TempDir dir;
    dir.write("game.xml", "<Game><Line number=\"4\" start=\"06:05\" seed=\"99\"/></Game>");
    GameConfig config;
    EXPECT_TRUE(loadGameConfig(dir.path() + "/game.xml", config));
    EXPECT_EQ(config.lineNumber, "4");
    // The clock is kept as seconds since midnight: 06:05 gives 21600 + 300 = 21900.
    EXPECT_EQ(config.lineStart, 6 * 3600 + 5 * 60);
    EXPECT_EQ(config.lineSeed, 99u);

    GameConfig none;
    dir.write("game.xml", "<Game><Map name=\"Town\"/></Game>");
    EXPECT_TRUE(loadGameConfig(dir.path() + "/game.xml", none));
    EXPECT_EQ(none.lineNumber, "") << "without a Line the program plays as the design has it";
    // Midnight would be 0, so -1 is what marks a start that was not given.
    EXPECT_EQ(none.lineStart, -1);

    std::vector<std::string> problems;
    // The listener holds a reference to the local vector, so it must be removed before this test
    // returns.
    setProblemListener([&problems](const std::string&, const std::string& line) { problems.push_back(line); });
    dir.write("game.xml", "<Game><Line number=\"2\" start=\"noon\" seed=\"-3\"/></Game>");
    GameConfig bad;
    EXPECT_TRUE(loadGameConfig(dir.path() + "/game.xml", bad));
    setProblemListener(nullptr);
    EXPECT_EQ(bad.lineNumber, "2");
    EXPECT_EQ(bad.lineStart, -1);
    EXPECT_EQ(bad.lineSeed, 1u);
    // Stops the test here if the count is wrong, since the lines below index both entries. The
    // start is reported before the seed.
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_NE(problems[0].find("start \"noon\" is not a clock time"), std::string::npos) << problems[0];
    EXPECT_NE(problems[1].find("seed \"-3\" is not a whole number"), std::string::npos) << problems[1];
}

// Telemetry is off unless asked for; each part refused gets one line
// naming game.xml and stays off, and the rest of the file is read.
TEST(GameConfig, TelemetryIsReadAndRefusedPartByPart)
{
    struct Case
    {
        const char* attributes;
        bool udp;
        int port;
        bool sendsId;
        const char* csv;
        int lines;
    };
    // A bare port is enough for udp, and an id may be negative. 70000 is above the highest port,
    // 65535, and 4294967296 is 2^32, one more than 32 bits hold. The row with &#10; puts a line
    // break inside the value, which must still produce a single log line. Where one attribute is
    // refused, a good one beside it still takes effect.
    const Case cases[] = {
        {"", false, 0, false, "", 0},
        {"udp=\"127.0.0.1:30000\" csv=\"drive.csv\"", true, 30000, false, "drive.csv", 0},
        {"udp=\"4444\" id=\"-7\"", true, 4444, true, "", 0},
        {"udp=\"192.168.1.20:30000\" csv=\"drive.csv\"", false, 0, false, "drive.csv", 1},
        {"udp=\"127.0.0.1:70000\"", false, 0, false, "", 1},
        {"udp=\"127.0.0.1&#10;x:1\"", false, 0, false, "", 1},
        {"csv=\"../drive.csv\"", false, 0, false, "", 1},
        {"csv=\"/tmp/drive.csv\" udp=\"localhost:9\"", true, 9, false, "", 1},
        {"id=\"12x\" udp=\"9\"", true, 9, false, "", 1},
        {"id=\"4294967296\"", false, 0, false, "", 1},
    };
    TempDir dir;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        dir.write("game.xml", std::string("<Game><Telemetry ") + c.attributes + "/><Map name=\"Town\"/></Game>");
        GameConfig config;
        testing::internal::CaptureStdout();
        EXPECT_TRUE(loadGameConfig(dir.path() + "/game.xml", config));
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(config.mapName, "Town");
        EXPECT_EQ(config.telemetry.sendUdp, c.udp);
        // With sending off, the port in the table is only a filler and is not compared.
        if (c.udp)
        {
            EXPECT_EQ(config.telemetry.address.port, c.port);
        }
        EXPECT_EQ(config.telemetry.sendsId, c.sendsId);
        EXPECT_EQ(config.telemetry.csvName, c.csv);
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), c.lines) << log;
        if (c.lines > 0)
        {
            EXPECT_EQ(log.rfind(dir.path() + "/game.xml: Telemetry ", 0), 0u) << log;
        }
    }
}
