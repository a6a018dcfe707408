#include "Sounds.h"

#include <algorithm>
#include <cmath>

#include "Dsp.h"
#include "Maths.h"
#include "Noise.h"

namespace sounds
{

namespace
{

const float kTwoPi = 6.2831853f;

// A periodic signal is built from events and noise that repeat every
// `length` samples, rendered three times through the filters; the middle
// copy is then exactly periodic (the filters' start-up has died away), so
// it loops without a click. Filtering a loop any other way would leave a
// step where the filters' state at the end differs from the start.
std::vector<float> middleCopy(const std::vector<float>& threeCopies, size_t length)
{
    return std::vector<float>(threeCopies.begin() + static_cast<long>(length),
                              threeCopies.begin() + static_cast<long>(2 * length));
}

std::vector<float> repeated(const std::vector<float>& one, int times)
{
    std::vector<float> out;
    out.reserve(one.size() * static_cast<size_t>(times));
    for (int i = 0; i < times; ++i)
        out.insert(out.end(), one.begin(), one.end());
    return out;
}

std::vector<float> whiteNoise(size_t length, uint64_t seed)
{
    noise::Rng rng(seed);
    std::vector<float> n(length);
    for (float& s : n)
        s = rng.uniform(-1.0f, 1.0f);
    return n;
}

std::vector<float> filtered(std::vector<float> signal, std::initializer_list<Biquad> filters)
{
    for (Biquad f : filters)
        f.run(signal);
    return signal;
}

void mixInto(std::vector<float>& target, const std::vector<float>& source, float gain)
{
    for (size_t i = 0; i < target.size() && i < source.size(); ++i)
        target[i] += gain * source[i];
}

// Subtracting the mean keeps a loop periodic, unlike a high-pass filter.
void removeOffset(std::vector<float>& signal)
{
    double sum = 0.0;
    for (float s : signal)
        sum += s;
    float mean = static_cast<float>(sum / static_cast<double>(signal.size()));
    for (float& s : signal)
        s -= mean;
}

// A loop has no natural first sample: start it where the signal is
// quietest and changes least, so that a player starting it cold does not
// begin on a firing pulse either.
void startQuietly(std::vector<float>& loop)
{
    size_t best = 0;
    float bestScore = 1e30f;
    for (size_t i = 0; i < loop.size(); ++i)
    {
        float previous = loop[(i + loop.size() - 1) % loop.size()];
        float score = std::abs(loop[i] - previous) + 0.5f * std::abs(loop[i]);
        if (score < bestScore)
        {
            bestScore = score;
            best = i;
        }
    }
    std::rotate(loop.begin(), loop.begin() + static_cast<long>(best), loop.end());
}

void normalise(std::vector<float>& signal, float peak)
{
    float m = 0.0f;
    for (float s : signal)
        m = std::max(m, std::abs(s));
    if (m > 0.0f)
        for (float& s : signal)
            s *= peak / m;
}

size_t wrapIndex(long index, size_t length)
{
    long n = static_cast<long>(length);
    return static_cast<size_t>(((index % n) + n) % n);
}

// Adds `shape(t)` (t in seconds from the event) at sample `at`, wrapping
// round a loop of `length` samples.
template <typename Shape>
void addEvent(std::vector<float>& loop, long at, float seconds, int rate, Shape shape)
{
    long n = static_cast<long>(seconds * static_cast<float>(rate));
    for (long i = 0; i < n; ++i)
        loop[wrapIndex(at + i, loop.size())] += shape(static_cast<float>(i) / static_cast<float>(rate));
}

}  // namespace

std::vector<float> engineLoop(int rate)
{
    const float rpm = 1000.0f;
    const float cycleSeconds = 2.0f * 60.0f / rpm;  // four strokes take two turns
    const size_t cycle = static_cast<size_t>(std::lround(cycleSeconds * static_cast<float>(rate)));
    const size_t length = cycle * kEngineCycles;
    const float fr = static_cast<float>(rate);
    noise::Rng rng(601);

    // Excitation: one pressure pulse per firing (six per cycle, every 120
    // degrees of crank), each cylinder a little different, each firing a
    // little irregular; a burst of combustion noise rides on each pulse.
    std::vector<float> pulses(length, 0.0f), knock(length, 0.0f), breath(length, 0.0f);
    const float cylinderGain[6] = {1.0f, 0.93f, 1.04f, 0.96f, 1.06f, 0.91f};
    std::vector<float> knockNoise = whiteNoise(length, 602);
    for (int c = 0; c < kEngineCycles; ++c)
    {
        for (int k = 0; k < 6; ++k)
        {
            float jitter = rng.normal() * 0.00025f;
            long at = static_cast<long>((static_cast<float>(c) * cycleSeconds + static_cast<float>(k) * cycleSeconds / 6.0f + jitter) * fr);
            float gain = cylinderGain[k] * (1.0f + 0.07f * rng.normal());
            addEvent(pulses, at, 0.012f, rate, [gain](float t) {
                // A sharp rise and an exponential fall: the exhaust blow-down.
                return gain * (t / 0.0008f) * std::exp(1.0f - t / 0.0008f);
            });
            float crack = gain * (0.8f + 0.4f * rng.uniform());
            long start = at;
            addEvent(knock, at, 0.01f, rate, [&, crack, start](float t) {
                size_t i = wrapIndex(start + static_cast<long>(t * fr), length);
                return crack * knockNoise[i] * std::exp(-t / 0.0022f);
            });
            addEvent(breath, at, cycleSeconds / 6.0f, rate, [](float t) { return std::sin(kTwoPi * 25.0f * t); });
        }
    }
    std::vector<float> air = whiteNoise(length, 603);
    for (size_t i = 0; i < length; ++i)
        air[i] *= 0.6f + 0.4f * std::abs(breath[i]);

    // Exhaust and block resonances colour the pulses; the silencer rounds
    // off the top.
    std::vector<float> body(length * 3, 0.0f);
    std::vector<float> p3 = repeated(pulses, 3), k3 = repeated(knock, 3), a3 = repeated(air, 3);
    mixInto(body, filtered(p3, {Biquad(Biquad::BANDPASS, 95.0f, 1.6f, fr)}), 1.0f);
    mixInto(body, filtered(p3, {Biquad(Biquad::BANDPASS, 240.0f, 2.5f, fr)}), 0.9f);
    mixInto(body, filtered(p3, {Biquad(Biquad::BANDPASS, 520.0f, 3.5f, fr)}), 0.7f);
    mixInto(body, filtered(p3, {Biquad(Biquad::BANDPASS, 1150.0f, 5.0f, fr)}), 0.35f);
    // The firing frequency itself, the deep throb of the exhaust.
    mixInto(body, filtered(p3, {Biquad(Biquad::BANDPASS, 50.0f, 1.2f, fr)}), 0.6f);
    body = filtered(body, {Biquad(Biquad::LOWPASS, 1800.0f, 0.7f, fr)});
    // The diesel's clatter: combustion knock heard through the block.
    mixInto(body, filtered(k3, {Biquad(Biquad::HIGHPASS, 1200.0f, 0.7f, fr), Biquad(Biquad::LOWPASS, 4200.0f, 0.7f, fr)}), 0.30f);
    // Intake and fan air, pulsing with the firing.
    mixInto(body, filtered(a3, {Biquad(Biquad::LOWPASS, 700.0f, 0.7f, fr), Biquad(Biquad::HIGHPASS, 80.0f, 0.7f, fr)}), 0.05f);
    // A faint turbocharger whistle, an exact number of cycles per loop.
    float loopSeconds = static_cast<float>(length) / fr;
    float whine = std::round(2900.0f * loopSeconds) / loopSeconds;
    for (size_t i = 0; i < body.size(); ++i)
        body[i] += 0.002f * std::sin(kTwoPi * whine * static_cast<float>(i) / fr);

    std::vector<float> loop = middleCopy(body, length);
    removeOffset(loop);
    // A little saturation, as in the exhaust's own non-linear flow, adds
    // the rasp of harmonics a clean resonance lacks.
    normalise(loop, 1.0f);
    for (float& s : loop)
        s = std::tanh(1.6f * s);
    removeOffset(loop);
    normalise(loop, 0.7f);
    startQuietly(loop);
    return loop;
}

namespace
{

struct DoorShape
{
    float hissSeconds;
    float thudAt;
    float thudFrequency;
    float thudWeight;
    uint64_t seed;
};

std::vector<float> door(int rate, const DoorShape& shape)
{
    const float fr = static_cast<float>(rate);
    const size_t length = static_cast<size_t>(1.9f * fr);
    std::vector<float> out(length, 0.0f);
    auto at = [&](float t) { return static_cast<size_t>(t * fr); };

    // The valve's click.
    std::vector<float> click = filtered(whiteNoise(length, shape.seed), {Biquad(Biquad::BANDPASS, 3000.0f, 1.0f, fr)});
    for (size_t i = 0; i < at(0.006f); ++i)
        out[i] += 0.6f * click[i] * std::exp(-static_cast<float>(i) / (0.0015f * fr));

    // Air: a bright hiss with a breathier lower part, swelling fast and
    // dying away; a smaller puff as the cylinder vents at the end.
    std::vector<float> hiss = filtered(whiteNoise(length, shape.seed + 1),
                                       {Biquad(Biquad::HIGHPASS, 2500.0f, 0.7f, fr), Biquad(Biquad::LOWPASS, 9000.0f, 0.7f, fr)});
    std::vector<float> breath = filtered(whiteNoise(length, shape.seed + 2), {Biquad(Biquad::BANDPASS, 1200.0f, 0.8f, fr)});
    for (size_t i = 0; i < length; ++i)
    {
        float t = static_cast<float>(i) / fr;
        float env = (1.0f - std::exp(-t / 0.012f)) * std::exp(-t / shape.hissSeconds);
        float puffT = t - shape.thudAt - 0.08f;
        float puff = puffT > 0.0f ? (1.0f - std::exp(-puffT / 0.01f)) * std::exp(-puffT / 0.09f) * 0.45f : 0.0f;
        out[i] += (env + puff) * (0.5f * hiss[i] + 0.35f * breath[i]);
    }

    // The leaf travelling: a low rumble with the rattle of the linkage.
    std::vector<float> rumble = filtered(whiteNoise(length, shape.seed + 3),
                                         {Biquad(Biquad::LOWPASS, 500.0f, 0.7f, fr), Biquad(Biquad::HIGHPASS, 90.0f, 0.7f, fr)});
    for (size_t i = 0; i < length; ++i)
    {
        float t = static_cast<float>(i) / fr;
        if (t < 0.05f || t > shape.thudAt)
            continue;
        float u = (t - 0.05f) / (shape.thudAt - 0.05f);
        float env = std::sin(u * kPi);
        float rattle = 0.75f + 0.25f * std::sin(kTwoPi * 17.0f * t);
        out[i] += 0.35f * env * rattle * rumble[i];
    }

    // The stop: a damped low thump, a knock, and the glass ringing briefly.
    std::vector<float> knock = filtered(whiteNoise(length, shape.seed + 4), {Biquad(Biquad::LOWPASS, 2500.0f, 0.7f, fr)});
    for (size_t i = at(shape.thudAt); i < length; ++i)
    {
        float t = static_cast<float>(i) / fr - shape.thudAt;
        float thump = std::sin(kTwoPi * shape.thudFrequency * t) * std::exp(-t / 0.07f) +
                      0.5f * std::sin(kTwoPi * 2.1f * shape.thudFrequency * t) * std::exp(-t / 0.04f);
        float hit = knock[i] * std::exp(-t / 0.004f);
        float ring = 0.08f * (std::sin(kTwoPi * 930.0f * t) + 0.7f * std::sin(kTwoPi * 1370.0f * t)) * std::exp(-t / 0.035f);
        out[i] += shape.thudWeight * (0.9f * thump + 0.5f * hit) + ring;
    }
    // Silence at both ends.
    for (size_t i = 0; i < length; ++i)
    {
        float t = static_cast<float>(i) / fr;
        float fadeIn = std::min(1.0f, t / 0.001f);
        float fadeOut = std::min(1.0f, (1.9f - t) / 0.25f);
        out[i] *= fadeIn * std::max(0.0f, fadeOut);
    }
    normalise(out, 0.8f);
    return out;
}

}  // namespace

std::vector<float> doorOpen(int rate)
{
    return door(rate, DoorShape{0.22f, 0.78f, 75.0f, 0.8f, 701});
}

std::vector<float> doorClose(int rate)
{
    return door(rate, DoorShape{0.30f, 0.86f, 58.0f, 1.3f, 711});
}

std::vector<float> relayTick(int rate)
{
    // A relay's armature hitting its stop: a click of a few milliseconds,
    // a little metallic ring after it.
    const float fr = static_cast<float>(rate);
    const size_t length = static_cast<size_t>(0.06f * fr);
    std::vector<float> click = filtered(whiteNoise(length, 901), {Biquad(Biquad::HIGHPASS, 1500.0f, 0.7f, fr)});
    std::vector<float> out(length, 0.0f);
    for (size_t i = 0; i < length; ++i)
    {
        const float t = static_cast<float>(i) / fr;
        out[i] = click[i] * std::exp(-t / 0.0015f) + 0.3f * std::sin(kTwoPi * 3100.0f * t) * std::exp(-t / 0.008f);
    }
    normalise(out, 0.6f);
    return out;
}

std::vector<float> kneelingAir(int rate)
{
    // Air let out of the bellows: a hiss that swells and fades over the two
    // seconds the body takes to move, with a valve's click at the start.
    const float fr = static_cast<float>(rate);
    const size_t length = static_cast<size_t>(2.2f * fr);
    std::vector<float> hiss = filtered(whiteNoise(length, 911), {Biquad(Biquad::HIGHPASS, 2000.0f, 0.7f, fr),
                                                                Biquad(Biquad::LOWPASS, 9000.0f, 0.7f, fr)});
    std::vector<float> out(length, 0.0f);
    for (size_t i = 0; i < length; ++i)
    {
        const float t = static_cast<float>(i) / fr;
        const float env = std::min(1.0f, t / 0.08f) * std::max(0.0f, std::min(1.0f, (2.2f - t) / 0.6f));
        const float valve = std::sin(kTwoPi * 180.0f * t) * std::exp(-t / 0.015f);
        out[i] = 0.7f * env * hiss[i] + 0.5f * valve;
    }
    normalise(out, 0.7f);
    return out;
}

std::vector<float> doorRefused(int rate)
{
    // Two soft tones falling a fourth, as a cab's warning chime.
    const float fr = static_cast<float>(rate);
    const size_t length = static_cast<size_t>(0.7f * fr);
    std::vector<float> out(length, 0.0f);
    for (size_t i = 0; i < length; ++i)
    {
        const float t = static_cast<float>(i) / fr;
        const float first = t < 0.3f ? std::sin(kTwoPi * 880.0f * t) * std::exp(-t / 0.12f) : 0.0f;
        const float u = t - 0.3f;
        const float second = u > 0.0f ? std::sin(kTwoPi * 660.0f * u) * std::exp(-u / 0.15f) : 0.0f;
        out[i] = (first + second) * std::min(1.0f, t / 0.002f);
    }
    normalise(out, 0.6f);
    return out;
}

std::vector<float> fountainLoop(int rate)
{
    const float fr = static_cast<float>(rate);
    const size_t length = static_cast<size_t>(8.0f * fr);
    noise::Rng rng(801);

    // Bubbles: each a sine whose pitch rises as it decays (a bubble
    // shrinking at the surface); many small and high, a few large and low.
    std::vector<float> drops(length, 0.0f);
    int count = static_cast<int>(8.0f * 140.0f);
    for (int i = 0; i < count; ++i)
    {
        long at = static_cast<long>(rng.uniform() * static_cast<float>(length));
        float f0 = 500.0f * std::pow(7.0f, rng.uniform());
        float decay = 0.004f + 0.012f * rng.uniform() * (1500.0f / f0);
        float gain = 0.15f + 0.85f * rng.uniform() * rng.uniform();
        float rise = 0.06f * f0;  // per second, relative to f0
        addEvent(drops, at, decay * 6.0f, rate, [=](float t) {
            float phase = kTwoPi * f0 * (t + 0.5f * rise * t * t);
            return gain * std::sin(phase) * std::exp(-t / decay) * std::min(1.0f, t / 0.0005f);
        });
    }
    // Splashes: short bursts of noise as the jets break on the water.
    std::vector<float> splashNoise = whiteNoise(length, 802);
    std::vector<float> splashes(length, 0.0f);
    for (int i = 0; i < 8 * 25; ++i)
    {
        long at = static_cast<long>(rng.uniform() * static_cast<float>(length));
        float gain = 0.3f + 0.7f * rng.uniform();
        addEvent(splashes, at, 0.12f, rate, [&, at, gain](float t) {
            size_t k = wrapIndex(at + static_cast<long>(t * fr), length);
            return gain * splashNoise[k] * std::exp(-t / 0.03f);
        });
    }
    // The steady rush underneath, swelling and easing three times a loop.
    std::vector<float> rush = whiteNoise(length, 803);
    for (size_t i = 0; i < length; ++i)
    {
        float t = static_cast<float>(i) / static_cast<float>(length);
        rush[i] *= 1.0f + 0.12f * std::sin(kTwoPi * 3.0f * t) + 0.05f * std::sin(kTwoPi * 7.0f * t + 1.0f);
    }
    std::vector<float> all(length * 3, 0.0f);
    mixInto(all, filtered(repeated(rush, 3), {Biquad(Biquad::LOWPASS, 2200.0f, 0.7f, fr), Biquad(Biquad::HIGHPASS, 180.0f, 0.7f, fr)}), 0.30f);
    mixInto(all, filtered(repeated(rush, 3), {Biquad(Biquad::HIGHPASS, 4500.0f, 0.7f, fr)}), 0.10f);
    mixInto(all, filtered(repeated(splashes, 3), {Biquad(Biquad::BANDPASS, 1800.0f, 0.6f, fr)}), 0.35f);
    mixInto(all, filtered(repeated(drops, 3), {Biquad(Biquad::HIGHPASS, 300.0f, 0.7f, fr)}), 0.22f);
    std::vector<float> loop = middleCopy(all, length);
    removeOffset(loop);
    normalise(loop, 0.55f);
    startQuietly(loop);
    return loop;
}

}  // namespace sounds
