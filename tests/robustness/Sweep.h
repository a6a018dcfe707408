#ifndef LINDORA_TESTS_ROBUSTNESS_SWEEP_H
#define LINDORA_TESTS_ROBUSTNESS_SWEEP_H

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The corruption sweep: one valid sample of a file format, damaged every way
// that is cheap to enumerate, each copy fed to the loader the program uses.
// A copy may be refused or loaded, but the load must not crash, must not
// run past a time limit and must not hold more heap than the format's cap.
namespace sweep
{

using Bytes = std::vector<unsigned char>;

// How many damaged copies, and from which seed. Every truncation of the
// sample is always tried (lengths 0 to its size minus one).
struct Plan
{
    size_t flipCopies = 2000;    // 1 to 8 bits flipped at random
    size_t garbageFiles = 2000;  // random bytes of random lengths; every other one starts with the magic
    uint64_t seed = 20261215;
};

struct Format
{
    std::string name;      // "3DS", for the messages
    std::string fileName;  // what each copy is written as, in the working directory
    Bytes sample;          // a valid file
    Bytes magic;           // what a file of the format starts with
    size_t allocationCap;  // the most heap one load may hold, in bytes
};

// One damaged copy: how to make it again, and its bytes.
struct Case
{
    std::string name;
    Bytes bytes;
};

// The copies of a plan, in order: truncations, bit flips, garbage. Each is
// built from the plan's seed and its own index alone, so any one of them
// can be made again from its name.
size_t caseCount(const Format& format, const Plan& plan);
Case makeCase(const Format& format, const Plan& plan, size_t index);

struct Outcome
{
    size_t cases = 0;
    size_t loaded = 0;  // the copies the loader made something of
    // Each fault, naming its case: allocations over the cap. Crashes and
    // hangs end the process instead, after a line naming the case.
    std::vector<std::string> faults;
    size_t peakBytes = 0;  // the largest of any case (0 where nothing is counted)
    std::string peakCase;
    double slowestSeconds = 0;
    std::string slowestCase;
    double seconds = 0;
};

// Runs `load` on each copy, written to format.fileName in the working
// directory; `load` says whether the loader made something of it (a model,
// a texture other than the placeholder...). While the sweep runs, the loaders' standard output and error
// go to a scratch file, which is shown with the case's name if the process
// dies in a case (a signal, a sanitizer report, or the watchdog ending a
// case that ran over `timeLimit`).
Outcome run(const Format& format, const Plan& plan, const std::function<bool(const std::string& path)>& load,
            std::chrono::milliseconds timeLimit = std::chrono::seconds(5));

// One line per sweep for the test log: cases, time, peak, slowest case.
std::string summary(const Format& format, const Outcome& outcome);

// Prints the summary and fails the running test with the first faults, if
// there are any.
void expectNoFaults(const Format& format, const Outcome& outcome);

Bytes bytesOf(const std::string& text);

}  // namespace sweep

#endif
