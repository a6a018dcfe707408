#ifndef LINDORA_SCENE_BULLETHELPERS_H
#define LINDORA_SCENE_BULLETHELPERS_H

#include <LinearMath/btVector3.h>

// The vector reader of scene/Helpers.h for values handed to the physics
// world (body sizes, hinge pivots and axes): the same text rules, a Bullet
// vector. Apart from the other readers so that only code that talks to
// Bullet includes Bullet.
btVector3 XMLstringToBtVec3(const char* text);

#endif
