// controls.xml, the player's bindings, through loadControls; and the gamepad
// mapping database's check on the same bytes, before GLFW would see them.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "application/Controls.h"
#include "application/Joysticks.h"

// Uses each input twice: as a controls file, loaded over the defaults, whose bindings are
// range-checked, written out and loaded again, and then as raw text for the mapping check. The two
// halves share only the input bytes.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::writeFile("controls.xml", data, size);
    Controls controls = defaultControls();
    // The result is ignored on purpose: whether the file is taken or refused, the bindings left in
    // controls must pass the checks below.
    loadControls("controls.xml", controls);
    std::vector<const DeviceBindings*> devices{&controls.gamepad};
    for (const DeviceBindings& device : controls.joysticks)
        devices.push_back(&device);
    for (const DeviceBindings* device : devices)
    {
        for (const AxisBinding& axis : device->axes)
        {
            if (axis.control < 0 || axis.control >= AC_COUNT || axis.axis < 0 || axis.axis > 63)
                fuzz::fail("an axis binding outside its ranges was kept");
            for (float raw : {-1.0f, -0.3f, 0.0f, 0.7f, 1.0f})
            {
                const float value = axis.apply(raw);
                // NaN compares false with both bounds, so the range test alone would let it
                // through.
                if (!std::isfinite(value) || value < -1.0f || value > 1.0f)
                    fuzz::fail("an axis gives a value outside -1..1");
            }
        }
        for (const ButtonBinding& button : device->buttons)
            if (button.action < 0 || button.action >= CA_COUNT || button.button < 0 || button.button > 127)
                fuzz::fail("a button binding outside its ranges was kept");
    }
    // What is written from what was read reads back the same.
    fuzz::writeFile("again.xml", controlsFileText(controls));
    // Starts from fresh defaults, not a copy of controls, so a value the second load drops cannot
    // survive from the first.
    Controls again = defaultControls();
    if (!loadControls("again.xml", again) || controlsFileText(again) != controlsFileText(controls))
        fuzz::fail("the written controls file does not read back as it was");

    const std::string mappings =
        checkedGamepadMappings("gamecontrollerdb.txt", std::string(reinterpret_cast<const char*>(data), size));
    // Only newline and 32 to 126 pass: a tab (9), a carriage return (13) or a byte such as 0xC3
    // (195) fails.
    for (char c : mappings)
        if (c != '\n' && (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126))
            fuzz::fail("a mapping handed on holds a control character");
    return 0;
}
