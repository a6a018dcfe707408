#include "scene/Helpers.h"

#include <cctype>
#include <cfloat>
#include <cstdlib>
#include <limits>

namespace
{

// atof restricted to decimal notation: the longest prefix of the form
// [blanks][sign]digits[.digits][e[sign]digits] is converted, anything else
// gives 0. atof itself would also take "nan", "inf" and hexadecimal floats,
// which have no place in a data file and would poison positions and masses.
// Magnitudes beyond the float range are clamped to it.
float decimalPrefixToFloat(const std::string& field)
{
    size_t i = 0;
    const size_t n = field.size();
    while (i < n && std::isspace(static_cast<unsigned char>(field[i])))
        ++i;
    const size_t start = i;
    if (i < n && (field[i] == '+' || field[i] == '-'))
        ++i;
    size_t digits = 0;
    while (i < n && std::isdigit(static_cast<unsigned char>(field[i])))
        ++i, ++digits;
    if (i < n && field[i] == '.')
    {
        ++i;
        while (i < n && std::isdigit(static_cast<unsigned char>(field[i])))
            ++i, ++digits;
    }
    if (digits == 0)
        return 0.0f;
    if (i < n && (field[i] == 'e' || field[i] == 'E'))
    {
        size_t j = i + 1;
        if (j < n && (field[j] == '+' || field[j] == '-'))
            ++j;
        if (j < n && std::isdigit(static_cast<unsigned char>(field[j])))
        {
            while (j < n && std::isdigit(static_cast<unsigned char>(field[j])))
                ++j;
            i = j;
        }
    }
    double value = std::strtod(field.substr(start, i - start).c_str(), nullptr);
    if (value > FLT_MAX)
        return FLT_MAX;
    if (value < -FLT_MAX)
        return -FLT_MAX;
    return static_cast<float>(value);
}

// Reads up to `count` comma-separated fields into `out`; the rest stay 0.
void readFields(const char* text, float* out, int count)
{
    for (int i = 0; i < count; ++i)
        out[i] = 0.0f;
    if (text == nullptr)
        return;

    std::istringstream stream(text);
    std::string field;
    for (int i = 0; i < count && std::getline(stream, field, ','); ++i)
        out[i] = decimalPrefixToFloat(field);
}

}  // namespace

glm::vec2 XMLstringToVec2(const char* text)
{
    float v[2];
    readFields(text, v, 2);
    return glm::vec2(v[0], v[1]);
}

glm::vec3 XMLstringToVec3(const char* text)
{
    float v[3];
    readFields(text, v, 3);
    return glm::vec3(v[0], v[1], v[2]);
}

glm::vec4 XMLstringToVec4(const char* text)
{
    float v[4];
    readFields(text, v, 4);
    return glm::vec4(v[0], v[1], v[2], v[3]);
}

float XMLstringToFloat(const char* text)
{
    float v[1];
    readFields(text, v, 1);
    return v[0];
}

int toInt(const char* text)
{
    if (text == nullptr)
        return 0;
    std::istringstream stream(text);
    // Extract through long long so an out-of-range text clamps to the int
    // limits instead of depending on how the stream reports the overflow.
    long long value = 0;
    stream >> value;
    if (stream.fail())
    {
        // On overflow the stream stores the limit of long long and sets
        // failbit; on a text without a number it stores 0.
        if (value == std::numeric_limits<long long>::max())
            return std::numeric_limits<int>::max();
        if (value == std::numeric_limits<long long>::min())
            return std::numeric_limits<int>::min();
        return 0;
    }
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

float toFloat(const char* text)
{
    if (text == nullptr)
        return 0.0f;
    std::istringstream stream(text);
    float value = 0.0f;
    stream >> value;
    if (stream.fail() && value != std::numeric_limits<float>::max() &&
        value != -std::numeric_limits<float>::max())
        return 0.0f;
    return value;
}

float degToRad(float degrees)
{
    return degrees * kPi / 180.0f;
}
