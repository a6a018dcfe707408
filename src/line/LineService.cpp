/*
 * Keeps at most one trip going and passes its results to the scene, the bus and the sound manager.
 * Choosing a line replaces the trip; from then on drive() sets the controls before the physics
 * step, update() advances the trip after it and turns that step's events into the bell and an
 * announcement, and show() hands the passengers to the crowd. Without a trip these three do
 * nothing. Announcement sounds are kept by file name and reused across trips.
 */
#include "line/LineService.h"

#include <algorithm>

#include "line/Line.h"
#include "line/LineRun.h"
#include "line/PassengerCrowd.h"
#include "resources/DataPath.h"
#include "resources/Log.h"
#include "scene/SceneManager.h"
#include "scene/SceneObject.h"
#include "sound/SoundComponent.h"
#include "sound/SoundManager.h"
#include "vehicle/Bus.h"

namespace
{
// Where the announcements are heard from: the ceiling halfway along.
const glm::vec3 kSpeakerPosition(0.0f, 2.6f, 0.0f);
// The autopilot takes the bus only this near the line's path.
constexpr float kTakeOverDistance = 8.0f;
}  // namespace

LineService::LineService(SceneManager* scene, SoundManager* sound, PhysicsManager* physics, Bus* bus,
                         std::string mapName)
    : _scene(scene), _sound(sound), _physics(physics), _bus(bus), _mapName(std::move(mapName))
{
    if (!_mapName.empty())
        _numbers = mapLineNumbers(_mapName);
}

LineService::~LineService()
{
    // The crowd's objects first, then the speaker with its sounds (the scene
    // object hands them back to the sound manager).
    _crowd.reset();
    _run.reset();
    if (_scene != nullptr && _speaker != nullptr)
        _scene->removeSceneObject(_speaker);
}

bool LineService::choose(const std::string& number, int startClock, uint32_t seed)
{
    // The old trip goes first, so a failure further down leaves no trip rather than the previous
    // one. Failure drops the crowd as well, while a successful change of line keeps it with its
    // loaded models.
    _run.reset();
    _seed = seed;
    if (number.empty() || _scene == nullptr || _bus == nullptr)
    {
        _crowd.reset();
        return false;
    }
    Line line;
    if (!loadLine(_mapName, number, _scene->getRoadCentreLines(), line))
    {
        _crowd.reset();
        return false;
    }
    // A start of 0 is midnight and is kept; only a negative one falls back to the line's own time.
    const int clock = startClock >= 0 ? startClock : line.startTime;
    _run = std::make_unique<LineRun>(line, _bus, _physics, seed, clock);
    if (!_crowd)
        _crowd = std::make_unique<PassengerCrowd>(_scene);
    logLine("Line ", line.number, " to ", line.destination, ": ", line.stops.size(), " stops, ",
            static_cast<int>(line.path.length()), " m, starting ", formatClock(clock));
    return true;
}

void LineService::chooseNext()
{
    std::string current = _run ? _run->line().number : "";
    std::string next;
    if (!_numbers.empty())
    {
        auto at = std::find(_numbers.begin(), _numbers.end(), current);
        if (current.empty())
            next = _numbers.front();
        else if (at != _numbers.end() && at + 1 != _numbers.end())
            next = *(at + 1);
    }
    if (next.empty())
    {
        if (_run)
            _run->setAutopilot(false);
        _run.reset();
        _crowd.reset();
        logLine("No line");
        return;
    }
    choose(next, -1, _seed);
}

void LineService::toggleAutopilot()
{
    if (!_run)
        return;
    if (_run->autopilotDriving())
    {
        _run->setAutopilot(false);
        logLine("Autopilot off: the driver has the bus");
        return;
    }
    // The error is read straight after locate() and taken without its sign: 9 m off to either side
    // is refused, exactly 8 m is still accepted.
    _run->autopilot().locate();
    const float off = std::fabs(_run->autopilot().lateralError());
    if (off > kTakeOverDistance)
    {
        logLine("Autopilot: the bus is ", off, " m off line ", _run->line().number, "'s way; drive it there first");
        return;
    }
    _run->setAutopilot(true);
    logLine("Autopilot on: it drives line ", _run->line().number);
}

bool LineService::autopilotDriving() const
{
    return _run && _run->autopilotDriving();
}

void LineService::drive(float dt)
{
    if (_run)
        _run->drive(dt);
}

void LineService::update(float dt)
{
    if (!_run)
        return;
    _run->update(dt);
    // Both are events of the step just made, so they are read after each update; a later read
    // would miss a ring, which the passengers clear at their next step.
    if (_run->requestRang() && _bus != nullptr)
        _bus->ringStopRequest();
    if (_run->announced() >= 0)
        playAnnouncement(_run->announced());
}

void LineService::show()
{
    if (_run && _crowd)
        _crowd->show(_run->passengers());
}

void LineService::playAnnouncement(int stop)
{
    if (_sound == nullptr || _scene == nullptr || _bus == nullptr || _bus->getSceneObject() == nullptr)
        return;
    const Line& line = _run->line();
    if (stop < 0 || static_cast<size_t>(stop) >= line.stops.size())
        return;
    const std::string& file = line.stops[static_cast<size_t>(stop)].announcement;
    if (file.empty() || !isInsideDataFolder(file))
        return;
    if (_speaker == nullptr)
    {
        // Made once, at the first announcement, and hung under the bus's object, so that its
        // position is relative to the bus and moves with it.
        _speaker = _scene->addSceneObject("announcements");
        _speaker->setPosition(kSpeakerPosition);
        _bus->getSceneObject()->addChild(_speaker);
    }
    auto found = _announcements.find(file);
    SoundComponent* sound = nullptr;
    if (found == _announcements.end())
    {
        // Loaded when first announced, so a line that is never driven costs
        // nothing; a file that cannot be used is said so by the sound loader
        // and stays silent.
        sound = _sound->addSoundComponent(new SoundComponent(file, ST_VEHICLE, false));
        _speaker->addComponent(sound);
        _announcements.emplace(file, sound);
    }
    else
    {
        sound = found->second;
    }
    // Stops this sound along with the others before playing it, so that two announcements do not
    // overlap.
    for (auto& other : _announcements)
        other.second->stop();
    sound->play();
}
