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
    // Dangling links are judged by where they would lead: writing a material
    // file through one must not land outside.
    std::filesystem::create_symlink(outside.path() + "/not_yet.xml",
                                    data.path() + "/Objects/Tree/dangling_mat.xml");
    std::filesystem::create_symlink("../Tree/missing.xml", data.path() + "/Objects/Tree/inside_dangling.xml");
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
        {"Objects/Tree/inside_dangling.xml", true},
        {"Objects/Tree/dangling_mat.xml", false},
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
        testing::internal::CaptureStdout();
        EXPECT_EQ(isInsideDataFolder(c.path), c.inside);
        std::string log = testing::internal::GetCapturedStdout();
        if (c.inside)
            EXPECT_EQ(log, "");
        else
            EXPECT_EQ(log, std::string("Refused path outside the data folder: \"") + c.path + "\"\n");
    }
}
