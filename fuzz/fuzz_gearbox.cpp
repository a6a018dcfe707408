// Gearbox files ("Parts/G.xml") through Gearbox, then shifting: up past the
// top, down past reverse, to neutral. The gear must stay among the ratios
// read (or reverse and neutral) and every ratio be finite.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "FuzzWorld.h"
#include "vehicle/Gearbox.h"

namespace
{

void requireGearInRange(const Gearbox& gearbox)
{
    const int gear = gearbox.getCurrentGear();
    // Reverse and neutral are places of the lever even in a box that read
    // fewer than two gears (they then have no ratio, and drive nothing).
    const int top = std::max(static_cast<int>(gearbox.getRatioCount()), 2) - 1;
    if (gear < 0 || gear > top)
        fuzz::fail("gear " + std::to_string(gear) + " of " + std::to_string(gearbox.getRatioCount()) + " ratios");
    if (!std::isfinite(gearbox.currentRatio()))
        fuzz::fail("gear " + std::to_string(gear) + " has a ratio that is not finite");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::initialize(argc, argv);
    fuzz::plantOutsideFiles();
    fuzz::linkOutside("Parts/out");
    fuzz::watchOutside();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::writeFile("Parts/G.xml", data, size);
    Gearbox gearbox("G");
    requireGearInRange(gearbox);
    // Up through every gear and two beyond, then down past reverse.
    const size_t ups = gearbox.getRatioCount() + 2;
    for (size_t i = 0; i < ups; ++i)
    {
        gearbox.shiftUp();
        requireGearInRange(gearbox);
    }
    for (size_t i = 0; i < ups + 2; ++i)
    {
        gearbox.shiftDown();
        requireGearInRange(gearbox);
    }
    gearbox.setNeutral();
    requireGearInRange(gearbox);
    fuzz::requireNothingOutsideTouched();
    return 0;
}
