#ifndef LINDORA_APPLICATION_DATACHECK_H
#define LINDORA_APPLICATION_DATACHECK_H

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

// `lindora --check [FOLDER]`: loads everything a data folder holds the way
// the game loads it (game.xml, the shaders, every map, object type, road
// profile, bus, engine, gearbox, material file, model, image, sound and
// font) in a hidden OpenGL context, with the loaders' own log silenced, and
// prints every problem they logged, grouped by the file it is about, then a
// summary. Content makers run it before they ship a folder.

// Every problem line the loaders logged, by the data file it is about (a
// path relative to the data folder), files in the order their first problem
// came.
struct DataCheckResult
{
    std::vector<std::string> files;
    std::map<std::string, std::vector<std::string>> problems;
    // What was loaded, by kind ("maps", "models"...), in the order checked.
    std::vector<std::pair<std::string, int>> counts;
    // Material files the check wrote beside models that had none, as the
    // game does on a model's first load.
    std::vector<std::string> writtenMaterialFiles;

    size_t problemCount() const;
};

// Loads everything in the working directory (the data folder) and collects
// the problems. Needs a current OpenGL 3.3 context with the driver
// initialised. `progress`, when given, hears the name of each file as its
// check begins.
DataCheckResult checkDataFolder(const std::function<void(const std::string&)>& progress = nullptr);

// The report of a check as the command prints it.
void printDataCheck(const DataCheckResult& result, std::ostream& out);

// The whole command: changes into `folder` (the working directory when
// empty), opens the hidden context, checks and prints to standard output.
// Exit status 0 when nothing was refused, 1 when anything was, 2 when the
// check could not run (no such folder, no data in it, no OpenGL 3.3).
int runDataCheck(const std::string& folder);

#endif
