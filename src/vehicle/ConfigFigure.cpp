/*
 * Reads numeric attributes and holds them to a range, logging each figure it has to change; a
 * missing attribute yields the fallback unchecked and unlogged.
 */
#include "vehicle/ConfigFigure.h"

#include <tinyxml2.h>

#include "resources/DataFile.h"

float configFigure(const std::string& file, const tinyxml2::XMLElement* element, const char* attribute, float low,
                   float high, float fallback)
{
    if (element->Attribute(attribute) == nullptr)
        return fallback;
    return heldFigure(file, std::string(element->Name()) + " " + attribute, DataFile::number(element, attribute), low,
                      high);
}

float heldFigure(const std::string& file, const std::string& what, float value, float low, float high)
{
    // NaN fails both comparisons here and the one below, so it ends at low.
    if (value >= low && value <= high)
        return value;
    const float held = value > high ? high : low;
    logFileProblem(file, file, ": ", what, " ", value, " is outside ", low, " to ", high, "; ", held, " is used");
    return held;
}
