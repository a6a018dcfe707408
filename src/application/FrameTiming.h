#ifndef LINDORA_APPLICATION_FRAMETIMING_H
#define LINDORA_APPLICATION_FRAMETIMING_H

// The longest simulation step: 1/60 s as a float, held in a double.
constexpr double kMaxSimulationStep = static_cast<double>(1.0f / 60.0f);

// Cuts a frame's real elapsed time into simulation steps of at most
// kMaxSimulationStep and calls step(dt) for each. A slow frame becomes
// several steps; there is no cap on their number. Float rounding can leave a
// tiny remainder, which is simulated as one more tiny step; a remainder too
// small to be a float at all ends the loop instead of spinning on zero steps.
template <typename StepFunction>
void runSimulationSteps(double frameTime, StepFunction&& step)
{
    while (frameTime > 0.0)
    {
        const float dt = static_cast<float>(frameTime < kMaxSimulationStep ? frameTime
                                                                            : kMaxSimulationStep);
        if (dt <= 0.0f)
            break;
        step(dt);
        frameTime -= dt;
    }
}

// Counts frames and reports their number once a second. The period start
// advances by exactly one second per report, so after a stall the reports
// catch up with the clock one second per frame.
class FrameRateCounter
{
public:
    void start(double now)
    {
        _periodStart = now;
        _frames = 0;
    }

    // Call once per frame with the frame's clock reading. Returns true, with
    // the frame count of the finished period in `framesPerSecond`, when at
    // least a second has passed since the period began.
    bool frame(double now, float& framesPerSecond)
    {
        ++_frames;
        if (now - _periodStart >= 1.0)
        {
            framesPerSecond = static_cast<float>(_frames);
            _frames = 0;
            _periodStart += 1.0;
            return true;
        }
        return false;
    }

private:
    double _periodStart = 0.0;
    int _frames = 0;
};

#endif
