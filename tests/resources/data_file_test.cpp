/*
 * Writes small XML files into a temporary folder, opens them through DataFile, and compares what
 * is returned and printed with exact expected text. Folders passed in are relative, so each test
 * first makes its temporary folder, or one inside it, the working directory. Standard output is
 * captured around the calls under test, which pins the wording and order of the log lines as well
 * as the results. The last test also registers a problem listener and checks which file each
 * problem is credited to as files open and close in mixed order.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <tinyxml2.h>

#include "TestSupport.h"
#include "resources/DataFile.h"

namespace
{

// The first text is the root element required, the second the line printed when there is no such
// root, and the third the consequence that ends each failure line after a semicolon. The flag
// chooses whether the load result code is printed too.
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
    // A directory with a file's name exists on disk, so it must be told apart from both a missing
    // file and a malformed one.
    std::filesystem::create_directory(data.path() + "/Parts/folder.xml");
    // Points at the good file, so its refusal can only come from the name being absolute, not from
    // the contents.
    const std::string absolute = data.path() + "/Parts/good.xml";
    // The data folder is now Parts, so ../outside.xml names a file that does exist but lies one
    // level above. Being declared after the temporary folder, this object is destroyed before it.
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
        // A new object for each case, so no root from an earlier file can satisfy the checks.
        DataFile file;
        testing::internal::CaptureStdout();
        const bool opened = file.open("./", c.name, kKind);
        const std::string log = testing::internal::GetCapturedStdout();
        if (c.line.empty())
        {
            // Capture has already ended here, so the messages of failed checks reach the console
            // and not the log being compared.
            EXPECT_TRUE(opened);
            EXPECT_EQ(log, "");
            // Must be an ASSERT, since the next line dereferences the root.
            ASSERT_NE(file.root(), nullptr);
            EXPECT_STREQ(file.root()->Name(), "Engine");
            continue;
        }
        EXPECT_FALSE(opened);
        EXPECT_EQ(file.root(), nullptr);
        // A lookup on a file that failed to open gives null instead of crashing.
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
    // Taken from the library's enum so that the expected text follows its numeric value. The
    // directory and the refused path below are expected to print this same code.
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
        // The result is not checked here; only the printed text matters.
        file.open("", c.name, scene);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.log);
    }
}

// No file is created here, yet engine.wav still gets its path: the decision rests on the name, not
// on whether the file exists. From Parts/, the first .. leads back to the data folder and the
// second leaves it, so ../../x.wav is refused.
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
    // One attribute for each case against a limit of 100: too large, too small, not a number, in
    // range, and a vector with one component out of range.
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

    // The element belongs to the document held by file, so file must stay open while w is used.
    const tinyxml2::XMLElement* w = file.root()->FirstChildElement("w");
    testing::internal::CaptureStdout();
    EXPECT_EQ(file.bounded(w, "ok", 100.0f), 2.5f);
    // An absent attribute gives 0 and adds nothing to the log.
    EXPECT_EQ(file.bounded(w, "absent", 100.0f), 0.0f);
    EXPECT_EQ(file.bounded(w, "mass", 100.0f), 100.0f);
    EXPECT_EQ(file.bounded(w, "low", 100.0f), -100.0f);
    // NaN cannot be clamped to either limit, so it becomes 0; the expected log has no line for it.
    EXPECT_EQ(file.bounded(w, "nan", 100.0f), 0.0f);
    // Components are limited one by one: 200 becomes 100 while 1 and -3 stay. The single log line
    // quotes the whole attribute.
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

// The data checker hears every problem with the file it is about: the file
// named, or else the innermost data file open, a scope that ends out of
// order taking no other with it. The game, with no listener, only logs.
TEST(DataFile, ProblemsAreHeardWithTheFileTheyAreAbout)
{
    TempDir data;
    data.write("Parts/outer.xml", "<Engine/>");
    data.write("Parts/inner.xml", "<Engine/>");
    ScopedWorkingDirectory cwd(data.path());
    std::vector<std::pair<std::string, std::string>> heard;
    // The lambda holds a reference to heard, so the listener must be removed before that vector
    // goes out of scope.
    setProblemListener([&heard](const std::string& file, const std::string& line) { heard.emplace_back(file, line); });
    ::testing::internal::CaptureStdout();
    logFileProblem("", "before any file");
    {
        DataFile outer;
        ASSERT_TRUE(outer.open("Parts/", "outer.xml", kKind));
        logFileProblem("", "in outer");
        // Held by pointer so that it can be ended before or after the other scopes, at a chosen
        // moment.
        auto inner = std::make_unique<DataFile>();
        ASSERT_TRUE(inner->open("Parts/", "inner.xml", kKind));
        logFileProblem("", "in inner");
        logFileProblem("Parts/named.png", "names its own file");
        // A scope opened later ending first, then the outer one ending
        // while the inner file is still open.
        auto later = std::make_unique<ProblemScope>("Parts/later.xml");
        // The later scope is still the innermost, so the next problem is credited to
        // Parts/later.xml, and ending inner must not disturb that.
        inner.reset();
        logFileProblem("", "inner closed");
        // With inner already gone, only outer is left to take the next problem.
        later.reset();
        logFileProblem("", "later closed");
        inner = std::make_unique<DataFile>();
        ASSERT_TRUE(inner->open("Parts/", "inner.xml", kKind));
        // Closes the older file while inner is open, so inner stays the one credited.
        outer.close();
        logFileProblem("", "outer closed first");
        // A file's own report names that file, here outer, even though it is closed and inner is
        // the innermost one open.
        outer.report("a line of our own");
    }
    setProblemListener(nullptr);
    logFileProblem("Parts/x.xml", "not heard");
    const std::string log = ::testing::internal::GetCapturedStdout();
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"", "before any file"},
        {"Parts/outer.xml", "in outer"},
        {"Parts/inner.xml", "in inner"},
        {"Parts/named.png", "names its own file"},
        {"Parts/later.xml", "inner closed"},
        {"Parts/outer.xml", "later closed"},
        {"Parts/inner.xml", "outer closed first"},
        {"Parts/outer.xml", "Parts/outer.xml: a line of our own"},
    };
    // Compares the whole sequence, so an extra, missing or reordered problem fails, including the
    // one logged after the listener was removed.
    EXPECT_EQ(heard, expected);
    // Every line is logged as well, heard or not.
    for (const char* line : {"before any file\n", "outer closed first\n", "not heard\n"})
        EXPECT_NE(log.find(line), std::string::npos) << line;
}
