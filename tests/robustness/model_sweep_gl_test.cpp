// The corruption sweep of 3DS models through the resource manager, as the
// scene and the bus load them: our chunk walk, lib3ds on what it accepts,
// the material file written from lib3ds's materials and read back, the
// textures it names, the tangent-space generator and the buffers.
#include <cstdio>

#include <gtest/gtest.h>

#include "Graphics/Check3ds.h"
#include "Sweep.h"
#include "TestSupport.h"
#include "resources/ResourceManager.h"

namespace
{

TEST(CorruptionSweep, ThreeDsThroughTheModelLoader)
{
    TempDir dir;
    ScopedWorkingDirectory inData(dir.path());
    // The model that the measurements of lib3ds's faults were made from.
    const sweep::Format model{"3DS", "model.3ds", sweep::bytesOf(readFile(hostileDir() + "/3ds/valid.3ds")),
                              {0x4D, 0x4D}, kMax3dsFileSize};
    ASSERT_GT(model.sample.size(), 1000u);
    const sweep::Outcome outcome = sweep::run(model, sweep::Plan{}, [](const std::string& path) {
        ResourceManager* resources = ResourceManager::getInstance();
        const bool loaded = resources->loadModel(path, "") != nullptr;
        resources->clear();
        // Written from the first copy's materials; each copy writes its own.
        std::remove("model_mat.xml");
        return loaded;
    });
    sweep::expectNoFaults(model, outcome);
    // Copies with flips in the points and names are models still: lib3ds was reached.
    EXPECT_GT(outcome.loaded, 50u);
}

}  // namespace
