#ifndef LINDORA_VEHICLE_TORQUECONVERTER_H
#define LINDORA_VEHICLE_TORQUECONVERTER_H

class Engine;

// The fluid coupling between the engine and an automatic gearbox. Without
// engine inertia of its own in this driving model, it is worked out anew in
// every step from where the pedal and the gearbox's input (the turbine)
// stand:
// - the engine runs at the speed the pedal asks while the converter slips
//   (idle at no throttle, `stallSpeed` at full), and a little above the
//   turbine once that is faster (`couplingSlip`): it never falls below idle,
//   so the bus cannot stall it;
// - the torque it passes on is multiplied by `stallRatio` with the turbine
//   at rest, falling linearly to 1 at the coupling point (turbine over
//   engine speed `couplingPoint`);
// - at idle it still pushes with `creepTorque`, less as the turbine nears
//   the engine's speed and slightly against the wheels above it, so the bus
//   creeps in gear and a coasting bus is held back a little.
struct ConverterPoint
{
    float engineRPM = 0.0f;
    float engineTorque = 0.0f;   // what the engine gives
    float turbineTorque = 0.0f;  // what reaches the gearbox
    float speedRatio = 0.0f;     // turbine over engine speed
};

struct TorqueConverter
{
    float stallRatio = 1.7f;
    float stallSpeed = 1700.0f;
    float couplingPoint = 0.85f;
    float couplingSlip = 0.03f;
    float creepTorque = 40.0f;

    // `turbineRPM` may be negative (the bus rolls against the gear): the
    // converter then works as at stall.
    ConverterPoint operate(const Engine& engine, float throttle, float turbineRPM) const;
};

#endif
