#ifndef LINDORA_BENCH_HIDDENCONTEXT_H
#define LINDORA_BENCH_HIDDENCONTEXT_H

#include <cstdio>

#include <GL/glew.h>  // before GLFW's gl.h
#include <GLFW/glfw3.h>

#include "Graphics/OGLDriver.h"
#include "QuietOutput.h"
#include "application/GameConfig.h"

// The benchmarks that load models need an OpenGL 3.3 core context; a hidden
// 64x64 window gives one without drawing anything. Null, with one line on
// standard error naming the program, when there is no display or no such
// context; the caller then stops. closeHiddenContext undoes it.
inline GLFWwindow* openHiddenContext(const char* program)
{
    if (!glfwInit())
    {
        std::fprintf(stderr, "%s needs a display (run it under xvfb-run)\n", program);
        return nullptr;
    }
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    GLFWwindow* window = glfwCreateWindow(64, 64, program, nullptr, nullptr);
    if (window == nullptr)
    {
        std::fprintf(stderr, "%s could not open a hidden OpenGL 3.3 window\n", program);
        glfwTerminate();
        return nullptr;
    }
    glfwMakeContextCurrent(window);
    if (!OGLDriver::getInstance()->initialize())
    {
        std::fprintf(stderr, "%s: the OpenGL driver could not be initialised\n", program);
        glfwDestroyWindow(window);
        glfwTerminate();
        return nullptr;
    }
    return window;
}

inline void closeHiddenContext(GLFWwindow* window)
{
    glfwDestroyWindow(window);
    glfwTerminate();
}

// The benchmarks that load the default map run in the data folder: reads its
// game.xml quietly, and says so in one line when there is none naming a map.
inline bool readDataFolderConfig(const char* program, GameConfig& config)
{
    {
        QuietOutput quiet;
        loadGameConfig("game.xml", config);
    }
    if (config.mapName.empty())
    {
        std::fprintf(stderr, "%s runs in the data folder (build/data): game.xml names no map here\n", program);
        return false;
    }
    return true;
}

#endif
