/*
 * Writes small gearbox files into a temporary data folder, loads them with the real Gearbox and
 * checks the ratio and gear index that shifting leads to. The order of the Gear elements gives the
 * index: 0 is the lowest, 1 is neutral, where a new box starts, and the forward gears follow.
 * Well-formed files go through make(), which also keeps the loader's log for the test; files that
 * are absent, cut short, of the wrong kind or outside the folder are loaded directly.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TestSupport.h"
#include "vehicle/Gearbox.h"

namespace
{
class GearboxTest : public ::testing::Test
{
protected:
    GearboxTest() : _cwd(_dir.path()) {}

    // The count is passed as text, so a test can leave it empty, let it disagree with the gears or
    // exceed an int. Each call overwrites Parts/g.xml, and the caller deletes the gearbox it gets
    // back.
    Gearbox* make(const std::string& count, const std::string& gears)
    {
        _dir.write("Parts/g.xml", "<Gearbox><Description author=\"a\" name=\"n\" comment=\"c\"/><Gears count=\"" +
                                      count + "\">" + gears + "</Gears></Gearbox>");
        // The constructor does the loading and reports on stdout, so the capture has to surround
        // it.
        testing::internal::CaptureStdout();
        Gearbox* gearbox = new Gearbox("g");
        _log = testing::internal::GetCapturedStdout();
        return gearbox;
    }

    // Texts go in as they are, so a gear can be something that is not a number.
    static std::string gears(std::initializer_list<const char*> texts)
    {
        std::string result;
        for (const char* text : texts)
            result += std::string("<Gear>") + text + "</Gear>";
        return result;
    }

    // Must stay above _cwd: members are built in this order, and _cwd is given this folder's path.
    TempDir _dir;
    ScopedWorkingDirectory _cwd;
    std::string _log;
};
}  // namespace

TEST_F(GearboxTest, ShiftsOneGearAtATimeWithinTheCount)
{
    Gearbox* box = make("5", gears({"-4.5", "0", "3.4", "1.9", "1.0"}));
    EXPECT_NE(_log.find("*** GEARBOX DATA ***\nAuthor: a\nModel: n\nComment: c\nGear count: 5\n"), std::string::npos);
    EXPECT_EQ(box->currentRatio(), 0.0f);
    // From neutral at index 1, three shifts reach index 4, the ratio 1.0; the fourth already has
    // to stay there.
    for (int i = 0; i < 4; ++i)
        box->shiftUp();
    EXPECT_EQ(box->currentRatio(), 1.0f);
    box->shiftUp();
    EXPECT_EQ(box->currentRatio(), 1.0f);

    box->setNeutral();
    EXPECT_EQ(box->currentRatio(), 0.0f);
    box->shiftDown();
    EXPECT_EQ(box->currentRatio(), -4.5f);
    box->shiftDown();
    EXPECT_EQ(box->currentRatio(), -4.5f);
    box->setNeutral();
    EXPECT_EQ(box->getCurrentGear(), 1);
    delete box;
}

TEST_F(GearboxTest, AGearThatIsNotANumberRepeatsTheOneBefore)
{
    Gearbox* box = make("4", gears({"abc", "0", "1.9", "abc"}));
    box->shiftDown();
    EXPECT_EQ(box->currentRatio(), 0.0f) << "a first gear has nothing to repeat";
    box->setNeutral();
    // Neutral is index 1, so two shifts reach index 3, the second "abc", which takes over 1.9 from
    // index 2.
    box->shiftUp();
    box->shiftUp();
    EXPECT_EQ(box->getCurrentGear(), 3);
    EXPECT_EQ(box->currentRatio(), 1.9f);
    delete box;
}

TEST_F(GearboxTest, TheGearIndexStaysWithinTheRatiosRead)
{
    struct Case
    {
        const char* what;
        std::string count;
        std::string gears;
        float topRatio;  // after many shifts up
    };
    // The smaller of count and gears read sets the top: count 9 with three gears stops at index 2,
    // and count 3 with four gears never reaches the fourth. A count that is empty, negative or too
    // large for an int leaves the ratio at 0 after shifting up.
    const Case cases[] = {
        {"count above the gears", "9", gears({"-1", "0", "2"}), 2.0f},
        {"count below the gears", "3", gears({"-1", "0", "2", "1"}), 2.0f},
        {"count missing", "", gears({"-1", "0", "2"}), 0.0f},
        {"one gear", "1", gears({"-1"}), 0.0f},
        {"no gears", "2", "", 0.0f},
        {"count at the int minimum", "-2147483648", gears({"-1", "0", "2"}), 0.0f},
        {"count beyond an int", "-366666666666666666666666", gears({"-1", "0", "2"}), 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Gearbox* box = make(c.count, c.gears);
        for (int i = 0; i < 10; ++i)
            box->shiftUp();
        EXPECT_EQ(box->currentRatio(), c.topRatio);
        // With fewer than two ratios the index may still rest at neutral, 1, so the bound is at
        // least 2. With three usable ratios it is 3, and the index ends at 2.
        EXPECT_LT(box->getCurrentGear(), std::max<int>(2, static_cast<int>(box->getRatioCount())));
        for (int i = 0; i < 10; ++i)
            box->shiftDown();
        // Index 0 is reached even when no ratio was read, so the read that follows also covers an
        // empty list.
        EXPECT_EQ(box->getCurrentGear(), 0);
        (void)box->currentRatio();
        delete box;
    }
}

TEST_F(GearboxTest, AMissingOrWrongFileGivesAGearboxWithoutGears)
{
    // The fixed line comes whatever kept the root away, then the line that
    // names the file and what was wrong.
    const char* const noRoot = "Gearbox element not found! Is it correct gearbox file?\n";
    testing::internal::CaptureStdout();
    Gearbox missing("nothing");
    // Comparing the whole output fixes both lines and their order.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              std::string(noRoot) + "Parts/nothing.xml: cannot be read (XML_ERROR_FILE_NOT_FOUND); the gearbox has no gears\n");
    EXPECT_EQ(missing.currentRatio(), 0.0f);

    // The closing Gearbox tag is left out, so parsing fails, and the gear that could be read
    // before the break must not be kept.
    _dir.write("Parts/cut.xml", "<Gearbox><Gears count=\"2\"><Gear>1</Gear>");
    testing::internal::CaptureStdout();
    Gearbox cut("cut");
    EXPECT_EQ(testing::internal::GetCapturedStdout().find(noRoot), 0u);
    EXPECT_EQ(cut.getRatioCount(), 0u);

    _dir.write("Parts/w.xml", "<Engine/>");
    testing::internal::CaptureStdout();
    Gearbox wrong("w");
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Gearbox element not found! Is it correct gearbox file?"),
              std::string::npos);
    wrong.shiftUp();
    wrong.shiftDown();
    EXPECT_EQ(wrong.currentRatio(), 0.0f);

    testing::internal::CaptureStdout();
    Gearbox outside("../../outside");
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(outside.getRatioCount(), 0u);

    // An absolute name is refused as it stands, not joined to Parts/.
    _dir.write("Parts/abs/g.xml", "<Gearbox><Gears count=\"2\"><Gear>0</Gear><Gear>1</Gear></Gears></Gearbox>");
    // The file exists and holds two gears, so a count of zero ratios comes from the refusal and
    // not from a missing file.
    const std::string absolute = std::filesystem::current_path().string() + "/Parts/abs/g";
    testing::internal::CaptureStdout();
    Gearbox byAbsoluteName(absolute);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Refused path outside the data folder: \"" + absolute +
                                                          ".xml\"; the gearbox has no gears"),
              std::string::npos);
    EXPECT_EQ(byAbsoluteName.getRatioCount(), 0u);
}
