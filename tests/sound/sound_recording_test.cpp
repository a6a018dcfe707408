#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Graphics/CameraStatic.h"
#include "Graphics/GraphicsManager.h"
#include "TestSupport.h"
#include "TestWav.h"
#include "scene/SceneObject.h"
#include "sound/SoundComponent.h"
#include "sound/SoundManager.h"

namespace
{

constexpr int kPhaseMs = 500;

// The 16-bit stereo frames of a recording, or nothing.
std::vector<int16_t> recordedSamples(const std::string& path)
{
    const std::string bytes = readFile(path);
    size_t offset = 12;
    while (offset + 8 <= bytes.size())
    {
        uint32_t length;
        std::memcpy(&length, bytes.data() + offset + 4, 4);
        if (bytes.compare(offset, 4, "data") == 0)
        {
            const size_t n = std::min<size_t>(length, bytes.size() - offset - 8) / 2;
            std::vector<int16_t> samples(n);
            std::memcpy(samples.data(), bytes.data() + offset + 8, n * 2);
            return samples;
        }
        offset += 8 + length + (length & 1);
    }
    return {};
}

double rms(const std::vector<int16_t>& frames, size_t first, size_t count, int channel)
{
    double sum = 0;
    for (size_t i = first; i < first + count; ++i)
        sum += double(frames[2 * i + channel]) * frames[2 * i + channel];
    return std::sqrt(sum / double(count));
}

}  // namespace

// What a player hears, through OpenAL Soft's wave-file writer: a tone on the
// listener's right for half a second, then on the left. The channel that is
// louder shows that the listener's orientation and the source's position
// reach the mixer the right way round. The device is chosen once per
// process, so the recording runs in a child process of its own.
TEST(SoundRecording, ASoundIsHeardFromWhereItIsRelativeToTheCamera)
{
    // The child runs this test again from its start: it finds the parent's
    // folder in the environment instead of making one of its own.
    const char* const kFolderVariable = "LINDORA_TEST_RECORDING_DIR";
    std::unique_ptr<TempDir> owned;
    std::string folder;
    if (const char* inherited = std::getenv(kFolderVariable))
        folder = inherited;
    else
    {
        owned = std::make_unique<TempDir>();
        folder = owned->path();
        owned->write("alsoft.conf", "[general]\ndrivers=wave\nchannels=stereo\nsample-type=int16\n"
                                    "frequency=44100\nhrtf=false\n[wave]\nfile=" + folder + "/out.wav\n");
        owned->write("tone.wav", testwav::wav(1, 16, 22050, 22050));
        setenv(kFolderVariable, folder.c_str(), 1);
    }
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("ALSOFT_CONF", (folder + "/alsoft.conf").c_str(), 1);
            setenv("ALSOFT_DRIVERS", "wave", 1);
            bool played = false;
            {  // everything gone before the exit
            ScopedWorkingDirectory cwd(folder);
            SoundManager* manager = new SoundManager();
            SceneObject cameraObject("camera", nullptr, nullptr);
            // Yaw pi/2: looking along +X, with +Z on the right.
            cameraObject.setRotation(0.0f, 1.5707964f, 0.0f);
            CameraStatic* camera = GraphicsManager::getInstance()->addCameraStatic(800, 600, 1.0f, 0.1f, 100.0f);
            cameraObject.addComponent(camera);
            manager->setActiveCamera(camera);
            SceneObject object("tone", nullptr, nullptr);
            SoundComponent* sound = manager->addSoundComponent(new SoundComponent("tone.wav", ST_ENVIRONMENT, true));
            object.addComponent(sound);
            object.setPosition(0, 0, 3);
            manager->update();
            std::this_thread::sleep_for(std::chrono::milliseconds(kPhaseMs));
            object.setPosition(0, 0, -3);
            manager->update();
            std::this_thread::sleep_for(std::chrono::milliseconds(kPhaseMs));
            played = SoundManager::isAvailable() && sound->isPlaying();
            manager->drop();  // closes the device, which finishes the file
            }
            std::exit(played ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    unsetenv(kFolderVariable);

    const std::vector<int16_t> frames = recordedSamples(folder + "/out.wav");
    const size_t count = frames.size() / 2;
    // The tone starts a little after the device opens.
    size_t onset = 0;
    while (onset < count && std::abs(frames[2 * onset]) < 500 && std::abs(frames[2 * onset + 1]) < 500)
        ++onset;
    const size_t phase = 44100 * kPhaseMs / 1000;
    const size_t window = phase / 2;
    ASSERT_GE(count, onset + phase + window + phase / 4) << "recorded " << count << " frames, onset " << onset;
    const size_t firstStart = onset + phase / 4;
    const size_t secondStart = onset + phase + phase / 4;
    const double rightThenLeft[2] = {rms(frames, firstStart, window, 1), rms(frames, firstStart, window, 0)};
    const double leftThenRight[2] = {rms(frames, secondStart, window, 0), rms(frames, secondStart, window, 1)};
    EXPECT_GT(rightThenLeft[0], 1000.0);
    EXPECT_GT(rightThenLeft[0], 2.0 * rightThenLeft[1]) << "right " << rightThenLeft[0] << ", left " << rightThenLeft[1];
    EXPECT_GT(leftThenRight[0], 1000.0);
    EXPECT_GT(leftThenRight[0], 2.0 * leftThenRight[1]) << "left " << leftThenRight[0] << ", right " << leftThenRight[1];
}
