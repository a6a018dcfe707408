#ifndef LINDORA_VEHICLE_DRIVEFACTORS_H
#define LINDORA_VEHICLE_DRIVEFACTORS_H

// The driving model's own units, shared by both halves of the bus's update.

// Scales engine torque times gear ratio to the torque about one driven
// wheel's axle.
constexpr float kDriveTorqueFactor = 0.0032f;
// Engine braking in gear: angular damping per unit of gear ratio.
constexpr float kEngineBrakeDamping = 0.13f;
// Metres per second to km/h.
constexpr float kKmhPerMetrePerSecond = 3.6f;

#endif
