#ifndef LINDORA_RESOURCES_OUTPUTFOLDER_H
#define LINDORA_RESOURCES_OUTPUTFOLDER_H

#include <string>

// What the program makes (screenshots, trip reports, recordings, telemetry)
// goes into the data folder's "output/" folder, which is created when first
// needed. Nothing is written anywhere else.

// "output/<name>", creating the folder. Empty, with the reason, when `name`
// is not a plain file name (empty, with a folder part, "." or ".."), or
// when "output" is not a folder inside the data folder (a file of that
// name, or a link leading out of the data folder).
std::string outputFilePath(const std::string& name, std::string& reason);

#endif
