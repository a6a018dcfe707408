#include "vehicle/Gearbox.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>

#include <tinyxml2.h>

#include "resources/DataPath.h"
#include "scene/Helpers.h"

namespace
{
const char* text(const char* value)
{
    return value != nullptr ? value : "";
}

// Whether the text starts like a number, as atof would read one.
bool isNumber(const char* value)
{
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
    const std::string fileName = "Parts/" + name + ".xml";
    _currentGear = 1;
    if (!isInsideDataFolder(fileName))
    {
        std::cout << fileName << ": refused; the gearbox has no gears" << std::endl;
        return;
    }
    tinyxml2::XMLDocument doc;
    if (doc.LoadFile(fileName.c_str()) != tinyxml2::XML_SUCCESS)
    {
        std::cout << fileName << ": cannot be read (" << doc.ErrorName() << "); the gearbox has no gears"
                  << std::endl;
        return;
    }
    tinyxml2::XMLElement* root = doc.FirstChildElement("Gearbox");
    if (root == nullptr)
    {
        std::cout << fileName << ": no Gearbox root element; the gearbox has no gears" << std::endl;
        std::cout << "Gearbox element not found! Is it correct gearbox file?" << std::endl;
        return;
    }

    tinyxml2::XMLElement* description = root->FirstChildElement("Description");
    if (description == nullptr)
        std::cout << "Description element not found" << std::endl;

    if (tinyxml2::XMLElement* gears = root->FirstChildElement("Gears"))
    {
        _gearCount = toInt(gears->Attribute("count"));
        for (tinyxml2::XMLElement* gear = gears->FirstChildElement("Gear"); gear != nullptr;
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
        std::cout << fileName << ": no Gears element; the gearbox has no gears" << std::endl;
    }

    std::cout << "*** GEARBOX DATA ***" << std::endl;
    std::cout << "Author: " << (description != nullptr ? text(description->Attribute("author")) : "") << std::endl;
    std::cout << "Model: " << (description != nullptr ? text(description->Attribute("name")) : "") << std::endl;
    std::cout << "Comment: " << (description != nullptr ? text(description->Attribute("comment")) : "")
              << std::endl;
    std::cout << "Gear count: " << _gearCount << std::endl;
    if (_gearCount != static_cast<int>(_ratios.size()))
        std::cout << fileName << ": count " << _gearCount << " but " << _ratios.size()
                  << " gears; shifting stays within the gears read" << std::endl;
    if (_ratios.size() < 2)
        std::cout << fileName << ": fewer than two gears; there is no neutral and the bus cannot drive"
                  << std::endl;
}

void Gearbox::shiftUp()
{
    // A count read from the file may be any int, INT_MIN included.
    const int top = std::max(0, std::min(_gearCount, static_cast<int>(_ratios.size()))) - 1;
    if (_currentGear < top)
        ++_currentGear;
}

void Gearbox::shiftDown()
{
    if (_currentGear > 0)
        --_currentGear;
}

float Gearbox::currentRatio() const
{
    if (_currentGear < 0 || _currentGear >= static_cast<int>(_ratios.size()))
        return 0.0f;
    return _ratios[_currentGear];
}
