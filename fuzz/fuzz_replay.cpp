// A replay file through parseReplay: as it comes (almost always refused at
// its header or checksum), and behind a header of this build with its
// checksum made right, so the lines themselves are read.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "FuzzSupport.h"
#include "application/Replay.h"

namespace
{
std::string withSum(const std::string& body)
{
    return body + replaySumLine(body);
}

void check(const std::string& text)
{
    Recording recording;
    std::string reason;
    if (!parseReplay(text, recording, reason))
    {
        if (reason.empty())
            fuzz::fail("a refused replay gives no reason");
        if (!recording.steps.empty() || !recording.events.empty())
            fuzz::fail("a refused replay left steps behind");
        return;
    }
    for (const RecordedStep& step : recording.steps)
        if (!(step.dt > 0.0f && step.dt <= 1.0f / 60.0f))
            fuzz::fail("a replay kept a step of no length or longer than 1/60 s");
    for (const RecordedEvent& event : recording.events)
        if (event.beforeStep > recording.steps.size())
            fuzz::fail("a key event after the last step's end");
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    check(input);
    check(withSum("LINDORA REPLAY 1\nbuild " + programBuild() + "\nmap Lindora\nbus CityLiner\nline \nseed 1\n" +
                  input));
    return 0;
}
