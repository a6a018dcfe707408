#include <gtest/gtest.h>

#include <filesystem>

#include "TestSupport.h"
#include "resources/OutputFolder.h"

// Nothing the program writes lands outside the data folder's output folder.
TEST(OutputFolder, OnlyPlainNamesInsideTheDataFolder)
{
    TempDir data;
    TempDir elsewhere;
    ScopedWorkingDirectory cwd(data.path());
    std::string reason;
    for (const char* name : {"", ".", "..", "../x.csv", "a/b.csv", "/tmp/x.csv", "a\\b"})
    {
        EXPECT_EQ(outputFilePath(name, reason), "") << name;
        EXPECT_FALSE(reason.empty()) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(data.path() + "/output"));
    // "output" a file, then a link leading out of the data folder.
    data.write("output", "not a folder");
    EXPECT_EQ(outputFilePath("x.csv", reason), "");
    std::filesystem::remove(data.path() + "/output");
    std::filesystem::create_directory_symlink(elsewhere.path(), data.path() + "/output");
    EXPECT_EQ(outputFilePath("x.csv", reason), "");
    std::filesystem::remove(data.path() + "/output");
    EXPECT_EQ(outputFilePath("x.csv", reason), "output/x.csv");
    EXPECT_TRUE(std::filesystem::is_directory(data.path() + "/output"));
}
