// The number and vector readers every XML loader uses on attribute text.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "scene/BulletHelpers.h"
#include "scene/Helpers.h"

namespace
{

// Positions, masses and colours read from data files must be numbers:
// "nan", "inf" and overflowing exponents are clamped or read as 0.
void requireFinite(const float* values, int count, const char* reader, const std::string& text)
{
    for (int i = 0; i < count; ++i)
        if (!std::isfinite(values[i]))
            fuzz::fail(std::string(reader) + " gave a non-finite value for \"" + text + "\"");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Attribute text never holds a zero byte: the input is cut at the first.
    const std::string text(reinterpret_cast<const char*>(data), size);
    const char* c = text.c_str();

    const glm::vec2 v2 = XMLstringToVec2(c);
    requireFinite(&v2.x, 2, "XMLstringToVec2", text);
    const glm::vec3 v3 = XMLstringToVec3(c);
    requireFinite(&v3.x, 3, "XMLstringToVec3", text);
    const glm::vec4 v4 = XMLstringToVec4(c);
    requireFinite(&v4.x, 4, "XMLstringToVec4", text);
    const btVector3 bt = XMLstringToBtVec3(c);
    const float btValues[3] = {bt.x(), bt.y(), bt.z()};
    requireFinite(btValues, 3, "XMLstringToBtVec3", text);
    // The first fields agree whatever the vector's length.
    if (v2.x != v3.x || v3.x != v4.x || v2.y != v4.y || v3.z != v4.z || v3.x != btValues[0] || v3.z != btValues[2])
        fuzz::fail("the vector readers disagree on \"" + text + "\"");

    const float f = toFloat(c);
    requireFinite(&f, 1, "toFloat", text);
    (void)toInt(c);
    return 0;
}
