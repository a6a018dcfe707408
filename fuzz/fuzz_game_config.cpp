// game.xml: the file the simulator reads first, through loadGameConfig.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "application/GameConfig.h"

// Loads each input as a settings file and checks that a refusal leaves the compared settings as
// they were and that the sample count is an allowed one.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::writeFile("game.xml", data, size);
    GameConfig config;
    // Set before the copy is taken, so a refusal that clears or resets the name differs from
    // before.
    config.mapName = "Before";
    const GameConfig before = config;
    if (!loadGameConfig("game.xml", config) &&
        (config.windowWidth != before.windowWidth || config.windowHeight != before.windowHeight ||
         config.windowSamples != before.windowSamples || config.mapName != before.mapName ||
         config.busModel != before.busModel))
        fuzz::fail("a refused game.xml changed the settings");
    // Checked after a refusal too, so the defaults must also pass.
    const int samples = config.windowSamples;
    if (samples != 0 && samples != 2 && samples != 4 && samples != 8 && samples != 16)
        fuzz::fail("game.xml gave a window a sample count it cannot have");
    return 0;
}
