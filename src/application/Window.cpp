/*
 * Wraps one GLFW window and its OpenGL 3.3 core context, from creation to termination of the
 * library. Creation checks the size, starts GLFW, makes the window, makes its context current,
 * loads the GL functions and compares the size with the driver's viewport limit; each stage relies
 * on those before it. GLFW reports errors through a callback that prints without a line end, and a
 * flag shared by the whole file remembers this so that later messages start on a fresh line. Most
 * other calls do nothing while there is no window.
 */
#include "application/Window.h"

#include <algorithm>
#include <cstdio>

#include "application/GameConfig.h"
#include "resources/Log.h"

namespace
{
// Kept at file level because GLFW's error callback is a plain function that is given no window.
bool errorTextWithoutLineEnd = false;
}

Window::Window()
    : _window(nullptr), _width(1024), _height(768), _positionX(100), _positionY(100),
      _title("New GLFW window")
{
    // GLFW allows this before glfwInit, so errors from the initialisation itself are printed as
    // well.
    glfwSetErrorCallback(Window::errorCallback);
}

// Terminating GLFW destroys the window and its context too, so anything that needs the context to
// release GL objects must be done before this.
Window::~Window()
{
    glfwTerminate();
}

bool Window::createWindow(int width, int height, int posX, int posY, int samples)
{
    _width = width;
    _height = height;
    _positionX = posX;
    _positionY = posY;

    // GLFW asserts on a negative size (Debian builds it with assertions on)
    // instead of reporting it, so a bad size never reaches it.
    if (width < 1 || height < 1 || width > kWindowSideMax || height > kWindowSideMax)
    {
        closeErrorLine();
        logError("VIDEO: a ", width, "x", height, " window cannot be made; each side must be 1 to ",
                 kWindowSideMax, " pixels");
        return false;
    }

    if (!glfwInit())
    {
        // This text follows GLFW's own on the same line and ends it, so the flag is cleared
        // without printing another line end.
        fprintf(stderr, "VIDEO: Failed to initialize GLFW!\n");
        errorTextWithoutLineEnd = false;
        return false;
    }

    glfwWindowHint(GLFW_SAMPLES, std::max(samples, 0));
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    // The player may resize it; the picture and the display follow
    // (resizeWorld).
    glfwWindowHint(GLFW_RESIZABLE, GL_TRUE);

    // The hints set above apply to this call. If it fails with multisampling asked for, only the
    // sample hint is changed before the second try; the others stay in force.
    _window = glfwCreateWindow(width, height, _title.c_str(), nullptr, nullptr);
    if (_window == nullptr && samples > 0)
    {
        closeErrorLine();
        logError("VIDEO: no window with ", samples, " samples per pixel; making one without multisampling");
        glfwWindowHint(GLFW_SAMPLES, 0);
        _window = glfwCreateWindow(width, height, _title.c_str(), nullptr, nullptr);
    }
    if (_window == nullptr)
        return false;

    // The context must be current before initGLEW and the viewport query, as both talk to the
    // driver through it.
    glfwMakeContextCurrent(_window);
    glfwSetWindowPos(_window, posX, posY);
    return initGLEW() && fitsTheViewport();
}

bool Window::fitsTheViewport() const
{
    // The renderer draws the whole window through one viewport; a driver
    // whose viewports are smaller than the window would leave part of it
    // undrawn.
    GLint maximum[2] = {0, 0};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, maximum);
    // Both sides must fit: with a limit of 4096x4096, a window of 5000x1000 is refused. A limit
    // reported as 0 or less counts as unknown and passes.
    if (maximum[0] <= 0 || maximum[1] <= 0 || (_width <= maximum[0] && _height <= maximum[1]))
        return true;
    closeErrorLine();
    logError("VIDEO: a ", _width, "x", _height, " window is larger than the driver's largest viewport, ",
             maximum[0], "x", maximum[1]);
    return false;
}

void Window::closeErrorLine()
{
    if (errorTextWithoutLineEnd)
        fputc('\n', stderr);
    errorTextWithoutLineEnd = false;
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

void Window::toggleFullScreen()
{
    if (_window == nullptr)
        return;
    if (glfwGetWindowMonitor(_window) != nullptr)
    {
        // Goes back to the position and size saved when full screen was entered.
        glfwSetWindowMonitor(_window, nullptr, _windowedX, _windowedY, _windowedWidth, _windowedHeight, GLFW_DONT_CARE);
        return;
    }
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    const GLFWvidmode* mode = monitor != nullptr ? glfwGetVideoMode(monitor) : nullptr;
    if (mode == nullptr)
        return;
    // Must be read before the switch below, after which GLFW would report the full-screen geometry
    // instead.
    glfwGetWindowPos(_window, &_windowedX, &_windowedY);
    glfwGetWindowSize(_window, &_windowedWidth, &_windowedHeight);
    glfwSetWindowMonitor(_window, monitor, 0, 0, mode->width, mode->height, mode->refreshRate);
}

bool Window::isFullScreen() const
{
    return _window != nullptr && glfwGetWindowMonitor(_window) != nullptr;
}

// Returns true once per change: the new size is stored here, so the next call sees no difference.
// When it returns false, `width` and `height` are left untouched.
bool Window::takeNewSize(int& width, int& height)
{
    if (_window == nullptr)
        return false;
    int w = 0;
    int h = 0;
    // Asks for pixels rather than window units, which differ on scaled displays; the first call
    // may thus report a size other than the one requested.
    glfwGetFramebufferSize(_window, &w, &h);
    // A minimised window has no pixels: keep the last size until it is back.
    if (w < 1 || h < 1 || (w == _width && h == _height))
        return false;
    _width = w;
    _height = h;
    width = w;
    height = h;
    return true;
}

void Window::swapBuffers()
{
    if (_window != nullptr)
        glfwSwapBuffers(_window);
}

// Callbacks registered with GLFW, such as those for keys, run inside this call.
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
    // Has to be set before glewInit, so that GLEW loads entry points even when the driver does not
    // list their extensions, as can happen in a core profile.
    glewExperimental = GL_TRUE;
    GLenum code = glewInit();
    if (code != GLEW_OK)
    {
        fprintf(stderr, "VIDEO: Failed to initialize GLEW! Error: %s\n",
                reinterpret_cast<const char*>(glewGetErrorString(code)));
        errorTextWithoutLineEnd = false;
        return false;
    }
    // False when the context offers less than OpenGL 3.3, which makes createWindow fail.
    return GLEW_VERSION_3_3;
}
