#include "line/Autopilot.h"

#include <algorithm>
#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "line/LinePath.h"
#include "physics/PhysicalBodyConvexHull.h"
#include "physics/PhysicalBodyCylinder.h"
#include "vehicle/Bus.h"
#include "vehicle/Door.h"
#include "vehicle/Engine.h"
#include "vehicle/Gearbox.h"

namespace
{
// At rest: slower than this, metres per second.
constexpr float kRestSpeed = 0.05f;
// The friction brake's share of the pedal that holds the bus at rest, and
// the one it stops with in the last centimetres.
constexpr float kHoldBrake = 0.3f;
constexpr float kStopBrake = 0.35f;
// The default bus slows by about 5.5 m/s² with the friction brakes full on.
constexpr float kBrakeDeceleration = 5.5f;
// How fast the pedals move at most, a second: a driver who does not stamp
// on them (the accelerator also by kPedalGain for each m/s² the bus is
// short of what is wanted). Through the retarder's travel the brake moves
// slower, for the retarder pulls hard at speed.
constexpr float kPedalRate = 0.5f;
constexpr float kPedalGain = 0.5f;
constexpr float kBrakeRate = 0.45f;
constexpr float kRetarderRate = 0.15f;
constexpr float kStopBrakeRate = 0.6f;
constexpr float kBrakeRelease = 0.8f;
constexpr float kRetarderRelease = 0.3f;
// It never floors it: enough for the steepest street at walking pace, and
// the automatic upshifts without the driven wheels breaking away.
constexpr float kPedalMost = 0.75f;
// The acceleration wanted (m/s²) above which the accelerator is pressed,
// below which the brake is, and back above which a pressed brake comes up.
constexpr float kSpeedUpFrom = 0.05f;
constexpr float kSlowDownFrom = -0.3f;
constexpr float kSlowDownTo = -0.1f;
constexpr float kBrakeGain = 0.4f;
// Stops and bends are planned with this share of the slowing it may use.
constexpr float kPlannedShare = 0.75f;
// The last of a stop is crawled at this speed (m/s), from this far (m)
// before the mark.
constexpr float kCrawl = 0.3f;
constexpr float kCrawlFrom = 1.0f;
// Wheel spin beyond this (m/s of rim speed over the bus's) takes the
// pedal back; the pedal may then rise again by this much a second. Pulling
// away at full throttle the default bus's wheels slip by about 1.4 m/s.
constexpr float kSlipAllowed = 2.5f;
constexpr float kCeilingRecovery = 0.15f;
// Seconds between the doors closing and pulling away, with the indicator on.
constexpr float kPullAwayDelay = 1.5f;
// The steering's corrections: a lateral error is taken out over about this
// many metres of travel, critically damped.
constexpr float kSettlingLength = 5.0f;

btTransform chassisTransform(const Bus* bus)
{
    return bus->getChassisBody()->getRigidBody()->getWorldTransform();
}

// As the driver does it: the same side's switch again.
void indicatorOff(Bus* bus)
{
    if (bus->getIndicator() != IND_OFF)
        bus->setIndicator(bus->getIndicator());
}

float approach(float value, float target, float step)
{
    return value < target ? std::min(target, value + step) : std::max(target, value - step);
}

}  // namespace

Autopilot::Autopilot(Bus* bus, const LinePath* path) : _bus(bus), _path(path)
{
}

void Autopilot::measureBus()
{
    if (_measured || _bus == nullptr || _bus->getChassisBody() == nullptr)
        return;
    // The axles from where the wheels stand in the bus's frame: the driven
    // wheels' mean is the rear axle, the steered wheels' the front.
    const btTransform inverse = chassisTransform(_bus).inverse();
    float rear = 0.0f, front = 0.0f;
    int rearCount = 0, frontCount = 0;
    for (size_t i = 0; i < _bus->getWheelCount(); ++i)
    {
        const Wheel* wheel = _bus->getWheel(i);
        if (wheel == nullptr || wheel->body == nullptr)
            continue;
        const btVector3 local = inverse * wheel->body->getRigidBody()->getWorldTransform().getOrigin();
        if (wheel->steering)
        {
            front += local.z();
            ++frontCount;
        }
        else
        {
            rear += local.z();
            ++rearCount;
        }
    }
    if (rearCount > 0 && frontCount > 0)
    {
        _rearAxleZ = rear / static_cast<float>(rearCount);
        _wheelBase = std::max(1.0f, front / static_cast<float>(frontCount) - _rearAxleZ);
    }
    const PassengerFigures& figures = _bus->getPassengerFigures();
    for (const PassengerDoor& door : figures.doors)
        if (door.boarding)
        {
            _frontDoor = door.position;
            _entryGroup = door.group;
            break;
        }
    _measured = true;
}

glm::vec3 Autopilot::toWorld(const glm::vec3& local) const
{
    const btVector3 p = chassisTransform(_bus) * btVector3(local.x, local.y, local.z);
    return glm::vec3(p.x(), p.y(), p.z());
}

glm::vec3 Autopilot::frontDoorPosition() const
{
    if (_bus == nullptr || _bus->getChassisBody() == nullptr)
        return glm::vec3(0.0f);
    return toWorld(_frontDoor);
}

void Autopilot::locate()
{
    if (_bus == nullptr || _bus->getChassisBody() == nullptr || _path == nullptr || _path->empty())
        return;
    measureBus();
    const glm::vec3 rear = toWorld(glm::vec3(0.0f, 0.0f, _rearAxleZ));
    const glm::vec3 door = toWorld(_frontDoor);
    // Near where it was: a path that passes the same place twice is followed
    // where the bus is on it, not where it will be again.
    if (!_located)
    {
        _rearDistance = _path->project(rear, 0.0f, std::min(_path->length(), 60.0f));
        _located = true;
    }
    else
    {
        _rearDistance = _path->project(rear, _rearDistance - 5.0f, _rearDistance + 15.0f);
    }
    _doorDistance = _path->project(door, _rearDistance, _rearDistance + 2.0f * (_frontDoor.z - _rearAxleZ) + 5.0f);
    _lateralError = _path->lateralOffset(rear, _rearDistance);
}

void Autopilot::engage()
{
    if (_bus == nullptr || _bus->getChassisBody() == nullptr || _path == nullptr || _path->empty())
        return;
    measureBus();
    locate();
    _phase = AP_STARTING;
    _phaseTime = 0.0f;
    _pedal = 0.0f;
    _brake = 0.0f;
    _acceleration = 0.0f;
    _lastSpeed = _bus->getSpeed();
    // Taken over at a stop with the doors open: carry on with the stop.
    if (_bus->isAnyDoorOpen())
    {
        _phase = AP_AT_STOP;
        _doorsOpened = true;
    }
}

void Autopilot::release()
{
    if (_phase == AP_OFF)
        return;
    _phase = AP_OFF;
    if (_bus != nullptr)
    {
        _bus->idle();
        _bus->brakeOff();
    }
}

void Autopilot::steer(float dt, float speed)
{
    // The rear axle's centre runs along a circle of curvature tan(angle) /
    // wheel base; the path's curvature a little ahead (the steering takes
    // time to wind on), less what brings the axle back onto the path.
    const float preview = 0.45f * std::max(speed, 1.0f);
    const float pathCurvature = _path->curvatureAt(_rearDistance + preview);
    const glm::vec2 along = _path->directionAt(_rearDistance);
    const btVector3 forward = chassisTransform(_bus).getBasis().getColumn(2);
    glm::vec2 heading(forward.x(), forward.z());
    const float length = glm::length(heading);
    heading = length > 0.0f ? heading / length : along;
    // Positive: the bus points to the right of the path.
    const float headingError = std::atan2(along.x * heading.y - along.y * heading.x, glm::dot(along, heading));
    const float k1 = 1.0f / (kSettlingLength * kSettlingLength);
    const float k2 = 2.0f / kSettlingLength;
    const float curvature = pathCurvature - k1 * _lateralError - k2 * std::sin(headingError);
    const float maxAngle = _bus->getMaxSteerAngle();
    const float wanted = std::clamp(std::atan(_wheelBase * curvature), -maxAngle, maxAngle);

    const Wheel* steered = nullptr;
    for (size_t i = 0; i < _bus->getWheelCount() && steered == nullptr; ++i)
        if (_bus->getWheel(i) != nullptr && _bus->getWheel(i)->steering)
            steered = _bus->getWheel(i);
    if (steered == nullptr)
        return;
    // The steering moves a fixed step a call: within half of one it stays.
    const float halfStep = 0.26f * dt;
    if (wanted > steered->currentAngle + halfStep)
        _bus->turnRight(dt);
    else if (wanted < steered->currentAngle - halfStep)
        _bus->turnLeft(dt);
}

float Autopilot::targetSpeed(const AutopilotTask& task, float speed, bool* stopping) const
{
    // The slowest the bends and the path's limits ahead allow, given the
    // distance left to slow down in: planned with some of the slowing held
    // back, for the brakes take time to come on.
    const float decel = kPlannedShare * std::max(0.3f, _settings.deceleration);
    const float horizon = speed * speed / (2.0f * decel) + 20.0f;
    const float centre = _rearDistance + 0.5f * _wheelBase;
    float target = 1.0e6f;
    for (float ahead = 0.0f; ahead <= horizon; ahead += 2.0f)
    {
        const float s = centre + ahead;
        if (s > _path->length())
            break;
        float allowed = _path->speedLimitAt(s) * _settings.speedFactor;
        const float bend = std::fabs(_path->curvatureAt(s));
        if (bend > 1.0e-4f)
            allowed = std::min(allowed, std::sqrt(_settings.lateralAcceleration / bend));
        target = std::min(target, std::sqrt(allowed * allowed + 2.0f * decel * ahead));
    }
    // The path's end, and the stop: down to a crawl 30 cm before the mark,
    // which the last of the brake takes out.
    float end = _path->length() - 2.0f - (_doorDistance - _rearDistance);
    if (task.stopAt >= 0.0f)
        end = std::min(end, task.stopAt);
    const float left = end - _doorDistance;
    const float approach = left > kCrawlFrom ? std::sqrt(kCrawl * kCrawl + 2.0f * decel * (left - kCrawlFrom)) : kCrawl;
    if (stopping != nullptr)
        *stopping = approach < target && left > kCrawlFrom;
    return std::max(0.0f, std::min(target, approach));
}

float Autopilot::brakePedal(float friction) const
{
    // The first travel of the pedal works the retarder alone, which fades
    // out at low speed: the friction brakes start beyond it.
    const BrakeFigures& brakes = _bus->getBrakeFigures();
    const Gearbox* gearbox = _bus->getGearbox();
    const bool retarder = brakes.present && gearbox != nullptr && gearbox->isAutomatic() && gearbox->getRetarder().present;
    const float travel = retarder ? std::clamp(brakes.retarderTravel, 0.0f, 0.9f) : 0.0f;
    return travel + (1.0f - travel) * std::clamp(friction, 0.0f, 1.0f);
}

float Autopilot::wheelSlip(float speed) const
{
    // The driven wheels' rim speed over the bus's.
    float rim = 0.0f;
    int count = 0;
    for (size_t i = 0; i < _bus->getWheelCount(); ++i)
    {
        const Wheel* wheel = _bus->getWheel(i);
        if (wheel == nullptr || !wheel->powered || wheel->body == nullptr)
            continue;
        const btRigidBody* body = wheel->body->getRigidBody();
        const btVector3 axle = body->getWorldTransform().getBasis().getColumn(0);
        rim += body->getAngularVelocity().dot(axle) * 0.5f * wheel->body->getDimensions().y();
        ++count;
    }
    return count > 0 ? rim / static_cast<float>(count) - speed : 0.0f;
}

void Autopilot::holdSpeed(float dt, float target, bool stopping, float speed)
{
    _pedalCeiling = std::min(1.0f, _pedalCeiling + kCeilingRecovery * dt);
    // The acceleration wanted: slowing into a stop, the slowing it was
    // planned with, and what puts the speed right. Each pedal is moved until
    // the bus does it: what a pedal gives changes with the gear, the
    // converter, the retarder and the slope, so it is found rather than
    // assumed. Between a little slowing and a little speeding up the bus
    // coasts, so that it does not see-saw from one pedal to the other.
    const float planned =
        stopping && speed >= 0.8f * target ? -kPlannedShare * std::max(0.3f, _settings.deceleration) : 0.0f;
    const float error = target - speed;
    const float wanted = std::clamp(planned + 0.8f * error, -1.5f * _settings.deceleration, _settings.acceleration);
    const float pedalStep = kPedalRate * std::max(1.0f, _settings.acceleration / 0.8f) * dt;
    const bool speedUp = wanted > kSpeedUpFrom && error > -0.4f;
    const bool slowDown = wanted < (_brake > 0.0f ? kSlowDownTo : kSlowDownFrom);
    if (!slowDown)
    {
        // Off the brake first, easing it up (in D the bus creeps away); a
        // brake still in the retarder's travel comes up slower, for the
        // retarder pulls hard at speed.
        _brakeTrim = 0.0f;
        const float release = _brake < brakePedal(0.0f) ? kRetarderRelease : kBrakeRelease;
        _brake = std::max(0.0f, std::min(_brake, brakePedal(0.2f)) - release * dt);
    }
    if (speedUp && _brake <= 0.0f)
    {
        const float change = std::clamp(kPedalGain * (wanted - _acceleration) * dt, -pedalStep, pedalStep);
        _pedal = std::clamp(_pedal + change, 0.0f, std::min(kPedalMost, _pedalCeiling));
        // Wheels spinning faster than the bus goes: off the pedal until they
        // grip, and not so far down again for a while.
        if (wheelSlip(speed) > kSlipAllowed + 0.1f * std::fabs(speed))
        {
            _pedalCeiling = std::max(0.15f, _pedal * 0.7f);
            _pedal = std::min(_pedal, _pedalCeiling);
        }
    }
    else
    {
        _pedal = std::max(0.0f, _pedal - pedalStep);
    }
    if (slowDown && _pedal <= 0.0f)
    {
        // The brake pedal: where the friction brakes alone would give the
        // slowing wanted, trimmed by how the bus does slow, and moved no
        // faster than a driver who squeezes it (through the retarder's
        // travel slower still).
        const float rate = _brake < brakePedal(0.0f) ? kRetarderRate : kBrakeRate;
        const float brakeStep = rate * std::max(1.0f, _settings.deceleration) * dt;
        _brakeTrim = std::clamp(_brakeTrim + kBrakeGain * (_acceleration - wanted) * dt, -0.15f, 0.15f);
        const float pedal = std::clamp(brakePedal(std::min(0.8f, -wanted / kBrakeDeceleration)) + _brakeTrim, 0.01f,
                                       brakePedal(0.8f));
        _brake = approach(_brake, pedal, brakeStep);
    }
    if (_brake > 0.0f)
        _bus->holdBrake(_brake);
    else if (_pedal > 0.01f)
        _bus->holdAccelerator(_pedal);
    else
        _bus->idle();
}

void Autopilot::drive(float dt, const AutopilotTask& given, float speed)
{
    // A stop just served is left, not stopped at again, until the line
    // names the next one.
    AutopilotTask task = given;
    if (task.stopAt >= 0.0f && task.stopAt == _leaving)
        task.stopAt = -1.0f;
    steer(dt, speed);
    bool stopping = false;
    const float target = targetSpeed(task, speed, &stopping);
    _target = target;
    const float left = task.stopAt >= 0.0f ? task.stopAt - _doorDistance : 1.0e6f;
    // At the mark (or past it, within the zone): the rest of the brake, and
    // stand. Crawling, the bus stops within a few centimetres.
    const bool atMark = task.stopAt >= 0.0f && left < 0.05f + 0.1f * std::fabs(speed) && left > -task.stopZone;
    if (atMark || (target < 0.05f && speed < 0.3f))
    {
        _pedal = 0.0f;
        _brake = approach(std::max(_brake, brakePedal(0.0f)), brakePedal(kStopBrake), kStopBrakeRate * dt);
        _bus->holdBrake(_brake);
        if (std::fabs(speed) < kRestSpeed && task.stopAt >= 0.0f && std::fabs(left) < task.stopZone)
        {
            _phase = AP_AT_STOP;
            _phaseTime = 0.0f;
            _doorsOpened = false;
            _exitOpened = false;
        }
        return;
    }
    holdSpeed(dt, target, stopping, speed);
}

void Autopilot::atStop(float dt, const AutopilotTask& task, float speed)
{
    _bus->holdBrake(brakePedal(kHoldBrake));
    if (!_doorsOpened && std::fabs(speed) < kRestSpeed)
    {
        indicatorOff(_bus);
        if (!_bus->isDoorGroupOpen(_entryGroup))
            _bus->doorOpenClose(_entryGroup);
        _doorsOpened = true;
    }
    if (_doorsOpened && task.openExit && !_exitOpened)
    {
        for (const PassengerDoor& door : _bus->getPassengerFigures().doors)
            if (door.alighting && door.group != _entryGroup && !_bus->isDoorGroupOpen(door.group))
                _bus->doorOpenClose(door.group);
        _exitOpened = true;
    }
    // Everyone on and off, the doors open long enough for the last to
    // reach them, and the stop due to be left: close up.
    const bool due = !_settings.keepsTimetable || task.dueIn <= 0.0f || task.last;
    if (_doorsOpened && _phaseTime > 3.0f && task.passengersDone && due)
    {
        for (const PassengerDoor& door : _bus->getPassengerFigures().doors)
            if (_bus->isDoorGroupOpen(door.group))
                _bus->doorOpenClose(door.group);
        if (_bus->isDoorGroupOpen(_entryGroup))
            _bus->doorOpenClose(_entryGroup);
        _phase = AP_CLOSING;
        _phaseTime = 0.0f;
        _leaving = task.stopAt;
    }
}

void Autopilot::step(float dt, const AutopilotTask& task)
{
    if (_phase == AP_OFF || _bus == nullptr || _bus->getChassisBody() == nullptr || _path == nullptr ||
        _path->empty())
        return;
    locate();
    _phaseTime += dt;
    const float speed = _bus->getSpeed();
    // The bus's acceleration over about a quarter of a second: the
    // suspension's rocking is not the pedal's doing.
    if (dt > 0.0f)
        _acceleration += (std::clamp((speed - _lastSpeed) / dt, -20.0f, 20.0f) - _acceleration) * std::min(1.0f, dt / 0.25f);
    _lastSpeed = speed;
    switch (_phase)
    {
    case AP_STARTING:
    {
        _bus->holdBrake(brakePedal(kHoldBrake));
        if (_bus->getEngine() != nullptr && !_bus->getEngine()->isRunning())
            _bus->startEngine();
        Gearbox* gearbox = _bus->getGearbox();
        if (gearbox != nullptr && gearbox->isAutomatic() && gearbox->getSelector() != SEL_D)
            gearbox->shiftUp();
        if (gearbox != nullptr && !gearbox->isAutomatic() && gearbox->getCurrentGear() < 2)
            gearbox->shiftUp();
        if (_phaseTime > 1.0f)
        {
            if (_bus->isHandbrakeOn())
                _bus->toggleHandbrake();
            _phase = AP_DRIVING;
            _phaseTime = 0.0f;
        }
        break;
    }
    case AP_DRIVING:
        drive(dt, task, speed);
        break;
    case AP_AT_STOP:
        if (task.stopAt < 0.0f || std::fabs(task.stopAt - _doorDistance) > task.stopZone + 1.0f)
        {
            // The stop was given up on (the line moved on): drive on.
            _phase = AP_CLOSING;
            _phaseTime = 0.0f;
            _leaving = task.stopAt;
            break;
        }
        atStop(dt, task, speed);
        break;
    case AP_CLOSING:
        _bus->holdBrake(brakePedal(kHoldBrake));
        if (task.last)
        {
            if (!_bus->isAnyDoorOpen() && _phaseTime > kPullAwayDelay)
            {
                if (!_bus->isHandbrakeOn())
                    _bus->toggleHandbrake();
                _bus->brakeOff();
                _phase = AP_PARKED;
            }
            break;
        }
        if (_phaseTime > 0.2f && _bus->getIndicator() != IND_LEFT && !_bus->isHazardOn())
            _bus->setIndicator(IND_LEFT);
        if (!_bus->isAnyDoorOpen() && _phaseTime > kPullAwayDelay)
        {
            _phase = AP_DRIVING;
            _phaseTime = 0.0f;
            _pedal = 0.0f;
        }
        break;
    case AP_PARKED:
        _bus->idle();
        break;
    case AP_OFF:
        break;
    }
    // Pulled away: the indicator goes off once the bus is under way.
    if (_phase == AP_DRIVING && _phaseTime > 4.0f)
        indicatorOff(_bus);
}
