/*
 * Replaces the unusable components of a shape's size one at a time, so (2, 0, -1) becomes (2,
 * 0.01, 0.01), and logs at most one line per call.
 */
#include "physics/ShapeSizes.h"

#include <cmath>
#include <iostream>

#include "resources/Log.h"

namespace
{
bool usable(float value)
{
    // Infinity is greater than zero, so it needs the finiteness test; NaN would fail the
    // comparison anyway.
    return std::isfinite(value) && value > 0.0f;
}
}  // namespace

btVector3 usableExtents(const btVector3& extents, const char* what)
{
    btVector3 result = extents;
    bool changed = false;
    for (int i = 0; i < 3; ++i)
    {
        if (!usable(result[i]))
        {
            result[i] = kMinShapeSize;
            changed = true;
        }
    }
    if (changed)
        logFileProblem("", what, " (", extents.x(), ", ", extents.y(), ", ", extents.z(),
                       ") are not all positive; using (", result.x(), ", ", result.y(), ", ", result.z(), ")");
    return result;
}

float usableLength(float length, const char* what)
{
    if (usable(length))
        return length;
    logFileProblem("", what, " ", length, " is not positive; using ", kMinShapeSize);
    return kMinShapeSize;
}
