#ifndef LINDORA_VEHICLE_CONFIGFIGURE_H
#define LINDORA_VEHICLE_CONFIGFIGURE_H

#include <string>

namespace tinyxml2
{
class XMLElement;
}

// The figures of the bus configuration's elements beyond the design. Each
// one outside its range is held to it with one line naming the file:
// "<file>: <what> <value> is outside <low> to <high>; <held> is used".

// `fallback` when the attribute is missing; <what> is the element's and the
// attribute's name.
float configFigure(const std::string& file, const tinyxml2::XMLElement* element, const char* attribute, float low,
                   float high, float fallback);
// A value already read, such as one field of a vector; NaN is held to `low`.
float heldFigure(const std::string& file, const std::string& what, float value, float low, float high);

#endif
