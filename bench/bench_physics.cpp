// PhysicsManager::simulate against bare Bullet stepping the same bodies.
//
// The scene: a 512 x 512 triangle-mesh ground (522,242 triangles under a
// quantized BVH), a six-wheeled vehicle (convex-hull body, cylinder wheels on
// hinge-2 suspension, four driven wheels) and 200 dynamic boxes dropped in
// its path. Both worlds are built in the same order with the same shapes,
// settings, collision filters and joints; the bare one is what a program
// without the scene-object synchronisation would do. Each run is 600 steps
// of 1/60 s (ten simulated seconds: the boxes fall and settle, and the
// vehicle drives into them). Runs alternate between the two worlds; the
// ratio line gives the best CPU times, which machine load shared with other
// work skews least, and the medians, which the figure line carries.
//
// The ground goes through the program's own path: a Model uploaded by the
// OpenGL driver, handed to an RModel, read by PhysicalBodyBvtTriangleMesh.
// Model needs a current OpenGL context for its buffers, so this program
// opens a hidden window (run it under xvfb-run without a display). The
// upload happens once, before anything is timed.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Figures.h"
#include "HiddenContext.h"
#include "QuietOutput.h"
#include <benchmark/benchmark.h>

#include "Graphics/Model.h"
#include "Graphics/OGLDriver.h"
#include "Graphics/RModel.h"
#include "physics/CollisionGroups.h"
#include "physics/ConstraintHinge2.h"
#include "physics/PhysicalBodyBox.h"
#include "physics/PhysicalBodyBvtTriangleMesh.h"
#include "physics/PhysicalBodyConvexHull.h"
#include "physics/PhysicalBodyCylinder.h"
#include "physics/PhysicsManager.h"
#include "scene/SceneManager.h"

namespace
{
constexpr int GRID = 512;
constexpr int BOXES = 200;
constexpr int STEPS = 600;
constexpr int PAIRS = 5;
constexpr float STEP = 1.0f / 60.0f;

// Collision groups and masks as the program uses them.
constexpr short GROUND_GROUP = COL_GROUND, GROUND_MASK = COL_MASK_GROUND;
constexpr short BUS_GROUP = COL_BUS_BODY, BUS_MASK = COL_MASK_BUS;
constexpr short WHEEL_GROUP = COL_BUS_WHEEL, WHEEL_MASK = COL_MASK_BUS;
constexpr short BOX_GROUP = COL_PLACED_OBJECT, BOX_MASK = COL_MASK_BOX;

const glm::vec3 BUS_HALF_EXTENTS(1.25f, 0.9f, 5.5f);
const float BUS_MASS = 4000.0f;
const glm::vec3 BUS_START(0.0f, 2.5f, 0.0f);
const btVector3 WHEEL_SIZE(0.35f, 1.0f, 1.0f);  // x-aligned: width, diameter, diameter
const float WHEEL_MASS = 100.0f;
const float WHEEL_TORQUE = 900.0f;

struct WheelPlace
{
    glm::vec3 position;
    bool driven;
};
const WheelPlace WHEELS[] = {
    {{-1.2f, -0.9f, 4.0f}, false},  {{1.2f, -0.9f, 4.0f}, false},  {{-1.2f, -0.9f, -2.6f}, true},
    {{1.2f, -0.9f, -2.6f}, true},   {{-1.2f, -0.9f, -3.9f}, true}, {{1.2f, -0.9f, -3.9f}, true},
};

glm::vec3 boxPlace(int i)
{
    return glm::vec3(-15.0f + 1.6f * (i % 20), 3.0f + 1.2f * (i % 3), -10.0f - 1.6f * (i / 20));
}

std::vector<glm::vec3> busHull()
{
    std::vector<glm::vec3> points;
    for (int i = 0; i < 8; ++i)
        points.emplace_back((i & 1) ? BUS_HALF_EXTENTS.x : -BUS_HALF_EXTENTS.x,
                            (i & 2) ? BUS_HALF_EXTENTS.y : -BUS_HALF_EXTENTS.y,
                            (i & 4) ? BUS_HALF_EXTENTS.z : -BUS_HALF_EXTENTS.z);
    return points;
}

// The suspension settings the bus gives its hinge-2 joints.
void tuneSuspension(btHinge2Constraint* joint)
{
    joint->setStiffness(2, 60000.0f);
    joint->setDamping(2, 3000.0f);
    joint->setLinearUpperLimit(btVector3(0.0f, 0.0f, 0.25f));
    joint->setLinearLowerLimit(btVector3(0.0f, 0.0f, -0.14f));
    joint->setUpperLimit(0.0f);
    joint->setLowerLimit(0.0f);
}

void drive(const std::vector<btRigidBody*>& wheels)
{
    for (btRigidBody* wheel : wheels)
        wheel->applyTorque(wheel->getWorldTransform().getBasis().getColumn(0) * -WHEEL_TORQUE);
}

RModel* makeGround()
{
    const unsigned int vertexCount = GRID * GRID;
    Vertex* vertices = new Vertex[vertexCount];
    for (int z = 0; z < GRID; ++z)
        for (int x = 0; x < GRID; ++x)
        {
            const float wx = static_cast<float>(x - GRID / 2);
            const float wz = static_cast<float>(z - GRID / 2);
            vertices[z * GRID + x].position =
                glm::vec3(wx, 0.5f * std::sin(0.05f * wx) * std::cos(0.07f * wz), wz);
        }
    const unsigned int indexCount = (GRID - 1) * (GRID - 1) * 6;
    unsigned int* indices = new unsigned int[indexCount];
    unsigned int n = 0;
    for (unsigned int z = 0; z + 1 < GRID; ++z)
        for (unsigned int x = 0; x + 1 < GRID; ++x)
        {
            const unsigned int i = z * GRID + x;
            for (unsigned int k : {i, i + GRID, i + 1, i + 1, i + GRID, i + GRID + 1})
                indices[n++] = k;
        }
    Mesh* meshes = new Mesh[1];
    meshes[0].firstVertex = 0;
    meshes[0].quantumOfVertices = indexCount;
    Model model(vertices, vertexCount, indices, indexCount, meshes, 1, nullptr, 0, GL_TRIANGLES);
    return new RModel("", &model);
}

RModel* groundModel = nullptr;

// The scene as the program builds it: scene objects with bodies from the
// physics manager, the vehicle assembled at the origin and then placed.
class ManagerScene
{
public:
    ManagerScene()
    {
        _physics = new PhysicsManager;
        _scene = new SceneManager(_physics, nullptr);

        PhysicalBody* ground = _physics->createPhysicalBodyBvtTriangleMesh(groundModel, GROUND_GROUP, GROUND_MASK);
        ground->setRestitution(0.9f);
        ground->getRigidBody()->setFriction(1.0f);
        _scene->addSceneObject("terrain")->addComponent(ground);

        SceneObject* busObject = _scene->addSceneObject("bus");
        std::vector<glm::vec3> hull = busHull();
        _bus = _physics->createPhysicalBodyConvexHull(hull.data(), static_cast<unsigned int>(hull.size()), BUS_MASS,
                                                      BUS_GROUP, BUS_MASK);
        _bus->getRigidBody()->setActivationState(DISABLE_DEACTIVATION);
        busObject->addComponent(_bus);
        for (const WheelPlace& place : WHEELS)
        {
            SceneObject* wheelObject = _scene->addSceneObject("wheel");
            wheelObject->setPosition(place.position);
            PhysicalBody* wheel =
                _physics->createPhysicalBodyCylinder(WHEEL_SIZE, WHEEL_MASS, ALIGN_X, WHEEL_GROUP, WHEEL_MASK);
            wheel->getRigidBody()->setFriction(10.0f);
            wheel->setRestitution(0.1f);
            wheelObject->addComponent(wheel);
            const glm::vec3& p = place.position;
            ConstraintHinge2* joint = _physics->createConstraintHinge2(
                _bus, wheel, btVector3(p.x, p.y, p.z), btVector3(0, 1, 0), btVector3(1, 0, 0));
            tuneSuspension(joint->getBulletConstraint());
            if (place.driven)
                _driven.push_back(wheel->getRigidBody());
        }
        busObject->setPosition(BUS_START);

        for (int i = 0; i < BOXES; ++i)
        {
            SceneObject* boxObject = _scene->addSceneObject("box");
            boxObject->setPosition(boxPlace(i));
            boxObject->addComponent(
                _physics->createPhysicalBodyBox(btVector3(0.5f, 0.5f, 0.5f), 20.0f, BOX_GROUP, BOX_MASK));
        }
        _physics->play();
    }

    ~ManagerScene()
    {
        _physics->drop();
        delete _scene;
    }

    void step()
    {
        _physics->simulate(STEP);
        drive(_driven);
    }

    btTransform busPose() const { return _bus->getRigidBody()->getWorldTransform(); }

private:
    PhysicsManager* _physics;
    SceneManager* _scene;
    PhysicalBody* _bus;
    std::vector<btRigidBody*> _driven;
};

// The same bodies straight on Bullet, added and placed in the same order:
// built at the origin, added to the world, then moved where the manager's
// scene objects put them.
class BareScene
{
public:
    BareScene()
        : _collisionConfiguration(btDefaultCollisionConstructionInfo()),
          _dispatcher(&_collisionConfiguration),
          _world(&_dispatcher, &_broadphase, &_solver, &_collisionConfiguration),
          _mesh(true, false)
    {
        _world.setGravity(btVector3(0.0f, -10.0f, 0.0f));

        const unsigned int* indices = groundModel->getIndices();
        const Vertex* vertices = groundModel->getVertices();
        const int triangles = static_cast<int>(groundModel->getIndicesSize() / 3);
        _mesh.preallocateVertices(triangles * 3);
        _mesh.preallocateIndices(triangles * 3);
        for (unsigned int i = 0; i + 2 < groundModel->getIndicesSize(); i += 3)
        {
            const glm::vec3& a = vertices[indices[i]].position;
            const glm::vec3& b = vertices[indices[i + 1]].position;
            const glm::vec3& c = vertices[indices[i + 2]].position;
            _mesh.addTriangle(btVector3(a.x, a.y, a.z), btVector3(b.x, b.y, b.z), btVector3(c.x, c.y, c.z), false);
        }
        btRigidBody* ground = addBody(new btBvhTriangleMeshShape(&_mesh, true, true), 0.0f, GROUND_GROUP,
                                      GROUND_MASK, glm::vec3(0.0f));
        ground->setRestitution(0.9f);
        ground->setFriction(1.0f);

        const std::vector<glm::vec3> hull = busHull();
        _bus = addBody(new btConvexHullShape(&hull[0].x, static_cast<int>(hull.size()), sizeof(glm::vec3)), BUS_MASS,
                       BUS_GROUP, BUS_MASK, glm::vec3(0.0f));
        _bus->setActivationState(DISABLE_DEACTIVATION);
        std::vector<btRigidBody*> wheels;
        for (const WheelPlace& place : WHEELS)
        {
            btRigidBody* wheel = addBody(new btCylinderShapeX(WHEEL_SIZE * 0.5f), WHEEL_MASS, WHEEL_GROUP,
                                         WHEEL_MASK, place.position);
            wheel->setFriction(10.0f);
            wheel->setRestitution(0.1f);
            btVector3 anchor(place.position.x, place.position.y, place.position.z);
            btVector3 axis1(0, 1, 0), axis2(1, 0, 0);
            btHinge2Constraint* joint = new btHinge2Constraint(*_bus, *wheel, anchor, axis1, axis2);
            _world.addConstraint(joint, true);
            tuneSuspension(joint);
            _constraints.push_back(joint);
            wheels.push_back(wheel);
            if (place.driven)
                _driven.push_back(wheel);
        }
        place(_bus, BUS_START);
        for (size_t i = 0; i < wheels.size(); ++i)
            place(wheels[i], BUS_START + WHEELS[i].position);

        for (int i = 0; i < BOXES; ++i)
            addBody(new btBoxShape(btVector3(0.5f, 0.5f, 0.5f)), 20.0f, BOX_GROUP, BOX_MASK, boxPlace(i));
    }

    ~BareScene()
    {
        for (btTypedConstraint* constraint : _constraints)
        {
            _world.removeConstraint(constraint);
            delete constraint;
        }
        for (size_t i = 0; i < _bodies.size(); ++i)
        {
            _world.removeRigidBody(_bodies[i]);
            delete _bodies[i]->getMotionState();
            delete _bodies[i]->getCollisionShape();
            delete _bodies[i];
        }
    }

    void step()
    {
        _world.stepSimulation(STEP, 2, STEP);
        drive(_driven);
    }

    btTransform busPose() const { return _bus->getWorldTransform(); }

private:
    btRigidBody* addBody(btCollisionShape* shape, float mass, short group, short mask, glm::vec3 at)
    {
        btVector3 inertia(0.0f, 0.0f, 0.0f);
        if (mass > 0.0f)
            shape->calculateLocalInertia(mass, inertia);
        btDefaultMotionState* motionState = new btDefaultMotionState(btTransform::getIdentity());
        btRigidBody* body = new btRigidBody(btRigidBody::btRigidBodyConstructionInfo(mass, motionState, shape, inertia));
        _world.addRigidBody(body, group, mask);
        _bodies.push_back(body);
        place(body, at);
        return body;
    }

    static void place(btRigidBody* body, glm::vec3 at)
    {
        const btTransform transform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z));
        body->setCenterOfMassTransform(transform);
        body->getMotionState()->setWorldTransform(transform);
        body->activate(false);
    }

    btDbvtBroadphase _broadphase;
    btDefaultCollisionConfiguration _collisionConfiguration;
    btCollisionDispatcher _dispatcher;
    btSequentialImpulseConstraintSolver _solver;
    btDiscreteDynamicsWorld _world;
    btTriangleMesh _mesh;
    std::vector<btRigidBody*> _bodies;
    std::vector<btTypedConstraint*> _constraints;
    std::vector<btRigidBody*> _driven;
    btRigidBody* _bus = nullptr;
};

// The vehicle's pose after the last run of each kind: equal poses show that
// both sides stepped the very same simulation.
std::map<std::string, btTransform> finalPoses;

template <typename Scene>
void runScene(benchmark::State& state, const char* name)
{
    std::unique_ptr<Scene> scene;
    {
        QuietOutput quiet;
        scene.reset(new Scene);
    }
    for (auto _ : state)
        scene->step();
    finalPoses[name] = scene->busPose();
    QuietOutput quiet;
    scene.reset();
}

void BM_PhysicsManagerSimulate(benchmark::State& state)
{
    runScene<ManagerScene>(state, "manager");
}

void BM_BareBulletStep(benchmark::State& state)
{
    runScene<BareScene>(state, "bare");
}

// Keeps every run's CPU time per step of each benchmark.
class TimeReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
        {
            if (run.run_type != Run::RT_Iteration || run.error_occurred)
                continue;
            times[run.run_name.function_name].push_back(run.GetAdjustedCPUTime());
        }
        ConsoleReporter::ReportRuns(runs);
    }

    double best(const std::string& name)
    {
        const std::vector<double>& t = times[name];
        return t.empty() ? 0.0 : *std::min_element(t.begin(), t.end());
    }

    std::map<std::string, std::vector<double>> times;
};

}  // namespace

int main(int argc, char** argv)
{
    GLFWwindow* window = openHiddenContext("bench_physics");
    if (window == nullptr)
        return 1;
    {
        QuietOutput quiet;
        groundModel = makeGround();
    }

    for (int i = 0; i < PAIRS; ++i)
    {
        benchmark::RegisterBenchmark("BM_PhysicsManagerSimulate", BM_PhysicsManagerSimulate)
            ->Iterations(STEPS)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_BareBulletStep", BM_BareBulletStep)
            ->Iterations(STEPS)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    TimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const double manager = reporter.best("BM_PhysicsManagerSimulate");
    const double bare = reporter.best("BM_BareBulletStep");
    if (manager > 0.0 && bare > 0.0)
    {
        const double managerMedian = median(reporter.times["BM_PhysicsManagerSimulate"]);
        const double bareMedian = median(reporter.times["BM_BareBulletStep"]);
        printf("physics: PhysicsManager/bare Bullet ratio %.3f (best CPU time per step %.3f ms vs %.3f ms, "
               "%d-step runs; medians of %zu runs %.3f ms vs %.3f ms, ratio %.3f)\n",
               manager / bare, manager, bare, STEPS, reporter.times["BM_BareBulletStep"].size(), managerMedian,
               bareMedian, managerMedian / bareMedian);
        printFigure("physics_step_ms", managerMedian, bareMedian, "ratio<=1.10");
        const btTransform& a = finalPoses["manager"];
        const btTransform& b = finalPoses["bare"];
        printf("physics: final vehicle pose (%.3f, %.3f, %.3f) %s in both worlds\n", a.getOrigin().x(),
               a.getOrigin().y(), a.getOrigin().z(),
               a.getOrigin() == b.getOrigin() && a.getRotation() == b.getRotation() ? "identical" : "DIFFERENT");
    }

    {
        QuietOutput quiet;
        delete groundModel;
    }
    OGLDriver::getInstance()->release();
    closeHiddenContext(window);
    return 0;
}
