// Line 1 of the default town driven by the autopilot, headless, in fixed
// steps: what a trip must come to, checked against what happened in it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

#include "../../bench/line/LineTrip.h"  // GLEW first, before GLFW's gl.h
#include "TestSupport.h"
#include "application/FrameTiming.h"
#include "resources/OutputFolder.h"
#include "vehicle/Door.h"

namespace
{

// A trip may take this long at most (its timetable is some ten minutes).
constexpr float kTripLimit = 15.0f * 60.0f;

// What is seen of a trip step by step: each boarding and alighting checked
// against the bus as it stood at that step, and the comfort figures at the
// moment the bus left its second stop.
struct Watch
{
    size_t events = 0;
    int throughClosedDoor = 0;
    int whileMoving = 0;
    int wrongDoor = 0;
    bool comfortTaken = false;
    ComfortFigures afterSecondStop;

    bool operator()(trip::Trip& t)
    {
        LineRun* run = t.run();
        const std::vector<PassengerEvent>& all = run->passengers().events();
        const PassengerFigures& figures = t.world.bus->getPassengerFigures();
        for (; events < all.size(); ++events)
        {
            const PassengerEvent& e = all[events];
            const PassengerDoor& door = figures.doors[static_cast<size_t>(e.door)];
            throughClosedDoor += t.world.bus->isDoorGroupOpen(door.group) ? 0 : 1;
            whileMoving += std::fabs(t.world.bus->getSpeed()) < 0.1f ? 0 : 1;
            wrongDoor += (e.boarded ? door.boarding : door.alighting) ? 0 : 1;
        }
        if (!comfortTaken && run->nextStop() >= 2)
        {
            comfortTaken = true;
            afterSecondStop = run->score().comfort();
        }
        return true;
    }
};

class LineTripTest : public ::testing::Test
{
protected:
    LineTripTest() : _cwd(LINDORA_DATA_BUILD_DIR) { _old = std::cout.rdbuf(_sink.rdbuf()); }
    ~LineTripTest() override { std::cout.rdbuf(_old); }

    ScopedWorkingDirectory _cwd;
    std::stringstream _sink;  // the loaders' log
    std::streambuf* _old;
};

}  // namespace

TEST_F(LineTripTest, TheAutopilotServesEveryStopAndThePassengersAsTheyCame)
{
    trip::Trip trip("1", 1);
    ASSERT_NE(trip.run(), nullptr) << "line 1 of the default town did not load";
    const Line& line = trip.run()->line();
    ASSERT_GE(line.stops.size(), 5u);
    Watch watch;
    const trip::Outcome outcome = trip.drive(kTripLimit, std::ref(watch));
    ASSERT_TRUE(outcome.finished) << "the trip did not reach the end of the line in " << kTripLimit << " s";
    LineRun* run = trip.run();
    const TripScore& score = run->score();

    // Every stop, in order, with the front door within a metre of its mark.
    float previous = -1.0f;
    for (size_t i = 0; i < line.stops.size(); ++i)
    {
        SCOPED_TRACE(line.stops[i].name);
        const StopRecord& stop = score.stops()[i];
        EXPECT_EQ(stop.outcome, SO_SERVED);
        EXPECT_GE(stop.doorOffset, 0.0f);
        EXPECT_LE(stop.doorOffset, 1.0f);
        EXPECT_GT(stop.arrival, previous);
        previous = stop.arrival;
        if (i + 1 < line.stops.size())
        {
            EXPECT_GT(stop.departure, stop.arrival);
            // Kept to the timetable: never left early.
            EXPECT_GE(stop.deviation, 0.0f);
        }
    }

    // Those who boarded at a stop are those the seed brought there before
    // the bus left (none was left behind: the bus never filled), and each
    // got off once, further along, through the way out.
    std::map<int, int> boardedAt, alightedAt;
    for (const PassengerEvent& e : run->passengers().events())
        (e.boarded ? boardedAt : alightedAt)[e.id] = e.stop;
    for (size_t i = 0; i + 1 < line.stops.size(); ++i)
    {
        SCOPED_TRACE(line.stops[i].name);
        const StopRecord& stop = score.stops()[i];
        const std::vector<float> seeded =
            Passengers::arrivalTimes(line, trip.config.lineSeed, static_cast<int>(i), -1.0e6f, stop.departure);
        EXPECT_EQ(stop.boarded + stop.leftBehind, static_cast<int>(seeded.size()));
        EXPECT_EQ(stop.leftBehind, 0);
        std::vector<float> arrivals;
        for (const PassengerEvent& e : run->passengers().events())
            if (e.boarded && e.stop == static_cast<int>(i))
                arrivals.push_back(e.arrival);
        std::vector<float> expected;
        for (float t : seeded)
            expected.push_back(std::max(0.0f, t));
        std::sort(arrivals.begin(), arrivals.end());
        EXPECT_EQ(arrivals, expected);
    }
    EXPECT_EQ(alightedAt.size(), boardedAt.size());
    for (const auto& rider : boardedAt)
    {
        ASSERT_TRUE(alightedAt.count(rider.first)) << "passenger " << rider.first << " never got off";
        EXPECT_GT(alightedAt[rider.first], rider.second);
    }
    EXPECT_EQ(outcome.boarded, static_cast<int>(boardedAt.size()));
    EXPECT_GT(outcome.boarded, static_cast<int>(line.stops.size()));
    EXPECT_EQ(watch.throughClosedDoor, 0);
    EXPECT_EQ(watch.whileMoving, 0);
    EXPECT_EQ(watch.wrongDoor, 0);

    // A clean drive: no door where it should not be, nothing hit, and the
    // rear axle kept to its way.
    EXPECT_EQ(score.doorsAwayFromStop(), 0);
    EXPECT_EQ(score.doorsWhileMoving(), 0);
    EXPECT_EQ(score.collisions(), 0);
    EXPECT_LT(outcome.maxLateralError, 1.2f);
    // The round takes some eight to ten minutes.
    EXPECT_GT(outcome.seconds, 8.0f * 60.0f);
    EXPECT_LT(outcome.seconds, 11.0f * 60.0f);

    // The report is shown and written, and says what the score says.
    ASSERT_FALSE(run->report().empty());
    EXPECT_NE(run->report().back().find("score " + std::to_string(score.total())), std::string::npos);
    ASSERT_FALSE(run->reportFile().empty());
    const std::string written = readFile(run->reportFile());
    for (const std::string& reportLine : run->report())
        EXPECT_NE(written.find(reportLine), std::string::npos) << reportLine;
    std::string reason;
    EXPECT_EQ(run->reportFile(), outputFilePath("trip-1-0730.txt", reason));

    // Each departure's log line: its clock less the timetable's is the
    // deviation it shows beside it, as the report has them.
    std::istringstream log(_sink.str());
    size_t departures = 0;
    for (std::string text; std::getline(log, text);)
    {
        const size_t at = text.find(" at ");
        if (text.rfind("Line 1: left ", 0) != 0 || at == std::string::npos)
            continue;
        SCOPED_TRACE(text);
        const std::string name = text.substr(13, at - 13);
        int h = 0, m = 0, sec = 0, dm = 0, ds = 0;
        char sign = 0;
        ASSERT_EQ(std::sscanf(text.c_str() + at, " at %d:%d:%d (%c%d:%d)", &h, &m, &sec, &sign, &dm, &ds), 6);
        const auto stop = std::find_if(line.stops.begin(), line.stops.end(),
                                       [&](const LineStop& s) { return s.name == name; });
        ASSERT_NE(stop, line.stops.end());
        const int shown = (sign == '-' ? -1 : 1) * (dm * 60 + ds);
        EXPECT_EQ(h * 3600 + m * 60 + sec - (run->startClock() + static_cast<int>(std::lround(stop->departure))), shown);
        ++departures;
    }
    EXPECT_EQ(departures, line.stops.size() - 1);

    // And it parks there: the doors closed, the hand brake on.
    for (int i = 0; i < 10 * 60; ++i)
        trip.step();
    EXPECT_FALSE(trip.world.bus->isAnyDoorOpen());
    EXPECT_TRUE(trip.world.bus->isHandbrakeOn());
    EXPECT_LT(std::fabs(trip.world.bus->getSpeed()), 0.1f);
}

// Box2D's determinism check, for a whole trip: the same seed and inputs in
// fixed steps end in the same state at the same simulated time, to the bit.
TEST_F(LineTripTest, ATripEndsTheSameWayEveryTime)
{
    trip::Outcome first, second;
    {
        trip::Trip trip("1", 1);
        ASSERT_NE(trip.run(), nullptr);
        first = trip.drive(kTripLimit);
    }
    {
        trip::Trip trip("1", 1);
        ASSERT_NE(trip.run(), nullptr);
        second = trip.drive(kTripLimit);
    }
    ASSERT_TRUE(first.finished);
    EXPECT_EQ(first.seconds, second.seconds);
    EXPECT_EQ(first.busPosition, second.busPosition);
    EXPECT_EQ(first.busRotation, second.busRotation);
    EXPECT_EQ(first.boarded, second.boarded);
    EXPECT_EQ(first.alighted, second.alighted);
}

// Leaving the first stop without waiting for its time, and driving the leg
// after it hard: the report counts both, from what the bus did.
TEST_F(LineTripTest, LeavingEarlyAndDrivingHarshlyAreCounted)
{
    Watch gentle;
    {
        trip::Trip trip("1", 1);
        ASSERT_NE(trip.run(), nullptr);
        trip.drive(4.0f * 60.0f, [&gentle](trip::Trip& t) { return gentle(t) && !gentle.comfortTaken; });
    }
    ASSERT_TRUE(gentle.comfortTaken);

    trip::Trip trip("1", 1);
    ASSERT_NE(trip.run(), nullptr);
    Autopilot& pilot = trip.run()->autopilot();
    AutopilotSettings eager = pilot.settings();
    eager.keepsTimetable = false;
    pilot.setSettings(eager);
    Watch harsh;
    bool hard = false;
    trip.drive(4.0f * 60.0f, [&](trip::Trip& t) {
        harsh(t);
        if (harsh.comfortTaken)
            return false;
        if (!hard && t.run()->nextStop() == 1)
        {
            hard = true;
            AutopilotSettings rough = eager;
            rough.acceleration = 3.0f;
            rough.deceleration = 4.0f;
            rough.lateralAcceleration = 3.0f;
            t.run()->autopilot().setSettings(rough);
        }
        return true;
    });
    ASSERT_TRUE(harsh.comfortTaken);
    const StopRecord& first = trip.run()->score().stops()[0];
    EXPECT_LT(first.deviation, -10.0f);
    EXPECT_LT(first.points, 10);
    EXPECT_GT(harsh.afterSecondStop.longitudinalSeconds, gentle.afterSecondStop.longitudinalSeconds + 1.0f);
    EXPECT_GT(harsh.afterSecondStop.maxLongitudinal, kComfortLongitudinal);
    EXPECT_GT(harsh.afterSecondStop.jerkSeconds, gentle.afterSecondStop.jerkSeconds);
}

// The frame loop steps a frame's time in steps of 1/60 s and a shorter last
// one. With frames of 5 to 55 ms the bus, held at its first stop, reads
// speeds up to some 0.14 m/s in those short steps; the people waiting there
// board all the same, and the bus leaves nobody behind.
TEST_F(LineTripTest, FramesOfAnyLengthLeaveNobodyBehindAtTheFirstStop)
{
    trip::Trip trip;
    ASSERT_NE(trip.run(), nullptr);
    trip.world.line->toggleAutopilot();
    ASSERT_TRUE(trip.run()->autopilotDriving());
    uint32_t random = 7;
    const StopRecord& first = trip.run()->score().stops()[0];
    for (double t = 0.0; t < 150.0 && !(first.departure > 0.0f);)
    {
        random = random * 1103515245u + 12345u;
        const double frame = 0.005 + double((random >> 8) % 1000) / 1000.0 * 0.05;
        runSimulationSteps(frame, [&](float dt) { simulationStep(trip.world, dt); });
        t += frame;
    }
    EXPECT_EQ(first.outcome, SO_SERVED);
    EXPECT_GT(first.departure, 0.0f) << "the bus never left the first stop";
    EXPECT_GE(first.boarded, 5);
    EXPECT_EQ(first.leftBehind, 0);
}
