#include "GLTestEnvironment.h"

#include <cstdio>
#include <cstdlib>

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include "Graphics/OGLDriver.h"

namespace
{
GLFWwindow* testWindow = nullptr;

void printGlfwError(int code, const char* description)
{
    fprintf(stderr, "GLFW error %d: %s\n", code, description);
}
}  // namespace

void GLTestEnvironment::SetUp()
{
    glfwSetErrorCallback(printGlfwError);
    if (!glfwInit())
    {
        fprintf(stderr, "OpenGL tests need a display (run them under xvfb-run)\n");
        std::exit(1);
    }
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    testWindow = glfwCreateWindow(64, 64, "Lindora tests", nullptr, nullptr);
    if (testWindow == nullptr)
    {
        fprintf(stderr, "OpenGL tests could not open a hidden 3.3 core window\n");
        std::exit(1);
    }
    glfwMakeContextCurrent(testWindow);
    if (!OGLDriver::getInstance()->initialize())
    {
        fprintf(stderr, "OpenGL tests could not initialise the driver\n");
        std::exit(1);
    }
}

void GLTestEnvironment::TearDown()
{
    OGLDriver::getInstance()->release();
    glfwDestroyWindow(testWindow);
    testWindow = nullptr;
    glfwTerminate();
}

GLFWwindow* GLTestEnvironment::window()
{
    return testWindow;
}
