// Engine files ("Parts/E.xml") through Engine, then a few seconds of use:
// turned on, throttle up and down, speed ramps, and the speed set from the
// driven wheels in every gear of a bus gearbox and beyond. Every reading
// must stay finite, the speed within the curve's range while running, and
// the sound file named must lie inside the data folder.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "FuzzWorld.h"
#include "vehicle/Engine.h"

namespace
{

void requireFinite(const Engine& engine, const char* after)
{
    const float values[] = {engine.getCurrentRPM(), engine.getCurrentTorque(), engine.getThrottle(),
                            engine.getMaxTorque(), engine.getIdleRPM(), engine.getMaxRPM()};
    for (float value : values)
        if (!std::isfinite(value))
            fuzz::fail(std::string("an engine reading is not finite after ") + after);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::initialize(argc, argv);
    fuzz::writeFile("Parts/engine.wav", "RIFF");
    fuzz::plantOutsideFiles();
    fuzz::linkOutside("Parts/out");
    fuzz::watchOutside();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::writeFile("Parts/E.xml", data, size);
    Engine engine("E");
    requireFinite(engine, "loading");
    const std::string sound = engine.getSoundFilename();
    if (!sound.empty() && !fuzz::resolvesInside(sound))
        fuzz::fail("the engine sound \"" + sound + "\" lies outside the data folder");

    engine.turnOn();
    requireFinite(engine, "turning on");
    const float ratios[] = {-1.4f, 0.0f, 1.4f, 0.5f, 3.0e38f};
    const float wheelSpeeds[] = {0.0f, 5.0f, -20.0f, 400.0f};
    for (int step = 0; step < 40; ++step)
    {
        step < 25 ? engine.throttleUp() : engine.throttleDown();
        engine.update(1.0f / 60.0f);
        requireFinite(engine, "an update");
        engine.setRPM(wheelSpeeds[step % 4], ratios[step % 5]);
        requireFinite(engine, "setting the speed from the wheels");
        if (engine.getCurrentRPM() < engine.getIdleRPM() || engine.getCurrentRPM() > engine.getMaxRPM())
            if (engine.getIdleRPM() <= engine.getMaxRPM())
                fuzz::fail("the engine runs at " + std::to_string(engine.getCurrentRPM()) + " rpm, outside " +
                           std::to_string(engine.getIdleRPM()) + "-" + std::to_string(engine.getMaxRPM()));
    }
    engine.setThrottle(0.0f);
    engine.update(1.0f);
    engine.turnOff();
    engine.update(1.0f / 60.0f);
    requireFinite(engine, "turning off");
    fuzz::requireNothingOutsideTouched();
    return 0;
}
