#include "line/TripScore.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "line/Line.h"

namespace
{
// Accelerations are measured over this many seconds.
// A quarter of a second at 60 steps a second.
constexpr size_t kSamples = 16;
// Samples are taken at least a full simulation step apart. The frame loop
// ends each frame with a short step, whose speed reading carries the springs'
// rocking (up to some 0.14 m/s at a standstill); sampled too, it read as
// jerk over a shorter window, so that at software-rendered frame rates a bus
// standing at a stop lost most of its score to jerk.
constexpr float kSampleInterval = 0.999f / 60.0f;

const char* outcomeText(StopOutcome outcome)
{
    switch (outcome)
    {
    case SO_SERVED:
        return "served";
    case SO_PASSED:
        return "passed";
    case SO_MISSED:
        return "MISSED";
    case SO_AHEAD:
        break;
    }
    return "not reached";
}

std::string tripClock(int startClock, float seconds)
{
    return formatClock(startClock + static_cast<int>(std::lround(seconds)));
}
}  // namespace

int punctualityPoints(float deviation)
{
    const float d = std::round(deviation);
    if (d >= -10.0f && d <= 60.0f)
        return 10;
    const float lost = d < -10.0f ? (-10.0f - d) / 6.0f : (d - 60.0f) / 18.0f;
    return std::max(0, 10 - static_cast<int>(std::ceil(lost)));
}

TripScore::TripScore(const Line& line)
{
    _stops.resize(line.stops.size());
    for (size_t i = 0; i < line.stops.size(); ++i)
        _stops[i].scheduled = line.stops[i].departure;
    _speeds.resize(kSamples * 2, 0.0f);
    _accelerations.resize(kSamples * 2, 0.0f);
}

void TripScore::measureMotion(float dt, float forwardSpeed, float yawRate)
{
    if (dt <= 0.0f)
        return;
    _time += dt;
    _sinceSample += dt;
    if (_sinceSample < kSampleInterval)
        return;
    // The seconds beyond a limit are counted by the time since the last
    // sample, so the steps skipped between samples still count.
    const float interval = _sinceSample;
    _sinceSample = 0.0f;
    // Rings of (time, value): once a ring has gone round, the slot after
    // the newest holds the oldest sample, which the newest is measured
    // against.
    const size_t slot = _sample % kSamples;
    const size_t oldest = (_sample + 1) % kSamples;
    _speeds[slot * 2] = _time;
    _speeds[slot * 2 + 1] = forwardSpeed;
    float longitudinal = 0.0f;
    const bool speedsRound = _sample + 1 >= kSamples;
    if (speedsRound)
        longitudinal = (forwardSpeed - _speeds[oldest * 2 + 1]) / std::max(1.0e-3f, _time - _speeds[oldest * 2]);
    _accelerations[slot * 2] = _time;
    _accelerations[slot * 2 + 1] = longitudinal;
    float jerk = 0.0f;
    if (_sample + 2 >= 2 * kSamples)
        jerk = (longitudinal - _accelerations[oldest * 2 + 1]) / std::max(1.0e-3f, _time - _accelerations[oldest * 2]);
    ++_sample;

    const float lateral = forwardSpeed * yawRate;
    _comfort.maxLongitudinal = std::max(_comfort.maxLongitudinal, std::fabs(longitudinal));
    _comfort.maxLateral = std::max(_comfort.maxLateral, std::fabs(lateral));
    _comfort.maxJerk = std::max(_comfort.maxJerk, std::fabs(jerk));
    if (std::fabs(longitudinal) > kComfortLongitudinal)
        _comfort.longitudinalSeconds += interval;
    if (std::fabs(lateral) > kComfortLateral)
        _comfort.lateralSeconds += interval;
    if (std::fabs(jerk) > kComfortJerk)
        _comfort.jerkSeconds += interval;
}

int TripScore::total() const
{
    int score = 0;
    for (const StopRecord& s : _stops)
    {
        score += s.points + s.boarded + s.alighted - 2 * s.leftBehind;
        if (s.outcome == SO_MISSED)
            score -= 20;
    }
    score -= static_cast<int>(std::floor(_comfort.longitudinalSeconds + _comfort.lateralSeconds + _comfort.jerkSeconds));
    score -= 10 * (_doorsAwayFromStop + _doorsWhileMoving) + 15 * _collisions;
    return score;
}

std::vector<std::string> TripScore::report(const Line& line, int startClock, float tripSeconds) const
{
    std::vector<std::string> out;
    char text[256];
    std::snprintf(text, sizeof text, "Trip report: line %s to %s, %s to %s", line.number.c_str(),
                  line.destination.c_str(), tripClock(startClock, 0.0f).c_str(),
                  tripClock(startClock, tripSeconds).c_str());
    out.push_back(text);
    for (size_t i = 0; i < _stops.size() && i < line.stops.size(); ++i)
    {
        const StopRecord& s = _stops[i];
        const bool last = i + 1 == _stops.size();
        std::string when = "-";
        if (s.outcome == SO_SERVED)
            when = (last ? "arr " : "dep ") + tripClock(startClock, last ? s.arrival : s.departure) + " " +
                   formatDeviation(s.deviation);
        std::snprintf(text, sizeof text, "%2zu %-16s due %s  %-22s %-8s on %2d off %2d%s", i + 1,
                      line.stops[i].name.c_str(), tripClock(startClock, s.scheduled).c_str(), when.c_str(),
                      outcomeText(s.outcome), s.boarded, s.alighted,
                      s.leftBehind > 0 ? ("  left behind " + std::to_string(s.leftBehind)).c_str() : "");
        out.push_back(text);
    }
    std::snprintf(text, sizeof text,
                  "Ride: %.1f s above %.1f m/s2 along, %.1f s above %.1f m/s2 across, %.1f s above %.1f m/s3 jerk "
                  "(most %.1f, %.1f, %.1f)",
                  _comfort.longitudinalSeconds, kComfortLongitudinal, _comfort.lateralSeconds, kComfortLateral,
                  _comfort.jerkSeconds, kComfortJerk, _comfort.maxLongitudinal, _comfort.maxLateral, _comfort.maxJerk);
    out.push_back(text);
    std::snprintf(text, sizeof text, "Doors opened away from a stop: %d, while moving: %d; collisions: %d",
                  _doorsAwayFromStop, _doorsWhileMoving, _collisions);
    out.push_back(text);
    int onTime = 0, served = 0, passengers = 0;
    for (const StopRecord& s : _stops)
    {
        onTime += s.points == 10 && s.outcome == SO_SERVED ? 1 : 0;
        served += s.outcome == SO_SERVED ? 1 : 0;
        passengers += s.boarded;
    }
    std::snprintf(text, sizeof text, "Stops served %d of %zu, %d on time; %d passengers; score %d", served,
                  _stops.size(), onTime, passengers, total());
    out.push_back(text);
    return out;
}
