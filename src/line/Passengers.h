#ifndef LINDORA_LINE_PASSENGERS_H
#define LINDORA_LINE_PASSENGERS_H

#include <cstdint>
#include <random>
#include <vector>

#include <glm/glm.hpp>

#include "line/Line.h"

// The people of a bus line: they turn up at its stops, wait, walk to the
// bus's door when it stands at their stop with the door open, board one at
// a time, ride, ask for their stop, and get off through an exit door when
// it opens there, then walk away. No graphics: PassengerCrowd shows them.
//
// Arrivals are a Poisson process per stop at the stop's rate, drawn from a
// generator of the stop's own seeded from the line's seed, so a run with the
// same seed sees the same people at the same times whatever the bus does.

enum PassengerState
{
    PS_WAITING = 0,  // at the stop
    PS_TO_DOOR,      // walking to the door, or queueing at it
    PS_BOARDING,     // in the doorway
    PS_ON_BOARD,
    PS_ALIGHTING,    // in the doorway, getting off
    PS_LEAVING,      // walking away from the stop
    PS_GONE
};

struct Passenger
{
    int id = 0;
    int from = 0;          // the stop they board at
    int to = 0;            // the stop they want
    float arrival = 0.0f;  // trip seconds they reached their stop
    float walkSpeed = 1.3f;
    float doorTime = 3.0f;  // seconds to get through a door
    float requestDelay = 5.0f;  // seconds after the bus leaves the stop before theirs that they ask for it
    int look = 0;           // which of the people's models
    PassengerState state = PS_WAITING;
    glm::vec3 position{0.0f};
    glm::vec3 target{0.0f};
    glm::vec3 home{0.0f};   // their waiting place
    float heading = 0.0f;   // the y angle they face (radians; 0 faces +z)
    float timer = 0.0f;     // seconds into boarding or alighting; seconds walked away
    int door = -1;          // the door they use
};

// Someone got on or off.
struct PassengerEvent
{
    int id = 0;
    int stop = 0;
    float time = 0.0f;     // trip seconds
    float arrival = 0.0f;  // when they had come to the stop they boarded at
    int door = 0;          // the door they used
    bool boarded = true;   // false: alighted
};

// A door of the bus as the passengers see it at this step.
struct PassengerDoorState
{
    glm::vec3 opening{0.0f};   // the middle of the opening at the sill, in the world
    glm::vec3 outward{0.0f};   // unit, out of the bus, in the ground plane
    float width = 1.0f;
    bool boarding = true;
    bool alighting = true;
    float openFor = -1.0f;     // seconds it has stood open; negative while closed
};

// The bus as the passengers see it at this step.
struct BusAtStop
{
    int stop = -1;          // the stop whose zone it stands in at rest, or -1
    int capacity = 0;
    std::vector<PassengerDoorState> doors;
};

// Seconds an open door has to stand open before anyone goes through it: the
// leaf's swing.
constexpr float kDoorSettle = 1.2f;
// At most this many people are about at once: the rest of a stop's arrivals
// are not drawn until some have gone (a bound on what a high rate makes).
constexpr size_t kMaxPassengers = 400;

class Passengers
{
public:
    Passengers(const Line& line, uint32_t seed, int looks);

    // One step: arrivals up to `now` (trip seconds), walking, boarding and
    // alighting at the stop the bus stands at, if any.
    void step(float dt, float now, const BusAtStop& bus);
    // The bus has left stop `stop` for the next: the riders who want the
    // next stop will ask for it. Riders who wanted `stop` and are still on
    // board ride on to the next.
    void departed(int stop, float now);

    const std::vector<Passenger>& all() const { return _people; }
    int onBoard() const;
    // Someone on board has asked for the next stop (the lamp).
    bool stopRequested() const { return _requested; }
    // The request was made at this step (the bell).
    bool requestRang() const { return _rang; }
    // Boarding or alighting at `stop` is going on or still to come: someone
    // in a doorway, walking to a door, or waiting (while there is room)
    // or wanting to get off there.
    // As found by the last step.
    bool busy() const { return _busy; }
    // Whether anyone on board wants `stop`, or is waiting there.
    bool wantsToAlight(int stop) const;
    bool waitingAt(int stop) const;
    int boardedAt(int stop) const;
    int alightedAt(int stop) const;
    const std::vector<PassengerEvent>& events() const { return _events; }
    int carriedPast() const { return _carriedPast; }

    // The arrivals at stop `stop` of a line with this seed, from `from` to
    // `to` trip seconds: what a run sees, for checking it.
    static std::vector<float> arrivalTimes(const Line& line, uint32_t seed, int stop, float from, float to);

private:
    struct StopStream
    {
        std::mt19937 random;
        float next = 0.0f;
        int slots = 0;  // people placed so far, for their waiting places
    };
    void arrive(int stop, float time);
    // The draws of one arrival, in their order: the gap to the next is drawn
    // after them. arrivalTimes makes the same draws.
    static void drawPerson(std::mt19937& random, const Line& line, int stop, int looks, Passenger& person);
    static std::mt19937 streamOf(uint32_t seed, int stop);
    void board(const BusAtStop& bus, float dt);
    void alight(const BusAtStop& bus, float dt);
    bool onStopSide(const PassengerDoorState& door, int stop) const;
    void walk(Passenger& p, float dt) const;
    glm::vec3 waitingPlace(int stop, int slot) const;
    glm::vec3 kerbPoint(const PassengerDoorState& door, float behind) const;
    static float uniform(std::mt19937& random);
    static float nextGap(std::mt19937& random, float perMinute);

    const Line& _line;
    int _looks;
    std::vector<StopStream> _streams;
    std::vector<Passenger> _people;
    int _nextId = 0;
    int _atStop = -1;
    float _now = 0.0f;
    bool _requested = false;
    bool _rang = false;
    int _requestFor = -1;
    float _requestAt = -1.0f;
    int _carriedPast = 0;
    bool _busy = false;
    std::vector<PassengerEvent> _events;
    std::vector<float> _doorFreeAt;  // per door: when the next may go through
};

#endif
