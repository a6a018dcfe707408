#ifndef LINDORA_TESTS_HELDKEYS_H
#define LINDORA_TESTS_HELDKEYS_H

// A test's keyboard: the keys held down, read as the window's key state is,
// and one key pressed as the window's key callback hands it to switchKeys.
// Include after GLEW, as everything that includes GLFW.

#include <map>

#include <GLFW/glfw3.h>

#include "application/DriverInput.h"

struct HeldKeys
{
    std::map<int, bool> held;

    KeyReader reader() const
    {
        return [this](int key) {
            auto it = held.find(key);
            return it != held.end() && it->second ? GLFW_PRESS : GLFW_RELEASE;
        };
    }
    void press(int key, const DriverInput& input)
    {
        held[key] = true;
        switchKeys(reader(), input);
        held[key] = false;
    }
};

#endif
