#ifndef LINDORA_APPLICATION_REPLAY_H
#define LINDORA_APPLICATION_REPLAY_H

// Record and replay: every input of every simulation step, with the map,
// the bus, the line and the seed, in a file that the same build replays to
// the same final bus pose, bit for bit.
//
// The file is text, one record a line, every number exact (floats as the
// hex of their bits):
//   LINDORA REPLAY <format>
//   build <the recording program's own hash>
//   map <name> / bus <name> / line <name> / seed <n>
//   k <actions down>                a key event before the next step
//   s <dt> <actions held>           a step on the keys' path
//   a <dt> <held> <steer> <throttle> <brake>   a step on the analog path
//   end <steps> <x y z qx qy qz qw>  the bus's final pose
//   sum <checksum of every line above>

#include <array>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "application/DriverInput.h"

class Bus;

constexpr int kReplayFormat = 1;

// The bus body's position and rotation (x, y, z, qx, qy, qz, qw) as the
// physics world holds it; zeros without a bus body.
using BusPose = std::array<float, 7>;
BusPose busPoseOf(const Bus* bus);
// "x y z qx qy qz qw" in the stream's default format, for a log line.
std::string poseText(const BusPose& pose);

struct RecordedStep
{
    float dt = 0.0f;
    uint64_t held = 0;  // one bit per held action (ControlAction)
    bool analog = false;
    AnalogDrive drive;
};

// Actions down at a key event, before step `beforeStep` (counted from 0).
struct RecordedEvent
{
    uint64_t beforeStep = 0;
    uint64_t down = 0;
};

struct Recording
{
    std::string build;
    std::string map;
    std::string bus;
    std::string line;
    unsigned int seed = 0;
    std::vector<RecordedStep> steps;
    std::vector<RecordedEvent> events;
    BusPose finalPose{};
};

// This program's build: a hash of its executable, so a replay is refused by
// any other build (only the same code steps the same way).
const std::string& programBuild();

// The actions a key reader (DriverInput's view of the keys) has down, one
// bit each; and a reader that answers from such bits.
uint64_t actionsDown(const KeyReader& keys);
KeyReader keysOfActions(uint64_t down);

// The file a player's name means: a plain file name is in the output
// folder, anything else is the path as the player gave it.
std::string replayPath(const std::string& name);

// The line a replay's text ends with: "sum" and the checksum of `text`,
// every line before it.
std::string replaySumLine(const std::string& text);

// Reads a replay file (at most 256 MB). False, with a reason fit to follow
// the file's name on one line, when it is not a replay, comes from another
// version or build, is cut short or damaged.
bool readReplay(const std::string& path, Recording& recording, std::string& reason);
// The same from text, for the file's contents.
bool parseReplay(const std::string& text, Recording& recording, std::string& reason);

// Writes a recording as it is made: the header at once, then a line per
// event and step, then the end with the final pose and the checksum. A
// drive that ends without finish() leaves a file cut short, which a replay
// refuses.
class Recorder
{
public:
    bool open(const std::string& path, const Recording& header, std::string& reason);
    bool isOpen() const { return _file.is_open(); }
    void event(uint64_t down);
    void step(float dt, uint64_t held, bool analog, const AnalogDrive& drive);
    void finish(const BusPose& pose);
    uint64_t stepCount() const { return _steps; }

private:
    void write(const std::string& line);

    std::ofstream _file;
    uint64_t _sum = 0;
    uint64_t _steps = 0;
};

// Plays a recording back into a world, one step at a time: the key events
// due before the step, then the step's input as readInput or
// readAnalogInput take it.
class ReplayPlayer
{
public:
    explicit ReplayPlayer(const Recording& recording) : _recording(recording) {}
    bool done() const { return _step >= _recording.steps.size(); }
    // The next step's length; 0 when done.
    float nextStep() const { return done() ? 0.0f : _recording.steps[_step].dt; }
    // Events, then the input of the next step; returns its dt. The caller
    // then runs the simulation step.
    float input(const DriverInput& input);
    // The events after the last step (the Escape that ended the drive).
    void finish(const DriverInput& input);

private:
    void events(const DriverInput& input);

    const Recording& _recording;
    size_t _step = 0;
    size_t _event = 0;
};

// The line a replay ends with: the bus's final pose, and whether it is the
// recording's to the bit. True when it is.
bool reportReplayEnd(const Recording& recording, const Bus* bus);

#endif
