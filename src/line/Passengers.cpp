/*
 * Simulates the people of a line: they gather at the stops, queue, get on, ride, get off and walk
 * away. Each stop draws from its own random stream, so what happens at one does not change who
 * comes to another. step() takes in new arrivals, then lets people off and on through lanes shared
 * by both directions, and finally moves those walking and drops those who are gone. departed()
 * belongs to the moment the bus leaves a stop: it sends on riders who missed theirs and sets the
 * time of the next stop request. Completed boardings and alightings go into an event log, from
 * which the counts per stop are taken.
 */
#include "line/Passengers.h"

#include <algorithm>
#include <cmath>

namespace
{
// Waiting places: rows along the kerb, this far apart, this many a row.
constexpr float kSlotSpacing = 0.75f;
constexpr int kSlotsPerRow = 5;
constexpr float kRowSpacing = 0.7f;
// Where people stand outside a door: this far out from its sill, and
// queueing this far apart.
constexpr float kDoorStep = 0.55f;
constexpr float kQueueSpacing = 0.65f;
// A door this wide lets two through at once.
constexpr float kTwoAbreast = 1.2f;
// Getting off is quicker than paying on the way in.
constexpr float kAlightingShare = 0.6f;
// How far people walk off once they are out, and then they are gone.
constexpr float kWalkOff = 7.0f;

// Drops the height: x stays x and z becomes y. Distances and sides are judged on the ground, so a
// sill higher than the pavement does not matter.
glm::vec2 planar(const glm::vec3& v)
{
    return glm::vec2(v.x, v.z);
}

// Never more than two, because _doorFreeAt holds two lanes for each door.
int streamsOf(const PassengerDoorState& door)
{
    return door.width >= kTwoAbreast ? 2 : 1;
}
}  // namespace

// At least one look is kept, or drawPerson would work out an index of -1.
Passengers::Passengers(const Line& line, uint32_t seed, int looks) : _line(line), _looks(std::max(1, looks))
{
    _streams.resize(line.stops.size());
    for (size_t i = 0; i < line.stops.size(); ++i)
    {
        StopStream& stream = _streams[i];
        stream.random = streamOf(seed, static_cast<int>(i));
        // People gather for one headway before the stop's departure: the
        // bus before took those who came earlier.
        stream.next = line.stops[i].departure - line.headway + nextGap(stream.random, line.stops[i].rate);
    }
}

// The same seed and stop give the same sequence each time, which is what lets arrivalTimes()
// replay a stop without touching the live stream.
std::mt19937 Passengers::streamOf(uint32_t seed, int stop)
{
    std::seed_seq sequence{seed, static_cast<uint32_t>(stop), 0x4c696e65u};
    return std::mt19937(sequence);
}

// The result runs from 0 to 16777215/16777216 and never reaches 1; nextGap() relies on that, as it
// takes the logarithm of 1 - u.
float Passengers::uniform(std::mt19937& random)
{
    // 24 bits: exactly representable, the same on every platform (the
    // standard's distributions are not).
    return static_cast<float>(random() >> 8) * (1.0f / 16777216.0f);
}

// Turns an even draw into an exponential gap in seconds, averaging 60 / perMinute. At 2 a minute
// the average is 30 s, and a draw of 0.5 gives 0.693 * 60 / 2, about 20.8 s. A rate of zero or
// less gives a gap so long that nobody comes.
float Passengers::nextGap(std::mt19937& random, float perMinute)
{
    if (perMinute <= 0.0f)
        return 1.0e9f;
    const float u = uniform(random);
    return -std::log(1.0f - u) * 60.0f / perMinute;
}

// Takes five draws from the stream whatever the line or the number of looks. Changing their number
// or order shifts all later arrivals at the stop.
void Passengers::drawPerson(std::mt19937& random, const Line& line, int stop, int looks, Passenger& person)
{
    person.walkSpeed = 1.1f + 0.4f * uniform(random);
    person.doorTime = 2.0f + 2.0f * uniform(random);
    person.requestDelay = 3.0f + 6.0f * uniform(random);
    person.look = std::min(looks - 1, static_cast<int>(uniform(random) * static_cast<float>(looks)));
    // Where to: the later stops, each as much as it draws.
    float total = 0.0f;
    for (size_t j = static_cast<size_t>(stop) + 1; j < line.stops.size(); ++j)
        total += line.stops[j].alighting;
    // With weights 1, 3 and 2 the total is 6; a draw of 0.5 gives 3, which falls to 2 and then to
    // -1, so the second of them is chosen. If the later stops all have weight zero, pick never
    // drops below zero and the last stop stands.
    float pick = uniform(random) * total;
    person.to = static_cast<int>(line.stops.size()) - 1;
    for (size_t j = static_cast<size_t>(stop) + 1; j < line.stops.size(); ++j)
    {
        pick -= line.stops[j].alighting;
        if (pick < 0.0f)
        {
            person.to = static_cast<int>(j);
            break;
        }
    }
}

// Replays the stop's stream from its beginning and keeps the times from `from` to `to`, both
// included. The last stop gives none, as step() lets nobody arrive there either. Times before the
// trip's start stay negative here, while step() records them as 0.
std::vector<float> Passengers::arrivalTimes(const Line& line, uint32_t seed, int stop, float from, float to)
{
    std::vector<float> times;
    if (stop < 0 || static_cast<size_t>(stop) + 1 >= line.stops.size())
        return times;
    std::mt19937 random = streamOf(seed, stop);
    const LineStop& s = line.stops[static_cast<size_t>(stop)];
    float next = s.departure - line.headway + nextGap(random, s.rate);
    Passenger scratch;
    while (next <= to)
    {
        if (next >= from)
            times.push_back(next);
        // The person is thrown away, but the draws must be made: the live stream draws a person
        // between two gaps, and without this the times would drift apart from it.
        drawPerson(random, line, stop, 1, scratch);
        next += nextGap(random, s.rate);
    }
    return times;
}

glm::vec3 Passengers::waitingPlace(int stop, int slot) const
{
    const LineStop& s = _line.stops[static_cast<size_t>(stop)];
    const glm::vec2 along = _line.path.directionAt(s.pathDistance);
    const glm::vec2 right = rightOf(along);
    const float away = s.side == SS_RIGHT ? 1.0f : -1.0f;
    // Rows extend away from the road and odd ones are shifted by 0.35 m, so people do not stand
    // exactly behind each other. Slot 7 is row 1, place 2: 0.35 m along and 0.7 m back. After four
    // rows the places repeat, so slot 20 shares the place of slot 0.
    const int row = (slot / kSlotsPerRow) % 4;
    const int place = slot % kSlotsPerRow;
    const float x = (static_cast<float>(place) - 0.5f * static_cast<float>(kSlotsPerRow - 1)) * kSlotSpacing +
                    (row % 2 == 1 ? 0.35f : 0.0f);
    const glm::vec2 p = planar(s.waiting) + along * x + right * (away * kRowSpacing * static_cast<float>(row));
    return glm::vec3(p.x, s.waiting.y, p.y);
}

glm::vec3 Passengers::kerbPoint(const PassengerDoorState& door, float behind) const
{
    // Out from the sill onto the pavement, then along the bus towards the
    // waiting place of the stop the bus is at.
    glm::vec3 p = door.opening + door.outward * kDoorStep;
    if (_atStop >= 0 && behind > 0.0f)
    {
        const glm::vec3 waiting = _line.stops[static_cast<size_t>(_atStop)].waiting;
        const glm::vec2 side(door.outward.x, door.outward.z);
        // At right angles to the door's outward direction, flipped if it points away from the
        // waiting place. The third in a queue stands 2 * 0.65 = 1.3 m along it.
        glm::vec2 along(-side.y, side.x);
        if (glm::dot(along, planar(waiting - p)) < 0.0f)
            along = -along;
        p += glm::vec3(along.x, 0.0f, along.y) * behind;
    }
    // Feet go at the pavement's height, not the sill's.
    if (_atStop >= 0)
        p.y = _line.stops[static_cast<size_t>(_atStop)].waiting.y;
    return p;
}

bool Passengers::onStopSide(const PassengerDoorState& door, int stop) const
{
    // The door opens towards the stop's waiting place: from the other side
    // nobody gets on or off.
    const glm::vec3 toStop = _line.stops[static_cast<size_t>(stop)].waiting - door.opening;
    return glm::dot(planar(door.outward), planar(toStop)) > 0.0f;
}

void Passengers::arrive(int stop, float time)
{
    StopStream& stream = _streams[static_cast<size_t>(stop)];
    Passenger person;
    person.id = _nextId++;
    person.from = stop;
    person.arrival = time;
    drawPerson(stream.random, _line, stop, _looks, person);
    // Slots are counted up and not handed back, so a later arrival does not take the next place
    // afresh when someone boards. Appending to _people keeps each stop's people in order of
    // arrival, which the queue in board() depends on.
    person.home = waitingPlace(stop, stream.slots++);
    person.position = person.home;
    person.target = person.home;
    const glm::vec2 along = _line.path.directionAt(_line.stops[static_cast<size_t>(stop)].pathDistance);
    // People face the road, opposite to the side their stop is on. Headings are atan2(x, z): 0
    // looks along +z, a quarter turn along +x.
    const glm::vec2 facing = _line.stops[static_cast<size_t>(stop)].side == SS_RIGHT ? -rightOf(along) : rightOf(along);
    person.heading = std::atan2(facing.x, facing.y);
    _people.push_back(person);
}

void Passengers::walk(Passenger& p, float dt) const
{
    const glm::vec3 to = p.target - p.position;
    const float distance = glm::length(planar(to));
    if (distance < 1.0e-3f)
        return;
    // Capped at the distance left, so nobody overshoots: at 1.2 m/s and 0.05 s a step is 0.06 m,
    // but with 0.04 m to go it is 0.04. The height changes in the same proportion as the ground
    // covered. The return above also avoids dividing by zero and keeps the heading of someone who
    // has arrived.
    const float step = std::min(distance, p.walkSpeed * dt);
    p.position += to * (step / distance);
    p.heading = std::atan2(to.x, to.z);
}

void Passengers::board(const BusAtStop& bus, float dt)
{
    const int stop = bus.stop;
    // The door people get on by: an open boarding door on the stop's side.
    int door = -1;
    for (size_t d = 0; d < bus.doors.size() && door < 0; ++d)
        if (bus.doors[d].boarding && bus.doors[d].openFor >= 0.0f && onStopSide(bus.doors[d], stop))
            door = static_cast<int>(d);
    // Those aboard and those coming to the door are counted together against the capacity. With
    // room for 70, 66 aboard and 3 coming, one more may join the queue and the next stays waiting.
    int aboard = onBoard();
    int coming = 0;
    for (const Passenger& p : _people)
        if (p.from == stop && (p.state == PS_TO_DOOR || p.state == PS_BOARDING))
            ++coming;
    // Those in the doorway when the door shuts or the bus goes step back.
    for (Passenger& p : _people)
    {
        if (p.from != stop || (p.state != PS_TO_DOOR && p.state != PS_BOARDING))
            continue;
        // A changed door counts like a closed one: the person goes back to waiting and may join
        // the new queue.
        if (door < 0 || p.door != door)
        {
            p.state = PS_WAITING;
            p.target = p.home;
            p.door = -1;
        }
    }
    if (door < 0)
        return;
    const PassengerDoorState& d = bus.doors[static_cast<size_t>(door)];
    if (d.openFor < kDoorSettle)
    {
        // The leaf is still swinging; people get ready.
        for (const Passenger& p : _people)
            if (p.from == stop && p.state == PS_WAITING && aboard + coming < bus.capacity)
                _busy = true;
        return;
    }
    // Into the queue, first come first served, while there is room.
    for (Passenger& p : _people)
    {
        if (p.from != stop || p.state != PS_WAITING || aboard + coming >= bus.capacity)
            continue;
        p.state = PS_TO_DOOR;
        p.door = door;
        ++coming;
    }
    // Counts only those still queueing, so once someone is in the doorway the rest move up a place
    // at the next step. The rank also names the lane: with two lanes, the first two in the queue
    // may each enter by their own.
    int rank = 0;
    const int streams = streamsOf(d);
    for (Passenger& p : _people)
    {
        if (p.from != stop || p.door != door)
            continue;
        if (p.state == PS_BOARDING)
        {
            _busy = true;
            p.timer += dt;
            const float t = std::min(1.0f, p.timer / p.doorTime);
            p.position = glm::mix(kerbPoint(d, 0.0f), d.opening, t);
            p.heading = std::atan2(-d.outward.x, -d.outward.z);
            if (p.timer >= p.doorTime)
            {
                p.state = PS_ON_BOARD;
                _events.push_back(PassengerEvent{p.id, stop, _now, p.arrival, door, true});
                p.door = -1;
            }
            continue;
        }
        if (p.state != PS_TO_DOOR)
            continue;
        _busy = true;
        p.target = kerbPoint(d, kQueueSpacing * static_cast<float>(rank));
        walk(p, dt);
        // The head of the queue goes in once the doorway is free.
        if (rank < streams && glm::length(planar(p.target - p.position)) < 0.05f)
        {
            // Lanes lie two to a door, so door 1 has entries 2 and 3. alight() reserves the same
            // entries and runs first, so boarding gets only the lanes that those getting off have
            // left free.
            float& freeAt = _doorFreeAt[static_cast<size_t>(door) * 2 + static_cast<size_t>(rank)];
            if (freeAt <= _now)
            {
                p.state = PS_BOARDING;
                p.timer = 0.0f;
                freeAt = _now + p.doorTime;
            }
        }
        ++rank;
    }
}

// Uses each open alighting door on the stop's side, where board() uses just one for getting on.
// People already in a doorway are moved first, then free lanes are filled from those on board who
// are due off.
void Passengers::alight(const BusAtStop& bus, float dt)
{
    const int stop = bus.stop;
    const bool last = static_cast<size_t>(stop) + 1 == _line.stops.size();
    for (size_t di = 0; di < bus.doors.size(); ++di)
    {
        const PassengerDoorState& d = bus.doors[di];
        if (!d.alighting || d.openFor < 0.0f || !onStopSide(d, stop))
            continue;
        // A door that is for both ways lets people off before anyone on.
        int inDoorway = 0;
        for (Passenger& p : _people)
        {
            if (p.state != PS_ALIGHTING || p.door != static_cast<int>(di))
                continue;
            // Someone who gets out in this step still counts as in the doorway, so a single-lane
            // door lets the next one in at the following step at the earliest.
            ++inDoorway;
            _busy = true;
            p.timer += dt;
            const float time = p.doorTime * kAlightingShare;
            p.position = glm::mix(d.opening, kerbPoint(d, 0.0f), std::min(1.0f, p.timer / time));
            p.heading = std::atan2(d.outward.x, d.outward.z);
            if (p.timer >= time)
            {
                p.state = PS_LEAVING;
                _events.push_back(PassengerEvent{p.id, stop, _now, p.arrival, static_cast<int>(di), false});
                p.timer = 0.0f;
                // Off along the pavement, away from the bus's doors.
                const glm::vec2 side(d.outward.x, d.outward.z);
                // Even and odd ids go opposite ways, for 4.2 to 7 m, so a group spreads out. Id 7
                // is odd and 7 % 5 is 2, which gives 7 * 0.8 = 5.6 m in the negative direction.
                const float along = (p.id % 2 == 0 ? 1.0f : -1.0f) * (kWalkOff * (0.6f + 0.1f * static_cast<float>(p.id % 5)));
                p.target = p.position + glm::vec3(side.x, 0.0f, side.y) * 1.6f + glm::vec3(-side.y, 0.0f, side.x) * along;
            }
        }
        if (d.openFor < kDoorSettle)
        {
            for (const Passenger& p : _people)
                if (p.state == PS_ON_BOARD && (p.to == stop || last))
                    _busy = true;
            continue;
        }
        const int streams = streamsOf(d);
        for (Passenger& p : _people)
        {
            // At the last stop everyone on board gets off, whatever their destination. A person
            // taken by one door is no longer PS_ON_BOARD, so the next door passes over them.
            if (p.state != PS_ON_BOARD || (p.to != stop && !last))
                continue;
            _busy = true;
            if (inDoorway >= streams)
                break;
            for (int k = 0; k < streams; ++k)
            {
                float& freeAt = _doorFreeAt[di * 2 + static_cast<size_t>(k)];
                if (freeAt > _now)
                    continue;
                p.state = PS_ALIGHTING;
                p.door = static_cast<int>(di);
                p.timer = 0.0f;
                p.position = d.opening;
                freeAt = _now + p.doorTime * kAlightingShare;
                ++inDoorway;
                // The first person off at the requested stop settles the request; one that has not
                // rung yet is dropped too.
                if (_requestFor == stop)
                {
                    _requested = false;
                    _requestFor = -1;
                }
                break;
            }
        }
    }
}

void Passengers::step(float dt, float now, const BusAtStop& bus)
{
    _now = now;
    _rang = false;
    _busy = false;
    _atStop = bus.stop;
    // Only ever grows, and new lanes start at 0, which is free from the trip's start. Reservations
    // are found by door index, so the bus must list its doors in the same order at each step.
    if (_doorFreeAt.size() < bus.doors.size() * 2)
        _doorFreeAt.resize(bus.doors.size() * 2, 0.0f);

    // Arrivals up to now, while there is room in the world for them.
    for (size_t i = 0; i + 1 < _streams.size(); ++i)
    {
        // A stop can be due several people at once, above all at the first step: with departure
        // 120, headway 600 and a first gap of 30 s, the first is due at -450 and is recorded as
        // arriving at 0. When the world is full the stream just waits, and those held back later
        // come in with the times they were due.
        StopStream& stream = _streams[i];
        while (stream.next <= now && _people.size() < kMaxPassengers)
        {
            arrive(static_cast<int>(i), std::max(0.0f, stream.next));
            stream.next += nextGap(stream.random, _line.stops[i].rate);
        }
    }
    // Rings in one step only: _requested stays set until someone gets off at that stop or the bus
    // departs.
    if (_requestFor >= 0 && !_requested && now >= _requestAt)
    {
        _requested = true;
        _rang = true;
    }

    if (bus.stop >= 0)
    {
        alight(bus, dt);
        // Everyone due off is off before anyone gets on through a door for both.
        board(bus, dt);
    }
    else
    {
        for (Passenger& p : _people)
            if (p.state == PS_TO_DOOR || p.state == PS_BOARDING)
            {
                p.state = PS_WAITING;
                p.target = p.home;
                p.door = -1;
            }
            else if (p.state == PS_ALIGHTING)
            {
                // The bus left with someone in the doorway: they are out.
                p.state = PS_LEAVING;
                // The event takes the passenger's own destination, because bus.stop no longer
                // names a stop here. With the target at their own position they are gone before
                // this step ends.
                _events.push_back(PassengerEvent{p.id, p.to, now, p.arrival, p.door, false});
                p.target = p.position;
            }
    }
    for (Passenger& p : _people)
    {
        if (p.state == PS_WAITING)
            walk(p, dt);
        else if (p.state == PS_LEAVING)
        {
            walk(p, dt);
            p.timer += dt;
            // The longest way off is about 7.2 m, some 6.5 s at the slowest walk of 1.1 m/s, so
            // the 20 s limit only catches someone who does not arrive.
            if (glm::length(planar(p.target - p.position)) < 0.05f || p.timer > 20.0f)
                p.state = PS_GONE;
        }
    }
    // The gone are forgotten, but their counts are kept in the score.
    _people.erase(std::remove_if(_people.begin(), _people.end(), [](const Passenger& p) { return p.state == PS_GONE; }),
                  _people.end());
}

void Passengers::departed(int stop, float now)
{
    const int next = stop + 1;
    _requested = false;
    _requestFor = -1;
    if (static_cast<size_t>(next) >= _line.stops.size())
        return;
    float first = -1.0f;
    for (Passenger& p : _people)
    {
        if (p.state != PS_ON_BOARD)
            continue;
        // A rider whose stop was missed is sent on to the next one and counted, again at each
        // further stop missed.
        if (p.to <= stop)
        {
            p.to = next;
            ++_carriedPast;
        }
        // The quickest of those getting off next decides the bell: with delays of 7 and 4 s and a
        // departure at 100, it rings at 104.
        if (p.to == next && (first < 0.0f || p.requestDelay < first))
            first = p.requestDelay;
    }
    // At the line's end everyone gets off: nobody asks.
    if (first >= 0.0f && static_cast<size_t>(next) + 1 < _line.stops.size())
    {
        _requestFor = next;
        _requestAt = now + first;
    }
}

// Someone getting off still takes up a place until out of the door. Those getting on are not
// counted here; board() adds them itself.
int Passengers::onBoard() const
{
    int count = 0;
    for (const Passenger& p : _people)
        if (p.state == PS_ON_BOARD || p.state == PS_ALIGHTING)
            ++count;
    return count;
}

bool Passengers::wantsToAlight(int stop) const
{
    const bool last = stop >= 0 && static_cast<size_t>(stop) + 1 == _line.stops.size();
    for (const Passenger& p : _people)
        if (p.state == PS_ON_BOARD && (p.to == stop || last))
            return true;
    return false;
}

// Someone already in the doorway is no longer counted as waiting.
bool Passengers::waitingAt(int stop) const
{
    for (const Passenger& p : _people)
        if (p.from == stop && (p.state == PS_WAITING || p.state == PS_TO_DOOR))
            return true;
    return false;
}

// Counted from the event log, since people are erased from _people once they have walked off.
int Passengers::boardedAt(int stop) const
{
    return static_cast<int>(std::count_if(_events.begin(), _events.end(),
                                          [stop](const PassengerEvent& e) { return e.boarded && e.stop == stop; }));
}

int Passengers::alightedAt(int stop) const
{
    return static_cast<int>(std::count_if(_events.begin(), _events.end(),
                                          [stop](const PassengerEvent& e) { return !e.boarded && e.stop == stop; }));
}
