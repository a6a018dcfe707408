// Entry point: start-up, the frame loop and shutdown.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <sstream>
#include <string>

#include "application/FrameTiming.h"
#include "application/GameConfig.h"
#include "application/Window.h"
#include "Graphics/OGLDriver.h"
#include "scene/SceneManager.h"

// Program-wide objects, reached by the input callbacks.
std::string winTitle = "Lindora";
GameConfig gameCfg;
Window* win = nullptr;
SceneManager* sceneMgr = nullptr;

void loadScene()
{
    loadGameConfig("game.xml", gameCfg);
}

void key_callback(GLFWwindow* window, int key, int scancode, int action, int mods)
{
    if (key == GLFW_KEY_ESCAPE && action == GLFW_PRESS)
        glfwSetWindowShouldClose(window, GLFW_TRUE);
}

void mouse_button_callback(GLFWwindow* window, int button, int action, int mods)
{
}

int main()
{
    srand(static_cast<unsigned int>(time(nullptr)));
    loadScene();

    win = new Window;
    if (!win->createWindow(gameCfg.windowWidth, gameCfg.windowHeight, 10, 40))
    {
        if (Window::errorLineOpen())
            fputc('\n', stderr);
        fprintf(stderr, "Lindora: cannot open a %dx%d window with an OpenGL 3.3 core context; exiting.\n",
                gameCfg.windowWidth, gameCfg.windowHeight);
        delete win;
        return 1;
    }
    win->setWindowTitle(winTitle);

    glfwSetKeyCallback(win->getWindow(), key_callback);
    glfwSetMouseButtonCallback(win->getWindow(), mouse_button_callback);
    glfwSetInputMode(win->getWindow(), GLFW_CURSOR, GLFW_CURSOR_DISABLED);

    if (!OGLDriver::getInstance()->initialize())
    {
        fprintf(stderr, "Lindora: the OpenGL driver could not be initialised; exiting.\n");
        delete win;
        return 1;
    }

    sceneMgr = new SceneManager(nullptr, nullptr);

    double lastFrameTime = glfwGetTime();
    FrameRateCounter frameRate;
    frameRate.start(lastFrameTime);

    while (win->isOpened())
    {
        const double now = glfwGetTime();
        double frameTime = now - lastFrameTime;

        float fps = 0.0f;
        if (frameRate.frame(now, fps))
        {
            std::ostringstream title;
            title << winTitle << " | FPS: " << fps;
            win->setWindowTitle(title.str());
        }
        lastFrameTime = now;

        runSimulationSteps(frameTime, [](float dt) {});

        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

        win->swapBuffers();
        win->updateEvents();
    }

    glfwSetInputMode(win->getWindow(), GLFW_CURSOR, GLFW_CURSOR_NORMAL);

    delete sceneMgr;
    // Buffers go while the context still exists; the window's destructor
    // terminates GLFW and with it the context.
    OGLDriver::getInstance()->release();
    delete win;
    return 0;
}
