#include <gtest/gtest.h>

#include <string>

#include "application/Window.h"

// Sizes GLFW would abort on (it asserts on negative ones) or that no driver
// can draw are refused before GLFW is asked, with one line naming the size.
TEST(Window, SizeOutsideOneTo16384IsRefusedBeforeGLFWSeesIt)
{
    const int sizes[][2] = {{-800, 600}, {800, -1}, {0, 600}, {16385, 600}, {800, 1 << 30}};
    for (const auto& size : sizes)
    {
        const std::string text = std::to_string(size[0]) + "x" + std::to_string(size[1]);
        SCOPED_TRACE(text);
        Window window;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(window.createWindow(size[0], size[1], 10, 40));
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(window.getWindow(), nullptr);
        EXPECT_EQ(log, "VIDEO: a " + text + " window cannot be made; each side must be 1 to 16384 pixels\n");
        // The size asked for is still what the window reports.
        EXPECT_EQ(window.getWidth(), size[0]);
    }
}
