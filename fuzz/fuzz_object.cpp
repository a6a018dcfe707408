// Object files ("Objects/T/object.xml") through SceneManager::loadObject, in
// a world made per input: the models, bodies and sounds the file asks for
// come from a fixed set of small files, every model shown must be sound, one
// physics step and one sound update must leave every object at a finite
// place, and nothing outside the data folder may be opened.
#include <cstddef>
#include <cstdint>
#include <string>

#include <glm/glm.hpp>

#include "FuzzSupport.h"
#include "FuzzWorld.h"
#include "scene/SceneManager.h"
#include "sound/SoundManager.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::initialize(argc, argv);
    fuzz::openWorld("fuzz_object");

    fuzz::writeModel("Objects/T/model.3ds");
    fuzz::writeModel("Objects/T/flat.3ds", false);  // no collision faces
    fuzz::writeWav("Objects/T/water.wav", 64);
    fuzz::writeFile("Objects/T/bad.wav", "RIFF\x24\x00\x00\x00WAVEfmt ");
    fuzz::writeModel("Objects/Other/model.3ds");

    fuzz::plantOutsideFiles();
    for (const char* link : {"Objects/T/out", "Objects/out"})
        fuzz::linkOutside(link);
    fuzz::watchOutside();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::writeFile("Objects/T/object.xml", data, size);
    {
        fuzz::World world;
        world.scene->loadObject("T", glm::vec3(1.0f, 2.0f, 3.0f), glm::vec3(0.0f, 90.0f, 0.0f));
        world.requireSoundModels();
        world.stepAndCheck();
        world.sound->update();
    }
    fuzz::requireNothingOutsideTouched();
    return 0;
}
