#pragma once

// The CPU time of the whole process (every thread) as a clock for benchmarks that compare two
// sides run in turn: on a shared machine the time the core spends on other processes does not
// count, so that a side preempted more often than the other does not look slower. Pinned to one
// core, as the ratios' goals are stated, it is the time the process had the core.

#include <chrono>
#include <ctime>

struct ProcessCpuClock
{
    using duration = std::chrono::nanoseconds;
    using rep = duration::rep;
    using period = duration::period;
    using time_point = std::chrono::time_point<ProcessCpuClock>;
    static constexpr bool is_steady = true;

    static time_point now() noexcept
    {
        timespec ts{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
        return time_point(duration(static_cast<rep>(ts.tv_sec) * 1000000000 + ts.tv_nsec));
    }
};
