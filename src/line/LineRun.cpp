/*
 * Runs one trip of a bus along a line: it follows the doors and passengers, decides when each stop
 * is served, left or driven past, and scores the result. update() advances the trip and drive()
 * hands the autopilot its next task; both turn on _next, the index of the stop being worked on,
 * and on that stop's record in _score. Within update() the doors are read first, then the
 * passengers step, then reachStops() and leaveStop() move the stop on. When the last stop has
 * emptied, finish() writes the report and the stop logic ends.
 */
#include "line/LineRun.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

#include <btBulletDynamicsCommon.h>

#include "physics/CollisionGroups.h"
#include "physics/PhysicalBodyConvexHull.h"
#include "physics/PhysicsManager.h"
#include "resources/Log.h"
#include "resources/OutputFolder.h"
#include "vehicle/Bus.h"
#include "vehicle/Door.h"

namespace
{
// At rest, for the stops: slower than this (m/s).
constexpr float kStandingSpeed = 0.1f;
// Moving, for the doors: faster than this (about 1 km/h).
constexpr float kMovingSpeed = 0.3f;
// A stop is left behind once the front door is this far past its zone.
constexpr float kPastZone = 0.5f;

float planarDistance(const glm::vec3& a, const glm::vec3& b)
{
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}
}  // namespace

LineRun::LineRun(const Line& line, Bus* bus, PhysicsManager* physics, uint32_t seed, int startClock)
    : _line(line),
      _bus(bus),
      _physics(physics),
      _startClock(startClock),
      _passengers(_line, seed, 6),
      _autopilot(bus, &_line.path),
      _score(_line)
{
    _autopilot.locate();
}

// After the end of the line a request to engage releases the autopilot instead. One that was
// engaged when the trip finished stays so, and drive() then has it park.
void LineRun::setAutopilot(bool driving)
{
    if (driving && !_finished)
        _autopilot.engage();
    else
        _autopilot.release();
}

void LineRun::drive(float dt)
{
    if (!_autopilot.isEngaged() || (_physics != nullptr && !_physics->isRunning()))
        return;
    AutopilotTask task;
    if (_finished && !_line.stops.empty())
    {
        // The last riders are off: the autopilot closes up and parks at the
        // last stop.
        const LineStop& stop = _line.stops.back();
        task.stopAt = stop.pathDistance;
        task.stopZone = std::min(stop.zone, 1.0f);
        task.passengersDone = true;
        task.last = true;
    }
    else if (_next < _line.stops.size())
    {
        const LineStop& stop = _line.stops[_next];
        task.stopAt = stop.pathDistance;
        // A tighter aim than the zone that counts as being at the stop: a 2 m zone is cut to 1 m,
        // while one of 0.5 m stays as it is.
        task.stopZone = std::min(stop.zone, 1.0f);
        task.openExit = _passengers.wantsToAlight(static_cast<int>(_next));
        // Nobody need be busy before the doors have opened, so the stop must also have been
        // served; otherwise it would read as done on arrival.
        task.passengersDone = !_passengers.busy() && _score.stops()[_next].outcome == SO_SERVED;
        // Negative once the bus is late: a departure at 120 s seen at 150 s gives -30.
        task.dueIn = stop.departure - _time;
        task.last = _next + 1 == _line.stops.size();
    }
    _autopilot.step(dt, task);
}

// Names a stop only while the bus stands in the zone of the next one; standing at any other stop
// does not count. It copies _doors, so trackDoors() has to run before it in the same step.
BusAtStop LineRun::busAtStop()
{
    BusAtStop state;
    const PassengerFigures& figures = _bus->getPassengerFigures();
    state.capacity = figures.capacity;
    state.doors = _doors;
    if (_next < _line.stops.size() && _standing)
    {
        const LineStop& stop = _line.stops[_next];
        if (planarDistance(_autopilot.frontDoorPosition(), stop.point) <= stop.zone)
            state.stop = static_cast<int>(_next);
    }
    return state;
}

bool LineRun::nearAnyStop() const
{
    const glm::vec3 door = _autopilot.frontDoorPosition();
    for (const LineStop& stop : _line.stops)
        if (planarDistance(door, stop.point) <= stop.zone)
            return true;
    return false;
}

// Brings each passenger door from the chassis's own axes into the world, times how long it has
// been open, and reports new openings to the score.
void LineRun::trackDoors(float dt, float speed)
{
    const PassengerFigures& figures = _bus->getPassengerFigures();
    const btTransform body = _bus->getChassisBody()->getRigidBody()->getWorldTransform();
    _doors.resize(figures.doors.size());
    _wasOpen.resize(figures.doors.size(), false);
    for (size_t i = 0; i < figures.doors.size(); ++i)
    {
        const PassengerDoor& door = figures.doors[i];
        PassengerDoorState& state = _doors[i];
        const btVector3 at = body * btVector3(door.position.x, door.position.y, door.position.z);
        // The side of the chassis the door is on, by the sign of its x, gives the way out. It is
        // flattened to the ground, and the length test below avoids normalizing a zero vector.
        btVector3 out = body.getBasis() * btVector3(door.position.x < 0.0f ? -1.0f : 1.0f, 0.0f, 0.0f);
        out.setY(0.0f);
        if (out.length2() > 0.0f)
            out.normalize();
        state.opening = glm::vec3(at.x(), at.y(), at.z());
        state.outward = glm::vec3(out.x(), 0.0f, out.z());
        state.width = door.width;
        state.boarding = door.boarding;
        state.alighting = door.alighting;
        const bool open = _bus->isDoorGroupOpen(door.group);
        // Negative means closed. With steps of 0.02 s an opening door reads -1, 0, 0.02, 0.04, so
        // the first open step is exactly 0.
        state.openFor = open ? (state.openFor < 0.0f ? 0.0f : state.openFor + dt) : -1.0f;
    }
    // Each group opening is judged once, whichever of its doors it is.
    std::vector<char> judged;
    for (size_t i = 0; i < figures.doors.size(); ++i)
    {
        const bool open = _doors[i].openFor >= 0.0f;
        const char group = figures.doors[i].group;
        if (open && !_wasOpen[i] && std::find(judged.begin(), judged.end(), group) == judged.end())
        {
            judged.push_back(group);
            // Moving is tested first, so a door opened on the move away from a stop is charged
            // once, as moving.
            if (std::fabs(speed) > kMovingSpeed)
                _score.doorOpenedWhileMoving();
            else if (!nearAnyStop())
                _score.doorOpenedAwayFromStop();
        }
        // Stored for doors skipped above as well, or the second door of a group would look newly
        // opened in the next step.
        _wasOpen[i] = open;
    }
}

void LineRun::reachStops()
{
    if (_next >= _line.stops.size())
        return;
    const LineStop& stop = _line.stops[_next];
    StopRecord& record = _score.stop(_next);
    const glm::vec3 door = _autopilot.frontDoorPosition();
    const bool inZone = planarDistance(door, stop.point) <= stop.zone;
    if (record.outcome == SO_AHEAD && inZone && _standing)
    {
        // Only the first standstill in the zone sets the arrival; creeping forward to the mark
        // afterwards does not make it later.
        if (record.arrival < 0.0f)
            record.arrival = _time;
        // Served once the way in opens there (or, at the end of the line,
        // any door, for getting off). A bus that names no passenger doors
        // carries nobody: any door of its own serves, or its driver would
        // wait there for ever.
        const bool last = _next + 1 == _line.stops.size();
        bool served = _doors.empty() && _bus->isAnyDoorOpen();
        for (size_t i = 0; i < _doors.size() && !served; ++i)
            served = _doors[i].openFor >= 0.0f && (_doors[i].boarding || last);
        if (served)
        {
            // From here leaveStop() takes over: the driven-past test below applies only to a stop
            // still ahead.
            record.outcome = SO_SERVED;
            record.doorOffset = planarDistance(door, stop.point);
            char offset[16];
            std::snprintf(offset, sizeof offset, "%.2f", record.doorOffset);
            logLine("Line ", _line.number, ": at ", stop.name, " at ", formatClock(clock()), ", the front door ",
                    offset, " m from its mark, doors open");
        }
    }
    // Measured along the path, which tells past from not yet reached, as a plain distance could
    // not. For a stop at 500 m with a 2 m zone the limit is 502.5 m. A bus that stood here without
    // opening its doors ends up in this branch too.
    if (record.outcome == SO_AHEAD && _autopilot.frontDoorDistance() > stop.pathDistance + stop.zone + kPastZone)
    {
        // Driven past.
        const int index = static_cast<int>(_next);
        const bool wanted = _passengers.waitingAt(index) || _passengers.wantsToAlight(index);
        record.outcome = wanted ? SO_MISSED : SO_PASSED;
        logLine("Line ", _line.number, ": ", wanted ? "missed " : "passed ", stop.name);
        for (const Passenger& p : _passengers.all())
            record.leftBehind += p.from == index && p.state == PS_WAITING ? 1 : 0;
        _passengers.departed(index, _time);
        ++_next;
        _announce = static_cast<int>(_next);
    }
}

// Closes a served stop and moves on to the next. A stop on the way is judged by its departure, the
// last one by its arrival, as no departure follows it. Until then each call refreshes the
// passenger counts.
void LineRun::leaveStop(float speed)
{
    if (_next >= _line.stops.size())
        return;
    const LineStop& stop = _line.stops[_next];
    StopRecord& record = _score.stop(_next);
    if (record.outcome != SO_SERVED)
        return;
    const int index = static_cast<int>(_next);
    record.boarded = _passengers.boardedAt(index);
    record.alighted = _passengers.alightedAt(index);
    const bool last = _next + 1 == _line.stops.size();
    if (last)
    {
        if (_passengers.onBoard() == 0 && !_passengers.busy())
        {
            // Late is positive, early negative: arriving at 940 s against a scheduled 900 s gives
            // 40.
            record.deviation = record.arrival - record.scheduled;
            record.points = punctualityPoints(record.deviation);
            ++_next;
            finish();
        }
        return;
    }
    bool anyOpen = false;
    for (const PassengerDoorState& door : _doors)
        anyOpen = anyOpen || door.openFor >= 0.0f;
    const bool away = planarDistance(_autopilot.frontDoorPosition(), stop.point) > stop.zone;
    // Shut doors alone do not end a stop, so they can open again for someone while the bus stands.
    // Leaving takes all doors shut and either real movement or a front door outside the zone,
    // which catches a bus that creeps away.
    if (anyOpen || (std::fabs(speed) <= kMovingSpeed && !away))
        return;
    record.departure = _time;
    record.deviation = record.departure - record.scheduled;
    record.points = punctualityPoints(record.deviation);
    for (const Passenger& p : _passengers.all())
        record.leftBehind += p.from == index && p.state == PS_WAITING ? 1 : 0;
    logLine("Line ", _line.number, ": left ", stop.name, " at ", formatClock(clock()), " (",
            formatDeviation(record.deviation), "), ", record.boarded, " on, ", record.alighted, " off, ",
            _passengers.onBoard(), " on board");
    _passengers.departed(index, _time);
    ++_next;
    _announce = static_cast<int>(_next);
}

void LineRun::countCollisions()
{
    if (_physics == nullptr || _physics->getDynamicsWorld() == nullptr)
        return;
    // A contact with a placed object that was not there the step before is
    // one collision, however long it lasts.
    btDispatcher* dispatcher = _physics->getDynamicsWorld()->getDispatcher();
    // A set, because the body, doors and wheels may each have a manifold with the same object,
    // which should count once.
    std::set<const void*> touching;
    const short busGroups = COL_BUS_BODY | COL_BUS_DOOR | COL_BUS_WHEEL;
    for (int i = 0; i < dispatcher->getNumManifolds(); ++i)
    {
        const btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(i);
        const btCollisionObject* a = manifold->getBody0();
        const btCollisionObject* b = manifold->getBody1();
        if (a->getBroadphaseHandle() == nullptr || b->getBroadphaseHandle() == nullptr)
            continue;
        const int groupA = a->getBroadphaseHandle()->m_collisionFilterGroup;
        const int groupB = b->getBroadphaseHandle()->m_collisionFilterGroup;
        const btCollisionObject* other = nullptr;
        // The bus can be either body of the pair, so both orders are tried.
        if ((groupA & busGroups) != 0 && (groupB & COL_PLACED_OBJECT) != 0)
            other = b;
        else if ((groupB & busGroups) != 0 && (groupA & COL_PLACED_OBJECT) != 0)
            other = a;
        if (other == nullptr)
            continue;
        // A manifold can exist while the shapes are still apart, so its points are checked: the
        // distance is the gap, negative when they overlap, and under 1 cm counts as touching.
        for (int c = 0; c < manifold->getNumContacts(); ++c)
            if (manifold->getContactPoint(c).getDistance() < 0.01f)
            {
                touching.insert(other);
                break;
            }
    }
    for (const void* object : touching)
        if (_touching.count(object) == 0)
            _score.collision();
    _touching.swap(touching);
}

void LineRun::update(float dt)
{
    // Cleared on each call, so a stop index set further on stands for one update only.
    _announce = -1;
    if (_bus == nullptr || _bus->getChassisBody() == nullptr || (_physics != nullptr && !_physics->isRunning()))
        return;
    _time += dt;
    _autopilot.locate();
    const float speed = _bus->getSpeed();
    // The first stop is called as the bus first sets off; the others as it
    // leaves the one before.
    if (!_setOff && speed > 1.0f)
    {
        _setOff = true;
        // If the first stop was already served and left, _next has moved on and leaveStop() has
        // made the next call itself.
        if (_next == 0)
            _announce = 0;
    }
    // Turning about the chassis's own up axis, which keeps roll and pitch out of the figure.
    const btRigidBody* body = _bus->getChassisBody()->getRigidBody();
    const btVector3 up = body->getWorldTransform().getBasis().getColumn(1);
    _score.measureMotion(dt, speed, body->getAngularVelocity().dot(up));
    if (_finished)
        return;
    // Standing from below kStandingSpeed until above kMovingSpeed: a bus
    // held on its brakes at a stop rocks on its springs, and in the frame
    // loop's short last step of a frame its speed reads up to some 0.14 m/s.
    // Read against one bound, people would step back from the door at each
    // such reading and the stop would look done with some still waiting.
    if (std::fabs(speed) < kStandingSpeed)
        _standing = true;
    else if (std::fabs(speed) > kMovingSpeed)
        _standing = false;
    trackDoors(dt, speed);
    _passengers.step(dt, _time, busAtStop());
    reachStops();
    leaveStop(speed);
    countCollisions();
}

// Seconds late, negative when early. Past the last stop it stays at the deviation recorded there.
float LineRun::deviation() const
{
    if (_next >= _line.stops.size())
        return _score.stops().empty() ? 0.0f : _score.stops().back().deviation;
    const LineStop& stop = _line.stops[_next];
    const StopRecord& record = _score.stops()[_next];
    // At the stop: as if it left now.
    if (record.outcome == SO_SERVED)
        return _time - stop.departure;
    // Between stops: the time due here, the timetable taken as even from
    // the last stop's departure to this one's.
    const float fromTime = _next > 0 ? _line.stops[_next - 1].departure : 0.0f;
    const float fromPlace = _next > 0 ? _line.stops[_next - 1].pathDistance : 0.0f;
    // At least a metre, so two stops at the same place do not lead to a division by zero.
    const float span = std::max(1.0f, stop.pathDistance - fromPlace);
    const float share = std::clamp((_autopilot.frontDoorDistance() - fromPlace) / span, 0.0f, 1.0f);
    // If the last stop was due out at 60 s from 200 m and this one is at 180 s and 800 m, a front
    // door at 500 m is halfway and due at 120 s; at 150 s that is 30 s late.
    return _time - (fromTime + share * (stop.departure - fromTime));
}

void LineRun::finish()
{
    _finished = true;
    // Built before any file is opened, so _report holds the text even when it cannot be written.
    _report = _score.report(_line, _startClock, _time);
    logLine("Line ", _line.number, ": end of the line at ", formatClock(clock()), ", score ", _score.total());
    std::string reason;
    char name[64];
    std::snprintf(name, sizeof name, "trip-%s-%s.txt", _line.number.c_str(),
                  formatClock(_startClock).substr(0, 5).c_str());
    std::string fileName = name;
    fileName.erase(std::remove(fileName.begin(), fileName.end(), ':'), fileName.end());
    const std::string path = outputFilePath(fileName, reason);
    if (path.empty())
    {
        logLine("Trip report not written: ", reason);
        return;
    }
    std::ofstream out(path);
    for (const std::string& line : _report)
        out << line << '\n';
    // A failed open leaves the stream in a failed state and the writes do nothing, so this one
    // test covers it. _reportFile is set only beyond this point.
    if (!out)
    {
        logLine("Trip report not written: ", path, " cannot be written");
        return;
    }
    _reportFile = path;
    logLine("Trip report: ", path);
}
