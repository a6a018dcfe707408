/*
 * Fills the gearbox from its file and moves the engaged gear on the driver's commands. The
 * constructor calls loadData, which builds the list of ratios; the shift methods then move an
 * index into that list, directly in a manual and by way of the selector in an automatic. Ratios
 * are looked up through a range check, so an index without a ratio gives 0 instead of a read
 * outside the list.
 */
#include "vehicle/Gearbox.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <tinyxml2.h>

#include "resources/DataFile.h"
#include "scene/Helpers.h"

namespace
{
const DataFileKind kGearboxFile = {"Gearbox", "Gearbox element not found! Is it correct gearbox file?",
                                   "the gearbox has no gears", false};

// Whether the text starts like a number, as atof would read one.
bool isNumber(const char* value)
{
    // GetText gives null for a Gear element without text, and strtof must not be handed that.
    if (value == nullptr)
        return false;
    char* end = nullptr;
    std::strtof(value, &end);
    return end != value;
}

}  // namespace

Gearbox::Gearbox(std::string name)
{
    _currentGear = 1;
    loadData(name);
}

void Gearbox::loadData(std::string name)
{
    _currentGear = 1;
    _selector = SEL_N;
    DataFile file;
    // A failed open leaves a new gearbox with no ratios and a count of 0, so currentRatio gives 0
    // in whatever gear.
    if (!file.open("Parts/", name + ".xml", kGearboxFile))
        return;
    const tinyxml2::XMLElement* root = file.root();
    if (const char* kind = root->Attribute("kind"))
    {
        if (std::strcmp(kind, "automatic") == 0)
            _kind = GK_AUTOMATIC;
        else if (std::strcmp(kind, "manual") != 0)
            file.report("kind \"", kind, "\" is neither \"manual\" nor \"automatic\"; the gearbox is manual");
    }
    // Logged after the gears, where the gearbox's summary stands.
    const DataFile::Description description = file.readDescription();

    if (const tinyxml2::XMLElement* gears = root->FirstChildElement("Gears"))
    {
        _gearCount = DataFile::integer(gears, "count");
        for (const tinyxml2::XMLElement* gear = gears->FirstChildElement("Gear"); gear != nullptr;
             gear = gear->NextSiblingElement("Gear"))
        {
            const char* value = gear->GetText();
            if (isNumber(value))
                _ratios.push_back(XMLstringToFloat(value));
            else
                // Repeats the gear before; a first gear without a number has
                // nothing to repeat and drives nothing.
                _ratios.push_back(_ratios.empty() ? 0.0f : _ratios.back());
        }
    }
    else
    {
        file.report("no Gears element; the gearbox has no gears");
    }

    logLine("*** GEARBOX DATA ***");
    description.log("Model: ");
    logLine("Gear count: ", _gearCount);
    if (_gearCount != static_cast<int>(_ratios.size()))
        file.report("count ", _gearCount, " but ", _ratios.size(), " gears; shifting stays within the gears read");
    if (_ratios.size() < 2)
        file.report("fewer than two gears; there is no neutral and the bus cannot drive");
    // Has to follow the reading of the gears, because readAutomatic asks getTopGear whether there
    // is a forward gear.
    if (_kind == GK_AUTOMATIC)
        readAutomatic(file);
}

void Gearbox::shiftUp()
{
    if (_kind == GK_AUTOMATIC)
    {
        // D starts in index 2, so it takes at least three usable ratios to leave N upwards.
        if (_selector == SEL_R)
            _selector = SEL_N;
        else if (_selector == SEL_N && getTopGear() >= 2)
            _selector = SEL_D;
        engage(_selector == SEL_D ? 2 : 1);
        return;
    }
    // A count read from the file may be any int, INT_MIN included.
    const int top = getTopGear();
    if (_currentGear < top)
        ++_currentGear;
}

void Gearbox::shiftDown()
{
    if (_kind == GK_AUTOMATIC)
    {
        // A reverse ratio that is missing or 0 would drive nothing, so the selector then stays in
        // N.
        if (_selector == SEL_D)
            _selector = SEL_N;
        else if (_selector == SEL_N && !_ratios.empty() && _ratios[0] != 0.0f)
            _selector = SEL_R;
        engage(_selector == SEL_R ? 0 : 1);
        return;
    }
    if (_currentGear > 0)
        --_currentGear;
}

void Gearbox::setNeutral()
{
    _currentGear = 1;
    _selector = SEL_N;
}

float Gearbox::currentRatio() const
{
    return ratioOf(_currentGear);
}

float Gearbox::ratioOf(int gear) const
{
    if (gear < 0 || gear >= static_cast<int>(_ratios.size()))
        return 0.0f;
    return _ratios[gear];
}

int Gearbox::getTopGear() const
{
    // The count is raised to 0 before 1 is taken off, so INT_MIN cannot overflow. A count of 6
    // with 4 ratios read gives 3; no gears at all give -1, which keeps shiftUp from moving.
    return std::max(0, std::min(_gearCount, static_cast<int>(_ratios.size()))) - 1;
}
