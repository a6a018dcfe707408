// The passengers of a line without a bus model: a straight line of three
// stops on the right of a path along +x, and the bus's doors as the
// passengers see them, stood at a stop or not, open or closed, on the
// stop's side or the other.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "line/Passengers.h"

namespace
{

constexpr float kStep = 1.0f / 60.0f;

Line straightLine()
{
    Line line;
    line.number = "1";
    line.headway = 600.0f;
    std::vector<LinePathPoint> points(2);
    points[0].position = glm::vec3(0.0f, 0.0f, 0.0f);
    points[1].position = glm::vec3(500.0f, 0.0f, 0.0f);
    points[0].speedLimit = points[1].speedLimit = 8.0f;
    line.path = LinePath(points);
    const float at[3] = {100.0f, 250.0f, 400.0f};
    const char* names[3] = {"First", "Second", "Third"};
    for (int i = 0; i < 3; ++i)
    {
        LineStop stop;
        stop.name = names[i];
        stop.point = glm::vec3(at[i], 0.0f, 3.0f);
        stop.waiting = glm::vec3(at[i] + 4.0f, 0.15f, 4.7f);
        stop.pathDistance = at[i];
        stop.departure = 60.0f * static_cast<float>(i + 1);
        stop.rate = 3.0f;
        line.stops.push_back(stop);
    }
    return line;
}

// The bus with its front door at stop `stop`'s point (or nowhere), a front
// door for boarding and an exit door 4.3 m behind it, on the side `side`
// (+1: towards +z, the stops' side).
BusAtStop busAt(const Line& line, int stop, bool frontOpen, bool exitOpen, float openFor, float side = 1.0f)
{
    BusAtStop bus;
    bus.stop = stop;
    bus.capacity = 60;
    const glm::vec3 at = stop >= 0 ? line.stops[static_cast<size_t>(stop)].point : glm::vec3(20.0f, 0.0f, 3.0f);
    PassengerDoorState front;
    front.opening = glm::vec3(at.x, 0.4f, side > 0.0f ? at.z : at.z - 2.55f);
    front.outward = glm::vec3(0.0f, 0.0f, side);
    front.width = 1.1f;
    front.alighting = false;
    front.openFor = frontOpen ? openFor : -1.0f;
    PassengerDoorState exit = front;
    exit.opening.x -= 4.3f;
    exit.width = 1.25f;
    exit.boarding = false;
    exit.alighting = true;
    exit.openFor = exitOpen ? openFor : -1.0f;
    bus.doors = {front, exit};
    return bus;
}

// Steps the passengers from `from` for `seconds` with the bus as given,
// the doors' open time growing as the bus's would.
float run(Passengers& people, const Line& line, float from, float seconds, int stop, bool front, bool exit,
          float side = 1.0f)
{
    float t = from;
    float open = 0.0f;
    for (int i = 0; i < static_cast<int>(seconds / kStep); ++i)
    {
        t += kStep;
        people.step(kStep, t, busAt(line, stop, front, exit, open, side));
        open += kStep;
    }
    return t;
}

int boardings(const Passengers& people)
{
    return static_cast<int>(std::count_if(people.events().begin(), people.events().end(),
                                          [](const PassengerEvent& e) { return e.boarded; }));
}

}  // namespace

// The same seed brings the same people at the same times, whatever else
// happens; the times are what arrivalTimes draws, at about the stop's rate.
TEST(Passengers, ArrivalsFollowTheSeedAndTheStopsRate)
{
    const Line line = straightLine();
    Passengers a(line, 7, 6), b(line, 7, 6), c(line, 8, 6);
    run(a, line, 0.0f, 30.0f, -1, false, false);
    run(b, line, 0.0f, 30.0f, 1, true, true);  // a bus elsewhere changes nothing at the first stop
    run(c, line, 0.0f, 30.0f, -1, false, false);
    auto arrivalsAt = [](const Passengers& p, int stop) {
        std::vector<float> times;
        for (const Passenger& person : p.all())
            if (person.from == stop)
                times.push_back(person.arrival);
        return times;
    };
    const std::vector<float> seeded = Passengers::arrivalTimes(line, 7, 0, -1.0e6f, 30.0f);
    std::vector<float> expected;
    for (float t : seeded)
        expected.push_back(std::max(0.0f, t));
    EXPECT_EQ(arrivalsAt(a, 0), expected);
    EXPECT_EQ(arrivalsAt(b, 0), expected);
    EXPECT_NE(arrivalsAt(c, 0), expected);
    // Nobody comes to the last stop: nobody rides on from there.
    EXPECT_TRUE(arrivalsAt(a, 2).empty());

    // A Poisson process at 3 a minute: over 100 headways, about 30 each.
    const std::vector<float> many = Passengers::arrivalTimes(line, 7, 1, -1.0e6f, 60000.0f);
    EXPECT_NEAR(static_cast<float>(many.size()) / 1010.0f, 3.0f, 0.3f);
    EXPECT_TRUE(std::is_sorted(many.begin(), many.end()));
}

// At the stop with the front door open they walk to it and get on one at a
// time, each taking 2 to 4 s in the doorway; nobody before the leaf has
// swung open.
TEST(Passengers, TheyBoardOneAtATimeThroughTheOpenFrontDoor)
{
    const Line line = straightLine();
    Passengers people(line, 3, 6);
    run(people, line, 0.0f, 55.0f, -1, false, false);
    std::vector<int> waiting;
    for (const Passenger& p : people.all())
        if (p.from == 0)
            waiting.push_back(p.id);
    ASSERT_GE(waiting.size(), 3u);

    const float opened = 55.0f;
    run(people, line, opened, 90.0f, 0, true, false);
    const std::vector<PassengerEvent>& events = people.events();
    std::vector<int> boarded;
    float previous = opened;
    for (const PassengerEvent& e : events)
    {
        ASSERT_TRUE(e.boarded);
        EXPECT_EQ(e.stop, 0);
        EXPECT_EQ(e.door, 0);
        EXPECT_GE(e.time - previous, 2.0f - 1e-3f) << "two in the doorway at once";
        EXPECT_GT(e.time, opened + kDoorSettle);
        previous = e.time;
        boarded.push_back(e.id);
    }
    // Everyone who was there, and those who came while the door stood open,
    // first come first served.
    for (int id : waiting)
        EXPECT_NE(std::find(boarded.begin(), boarded.end(), id), boarded.end());
    EXPECT_TRUE(std::is_sorted(boarded.begin(), boarded.end()));
    EXPECT_EQ(people.onBoard(), static_cast<int>(boarded.size()));
}

TEST(Passengers, NobodyBoardsThroughAClosedDoorFromTheWrongSideOrAwayFromTheStop)
{
    const Line line = straightLine();
    struct Case
    {
        const char* what;
        int stop;
        bool front;
        float side;
    };
    const Case cases[] = {
        {"door closed", 0, false, 1.0f},
        {"door on the other side", 0, true, -1.0f},
        {"bus not at the stop", -1, true, 1.0f},
        {"only the exit open", 0, false, 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Passengers people(line, 3, 6);
        run(people, line, 0.0f, 55.0f, -1, false, false);
        run(people, line, 55.0f, 60.0f, c.stop, c.front, std::string(c.what) == "only the exit open", c.side);
        EXPECT_EQ(boardings(people), 0);
        EXPECT_EQ(people.onBoard(), 0);
    }

    // The door shut on someone in the doorway: they step back and stay.
    Passengers people(line, 3, 6);
    run(people, line, 0.0f, 55.0f, -1, false, false);
    float t = run(people, line, 55.0f, kDoorSettle + 2.5f, 0, true, false);
    const int before = boardings(people);
    t = run(people, line, t, 10.0f, 0, false, false);
    EXPECT_EQ(boardings(people), before);
    for (const Passenger& p : people.all())
        EXPECT_NE(p.state, PS_BOARDING);
}

TEST(Passengers, TheBusIsNotFilledBeyondItsCapacity)
{
    const Line line = straightLine();
    Passengers people(line, 3, 6);
    run(people, line, 0.0f, 55.0f, -1, false, false);
    float t = 55.0f, open = 0.0f;
    for (int i = 0; i < 60 * 60; ++i)
    {
        t += kStep;
        BusAtStop bus = busAt(line, 0, true, false, open);
        bus.capacity = 2;
        people.step(kStep, t, bus);
        open += kStep;
    }
    EXPECT_EQ(people.onBoard(), 2);
    EXPECT_TRUE(people.waitingAt(0));
    EXPECT_FALSE(people.busy()) << "those left waiting do not hold the bus";
}

// Riders ask for their stop once the bus has left the one before (the bell
// rings once), and get off there through the exit door; at the line's end
// everyone does.
TEST(Passengers, RidersAskForTheirStopAndGetOffThroughTheExit)
{
    const Line line = straightLine();
    Passengers people(line, 5, 6);
    run(people, line, 0.0f, 55.0f, -1, false, false);
    float t = run(people, line, 55.0f, 60.0f, 0, true, false);
    const int riders = people.onBoard();
    ASSERT_GT(riders, 0);
    int forSecond = 0;
    for (const Passenger& p : people.all())
        forSecond += p.state == PS_ON_BOARD && p.to == 1 ? 1 : 0;

    people.departed(0, t);
    int rings = 0;
    for (int i = 0; i < 60 * 20; ++i)
    {
        t += kStep;
        people.step(kStep, t, busAt(line, -1, false, false, 0.0f));
        rings += people.requestRang() ? 1 : 0;
    }
    EXPECT_EQ(rings, forSecond > 0 ? 1 : 0);
    EXPECT_EQ(people.stopRequested(), forSecond > 0);

    // At the second stop the front door alone lets nobody off.
    t = run(people, line, t, 20.0f, 1, true, false);
    EXPECT_EQ(people.alightedAt(1), 0);
    t = run(people, line, t, 60.0f, 1, false, true);
    EXPECT_EQ(people.alightedAt(1), forSecond);
    EXPECT_FALSE(people.stopRequested());
    for (const PassengerEvent& e : people.events())
        EXPECT_TRUE(e.boarded || e.door == 1) << "off through door " << e.door;

    people.departed(1, t);
    t = run(people, line, t, 60.0f, 2, false, true);
    EXPECT_EQ(people.onBoard(), 0);
    EXPECT_EQ(people.alightedAt(1) + people.alightedAt(2), boardings(people));
    EXPECT_GE(boardings(people), riders);
}
