/*
 * Takes snapshots of GLFW's joystick slots and hands GLFW extra gamepad mappings from a text file.
 * The two meet inside GLFW: the mappings it accepts decide whether a later read finds a gamepad
 * layout for a device. Loading goes through path checks, a size-limited read and a line-by-line
 * filter before the handover, and stops at the first stage that leaves nothing to use.
 */
#include "application/Joysticks.h"

#include <cctype>
#include <filesystem>
#include <sstream>

#include <GLFW/glfw3.h>

#include "resources/DataPath.h"
#include "resources/FileBytes.h"
#include "resources/Log.h"

const char* const kGamepadMappingsFile = "gamecontrollerdb.txt";

namespace
{
constexpr size_t kMaxMappingsBytes = kMaxGamepadMappingsBytes;
constexpr size_t kMaxMappingLine = 1024;

bool isMappingLine(const std::string& line)
{
    // Length is tested first, so index 32 exists. The minimum of 34 is 32 digits, the comma after
    // them and one more character, index 33, where the search for the second comma starts.
    if (line.size() > kMaxMappingLine || line.size() < 34 || line[32] != ',')
        return false;
    for (size_t i = 0; i < 32; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(line[i])))
            return false;
    for (char c : line)
        if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126)
            return false;
    return line.find(',', 33) != std::string::npos;  // a name, then the mapping
}
}  // namespace

int GlfwJoystickReader::slotCount() const
{
    return GLFW_JOYSTICK_LAST + 1;
}

JoystickState GlfwJoystickReader::read(int slot) const
{
    JoystickState state;
    if (slot < 0 || slot > GLFW_JOYSTICK_LAST || !glfwJoystickPresent(slot))
        return state;
    state.present = true;
    if (const char* name = glfwGetJoystickName(slot))
        state.name = name;
    // GLFW owns the arrays it returns and may free them when the device goes, so the state keeps
    // copies.
    int count = 0;
    if (const float* axes = glfwGetJoystickAxes(slot, &count))
        state.axes.assign(axes, axes + count);
    if (const unsigned char* buttons = glfwGetJoystickButtons(slot, &count))
        for (int i = 0; i < count; ++i)
            state.buttons.push_back(buttons[i] == GLFW_PRESS);
    GLFWgamepadstate pad;
    if (glfwJoystickIsGamepad(slot) && glfwGetGamepadState(slot, &pad))
    {
        state.isGamepad = true;
        // GLFW_GAMEPAD_AXIS_LAST is itself a valid index, hence the + 1 for the end of the range.
        state.gamepadAxes.assign(pad.axes, pad.axes + GLFW_GAMEPAD_AXIS_LAST + 1);
        for (int i = 0; i <= GLFW_GAMEPAD_BUTTON_LAST; ++i)
            state.gamepadButtons.push_back(pad.buttons[i] == GLFW_PRESS);
    }
    return state;
}

std::string checkedGamepadMappings(const std::string& file, const std::string& text)
{
    if (text.size() > kMaxMappingsBytes)
    {
        logFileProblem(file, file, ": ", text.size(), " bytes is more than a mapping database (", kMaxMappingsBytes,
                       " at most); no mappings are read");
        return std::string();
    }
    // One NUL byte refuses the whole file, even inside a comment, while a malformed line costs
    // only itself.
    if (text.find('\0') != std::string::npos)
    {
        logFileProblem(file, file, ": not a text file; no mappings are read");
        return std::string();
    }
    std::istringstream lines(text);
    std::string line;
    std::string accepted;
    size_t lineNumber = 0;
    size_t refused = 0;
    size_t firstRefused = 0;
    while (std::getline(lines, line))
    {
        ++lineNumber;
        // getline leaves the carriage return of a CRLF ending, and isMappingLine refuses control
        // characters.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        if (isMappingLine(line))
        {
            accepted += line;
            accepted += '\n';
        }
        else if (refused++ == 0)
            firstRefused = lineNumber;
    }
    if (refused > 0)
        logFileProblem(file, file, ": ", refused, " line", refused == 1 ? "" : "s", " (the first at line ",
                       firstRefused, ") not of the form GUID,name,mapping; left out");
    return accepted;
}

bool loadGamepadMappings(const std::string& file)
{
    std::error_code error;
    // The link itself is looked at, not its target: a dangling link gets past here and is reported
    // below, while an absent file returns silently.
    if (!std::filesystem::exists(std::filesystem::symlink_status(file, error)))
        return false;
    if (!isInsideDataFolder(file) || !std::filesystem::is_regular_file(file, error))
    {
        logFileProblem(file, file, ": not a file inside the data folder; no mappings are read");
        return false;
    }
    std::vector<unsigned char> raw;
    std::string reason;
    if (!readFileBytes(file, kMaxMappingsBytes, raw, reason))
    {
        logFileProblem(file, file, ": ", reason, "; no mappings are read");
        return false;
    }
    const std::string bytes(raw.begin(), raw.end());
    const std::string mappings = checkedGamepadMappings(file, bytes);
    // A file of comments alone ends here without a message; refused content has already been
    // logged.
    if (mappings.empty())
        return false;
    if (glfwUpdateGamepadMappings(mappings.c_str()) != GLFW_TRUE)
    {
        logFileProblem(file, file, ": GLFW took none of its mappings");
        return false;
    }
    logLine("Controls: gamepad mappings read from ", file);
    return true;
}
