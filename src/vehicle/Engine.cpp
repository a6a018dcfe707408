#include "vehicle/Engine.h"

#include <algorithm>
#include <cmath>

#include <tinyxml2.h>

#include "resources/DataFile.h"

namespace
{
// Segment indices of the original data format are 8-bit counters; a longer
// curve is cut here rather than read past what a segment index can reach.
constexpr size_t kMaxPoints = 128;

const DataFileKind kEngineFile = {"Engine", "Engine element not found! Is it correct engine file?",
                                  "the engine has no torque curve", false};
}  // namespace

Engine::Engine(std::string name)
{
    loadData(name);
    calculateTorqueLine();
}

void Engine::loadData(std::string name)
{
    DataFile file;
    if (!file.open("Parts/", name + ".xml", kEngineFile))
        return;
    const tinyxml2::XMLElement* root = file.root();
    // Logged after the points, where the engine's summary stands.
    const DataFile::Description description = file.readDescription();

    // A refused path is treated as no sound at all: the bus then creates no
    // engine sound component.
    if (const tinyxml2::XMLElement* sound = root->FirstChildElement("Sound"))
        _soundFilename = dataFilePath("Parts/", DataFile::text(sound, "file"));
    logLine("Engine sound: ", _soundFilename);

    if (const tinyxml2::XMLElement* points = root->FirstChildElement("Points"))
    {
        logLine("Point count: ", DataFile::text(points, "count"));
        for (const tinyxml2::XMLElement* p = points->FirstChildElement("Point"); p != nullptr;
             p = p->NextSiblingElement("Point"))
        {
            if (_torqueCurve.size() == kMaxPoints)
            {
                file.report("more than ", kMaxPoints, " points; the rest are ignored");
                break;
            }
            point value{DataFile::number(p, "rpm"), DataFile::number(p, "torque")};
            // A point that does not rise in rpm would make a segment of
            // infinite slope, and its NaN torque would reach the wheels.
            if (!_torqueCurve.empty() && !(value.rpm > _torqueCurve.back().rpm))
            {
                file.report("point at ", value.rpm, " rpm does not rise above ", _torqueCurve.back().rpm,
                            " rpm; ignored");
                continue;
            }
            _torqueCurve.push_back(value);
            _maxRPM = value.rpm;
        }
    }
    else
    {
        file.report("no Points element; the engine has no torque curve");
    }

    logLine("*** ENGINE DATA ***");
    description.log("Model: ");
    logLine("Point count: ", _torqueCurve.size());
    if (_torqueCurve.size() < 2)
        file.report("fewer than two points; the engine gives no torque");
}

void Engine::calculateTorqueLine()
{
    _torqueLineParams.clear();
    for (size_t i = 0; i + 1 < _torqueCurve.size(); ++i)
    {
        const point& a = _torqueCurve[i];
        const point& b = _torqueCurve[i + 1];
        const float slope = (b.torque - a.torque) / (b.rpm - a.rpm);
        _torqueLineParams.push_back(params{slope, a.torque - slope * a.rpm});
    }
}

float Engine::getIdleRPM() const
{
    return _torqueCurve.empty() ? 0.0f : _torqueCurve.front().rpm;
}

void Engine::turnOn()
{
    _isRunning = true;
    _currentRPM = getIdleRPM();
}

void Engine::turnOff()
{
    _isRunning = false;
    _currentRPM = 0.0f;
}

void Engine::throttleUp()
{
    if (_throttle < 1.0f)
        _throttle += 0.05f;
    else
        _throttle = 1.0f;
}

void Engine::throttleDown()
{
    if (_throttle > 0.0f)
        _throttle -= 0.05f;
    else
        _throttle = 0.0f;
}

float Engine::getMaxTorque() const
{
    return torqueAt(_currentRPM);
}

float Engine::torqueAt(float rpm) const
{
    if (_torqueCurve.empty() || rpm < _torqueCurve.front().rpm)
        return 0.0f;
    float torque = 0.0f;
    // At a shared point the later segment wins. The torque is taken between
    // the segment's two points in double precision rather than from its
    // float slope and intercept: points a hair apart, or far apart at the
    // ends of the float range, overflow those to infinities whose sum is
    // NaN. A weighted mean of two floats always lies between them.
    for (size_t i = 0; i < _torqueLineParams.size(); ++i)
    {
        const point& a = _torqueCurve[i];
        const point& b = _torqueCurve[i + 1];
        if (a.rpm <= rpm && rpm <= b.rpm)
        {
            const double t = (double(rpm) - a.rpm) / (double(b.rpm) - a.rpm);
            torque = static_cast<float>(double(a.torque) * (1.0 - t) + double(b.torque) * t);
        }
    }
    return torque;
}

void Engine::update(float dt)
{
    if (_isRunning)
    {
        if (_throttle > 0.0f)
        {
            // A step ends at the limit, not past it: beyond the curve's
            // last point the engine would give no torque at all.
            if (_currentRPM < _maxRPM)
                _currentRPM = std::min(_currentRPM + _throttle * 1000.0f * dt, _maxRPM);
            else
                _currentRPM = _maxRPM;
        }
        else
        {
            // Likewise below idle, where the curve gives nothing either.
            if (_currentRPM > getIdleRPM())
                _currentRPM = std::max(_currentRPM - 1000.0f * dt, getIdleRPM());
            else
                _currentRPM = getIdleRPM();
        }
    }
    _currentTorque = getMaxTorque();
}

void Engine::setRPM(float wheelSpeed, float gearRatio)
{
    if (!_isRunning)
        return;
    const float rpm = std::fabs(gearRatio) * wheelSpeed * 5.45f * 60.0f / 3.14f;
    const float idle = getIdleRPM();
    if (idle < rpm && rpm < _maxRPM)
        _currentRPM = rpm;
    else if (rpm < idle)
        _currentRPM = idle;
    else if (rpm > _maxRPM)
        _currentRPM = _maxRPM;
}

void Engine::runAt(float rpm, float torque)
{
    if (!_isRunning)
        return;
    _currentRPM = std::min(_maxRPM, std::max(getIdleRPM(), rpm));
    _currentTorque = torque;
}
