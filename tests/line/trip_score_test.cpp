// The trip's score from what happened: punctuality as real operation
// judges it, and the ride's comfort measured from the bus's motion.
#include <gtest/gtest.h>

#include "line/Line.h"
#include "line/TripScore.h"

TEST(TripScore, LeavingEarlyCostsMoreThanLeavingLate)
{
    const struct
    {
        float deviation;
        int points;
    } cases[] = {{0.0f, 10}, {-10.0f, 10}, {60.0f, 10}, {-16.0f, 9}, {-40.0f, 5}, {-70.0f, 0},
                 {-300.0f, 0}, {78.0f, 9}, {150.0f, 5}, {240.0f, 0}, {1000.0f, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(punctualityPoints(c.deviation), c.points) << c.deviation;
    for (float d = 11.0f; d < 300.0f; d += 7.0f)
        EXPECT_LE(punctualityPoints(-d), punctualityPoints(d)) << d;
}

namespace
{
constexpr float kStep = 1.0f / 60.0f;

// The bus's speed held at a constant acceleration for `seconds`, then at
// the speed reached for as long again.
ComfortFigures ride(float acceleration, float seconds, float yawRate = 0.0f, float startSpeed = 5.0f)
{
    Line line;
    TripScore score(line);
    float speed = startSpeed;
    for (int i = 0; i < static_cast<int>(seconds / kStep); ++i)
    {
        speed += acceleration * kStep;
        score.measureMotion(kStep, speed, yawRate);
    }
    for (int i = 0; i < static_cast<int>(seconds / kStep); ++i)
        score.measureMotion(kStep, speed, yawRate);
    return score.comfort();
}
}  // namespace

TEST(TripScore, AHarshRideIsCountedAndAGentleOneIsNot)
{
    const ComfortFigures gentle = ride(1.0f, 4.0f);
    EXPECT_EQ(gentle.longitudinalSeconds, 0.0f);
    EXPECT_NEAR(gentle.maxLongitudinal, 1.0f, 0.05f);

    // 2.5 m/s² for 3 s: about 3 s beyond the limit, and the jerk of its
    // start and end (2.5 m/s² within a quarter second each).
    const ComfortFigures harsh = ride(-2.5f, 3.0f, 0.0f, 10.0f);
    EXPECT_NEAR(harsh.longitudinalSeconds, 3.0f, 0.3f);
    EXPECT_NEAR(harsh.maxLongitudinal, 2.5f, 0.05f);
    EXPECT_GT(harsh.jerkSeconds, 0.2f);
    EXPECT_LT(harsh.jerkSeconds, 0.8f);
    EXPECT_NEAR(harsh.maxJerk, 10.0f, 1.0f);

    // Across: speed times turn rate; 8 m/s round a 20 m bend is 3.2 m/s².
    const ComfortFigures bend = ride(0.0f, 2.0f, 8.0f / 20.0f, 8.0f);
    EXPECT_NEAR(bend.lateralSeconds, 4.0f, 0.05f);
    EXPECT_NEAR(bend.maxLateral, 3.2f, 0.01f);
    EXPECT_EQ(bend.longitudinalSeconds, 0.0f);
}

// In the window a frame of 1/45 s is a full step and a short one, and the
// short step's speed carries the springs' rocking (some 0.14 m/s for a bus
// standing at a stop). That is no ride of the driver's: 20 s of standing
// count nothing, while a harsh stop in such frames still counts as in
// fixed steps.
TEST(TripScore, TheShortStepOfAFrameIsNotTakenForJerk)
{
    const float shortStep = 1.0f / 45.0f - kStep;
    Line line;
    TripScore standing(line);
    for (int frame = 0; frame < 20 * 45; ++frame)
    {
        standing.measureMotion(kStep, 0.0f, 0.0f);
        standing.measureMotion(shortStep, frame % 2 == 0 ? 0.14f : -0.14f, 0.0f);
    }
    EXPECT_EQ(standing.comfort().jerkSeconds, 0.0f);
    EXPECT_EQ(standing.comfort().longitudinalSeconds, 0.0f);

    TripScore braking(line);
    float speed = 10.0f;
    for (int frame = 0; frame < 6 * 45; ++frame)
        for (float dt : {kStep, shortStep})
        {
            if (frame < 3 * 45)
                speed -= 2.5f * dt;
            braking.measureMotion(dt, speed, 0.0f);
        }
    EXPECT_NEAR(braking.comfort().longitudinalSeconds, 3.0f, 0.3f);
    EXPECT_GT(braking.comfort().jerkSeconds, 0.2f);
    EXPECT_LT(braking.comfort().jerkSeconds, 0.8f);
}
