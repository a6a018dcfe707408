#include <gtest/gtest.h>

#include <filesystem>

#include "resources/DataPath.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

TEST(DataPath, LinksAreJudgedByWhereTheyLead)
{
    TempDir data;
    TempDir outside;
    ScopedWorkingDirectory cwd(data.path());
    data.write("Objects/house/house.3ds", "x");
    fs::create_symlink(outside.path(), "Objects/out");
    fs::create_symlink(outside.path() + "/not_yet.xml", "Objects/house/dangling_mat.xml");
    fs::create_symlink("house.3ds", "Objects/house/alias.3ds");
    fs::create_symlink("../house/missing.xml", "Objects/house/inside_dangling.xml");
    const struct
    {
        const char* path;
        bool inside;
    } cases[] = {
        {"Objects/house/house.3ds", true},
        {"Objects/house/new_mat.xml", true},
        {"Objects/../Objects/house/house.3ds", true},
        {"Objects/house/alias.3ds", true},
        {"Objects/house/inside_dangling.xml", true},
        {"../x.3ds", false},
        {"/etc/hostname", false},
        {"", false},
        {"Objects/out/file.xml", false},
        {"Objects/house/dangling_mat.xml", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isInsideDataFolderQuiet(c.path), c.inside) << c.path;
}
