#ifndef LINDORA_APPLICATION_WINDOW_H
#define LINDORA_APPLICATION_WINDOW_H

#include <string>

#include <GL/glew.h>
#include <GLFW/glfw3.h>

// The program's one window and its OpenGL 3.3 core context (4x
// multisampling unless asked otherwise). The player may resize it or switch it to full screen. Input callbacks are registered directly on the
// handle from getWindow().
class Window
{
public:
    // Installs GLFW's error callback, so even glfwInit's errors are reported.
    Window();
    // Terminates GLFW, which also destroys the window and its context.
    ~Window();

    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // False when GLFW, the window, GLEW or OpenGL 3.3 is not available, or
    // when a side is below 1, above kWindowSideMax or beyond the driver's
    // largest viewport; the reason is on standard error (GLFW's own text for
    // a failed window). `samples` per pixel for multisampling, 0 for none;
    // when no window with that many can be had, one line says so and the
    // window is made without multisampling.
    bool createWindow(int width, int height, int posX, int posY, int samples = 4);

    void setWindowTitle(std::string title);
    void setWindowSize(int width, int height);
    // Full screen on the primary monitor at its own mode, and back to the
    // window as it was.
    void toggleFullScreen();
    bool isFullScreen() const;
    // True once after the drawable area changed size (a resize, full screen
    // and back), with the new size, which getWidth and getHeight then give.
    bool takeNewSize(int& width, int& height);
    void swapBuffers();
    // Polls events; the key callback runs inside this call.
    void updateEvents();
    bool isOpened() const;
    void setCloseFlag();

    // The size last requested or, after takeNewSize, the drawable area's.
    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    GLFWwindow* getWindow() const { return _window; }
    std::string getWindowTitle() const { return _title; }

    // Writes GLFW's description as it is: no code, no line break.
    static void errorCallback(int code, const char* description);
    // True when the last thing written to standard error was a GLFW
    // description, which has no line break of its own.
    static bool errorLineOpen();

    bool initGLEW();

private:
    bool fitsTheViewport() const;
    // Ends a GLFW description still open on standard error, so our own line
    // starts on a line of its own.
    static void closeErrorLine();

    GLFWwindow* _window;
    int _width;
    int _height;
    int _positionX;
    int _positionY;
    std::string _title;
    // Where the window stood before it went full screen.
    int _windowedX = 0;
    int _windowedY = 0;
    int _windowedWidth = 0;
    int _windowedHeight = 0;
};

#endif
