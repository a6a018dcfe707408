// Entry point: the simulator's steps in order (application/Simulator.h).
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <string>

#include "application/DataCheck.h"
#include "application/ReplayRun.h"
#include "application/Simulator.h"
#include "resources/Log.h"
#include "resources/OutputFolder.h"

namespace
{

const char* const kUsage =
    "usage: lindora                        play, in the data folder\n"
    "       lindora --check [FOLDER]       check every file of a data folder (default: this one)\n"
    "       lindora --record [NAME]        play, recording the drive to output/NAME\n"
    "                                      (default: drive-<date>-<time>.replay)\n"
    "       lindora --replay NAME [--fast] replay a recorded drive (a plain NAME is in output/);\n"
    "                                      --fast: as fast as it runs, no window, its telemetry\n"
    "                                      to output/<NAME without its ending>.csv";

// Exit status 2 is shared with a recording that cannot start; 1 stands for a window, replay file
// or replay match that failed.
int usage()
{
    std::cerr << kUsage << std::endl;
    return 2;
}

// Local time to the second, so two recordings begun within the same second get the same name. The
// result is 28 characters for a four-digit year, well inside the buffer.
std::string defaultRecordingName()
{
    const std::time_t now = std::time(nullptr);
    char name[64];
    std::strftime(name, sizeof name, "drive-%Y%m%d-%H%M%S.replay", std::localtime(&now));
    return name;
}

// The replay's telemetry file: game.xml's, or one named after the replay.
std::string replayCsvName(const GameConfig& config, const std::string& replayName)
{
    if (!config.telemetry.csvName.empty())
        return config.telemetry.csvName;
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole name is kept;
    // "runs/a.replay" gives "a.replay".
    std::string stem = replayName.substr(replayName.find_last_of('/') + 1);
    const size_t dot = stem.rfind('.');
    // Only the last ending goes: "a.b.replay" becomes "a.b". A dot in first place is no ending, so
    // ".replay" stays whole.
    if (dot != std::string::npos && dot > 0)
        stem.erase(dot);
    // A name ending in a slash leaves nothing, and ".." has just been cut to "."; neither can name
    // a file.
    if (stem.empty() || stem == "." || stem == "..")
        stem = "replay";
    return stem + ".csv";
}

// Opening the window comes first, so a failure returns 1 before any world is built. Otherwise
// frames run until the simulator stops, and shutDown follows the last one.
int play(Simulator& simulator)
{
    if (!simulator.openWindow())
        return 1;
    simulator.buildWorld();
    simulator.startRunning();
    while (simulator.isRunning())
        simulator.runFrame();
    simulator.shutDown();
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // With no argument the option is empty, matches none of the branches below and falls through
    // to plain play.
    const std::string option = argc > 1 ? argv[1] : "";
    if (option == "--check" && argc <= 3)
        return runDataCheck(argc == 3 ? argv[2] : "");

    if (option == "--record" && argc <= 3)
    {
        const std::string name = argc == 3 ? argv[2] : defaultRecordingName();
        std::string reason;
        const std::string path = outputFilePath(name, reason);
        if (path.empty())
        {
            logError("Recording ", name, ": ", reason, "; nothing is recorded");
            return 2;
        }
        // The same seed goes to srand and into the recording. The replay branch also calls srand
        // before its Simulator is constructed, so both runs draw from the same point of the
        // sequence.
        const unsigned int seed = static_cast<unsigned int>(time(nullptr));
        srand(seed);
        Simulator simulator;
        simulator.readConfig("game.xml");
        if (!simulator.recordTo(path, seed))
            return 2;
        return play(simulator);
    }

    // A fourth argument other than --fast fails this test and ends at the usage text.
    if (option == "--replay" && (argc == 3 || (argc == 4 && std::strcmp(argv[3], "--fast") == 0)))
    {
        const std::string path = replayPath(argv[2]);
        Recording recording;
        std::string reason;
        if (!readReplay(path, recording, reason))
        {
            // One line, and nothing else happens.
            logError("Replay ", path, " ", reason, "; nothing is replayed");
            return 1;
        }
        srand(recording.seed);
        if (argc == 4)
        {
            GameConfig config;
            loadGameConfig("game.xml", config);
            // Set after game.xml is loaded, so the recording's map, bus and line replace the
            // configured ones.
            config.mapName = recording.map;
            config.busModel = recording.bus;
            config.lineNumber = recording.line;
            return runFastReplay(recording, config, replayCsvName(config, argv[2]));
        }
        Simulator simulator;
        simulator.readConfig("game.xml");
        simulator.replay(recording);
        const int status = play(simulator);
        // A failed start keeps its own status; otherwise 0 means that the replay matched its
        // recording.
        return status != 0 ? status : (simulator.replayMatched() ? 0 : 1);
    }

    // Also reached by a known option with too many arguments, such as --record with two names.
    if (argc > 1)
        return usage();
    srand(static_cast<unsigned int>(time(nullptr)));
    Simulator simulator;
    simulator.readConfig("game.xml");
    return play(simulator);
}
