#ifndef LINDORA_APPLICATION_REPLAYRUN_H
#define LINDORA_APPLICATION_REPLAYRUN_H

#include <string>

#include "application/GameConfig.h"
#include "application/Replay.h"

// `lindora --replay NAME --fast`: the recorded drive as fast as the machine
// steps it, in a hidden OpenGL context (the world is built as the game
// builds it, nothing is drawn), writing its telemetry to `csvName` in the
// output folder. Exit status 0 when the bus ends where the recording ended,
// bit for bit, 1 when not, 2 when there is no display or OpenGL 3.3.
int runFastReplay(const Recording& recording, const GameConfig& config, const std::string& csvName);

#endif
