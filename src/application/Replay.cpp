/*
 * Turns a drive into checksummed text and the text back into the same inputs. Recorder writes each
 * line as it comes and carries the checksum along; parseReplay tests that sum first, then the
 * header and the build, then every record. ReplayPlayer walks the resulting steps and events and
 * passes them to the input functions as key readers. Recording goes open, then events and steps,
 * then finish; playback calls input before each simulation step and finish after the last. Floats
 * travel as bit patterns because the final poses are compared byte by byte.
 */
#include "application/Replay.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <sstream>

#include <GLFW/glfw3.h>

#include "application/Controls.h"
#include "physics/PhysicalBodyConvexHull.h"
#include "resources/FileBytes.h"
#include "resources/Log.h"
#include "resources/OutputFolder.h"
#include "vehicle/Bus.h"

namespace
{
// Eight hours of steps at 60 a second fit in a tenth of this.
constexpr size_t kMaxReplayBytes = 256u << 20;

constexpr uint64_t kFnvOffset = 14695981039346656037ull;
constexpr uint64_t kFnvPrime = 1099511628211ull;

// 64-bit FNV-1a; the multiplication wraps modulo 2^64 by design. The running hash comes in as a
// parameter, so hashing a text in pieces gives the same result as hashing it whole.
uint64_t fnv(uint64_t hash, const char* data, size_t size)
{
    for (size_t i = 0; i < size; ++i)
    {
        hash ^= static_cast<unsigned char>(data[i]);
        hash *= kFnvPrime;
    }
    return hash;
}

// Copies the bits instead of converting the value, so nothing is rounded: 1.0f becomes "3f800000",
// with leading zeros kept to make eight digits.
std::string hexOf(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    char text[16];
    std::snprintf(text, sizeof text, "%08" PRIx32, bits);
    return text;
}

bool floatOf(const std::string& text, float& value)
{
    // Accepts just the spelling hexOf writes. strtoul alone would also take spaces, a sign or
    // "0x". Any bit pattern passes, NaN included, so ranges are the caller's to check.
    if (text.size() != 8 || text.find_first_not_of("0123456789abcdef") != std::string::npos)
        return false;
    const uint32_t bits = static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 16));
    std::memcpy(&value, &bits, sizeof value);
    return true;
}

bool bitsOf(const std::string& text, uint64_t& value)
{
    // Sixteen hex digits are 64 bits, so strtoull cannot overflow.
    if (text.empty() || text.size() > 16 || text.find_first_not_of("0123456789abcdef") != std::string::npos)
        return false;
    value = std::strtoull(text.c_str(), nullptr, 16);
    return true;
}

std::string hexOf(uint64_t value)
{
    char text[24];
    std::snprintf(text, sizeof text, "%" PRIx64, value);
    return text;
}

// Names go on their line as one word: anything but printable ASCII, the
// space and '%' as %XX.
std::string escaped(const std::string& name)
{
    std::string out;
    for (unsigned char c : name)
    {
        if (c > 32 && c < 127 && c != '%')
            out += static_cast<char>(c);
        else
        {
            // Room for '%', two digits and the terminator. As c is unsigned, byte 0xE9 prints as
            // E9 and is not sign-extended; a space gives %20.
            char code[4];
            std::snprintf(code, sizeof code, "%%%02X", c);
            out += code;
        }
    }
    return out;
}

bool unescaped(const std::string& text, std::string& name)
{
    name.clear();
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != '%')
        {
            name += text[i];
            continue;
        }
        // Both digits must lie inside the text: in "a%2" the '%' is at 1, and 1 + 2 reaches the
        // size 3, so it is refused.
        if (i + 2 >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[i + 1])) ||
            !std::isxdigit(static_cast<unsigned char>(text[i + 2])))
            return false;
        name += static_cast<char>(std::strtoul(text.substr(i + 1, 2).c_str(), nullptr, 16));
        i += 2;
    }
    return true;
}

std::vector<std::string> wordsOf(const std::string& line)
{
    // Splits at every single space. The result is never empty, since an empty line gives one empty
    // word, so callers may read words[0]. An empty name still counts as a word ("map " gives two),
    // and a doubled space adds one, which upsets the word counts in parseReplay.
    std::vector<std::string> words;
    size_t start = 0;
    while (start <= line.size())
    {
        const size_t space = line.find(' ', start);
        words.push_back(line.substr(start, space == std::string::npos ? std::string::npos : space - start));
        if (space == std::string::npos)
            break;
        start = space + 1;
    }
    return words;
}

std::string stepLine(const RecordedStep& step)
{
    // The analog values are left out here, so a step on the keys' path reads back with a default
    // drive.
    if (!step.analog)
        return "s " + hexOf(step.dt) + " " + hexOf(step.held);
    return "a " + hexOf(step.dt) + " " + hexOf(step.held) + " " + hexOf(step.drive.steer) + " " +
           hexOf(step.drive.throttle) + " " + hexOf(step.drive.brake);
}
}  // namespace

BusPose busPoseOf(const Bus* bus)
{
    BusPose pose{};
    if (bus == nullptr || bus->getChassisBody() == nullptr)
        return pose;
    const btTransform& t = bus->getChassisBody()->getRigidBody()->getWorldTransform();
    const btQuaternion q = t.getRotation();
    pose = {float(t.getOrigin().x()), float(t.getOrigin().y()), float(t.getOrigin().z()), float(q.x()),
            float(q.y()),             float(q.z()),             float(q.w())};
    return pose;
}

std::string poseText(const BusPose& pose)
{
    std::ostringstream text;
    for (size_t i = 0; i < pose.size(); ++i)
        text << (i > 0 ? " " : "") << pose[i];
    return text.str();
}

const std::string& programBuild()
{
    static const std::string build = [] {
        std::ifstream exe("/proc/self/exe", std::ios::binary);
        if (!exe)
            return std::string("unknown");
        uint64_t hash = kFnvOffset;
        char buffer[1 << 16];
        // The last read usually falls short and fails, yet its bytes still count: 100000 bytes
        // come as 65536 and then 34464, and the next read, with gcount() at 0, ends the loop.
        while (exe.read(buffer, sizeof buffer) || exe.gcount() > 0)
            hash = fnv(hash, buffer, static_cast<size_t>(exe.gcount()));
        return hexOf(hash);
    }();
    return build;
}

uint64_t actionsDown(const KeyReader& keys)
{
    uint64_t down = 0;
    for (int a = 0; a < CA_COUNT; ++a)
        if (keys(controlActionInfo(a).designKey) == GLFW_PRESS)
            down |= uint64_t(1) << a;
    return down;
}

KeyReader keysOfActions(uint64_t down)
{
    // The bits are captured by value, so the reader may outlive this call. A key without an action
    // reads as released, and the range test keeps the shift from running for it.
    return [down](int designKey) {
        const int action = controlActionOfDesignKey(designKey);
        return action < CA_COUNT && (down & (uint64_t(1) << action)) ? GLFW_PRESS : GLFW_RELEASE;
    };
}

std::string replayPath(const std::string& name)
{
    std::string reason;
    if (name.find('/') == std::string::npos)
    {
        const std::string inOutput = outputFilePath(name, reason);
        if (!inOutput.empty())
            return inOutput;
    }
    return name;
}

bool parseReplay(const std::string& text, Recording& recording, std::string& reason)
{
    std::istringstream lines(text);
    std::string line;
    if (!std::getline(lines, line) || line.compare(0, 15, "LINDORA REPLAY ") != 0)
    {
        reason = "is not a replay file";
        return false;
    }
    // Tested before the checksum, so a file of another format is reported as that and not as
    // damaged.
    if (line != "LINDORA REPLAY " + std::to_string(kReplayFormat))
    {
        reason = "was written by another version of Lindora (" + escaped(line.substr(15, 20)) +
                 " is not replay format " + std::to_string(kReplayFormat) + ")";
        return false;
    }
    // The checksum covers every line before its own: a file cut anywhere or
    // changed in any byte is refused before anything in it is believed.
    const size_t sumAt = text.rfind("\nsum ");
    if (sumAt == std::string::npos || text.back() != '\n' || text.find('\n', sumAt + 1) != text.size() - 1)
    {
        reason = "is cut short (the drive did not end, or the file lost its end)";
        return false;
    }
    uint64_t sum = 0;
    // sumAt is the newline before "sum", so the digits start 5 characters after it and stop before
    // the final newline. In "x\nsum ab\n", sumAt is 1 and the size 9: the digits are 2 characters
    // from index 6, and the hash covers the first 2 bytes, that newline included.
    if (!bitsOf(text.substr(sumAt + 5, text.size() - sumAt - 6), sum) || sum != fnv(kFnvOffset, text.data(), sumAt + 1))
    {
        reason = "is damaged (its checksum does not match its contents)";
        return false;
    }

    // From here on only what the checksum covers.
    lines.str(text.substr(0, sumAt + 1));
    // str() replaces the text but not the stream's state flags. The getline after this skips the
    // format line, already checked.
    lines.clear();
    std::getline(lines, line);
    // Filled here and moved out at the very end, so a failed parse leaves the caller's recording
    // untouched.
    Recording read;
    size_t number = 1;
    bool ended = false;
    uint64_t endSteps = 0;
    const auto damaged = [&](const char* what) {
        reason = "is damaged at line " + std::to_string(number) + " (" + what + ")";
        return false;
    };
    const char* const header[] = {"build", "map", "bus", "line", "seed"};
    // The null entry marks the seed, which is read as a number and not as an escaped name.
    std::string* const fields[] = {&read.build, &read.map, &read.bus, &read.line, nullptr};
    for (size_t i = 0; i < 5; ++i)
    {
        ++number;
        if (!std::getline(lines, line))
            return damaged("the header ends early");
        const std::vector<std::string> words = wordsOf(line);
        if (words.size() != 2 || words[0] != header[i])
            return damaged("not the header line it should be");
        if (fields[i] != nullptr && !unescaped(words[1], *fields[i]))
            return damaged("a name badly written");
        uint64_t seed = 0;
        if (fields[i] == nullptr && (!bitsOf(words[1], seed) || seed > 0xFFFFFFFFull))
            return damaged("the seed is not a number");
        if (fields[i] == nullptr)
            read.seed = static_cast<unsigned int>(seed);
    }
    if (read.build != programBuild())
    {
        reason = "was recorded by another build of Lindora (" + escaped(read.build.substr(0, 20)) + "; this one is " +
                 programBuild() + "): only the build that recorded a drive replays it exactly";
        return false;
    }
    while (std::getline(lines, line))
    {
        ++number;
        const std::vector<std::string> words = wordsOf(line);
        if (ended)
            return damaged("lines after the end");
        if (words[0] == "k" && words.size() == 2)
        {
            RecordedEvent event;
            // The number of steps read so far is the index of the next one: an event after two
            // step lines gets 2 and plays before the third step.
            event.beforeStep = read.steps.size();
            if (!bitsOf(words[1], event.down))
                return damaged("a key event that is not a number");
            read.events.push_back(event);
        }
        else if ((words[0] == "s" && words.size() == 3) || (words[0] == "a" && words.size() == 6))
        {
            RecordedStep step;
            step.analog = words[0] == "a";
            if (!floatOf(words[1], step.dt) || !bitsOf(words[2], step.held))
                return damaged("a step that is not numbers");
            // A step of the frame loop is never longer than 1/60 s; one that
            // is (or is no number at all) was not written by the recorder.
            if (!(step.dt > 0.0f && step.dt <= 1.0f / 60.0f))
                return damaged("a step of no length or longer than 1/60 s");
            if (step.analog && (!floatOf(words[3], step.drive.steer) || !floatOf(words[4], step.drive.throttle) ||
                                !floatOf(words[5], step.drive.brake)))
                return damaged("an analog step that is not numbers");
            read.steps.push_back(step);
        }
        else if (words[0] == "end" && words.size() == 9)
        {
            if (!bitsOf(words[1], endSteps) || endSteps != read.steps.size())
                return damaged("the step count does not match");
            for (size_t i = 0; i < 7; ++i)
                if (!floatOf(words[2 + i], read.finalPose[i]))
                    return damaged("the final pose is not numbers");
            ended = true;
        }
        else
            return damaged("not a line of a replay");
    }
    if (!ended)
        return damaged("no end");
    recording = std::move(read);
    return true;
}

bool readReplay(const std::string& path, Recording& recording, std::string& reason)
{
    std::vector<unsigned char> bytes;
    if (!readFileBytes(path, kMaxReplayBytes, bytes, reason))
        return false;
    return parseReplay(std::string(bytes.begin(), bytes.end()), recording, reason);
}

bool Recorder::open(const std::string& path, const Recording& header, std::string& reason)
{
    // Binary mode keeps each newline a single byte, as the checksum counts it. An existing file is
    // emptied.
    _file.open(path, std::ios::out | std::ios::trunc | std::ios::binary);
    if (!_file.is_open())
    {
        reason = "cannot be written";
        return false;
    }
    _sum = kFnvOffset;
    _steps = 0;
    write("LINDORA REPLAY " + std::to_string(kReplayFormat));
    write("build " + escaped(header.build.empty() ? programBuild() : header.build));
    write("map " + escaped(header.map));
    write("bus " + escaped(header.bus));
    write("line " + escaped(header.line));
    // The cast picks the overload: an unsigned int converts equally well to float and to uint64_t,
    // so the plain call would be ambiguous.
    write("seed " + hexOf(static_cast<uint64_t>(header.seed)));
    return true;
}

std::string replaySumLine(const std::string& text)
{
    // The text must include its last newline, which parseReplay hashes too.
    return "sum " + hexOf(fnv(kFnvOffset, text.data(), text.size())) + "\n";
}

void Recorder::write(const std::string& line)
{
    // The newline goes into the sum as well as the file, to match the raw text that parseReplay
    // hashes.
    const std::string whole = line + "\n";
    _sum = fnv(_sum, whole.data(), whole.size());
    _file << whole;
}

void Recorder::event(uint64_t down)
{
    if (_file.is_open())
        write("k " + hexOf(down));
}

void Recorder::step(float dt, uint64_t held, bool analog, const AnalogDrive& drive)
{
    if (!_file.is_open())
        return;
    RecordedStep step;
    step.dt = dt;
    step.held = held;
    step.analog = analog;
    step.drive = drive;
    write(stepLine(step));
    ++_steps;
}

void Recorder::finish(const BusPose& pose)
{
    if (!_file.is_open())
        return;
    std::string end = "end " + hexOf(_steps);
    for (float value : pose)
        end += " " + hexOf(value);
    write(end);
    // Bypasses write(), because the sum does not cover its own line. Once the file is closed,
    // further events, steps and finishes do nothing.
    _file << "sum " << hexOf(_sum) << "\n";
    _file.close();
}

void ReplayPlayer::events(const DriverInput& input)
{
    // An event is due once _step has reached its beforeStep. With events before steps 0 and 2, the
    // first call to input plays one, and the other waits until two steps have been taken.
    const std::vector<RecordedEvent>& events = _recording.events;
    // The Escape that ended the drive is among them; the replay ends with
    // its steps, not by it.
    while (_event < events.size() && events[_event].beforeStep <= _step)
        (void)switchKeys(keysOfActions(events[_event++].down), input);
}

float ReplayPlayer::input(const DriverInput& input)
{
    // Events after the last step are not played here; they wait for finish().
    if (done())
        return 0.0f;
    events(input);
    const RecordedStep& step = _recording.steps[_step++];
    const KeyReader keys = keysOfActions(step.held);
    if (step.analog)
        readAnalogInput(keys, step.drive, step.dt, input);
    else
        readInput(keys, step.dt, input);
    return step.dt;
}

void ReplayPlayer::finish(const DriverInput& input)
{
    // With every step taken, _step equals the step count, which no beforeStep exceeds, so this
    // plays all that remain.
    events(input);
}

bool reportReplayEnd(const Recording& recording, const Bus* bus)
{
    const BusPose pose = busPoseOf(bus);
    // Compares bytes, not values: 0 and -0 count as different, and a NaN matches itself when its
    // bits agree.
    const bool same = std::memcmp(pose.data(), recording.finalPose.data(), sizeof pose) == 0;
    if (same)
        logLine("Replay: ", recording.steps.size(), " steps; the bus ends at ", poseText(pose),
                ", as recorded, bit for bit");
    else
        logLine("Replay: ", recording.steps.size(), " steps; the bus ends at ", poseText(pose),
                ", not where the recording ended (", poseText(recording.finalPose), ")");
    return same;
}
