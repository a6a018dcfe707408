#ifndef LINDORA_BENCH_DRIVERIG_H
#define LINDORA_BENCH_DRIVERIG_H

// A headless drive of a real bus on flat or sloping asphalt, in fixed steps
// of 1/60 s as the frame loop takes them: the measurements behind the drive
// report (bench_drive) and the driving tests. The models need an OpenGL
// context (a hidden window) and the data folder as the working directory.
//
// Each scenario builds its own world, so the figures do not depend on the
// order they are taken in, and the same inputs always give the same numbers.

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <GL/glew.h>
#include <glm/glm.hpp>

#include "scene/Helpers.h"
#include "Graphics/Model.h"
#include "Graphics/RModel.h"
#include "map/Roads.h"
#include "physics/CollisionGroups.h"
#include "physics/PhysicalBodyBvtTriangleMesh.h"
#include "physics/PhysicalBodyConvexHull.h"
#include "physics/PhysicalBodyCylinder.h"
#include "physics/PhysicalBodyStaticPlane.h"
#include "physics/PhysicsManager.h"
#include "scene/SceneManager.h"
#include "scene/SceneObject.h"
#include "vehicle/Bus.h"
#include "vehicle/Engine.h"
#include "vehicle/Gearbox.h"

namespace drive
{

constexpr float kStep = 1.0f / 60.0f;
constexpr float kKmh = 3.6f;
// The road builder takes a negative radius for an arc that bends to the
// left of its direction of travel: heading +z, towards +x.
constexpr float kRoadArcRadius = -3000.0f;

// What the bus stands on.
enum class Ground
{
    Plane,  // a static plane
    Mesh,   // a triangle-mesh strip of square cells
    Road    // a road from the road builder
};

// A strip of asphalt `width` metres across x and `length` along z from
// z = `zStart`, in square cells of `cell` metres, rising by `grade` (height
// per length) towards +z. Like the terrain: a triangle mesh, each cell cut
// into two triangles along a diagonal, friction 1 and restitution 0.9.
inline RModel* makeGround(float width, float length, float zStart, float cell, float grade)
{
    const int nx = static_cast<int>(width / cell) + 1;
    const int nz = static_cast<int>(length / cell) + 1;
    Vertex* vertices = new Vertex[nx * nz];
    for (int z = 0; z < nz; ++z)
        for (int x = 0; x < nx; ++x)
        {
            const float px = -width / 2 + cell * static_cast<float>(x);
            const float pz = zStart + cell * static_cast<float>(z);
            vertices[z * nx + x].position = glm::vec3(px, pz * grade, pz);
        }
    std::vector<unsigned int> indexList;
    for (int z = 0; z + 1 < nz; ++z)
        for (int x = 0; x + 1 < nx; ++x)
        {
            const unsigned int i = static_cast<unsigned int>(z * nx + x);
            const unsigned int un = static_cast<unsigned int>(nx);
            for (unsigned int k : {i, i + un, i + 1, i + 1, i + un, i + un + 1})
                indexList.push_back(k);
        }
    unsigned int* indices = new unsigned int[indexList.size()];
    std::copy(indexList.begin(), indexList.end(), indices);
    Mesh* meshes = new Mesh[1];
    meshes[0].firstVertex = 0;
    meshes[0].quantumOfVertices = static_cast<unsigned int>(indexList.size());
    Model model(vertices, static_cast<unsigned int>(nx * nz), indices, static_cast<unsigned int>(indexList.size()),
                meshes, 1, nullptr, 0, GL_TRIANGLES);
    return new RModel("", &model);
}

// A flat road from the road builder, 14.1 m wide in five lanes (3.5 m
// asphalt lanes either side of a 0.12 m centre line): 60 m of straight line
// in cross-sections 4 m apart, then 250 m of a gentle arc (radius 3 km,
// bending towards +x) in cross-sections 2 m apart, as the town's roads are
// built. The bus starts on the line at z = -600 with its right wheels on the
// centre line; driving straight on as the road bends away under it, it
// drifts across the centre line and the next lane edge at a slant (about
// 4 m in the 160 m of a run to 50 km/h and a stop).
inline RModel* makeRoad()
{
    std::vector<RoadLane> lanes(5);
    const float edges[6] = {-7.06f, -3.56f, -0.06f, 0.06f, 3.56f, 7.06f};
    for (int i = 0; i < 5; ++i)
    {
        lanes[i].x1 = edges[i];
        lanes[i].x2 = edges[i + 1];
    }
    RoadSegment line;
    line.beginPoint = glm::vec3(0.0f, 0.0f, -650.0f);
    line.endPoint = glm::vec3(0.0f, 0.0f, -590.0f);
    line.pointsCount = 16;
    RoadSegment arc;
    arc.type = RST_ARC;
    arc.radius = kRoadArcRadius;
    const float radius = std::fabs(kRoadArcRadius);
    const float turn = 250.0f / radius;
    arc.beginPoint = line.endPoint;
    arc.endPoint = glm::vec3(radius * (1.0f - std::cos(turn)), 0.0f, -590.0f + radius * std::sin(turn));
    arc.pointsCount = 126;
    std::unique_ptr<Model> model(createRoadModel(lanes, static_cast<int>(lanes.size()), {line, arc}));
    return new RModel("", model.get());
}
// A world with one bus on asphalt. The bus starts on its hand brake, in
// neutral, engine off, facing +z at z = -600 (350 m of asphalt ahead on
// the mesh and the road), 2 cm above the ground.
class World
{
public:
    // On a plane, or with `cell` > 0 on a triangle-mesh strip of such cells
    // (60 m across, from z = -650 to z = -250).
    explicit World(const std::string& busName, float grade = 0.0f, float cell = 0.0f)
        : World(busName, cell > 0.0f ? Ground::Mesh : Ground::Plane, grade, cell)
    {
    }

    // The road is flat: `grade` and `cell` are for the other grounds.
    World(const std::string& busName, Ground kind, float grade = 0.0f, float cell = 0.0f)
    {
        physics = new PhysicsManager;
        scene = new SceneManager(physics, nullptr);
        PhysicalBody* body = nullptr;
        float startX = 0.0f;
        if (kind == Ground::Plane)
        {
            const float length = std::sqrt(1.0f + grade * grade);
            body = physics->createPhysicalBodyStaticPlane(btVector3(0.0f, 1.0f / length, -grade / length), 0.0f,
                                                          COL_GROUND, COL_MASK_GROUND);
        }
        else
        {
            if (kind == Ground::Road)
            {
                ground = makeRoad();
                grade = 0.0f;
                startX = 1.08f;
            }
            else
                ground = makeGround(60.0f, 400.0f, -650.0f, cell, grade);
            body = physics->createPhysicalBodyBvtTriangleMesh(ground, COL_GROUND, COL_MASK_GROUND);
        }
        body->getRigidBody()->setFriction(1.0f);
        body->setRestitution(0.9f);
        scene->addSceneObject("asphalt")->addComponent(body);

        bus = new Bus(scene, physics, nullptr, busName);
        if (SceneObject* object = bus->getSceneObject())
        {
            object->setPosition(startX, 0.12f - 600.0f * grade, -600.0f);
            object->setRotation(-std::atan(grade), 0.0f, 0.0f);
        }
        physics->play();
    }

    ~World()
    {
        bus->drop();
        physics->drop();
        delete scene;
        delete ground;
    }

    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // One step of the frame loop after the input: physics, then the bus.
    void step()
    {
        physics->simulate(kStep);
        bus->updatePhysics(kStep);
        time += kStep;
    }

    void settle(float seconds)
    {
        for (float t = 0.0f; t < seconds; t += kStep)
            step();
    }

    btRigidBody* chassis() const { return bus->getChassisBody()->getRigidBody(); }
    glm::vec3 position() const
    {
        const btVector3 p = chassis()->getCenterOfMassPosition();
        return glm::vec3(p.x(), p.y(), p.z());
    }
    glm::vec3 axis(int column) const
    {
        const btVector3 a = chassis()->getWorldTransform().getBasis().getColumn(column);
        return glm::vec3(a.x(), a.y(), a.z());
    }
    // Speed along the bus's own forward axis (+z of the body), m/s.
    float forwardSpeed() const
    {
        const btVector3 v = chassis()->getLinearVelocity();
        return glm::dot(glm::vec3(v.x(), v.y(), v.z()), axis(2));
    }
    glm::vec3 wheelPosition(size_t index) const
    {
        const btVector3 p = bus->getWheel(index)->body->getRigidBody()->getCenterOfMassPosition();
        return glm::vec3(p.x(), p.y(), p.z());
    }

    // Engine on, first gear, hand brake off, one step coasting: what a
    // driver does before pulling away.
    void readyToDrive()
    {
        bus->startEngine();
        bus->getGearbox()->shiftUp();
        if (bus->isHandbrakeOn())
            bus->toggleHandbrake();
        bus->idle();
        step();
    }

    PhysicsManager* physics = nullptr;
    SceneManager* scene = nullptr;
    RModel* ground = nullptr;
    Bus* bus = nullptr;
    float time = 0.0f;
};

struct Acceleration
{
    float to30 = -1.0f;  // seconds from rest, -1 when never reached
    float to50 = -1.0f;
    float minRPM = 1e9f;  // over the whole run, engine running
    float maxRPM = 0.0f;
    int topGear = 1;
};

// Full throttle from rest until 50 km/h or 40 s: a manual box shifted up at
// 2000 rpm, an automatic left in D. A `pedal` below 1 holds the accelerator
// part way down.
inline Acceleration accelerate(World& world, float shiftRPM = 2000.0f, float pedal = 1.0f)
{
    Acceleration result;
    world.readyToDrive();
    const float start = world.time;
    Engine* engine = world.bus->getEngine();
    Gearbox* gearbox = world.bus->getGearbox();
    const bool automatic = gearbox->isAutomatic();
    while (world.time - start < 40.0f && result.to50 < 0.0f)
    {
        if (pedal < 1.0f)
            world.bus->holdAccelerator(pedal);
        else
            world.bus->accelerate();
        world.step();
        const float rpm = engine->getCurrentRPM();
        result.minRPM = std::min(result.minRPM, rpm);
        result.maxRPM = std::max(result.maxRPM, rpm);
        const float kmh = world.forwardSpeed() * kKmh;
        if (result.to30 < 0.0f && kmh >= 30.0f)
            result.to30 = world.time - start;
        if (kmh >= 50.0f)
            result.to50 = world.time - start;
        if (rpm >= shiftRPM && !automatic)
            gearbox->shiftUp();
        result.topGear = std::max(result.topGear, gearbox->getCurrentGear());
    }
    return result;
}

struct Braking
{
    float distance = -1.0f;  // metres from the first braking step to rest
    float drift = 0.0f;      // largest distance sideways from the line driven
    float time = 0.0f;
    float meanDeceleration = 0.0f;  // the starting speed over the time to rest, m/s2
};

// From 50 km/h, the brake key held (or the full-brake key) until the bus is
// at rest (below 0.1 m/s).
inline Braking brakeFrom50(World& world, bool full = false)
{
    Braking result;
    if (accelerate(world).to50 < 0.0f)
        return result;
    const float v0 = world.forwardSpeed();
    const glm::vec3 start = world.position();
    glm::vec3 heading = world.axis(2);
    heading.y = 0.0f;
    heading = glm::normalize(heading);
    const float t0 = world.time;
    while (world.time - t0 < 60.0f)
    {
        if (full)
            world.bus->fullBrake();
        else
            world.bus->brakeOn();
        world.step();
        glm::vec3 d = world.position() - start;
        d.y = 0.0f;
        const glm::vec3 sideways = d - heading * glm::dot(d, heading);
        result.drift = std::max(result.drift, glm::length(sideways));
        if (std::fabs(world.forwardSpeed()) < 0.1f)
        {
            result.distance = glm::dot(d, heading);
            result.time = world.time - t0;
            result.meanDeceleration = v0 / result.time;
            break;
        }
    }
    return result;
}

// Holds the speed near `kmh` in the current gear by pressing and releasing
// the accelerator, as a driver would.
inline void holdSpeed(World& world, float kmh)
{
    if (world.forwardSpeed() * kKmh < kmh)
        world.bus->accelerate();
    else
        world.bus->idle();
    world.step();
}

struct Turning
{
    float outerDiameter = 0.0f;  // kerb to kerb: the path of the outer front wheel
    float centreDiameter = 0.0f; // the path of the body's origin
    float maxRoll = 0.0f;        // radians
};

inline float pathDiameter(const std::vector<glm::vec3>& path)
{
    float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
    for (const glm::vec3& p : path)
    {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minZ = std::min(minZ, p.z);
        maxZ = std::max(maxZ, p.z);
    }
    return 0.5f * ((maxX - minX) + (maxZ - minZ));
}

// Full left lock at `kmh` (a walking pace gives the turning circle; 20 km/h
// the tipping check): the wheels are turned to the lock on the way, then
// two whole circles are driven and measured.
inline Turning turnAtFullLock(World& world, float kmh, size_t outerWheel)
{
    Turning result;
    world.readyToDrive();
    // Up to speed in a straight line first.
    for (int i = 0; i < 60 * 30 && world.forwardSpeed() * kKmh < kmh; ++i)
    {
        world.bus->accelerate();
        world.step();
        if (world.bus->getEngine()->getCurrentRPM() >= 2000.0f && !world.bus->getGearbox()->isAutomatic())
            world.bus->getGearbox()->shiftUp();
    }
    for (int i = 0; i < 80; ++i)
    {
        world.bus->turnLeft(kStep);
        holdSpeed(world, kmh);
    }
    // Half a turn to settle into the circle, then the measured part.
    std::vector<glm::vec3> outer, centre;
    float turned = 0.0f;
    glm::vec3 lastHeading = world.axis(2);
    bool measuring = false;
    for (int i = 0; i < 60 * 120; ++i)
    {
        world.bus->turnLeft(kStep);
        holdSpeed(world, kmh);
        const glm::vec3 heading = world.axis(2);
        turned += std::fabs(std::atan2(glm::cross(lastHeading, heading).y, glm::dot(lastHeading, heading)));
        lastHeading = heading;
        result.maxRoll = std::max(result.maxRoll, std::acos(std::min(1.0f, world.axis(1).y)));
        if (!measuring && turned > kPi)
        {
            measuring = true;
            turned = 0.0f;
        }
        if (measuring)
        {
            outer.push_back(world.wheelPosition(outerWheel));
            centre.push_back(world.position());
            if (turned > 2.0f * kPi)
                break;
        }
    }
    result.outerDiameter = pathDiameter(outer);
    result.centreDiameter = pathDiameter(centre);
    return result;
}

// Parked on the slope (hand brake on, engine off, neutral): how far the
// bus moves in `seconds` after it has settled on its springs for two.
inline float handbrakeCreep(World& world, float seconds)
{
    world.settle(2.0f);
    const glm::vec3 start = world.position();
    world.settle(seconds);
    return glm::length(world.position() - start);
}

}  // namespace drive

#endif
