// The per-step update of a bus with fittings beyond the design: the
// automatic gearbox with its torque converter, the graded brakes with the
// retarder, and the stop brake. Each part works only when the bus has it;
// without an automatic the engine and the drive follow the design.
#include <algorithm>
#include <cmath>

#include "physics/ConstraintHinge2.h"
#include "physics/PhysicalBodyConvexHull.h"
#include "physics/PhysicalBodyCylinder.h"
#include "physics/PhysicsManager.h"
#include "scene/SceneObject.h"
#include "sound/SoundComponent.h"
#include "vehicle/Bus.h"
#include "vehicle/DriveFactors.h"
#include "vehicle/Engine.h"
#include "vehicle/Gearbox.h"

namespace
{
// Below this speed (m/s) a braked bus is held where it stands rather than
// slowed further: damping and torque alone leave it creeping for seconds.
constexpr float kHoldSpeed = 0.25f;
// Pedal travel below which the foot brake lets the wheels go again.
constexpr float kPedalReleased = 0.02f;
// Seconds for the brake pedal to come back up once the key is let go.
constexpr float kPedalReturn = 0.25f;

btVector3 axleOf(const Wheel* wheel)
{
    // The cylinder lies along the wheel's own x: that is the axle.
    return wheel->body->getRigidBody()->getWorldTransform().getBasis().getColumn(0);
}

float spinOf(const Wheel* wheel)
{
    return wheel->body->getRigidBody()->getAngularVelocity().dot(axleOf(wheel));
}
}  // namespace

bool Bus::usesCityBusPhysics() const
{
    return (_gearbox != nullptr && _gearbox->isAutomatic()) || _brakes.present || _stopBrakeFigures.present;
}

float Bus::getSpeed() const
{
    if (_chassisBody == nullptr)
        return 0.0f;
    const btRigidBody* body = _chassisBody->getRigidBody();
    return body->getLinearVelocity().dot(body->getWorldTransform().getBasis().getColumn(2));
}

float Bus::drivenWheelSpin() const
{
    int powered = 0;
    float spin = 0.0f;
    for (const Wheel* wheel : _wheels)
    {
        if (!wheel->powered)
            continue;
        spin += spinOf(wheel);
        ++powered;
    }
    return powered > 0 ? spin / static_cast<float>(powered) : 0.0f;
}

void Bus::updateBrakePedal(float dt)
{
    float target = 0.0f;
    if (_brake && _brakeRequest >= 0.0f)
    {
        // An analog pedal is where the driver's foot puts it.
        _brakePedal = _brakeRequest;
        return;
    }
    if (_brake)
        target = _fullBrake ? 1.0f : _brakes.service;
    // Either key takes the pedal to where it goes in `rise` seconds.
    const float rate = std::max(target, 0.05f) / std::max(0.01f, _brakes.rise);
    if (_brakePedal < target)
        _brakePedal = std::min(target, _brakePedal + rate * dt);
    else
        _brakePedal = std::max(target, _brakePedal - dt / kPedalReturn);
}

void Bus::holdWheels()
{
    for (Wheel* wheel : _wheels)
    {
        if (wheel->suspension == nullptr)
            continue;
        const bool hold = _handbrake || _brakeHold || _stopBrake;
        if (hold == wheel->suspension->isSpinLocked())
            continue;
        if (hold)
            wheel->suspension->lockSpin();
        else
            wheel->suspension->freeSpin();
    }
}

void Bus::applyBrakeTorques(float dt, float ratio)
{
    const RetarderFigures* retarder =
        _gearbox != nullptr && _gearbox->isAutomatic() && _gearbox->getRetarder().present ? &_gearbox->getRetarder()
                                                                                            : nullptr;
    const float retarderTravel = retarder != nullptr ? std::min(0.9f, std::max(0.0f, _brakes.retarderTravel)) : 0.0f;
    const float friction = std::max(0.0f, _brakePedal - retarderTravel) / (1.0f - retarderTravel);
    float retarderTorque = 0.0f;
    if (retarder != nullptr && ratio != 0.0f && retarderTravel > 0.0f)
    {
        // The retarder works through the gearbox, and fades as the bus
        // slows: below a walking pace it holds nothing.
        const float kmh = std::fabs(getSpeed()) * kKmhPerMetrePerSecond;
        const float span = std::max(0.1f, retarder->fadeFrom - retarder->fadeTo);
        const float fade = std::min(1.0f, std::max(0.0f, (kmh - retarder->fadeTo) / span));
        retarderTorque = std::min(1.0f, _brakePedal / retarderTravel) * retarder->torque * fade;
    }
    for (Wheel* wheel : _wheels)
    {
        float torque = friction * _brakes.torque + (wheel->powered ? retarderTorque : 0.0f);
        if (torque <= 0.0f)
            continue;
        btRigidBody* body = wheel->body->getRigidBody();
        const btVector3 axle = axleOf(wheel);
        const float spin = spinOf(wheel);
        // A brake stops the wheel's spin, never turns it back: at most the
        // torque that brings it to rest within the step.
        const float inverseInertia = axle.dot(body->getInvInertiaTensorWorld() * axle);
        if (inverseInertia > 0.0f)
            torque = std::min(torque, std::fabs(spin) / (inverseInertia * dt));
        body->applyTorque(axle * (spin > 0.0f ? -torque : torque));
    }
    // A braked bus at walking pace is held where it stands; the hold goes
    // when the pedal comes up.
    if (friction > 0.05f && std::fabs(getSpeed()) < kHoldSpeed)
        _brakeHold = true;
    else if (_brakePedal < kPedalReleased)
        _brakeHold = false;
}

void Bus::updateCityBusPhysics(float dt)
{
    // Paused, time stands still for the whole bus (see updateDesignPhysics).
    if (_physicsManager != nullptr && !_physicsManager->isRunning())
        return;
    const bool automatic = _gearbox != nullptr && _gearbox->isAutomatic();
    const bool interlocked = _stopBrakeFigures.present && (_stopBrake || isAnyDoorOpen());
    if (interlocked && _engine != nullptr && _accelerate)
        idle();
    const float spin = drivenWheelSpin();
    const float throttle = _accelerate && _engine != nullptr ? _engine->getThrottle() : 0.0f;

    float ratio = 0.0f;
    float axleTorque = 0.0f;
    if (automatic)
    {
        _gearbox->updateAutomatic(dt, spin, throttle);
        ratio = _gearbox->currentRatio();
        if (_engine != nullptr)
        {
            const float turbine = _gearbox->inputRPM(_gearbox->getCurrentGear(), spin);
            const ConverterPoint point = _gearbox->getConverter().operate(*_engine, throttle, turbine);
            _engine->runAt(point.engineRPM, point.engineTorque);
            // The stop brake puts the box in neutral inside: it does not push
            // against its own brake.
            if (!_stopBrake)
                axleTorque = ratio * point.turbineTorque * _gearbox->torqueShare() * kDriveTorqueFactor;
        }
    }
    else
    {
        ratio = _gearbox != nullptr ? _gearbox->currentRatio() : 0.0f;
        if (_engine != nullptr)
        {
            _engine->update(dt);
            if (_accelerate)
                axleTorque = ratio * _engine->getCurrentTorque() * kDriveTorqueFactor;
        }
    }
    if (_engine != nullptr)
    {
        if (SoundComponent* sound = engineSound())
            sound->setPitch(_engine->getCurrentRPM() / 1000.0f);
    }

    if (_brakes.present)
        updateBrakePedal(dt);
    const bool footBrake = _brake && !_brakes.present;
    for (Wheel* wheel : _wheels)
    {
        // Parked, braked by the design's brake or held by the stop brake,
        // a wheel is damped by its brake; otherwise it drags as in gear.
        float damping = std::fabs(ratio) * kEngineBrakeDamping;
        if (_handbrake || (_stopBrake && wheel->powered))
            damping = wheel->brakeForce;
        else if (footBrake)
            damping = wheel->brakeForce * (_brakeRequest >= 0.0f ? _brakeRequest : 1.0f);
        wheel->body->getRigidBody()->setDamping(0.0f, damping);
        // A wheel held at its turn would hand a drive torque on to the whole
        // bus, which has nothing to push against: the brake takes it.
        const bool held = wheel->suspension != nullptr && wheel->suspension->isSpinLocked();
        if (wheel->powered && axleTorque != 0.0f && !footBrake && !held)
            wheel->body->getRigidBody()->applyTorque(axleOf(wheel) * axleTorque);
    }
    if (_brakes.present)
        applyBrakeTorques(dt, ratio);
    holdWheels();

    if (!automatic && _engine != nullptr)
    {
        int powered = 0;
        float wheelSpeed = 0.0f;
        for (const Wheel* wheel : _wheels)
        {
            if (!wheel->powered)
                continue;
            wheelSpeed += wheel->body->getRigidBody()->getAngularVelocity().length();
            ++powered;
        }
        if (powered > 0)
            _engine->setRPM(wheelSpeed / static_cast<float>(powered), ratio);
    }
    updateFittings(dt);
}
