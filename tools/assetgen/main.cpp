// Fills a data folder with the default data set's generated files:
//   assetgen DATA_DIR [FONT_DIR]
// or (re)writes the models' material files, which are kept in the
// repository, below a data folder:
//   assetgen --material-files DATA_DIR
#include <cstring>
#include <iostream>

#include "AssetGen.h"

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::cout << "usage: assetgen DATA_DIR [FONT_DIR] | assetgen --material-files DATA_DIR" << std::endl;
        return 2;
    }
    if (std::strcmp(argv[1], "--material-files") == 0)
        return argc > 2 && assetgen::writeMaterialFiles(argv[2]) ? 0 : 1;
    assetgen::Settings settings;
    settings.outDir = argv[1];
    if (argc > 2)
        settings.fontDir = argv[2];
    assetgen::Output output;
    assetgen::generateAll(settings, output);
    std::cout << "assetgen: " << output.files.size() << " files written to " << settings.outDir;
    if (output.failures > 0)
        std::cout << ", " << output.failures << " could not be made";
    std::cout << std::endl;
    return output.failures == 0 ? 0 : 1;
}
