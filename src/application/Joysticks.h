#ifndef LINDORA_APPLICATION_JOYSTICKS_H
#define LINDORA_APPLICATION_JOYSTICKS_H

#include <cstddef>
#include <string>
#include <vector>

// Gamepads, wheels and pedals as GLFW sees them, behind a reader the tests
// replace with their own (as the keys have KeyReader).

// One device at one moment.
struct JoystickState
{
    bool present = false;
    std::string name;  // as the device reports it
    // Raw axes (-1 to 1) and buttons (pressed or not), as the device numbers them.
    std::vector<float> axes;
    std::vector<bool> buttons;
    // The same through the standard gamepad layout, when a mapping knows
    // the device (GLFW's gamepad axes and buttons by their numbers).
    bool isGamepad = false;
    std::vector<float> gamepadAxes;
    std::vector<bool> gamepadButtons;
};

class JoystickReader
{
public:
    virtual ~JoystickReader() = default;
    // The slots devices can be in; read(slot) for each.
    virtual int slotCount() const = 0;
    virtual JoystickState read(int slot) const = 0;
};

// GLFW's joystick and gamepad functions. GLFW must be initialised.
class GlfwJoystickReader : public JoystickReader
{
public:
    int slotCount() const override;
    JoystickState read(int slot) const override;
};

// The mapping database a player puts in the data folder (SDL's controller
// database format, one device a line) for pads GLFW's own mappings do not
// know.
extern const char* const kGamepadMappingsFile;
// SDL's own database is some 600 KB; four times that is still a database.
constexpr size_t kMaxGamepadMappingsBytes = 4u << 20;

// The lines of `text` fit to hand to GLFW: each "GUID,name,mapping...", the
// GUID 32 hex digits, printable text of at most 1024 characters; comments
// and empty lines are dropped. What is refused (a file that is not text,
// too big, or lines of the wrong form) is said in one line naming `file`.
// Empty when nothing is left.
std::string checkedGamepadMappings(const std::string& file, const std::string& text);

// Reads the file when it is there (at most 4 MB), checks it and hands what
// passes to glfwUpdateGamepadMappings. True when mappings were added.
bool loadGamepadMappings(const std::string& file = kGamepadMappingsFile);

#endif
