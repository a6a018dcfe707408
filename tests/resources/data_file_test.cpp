#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <tinyxml2.h>

#include "TestSupport.h"
#include "resources/DataFile.h"

namespace
{

const DataFileKind kKind = {"Engine", "Engine element not found! Is it correct engine file?",
                           "the engine has no torque curve", false};

// Every way a data file can fail to give its root, each with the one line
// that names the file and what was wrong. The kind's fixed missing-root line
// comes first whatever the cause, and nothing of the file is handed out.
TEST(DataFile, EveryFailureGivesTheFixedLineThenOneLineNamingTheFile)
{
    TempDir data;
    data.write("Parts/good.xml", "<Engine><Description author=\"a\" name=\"n\"/></Engine>");
    data.write("Parts/broken.xml", "<Engine><Points></Engine>");
    data.write("Parts/other.xml", "<Gearbox/>");
    data.write("outside.xml", "<Engine/>");
    std::filesystem::create_directory(data.path() + "/Parts/folder.xml");
    const std::string absolute = data.path() + "/Parts/good.xml";
    ScopedWorkingDirectory cwd(data.path() + "/Parts");

    const struct
    {
        const char* what;
        std::string name;
        std::string line;  // empty: the file opens
    } cases[] = {
        {"good", "good.xml", ""},
        {"absolute name, even of a file inside", absolute,
         "Refused path outside the data folder: \"" + absolute + "\"; the engine has no torque curve"},
        {".. out of the data folder", "../outside.xml",
         "Refused path outside the data folder: \"./../outside.xml\"; the engine has no torque curve"},
        {"missing", "none.xml", "./none.xml: cannot be read (XML_ERROR_FILE_NOT_FOUND); the engine has no torque curve"},
        {"not a regular file", "folder.xml", "./folder.xml: not a regular file; the engine has no torque curve"},
        {"malformed", "broken.xml", "./broken.xml: cannot be read (XML_ERROR_MISMATCHED_ELEMENT); the engine has no "
                                    "torque curve"},
        {"wrong root", "other.xml", "./other.xml: no Engine root element; the engine has no torque curve"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        DataFile file;
        testing::internal::CaptureStdout();
        const bool opened = file.open("./", c.name, kKind);
        const std::string log = testing::internal::GetCapturedStdout();
        if (c.line.empty())
        {
            EXPECT_TRUE(opened);
            EXPECT_EQ(log, "");
            ASSERT_NE(file.root(), nullptr);
            EXPECT_STREQ(file.root()->Name(), "Engine");
            continue;
        }
        EXPECT_FALSE(opened);
        EXPECT_EQ(file.root(), nullptr);
        EXPECT_EQ(file.topElement("Engine"), nullptr);
        EXPECT_EQ(log, std::string(kKind.missingRootLine) + "\n" + c.line + "\n");
    }
}

// Scene, object and profile files print LoadFile's code before the rest,
// also for what never reached the parser.
TEST(DataFile, KindsThatPrintTheResultCodePrintItFirst)
{
    TempDir data;
    data.write("scene.xml", "<Scene/>");
    std::filesystem::create_directory(data.path() + "/dir.xml");
    ScopedWorkingDirectory cwd(data.path());
    const DataFileKind scene = {"Scene", "Scene element not found!", "", true};
    const std::string notFound = std::to_string(int(tinyxml2::XML_ERROR_FILE_NOT_FOUND));

    const struct
    {
        const char* name;
        std::string log;
    } cases[] = {
        {"scene.xml", "0\n"},
        {"none.xml", notFound + "\nScene element not found!\nnone.xml: cannot be read (XML_ERROR_FILE_NOT_FOUND)\n"},
        {"dir.xml", notFound + "\nScene element not found!\ndir.xml: not a regular file\n"},
        {"../scene.xml", notFound + "\nScene element not found!\nRefused path outside the data folder: \"../scene.xml\"\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        DataFile file;
        testing::internal::CaptureStdout();
        file.open("", c.name, scene);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.log);
    }
}

TEST(DataFile, NamesInsideDataFilesStayInTheirFolder)
{
    TempDir data;
    ScopedWorkingDirectory cwd(data.path());
    const struct
    {
        const char* name;
        const char* path;  // "" when refused or naming nothing
        const char* log;
    } cases[] = {
        {"engine.wav", "Parts/engine.wav", ""},
        {"", "", ""},
        {"/etc/passwd", "", "Refused path outside the data folder: \"/etc/passwd\"\n"},
        {"../../x.wav", "", "Refused path outside the data folder: \"Parts/../../x.wav\"\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStdout();
        EXPECT_EQ(dataFilePath("Parts/", c.name), c.path);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.log);
    }
}

TEST(DataFile, DescriptionAndBoundedNumbers)
{
    TempDir data;
    data.write("e.xml", "<Engine><Description author=\"me\" comment=\"c\"/>"
                        "<w mass=\"1e9\" low=\"-1e9\" nan=\"nan\" ok=\"2.5\" at=\"1,200,-3\"/></Engine>");
    data.write("bare.xml", "<Engine/>");
    ScopedWorkingDirectory cwd(data.path());

    DataFile file;
    ASSERT_TRUE(file.open("", "e.xml", kKind));
    testing::internal::CaptureStdout();
    const DataFile::Description description = file.readDescription();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(description.found);
    EXPECT_EQ(description.author, "me");
    EXPECT_EQ(description.name, "");  // absent: empty, never null
    EXPECT_EQ(description.comment, "c");

    const tinyxml2::XMLElement* w = file.root()->FirstChildElement("w");
    testing::internal::CaptureStdout();
    EXPECT_EQ(file.bounded(w, "ok", 100.0f), 2.5f);
    EXPECT_EQ(file.bounded(w, "absent", 100.0f), 0.0f);
    EXPECT_EQ(file.bounded(w, "mass", 100.0f), 100.0f);
    EXPECT_EQ(file.bounded(w, "low", 100.0f), -100.0f);
    EXPECT_EQ(file.bounded(w, "nan", 100.0f), 0.0f);
    EXPECT_EQ(file.boundedVec3(w, "at", 100.0f), glm::vec3(1.0f, 100.0f, -3.0f));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(log, "e.xml: w mass \"1e9\" is not a number within +-100; 100 used\n"
                   "e.xml: w low \"-1e9\" is not a number within +-100; -100 used\n"
                   "e.xml: w at \"1,200,-3\" is not a number within +-100; 100 used\n");

    DataFile bare;
    ASSERT_TRUE(bare.open("", "bare.xml", kKind));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(bare.readDescription().found);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Description element not found\n");
}

}  // namespace
