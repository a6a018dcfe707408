#ifndef LINDORA_SCENE_HELPERS_H
#define LINDORA_SCENE_HELPERS_H

#include <cmath>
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

// Pi as the float every angle of the data files is turned with (the cosine
// height profile of roads, the steering wheel's half turns, degrees).
constexpr float kPi = 3.1415927f;

// Degrees to radians in single precision: degrees * kPi / 180.
float degToRad(float degrees);

// Whether every field is a number: no NaN, no infinity.
template <glm::length_t N>
bool isFinite(const glm::vec<N, float>& v)
{
    for (glm::length_t i = 0; i < N; ++i)
        if (!std::isfinite(v[i]))
            return false;
    return true;
}

#endif
