// Entry point: the simulator's steps in order (application/Simulator.h).
#include <cstdlib>
#include <ctime>

#include <cstring>
#include <iostream>

#include "application/DataCheck.h"
#include "application/Simulator.h"

int main(int argc, char** argv)
{
    // The game takes no options; `--check [FOLDER]` checks a data folder
    // instead of playing (application/DataCheck.h).
    if (argc > 1)
    {
        if (std::strcmp(argv[1], "--check") == 0 && argc <= 3)
            return runDataCheck(argc == 3 ? argv[2] : "");
        std::cerr << "usage: lindora             play, in the data folder\n"
                     "       lindora --check [FOLDER]   check every file of a data folder (default: this one)"
                  << std::endl;
        return 2;
    }
    srand(static_cast<unsigned int>(time(nullptr)));
    Simulator simulator;
    simulator.readConfig("game.xml");
    if (!simulator.openWindow())
        return 1;
    simulator.buildWorld();
    simulator.startRunning();
    while (simulator.isRunning())
        simulator.runFrame();
    simulator.shutDown();
    return 0;
}
