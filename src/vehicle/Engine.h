#ifndef LINDORA_VEHICLE_ENGINE_H
#define LINDORA_VEHICLE_ENGINE_H

#include <string>
#include <vector>

// One point of the torque curve.
struct point
{
    float rpm;
    float torque;
};

// One straight piece of the curve: torque = slope * rpm + intercept.
struct params
{
    float slope;
    float intercept;
};

// The bus's power source: a torque curve read from "Parts/<name>.xml", an
// on/off state, a throttle raised and lowered in steps of 0.05 and the
// current speed. The idle speed is the first curve point's rpm, the
// maximum the last one's. Owned by the bus.
class Engine
{
public:
    explicit Engine(std::string name);
    virtual ~Engine() = default;

    void loadData(std::string name);
    void calculateTorqueLine();

    void turnOn();
    void turnOff();

    void throttleUp();
    void throttleDown();
    void setThrottle(float throttle) { _throttle = throttle; }

    // Ramps the speed by the throttle (1000 rpm per second and unit of
    // throttle, falling back to idle at 1000 rpm per second) and reads the
    // torque off the curve. Called first in each simulation step.
    void update(float dt);
    // The speed the driven wheels imply through the gear ratio, held
    // between idle and maximum. Called last in each step; ignored while off.
    void setRPM(float wheelSpeed, float gearRatio);

    // The torque the curve gives at the current speed: 0 below the first
    // point and above the last.
    float getMaxTorque() const;
    // The same at any speed.
    float torqueAt(float rpm) const;

    // An automatic gearbox's torque converter decides the speed and the
    // torque itself: it sets both, the speed held between idle and maximum.
    // Ignored while off.
    void runAt(float rpm, float torque);

    float getThrottle() const { return _throttle; }
    float getCurrentRPM() const { return _currentRPM; }
    float getCurrentTorque() const { return _currentTorque; }
    bool isRunning() const { return _isRunning; }
    std::string getSoundFilename() const { return _soundFilename; }

    float getIdleRPM() const;
    float getMaxRPM() const { return _maxRPM; }
    // False when the file gave fewer than two points: such an engine runs
    // but has no torque anywhere.
    bool hasTorqueCurve() const { return !_torqueLineParams.empty(); }

private:
    bool _isRunning = false;
    float _throttle = 0.0f;
    float _currentRPM = 0.0f;
    float _currentTorque = 0.0f;
    float _maxRPM = 0.0f;
    std::string _soundFilename;
    std::vector<point> _torqueCurve;
    std::vector<params> _torqueLineParams;
};

#endif
