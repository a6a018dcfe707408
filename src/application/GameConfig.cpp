#include "application/GameConfig.h"

#include <cstring>

#include <tinyxml2.h>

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
    }
    config = read;
    return true;
}
