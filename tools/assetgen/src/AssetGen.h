#ifndef ASSETGEN_ASSETGEN_H
#define ASSETGEN_ASSETGEN_H

#include <functional>
#include <string>
#include <vector>

#include "Model3ds.h"

// The catalogue of the default data set's generated files: what is made and
// where it goes below the data folder. The text files that go with them
// (material files, and later the map, object and bus files) live in the
// repository's data/ folder.
namespace assetgen
{

struct Settings
{
    std::string outDir;                         // the data folder to fill
    std::string fontDir = ASSETGEN_DEFAULT_FONT_DIR;  // Liberation TrueType fonts
    int skySize = 1024;                         // edge of each sky face
};

// What a run produced: the files written (relative to outDir) and the
// number of files that could not be made.
struct Output
{
    std::vector<std::string> files;
    int failures = 0;
};

// One generated model: its path below the data folder, the folder its
// textures are read from (as the program will pass it), and its builder.
struct ModelFile
{
    std::string path;
    std::string textureDir;
    std::function<ModelBuilder()> build;
};
std::vector<ModelFile> modelFiles();

// Writes each model's material file (from the intended shader words) beside
// it below `dataDir`: how the committed data/**/*_mat.xml files are made.
bool writeMaterialFiles(const std::string& dataDir);

void generateImages(const Settings& settings, Output& output);
void generateModels(const Settings& settings, Output& output);
void generateSounds(const Settings& settings, Output& output);
void generateAll(const Settings& settings, Output& output);

}  // namespace assetgen

#endif
