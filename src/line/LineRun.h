#ifndef LINDORA_LINE_LINERUN_H
#define LINDORA_LINE_LINERUN_H

#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "line/Autopilot.h"
#include "line/Line.h"
#include "line/Passengers.h"
#include "line/TripScore.h"

class Bus;
class PhysicsManager;

// One trip of a line with one bus: the clock from the trip's start, the
// stop the bus is heading for, the passengers, the autopilot (when it has
// the bus) and the score. Works without graphics or sound: what shows and
// sounds the trip (PassengerCrowd, the display, the announcements) reads it.
//
// It owns its line, passengers, autopilot and score; the bus and the
// physics manager must outlive it.
class LineRun
{
public:
    LineRun(const Line& line, Bus* bus, PhysicsManager* physics, uint32_t seed, int startClock);

    // Before the physics step: the autopilot's controls, when it drives.
    void drive(float dt);
    // After the bus's step: the clock, where the bus is, the doors, the
    // passengers, the stops reached and left, the ride and collisions.
    // Nothing while the physics world is paused.
    void update(float dt);

    void setAutopilot(bool driving);
    bool autopilotDriving() const { return _autopilot.isEngaged(); }
    Autopilot& autopilot() { return _autopilot; }

    const Line& line() const { return _line; }
    const Passengers& passengers() const { return _passengers; }
    const TripScore& score() const { return _score; }
    float time() const { return _time; }
    // To the nearest second, as the deviations and the report round theirs:
    // "left at 07:31:06 (+0:06)" agree.
    int clock() const { return _startClock + static_cast<int>(std::lround(_time)); }
    int startClock() const { return _startClock; }
    // The stop the bus is heading for or standing at; the number of stops
    // once the trip is over.
    size_t nextStop() const { return _next; }
    // The bus has served nextStop (its doors opened there) and not left it.
    bool atStop() const { return _next < _score.stops().size() && _score.stops()[_next].outcome == SO_SERVED; }
    bool finished() const { return _finished; }
    // Seconds ahead of (negative) or behind the timetable: at a stop, as if
    // the bus left now; between stops, by the time due at this point of the
    // way, the timetable taken as even between its stops.
    float deviation() const;
    bool stopRequested() const { return _passengers.stopRequested(); }
    // This step's events for what sounds them.
    bool requestRang() const { return _passengers.requestRang(); }
    // The stop announced at this step, or -1.
    int announced() const { return _announce; }

    // The report's lines once the trip is over (empty before), and the file
    // it was written to in the output folder (empty when it could not be).
    const std::vector<std::string>& report() const { return _report; }
    const std::string& reportFile() const { return _reportFile; }

private:
    BusAtStop busAtStop();
    void trackDoors(float dt, float speed);
    void reachStops();
    void leaveStop(float speed);
    void countCollisions();
    void finish();
    bool nearAnyStop() const;

    Line _line;
    Bus* _bus;
    PhysicsManager* _physics;
    int _startClock;
    Passengers _passengers;
    Autopilot _autopilot;
    TripScore _score;
    float _time = 0.0f;
    size_t _next = 0;
    bool _finished = false;
    int _announce = -1;
    bool _setOff = false;
    bool _standing = false;  // at rest, with some hysteresis (update)
    std::vector<PassengerDoorState> _doors;
    std::vector<bool> _wasOpen;
    std::set<const void*> _touching;
    std::vector<std::string> _report;
    std::string _reportFile;
};

#endif
