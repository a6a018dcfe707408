// The default bus with a real sound manager on OpenAL Soft's null device:
// a working OpenAL with no output, so the engine and door sounds can be
// checked on machines without a sound card.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>

#include <AL/al.h>

#include "../../bench/drive/DriveRig.h"
#include "NullSoundDevice.h"
#include "TestSupport.h"
#include "physics/PhysicalBodyStaticPlane.h"
#include "sound/SoundComponent.h"
#include "sound/SoundManager.h"
#include "vehicle/Door.h"

namespace
{
const bool kNullDevice = useNullSoundDevice();

class BusSoundTest : public ::testing::Test
{
protected:
    BusSoundTest() : _cwd(LINDORA_DATA_BUILD_DIR) { _old = std::cout.rdbuf(_sink.rdbuf()); }

    void SetUp() override
    {
        ASSERT_TRUE(kNullDevice);
        _physics = new PhysicsManager;
        _sound = new SoundManager;
        // Without the null device every sound operation below would be a
        // silent no-op and the checks would prove nothing: fail instead.
        ASSERT_TRUE(SoundManager::isAvailable()) << "no OpenAL device";
        ASSERT_STREQ(std::getenv("ALSOFT_DRIVERS"), "null") << "not OpenAL Soft's null device";
        _scene = new SceneManager(_physics, _sound);
        PhysicalBody* ground =
            _physics->createPhysicalBodyStaticPlane(btVector3(0.0f, 1.0f, 0.0f), 0.0f, COL_GROUND, COL_MASK_GROUND);
        _scene->addSceneObject("ground")->addComponent(ground);
        _bus = new Bus(_scene, _physics, _sound, "CityLinerManual");
        ASSERT_NE(_bus->getSceneObject(), nullptr);
        _bus->getSceneObject()->setPosition(0.0f, 0.12f, 0.0f);  // on its wheels
        _physics->play();
    }

    void TearDown() override
    {
        if (_bus != nullptr)
            _bus->drop();
        delete _scene;  // hands the sound components back first
        if (_sound != nullptr)
            _sound->drop();
        if (_physics != nullptr)
            _physics->drop();
        std::cout.rdbuf(_old);
    }

    SoundComponent* engineSound() const
    {
        return dynamic_cast<SoundComponent*>(_bus->getSceneObject()->getComponent(CT_SOUND));
    }

    void step()
    {
        _physics->simulate(drive::kStep);
        _bus->updatePhysics(drive::kStep);
    }

    ScopedWorkingDirectory _cwd;
    std::stringstream _sink;
    std::streambuf* _old;
    PhysicsManager* _physics = nullptr;
    SoundManager* _sound = nullptr;
    SceneManager* _scene = nullptr;
    Bus* _bus = nullptr;
};
}  // namespace

TEST_F(BusSoundTest, TheEngineSoundRidesOnTheBus)
{
    SoundComponent* engine = engineSound();
    ASSERT_NE(engine, nullptr);
    EXPECT_TRUE(engine->isLooping());
    EXPECT_EQ(engine->getSceneObject(), _bus->getSceneObject());

    for (const glm::vec3& at : {glm::vec3(12.0f, 0.5f, -40.0f), glm::vec3(-3.0f, 0.5f, 7.0f)})
    {
        _bus->getSceneObject()->setPosition(at);
        _sound->update();
        expectVecNear(sourcePosition(engine), at, 1e-4f);
        EXPECT_GT(glm::length(sourcePosition(engine)), 1.0f) << "not at the world origin";
    }
}

TEST_F(BusSoundTest, TheEngineSoundStartsAndStopsWithTheEngineAtAPitchOfRpmOverAThousand)
{
    SoundComponent* engine = engineSound();
    ASSERT_NE(engine, nullptr);
    EXPECT_FALSE(engine->isPlaying());

    _bus->startEngine();
    EXPECT_TRUE(engine->isPlaying());
    // Several engine speeds: idle, and the throttle's ramp within a step.
    float highest = 0.0f;
    for (int i = 0; i < 30; ++i)
    {
        _bus->accelerate();
        // The pitch follows the engine speed of this step, before the
        // wheels set the speed for the next: the engine's own update.
        Engine expected(*_bus->getEngine());
        expected.update(drive::kStep);
        step();
        EXPECT_EQ(sourcePitch(engine), expected.getCurrentRPM() / 1000.0f) << "step " << i;
        highest = std::max(highest, sourcePitch(engine));
    }
    EXPECT_GT(highest, 0.61f) << "the pitch was checked above idle too";

    _bus->stopEngine();
    EXPECT_FALSE(engine->isPlaying());
    _bus->startEngine();
    EXPECT_TRUE(engine->isPlaying());
}

TEST_F(BusSoundTest, DoorsPlayTheirOpenAndCloseSounds)
{
    const char* const leaves[] = {"doorFront", "doorMiddle"};
    ASSERT_EQ(_bus->getDoorCount(), 2u);
    for (unsigned char i = 0; i < 2; ++i)
    {
        Door* door = _bus->getDoor(i);
        SCOPED_TRACE(leaves[i]);
        // The leaf's object carries both sounds: opening first, closing second.
        SoundComponent* sounds[2] = {nullptr, nullptr};
        int found = 0;
        for (SoundComponent* sound : _sound->getSoundComponents())
            if (found < 2 && sound->getSceneObject() != nullptr && sound->getSceneObject()->getName() == leaves[i])
                sounds[found++] = sound;
        ASSERT_EQ(found, 2);
        EXPECT_FALSE(sounds[0]->isLooping());

        _bus->doorOpenClose(door->getGroup());
        EXPECT_TRUE(sounds[0]->isPlaying()) << "opening sound";
        EXPECT_FALSE(sounds[1]->isPlaying());
        sounds[0]->stop();
        _bus->doorOpenClose(door->getGroup());
        EXPECT_TRUE(sounds[1]->isPlaying()) << "closing sound";
        EXPECT_FALSE(sounds[0]->isPlaying());
        sounds[1]->stop();
    }
}
