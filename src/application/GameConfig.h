#ifndef LINDORA_APPLICATION_GAMECONFIG_H
#define LINDORA_APPLICATION_GAMECONFIG_H

#include <cstdint>
#include <string>

#include "application/Telemetry.h"

// The largest window side accepted, in pixels. OpenGL 4 guarantees
// viewports of at least this size (llvmpipe gives exactly this), and every
// side beyond it is a typo or hostile data rather than a screen.
constexpr int kWindowSideMax = 16384;

// Telemetry out, off unless game.xml's Telemetry element asks for it:
// datagrams to a port on this machine each frame, a CSV file of each step.
struct TelemetrySettings
{
    bool sendUdp = false;
    TelemetryAddress address;
    bool sendsId = false;  // the optional id after the 92 bytes
    int32_t id = 0;
    std::string csvName;  // a file in the output folder; empty for none
};

// The start-up settings of game.xml.
struct GameConfig
{
    int windowWidth = 1024;
    int windowHeight = 768;
    // Beyond the design: samples per pixel of the window's multisampling
    // (`Resolution samples`), 0 for none.
    int windowSamples = 4;
    std::string mapName;
    std::string busModel;
    // Beyond the design: the line driven (`Line number`), empty for none;
    // the clock at its start (`start`, seconds after midnight; negative for
    // the line's own) and the seed of its passengers (`seed`).
    std::string lineNumber;
    int lineStart = -1;
    unsigned int lineSeed = 1;
    TelemetrySettings telemetry;
};

// Reads a game.xml file into `config`. Elements other than Resolution, Map,
// Bus, Line and Telemetry are ignored and a repeated element overrides the
// earlier one; an absent attribute keeps the value already there. A resolution whose sides
// are not both within 1 to kWindowSideMax (a negative, zero, non-numeric or
// absurd value) is refused with one line and the size already there is
// kept: GLFW would abort on it. Its `samples` (ours) is 0, 1 (both no
// multisampling), 2, 4, 8 or 16; any other value keeps the count already
// there, with one line. A Line whose start is not a clock time
// hh:mm or whose seed is not a whole number keeps the value already there,
// with one line. A Telemetry element (ours) turns telemetry on: `udp`
// ("host:port" or a port, loopback only), `id` (an integer) and `csv` (a
// plain file name in the output folder); a value refused gets one line
// naming the file and leaves that part off. A missing or unreadable
// file, or one without its Game root, leaves `config` untouched, logs one
// line naming the file and returns false.
bool loadGameConfig(const std::string& fileName, GameConfig& config);

#endif
