#include "application/GameConfig.h"

#include <cstring>
#include <iostream>

#include <tinyxml2.h>

#include "scene/Helpers.h"

bool loadGameConfig(const std::string& fileName, GameConfig& config)
{
    tinyxml2::XMLDocument doc;
    tinyxml2::XMLError result = doc.LoadFile(fileName.c_str());
    if (result != tinyxml2::XML_SUCCESS)
    {
        std::cout << fileName << ": cannot be read (" << doc.ErrorName()
                  << "); using the default settings" << std::endl;
        return false;
    }

    tinyxml2::XMLElement* root = doc.FirstChildElement("Game");
    if (root == nullptr)
    {
        std::cout << fileName << ": no Game element; using the default settings" << std::endl;
        return false;
    }

    GameConfig read = config;
    for (tinyxml2::XMLElement* element = root->FirstChildElement(); element != nullptr;
         element = element->NextSiblingElement())
    {
        const char* name = element->Name();
        if (std::strcmp(name, "Resolution") == 0)
        {
            if (const char* x = element->Attribute("x"))
                read.windowWidth = toInt(x);
            if (const char* y = element->Attribute("y"))
                read.windowHeight = toInt(y);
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
