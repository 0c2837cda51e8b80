#pragma once

#include <QString>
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

// One figure line, the form every benchmark prints.
inline void printFigure(const char* name, double value, const char* op, double bound)
{
    std::printf("figure %s = %.3f (target %s %g)\n", name, value, op, bound);
    std::fflush(stdout);
}

} // namespace fenx::bench
