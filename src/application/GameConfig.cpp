#include "application/GameConfig.h"

#include <cstring>

#include <tinyxml2.h>

#include "line/Line.h"
#include "resources/DataFile.h"

namespace
{

bool isUsableWindowSide(int side)
{
    return side >= 1 && side <= kWindowSideMax;
}

// Both sides or neither: half of a bad pair is no better a guess than the
// size already there.
void readResolution(const DataFile& file, const tinyxml2::XMLElement& element, GameConfig& config)
{
    const int width = element.Attribute("x") != nullptr ? DataFile::integer(&element, "x") : config.windowWidth;
    const int height = element.Attribute("y") != nullptr ? DataFile::integer(&element, "y") : config.windowHeight;
    if (isUsableWindowSide(width) && isUsableWindowSide(height))
    {
        config.windowWidth = width;
        config.windowHeight = height;
        return;
    }
    // The numbers as read, not the attribute texts: those may hold anything,
    // line breaks included.
    file.report("Resolution ", width, "x", height, " is not a window size (each side 1 to ", kWindowSideMax, " pixels); keeping ",
            config.windowWidth, "x", config.windowHeight);
}

// The number is checked where the line is loaded, with the map.
void readLine(const DataFile& file, const tinyxml2::XMLElement& element, GameConfig& config)
{
    if (const char* number = element.Attribute("number"))
        config.lineNumber = number;
    if (const char* start = element.Attribute("start"))
    {
        int seconds = 0;
        if (parseClockTime(start, seconds))
            config.lineStart = seconds;
        else
            file.report("Line start \"", start, "\" is not a clock time hh:mm; keeping the line's own");
    }
    if (const char* text = element.Attribute("seed"))
    {
        // Digits only: tinyxml2 would read "-3" as 4294967293.
        unsigned long long seed = 0;
        bool digits = *text != '\0';
        for (const char* c = text; *c != '\0' && digits; ++c)
        {
            digits = *c >= '0' && *c <= '9' && seed <= 0xFFFFFFFFull;
            seed = seed * 10 + static_cast<unsigned long long>(*c - '0');
        }
        if (digits && seed <= 0xFFFFFFFFull)
            config.lineSeed = static_cast<unsigned int>(seed);
        else
            file.report("Line seed \"", element.Attribute("seed"), "\" is not a whole number from 0 to 4294967295; keeping ",
                        config.lineSeed);
    }
}

}  // namespace

bool loadGameConfig(const std::string& fileName, GameConfig& config)
{
    DataFile file;
    if (!file.openProgramFile(fileName, {"Game", "", "using the default settings", false}))
        return false;

    GameConfig read = config;
    for (const tinyxml2::XMLElement* element = file.root()->FirstChildElement(); element != nullptr;
         element = element->NextSiblingElement())
    {
        const char* name = element->Name();
        if (std::strcmp(name, "Resolution") == 0)
        {
            readResolution(file, *element, read);
        }
        else if (std::strcmp(name, "Map") == 0)
        {
            if (const char* map = element->Attribute("name"))
                read.mapName = map;
        }
        else if (std::strcmp(name, "Bus") == 0)
        {
            if (const char* bus = element->Attribute("model"))
                read.busModel = bus;
        }
        else if (std::strcmp(name, "Line") == 0)
        {
            readLine(file, *element, read);
        }
    }
    config = read;
    return true;
}
