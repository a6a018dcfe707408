/*
 * Makes damaged copies of a sample file, runs a loader on each and collects times, peak heap and
 * faults. makeCase turns an index into bytes and a name; run writes the bytes to disk and calls
 * the loader with the watchdog and a heap measurement around it. A crash or hang ends the process,
 * so run leaves the case's name and the output descriptors in globals that the signal handler and
 * the watchdog thread can read. Normal output comes back when run's inner block ends, before
 * expectNoFaults reports to the test.
 */
#include "Sweep.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <iterator>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "AllocationCounter.h"

#if defined(__SANITIZE_ADDRESS__)
#define LINDORA_SWEEP_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LINDORA_SWEEP_SANITIZED 1
#endif
#endif
#ifdef LINDORA_SWEEP_SANITIZED
#include <sanitizer/common_interface_defs.h>
#endif

namespace sweep
{
namespace
{

// splitmix64: small, and the same numbers on every platform and library.
struct Random
{
    uint64_t state;
    uint64_t next()
    {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Gives 0 to bound - 1. A bound of 0 gives 0, since the remainder by zero is undefined.
    size_t below(size_t bound) { return bound == 0 ? 0 : size_t(next() % bound); }
};

// The generator of one case: the plan's seed and the case's kind and index.
Random randomFor(const Plan& plan, uint64_t kind, size_t index)
{
    // The kind sits in the top byte and the index in the low bits, so flip copy 5 and garbage file
    // 5 start from different states.
    Random seeded{plan.seed ^ (kind << 56) ^ uint64_t(index)};
    seeded.next();
    return seeded;
}

// ---- What the process says when it dies in a case ----------------------
// Everything here runs in a signal handler, a sanitizer's death callback or
// the watchdog thread, so it uses only write, read and lseek.

char runningCase[512];
// Set only while a loader runs; a death at another time prints no note.
std::atomic<bool> caseRunning{false};
std::atomic<bool> deathNoted{false};
int testStderr = -1;   // the test's own standard error while output is captured
// A second descriptor on the scratch file, because the one that captures output is opened for
// writing only.
int captureRead = -1;  // the scratch file that standard output and error go to

void say(const char* text)
{
    if (testStderr < 0)
        return;
    // write may take only part of the text, so the loop carries on from where it stopped.
    for (size_t left = std::strlen(text); left > 0;)
    {
        const ssize_t n = write(testStderr, text, left);
        if (n <= 0)
            return;
        text += n;
        left -= size_t(n);
    }
}

void noteDeath(const char* what)
{
    // The exchange lets only the first caller through. After a hang the watchdog notes it and
    // aborts, and the SIGABRT handler that follows then returns from here at once.
    if (!caseRunning.load() || deathNoted.exchange(true))
        return;
    say("\n*** corruption sweep: ");
    say(what);
    say(" in case: ");
    say(runningCase);
    say("\n*** the loaders' output in that case:\n");
    if (captureRead >= 0 && lseek(captureRead, 0, SEEK_SET) == 0)
    {
        // One byte is kept back for the terminator that say needs to find the end of the block.
        char block[4096];
        ssize_t n;
        while ((n = read(captureRead, block, sizeof block - 1)) > 0)
        {
            block[n] = '\0';
            say(block);
        }
    }
    say("\n*** end of the loaders' output\n");
}

void onFatalSignal(int signalNumber)
{
    noteDeath("fatal signal");
    // The handler was reset on entry: this ends the process as the signal would have.
    raise(signalNumber);
}

#ifdef LINDORA_SWEEP_SANITIZED
void onSanitizerDeath()
{
    noteDeath("sanitizer report (above)");
}
#endif

// The position of a signal here is also its position in _previous, where the old action is kept.
const int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// Sends standard output and error to a scratch file for its lifetime (tens
// of thousands of refusals would bury the test log) and arranges for the
// notes above.
class CapturedOutput
{
public:
    explicit CapturedOutput(const std::string& path)
    {
        // Text buffered so far belongs to the test log, so it must leave before the descriptors
        // are redirected.
        std::cout.flush();
        std::fflush(nullptr);
        _savedOut = dup(STDOUT_FILENO);
        // Has to be duplicated before dup2 replaces standard error, or the notes would go to the
        // scratch file as well.
        testStderr = dup(STDERR_FILENO);
        // With O_APPEND each write goes to the current end of the file. Without it, the first
        // write after startCase truncates the file would land at the old offset and leave a gap of
        // zero bytes before it.
        _capture = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0600);
        captureRead = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (_capture >= 0)
        {
            dup2(_capture, STDOUT_FILENO);
            dup2(_capture, STDERR_FILENO);
        }
        struct sigaction action = {};
        action.sa_handler = onFatalSignal;
        // SA_RESETHAND restores the default action on entry, and SA_NODEFER leaves the signal
        // unblocked, so the raise in the handler takes effect there and then.
        action.sa_flags = SA_RESETHAND | SA_NODEFER;
        sigemptyset(&action.sa_mask);
        for (size_t i = 0; i < std::size(kFatalSignals); ++i)
        {
#ifdef LINDORA_SWEEP_SANITIZED
            // The sanitizer reports these itself and then calls back.
            if (kFatalSignals[i] != SIGABRT)
                continue;
#endif
            sigaction(kFatalSignals[i], &action, &_previous[i]);
        }
#ifdef LINDORA_SWEEP_SANITIZED
        __sanitizer_set_death_callback(onSanitizerDeath);
#endif
    }

    ~CapturedOutput()
    {
#ifdef LINDORA_SWEEP_SANITIZED
        __sanitizer_set_death_callback(nullptr);
#endif
        for (size_t i = 0; i < std::size(kFatalSignals); ++i)
        {
#ifdef LINDORA_SWEEP_SANITIZED
            if (kFatalSignals[i] != SIGABRT)
                continue;
#endif
            sigaction(kFatalSignals[i], &_previous[i], nullptr);
        }
        // Flushed while the descriptors still lead to the scratch file; later, the loaders'
        // leftover text would spill into the test log.
        std::cout.flush();
        std::fflush(nullptr);
        dup2(_savedOut, STDOUT_FILENO);
        dup2(testStderr, STDERR_FILENO);
        close(_savedOut);
        close(testStderr);
        // From here on say does nothing, so nothing is written to a closed descriptor.
        testStderr = -1;
        if (_capture >= 0)
            close(_capture);
        if (captureRead >= 0)
            close(captureRead);
        captureRead = -1;
    }

    // Empties the scratch file, so that a note shows one case's output.
    void startCase()
    {
        // Flushed before truncating, or the previous case's buffered text would show up as this
        // one's.
        std::cout.flush();
        std::fflush(nullptr);
        if (_capture >= 0 && ftruncate(_capture, 0) != 0)
            say("corruption sweep: cannot empty the scratch output file\n");
    }

    CapturedOutput(const CapturedOutput&) = delete;
    CapturedOutput& operator=(const CapturedOutput&) = delete;

private:
    int _savedOut = -1;
    int _capture = -1;
    struct sigaction _previous[std::size(kFatalSignals)] = {};
};

// Ends the process, naming the case, when one case runs over the limit. It
// looks twenty times a second; the overshoot does not matter against seconds.
class Watchdog
{
public:
    explicit Watchdog(std::chrono::milliseconds limit) : _limit(limit), _thread([this] { watch(); }) {}
    ~Watchdog()
    {
        // The thread sees this after its current sleep, so the join can take about 50 ms.
        _stop = true;
        _thread.join();
    }

    // Zero in _started means that no case is being timed.
    void start() { _started.store(now()); }
    void stop() { _started.store(0); }

    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    static int64_t now()
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    void watch()
    {
        const int64_t limit = std::chrono::duration_cast<std::chrono::nanoseconds>(_limit).count();
        while (!_stop)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            const int64_t started = _started.load();
            if (started != 0 && now() - started > limit)
            {
                // With the default limit of 5 s, a hung case is noted about 50 ms late at most on
                // an idle machine. The note comes first because abort does not return.
                const std::string what = "hang (over " + std::to_string(_limit.count()) + " ms)";
                noteDeath(what.c_str());
                std::abort();
            }
        }
    }

    std::chrono::milliseconds _limit;
    std::atomic<int64_t> _started{0};
    std::atomic<bool> _stop{false};
    // Declared last, so that the limit and both atomics are initialised before the thread starts
    // to read them.
    std::thread _thread;
};

bool writeBytes(const std::string& path, const Bytes& bytes)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    size_t done = 0;
    while (done < bytes.size())
    {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            break;
        done += size_t(n);
    }
    close(fd);
    return done == bytes.size();
}

std::string megabytes(size_t bytes)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f MiB", double(bytes) / (1 << 20));
    return text;
}

}  // namespace

size_t caseCount(const Format& format, const Plan& plan)
{
    // One truncation for each length below the full one. A sample of 100 bytes with the default
    // plan gives 100 + 2000 + 2000 = 4100 cases.
    return format.sample.size() + plan.flipCopies + plan.garbageFiles;
}

Case makeCase(const Format& format, const Plan& plan, size_t index)
{
    const Bytes& sample = format.sample;
    Case made;
    if (index < sample.size())
    {
        made.name = "truncated to " + std::to_string(index) + " of " + std::to_string(sample.size()) + " bytes";
        made.bytes.assign(sample.begin(), sample.begin() + std::ptrdiff_t(index));
        return made;
    }
    // The index is rebased for each group: with 100 sample bytes and 2000 flip copies, index 2105
    // becomes 2005 and then garbage file 5.
    index -= sample.size();
    if (index < plan.flipCopies)
    {
        Random random = randomFor(plan, 1, index);
        made.bytes = sample;
        const size_t flips = 1 + random.below(8);
        made.name = "bit-flip copy " + std::to_string(index) + " of seed " + std::to_string(plan.seed) + ", bits";
        // Distinct bits: a bit flipped twice would be no flip at all.
        std::vector<size_t> bits;
        // The minimum keeps the loop finite when the sample has fewer bits than the flips drawn;
        // an empty sample gets none.
        while (bits.size() < std::min(flips, sample.size() * 8))
        {
            const size_t bit = random.below(sample.size() * 8);
            if (std::find(bits.begin(), bits.end(), bit) != bits.end())
                continue;
            bits.push_back(bit);
            // Bit 19, for example, is in byte 2 under the mask 1 << 3.
            made.bytes[bit / 8] ^= static_cast<unsigned char>(1u << (bit % 8));
            made.name += " " + std::to_string(bit);
        }
        return made;
    }
    index -= plan.flipCopies;
    Random random = randomFor(plan, 2, index);
    // Up to twice the sample's length, so that lengths past it come up too.
    const size_t length = random.below(2 * sample.size() + 2);
    const bool withMagic = index % 2 == 1 && length >= format.magic.size();
    made.name = "garbage file " + std::to_string(index) + " of seed " + std::to_string(plan.seed) + ", " +
                std::to_string(length) + " bytes" + (withMagic ? " after the magic" : "");
    made.bytes.resize(length);
    for (unsigned char& byte : made.bytes)
        byte = static_cast<unsigned char>(random.next());
    // Copied over the random bytes, so the length stays as drawn.
    if (withMagic)
        std::copy(format.magic.begin(), format.magic.end(), made.bytes.begin());
    return made;
}

Outcome run(const Format& format, const Plan& plan, const std::function<bool(const std::string& path)>& load,
            std::chrono::milliseconds timeLimit)
{
    Outcome outcome;
    const auto sweepStart = std::chrono::steady_clock::now();
    const size_t count = caseCount(format, plan);
    {
        CapturedOutput output(format.fileName + ".sweep-output");
        // Declared after the capture and so destroyed before it: the thread is joined while the
        // descriptors it might use are still open.
        Watchdog watchdog(timeLimit);
        deathNoted = false;
        for (size_t index = 0; index < count; ++index)
        {
            const Case made = makeCase(format, plan, index);
            if (!writeBytes(format.fileName, made.bytes))
            {
                outcome.faults.push_back(made.name + ": cannot write " + format.fileName);
                // A copy that could not be written is a fault but is not added to the case count.
                continue;
            }
            // The name is complete before caseRunning is set, so a note cannot show a half-written
            // one. Names too long for the buffer are cut.
            std::snprintf(runningCase, sizeof runningCase, "%s %s", format.name.c_str(), made.name.c_str());
            output.startCase();

            caseRunning = true;
            allocations::beginPeak();
            const auto start = std::chrono::steady_clock::now();
            watchdog.start();
            const bool loaded = load(format.fileName);
            watchdog.stop();
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            // Read before any result is stored, so the strings built below do not count towards
            // the loader's peak.
            const size_t peak = allocations::peakSinceBegin();
            caseRunning = false;

            ++outcome.cases;
            if (loaded)
                ++outcome.loaded;
            if (peak > format.allocationCap)
                outcome.faults.push_back(made.name + ": held " + std::to_string(peak) + " bytes, more than the cap of " +
                                         std::to_string(format.allocationCap));
            // The empty test lets the first case in even when its peak is 0, as in builds that
            // count nothing.
            if (peak > outcome.peakBytes || outcome.peakCase.empty())
            {
                outcome.peakBytes = peak;
                outcome.peakCase = made.name;
            }
            if (seconds > outcome.slowestSeconds || outcome.slowestCase.empty())
            {
                outcome.slowestSeconds = seconds;
                outcome.slowestCase = made.name;
            }
        }
    }
    // Both files are removed only after the block above has closed the scratch file and restored
    // the output.
    std::remove(format.fileName.c_str());
    std::remove((format.fileName + ".sweep-output").c_str());
    outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - sweepStart).count();
    return outcome;
}

std::string summary(const Format& format, const Outcome& outcome)
{
    char seconds[64];
    std::snprintf(seconds, sizeof seconds, "%.1f s, slowest case %.3f s", outcome.seconds, outcome.slowestSeconds);
    std::string line = format.name + " sweep: " + std::to_string(outcome.cases) + " cases (" +
                       std::to_string(outcome.loaded) + " loaded) in " + seconds + " (" + outcome.slowestCase + ")";
    if (allocations::counted())
        line += "; peak heap " + megabytes(outcome.peakBytes) + " of a " + megabytes(format.allocationCap) +
                " cap (" + outcome.peakCase + ")";
    else
        line += "; heap not counted in this build";
    return line;
}

void expectNoFaults(const Format& format, const Outcome& outcome)
{
    std::cout << summary(format, outcome) << std::endl;
    // Only the first 20 faults are listed, but the message gives the full number.
    constexpr size_t kShown = 20;
    std::string shown;
    for (size_t i = 0; i < outcome.faults.size() && i < kShown; ++i)
        shown += "\n  " + outcome.faults[i];
    EXPECT_TRUE(outcome.faults.empty()) << outcome.faults.size() << " faulty " << format.name << " cases:" << shown;
}

Bytes bytesOf(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

}  // namespace sweep
