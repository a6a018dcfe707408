#ifndef LINDORA_TESTS_GLTESTENVIRONMENT_H
#define LINDORA_TESTS_GLTESTENVIRONMENT_H

#include <gtest/gtest.h>

struct GLFWwindow;

// Opens one hidden 3.3 core window per test binary and initialises the
// OpenGL driver on it, as start-up does. Tests draw into framebuffers of
// their own when they read pixels back: a hidden window's default
// framebuffer has no defined contents.
class GLTestEnvironment : public ::testing::Environment
{
public:
    void SetUp() override;
    void TearDown() override;

    static GLFWwindow* window();
};

#endif
