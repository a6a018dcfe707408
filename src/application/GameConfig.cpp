#include "application/GameConfig.h"

#include <cstring>

#include <tinyxml2.h>

#include "resources/Log.h"
#include "scene/Helpers.h"

namespace
{

bool isUsableWindowSide(int side)
{
    return side >= 1 && side <= WINDOW_SIDE_MAX;
}

// Both sides or neither: half of a bad pair is no better a guess than the
// size already there.
void readResolution(const std::string& fileName, const tinyxml2::XMLElement& element, GameConfig& config)
{
    const char* x = element.Attribute("x");
    const char* y = element.Attribute("y");
    const int width = x != nullptr ? toInt(x) : config.windowWidth;
    const int height = y != nullptr ? toInt(y) : config.windowHeight;
    if (isUsableWindowSide(width) && isUsableWindowSide(height))
    {
        config.windowWidth = width;
        config.windowHeight = height;
        return;
    }
    // The numbers as read, not the attribute texts: those may hold anything,
    // line breaks included.
    logLine(fileName, ": Resolution ", width, "x", height, " is not a window size (each side 1 to ", WINDOW_SIDE_MAX, " pixels); keeping ",
            config.windowWidth, "x", config.windowHeight);
}

}  // namespace

bool loadGameConfig(const std::string& fileName, GameConfig& config)
{
    tinyxml2::XMLDocument doc;
    tinyxml2::XMLError result = doc.LoadFile(fileName.c_str());
    if (result != tinyxml2::XML_SUCCESS)
    {
        logLine(fileName, ": cannot be read (", doc.ErrorName(), "); using the default settings");
        return false;
    }

    tinyxml2::XMLElement* root = doc.FirstChildElement("Game");
    if (root == nullptr)
    {
        logLine(fileName, ": no Game element; using the default settings");
        return false;
    }

    GameConfig read = config;
    for (tinyxml2::XMLElement* element = root->FirstChildElement(); element != nullptr;
         element = element->NextSiblingElement())
    {
        const char* name = element->Name();
        if (std::strcmp(name, "Resolution") == 0)
        {
            readResolution(fileName, *element, read);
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
