/*
 * Gives programs that show nothing an OpenGL 3.3 core context through an invisible GLFW window,
 * and takes it down again. Each failure undoes the steps before it, so a null result leaves the
 * caller nothing to close.
 */
#include "application/HiddenContext.h"

#include <cstdio>

#include <GL/glew.h>  // before GLFW's gl.h
#include <GLFW/glfw3.h>

#include "Graphics/OGLDriver.h"

GLFWwindow* openHiddenContext(const char* program)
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
    // OpenGL calls act on the calling thread's current context, so this must come before the
    // driver is initialised.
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

void closeHiddenContext(GLFWwindow* window)
{
    glfwDestroyWindow(window);
    glfwTerminate();
}
