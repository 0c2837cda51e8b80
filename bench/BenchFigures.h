#pragma once

#include <QString>
#include <algorithm>
#include <cstdio>
#include <ctime>

namespace fenx::bench {

// CPU seconds used by this process so far, all threads together.
inline double processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// The least process CPU time of repeats runs: the run least disturbed by the shared machine.
template <typename Run>
double bestCpuSeconds(Run&& run, int repeats)
{
    double best = 1e9;
    for (int i = 0; i < repeats; ++i) {
        const double start = processCpuSeconds();
        run();
        best = std::min(best, processCpuSeconds() - start);
    }
    return best;
}

// One figure line, the form every benchmark prints.
inline void printFigure(const char* name, double value, const char* op, double bound)
{
    std::printf("figure %s = %.3f (target %s %g)\n", name, value, op, bound);
    std::fflush(stdout);
}

} // namespace fenx::bench
