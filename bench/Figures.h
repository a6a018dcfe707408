#ifndef LINDORA_BENCH_FIGURES_H
#define LINDORA_BENCH_FIGURES_H

// The figure lines every benchmark program prints for `./lindora bench`,
// which gathers them from all the programs' output into one summary table.
// One line per figure, on standard output, alone on its line:
//
//   figure: <name> value <v> anchor <a> target <t>
//
//   <name>    one word naming the figure and its unit, e.g. import_3ds_ms
//             (letters, digits, '_', '-', '.'; no spaces)
//   <v>       our measurement, a plain decimal number
//   <a>       the anchor: the reference measured in the same run, in the
//             same unit (the other library's time on the same input, the
//             smaller size of a growth figure, the whole of which <v> is a
//             share), or "-" when the figure stands alone
//   <t>       the target: "ratio<=X" holds when <v>/<a> <= X, "<=X" holds
//             when <v> <= X, ">=X" when <v> >= X (a rate such as frames
//             per second), "-" means the figure is reported only
//
// For example:
//   figure: tangent_space_smooth_grid_ms value 92.1 anchor 941.0 target ratio<=0.10
//   figure: startup_shaders_ms value 310.5 anchor - target -
//
// The summary (bench_summary in ./lindora) prints name, value, anchor, ratio
// (when there is an anchor), target and PASS or MISS per target; a ratio
// target without an anchor is a MISS. A program that could not measure a
// figure prints no line for it, and the summary then has no row for it.

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

// Writes one figure line; a negative anchor stands for "-", a null or empty
// target for "-".
inline void printFigure(const char* name, double value, double anchor, const char* target)
{
    char anchorText[32] = "-";
    if (anchor >= 0.0)
        std::snprintf(anchorText, sizeof anchorText, "%.4g", anchor);
    std::printf("figure: %s value %.4g anchor %s target %s\n", name, value, anchorText,
                target != nullptr && target[0] != '\0' ? target : "-");
    std::fflush(stdout);
}

// The CPU time of the calling thread, in seconds: other processes sharing
// the machine slow it far less than they slow the wall clock.
inline double threadSeconds()
{
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : 0.5 * (values[middle - 1] + values[middle]);
}

#endif
