#ifndef LINDORA_LINE_AUTOPILOT_H
#define LINDORA_LINE_AUTOPILOT_H

#include <glm/glm.hpp>

class Bus;
class LinePath;

// How the autopilot drives.
struct AutopilotSettings
{
    float speedFactor = 1.0f;          // of the speeds the path allows
    float acceleration = 0.8f;         // m/s² it pulls away and speeds up with
    float deceleration = 1.0f;         // m/s² it slows with for stops and bends
    float lateralAcceleration = 1.4f;  // m/s² it takes bends with at most
    bool keepsTimetable = true;        // waits at a stop until it is due to leave
};

// What the line asks of the driver at this moment.
struct AutopilotTask
{
    float stopAt = -1.0f;      // path metres where the front door should come to rest; negative: drive on
    float stopZone = 2.0f;     // the front door this near is at the stop
    bool openExit = false;     // at the stop, open the exit doors too (someone wants to get off)
    bool passengersDone = false;  // nobody still boarding, alighting or on the way to a door
    float dueIn = 0.0f;        // seconds until the stop's departure time
    bool last = false;         // the line ends at this stop: park there
};

// A driver that follows a line's path through the controls a player has:
// steering, accelerator, brake pedal, selector, hand brake, doors and
// indicators, each through the bus's own operations. It steers the rear
// axle's centre along the path (the path's curvature ahead, corrected by
// how far and how crooked the axle lies off it), holds the speed the path
// allows in bends and the braking distance to the stop allows, comes to
// rest with the front door at the stop, opens the doors, waits for the
// passengers and its departure time, closes them, indicates and pulls away.
// In fixed steps it drives the same way every time.
//
// It owns nothing; the bus and the path must outlive it.
class Autopilot
{
public:
    enum Phase
    {
        AP_OFF = 0,   // the player drives
        AP_STARTING,  // engine, selector, hand brake
        AP_DRIVING,
        AP_AT_STOP,   // at rest at the stop: doors open, waiting
        AP_CLOSING,   // doors closing, then the indicator
        AP_PARKED     // the line's end: hand brake on
    };

    Autopilot(Bus* bus, const LinePath* path);

    void setSettings(const AutopilotSettings& settings) { _settings = settings; }
    const AutopilotSettings& settings() const { return _settings; }

    // Takes the bus as it stands; `release` hands it back with the pedals
    // up and everything else as it is.
    void engage();
    void release();
    bool isEngaged() const { return _phase != AP_OFF; }
    Phase phase() const { return _phase; }

    // One simulation step, before the physics step: the controls for `task`.
    void step(float dt, const AutopilotTask& task);

    // Where the bus is: along the path (metres) and in the world.
    float rearAxleDistance() const { return _rearDistance; }
    // Projects the front door onto the path near where it was last found.
    float frontDoorDistance() const { return _doorDistance; }
    glm::vec3 frontDoorPosition() const;
    // How far the rear axle lies right of the path, metres.
    float lateralError() const { return _lateralError; }
    // The speed it aims for now (m/s) and its pedals.
    float targetSpeed() const { return _target; }
    float accelerator() const { return _pedal; }

    // Follows the bus to where it stands: where along the path it is. Called
    // by step, and by the line when the player drives.
    void locate();

private:
    void steer(float dt, float speed);
    // Holds `target`; `stopping` while it falls towards a stop.
    void holdSpeed(float dt, float target, bool stopping, float speed);
    // How much faster the driven wheels' rims turn than the bus goes (m/s).
    float wheelSlip(float speed) const;
    // The pedal travel that puts the friction brakes on by `friction` (0..1).
    float brakePedal(float friction) const;
    // The speed wanted now; `stopping` says whether the stop ahead sets it.
    float targetSpeed(const AutopilotTask& task, float speed, bool* stopping) const;
    void drive(float dt, const AutopilotTask& task, float speed);
    void atStop(float dt, const AutopilotTask& task, float speed);
    void measureBus();
    glm::vec3 toWorld(const glm::vec3& local) const;

    Bus* _bus;
    const LinePath* _path;
    AutopilotSettings _settings;
    Phase _phase = AP_OFF;

    // The bus's geometry, in bus coordinates.
    float _rearAxleZ = 0.0f;
    float _wheelBase = 5.0f;
    glm::vec3 _frontDoor{0.0f};
    char _entryGroup = 1;
    bool _measured = false;

    float _rearDistance = 0.0f;
    float _doorDistance = 0.0f;
    float _lateralError = 0.0f;
    bool _located = false;

    float _pedal = 0.0f;        // accelerator now
    float _brake = 0.0f;        // brake pedal asked for
    float _brakeTrim = 0.0f;    // what the slowing measured adds to it
    float _acceleration = 0.0f; // measured, m/s²
    float _target = 0.0f;
    float _lastSpeed = 0.0f;
    float _pedalCeiling = 1.0f;  // lowered while the wheels spin
    float _phaseTime = 0.0f;    // seconds in this phase
    bool _doorsOpened = false;  // at this stop
    bool _exitOpened = false;
    float _leaving = -1.0f;     // the stop it has served and is pulling away from
};

#endif
