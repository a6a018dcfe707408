#ifndef LINDORA_SCENE_HELPERS_H
#define LINDORA_SCENE_HELPERS_H

#include <sstream>
#include <string>

#include <glm/glm.hpp>

// Readers of the number and vector texts of the data files. Vectors are
// comma-separated fields, each converted like atof (leading blanks skipped,
// the longest numeric prefix taken, 0 when there is none); missing fields are
// 0 and extra fields are ignored. A null text reads as an empty one, so an
// absent attribute gives zeros and loading goes on. The Bullet vector reader
// is in scene/BulletHelpers.h, so that code without physics (graphics,
// materials, game.xml) does not pull Bullet in with these.
glm::vec2 XMLstringToVec2(const char* text);
glm::vec3 XMLstringToVec3(const char* text);
glm::vec4 XMLstringToVec4(const char* text);
// One number read like the first field of a vector: for attributes the
// data format converts "as atof", without atof's NaN and infinity.
float XMLstringToFloat(const char* text);

// One number extracted with a stream's >>: leading blanks skipped, then the
// number; 0 when the text does not start with one. toInt clamps values
// beyond the int range to the nearest limit.
int toInt(const char* text);
float toFloat(const char* text);

// Default stream formatting: six significant digits, no trailing zeros.
template <typename T>
std::string toString(T value)
{
    std::ostringstream stream;
    stream << value;
    return stream.str();
}

// Degrees to radians in single precision, with pi as the float 3.1415927.
float degToRad(float degrees);

#endif
