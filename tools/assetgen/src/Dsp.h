/*
 * Filters a float signal one sample at a time. The constructor turns a frequency and q into five
 * coefficients, and process() carries the last two inputs and outputs from call to call, so one
 * signal may be split over several run() calls, while unrelated signals need separate objects.
 */
#ifndef ASSETGEN_DSP_H
#define ASSETGEN_DSP_H

#include <cmath>
#include <vector>

// A second-order filter (the audio cookbook's biquads), run in place.
class Biquad
{
public:
    enum Kind
    {
        LOWPASS,
        HIGHPASS,
        BANDPASS  // unit gain at the centre
    };

    Biquad(Kind kind, float frequency, float q, float rate)
    {
        const double w = 2.0 * 3.141592653589793 * frequency / rate;
        const double cw = std::cos(w), alpha = std::sin(w) / (2.0 * q);
        double b0 = 0, b1 = 0, b2 = 0;
        switch (kind)
        {
        case LOWPASS: b0 = (1 - cw) / 2; b1 = 1 - cw; b2 = (1 - cw) / 2; break;
        case HIGHPASS: b0 = (1 + cw) / 2; b1 = -(1 + cw); b2 = (1 + cw) / 2; break;
        case BANDPASS: b0 = alpha; b1 = 0; b2 = -alpha; break;
        }
        // Dividing the coefficients by a0 here spares process() a division per sample; q must not
        // be 0, because alpha divides by it.
        double a0 = 1 + alpha;
        _b0 = b0 / a0;
        _b1 = b1 / a0;
        _b2 = b2 / a0;
        _a1 = -2 * cw / a0;
        _a2 = (1 - alpha) / a0;
    }

    float process(float x)
    {
        double y = _b0 * x + _b1 * _x1 + _b2 * _x2 - _a1 * _y1 - _a2 * _y2;
        _x2 = _x1;
        _x1 = x;
        _y2 = _y1;
        _y1 = y;
        return static_cast<float>(y);
    }

    void run(std::vector<float>& signal)
    {
        for (float& s : signal)
            s = process(s);
    }

private:
    double _b0, _b1, _b2, _a1, _a2;
    double _x1 = 0, _x2 = 0, _y1 = 0, _y2 = 0;
};

#endif
