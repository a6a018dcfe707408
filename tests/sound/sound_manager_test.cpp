#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <list>
#include <string>
#include <thread>

#include <AL/al.h>
#include <glm/glm.hpp>

#include "Graphics/CameraStatic.h"
#include "Graphics/GraphicsManager.h"
#include "NullSoundDevice.h"
#include "TestSupport.h"
#include "TestWav.h"
#include "scene/SceneObject.h"
#include "sound/SoundComponent.h"
#include "sound/SoundManager.h"

namespace
{

const bool kNullDevice = useNullSoundDevice();

// A data folder with a looping tone and a short blip, and a sound manager.
class SoundTest : public ::testing::Test
{
protected:
    SoundTest() : cwd(dir.path())
    {
        dir.write("tone.wav", testwav::wav(1, 16, 22050, 11025));
        dir.write("blip.wav", testwav::wav(1, 16, 22050, 11025));
    }
    void SetUp() override
    {
        ASSERT_TRUE(kNullDevice);
        testing::internal::CaptureStdout();
        manager = new SoundManager();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "SoundManager: Konstruktor\n");
        ASSERT_TRUE(SoundManager::isAvailable());
    }
    void TearDown() override
    {
        testing::internal::CaptureStdout();
        manager->drop();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "SoundManager: Destructor\n");
        EXPECT_FALSE(SoundManager::isAvailable());
    }

    // A registered sound on an object of its own at `position`.
    SoundComponent* placeSound(const char* file, SoundType type, bool looping, glm::vec3 position,
                               float playDistance)
    {
        SceneObject* object = new SceneObject(file, nullptr, nullptr);
        object->setPosition(position);
        objects.emplace_back(object);
        SoundComponent* sound = manager->addSoundComponent(new SoundComponent(file, type, looping));
        object->addComponent(sound);
        sound->setPlayDistance(playDistance);
        return sound;
    }

    // The listening camera, looking along +Z from `position`.
    CameraStatic* placeCamera(glm::vec3 position)
    {
        cameraObject.setPosition(position);
        if (camera == nullptr)
        {
            camera = GraphicsManager::getInstance()->addCameraStatic(800, 600, 1.0f, 0.1f, 100.0f);
            cameraObject.addComponent(camera);
        }
        manager->setActiveCamera(camera);
        return camera;
    }

    TempDir dir;
    ScopedWorkingDirectory cwd;
    SoundManager* manager = nullptr;
    // Declared after the manager's pointer and destroyed before it is
    // dropped: the sounds are the manager's, the objects the test's.
    std::vector<std::unique_ptr<SceneObject>> objects;
    SceneObject cameraObject{"camera", nullptr, nullptr};
    CameraStatic* camera = nullptr;
};

}  // namespace

TEST_F(SoundTest, AComponentLogsItsFileAndBufferAndStartsAtTheDefaults)
{
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    SoundComponent* sound = manager->addSoundComponent(new SoundComponent("tone.wav", ST_ENVIRONMENT, true));
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_NE(sound->getBuffer(), 0u);
    EXPECT_EQ(out, "Engine sound: tone.wav\n??? SoundComponend - Constructor\nBuffer" +
                       std::to_string(sound->getBuffer()) + "\n");
    EXPECT_EQ(err, "Sound component not attached to any Scene Object! Using default values\n");
    EXPECT_EQ(sound->getType(), CT_SOUND);
    EXPECT_EQ(sound->getPlayDistance(), 10.0f);
    expectVecNear(sourcePosition(sound), {0, 1, 0});
    ALint looping = 0, buffer = 0;
    alGetSourcei(sound->getSource(), AL_LOOPING, &looping);
    alGetSourcei(sound->getSource(), AL_BUFFER, &buffer);
    EXPECT_EQ(looping, AL_TRUE);
    EXPECT_EQ(ALuint(buffer), sound->getBuffer());
    EXPECT_EQ(sound->getPosition(), glm::vec3(0.0f));  // not attached

    // The listener where the manager put it.
    glm::vec3 listener;
    ALfloat orientation[6];
    alGetListener3f(AL_POSITION, &listener.x, &listener.y, &listener.z);
    alGetListenerfv(AL_ORIENTATION, orientation);
    expectVecNear(listener, {0, 1.5f, 0});
    expectVecNear({orientation[0], orientation[1], orientation[2]}, {0, 0, -1});
    expectVecNear({orientation[3], orientation[4], orientation[5]}, {0, 1, 0});
}

TEST_F(SoundTest, EnvironmentSoundPlaysWithinItsPlayDistanceIncludedAndStopsBeyond)
{
    SoundComponent* sound = placeSound("tone.wav", ST_ENVIRONMENT, true, {10, 2, 0}, 30.0f);
    const struct
    {
        glm::vec3 camera;
        bool playing;
    } steps[] = {
        {{40, 2, 0}, true},       // 30 exactly
        {{40.01f, 2, 0}, false},  // just beyond
        {{10, 2, -29}, true},
        {{10, 40, 0}, false},
        {{10, 2, 0}, true},
    };
    for (const auto& step : steps)
    {
        placeCamera(step.camera);
        manager->update();
        EXPECT_EQ(sound->isPlaying(), step.playing) << step.camera.x << "," << step.camera.y << "," << step.camera.z;
    }
    expectVecNear(sourcePosition(sound), {10, 2, 0});
}

TEST_F(SoundTest, TheListenerFollowsTheCamera)
{
    CameraStatic* cam = placeCamera({5, 3, -7});
    cameraObject.setRotation(0.3f, 1.2f, 0.0f);
    manager->update();
    glm::vec3 listener;
    ALfloat o[6];
    alGetListener3f(AL_POSITION, &listener.x, &listener.y, &listener.z);
    alGetListenerfv(AL_ORIENTATION, o);
    expectVecNear(listener, {5, 3, -7});
    // "At" is up x right, which is where the camera looks.
    expectVecNear({o[0], o[1], o[2]}, cam->getDirection());
    expectVecNear({o[3], o[4], o[5]}, cam->getUpVector());
}

TEST_F(SoundTest, SourcesFollowTheirObjectsInTheWorld)
{
    SoundComponent* sound = placeSound("tone.wav", ST_VEHICLE, true, {0, 0, 0}, 10.0f);
    SceneObject* object = sound->getSceneObject();
    SceneObject parent("bus", nullptr, nullptr);
    parent.addChild(object);
    parent.setPosition(100, 0, 50);
    object->setPosition(1, 2, 3);
    manager->update();
    expectVecNear(sound->getPosition(), {101, 2, 53});
    expectVecNear(sourcePosition(sound), {101, 2, 53});
    parent.removeChild(object);
}

TEST_F(SoundTest, AFinishedSoundStartsAgainInRangeButAPlayingOneIsNotRestarted)
{
    SoundComponent* blip = placeSound("blip.wav", ST_ENVIRONMENT, false, {0, 0, 5}, 10.0f);
    manager->update();
    ASSERT_TRUE(blip->isPlaying());
    // The device mixes a period (some tens of milliseconds) at a time.
    ALint offset = 0;
    for (int i = 0; i < 100 && offset == 0; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        alGetSourcei(blip->getSource(), AL_SAMPLE_OFFSET, &offset);
    }
    ASSERT_GT(offset, 0);
    manager->update();  // in range and playing: no restart
    blip->play();
    ALint later = 0;
    alGetSourcei(blip->getSource(), AL_SAMPLE_OFFSET, &later);
    EXPECT_GE(later, offset);

    // 11025 samples at 22050 Hz: half a second.
    for (int i = 0; i < 300 && blip->isPlaying(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_FALSE(blip->isPlaying());
    manager->update();
    EXPECT_TRUE(blip->isPlaying());
}

TEST_F(SoundTest, VehicleSoundsAreMovedButNeverStartedOrStoppedByTheManager)
{
    SoundComponent* engine = placeSound("tone.wav", ST_VEHICLE, true, {1, 0, 0}, 10.0f);
    placeCamera({0, 0, 0});
    manager->update();
    EXPECT_FALSE(engine->isPlaying());  // in range, but the bus starts it
    engine->play();
    placeCamera({1000, 0, 0});
    engine->getSceneObject()->setPosition(4, 5, 6);
    manager->update();
    EXPECT_TRUE(engine->isPlaying());  // out of range, but the bus stops it
    expectVecNear(sourcePosition(engine), {4, 5, 6});
    engine->stop();
    EXPECT_FALSE(engine->isPlaying());
}

TEST_F(SoundTest, WithoutACameraDistancesCountFromTheOriginAndTheListenerStays)
{
    SoundComponent* near = placeSound("tone.wav", ST_ENVIRONMENT, true, {0, 0, 10}, 10.0f);
    SoundComponent* far = placeSound("tone.wav", ST_ENVIRONMENT, true, {0, 0, -10.5f}, 10.0f);
    manager->update();
    EXPECT_TRUE(near->isPlaying());
    EXPECT_FALSE(far->isPlaying());
    glm::vec3 listener;
    ALfloat o[6];
    alGetListener3f(AL_POSITION, &listener.x, &listener.y, &listener.z);
    alGetListenerfv(AL_ORIENTATION, o);
    expectVecNear(listener, {0, 1.5f, 0});
    expectVecNear({o[0], o[1], o[2]}, {0, 0, -1});
}

// A refused file is reported as a file the sound library could not load,
// with the error it would have given, and then with what was wrong.
TEST_F(SoundTest, RefusedAndMissingFilesGiveTheLoadErrorAWhyAndASilentComponent)
{
    dir.write("broken.wav", testwav::wav(1, 16, 22050, 100).substr(0, 100));
    dir.write("huge-alloc.wav", readFile(hostileDir() + "/snd/huge-alloc.wav"));
    dir.write("overread.au", readFile(hostileDir() + "/snd/overread.au"));
    const std::string unsupported = "Error loading file: 'Unsupported file type'\n";
    const std::string unreadable = "Error loading file: 'I/O error'\n";
    const struct
    {
        const char* file;
        const std::string& error;
        const char* line;
    } cases[] = {
        {"broken.wav", unsupported,
         "Sound refused: broken.wav is a WAV file cut short: its header declares 244 bytes, the file has 100"},
        {"huge-alloc.wav", unsupported,
         "Sound refused: huge-alloc.wav is a WAV file cut short: its header declares 844 bytes, the file has 204"},
        {"overread.au", unsupported, "Sound refused: overread.au is a Sun .au file; only WAV sounds are accepted, and Ogg Vorbis ones"},
        {"missing.wav", unreadable, "Sound refused: missing.wav does not exist or is not a file"},
        {"../tone.wav", unreadable, "Sound refused, path outside the data folder: \"../tone.wav\""},
        {"/etc/passwd", unreadable, "Sound refused, path outside the data folder: \"/etc/passwd\""},
    };
    for (const auto& c : cases)
    {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        SoundComponent* sound = manager->addSoundComponent(new SoundComponent(c.file, ST_ENVIRONMENT, true));
        const std::string err = testing::internal::GetCapturedStderr();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(err, c.error + c.line + "\n");
        EXPECT_EQ(out, std::string("Engine sound: ") + c.file + "\n??? SoundComponend - Constructor\nBuffer0\n");
        EXPECT_EQ(sound->getBuffer(), 0u);
        manager->update();
        sound->play();
        EXPECT_FALSE(sound->isPlaying()) << c.file;
    }
}

// An environment sound in range plays; once its object is destroyed the
// manager stops and deletes it, and once it is only taken off a living
// object it stays registered but silent: neither plays on from the origin.
TEST_F(SoundTest, ASoundStopsWithItsObjectAndGoesWhenTheObjectGoes)
{
    SoundComponent* kept = placeSound("tone.wav", ST_ENVIRONMENT, true, {1, 0, 0}, 10.0f);
    SoundComponent* dropped = placeSound("blip.wav", ST_ENVIRONMENT, true, {-1, 0, 0}, 10.0f);
    manager->update();
    ASSERT_TRUE(kept->isPlaying());
    ASSERT_TRUE(dropped->isPlaying());
    EXPECT_EQ(dropped->getSoundManager(), manager);

    const ALuint droppedSource = dropped->getSource();
    testing::internal::CaptureStdout();
    objects[1].reset();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(manager->getSoundComponents(), std::list<SoundComponent*>{kept});
    EXPECT_FALSE(alIsSource(droppedSource));

    objects[0]->removeComponent(kept);
    manager->update();
    EXPECT_FALSE(kept->isPlaying());
    EXPECT_EQ(manager->getSoundComponents().size(), 1u);
}

// At shutdown the sound manager goes before the scene objects that carried
// its sounds; they must not be left listing freed components.
TEST_F(SoundTest, DeletedSoundsLeaveTheirObjects)
{
    SoundComponent* sound = placeSound("tone.wav", ST_ENVIRONMENT, true, {0, 0, 0}, 10.0f);
    SceneObject* object = sound->getSceneObject();
    manager->drop();
    manager = new SoundManager();  // for TearDown
    EXPECT_EQ(object->getComponentsCount(), 0u);
    EXPECT_EQ(object->getComponent(CT_SOUND), nullptr);
}

TEST_F(SoundTest, ManagersShareTheDeviceUntilTheLastGoes)
{
    testing::internal::CaptureStdout();
    SoundManager* second = new SoundManager();
    SoundComponent* sound = second->addSoundComponent(new SoundComponent("tone.wav", ST_VEHICLE, true));
    EXPECT_EQ(second->addSoundComponent(sound), sound);  // once only
    EXPECT_EQ(second->getSoundComponents().size(), 1u);
    manager->drop();
    manager = new SoundManager();  // for TearDown
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(SoundManager::isAvailable());
    sound->play();
    EXPECT_TRUE(sound->isPlaying());
    second->drop();
}

// Components may be made before any manager exists, or outlive the last one
// (the bus makes its own before handing them over): they are silent for life
// and safe to use and delete.
TEST(SoundWithoutManager, ComponentsAreSilentAndSafe)
{
    ASSERT_TRUE(kNullDevice);
    TempDir dir;
    ScopedWorkingDirectory cwd(dir.path());
    dir.write("tone.wav", testwav::wav(1, 16, 22050, 1000));
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();

    ASSERT_FALSE(SoundManager::isAvailable());
    SoundComponent* before = new SoundComponent("tone.wav", ST_ENVIRONMENT, true);
    EXPECT_EQ(before->getSource(), 0u);
    EXPECT_EQ(before->getBuffer(), 0u);

    SoundManager* manager = new SoundManager();
    SoundComponent* orphan = new SoundComponent("tone.wav", ST_VEHICLE, false);
    EXPECT_NE(orphan->getBuffer(), 0u);
    manager->addSoundComponent(before);
    SceneObject object("o", nullptr, nullptr);
    object.addComponent(before);
    manager->update();
    EXPECT_FALSE(before->isPlaying());
    manager->drop();

    // A later manager opens a new session; the orphan's names from the old
    // one are never used, even if OpenAL hands the same numbers out again.
    manager = new SoundManager();
    SoundComponent* fresh = manager->addSoundComponent(new SoundComponent("tone.wav", ST_VEHICLE, true));
    for (SoundComponent* sound : {orphan})
    {
        sound->play();
        sound->setPitch(2.0f);
        sound->setGain(0.5f);
        sound->update();
        sound->stop();
        EXPECT_FALSE(sound->isPlaying());
    }
    EXPECT_FALSE(fresh->isPlaying());
    delete orphan;
    fresh->play();
    EXPECT_TRUE(fresh->isPlaying());
    manager->drop();
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
}

// No sound card: one line on standard error, and every operation does
// nothing. The driver list is read once per process, so this runs in a
// child process of its own with no usable driver.
TEST(SoundWithoutDevice, OneLineAndASilentRun)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("ALSOFT_DRIVERS", "nonexistent", 1);
            bool ok = true;
            {  // everything gone before the exit, the folder included
            TempDir dir;
            ScopedWorkingDirectory cwd(dir.path());
            dir.write("tone.wav", testwav::wav(1, 16, 22050, 1000));
            SoundManager* manager = new SoundManager();
            ok = !SoundManager::isAvailable();
            SceneObject object("fountain", nullptr, nullptr);
            SceneObject cameraObject("camera", nullptr, nullptr);
            CameraStatic* camera = GraphicsManager::getInstance()->addCameraStatic(800, 600, 1.0f, 0.1f, 100.0f);
            cameraObject.addComponent(camera);
            manager->setActiveCamera(camera);
            SoundComponent* sound = manager->addSoundComponent(new SoundComponent("tone.wav", ST_ENVIRONMENT, true));
            object.addComponent(sound);
            SoundComponent* engine = new SoundComponent("tone.wav", ST_VEHICLE, true);
            ok = ok && sound->getSource() == 0 && sound->getBuffer() == 0;
            manager->update();
            engine->play();
            engine->setPitch(0.0f);
            engine->setGain(2.0f);
            engine->update();
            ok = ok && !sound->isPlaying() && !engine->isPlaying();
            engine->stop();
            delete engine;
            // A second manager tries the device again, and fails the same way.
            SoundManager* second = new SoundManager();
            second->drop();
            manager->drop();
            }
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0),
        "^SoundManager: no sound device could be opened \\([^\n]*\\); running without sound\n"
        "SoundManager: no sound device could be opened \\([^\n]*\\); running without sound\n$");
}
