// The fittings of a city bus beyond the design: reading their elements of
// the configuration file, and the indicators, hazard lights and kneeling
// that every step moves on.
#include <algorithm>
#include <cmath>
#include <cstring>

#include <tinyxml2.h>

#include "Graphics/GraphicsManager.h"
#include "Graphics/RModel.h"
#include "Graphics/RenderObject.h"
#include "physics/ConstraintHinge2.h"
#include "resources/DataFile.h"
#include "resources/DataPath.h"
#include "scene/SceneManager.h"
#include "scene/SceneObject.h"
#include "sound/SoundComponent.h"
#include "sound/SoundManager.h"
#include "vehicle/Bus.h"
#include "vehicle/ConfigFigure.h"
#include "vehicle/DriveFactors.h"

namespace
{
// The steering angle (radians) past which a turn counts as made, and the
// one within which the steering has come back: the indicator then cancels.
constexpr float kTurnMade = 0.2f;
constexpr float kTurnBack = 0.05f;
// A bus has a dozen indicator lamps at most; a file naming thousands would
// only fill the scene with objects.
constexpr int kMaxLamps = 64;

}  // namespace

void Bus::readBrakes(const tinyxml2::XMLElement* element)
{
    // The path only names the file in log lines; nothing is opened here.
    const std::string file = _busFolder + "config.xml";
    _brakes.present = true;
    // A missing torque gets its own line because configFigure returns its fallback silently, and
    // that fallback is 0. The figures after it fall back to the values _brakes already holds.
    if (element->Attribute("torque") == nullptr)
        logFileProblem(file, file, ": brakes without a torque; the brakes hold nothing");
    _brakes.torque = configFigure(file, element, "torque", 0.0f, 1000.0f, 0.0f);
    _brakes.rise = configFigure(file, element, "rise", 0.05f, 10.0f, _brakes.rise);
    _brakes.service = configFigure(file, element, "service", 0.05f, 1.0f, _brakes.service);
    _brakes.retarderTravel = configFigure(file, element, "retarderTravel", 0.0f, 0.9f, _brakes.retarderTravel);
}

void Bus::readStopBrake(const tinyxml2::XMLElement* element)
{
    const std::string file = _busFolder + "config.xml";
    _stopBrakeFigures.present = true;
    _stopBrakeFigures.doorSpeed = configFigure(file, element, "doorSpeed", 0.0f, 50.0f, _stopBrakeFigures.doorSpeed);
    // The sound is placed where the driver's position stands now, so that position has to be set
    // before this element is read.
    const glm::vec3 cab = _driverPosition;
    _refusedSound = addBusSound(DataFile::text(element, "refusedSound"), "doorChimeSound", cab);
}

void Bus::readKneeling(const tinyxml2::XMLElement* element)
{
    const std::string file = _busFolder + "config.xml";
    _kneeling.present = true;
    // Only "left" gives 1; a missing or unknown side gives 0. Lamps are numbered the other way
    // round, with 0 for left.
    _kneeling.side = std::strcmp(DataFile::text(element, "side"), "left") == 0 ? 1 : 0;
    _kneeling.depth = configFigure(file, element, "depth", 0.0f, 0.2f, _kneeling.depth);
    // The lower bound keeps the time above zero, since updateFittings divides the depth by it.
    _kneeling.time = configFigure(file, element, "time", 0.1f, 20.0f, _kneeling.time);
    _kneeling.maxSpeed = configFigure(file, element, "maxSpeed", 0.0f, 20.0f, _kneeling.maxSpeed);
    _kneelSound = addBusSound(DataFile::text(element, "sound"), "kneelingSound",
                              glm::vec3(_kneeling.side == 0 ? -1.2f : 1.2f, 0.5f, 3.3f));
}

void Bus::readIndicators(const tinyxml2::XMLElement* element)
{
    const std::string file = _busFolder + "config.xml";
    // Flashes per minute: updateFittings turns them into a period of 60 / rate seconds, so the
    // range gives 1 to 0.5 seconds.
    _flashRate = configFigure(file, element, "rate", 60.0f, 120.0f, _flashRate);
    _relaySound = addBusSound(DataFile::text(element, "sound"), "indicatorRelay", _driverPosition);
    int count = 0;
    for (const tinyxml2::XMLElement* lamp = element->FirstChildElement("lamp"); lamp != nullptr;
         lamp = lamp->NextSiblingElement("lamp"))
    {
        if (count == kMaxLamps)
        {
            logFileProblem(file, file, ": more than ", kMaxLamps, " indicator lamps; the rest are left out");
            break;
        }
        // The index has to match the loop in updateFittings, where 0 is lit as IND_LEFT and 1 as
        // IND_RIGHT. Anything but "right" counts as left.
        const int side = std::strcmp(DataFile::text(lamp, "side"), "right") == 0 ? 1 : 0;
        RModel* model = loadBusModel(DataFile::text(lamp, "model"), _texturePath);
        if (model == nullptr)
            continue;
        // The count goes up only once a model has loaded, so a lamp that fails neither uses up the
        // limit nor leaves a gap in the names.
        SceneObject* object = _sceneManager->addSceneObject("indicatorLamp" + std::to_string(count++));
        RenderObject* render = GraphicsManager::getInstance()->addRenderObject(new RenderObject(model));
        object->addComponent(render);
        object->setPosition(DataFile::vec3(lamp, "position"));
        _sceneObject->addChild(object);
        // Lamps start dark; updateFittings sets them at each step from then on.
        render->setIsActive(false);
        _indicatorLamps[side].push_back(render);
    }
}

void Bus::readPassengers(const tinyxml2::XMLElement* element)
{
    const std::string file = _busFolder + "config.xml";
    _passengers.present = true;
    // The cast drops the fraction, so 45.9 gives 45.
    _passengers.capacity = static_cast<int>(configFigure(file, element, "capacity", 0.0f, 500.0f, 60.0f));
    _requestSound = addBusSound(DataFile::text(element, "requestSound"), "stopRequestBell", _driverPosition);
    for (const tinyxml2::XMLElement* door = element->FirstChildElement("door"); door != nullptr;
         door = door->NextSiblingElement("door"))
    {
        if (_passengers.doors.size() == 16)
        {
            logFileProblem(file, file, ": more than 16 passenger doors; the rest are left out");
            break;
        }
        PassengerDoor entry;
        // The group is the number 1 to 9 itself, not the character '1' to '9'.
        entry.group = static_cast<char>(configFigure(file, door, "group", 1.0f, 9.0f, 1.0f));
        entry.position = DataFile::vec3(door, "position");
        entry.width = configFigure(file, door, "width", 0.5f, 3.0f, 1.0f);
        const char* use = DataFile::text(door, "use");
        // Each one-way use clears the opposite flag. A missing use leaves the entry as it was
        // built, without a log line, while an unknown word is logged.
        if (std::strcmp(use, "in") == 0)
            entry.alighting = false;
        else if (std::strcmp(use, "out") == 0)
            entry.boarding = false;
        else if (*use != '\0' && std::strcmp(use, "both") != 0)
            logFileProblem(file, file, ": passenger door use \"", use, "\" is not in, out or both; both is used");
        _passengers.doors.push_back(entry);
    }
    if (_passengers.doors.empty())
        logFileProblem(file, file, ": passengers without a door; nobody can board");
}

// Returns null for an empty name or a sound that cannot be added, which playSound accepts, so
// callers store the result unchecked. The scene object is made only once there is a sound to
// carry.
SoundComponent* Bus::addBusSound(const char* file, const std::string& objectName, glm::vec3 position)
{
    if (file == nullptr || *file == '\0')
        return nullptr;
    SoundComponent* sound = addSound(dataFilePath(_busFolder, file), false);
    if (sound == nullptr)
        return nullptr;
    SceneObject* object = _sceneManager->addSceneObject(objectName);
    object->addComponent(sound);
    object->setPosition(position);
    _sceneObject->addChild(object);
    return sound;
}

void Bus::playSound(SoundComponent* sound)
{
    if (sound == nullptr)
        return;
    // A short sound asked for again while it plays starts over: a relay
    // ticks at every flash.
    sound->stop();
    sound->play();
}

void Bus::toggleKneeling()
{
    if (!_kneeling.present)
        return;
    // The target, not the current offset, decides: a bus still on its way down is raised again by
    // a second press. Raising comes before the speed check, so it works at any speed.
    if (_kneelTarget > 0.0f)
    {
        raiseKneeling();
        return;
    }
    if (std::fabs(getSpeed()) * kKmhPerMetrePerSecond > _kneeling.maxSpeed)
        return;
    // Only the target changes here; updateFittings moves the suspension towards it step by step.
    _kneelTarget = _kneeling.depth;
    playSound(_kneelSound);
}

void Bus::raiseKneeling()
{
    // With the target already at 0 nothing happens, so repeated calls do not replay the sound.
    if (!_kneeling.present || _kneelTarget <= 0.0f)
        return;
    _kneelTarget = 0.0f;
    playSound(_kneelSound);
}

void Bus::setIndicator(Indicator side)
{
    // Asking for the side already chosen switches it off. The turn noted for the old choice is
    // forgotten, so it cannot cancel the new one.
    _indicator = _indicator == side ? IND_OFF : side;
    _turnedWithIndicator = false;
    if (_indicator != IND_OFF && !_hazard)
    {
        // A fresh indicator starts with its lamps lit.
        _flashClock = 0.0f;
        // Marked as dark so that the next updateFittings sees a change to lit and ticks the relay.
        // With the hazard lights on, the clock is left alone and their rhythm goes on unbroken.
        _flashOn = false;
    }
}

void Bus::toggleHazard()
{
    _hazard = !_hazard;
    // An indicator already flashing keeps its rhythm, and the hazard lights join it. Switching
    // them off leaves the indicator's choice in place.
    if (_hazard && _indicator == IND_OFF)
    {
        _flashClock = 0.0f;
        _flashOn = false;
    }
}

bool Bus::isIndicatorLampLit(Indicator side) const
{
    // Both sides share one flash phase; the hazard lights light both whatever the indicator says.
    if (!_flashOn || side == IND_OFF)
        return false;
    return _hazard || _indicator == side;
}

void Bus::updateFittings(float dt)
{
    _doorRefusedLeft = std::max(0.0f, _doorRefusedLeft - dt);

    // Self-cancelling: a turn the indicator's way (left is a negative
    // steering angle), then the wheels back near straight ahead.
    const Wheel* steered = nullptr;
    // The first steering wheel in the list stands for the steering; without one the indicator
    // never cancels itself.
    for (const Wheel* wheel : _wheels)
        if (wheel->steering && steered == nullptr)
            steered = wheel;
    if (_indicator != IND_OFF && steered != nullptr)
    {
        // The sign is turned so that positive means towards the indicated side. With the left
        // indicator, an angle of -0.3 gives 0.3 and notes the turn; coming back to -0.04 then
        // cancels. A swing to -0.1 notes nothing, so the indicator stays on.
        const float towards = _indicator == IND_LEFT ? -steered->currentAngle : steered->currentAngle;
        if (towards > kTurnMade)
            _turnedWithIndicator = true;
        else if (_turnedWithIndicator && std::fabs(steered->currentAngle) < kTurnBack)
        {
            _indicator = IND_OFF;
            _turnedWithIndicator = false;
        }
    }

    const bool flashing = _hazard || _indicator != IND_OFF;
    bool lit = false;
    if (flashing)
    {
        const float period = 60.0f / _flashRate;
        // Lit for the first half of each period: at 90 flashes a minute the period is 0.67
        // seconds, lit for 0.33. The clock advances after the test, so one reset to 0 gives a lit
        // first step.
        _flashClock = std::fmod(_flashClock, period);
        lit = _flashClock < 0.5f * period;
        _flashClock += dt;
    }
    // Ticks on both going lit and going dark, including when flashing ends during a lit half.
    // _flashOn must still hold the previous step's value here, and be updated before
    // isIndicatorLampLit reads it below.
    if (lit != _flashOn)
        playSound(_relaySound);
    _flashOn = lit;
    for (int side = 0; side < 2; ++side)
    {
        const bool on = isIndicatorLampLit(side == 0 ? IND_LEFT : IND_RIGHT);
        for (RenderObject* lamp : _indicatorLamps[side])
            lamp->setIsActive(on);
    }

    if (_kneeling.present && _kneelOffset != _kneelTarget)
    {
        // A depth of 0.1 over 4 seconds moves 0.025 a second, or 0.0005 in a step of 0.02 seconds.
        // The min and max land exactly on the target, which lets the inequality above end the
        // movement.
        const float step = _kneeling.depth / _kneeling.time * dt;
        _kneelOffset = _kneelOffset < _kneelTarget ? std::min(_kneelTarget, _kneelOffset + step)
                                                   : std::max(_kneelTarget, _kneelOffset - step);
        // Only the wheels on the kneeling side are moved, which tilts the bus towards it.
        for (Wheel* wheel : _wheels)
            if (wheel->side == _kneeling.side && wheel->suspension != nullptr)
                wheel->suspension->setSpringRest(_kneelOffset);
    }
}
