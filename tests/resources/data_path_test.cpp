/*
 * Checks isInsideDataFolder against a real temporary folder, both for its verdict and for what it
 * prints. The symbolic links exist on disk, so the expected answers depend on where a path leads
 * and not just on its spelling. An accepted name must print nothing, and a refused one exactly one
 * line quoting it.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "TestSupport.h"
#include "resources/DataPath.h"

TEST(DataPath, ConfinesDataFileNamesToTheDataFolder)
{
    TempDir data;
    TempDir outside;
    data.write("Objects/Tree/object.xml", "<Object/>");
    outside.write("secret.txt", "x");
    std::filesystem::create_directory_symlink(outside.path(), data.path() + "/Objects/escape");
    std::filesystem::create_symlink(data.path() + "/Objects/Tree", data.path() + "/Objects/alias");
    // The table's relative names start from the current directory, so it has to be the data
    // folder.
    ScopedWorkingDirectory cwd(data.path());

    const struct
    {
        const char* path;
        bool inside;
    } cases[] = {
        {"Objects/Tree/object.xml", true},
        {"Objects/Tree/../Tree/object.xml", true},
        {"Objects/Tree/not-yet-written_mat.xml", true},
        {"Objects/alias/object.xml", true},  // a link that stays inside
        {"./game.xml", true},
        {"../secret.txt", false},
        {"Objects/../../secret.txt", false},
        {"Objects/Tree/../../../x", false},
        {"/etc/passwd", false},
        {"Objects/escape/secret.txt", false},  // a link that leads out
        {"Objects/escape/new-file", false},
        {"", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        // Captured per case, so the log can be compared whole.
        testing::internal::CaptureStdout();
        EXPECT_EQ(isInsideDataFolder(c.path), c.inside);
        std::string log = testing::internal::GetCapturedStdout();
        if (c.inside)
            EXPECT_EQ(log, "");
        else
            EXPECT_EQ(log, std::string("Refused path outside the data folder: \"") + c.path + "\"\n");
    }
}
