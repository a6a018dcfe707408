#include <gtest/gtest.h>

#include <cstdlib>

#include "application/Window.h"

// game.xml's samples reach the window: none gives a plain picture (what a
// software-rendered frame draws three times faster), 4 the default's. In
// a process of its own: a Window ends GLFW when it goes, and with it the
// context the other tests here draw in.
TEST(Window, HasTheMultisamplingAskedFor)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int samples : {0, 4})
    {
        SCOPED_TRACE(samples);
        EXPECT_EXIT(
            {
                Window window;
                GLint got = -1;
                if (window.createWindow(320, 240, 10, 40, samples))
                    glGetIntegerv(GL_SAMPLES, &got);
                std::fprintf(stderr, "samples %d\n", got);
                std::exit(got == samples ? 0 : 1);
            },
            testing::ExitedWithCode(0), "samples " + std::to_string(samples));
    }
}
