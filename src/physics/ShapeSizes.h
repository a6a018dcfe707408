#ifndef LINDORA_PHYSICS_SHAPESIZES_H
#define LINDORA_PHYSICS_SHAPESIZES_H

#include <LinearMath/btVector3.h>

// Sizes of collision shapes come from data files (object and bus
// configurations). A size that is zero, negative or not a number gives Bullet
// a shape with inside-out or undefined bounds, so it is replaced by the
// smallest size below, with one log line naming what was wrong.
constexpr float kMinShapeSize = 0.01f;

// Each component that is not a positive finite number becomes kMinShapeSize.
// `what` starts the log line, e.g. "PhysicalBodyBox: half extents".
btVector3 usableExtents(const btVector3& extents, const char* what);
float usableLength(float length, const char* what);

#endif
