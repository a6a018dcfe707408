#ifndef LINDORA_APPLICATION_GAMECONFIG_H
#define LINDORA_APPLICATION_GAMECONFIG_H

#include <string>

// The start-up settings of game.xml.
struct GameConfig
{
    int windowWidth = 1024;
    int windowHeight = 768;
    std::string mapName;
    std::string busModel;
};

// Reads a game.xml file into `config`. Elements other than Resolution, Map
// and Bus are ignored and a repeated element overrides the earlier one; an
// absent attribute keeps the value already there. A missing or unreadable
// file, or one without its Game root, leaves `config` untouched, logs one
// line naming the file and returns false.
bool loadGameConfig(const std::string& fileName, GameConfig& config);

#endif
