#ifndef LINDORA_RESOURCES_DATAPATH_H
#define LINDORA_RESOURCES_DATAPATH_H

#include <string>

// Every file the data files name (maps, objects, models, textures, sounds,
// shader includes...) must lie inside the data folder, which is the working
// directory. A path is refused when it is empty or absolute, when its ".."
// parts climb above the folder, or when a symbolic link on the way leads out
// of it. A refused path gets one log line naming it and must then be treated
// as a missing file by the caller.
bool isInsideDataFolder(const std::string& path);

// The same test without the log line.
bool isInsideDataFolderQuiet(const std::string& path);

#endif
