#ifndef ASSETGEN_SOUNDS_H
#define ASSETGEN_SOUNDS_H

#include <vector>

// The data set's sounds as samples in [-1, 1] at `rate` per second.
namespace sounds
{

constexpr int kRate = 44100;

// The engine sound's speed: the bus plays it at pitch RPM / 1000, so the
// recording is of a six-cylinder four-stroke diesel at 1000 rpm (firing at
// 50 Hz). The loop holds a whole number of engine cycles (two crankshaft
// turns each) and is cut from the steady middle of three repetitions, so
// its end runs into its start without a seam.
constexpr int kEngineCycles = 25;
std::vector<float> engineLoop(int rate);

// Pneumatic doors: a valve click, the air hiss, the leaf moving and the
// thud at its stop; the closing thud is heavier (the leaf meets its seal).
std::vector<float> doorOpen(int rate);
std::vector<float> doorClose(int rate);

// The cab's fittings: the indicator relay's tick (one per flash, on and
// off), the air of the suspension letting the body down or up, and the
// two-tone chime of a door request refused.
std::vector<float> relayTick(int rate);
std::vector<float> kneelingAir(int rate);
std::vector<float> doorRefused(int rate);

// A fountain: the rush of falling water and many small splashes; loops
// seamlessly (built the same way as the engine loop).
std::vector<float> fountainLoop(int rate);

}  // namespace sounds

#endif
