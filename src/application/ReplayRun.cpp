/*
 * Plays a recording into a freshly built world with no clock to wait for, and turns the comparison
 * of the final poses into the exit status. Each turn of the loop feeds in the recorded input
 * first, then runs the step that uses it.
 */
#include "application/ReplayRun.h"

#include "Graphics/OGLDriver.h"
#include "application/GameWorld.h"
#include "application/HiddenContext.h"
#include "application/TelemetryOut.h"

int runFastReplay(const Recording& recording, const GameConfig& config, const std::string& csvName)
{
    GLFWwindow* context = openHiddenContext("lindora --replay");
    if (context == nullptr)
        return 2;
    GameWorld world;
    buildWorld(world, config);
    const DriverInput input = world.driverInput();
    TelemetryOut telemetry;
    // Datagrams are for dashboards watching a drive as it happens: a replay
    // faster than that writes only the file.
    TelemetrySettings settings = config.telemetry;
    settings.sendUdp = false;
    telemetry.open(settings, config.busModel, "game.xml", csvName);

    ReplayPlayer player(recording);
    startPhysics(world);
    while (!player.done())
    {
        const float dt = player.input(input);
        simulationStep(world, dt);
        telemetry.step(world.bus, dt);
    }
    player.finish(input);
    stopPhysics(world);
    // The bus pose has to be read before the world is released, and the context closes last, after
    // everything built on it.
    const bool same = reportReplayEnd(recording, world.bus);
    releaseWorld(world);
    OGLDriver::getInstance()->release();
    closeHiddenContext(context);
    return same ? 0 : 1;
}
