#include "application/Window.h"

#include <cstdio>

namespace
{
bool errorTextWithoutLineEnd = false;
}

Window::Window()
    : _window(nullptr), _width(1024), _height(768), _positionX(100), _positionY(100),
      _title("New GLFW window")
{
    glfwSetErrorCallback(Window::errorCallback);
}

Window::~Window()
{
    glfwTerminate();
}

bool Window::createWindow(int width, int height, int posX, int posY)
{
    _width = width;
    _height = height;
    _positionX = posX;
    _positionY = posY;

    if (!glfwInit())
    {
        fprintf(stderr, "VIDEO: Failed to initialize GLFW!\n");
        errorTextWithoutLineEnd = false;
        return false;
    }

    glfwWindowHint(GLFW_SAMPLES, 4);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_RESIZABLE, GL_FALSE);

    // GLFW rejects sizes below 1 with its own message through the error
    // callback; that covers a resolution of 0 read from a bad game.xml.
    _window = glfwCreateWindow(width, height, _title.c_str(), nullptr, nullptr);
    if (_window == nullptr)
        return false;

    glfwMakeContextCurrent(_window);
    glfwSetWindowPos(_window, posX, posY);
    return initGLEW();
}

void Window::setWindowTitle(std::string title)
{
    _title = std::move(title);
    if (_window != nullptr)
        glfwSetWindowTitle(_window, _title.c_str());
}

void Window::setWindowSize(int width, int height)
{
    _width = width;
    _height = height;
    if (_window != nullptr)
        glfwSetWindowSize(_window, width, height);
}

void Window::swapBuffers()
{
    if (_window != nullptr)
        glfwSwapBuffers(_window);
}

void Window::updateEvents()
{
    glfwPollEvents();
}

bool Window::isOpened() const
{
    return _window != nullptr && glfwWindowShouldClose(_window) == 0;
}

void Window::setCloseFlag()
{
    if (_window != nullptr)
        glfwSetWindowShouldClose(_window, 1);
}

void Window::errorCallback(int code, const char* description)
{
    fprintf(stderr, "%s", description != nullptr ? description : "");
    errorTextWithoutLineEnd = true;
}

bool Window::errorLineOpen()
{
    return errorTextWithoutLineEnd;
}

bool Window::initGLEW()
{
    glewExperimental = GL_TRUE;
    GLenum code = glewInit();
    if (code != GLEW_OK)
    {
        fprintf(stderr, "VIDEO: Failed to initialize GLEW! Error: %s\n",
                reinterpret_cast<const char*>(glewGetErrorString(code)));
        errorTextWithoutLineEnd = false;
        return false;
    }
    return GLEW_VERSION_3_3;
}
