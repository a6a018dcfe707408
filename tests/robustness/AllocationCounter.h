#ifndef LINDORA_TESTS_ROBUSTNESS_ALLOCATIONCOUNTER_H
#define LINDORA_TESTS_ROBUSTNESS_ALLOCATIONCOUNTER_H

#include <cstddef>

// Peak heap use of the sweep's test binaries. CountingAllocator.cpp replaces
// malloc and its family with wrappers over glibc's own that keep a running
// total of the bytes held, so what a library allocates is seen as well as
// what our code does. In a sanitizer build the sanitizer owns malloc and
// nothing is counted.
namespace allocations
{

// False where nothing is counted (sanitizer builds).
bool counted();

// Starts a measurement at the bytes held now.
void beginPeak();

// The most bytes held above the level at beginPeak since then, by any
// thread. A request that failed counts as if it had been granted: a size
// read from a hostile header is the fault whether or not the system had
// the memory.
size_t peakSinceBegin();

}  // namespace allocations

#endif
