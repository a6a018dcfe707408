// The default town as start-up builds it, stepped as the frame loop steps
// it, with the driver's first actions at the start stop.
#include <gtest/gtest.h>

#include <sstream>

#include "../../bench/drive/DriveRig.h"  // GLEW first, before GLFW's gl.h
#include "TestSupport.h"
#include "Graphics/CameraFPS.h"
#include "application/GameWorld.h"
#include "scene/Helpers.h"
#include "scene/SceneObject.h"

namespace
{

class TownStartTest : public ::testing::Test
{
protected:
    TownStartTest() : _cwd(LINDORA_DATA_BUILD_DIR)
    {
        _old = std::cout.rdbuf(_sink.rdbuf());
        loadGameConfig("game.xml", _config);
        createManagers(_world);
        loadBusAndMap(_world, _config);
        startPhysics(_world);
    }
    ~TownStartTest() override
    {
        stopPhysics(_world);
        releaseWorld(_world);
        std::cout.rdbuf(_old);
    }

    void run(float seconds)
    {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i)
            simulationStep(_world, drive::kStep);
    }

    glm::vec3 busPosition() const
    {
        const btVector3 p = _world.bus->getChassisBody()->getRigidBody()->getCenterOfMassPosition();
        return glm::vec3(p.x(), p.y(), p.z());
    }

    ScopedWorkingDirectory _cwd;
    std::stringstream _sink;  // the loaders' log
    std::streambuf* _old;
    GameConfig _config;
    GameWorld _world;
};

}  // namespace

// The start stop is on the level main street. Engine on, hand brake off and
// nothing else touched: in neutral the bus must stay where it stopped, not
// roll off on its own (it used to, 13 m in 20 s and gathering speed).
TEST_F(TownStartTest, InNeutralWithTheHandBrakeOffTheBusStaysAtItsStop)
{
    ASSERT_NE(_world.bus, nullptr);
    run(2.0f);  // down onto its springs and settled, as a player first looks round
    _world.bus->startEngine();
    ASSERT_TRUE(_world.bus->isHandbrakeOn());
    _world.bus->toggleHandbrake();
    _world.bus->idle();
    const glm::vec3 start = busPosition();
    run(10.0f);
    const glm::vec3 moved = busPosition() - start;
    EXPECT_LT(std::fabs(moved.x), 0.02f) << "along the street";
    EXPECT_LT(glm::length(moved), 0.05f);
}

// The town's first view is the one it was laid out for, to the bit: down
// the main street from (169, 7, -151), past the bus at its stop.
TEST_F(TownStartTest, TheFirstViewLooksDownTheMainStreet)
{
    CameraFPS* camera = createCamera(*_world.scene, _config);
    ASSERT_NE(camera->getSceneObject(), nullptr);
    EXPECT_EQ(camera->getSceneObject()->getPosition(), glm::vec3(169.0f, 7.0f, -151.0f));
    EXPECT_EQ(camera->getSceneObject()->getRotation(), glm::vec3(0.0f, degToRad(-90.0f), 0.0f));
}
