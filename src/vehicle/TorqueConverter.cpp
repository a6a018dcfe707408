/*
 * Works out one step's engine speed and torques from the pedal and the turbine speed, keeping
 * nothing between calls. The engine speed is settled first, since the speed ratio and the torque
 * read off the curve both rest on it.
 */
#include "vehicle/TorqueConverter.h"

#include <algorithm>

#include "vehicle/Engine.h"

ConverterPoint TorqueConverter::operate(const Engine& engine, float throttle, float turbineRPM) const
{
    ConverterPoint point;
    if (!engine.isRunning())
        return point;
    const float idle = engine.getIdleRPM();
    // Never below idle, so the limits used to hold the engine speed stay in order.
    const float top = std::max(idle, engine.getMaxRPM());
    const float pedal = std::min(1.0f, std::max(0.0f, throttle));

    const float asked = idle + pedal * (std::min(stallSpeed, top) - idle);
    const float coupled = turbineRPM * (1.0f + couplingSlip);
    point.engineRPM = std::min(top, std::max(idle, std::max(asked, coupled)));

    const float ratio = point.engineRPM > 0.0f ? std::max(0.0f, turbineRPM) / point.engineRPM : 0.0f;
    point.speedRatio = ratio;
    float multiplication = 1.0f;
    // With the default figures a ratio of 0.425 is halfway to the coupling point: 1.7 - 0.7 * 0.5
    // = 1.35.
    if (ratio < couplingPoint && couplingPoint > 0.0f)
        multiplication = stallRatio - (stallRatio - 1.0f) * ratio / couplingPoint;

    point.engineTorque = pedal * engine.torqueAt(point.engineRPM);
    // The idle push fades as the turbine catches up with the engine and
    // turns into a little drag beyond it.
    const float creep = creepTorque * std::max(-0.5f, 1.0f - ratio);
    const float input = std::max(point.engineTorque, creep);
    point.turbineTorque = multiplication * input;
    return point;
}
