// PhysicsManager::simulate against bare Bullet stepping the same bodies, on
// two scenes:
//
// "town": the default map and the default bus, loaded as the program loads
// them (managers, bus, map, bus put at the map's start; the camera, lights,
// sky and display add no bodies and are left out). The bus is driven by a
// fixed sequence of the driver's keys through the program's own input
// handling: engine on, hand brake off, first gear, accelerator held
// throughout, steering right and then left. Run from the data folder
// (`./lindora bench` does); elsewhere this scene is skipped.
//
// "boxes": a 512 x 512 triangle-mesh ground (522,242 triangles), a
// six-wheeled vehicle (convex-hull body, cylinder wheels on hinge-2
// suspension, four driven wheels) and 200 dynamic boxes dropped in its path.
//
// The bare side loads the same scene and then steps its bodies and joints in
// a world of its own (BareWorld.h): the very same objects, so nothing can
// drift, and nothing of ours runs in its steps. Each round loads the scene
// twice, once for each side, and both take 600 steps of 1/60 s in turns of
// ten steps (see runRound); only the world steps are timed, by the CPU time
// of this thread (OpenAL and the OpenGL driver run threads of their own).
// Three timed rounds per scene follow one untimed round; the figure lines
// carry each side's time per step over the middle half of the blocks (see
// reportTimes), the ratio lines also the median of the blocks' ratios and
// the means over all steps. After the last round
// the poses of every body are compared: with the same bodies, the same
// inputs and the same world, they must be identical.
//
// Model needs a current OpenGL context for its buffers, so this program
// opens a hidden window (run it under xvfb-run without a display).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "BareWorld.h"
#include "Figures.h"
#include "HiddenContext.h"
#include "QuietOutput.h"
#include <benchmark/benchmark.h>

#include "Graphics/GraphicsManager.h"
#include "Graphics/Model.h"
#include "Graphics/OGLDriver.h"
#include "Graphics/RModel.h"
#include "application/DriverInput.h"
#include "application/GameConfig.h"
#include "application/GameWorld.h"
#include "physics/CollisionGroups.h"
#include "physics/ConstraintHinge2.h"
#include "physics/PhysicalBodyBox.h"
#include "physics/PhysicalBodyBvtTriangleMesh.h"
#include "physics/PhysicalBodyConvexHull.h"
#include "physics/PhysicalBodyCylinder.h"
#include "physics/PhysicsManager.h"
#include "resources/ResourceManager.h"
#include "scene/Helpers.h"
#include "scene/SceneManager.h"
#include "sound/SoundManager.h"
#include "vehicle/Bus.h"

namespace
{
constexpr int kSteps = 600;
constexpr float kStep = 1.0f / 60.0f;

GameConfig config;

// ---------------------------------------------------------------- boxes

constexpr int kGrid = 512;
constexpr int kBoxes = 200;

const glm::vec3 kVehicleHalfExtents(1.25f, 0.9f, 5.5f);
const float kVehicleMass = 4000.0f;
const glm::vec3 kVehicleStart(0.0f, 2.5f, 0.0f);
const btVector3 kWheelSize(0.35f, 1.0f, 1.0f);  // x-aligned: width, diameter, diameter
const float kWheelMass = 100.0f;
const float kWheelTorque = 900.0f;

struct WheelPlace
{
    glm::vec3 position;
    bool driven;
};
const WheelPlace kWheels[] = {
    {{-1.2f, -0.9f, 4.0f}, false},  {{1.2f, -0.9f, 4.0f}, false},  {{-1.2f, -0.9f, -2.6f}, true},
    {{1.2f, -0.9f, -2.6f}, true},   {{-1.2f, -0.9f, -3.9f}, true}, {{1.2f, -0.9f, -3.9f}, true},
};

glm::vec3 boxPlace(int i)
{
    return glm::vec3(-15.0f + 1.6f * (i % 20), 3.0f + 1.2f * (i % 3), -10.0f - 1.6f * (i / 20));
}

RModel* makeGround()
{
    const unsigned int vertexCount = kGrid * kGrid;
    Vertex* vertices = new Vertex[vertexCount];
    for (int z = 0; z < kGrid; ++z)
        for (int x = 0; x < kGrid; ++x)
        {
            const float wx = static_cast<float>(x - kGrid / 2);
            const float wz = static_cast<float>(z - kGrid / 2);
            vertices[z * kGrid + x].position =
                glm::vec3(wx, 0.5f * std::sin(0.05f * wx) * std::cos(0.07f * wz), wz);
        }
    const unsigned int indexCount = (kGrid - 1) * (kGrid - 1) * 6;
    unsigned int* indices = new unsigned int[indexCount];
    unsigned int n = 0;
    for (unsigned int z = 0; z + 1 < kGrid; ++z)
        for (unsigned int x = 0; x + 1 < kGrid; ++x)
        {
            const unsigned int i = z * kGrid + x;
            for (unsigned int k : {i, i + kGrid, i + 1, i + 1, i + kGrid, i + kGrid + 1})
                indices[n++] = k;
        }
    Mesh* meshes = new Mesh[1];
    meshes[0].firstVertex = 0;
    meshes[0].quantumOfVertices = indexCount;
    Model model(vertices, vertexCount, indices, indexCount, meshes, 1, nullptr, 0, GL_TRIANGLES);
    return new RModel("", &model);
}

RModel* groundModel = nullptr;

// Scene objects with bodies from the physics manager, the vehicle assembled
// at the origin and then placed, as the program builds its bus.
class BoxesScene
{
public:
    static constexpr const char* kName = "boxes";
    static constexpr int kRounds = 3;

    BoxesScene()
    {
        _physics = new PhysicsManager;
        _scene = new SceneManager(_physics, nullptr);

        PhysicalBody* ground = _physics->createPhysicalBodyBvtTriangleMesh(groundModel, COL_GROUND, COL_MASK_GROUND);
        ground->setRestitution(0.9f);
        ground->getRigidBody()->setFriction(1.0f);
        _scene->addSceneObject("terrain")->addComponent(ground);

        SceneObject* vehicleObject = _scene->addSceneObject("vehicle");
        for (int i = 0; i < 8; ++i)
            _hull.emplace_back((i & 1) ? kVehicleHalfExtents.x : -kVehicleHalfExtents.x,
                               (i & 2) ? kVehicleHalfExtents.y : -kVehicleHalfExtents.y,
                               (i & 4) ? kVehicleHalfExtents.z : -kVehicleHalfExtents.z);
        _vehicle = _physics->createPhysicalBodyConvexHull(_hull.data(), static_cast<unsigned int>(_hull.size()),
                                                          kVehicleMass, COL_BUS_BODY, COL_MASK_BUS);
        _vehicle->getRigidBody()->setActivationState(DISABLE_DEACTIVATION);
        vehicleObject->addComponent(_vehicle);
        for (const WheelPlace& place : kWheels)
        {
            SceneObject* wheelObject = _scene->addSceneObject("wheel");
            wheelObject->setPosition(place.position);
            PhysicalBody* wheel =
                _physics->createPhysicalBodyCylinder(kWheelSize, kWheelMass, ALIGN_X, COL_BUS_WHEEL, COL_MASK_BUS);
            wheel->getRigidBody()->setFriction(10.0f);
            wheel->setRestitution(0.1f);
            wheelObject->addComponent(wheel);
            const glm::vec3& p = place.position;
            ConstraintHinge2* joint = _physics->createConstraintHinge2(
                _vehicle, wheel, btVector3(p.x, p.y, p.z), btVector3(0, 1, 0), btVector3(1, 0, 0));
            btHinge2Constraint* hinge = joint->getBulletConstraint();
            hinge->setStiffness(2, 60000.0f);
            hinge->setDamping(2, 3000.0f);
            hinge->setLinearUpperLimit(btVector3(0.0f, 0.0f, 0.25f));
            hinge->setLinearLowerLimit(btVector3(0.0f, 0.0f, -0.14f));
            hinge->setUpperLimit(0.0f);
            hinge->setLowerLimit(0.0f);
            if (place.driven)
                _driven.push_back(wheel->getRigidBody());
        }
        vehicleObject->setPosition(kVehicleStart);

        for (int i = 0; i < kBoxes; ++i)
        {
            SceneObject* boxObject = _scene->addSceneObject("box");
            boxObject->setPosition(boxPlace(i));
            boxObject->addComponent(
                _physics->createPhysicalBodyBox(btVector3(0.5f, 0.5f, 0.5f), 20.0f, COL_PLACED_OBJECT, COL_MASK_BOX));
        }
        _physics->play();
    }

    ~BoxesScene()
    {
        _physics->drop();
        delete _scene;
    }

    static void releaseShared() {}

    PhysicsManager* physics() const { return _physics; }
    btTransform vehiclePose() const { return _vehicle->getRigidBody()->getWorldTransform(); }

    void before(int) {}

    // The driven wheels' torque, after the step as the bus applies its own.
    void after(int)
    {
        for (btRigidBody* wheel : _driven)
            wheel->applyTorque(wheel->getWorldTransform().getBasis().getColumn(0) * -kWheelTorque);
    }

private:
    PhysicsManager* _physics;
    SceneManager* _scene;
    PhysicalBody* _vehicle;
    std::vector<glm::vec3> _hull;  // the hull body reads its points from here
    std::vector<btRigidBody*> _driven;
};

// ---------------------------------------------------------------- town

// A key reader with the given keys down and every other key up.
KeyReader keysDown(std::vector<int> keys)
{
    return [keys](int key) {
        return std::find(keys.begin(), keys.end(), key) != keys.end() ? GLFW_PRESS : GLFW_RELEASE;
    };
}

class TownScene
{
public:
    static constexpr const char* kName = "town";
    static constexpr int kRounds = 3;

    TownScene()
    {
        // The program's own start-up steps, up to the bus at the start.
        createManagers(_world);
        loadBusAndMap(_world, config);
        _physics = _world.physics;
        _bus = _world.bus;
        _input.bus = _bus;
        startPhysics(_world);
    }

    // As the program shuts down: the bus first, then the managers.
    ~TownScene()
    {
        stopPhysics(_world);
        releaseSimulation(_world);
    }

    // Once both of a round's scenes are gone.
    static void releaseShared() { GraphicsManager::getInstance()->release(); }

    PhysicsManager* physics() const { return _physics; }
    btTransform vehiclePose() const
    {
        const PhysicalBody* body = _bus->getChassisBody();
        return body != nullptr ? body->getRigidBody()->getWorldTransform() : btTransform::getIdentity();
    }

    // The driver's keys before each step, as the frame loop reads them: at
    // the start one press each of 0 (engine), space (hand brake off) and
    // left shift (neutral to first gear); then the accelerator throughout,
    // the wheel to the right for two seconds from 2 s and to the left for
    // two seconds from 5 s, centring in between.
    void before(int step)
    {
        if (step == 0)
            for (int key : {GLFW_KEY_0, GLFW_KEY_SPACE, GLFW_KEY_LEFT_SHIFT})
                switchKeys(keysDown({key}), _input);
        std::vector<int> held = {GLFW_KEY_UP};
        if (step >= 120 && step < 240)
            held.push_back(GLFW_KEY_RIGHT);
        if (step >= 300 && step < 420)
            held.push_back(GLFW_KEY_LEFT);
        readInput(keysDown(held), kStep, _input);
    }

    void after(int) { _bus->updatePhysics(kStep); }

private:
    GameWorld _world;
    PhysicsManager* _physics;
    Bus* _bus;
    DriverInput _input;
};

// ---------------------------------------------------------------- runs

// Each round loads a scene twice: one stays with its physics manager, the
// other's bodies go to a bare world. The two then take their 600 steps in
// turns, a block of kBlockSteps steps each, the side that goes first
// changing from block to block; both step the same bodies through the same
// states, so each pair of blocks is the same work on either side, measured
// a few milliseconds apart. A machine whose speed drifts (other processes,
// a neighbour on the host) then weighs on both sides alike.
constexpr int kBlockSteps = 10;
constexpr int kBlocks = kSteps / kBlockSteps;

struct SideTimes
{
    double seconds = 0.0;        // all timed rounds
    std::vector<double> rounds;  // per round
    std::vector<double> blocks;  // per block, all timed rounds
};

struct SceneTimes
{
    SideTimes manager;
    SideTimes bare;
    // The pose of every rigid body at the end of the last round, in the
    // world's order (the bare world keeps the manager's), and the vehicle's.
    std::vector<btTransform> managerPoses, barePoses;
    btTransform managerVehicle, bareVehicle;
    int rounds = 0;
};
std::map<std::string, SceneTimes> sceneTimes;

std::vector<btTransform> posesOf(const btDiscreteDynamicsWorld& world)
{
    std::vector<btTransform> poses;
    const btCollisionObjectArray& objects = world.getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i)
        poses.push_back(objects[i]->getWorldTransform());
    return poses;
}

// Sends standard error to /dev/null while it lives, when asked: the loaders'
// complaints (a sound with no device, say) are the same at every load, and
// the untimed first round has shown them already.
class QuietErrors
{
public:
    explicit QuietErrors(bool quiet)
    {
        if (!quiet)
            return;
        std::fflush(stderr);
        _saved = dup(STDERR_FILENO);
        const int sink = open("/dev/null", O_WRONLY);
        if (_saved >= 0 && sink >= 0)
            dup2(sink, STDERR_FILENO);
        if (sink >= 0)
            close(sink);
    }
    ~QuietErrors()
    {
        if (_saved < 0)
            return;
        std::fflush(stderr);
        dup2(_saved, STDERR_FILENO);
        close(_saved);
    }
    QuietErrors(const QuietErrors&) = delete;
    QuietErrors& operator=(const QuietErrors&) = delete;

private:
    int _saved = -1;
};

// Steps [first, first + count) of one side, with the scene's input before
// and its driving after each step; returns the CPU time of the steps alone.
template <typename Scene>
double stepBlock(Scene& scene, BareWorld* bare, int first, int count)
{
    double seconds = 0.0;
    for (int i = first; i < first + count; ++i)
    {
        scene.before(i);
        const double start = threadSeconds();
        if (bare != nullptr)
            bare->step(kStep);
        else
            scene.physics()->simulate(kStep);
        seconds += threadSeconds() - start;
        scene.after(i);
    }
    return seconds;
}

template <typename Scene>
void runRound(benchmark::State& state, bool timed)
{
    std::unique_ptr<Scene> managed, bared;
    std::unique_ptr<BareWorld> bare;
    {
        QuietOutput quiet;
        QuietErrors quietErrors(timed);
        managed.reset(new Scene);
        bared.reset(new Scene);
        bare.reset(new BareWorld(bared->physics()->getDynamicsWorld()));
    }
    if (bare->unmatchedBoxes > 0 || bare->differentKinds > 0)
        std::fprintf(stderr, "physics (%s): %d bodies entered the bare world with other broadphase boxes\n",
                     Scene::kName, bare->unmatchedBoxes);
    SceneTimes& times = sceneTimes[Scene::kName];
    double managerSeconds = 0.0, bareSeconds = 0.0;
    for (auto _ : state)
    {
        for (int block = 0; block < kBlocks; ++block)
        {
            const int first = block * kBlockSteps;
            double m, b;
            if (block % 2 == 0)
            {
                m = stepBlock(*managed, nullptr, first, kBlockSteps);
                b = stepBlock(*bared, bare.get(), first, kBlockSteps);
            }
            else
            {
                b = stepBlock(*bared, bare.get(), first, kBlockSteps);
                m = stepBlock(*managed, nullptr, first, kBlockSteps);
            }
            managerSeconds += m;
            bareSeconds += b;
            if (timed)
            {
                times.manager.blocks.push_back(m);
                times.bare.blocks.push_back(b);
            }
        }
    }
    state.counters["manager_ms_per_step"] = managerSeconds * 1e3 / kSteps;
    state.counters["bare_ms_per_step"] = bareSeconds * 1e3 / kSteps;
    if (timed)
    {
        times.manager.seconds += managerSeconds;
        times.bare.seconds += bareSeconds;
        times.manager.rounds.push_back(managerSeconds);
        times.bare.rounds.push_back(bareSeconds);
        ++times.rounds;
    }
    times.managerPoses = posesOf(*managed->physics()->getDynamicsWorld());
    times.barePoses = posesOf(bare->world());
    times.managerVehicle = managed->vehiclePose();
    times.bareVehicle = bared->vehiclePose();

    QuietOutput quiet;
    QuietErrors quietErrors(timed);
    bare.reset();
    bared.reset();
    managed.reset();
    Scene::releaseShared();
}

// One untimed round first (fresh memory, the loaders' messages), then the
// timed ones.
template <typename Scene>
void registerRounds()
{
    for (int i = 0; i <= Scene::kRounds; ++i)
    {
        const bool timed = i > 0;
        benchmark::RegisterBenchmark(
            (std::string(Scene::kName) + (timed ? "/round:" + std::to_string(i) : "/untimed")).c_str(),
            [timed](benchmark::State& state) { runRound<Scene>(state, timed); })
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
}

// FNV-1a over the poses' numbers: builds that step the same bodies the same
// way print the same digest, to the last bit.
uint64_t digest(const std::vector<btTransform>& poses)
{
    uint64_t hash = 14695981039346656037ull;
    for (const btTransform& pose : poses)
    {
        float numbers[12];
        for (int i = 0; i < 3; ++i)
        {
            numbers[i] = pose.getOrigin()[i];
            for (int k = 0; k < 3; ++k)
                numbers[3 + 3 * i + k] = pose.getBasis()[i][k];
        }
        const unsigned char* bytes = reinterpret_cast<const unsigned char*>(numbers);
        for (size_t i = 0; i < sizeof numbers; ++i)
            hash = (hash ^ bytes[i]) * 1099511628211ull;
    }
    return hash;
}

// The figure carries each side's time per step over the middle half of the
// blocks, ranked by their ratio: a block is the same work on both sides, and
// leaving out the quarter at either end drops the blocks that a burst of
// load elsewhere on the machine slowed on one side only. Over all the steps
// the ratio moves by several percent from one run of this program to the
// next; over the middle half, like the median of the blocks' ratios, by one
// or two.
void reportTimes(const char* scene, const char* figure, const SceneTimes& times)
{
    const std::vector<double>& m = times.manager.blocks;
    const std::vector<double>& b = times.bare.blocks;
    std::vector<size_t> order;
    std::vector<double> blockRatios;
    for (size_t i = 0; i < m.size() && i < b.size(); ++i)
    {
        order.push_back(i);
        blockRatios.push_back(m[i] / b[i]);
    }
    std::sort(order.begin(), order.end(), [&](size_t x, size_t y) { return blockRatios[x] < blockRatios[y]; });
    double managerMiddle = 0.0, bareMiddle = 0.0;
    const size_t first = order.size() / 4, last = order.size() - order.size() / 4;
    for (size_t k = first; k < last; ++k)
    {
        managerMiddle += m[order[k]];
        bareMiddle += b[order[k]];
    }
    const double middleSteps = double(last - first) * kBlockSteps;
    const double manager = managerMiddle * 1e3 / middleSteps;
    const double bare = bareMiddle * 1e3 / middleSteps;
    const double steps = double(times.rounds) * kSteps;
    const double managerMean = times.manager.seconds * 1e3 / steps;
    const double bareMean = times.bare.seconds * 1e3 / steps;
    std::string rounds;
    for (size_t i = 0; i < times.manager.rounds.size() && i < times.bare.rounds.size(); ++i)
    {
        char text[16];
        std::snprintf(text, sizeof text, "%.3f", times.manager.rounds[i] / times.bare.rounds[i]);
        rounds += (rounds.empty() ? "" : ", ") + std::string(text);
    }
    std::printf("physics (%s): PhysicsManager/bare Bullet ratio %.3f (CPU time per step over the middle half of "
                "%zu blocks of %d steps, %d rounds of %d steps in turns: %.4f ms vs %.4f ms; median of the blocks' "
                "ratios %.3f; over all steps %.4f ms vs %.4f ms, ratio %.3f; the rounds' ratios %s)\n",
                scene, manager / bare, order.size(), kBlockSteps, times.rounds, kSteps, manager, bare,
                median(blockRatios), managerMean, bareMean, managerMean / bareMean, rounds.c_str());
    printFigure(figure, manager, bare, "ratio<=1.10");
}

void reportPoses(const char* scene, const SceneTimes& times)
{
    const std::vector<btTransform>& a = times.managerPoses;
    const std::vector<btTransform>& b = times.barePoses;
    size_t differing = 0;
    double largest = 0.0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
    {
        const btTransform& p = a[i];
        const btTransform& q = b[i];
        if (p.getOrigin() == q.getOrigin() && p.getBasis() == q.getBasis())
            continue;
        ++differing;
        largest = std::max(largest, double(p.getOrigin().distance(q.getOrigin())));
    }
    const btVector3& at = times.managerVehicle.getOrigin();
    const btVector3& bareAt = times.bareVehicle.getOrigin();
    if (differing == 0 && a.size() == b.size())
        std::printf("physics (%s): final poses of all %zu bodies identical in both worlds; vehicle at (%.3f, %.3f, "
                    "%.3f); digest of the poses %016llx\n",
                    scene, a.size(), at.x(), at.y(), at.z(), static_cast<unsigned long long>(digest(a)));
    else
        std::printf("physics (%s): final poses DIFFERENT in both worlds: %zu of %zu bodies (%zu in the bare world), "
                    "up to %.4f m apart; vehicle at (%.3f, %.3f, %.3f) and (%.3f, %.3f, %.3f)\n",
                    scene, differing, a.size(), b.size(), largest, at.x(), at.y(), at.z(), bareAt.x(), bareAt.y(),
                    bareAt.z());
}

// The ratio line and the figure line when rounds were timed, and whether
// every body ended where it ended in the other world.
void report(const char* scene, const char* figure)
{
    const SceneTimes& times = sceneTimes[scene];
    if (times.rounds > 0)
        reportTimes(scene, figure, times);
    if (!times.managerPoses.empty())
        reportPoses(scene, times);
}

}  // namespace

int main(int argc, char** argv)
{
    // The bus's sounds load without a sound device: OpenAL's null output
    // unless the caller chose otherwise.
    setenv("ALSOFT_DRIVERS", "null", 0);
    {
        QuietOutput quiet;
        loadGameConfig("game.xml", config);
    }
    const bool town = !config.mapName.empty();
    if (!town)
        std::fprintf(stderr, "bench_physics: game.xml names no map here; the town is skipped (run it in the data "
                             "folder, build/data)\n");

    GLFWwindow* window = openHiddenContext("bench_physics");
    if (window == nullptr)
        return 1;
    {
        QuietOutput quiet;
        groundModel = makeGround();
    }

    if (town)
        registerRounds<TownScene>();
    registerRounds<BoxesScene>();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    report(TownScene::kName, "physics_town_step_ms");
    report(BoxesScene::kName, "physics_step_ms");

    {
        QuietOutput quiet;
        delete groundModel;
        ResourceManager::getInstance()->clear();
    }
    OGLDriver::getInstance()->release();
    closeHiddenContext(window);
    return 0;
}
