/*
 * Builds the running world from the settings, steps and draws it, and takes it down again. The
 * functions pass one GameWorld along: the build steps fill its pointers, the frame functions read
 * them, and the release functions set them back to null. buildWorld sets the start order, because
 * the scene needs the physics and sound managers and the camera needs the map's bus start. After
 * that a frame runs simulationStep for the driving, updateAfterSteps for sounds and display, and
 * drawFrame for the picture. Cameras, lights and cached assets live in shared managers reached
 * through getInstance, so releaseAssets also empties those.
 */
#include "application/GameWorld.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "Graphics/CameraChase.h"
#include "Graphics/CameraFPS.h"
#include "Graphics/GraphicsManager.h"
#include "Graphics/Light.h"
#include "Graphics/LoadTexture.h"
#include "Graphics/RTexture.h"
#include "Graphics/Renderer.h"
#include "gui/Dashboard.h"
#include "gui/GUIManager.h"
#include "gui/Image.h"
#include "gui/Label.h"
#include "gui/LineBoard.h"
#include "line/LineRun.h"
#include "line/LineService.h"
#include "physics/PhysicsManager.h"
#include "resources/ResourceManager.h"
#include "scene/Helpers.h"
#include "scene/SceneManager.h"
#include "sound/SoundManager.h"
#include "vehicle/Bus.h"
#include "vehicle/Engine.h"
#include "vehicle/Gearbox.h"

// The extern declaration in the header gives this constant external linkage; a const at namespace
// scope would otherwise be visible in this file only.
const char* const kGameTitle = "Lindora";

DriverInput GameWorld::driverInput() const
{
    // The values are matched to DriverInput by position, so a change in the order of its members
    // has to be made here too.
    return DriverInput{bus, camera, physics, lights.sun, lights.spot, display.engineState, chase, line};
}

void createManagers(GameWorld& world)
{
    // Physics and sound come first because the scene manager's constructor is handed both
    // pointers.
    world.physics = new PhysicsManager;
    world.sound = new SoundManager;
    world.scene = new SceneManager(world.physics, world.sound);
}

void placeBusAtStart(Bus& bus, SceneManager& scene)
{
    SceneObject* busObject = bus.getSceneObject();
    // A bus without a scene object has nothing to move, so it is left as it is.
    if (busObject == nullptr)
        return;
    const BusStart& start = scene.getBusStart();
    busObject->setPosition(start.position);
    // Rotations are set in radians, so a stored y of -90 arrives as about -1.5708.
    busObject->setRotation(start.rotation.x, degToRad(start.rotation.y), start.rotation.z);
}

FirstView firstViewOf(const BusStart& start)
{
    if (!start.given)
    {
        // Without a start there is nothing to measure from, so these are the numbers the default
        // town's start would give.
        FirstView fixed;
        fixed.position = glm::vec3(169.0f, 7.0f, -151.0f);
        fixed.yaw = degToRad(-90.0f);
        return fixed;
    }
    // In the bus's frame: +x its left side, +z its front.
    const glm::vec3 offset(0.81f, 6.8f, -29.0f);
    FirstView view;
    view.yaw = degToRad(start.rotation.y);
    // The offset is turned about the y axis by the heading and added to the start. For the default
    // town the yaw is -90 degrees, so c is 0 and s is -1: x gains -29 * -1 = 29, z gains -0.81 *
    // -1 = 0.81 and y gains 6.8. From (140, 0.2, -151.81) that makes (169, 7, -151).
    const float c = std::cos(view.yaw);
    const float s = std::sin(view.yaw);
    view.position = start.position + glm::vec3(offset.x * c + offset.z * s, offset.y, -offset.x * s + offset.z * c);
    return view;
}

CameraFPS* createCamera(SceneManager& scene, const GameConfig& config)
{
    SceneObject* cameraObject = scene.addSceneObject("cam1");
    CameraFPS* camera =
        GraphicsManager::getInstance()->addCameraFPS(config.windowWidth, config.windowHeight, 45.0f, 0.1f, 1000.0f);
    cameraObject->addComponent(camera);
    camera->setRotationSpeed(0.001f);
    camera->setMoveSpeed(8.0f);
    // Reads the start of the map already loaded, so the camera has to be made after loadBusAndMap;
    // made earlier, it would not stand behind this map's bus.
    const FirstView view = firstViewOf(scene.getBusStart());
    cameraObject->setRotation(0.0f, view.yaw, 0.0f);
    cameraObject->setPosition(view.position);
    return camera;
}

WorldLights createLights(SceneManager& scene)
{
    GraphicsManager* graphics = GraphicsManager::getInstance();
    const glm::vec3 white(1.0f, 1.0f, 1.0f);
    WorldLights lights;

    lights.sun = scene.addSceneObject("light");
    lights.sun->addComponent(graphics->addDirectionalLight(white, 0.5f, 0.5f));
    lights.sun->setPosition(0.0f, 20.0f, 0.0f);
    // The angles are radians: -0.62831855 is -36 degrees about x and 1.5707964 is 90 degrees about
    // y.
    lights.sun->setRotation(-0.62831855f, 1.5707964f, 0.0f);

    const LightAttenuation lampAttenuation(1.0f, 0.1f, 0.01f);
    const glm::vec3 lampPositions[3] = {{0.0f, 4.0f, 5.0f}, {0.0f, 4.5f, 0.0f}, {0.0f, 4.0f, -5.0f}};
    const char* lampNames[3] = {"point1", "point2", "point3"};
    for (int i = 0; i < 3; ++i)
    {
        SceneObject* lamp = scene.addSceneObject(lampNames[i]);
        lamp->addComponent(graphics->addPointLight(white, 0.0f, 0.2f, lampAttenuation));
        lamp->setPosition(lampPositions[i]);
        // Each lamp is made at start-up but inactive, so the driver's keys need only switch an
        // existing object.
        lamp->setIsActive(false);
        lights.lamps[i] = lamp;
    }

    lights.spot = scene.addSceneObject("spot");
    lights.spot->addComponent(graphics->addSpotLight(white, 0.1f, 0.4f, degToRad(20.0f),
                                                     LightAttenuation(1.0f, 0.0014f, 0.000007f)));
    lights.spot->setPosition(0.0f, 5.0f, 5.0f);
    lights.spot->setRotation(0.0f, 0.0f, degToRad(-45.0f));
    lights.spot->setIsActive(false);
    return lights;
}

RTextureCubeMap* createSky(SceneManager& scene)
{
    const char* faces[6] = {"Skybox/rt.bmp", "Skybox/lt.bmp", "Skybox/up.bmp",
                            "Skybox/dn.bmp", "Skybox/ft.bmp", "Skybox/bk.bmp"};
    // The pointer goes both to the scene and back to the caller, but the world is what deletes it:
    // releaseAssets does so once the scene is gone.
    RTextureCubeMap* cubeMap = loadTextureCubeMap(faces, true);
    scene.addSky(cubeMap);
    return cubeMap;
}

Display createDisplay(const GameConfig& config)
{
    Display display;
    display.gui = new GUIManager;
    ResourceManager* resources = ResourceManager::getInstance();

    RTexture2D* logoTexture = resources->loadTexture("opengl_logo.png");
    display.logo = display.gui->addImage(logoTexture);
    // resizeWorld works out the same place from the new height, so the two formulas must change
    // together.
    display.logo->setPosition(0.0f, static_cast<float>(config.windowHeight) - logoTexture->getSize().y / 2.0f, 0.0f);
    display.logo->setScale(0.3f, 0.3f);

    RFont* font = resources->loadFont("fonts/arial.ttf", 32);
    if (font == nullptr)
        std::cout << "Font fonts/arial.ttf could not be read; the display shows no text" << std::endl;

    // A null font is passed on as it is, so the labels exist even when they have no text to show,
    // and code that writes to them needs no special case.
    auto addLabel = [&](const std::string& text, float y) {
        Label* label = display.gui->addLabel(font, text);
        label->setColor(glm::vec4(1.0f, 1.0f, 1.0f, 1.0f));
        label->scale(0.6f, 0.6f);
        label->setPosition(10.0f, y, 0.0f);
        return label;
    };
    // The title sits 20 pixels below the top edge, at y 748 in a window 768 high; resizeWorld
    // repeats this. The five labels below are measured from the bottom edge, 15 pixels apart, and
    // so need no move when the height changes.
    display.title = addLabel(kGameTitle, static_cast<float>(config.windowHeight - 20));
    display.engineState = addLabel("Engine off", 70.0f);
    display.gearRatio = addLabel("0", 55.0f);
    display.rpm = addLabel("0", 40.0f);
    display.throttle = addLabel("0", 25.0f);
    display.torque = addLabel("0", 10.0f);
    // The dashboard and the line board put their labels into the GUI manager, so it must exist
    // before them and outlive them.
    display.dashboard = new Dashboard(display.gui, font, config.windowWidth);
    display.lineBoard = new LineBoard(display.gui, font, config.windowWidth, config.windowHeight);
    return display;
}

void loadBusAndMap(GameWorld& world, const GameConfig& config, const StartupPhaseCallback& phaseDone)
{
    // The bus is built before the map and then put at the map's start.
    world.bus = new Bus(world.scene, world.physics, world.sound, config.busModel);
    if (phaseDone)
        phaseDone("bus");
    // The callback is set for this one load only and cleared straight after, so a later loadScene
    // does not report start-up phases.
    world.scene->setLoadPhaseCallback(phaseDone);
    world.scene->loadScene(config.mapName);
    world.scene->setLoadPhaseCallback(nullptr);
    // The start is known only once loadScene has read the map.
    placeBusAtStart(*world.bus, *world.scene);
    // The service is made even when no line is named, so world.line is set while its run() may
    // still be null. A lineStart of -1, the default, makes choose use the line's own start time.
    world.line = new LineService(world.scene, world.sound, world.physics, world.bus, config.mapName);
    if (!config.lineNumber.empty())
        world.line->choose(config.lineNumber, config.lineStart, config.lineSeed);
    if (phaseDone)
        phaseDone("line");
}

void buildWorld(GameWorld& world, const GameConfig& config, const StartupPhaseCallback& phaseDone)
{
    // Calling an empty std::function throws std::bad_function_call, so the test is made here once
    // for all the phases reported below.
    const auto done = [&phaseDone](const char* phase) {
        if (phaseDone)
            phaseDone(phase);
    };
    createManagers(world);
    done("managers");
    world.renderer = new Renderer(config.windowWidth, config.windowHeight);
    done("shaders");

    GraphicsManager::getInstance()->setWindDirection(glm::vec3(1.0f, 0.0f, 0.0f));
    GraphicsManager::getInstance()->setWindVelocity(0.6f);

    // Gets phaseDone itself rather than the wrapper, because it tests the callback on its own and
    // also hands it to the scene manager.
    loadBusAndMap(world, config, phaseDone);
    world.camera = createCamera(*world.scene, config);
    world.chase = new CameraChase;
    world.lights = createLights(*world.scene);
    done("camera and lights");
    world.skyCubeMap = createSky(*world.scene);
    done("sky");
    world.display = createDisplay(config);
    done("display");
    // Sounds are heard from this camera, so it is set once the camera exists and before the first
    // updateAfterSteps.
    world.sound->setActiveCamera(world.camera);
}

void startPhysics(GameWorld& world)
{
    world.physics->play();
}

void stopPhysics(GameWorld& world)
{
    world.physics->stop();
}

void simulationStep(GameWorld& world, float dt)
{
    // The autopilot sets its controls before physics and the bus use them, so they act in this
    // same step. The line's update further down comes after both, and so sees where the bus ended
    // up.
    if (world.line != nullptr)
        world.line->drive(dt);
    world.physics->simulate(dt);
    world.bus->updatePhysics(dt);
    if (world.line != nullptr)
        world.line->update(dt);
    GraphicsManager::getInstance()->update(dt);
    if (world.chase != nullptr)
        world.chase->follow(dt);
}

void updateAfterSteps(GameWorld& world)
{
    if (world.line != nullptr)
        world.line->show();
    world.sound->update();
    showReadouts(world.display, world.bus, world.readout);
    // The run is null while no line is driven; the code below then leaves the engine label alone
    // and the bell lamp off.
    const LineRun* run = world.line != nullptr ? world.line->run() : nullptr;
    // The engine key writes the engine's label; the autopilot starts the
    // engine without it.
    if (run != nullptr && run->autopilotDriving() && world.display.engineState != nullptr && world.bus != nullptr &&
        world.bus->getEngine() != nullptr)
        world.display.engineState->setText(world.bus->getEngine()->isRunning() ? "Engine on" : "Engine off");
    showDashboard(world.display, world.bus, run != nullptr && run->stopRequested());
    showLineBoard(world.display, world.line, world.bus);
}

void showLineBoard(const Display& display, const LineService* line, const Bus* bus)
{
    if (display.lineBoard == nullptr)
        return;
    // Without a run the default readings go to the board unchanged, which is what empties it.
    LineBoardReadings readings;
    const LineRun* run = line != nullptr ? line->run() : nullptr;
    if (run != nullptr)
    {
        const Line& driven = run->line();
        readings.shown = true;
        readings.line = driven.number;
        readings.destination = driven.destination;
        // nextStop can equal the number of stops once the last is behind: with five stops, 0 to 4
        // name one and 5 leaves the name at its default instead of reading past the end.
        if (run->nextStop() < driven.stops.size())
            readings.nextStop = driven.stops[run->nextStop()].name;
        readings.atStop = run->atStop();
        readings.clock = formatClock(run->clock());
        readings.onBoard = run->passengers().onBoard();
        readings.capacity = bus != nullptr ? bus->getPassengerFigures().capacity : 0;
        readings.stopRequested = run->stopRequested();
        readings.deviation = run->deviation();
        readings.autopilot = run->autopilotDriving();
        readings.report = run->report();
    }
    display.lineBoard->show(readings);
}

GearShown gearShown(const Gearbox* gearbox)
{
    GearShown shown;
    if (gearbox == nullptr)
        return shown;
    if (gearbox->isAutomatic())
    {
        static const char* const selectors[] = {"R", "N", "D"};
        // The selector value is used as an index, so the enum must keep the order R, N, D from 0;
        // a new selector position needs an entry here.
        shown.selector = selectors[gearbox->getSelector()];
        shown.gear = gearbox->getForwardGear();
        // In D with forward gear 3 the result is "D" and 3; in R it is -1 and in N it is 0,
        // whatever the forward gear.
        shown.signedGear = gearbox->getSelector() == SEL_R ? -1 : (gearbox->getSelector() == SEL_D ? shown.gear : 0);
    }
    else if (gearbox->getCurrentGear() != 1)
    {
        // Gear 1 is a manual's neutral and does not get here, as the defaults already say "N" and
        // 0. Gear 0 is reverse; the others show their forward number. The gear field stays 0,
        // since the selector text already carries the gear.
        const bool reverse = gearbox->getCurrentGear() == 0;
        shown.selector = reverse ? "R" : std::to_string(gearbox->getForwardGear());
        shown.signedGear = reverse ? -1 : gearbox->getForwardGear();
    }
    return shown;
}

void showDashboard(const Display& display, const Bus* bus, bool stopRequest)
{
    if (display.dashboard == nullptr)
        return;
    DashboardReadings readings;
    // With no bus the dashboard is still drawn, in neutral and with its other readings at their
    // defaults.
    readings.selector = "N";
    if (bus != nullptr)
    {
        // Metres per second to km/h: 10 m/s shows as 36.
        readings.speedKmh = bus->getSpeed() * 3.6f;
        const GearShown gear = gearShown(bus->getGearbox());
        readings.selector = gear.selector;
        readings.gear = gear.gear;
        if (const Engine* engine = bus->getEngine())
            readings.rpm = engine->getCurrentRPM();
        readings.stopBrake = bus->isStopBrakeOn();
        readings.handBrake = bus->isHandbrakeOn();
        readings.doorsOpen = bus->isAnyDoorOpen();
        readings.doorRefused = bus->isDoorRequestRefused();
        // The lamp also stays lit while the bus is still lowered by some amount, even after
        // kneeling itself has been switched off.
        readings.kneeling = bus->isKneeling() || bus->getKneelOffset() > 0.0f;
        readings.indicatorLeft = bus->isIndicatorLampLit(IND_LEFT);
        readings.indicatorRight = bus->isIndicatorLampLit(IND_RIGHT);
        readings.headlights = bus->isEnableHeadlights();
    }
    readings.stopRequest = stopRequest;
    display.dashboard->show(readings);
}

void resizeWorld(GameWorld& world, int width, int height)
{
    // A minimised window can report 0 by 0; at least 1 keeps the width-to-height ratio of the
    // cameras defined.
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (world.renderer != nullptr)
        world.renderer->setScreenSize(unsigned(width), unsigned(height));
    // Goes through every camera the graphics manager holds, not just world.camera, so that no
    // other view keeps the old proportions.
    for (CameraStatic* camera : GraphicsManager::getInstance()->getCameras())
        camera->setWindowDimensions(width, height);
    Display& display = world.display;
    if (display.logo != nullptr && display.logo->getTexture() != nullptr)
        display.logo->setPosition(0.0f, float(height) - float(display.logo->getTexture()->getSize().y) / 2.0f, 0.0f);
    if (display.title != nullptr)
        display.title->setPosition(10.0f, float(height - 20), 0.0f);
    if (display.dashboard != nullptr)
        display.dashboard->layout(width);
    if (display.lineBoard != nullptr)
        display.lineBoard->layout(width, height);
}

void showReadouts(const Display& display, const Bus* bus, std::stringstream& readout)
{
    const Gearbox* gearbox = bus != nullptr ? bus->getGearbox() : nullptr;
    const Engine* engine = bus != nullptr ? bus->getEngine() : nullptr;
    // The values are taken as the table is built, with 0 standing in for a missing gearbox or
    // engine, so the loop needs no null tests for them.
    const struct
    {
        Label* label;
        const char* prefix;
        float value;
    } readouts[] = {
        {display.gearRatio, "Gear ratio: ", gearbox != nullptr ? gearbox->currentRatio() : 0.0f},
        {display.rpm, "RPM: ", engine != nullptr ? engine->getCurrentRPM() : 0.0f},
        {display.throttle, "Throttle: ", engine != nullptr ? engine->getThrottle() : 0.0f},
        {display.torque, "Torque: ", engine != nullptr ? engine->getCurrentTorque() : 0.0f},
    };
    for (const auto& shown : readouts)
    {
        // The stream is reused, so its old text must go first; otherwise 0 followed by 750 would
        // read "0750". The default format keeps six significant digits: 1234.567 shows as 1234.57.
        readout.str("");
        readout << shown.value;
        shown.label->setText(shown.prefix + readout.str());
    }
}

void drawFrame(GameWorld& world)
{
    // The mirrors' pictures first, so that the scene shows this frame's. The
    // renderer deletes every list.
    world.renderer->renderMirrors();
    // Since the renderer deletes the lists it is given, both are fetched anew each frame and must
    // not be kept.
    world.renderer->render(GraphicsManager::getInstance()->getRenderData());
    world.renderer->renderGUI(world.display.gui->getGUIRenderList());
}

void releaseSimulation(GameWorld& world)
{
    // The line first: its people and sounds are objects of the scene, and
    // it drives the bus.
    delete world.line;
    // Every pointer is set to null after its release, so a second call finds nothing left to free.
    world.line = nullptr;
    // Then the bus: its doors, wheels and sounds refer to the managers.
    if (world.bus != nullptr)
        world.bus->drop();
    if (world.sound != nullptr)
        world.sound->drop();
    if (world.physics != nullptr)
        world.physics->drop();
    if (world.renderer != nullptr)
        world.renderer->drop();
    // The scene manager holds the last reference to the physics manager.
    delete world.scene;
    world.bus = nullptr;
    world.sound = nullptr;
    world.physics = nullptr;
    world.renderer = nullptr;
    world.scene = nullptr;
    // The camera is only forgotten here, not deleted: it is a component on an object of the scene.
    // The chase view belongs to no scene object, so it is deleted by hand.
    world.camera = nullptr;
    delete world.chase;
    world.chase = nullptr;
    world.lights = WorldLights{};
}

void releaseAssets(GameWorld& world)
{
    // The dashboard and the line board go before the GUI manager whose labels they use. The
    // display is then reset as a whole, because its logo and label pointers went with the manager.
    delete world.display.dashboard;
    delete world.display.lineBoard;
    delete world.display.gui;
    world.display = Display{};
    // Nothing draws the cube map any more: the sky object went with the scene.
    delete world.skyCubeMap;
    world.skyCubeMap = nullptr;
    releaseSharedAssets();
}

void releaseSharedAssets()
{
    // Both managers are shared by the whole program, so this empties them for every user and not
    // only for one world.
    GraphicsManager::getInstance()->release();
    ResourceManager::getInstance()->clear();
}

void releaseWorld(GameWorld& world)
{
    // This half must come first: it deletes the scene, whose sky uses the cube map that
    // releaseAssets then deletes.
    releaseSimulation(world);
    releaseAssets(world);
}
