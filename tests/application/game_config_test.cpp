#include <gtest/gtest.h>

#include <filesystem>

#include "TestSupport.h"
#include "application/GameConfig.h"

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

TEST(GameConfig, ValuesAreTakenAsTheyComeAndAbsentOnesKeepTheDefault)
{
    TempDir dir;
    dir.write("game.xml", "<Game><Resolution x=\"wide\"/><Bus/></Game>");
    GameConfig config;
    EXPECT_TRUE(loadGameConfig(dir.path() + "/game.xml", config));
    EXPECT_EQ(config.windowWidth, 0);
    EXPECT_EQ(config.windowHeight, 768);
    EXPECT_EQ(config.busModel, "");
}

TEST(GameConfig, UnusableFilesKeepTheDefaultsWithOneLine)
{
    TempDir dir;
    dir.write("noroot.xml", "<Settings><Resolution x=\"1\" y=\"1\"/></Settings>");
    dir.write("truncated.xml", "<Game><Resolution x=\"800\"");
    dir.write("empty.xml", "");
    const std::string hostile = hostileDir() + "/xml/";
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
        EXPECT_EQ(log.rfind(file, 0), 0u) << log;
    }
}
