// The replay file: what the recorder writes reads back exactly, and a file
// from another version or build, cut short or damaged is refused with a
// reason before anything in it is used.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include <GLFW/glfw3.h>

#include "TestSupport.h"
#include "application/Controls.h"
#include "application/Replay.h"

namespace
{

// Takes a small drive from the recorder to text and back, then hands the parser texts it must
// refuse. sample supplies the header, recorded writes it with a fixed drive through a Recorder and
// returns the file's text, and parseReplay reads that text into a fresh Recording. The refusal
// cases either alter such a recorded text or build one from header and withSum. The last two tests
// check where a replay file is placed and how pressed keys become action bits.
Recording sample()
{
    Recording r;
    r.map = "Old Town";  // a space, escaped on its line
    r.bus = "CityLiner";
    r.line = "";
    r.seed = 0xDEADBEEFu;
    return r;
}

// A drive of three steps, one of them analog, with two key events, written
// by the recorder.
std::string recorded(const std::string& path, const Recording& header = sample())
{
    // The order of calls is part of the test data: open, then events and steps as they happen,
    // then finish with the pose. An event is filed under the number of steps written before it.
    Recorder recorder;
    std::string reason;
    EXPECT_TRUE(recorder.open(path, header, reason)) << reason;
    recorder.event(uint64_t(1) << CA_ENGINE);
    recorder.step(1.0f / 60.0f, uint64_t(1) << CA_ACCELERATE, false, AnalogDrive{});
    // 1e-7f reads back equal only if the file keeps the float in full; a short decimal form would
    // lose it.
    recorder.step(0.004f, 0, true, AnalogDrive{-0.25f, 0.5f, 1e-7f});
    // Two steps are written by now, so this event reads back with beforeStep 2; the first one,
    // ahead of any step, has 0.
    recorder.event(uint64_t(1) << CA_QUIT);
    recorder.step(1.0f / 60.0f, (uint64_t(1) << CA_STEER_LEFT) | (uint64_t(1) << CA_BRAKE), false, AnalogDrive{});
    recorder.finish(BusPose{1.5f, -0.0f, 3.0e-8f, 0.0f, 0.70710677f, 0.0f, 0.70710677f});
    // The recorder is still alive here, so finish itself must have put the whole text in the file.
    return readFile(path);
}

// The checksum the file ends with, for texts a test makes up.
std::string withSum(const std::string& body)
{
    // The sum is taken over the body as given, so a malformed body gets past the checksum and
    // reaches the check it is meant for.
    return body + replaySumLine(body);
}

std::string header(const std::string& build)
{
    return "LINDORA REPLAY 1\nbuild " + build + "\nmap Lindora\nbus CityLiner\nline \nseed 1\n";
}

}  // namespace

TEST(Replay, WhatIsRecordedReadsBackExactly)
{
    TempDir dir;
    const std::string text = recorded(dir.path() + "/drive.replay");
    Recording read;
    std::string reason;
    ASSERT_TRUE(parseReplay(text, read, reason)) << reason;
    EXPECT_EQ(read.build, programBuild());
    EXPECT_EQ(read.map, "Old Town");
    EXPECT_EQ(read.bus, "CityLiner");
    EXPECT_EQ(read.line, "");
    EXPECT_EQ(read.seed, 0xDEADBEEFu);
    ASSERT_EQ(read.steps.size(), 3u);
    EXPECT_EQ(read.steps[0].dt, 1.0f / 60.0f);
    EXPECT_EQ(read.steps[0].held, uint64_t(1) << CA_ACCELERATE);
    EXPECT_FALSE(read.steps[0].analog);
    EXPECT_TRUE(read.steps[1].analog);
    EXPECT_EQ(read.steps[1].dt, 0.004f);
    EXPECT_EQ(read.steps[1].drive.steer, -0.25f);
    EXPECT_EQ(read.steps[1].drive.throttle, 0.5f);
    EXPECT_EQ(read.steps[1].drive.brake, 1e-7f);
    ASSERT_EQ(read.events.size(), 2u);
    EXPECT_EQ(read.events[0].beforeStep, 0u);
    EXPECT_EQ(read.events[1].beforeStep, 2u);
    EXPECT_EQ(read.events[1].down, uint64_t(1) << CA_QUIT);
    const BusPose pose{1.5f, -0.0f, 3.0e-8f, 0.0f, 0.70710677f, 0.0f, 0.70710677f};
    // Compared as bytes because == holds -0.0f and 0.0f equal and would miss a lost sign.
    EXPECT_EQ(std::memcmp(read.finalPose.data(), pose.data(), sizeof pose), 0) << "bit for bit, -0 included";
}

// Each refusal names what is wrong; nothing of the file is taken.
TEST(Replay, FilesFromElsewhereCutOrDamagedAreRefused)
{
    TempDir dir;
    const std::string good = recorded(dir.path() + "/drive.replay");
    Recording other = sample();
    // This file is whole and its checksum matches, so the build alone is the ground for refusing
    // it.
    other.build = "0123456789abcdef";
    const std::string otherBuild = recorded(dir.path() + "/other.replay", other);
    std::string flipped = good;
    // The match begins at the line break, so 5 further on is the third digit of the first step's
    // length. Flipping its lowest bit keeps the text's length and its lines, leaving the old
    // checksum to give the change away.
    flipped[flipped.find("\ns ") + 5] ^= 1;
    std::string version = good;
    // The first 16 characters are exactly the format line. The checksum no longer fits either, yet
    // the version is the reason expected, so the parser must look at the version first.
    version.replace(0, 16, "LINDORA REPLAY 2");
    const std::string step = "s 3c888889 0\n";
    const std::string end = "end 1 00000000 00000000 00000000 00000000 00000000 00000000 3f800000\n";
    // A text without its whole checksum line counts as cut short, while one with a valid checksum
    // but no end line is damaged. Long reasons are given by their beginning, which leaves out
    // details such as this build's id.
    const struct
    {
        std::string text;
        const char* reason;
    } cases[] = {
        {"", "is not a replay file"},
        {"\x89PNG\r\n\x1a\n", "is not a replay file"},
        {version, "was written by another version of Lindora (2 is not replay format 1)"},
        {otherBuild, "was recorded by another build of Lindora (0123456789abcdef; this one is"},
        {good.substr(0, good.size() - 40), "is cut short"},
        {good.substr(0, good.rfind("end ")), "is cut short"},
        {flipped, "is damaged (its checksum does not match its contents)"},
        {withSum(header(programBuild()) + step + "x 1\n" + end), "is damaged at line 8 (not a line of a replay)"},
        {withSum(header(programBuild()) + "s 3c8a3d71 0\n" + end), "is damaged at line 7 (a step of no length or longer"},
        {withSum(header(programBuild()) + "s 7fc00000 0\n" + end), "is damaged at line 7 (a step of no length or longer"},
        {withSum(header(programBuild()) + "s 3c88 0\n" + end), "is damaged at line 7 (a step that is not numbers)"},
        {withSum(header(programBuild()) + step + step + end), "is damaged at line 9 (the step count does not match)"},
        {withSum(header(programBuild()) + step), "is damaged at line 7 (no end)"},
        {withSum("LINDORA REPLAY 1\nbuild " + programBuild() + "\nmap Lindora\n"), "is damaged at line 4 (the header ends early)"},
        {withSum(header(programBuild()) + step + end + step), "is damaged at line 9 (lines after the end)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text.substr(0, 40));
        Recording read;
        // A marker found in none of the texts, so a parser that filled in the header before
        // refusing would be caught below.
        read.seed = 7;
        std::string reason;
        EXPECT_FALSE(parseReplay(c.text, read, reason));
        // rfind from position 0 can match only at the start, which makes this a prefix test.
        EXPECT_EQ(reason.rfind(c.reason, 0), 0u) << reason << " (expected " << c.reason << ")";
        EXPECT_EQ(read.seed, 7u) << "nothing is taken from a refused file";
        EXPECT_TRUE(read.steps.empty());
    }
    Recording read;
    std::string reason;
    EXPECT_FALSE(readReplay(dir.path() + "/missing.replay", read, reason));
    EXPECT_FALSE(reason.empty());
}

// A plain name is in the output folder; a path is the player's own.
TEST(Replay, APlainNameIsInTheOutputFolder)
{
    TempDir data;
    // Declared after data, so it is destroyed first, before the folder's own object.
    ScopedWorkingDirectory cwd(data.path());
    EXPECT_EQ(replayPath("drive.replay"), "output/drive.replay");
    EXPECT_EQ(replayPath("/tmp/drive.replay"), "/tmp/drive.replay");
    EXPECT_EQ(replayPath("../drive.replay"), "../drive.replay");
}

// The actions down, as bits and back, through the design's key codes.
TEST(Replay, ActionsTravelAsBits)
{
    const KeyReader keys = [](int key) {
        return key == GLFW_KEY_UP || key == kPauseKey || key == GLFW_KEY_SPACE ? GLFW_PRESS : GLFW_RELEASE;
    };
    const uint64_t down = actionsDown(keys);
    EXPECT_EQ(down, (uint64_t(1) << CA_ACCELERATE) | (uint64_t(1) << CA_PAUSE) | (uint64_t(1) << CA_HAND_BRAKE));
    // The way back: a reader that answers from the bits alone, with no keyboard behind it.
    const KeyReader back = keysOfActions(down);
    for (int key : {GLFW_KEY_UP, kPauseKey, GLFW_KEY_SPACE})
        EXPECT_EQ(back(key), GLFW_PRESS) << key;
    for (int key : {GLFW_KEY_P, GLFW_KEY_DOWN, GLFW_KEY_N})
        EXPECT_EQ(back(key), GLFW_RELEASE) << key;
}
