#include <gtest/gtest.h>

#include <vector>

#include "application/FrameTiming.h"

namespace
{
std::vector<float> stepsOf(double frameTime)
{
    std::vector<float> steps;
    runSimulationSteps(frameTime, [&](float dt) { steps.push_back(dt); });
    return steps;
}
}  // namespace

TEST(SimulationSteps, FrameIsCutIntoStepsOfAtMostASixtieth)
{
    EXPECT_EQ(kMaxSimulationStep, static_cast<double>(0.016666668f));

    std::vector<float> steps = stepsOf(0.04);
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[0], 0.016666668f);
    EXPECT_EQ(steps[1], 0.016666668f);
    EXPECT_NEAR(steps[2], 0.006666665f, 1e-8f);

    EXPECT_TRUE(stepsOf(0.0).empty());
    EXPECT_TRUE(stepsOf(-0.5).empty());
    EXPECT_EQ(stepsOf(3.0).size(), 180u);
}

TEST(SimulationSteps, TinyRemaindersEndTheLoop)
{
    // Too small to be a float: no endless run of zero-length steps.
    EXPECT_TRUE(stepsOf(1e-60).empty());
    // Rounding a double to float leaves ever smaller remainders; each is a
    // step of its own, and they run out after a few.
    std::vector<float> steps = stepsOf(1e-9);
    ASSERT_FALSE(steps.empty());
    EXPECT_LE(steps.size(), 4u);
    EXPECT_NEAR(steps[0], 1e-9f, 1e-15f);
}

TEST(FrameRate, ReportsOncePerSecondAndCatchesUpAfterAStall)
{
    FrameRateCounter counter;
    counter.start(10.0);
    float fps = -1.0f;

    // Until a second has passed: no report.
    EXPECT_FALSE(counter.frame(10.5, fps));
    EXPECT_FALSE(counter.frame(10.99, fps));
    EXPECT_TRUE(counter.frame(11.0, fps));
    EXPECT_EQ(fps, 3.0f);

    // A three-second stall: the frames so far, then 1 per frame until the
    // period start has caught up with the clock.
    EXPECT_FALSE(counter.frame(11.5, fps));
    EXPECT_TRUE(counter.frame(14.5, fps));
    EXPECT_EQ(fps, 2.0f);
    EXPECT_TRUE(counter.frame(14.6, fps));
    EXPECT_EQ(fps, 1.0f);
    EXPECT_TRUE(counter.frame(14.7, fps));
    EXPECT_EQ(fps, 1.0f);
    EXPECT_FALSE(counter.frame(14.8, fps));
}
