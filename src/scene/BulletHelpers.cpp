/*
 * Parses through XMLstringToVec3, then copies the three floats across.
 */
#include "scene/BulletHelpers.h"

#include "scene/Helpers.h"

btVector3 XMLstringToBtVec3(const char* text)
{
    const glm::vec3 v = XMLstringToVec3(text);
    return btVector3(v.x, v.y, v.z);
}
