// Entry point: the simulator's steps in order (application/Simulator.h).
#include <cstdlib>
#include <ctime>

#include "application/Simulator.h"

int main()
{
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
