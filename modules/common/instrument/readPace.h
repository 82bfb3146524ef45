#pragma once

// The pace of an instrument's reading loop: a block every pause.

#include <chrono>
#include <optional>

namespace signalAnalyzer {

// When the next read is due: a pause after the read that has just ended was due, so that the
// loop keeps a block every pause whatever the reads took and however late each was served (a
// timer wakes a little after its time, every time). A read not armed on that pace (no due time:
// the first of a loop, one put off for slow processors), or one served a whole pause late,
// counts from its own start instead, so that a late loop does not hurry to catch up.
inline std::chrono::steady_clock::time_point
nextReadDue(std::optional<std::chrono::steady_clock::time_point> due,
            std::chrono::steady_clock::time_point readStarted, std::chrono::steady_clock::duration pause)
{
    const bool onPace = due && *due <= readStarted && readStarted - *due < pause;
    return (onPace ? *due : readStarted) + pause;
}

} // namespace signalAnalyzer
