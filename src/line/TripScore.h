#ifndef LINDORA_LINE_TRIPSCORE_H
#define LINDORA_LINE_TRIPSCORE_H

#include <string>
#include <vector>

struct Line;

// How a trip of a line went: per stop its punctuality and passengers, over
// the trip the ride's comfort, doors opened where they should not be, and
// collisions with the town's objects. Everything is counted from what
// happened, step by step.

enum StopOutcome
{
    SO_AHEAD = 0,  // not reached yet
    SO_SERVED,     // stood at it with the front door open
    SO_PASSED,     // driven past with nobody to get on or off
    SO_MISSED      // driven past while someone waited or wanted to get off
};

struct StopRecord
{
    StopOutcome outcome = SO_AHEAD;
    float scheduled = 0.0f;   // the timetable's departure (at the last stop: arrival), trip seconds
    float arrival = -1.0f;    // first at rest in its zone
    float departure = -1.0f;  // moved off, doors closed
    float deviation = 0.0f;   // departure (last stop: arrival) less the timetable's; early is negative
    float doorOffset = -1.0f; // metres from the front door to the stop point when the door opened
    int boarded = 0;
    int alighted = 0;
    int leftBehind = 0;       // still waiting when the bus left
    int points = 0;           // punctuality, 0 to 10
};

// Limits of a comfortable ride, and how long the ride went beyond them.
constexpr float kComfortLongitudinal = 1.5f;  // m/s²
constexpr float kComfortLateral = 2.0f;       // m/s²
constexpr float kComfortJerk = 2.0f;          // m/s³, of the longitudinal acceleration
struct ComfortFigures
{
    float longitudinalSeconds = 0.0f;
    float lateralSeconds = 0.0f;
    float jerkSeconds = 0.0f;
    float maxLongitudinal = 0.0f;
    float maxLateral = 0.0f;
    float maxJerk = 0.0f;
};

// Punctuality points of a deviation, as a timetable is kept in real
// operation: leaving early strands whoever comes on time, so early costs
// three times what late does. On time is from 0:10 early to 1:00 late; a
// stop earns nothing from 1:10 early or 4:00 late.
int punctualityPoints(float deviation);

class TripScore
{
public:
    explicit TripScore(const Line& line);

    // Each step, from the bus body's motion: its speed along its heading
    // (m/s) and its turn rate about the vertical (rad/s). Accelerations are
    // taken over a quarter of a second, so the suspension's rocking does not
    // count as the driver's.
    void measureMotion(float dt, float forwardSpeed, float yawRate);
    void doorOpenedAwayFromStop() { ++_doorsAwayFromStop; }
    void doorOpenedWhileMoving() { ++_doorsWhileMoving; }
    void collision() { ++_collisions; }

    StopRecord& stop(size_t index) { return _stops[index]; }
    const std::vector<StopRecord>& stops() const { return _stops; }
    const ComfortFigures& comfort() const { return _comfort; }
    int doorsAwayFromStop() const { return _doorsAwayFromStop; }
    int doorsWhileMoving() const { return _doorsWhileMoving; }
    int collisions() const { return _collisions; }

    // The score: punctuality points, a point a passenger on or off, less 20
    // a missed stop, 2 a passenger left behind, 1 a second of harsh ride
    // (each limit), 10 a door where it should not be and 15 a collision.
    int total() const;
    // The report, a line each: the stops with their times and passengers,
    // then the ride, the doors, the collisions and the score.
    std::vector<std::string> report(const Line& line, int startClock, float tripSeconds) const;

private:
    std::vector<StopRecord> _stops;
    ComfortFigures _comfort;
    int _doorsAwayFromStop = 0;
    int _doorsWhileMoving = 0;
    int _collisions = 0;

    // The motion over the last quarter second, as a ring of samples.
    std::vector<float> _speeds;
    std::vector<float> _accelerations;
    size_t _sample = 0;
    float _time = 0.0f;
    float _sinceSample = 0.0f;
};

#endif
