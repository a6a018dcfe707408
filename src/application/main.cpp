// Entry point: start-up, the frame loop and shutdown.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <sstream>
#include <string>

#include "application/DriverInput.h"
#include "application/FrameTiming.h"
#include "application/GameConfig.h"
#include "application/Window.h"
#include "Graphics/CameraFPS.h"
#include "Graphics/GraphicsManager.h"
#include "Graphics/Light.h"
#include "Graphics/LoadTexture.h"
#include "Graphics/OGLDriver.h"
#include "Graphics/Renderer.h"
#include "gui/GUIManager.h"
#include "gui/Image.h"
#include "gui/Label.h"
#include "resources/ResourceManager.h"
#include "scene/Helpers.h"
#include "physics/PhysicsManager.h"
#include "scene/SceneManager.h"
#include "sound/SoundManager.h"
#include "vehicle/Bus.h"
#include "vehicle/Engine.h"
#include "vehicle/Gearbox.h"

// Program-wide objects, reached by the input callbacks.
std::string winTitle = "Lindora";
GameConfig gameCfg;
Window* win = nullptr;
PhysicsManager* physMgr = nullptr;
SceneManager* sceneMgr = nullptr;
SoundManager* sndMgr = nullptr;
Bus* bus = nullptr;
CameraFPS* camFPS = nullptr;
SceneObject* dirLight = nullptr;
SceneObject* spot = nullptr;
SceneObject* point = nullptr;
SceneObject* point2 = nullptr;
SceneObject* point3 = nullptr;
Label* engineIsRunning = nullptr;
// What the driver's keys act on, filled in once start-up has made it all.
DriverInput driverInput;

// The on-screen display: the logo and the labels that main writes to.
struct Display
{
    GUIManager* gui = nullptr;
    Image* logo = nullptr;
    Label* title = nullptr;
    Label* gearRatio = nullptr;
    Label* rpm = nullptr;
    Label* throttle = nullptr;
    Label* torque = nullptr;
};

void loadScene()
{
    loadGameConfig("game.xml", gameCfg);
}

// Runs for every key event while the window polls its events: every
// switching key that is down acts (see switchKeys).
void key_callback(GLFWwindow* window, int key, int scancode, int action, int mods)
{
    if (switchKeys(windowKeys(window), driverInput))
        glfwSetWindowShouldClose(window, GLFW_TRUE);
}

void mouse_button_callback(GLFWwindow* window, int button, int action, int mods)
{
}

// The free-look camera on "cam1", looking along -x from above the start.
void createCamera()
{
    SceneObject* cam1 = sceneMgr->addSceneObject("cam1");
    camFPS = GraphicsManager::getInstance()->addCameraFPS(gameCfg.windowWidth, gameCfg.windowHeight, 45.0f,
                                                          0.1f, 1000.0f);
    cam1->addComponent(camFPS);
    camFPS->setRotationSpeed(0.001f);
    camFPS->setMoveSpeed(8.0f);
    cam1->setRotation(0.0f, degToRad(-90.0f), 0.0f);
    cam1->setPosition(169.0f, 7.0f, -151.0f);
}

// The sun and four lights switched off at start (their objects inactive),
// which driver input can turn on.
void createLights()
{
    GraphicsManager* graphics = GraphicsManager::getInstance();
    const glm::vec3 white(1.0f, 1.0f, 1.0f);

    dirLight = sceneMgr->addSceneObject("light");
    dirLight->addComponent(graphics->addDirectionalLight(white, 0.5f, 0.5f));
    dirLight->setPosition(0.0f, 20.0f, 0.0f);
    dirLight->setRotation(-0.62831855f, 1.5707964f, 0.0f);

    const LightAttenuation pointAttenuation(1.0f, 0.1f, 0.01f);
    const glm::vec3 pointPositions[3] = {{0.0f, 4.0f, 5.0f}, {0.0f, 4.5f, 0.0f}, {0.0f, 4.0f, -5.0f}};
    SceneObject** pointObjects[3] = {&point, &point2, &point3};
    const char* pointNames[3] = {"point1", "point2", "point3"};
    for (int i = 0; i < 3; ++i)
    {
        SceneObject* object = sceneMgr->addSceneObject(pointNames[i]);
        object->addComponent(graphics->addPointLight(white, 0.0f, 0.2f, pointAttenuation));
        object->setPosition(pointPositions[i]);
        object->setIsActive(false);
        *pointObjects[i] = object;
    }

    spot = sceneMgr->addSceneObject("spot");
    spot->addComponent(graphics->addSpotLight(white, 0.1f, 0.4f, degToRad(20.0f),
                                              LightAttenuation(1.0f, 0.0014f, 0.000007f)));
    spot->setPosition(0.0f, 5.0f, 5.0f);
    spot->setRotation(0.0f, 0.0f, degToRad(-45.0f));
    spot->setIsActive(false);
}

// The sky cube map belongs to main; null when the images cannot be read,
// and then the clear colour stands in for the sky.
RTextureCubeMap* createSky()
{
    const char* faces[6] = {"Skybox/rt.bmp", "Skybox/lt.bmp", "Skybox/up.bmp",
                            "Skybox/dn.bmp", "Skybox/ft.bmp", "Skybox/bk.bmp"};
    RTextureCubeMap* cubeMap = loadTextureCubeMap(faces, true);
    sceneMgr->addSky(cubeMap);
    return cubeMap;
}

// In the display's pixels: origin at the lower-left corner, y upwards.
Display createDisplay()
{
    Display display;
    display.gui = new GUIManager;
    ResourceManager* resources = ResourceManager::getInstance();

    RTexture2D* logoTexture = resources->loadTexture("opengl_logo.png");
    display.logo = display.gui->addImage(logoTexture);
    display.logo->setPosition(0.0f, static_cast<float>(gameCfg.windowHeight) - logoTexture->getSize().y / 2.0f, 0.0f);
    display.logo->setScale(0.3f, 0.3f);

    RFont* font = resources->loadFont("fonts/arial.ttf", 32);
    if (font == nullptr)
        std::cout << "Font fonts/arial.ttf could not be read; the display shows no text" << std::endl;

    auto addLabel = [&](const std::string& text, float y) {
        Label* label = display.gui->addLabel(font, text);
        label->setColor(glm::vec4(1.0f, 1.0f, 1.0f, 1.0f));
        label->scale(0.6f, 0.6f);
        label->setPosition(10.0f, y, 0.0f);
        return label;
    };
    display.title = addLabel(winTitle, static_cast<float>(gameCfg.windowHeight - 20));
    engineIsRunning = addLabel("Engine off", 70.0f);
    display.gearRatio = addLabel("0", 55.0f);
    display.rpm = addLabel("0", 40.0f);
    display.throttle = addLabel("0", 25.0f);
    display.torque = addLabel("0", 10.0f);
    return display;
}

// What start-up makes for the frame loop and shutdown besides the
// program-wide objects above. New subsystems add their parts here and to the
// steps below that build, run and release them.
struct Session
{
    Renderer* renderer = nullptr;
    RTextureCubeMap* skyCubeMap = nullptr;
    Display display;
    double lastFrameTime = 0.0;
    FrameRateCounter frameRate;
    std::stringstream readout;  // reused by the read-outs every frame
};

// The window at the configured size with the input callbacks and a captured
// cursor, and the OpenGL driver. On failure says so in one line on standard
// error, leaves nothing open and returns false.
bool openWindow()
{
    win = new Window;
    if (!win->createWindow(gameCfg.windowWidth, gameCfg.windowHeight, 10, 40))
    {
        if (Window::errorLineOpen())
            fputc('\n', stderr);
        fprintf(stderr, "Lindora: cannot open a %dx%d window with an OpenGL 3.3 core context; exiting.\n",
                gameCfg.windowWidth, gameCfg.windowHeight);
        delete win;
        win = nullptr;
        return false;
    }
    win->setWindowTitle(winTitle);

    glfwSetKeyCallback(win->getWindow(), key_callback);
    glfwSetMouseButtonCallback(win->getWindow(), mouse_button_callback);
    glfwSetInputMode(win->getWindow(), GLFW_CURSOR, GLFW_CURSOR_DISABLED);

    if (!OGLDriver::getInstance()->initialize())
    {
        fprintf(stderr, "Lindora: the OpenGL driver could not be initialised; exiting.\n");
        delete win;
        win = nullptr;
        return false;
    }
    return true;
}

// Only the start's y angle is in degrees; x and z reach the bus as stored.
// The wheel and door bodies joined to the bus body move with it.
void placeBusAtStart()
{
    SceneObject* busObject = bus->getSceneObject();
    if (busObject == nullptr)
        return;
    const BusStart& start = sceneMgr->getBusStart();
    busObject->setPosition(start.position);
    busObject->setRotation(start.rotation.x, degToRad(start.rotation.y), start.rotation.z);
}

// The managers and the renderer, then what stands in the world: camera,
// lights, sky and the on-screen display.
void buildWorld(Session& session)
{
    physMgr = new PhysicsManager;
    sndMgr = new SoundManager;
    sceneMgr = new SceneManager(physMgr, sndMgr);
    session.renderer = new Renderer(gameCfg.windowWidth, gameCfg.windowHeight);

    GraphicsManager::getInstance()->setWindDirection(glm::vec3(1.0f, 0.0f, 0.0f));
    GraphicsManager::getInstance()->setWindVelocity(0.6f);

    // The bus is built before the map and then put at the map's start.
    bus = new Bus(sceneMgr, physMgr, sndMgr, gameCfg.busModel);
    sceneMgr->loadScene(gameCfg.mapName);
    placeBusAtStart();

    createCamera();
    createLights();
    session.skyCubeMap = createSky();
    session.display = createDisplay();
    sndMgr->setActiveCamera(camFPS);
    driverInput = DriverInput{bus, camFPS, physMgr, dirLight, spot, engineIsRunning};
}

// The clock and the physics world start just before the first frame.
void startRunning(Session& session)
{
    // Mouse look measures from the centre. The events that opening the
    // window queued (the pointer entering it, the capture's own warp) are
    // taken first, so the first frame does not turn the view by wherever the
    // pointer happened to be.
    win->updateEvents();
    glfwSetCursorPos(win->getWindow(), win->getWidth() / 2, win->getHeight() / 2);

    session.lastFrameTime = glfwGetTime();
    session.frameRate.start(session.lastFrameTime);
    physMgr->play();
}

// Once a second the frame rate goes into the window title and the title
// label.
void showFrameRate(Session& session, double now)
{
    float fps = 0.0f;
    if (session.frameRate.frame(now, fps))
    {
        std::ostringstream title;
        title << winTitle << " | FPS: " << fps;
        win->setWindowTitle(title.str());
        session.display.title->setText(title.str());
    }
}

// The camera turns by the cursor's offset from the window centre, and the
// cursor goes back there.
void lookWithMouse()
{
    double cursorX = 0.0, cursorY = 0.0;
    glfwGetCursorPos(win->getWindow(), &cursorX, &cursorY);
    glfwSetCursorPos(win->getWindow(), win->getWidth() / 2, win->getHeight() / 2);
    camFPS->setRotation(static_cast<int>(cursorX), static_cast<int>(cursorY));
}

// One simulation step of at most 1/60 s.
void simulationStep(float dt)
{
    readInput(windowKeys(win->getWindow()), dt, driverInput);
    physMgr->simulate(dt);
    bus->updatePhysics(dt);
    GraphicsManager::getInstance()->update(dt);
}

// The four read-outs, each written with the stream's default float format.
// A bus without its gearbox or engine shows 0.
void showReadouts(Session& session)
{
    const Gearbox* gearbox = bus->getGearbox();
    const Engine* engine = bus->getEngine();
    const struct
    {
        Label* label;
        const char* prefix;
        float value;
    } readouts[] = {
        {session.display.gearRatio, "Gear ratio: ", gearbox != nullptr ? gearbox->currentRatio() : 0.0f},
        {session.display.rpm, "RPM: ", engine != nullptr ? engine->getCurrentRPM() : 0.0f},
        {session.display.throttle, "Throttle: ", engine != nullptr ? engine->getThrottle() : 0.0f},
        {session.display.torque, "Torque: ", engine != nullptr ? engine->getCurrentTorque() : 0.0f},
    };
    for (const auto& readout : readouts)
    {
        session.readout.str("");
        session.readout << readout.value;
        readout.label->setText(readout.prefix + session.readout.str());
    }
}

void runFrame(Session& session)
{
    const double now = glfwGetTime();
    const double frameTime = now - session.lastFrameTime;
    showFrameRate(session, now);
    session.lastFrameTime = now;

    lookWithMouse();
    runSimulationSteps(frameTime, simulationStep);
    sndMgr->update();
    showReadouts(session);

    // The renderer deletes both lists.
    session.renderer->render(GraphicsManager::getInstance()->getRenderData());
    session.renderer->renderGUI(session.display.gui->getGUIRenderList());

    win->swapBuffers();
    win->updateEvents();
}

void shutDown(Session& session)
{
    physMgr->stop();
    glfwSetInputMode(win->getWindow(), GLFW_CURSOR, GLFW_CURSOR_NORMAL);

    // The bus first: its doors, wheels and sounds refer to the managers.
    bus->drop();
    sndMgr->drop();
    physMgr->drop();
    session.renderer->drop();
    // The scene manager holds the last reference to the physics manager.
    delete sceneMgr;
    // What draws goes while the context still exists (the window's
    // destructor terminates GLFW and with it the context): the display, the
    // graphics components no scene object took, the sky's cube map, the
    // cached assets, and last the buffers.
    delete session.display.gui;
    GraphicsManager::getInstance()->release();
    delete session.skyCubeMap;
    ResourceManager::getInstance()->clear();
    OGLDriver::getInstance()->release();
    delete win;

    // Nothing program-wide points at what is gone. A block of ours that the
    // steps above failed to free is then reachable from nothing, and the
    // sanitizer build's leak check at exit reports it instead of counting it
    // as still in use through a stale pointer.
    win = nullptr;
    physMgr = nullptr;
    sceneMgr = nullptr;
    sndMgr = nullptr;
    bus = nullptr;
    camFPS = nullptr;
    dirLight = spot = point = point2 = point3 = nullptr;
    engineIsRunning = nullptr;
    driverInput = DriverInput{};
}

int main()
{
    srand(static_cast<unsigned int>(time(nullptr)));
    loadScene();
    if (!openWindow())
        return 1;

    Session session;
    buildWorld(session);
    startRunning(session);
    while (win->isOpened())
        runFrame(session);
    shutDown(session);
    return 0;
}
