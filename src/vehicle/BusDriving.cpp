// The bus's driving model: driver controls, the per-step forces on the
// wheels, steering by the suspension joints' limits, lights and doors.
#include <algorithm>
#include <cmath>

#include "Graphics/Light.h"
#include "physics/ConstraintHinge2.h"
#include "physics/PhysicalBodyCylinder.h"
#include "physics/PhysicsManager.h"
#include "scene/Helpers.h"
#include "scene/SceneObject.h"
#include "sound/SoundComponent.h"
#include "vehicle/Bus.h"
#include "vehicle/Door.h"
#include "vehicle/DriveFactors.h"
#include "vehicle/Engine.h"
#include "vehicle/Gearbox.h"

void Bus::accelerate()
{
    if (_stopBrakeFigures.present)
    {
        // The door interlock: with a door open the pedal does nothing; with
        // all closed it first releases the stop brake, then drives.
        if (isAnyDoorOpen())
        {
            idle();
            return;
        }
        _stopBrake = false;
    }
    raiseKneeling();
    _accelerate = true;
    _brake = false;
    _fullBrake = false;
    _brakeRequest = -1.0f;
    if (_engine != nullptr)
        _engine->throttleUp();
}

void Bus::holdAccelerator(float pedal)
{
    accelerate();
    if (_accelerate && _engine != nullptr)
        _engine->setThrottle(std::min(1.0f, std::max(0.0f, pedal)));
}

void Bus::fullBrake()
{
    brakeOn();
    _fullBrake = true;
}

void Bus::holdBrake(float pedal)
{
    brakeOn();
    _brakeRequest = std::isfinite(pedal) ? std::min(1.0f, std::max(0.0f, pedal)) : 0.0f;
}

void Bus::brakeOn()
{
    _accelerate = false;
    _brake = true;
    _fullBrake = false;
    _brakeRequest = -1.0f;
    if (_engine != nullptr)
        _engine->throttleDown();
}

void Bus::brakeOff()
{
    _brake = false;
    _fullBrake = false;
    _brakeRequest = -1.0f;
}

void Bus::idle()
{
    _accelerate = false;
    _brake = false;
    _fullBrake = false;
    _brakeRequest = -1.0f;
    if (_engine != nullptr)
        _engine->setThrottle(0.0f);
}

void Bus::toggleHandbrake()
{
    _handbrake = !_handbrake;
    setHandbrakeLock(_handbrake);
}

void Bus::setHandbrakeLock(bool locked)
{
    // Damping alone only slows a wheel, so a parked bus would roll down any
    // slope; the hand brake also holds each wheel at its present turn about
    // the axle (a hold that corrects the position, so it does not creep the
    // way a motor that only stops the spin would).
    for (Wheel* wheel : _wheels)
    {
        if (wheel->suspension == nullptr)
            continue;
        if (locked)
            wheel->suspension->lockSpin();
        else
            wheel->suspension->freeSpin();
    }
}

SoundComponent* Bus::engineSound() const
{
    if (_sceneObject == nullptr)
        return nullptr;
    return dynamic_cast<SoundComponent*>(_sceneObject->getComponent(CT_SOUND));
}

void Bus::startEngine()
{
    if (_engine == nullptr)
        return;
    _engine->turnOn();
    if (SoundComponent* sound = engineSound())
        sound->play();
}

void Bus::stopEngine()
{
    if (_engine == nullptr)
        return;
    _engine->turnOff();
    if (SoundComponent* sound = engineSound())
        sound->stop();
}

void Bus::setSteering(Wheel* wheel)
{
    if (wheel->suspension != nullptr)
        wheel->suspension->setSteeringAngle(wheel->currentAngle);
}

void Bus::turnLeft(float dt)
{
    turn(dt, -1.0f);
}

void Bus::turnRight(float dt)
{
    turn(dt, 1.0f);
}

// Left is towards -_maxSteerAngle. The lock test comes before the change, so
// an angle may pass the lock by at most one step. The steering-wheel object
// turns once per steered wheel, against the wheels' sense.
void Bus::turn(float dt, float direction)
{
    const float step = _steerSpeed * dt;
    const float wheelTurn = step * 2.0f * kPi / _maxSteerAngle;
    for (Wheel* wheel : _wheels)
    {
        if (!wheel->steering)
            continue;
        if (direction * wheel->currentAngle < _maxSteerAngle)
        {
            wheel->currentAngle += direction * step;
            if (_steeringWheelObject != nullptr)
                _steeringWheelObject->rotate(0.0f, -direction * wheelTurn, 0.0f);
        }
        setSteering(wheel);
    }
}

void Bus::centerSteringWheel(float dt)
{
    const float step = _steerSpeed * dt;
    const float wheelTurn = step * 2.0f * kPi / _maxSteerAngle;
    for (Wheel* wheel : _wheels)
    {
        if (!wheel->steering)
            continue;
        if (wheel->currentAngle > 0.0f)
        {
            wheel->currentAngle -= step;
            setSteering(wheel);
            if (_steeringWheelObject != nullptr)
                _steeringWheelObject->rotate(0.0f, wheelTurn, 0.0f);
        }
        else if (wheel->currentAngle < 0.0f)
        {
            wheel->currentAngle += step;
            setSteering(wheel);
            if (_steeringWheelObject != nullptr)
                _steeringWheelObject->rotate(0.0f, -wheelTurn, 0.0f);
        }
    }
}

void Bus::steerTo(float value)
{
    const float lock = std::isfinite(value) ? std::min(1.0f, std::max(-1.0f, value)) : 0.0f;
    const float target = lock * _maxSteerAngle;
    for (Wheel* wheel : _wheels)
    {
        if (!wheel->steering)
            continue;
        const float change = target - wheel->currentAngle;
        wheel->currentAngle = target;
        if (_steeringWheelObject != nullptr && change != 0.0f)
            _steeringWheelObject->rotate(0.0f, -change * 2.0f * kPi / _maxSteerAngle, 0.0f);
        setSteering(wheel);
    }
}

void Bus::setIsEnableLights(bool enable)
{
    if (_lights.empty())
        return;
    for (Light* light : _lights)
        light->setIsActive(enable);
    _isEnableLights = enable;
}

void Bus::setIsEnableHeadlights(bool enable)
{
    if (_headlights.empty())
        return;
    for (Light* light : _headlights)
        light->setIsActive(enable);
    _isEnableHeadlights = enable;
}

void Bus::doorOpenClose(char group)
{
    if (_stopBrakeFigures.present)
    {
        // Above the door speed a group that would open any door is refused
        // whole, so that one key never opens some leaves and not others.
        bool opens = false;
        for (Door* door : _doors)
            opens = opens || (door->getGroup() == group && door->getState() == 1);
        if (opens && std::fabs(getSpeed()) * kKmhPerMetrePerSecond > _stopBrakeFigures.doorSpeed)
        {
            _doorRefusedLeft = 1.5f;
            playSound(_refusedSound);
            return;
        }
    }
    bool opened = false;
    for (Door* door : _doors)
    {
        if (door->getGroup() != group)
            continue;
        if (door->getState() == 1)
        {
            door->playOpenSound();
            door->open();
            opened = true;
        }
        else if (door->getState() == 0)
        {
            door->playCloseSound();
            door->close();
        }
    }
    if (_stopBrakeFigures.present && opened)
        _stopBrake = true;
    // The bus rises again once its last door has closed.
    if (!isAnyDoorOpen())
        raiseKneeling();
}

bool Bus::isAnyDoorOpen() const
{
    for (const Door* door : _doors)
        if (door->getState() == 0)
            return true;
    return false;
}

bool Bus::isDoorGroupOpen(char group) const
{
    for (const Door* door : _doors)
        if (door->getGroup() == group && door->getState() == 0)
            return true;
    return false;
}

void Bus::updatePhysics(float dt)
{
    if (usesCityBusPhysics())
        updateCityBusPhysics(dt);
    else
        updateDesignPhysics(dt);
}

void Bus::updateDesignPhysics(float dt)
{
    // Paused, the world does not step, but Bullet would still add up every
    // torque applied meanwhile and release the sum in the first step after
    // the pause: seconds of held throttle in one jolt. Time stands still for
    // the engine too.
    if (_physicsManager != nullptr && !_physicsManager->isRunning())
        return;
    if (_engine != nullptr)
    {
        _engine->update(dt);
        if (SoundComponent* sound = engineSound())
            sound->setPitch(_engine->getCurrentRPM() / 1000.0f);
    }
    const float ratio = _gearbox != nullptr ? _gearbox->currentRatio() : 0.0f;
    const float torque = _engine != nullptr ? _engine->getCurrentTorque() : 0.0f;

    if (_accelerate)
    {
        const float axleTorque = ratio * torque * kDriveTorqueFactor;
        for (Wheel* wheel : _wheels)
        {
            // The foot brake is off while accelerating. Keeping the damping
            // of the last step instead would leave the brakes on whenever
            // the driver goes from the brake (or the parked hand brake)
            // straight to the accelerator, with no step of coasting between:
            // the bus then crawls. The gear's drag stays, as when coasting.
            wheel->body->getRigidBody()->setDamping(
                0.0f, _handbrake ? wheel->brakeForce : std::fabs(ratio) * kEngineBrakeDamping);
            if (!wheel->powered)
                continue;
            btRigidBody* body = wheel->body->getRigidBody();
            // The cylinder lies along the wheel's own x: that is the axle.
            const btVector3 axle = body->getWorldTransform().getBasis().getColumn(0);
            body->applyTorque(axle * axleTorque);
        }
    }
    else
    {
        for (Wheel* wheel : _wheels)
        {
            float damping = wheel->brakeForce;  // braking, or parked
            if (!_brake && !_handbrake)
                damping = std::fabs(ratio) * kEngineBrakeDamping;  // coasting: engine braking in gear
            else if (!_handbrake && _brakeRequest >= 0.0f)
                damping *= _brakeRequest;  // an analog pedal part way down
            // Bullet clamps damping to 0..1 itself.
            wheel->body->getRigidBody()->setDamping(0.0f, damping);
        }
    }

    int powered = 0;
    float wheelSpeed = 0.0f;
    for (Wheel* wheel : _wheels)
    {
        if (!wheel->powered)
            continue;
        wheelSpeed += wheel->body->getRigidBody()->getAngularVelocity().length();
        ++powered;
    }
    if (powered > 0 && _engine != nullptr)
        _engine->setRPM(wheelSpeed / static_cast<float>(powered), ratio);
    updateFittings(dt);
}
