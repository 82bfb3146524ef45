#pragma once

// Keeps work under a share of a core over any window of wall time, however long a single
// record takes: a token bucket of CPU seconds that fills at `rate` per wall second up to
// `burst`. The work is booked as it is done, piece by piece; before the next piece the worker
// waits while the bucket is in debt. Over any window of W seconds the work then takes at most
// burst + rate * W plus the largest piece started before its end. Idle time saves up no more
// than the burst, so that the work after a pause does not run unpaced for long.

#include <chrono>

namespace signalAnalyzer {

class ProcessingBudget
{
public:
    using Clock = std::chrono::steady_clock;

    // rate: CPU seconds per wall second; burst: the most the bucket holds (it starts full).
    ProcessingBudget(double rate, double burst);

    // Books `spent` CPU seconds of work done by now; returns the wait before the next piece
    // (zero: go on).
    Clock::duration book(double spent, Clock::time_point now);
    // Fills the bucket to the burst at now: the work booked before is forgiven.
    void refill(Clock::time_point now);

private:
    double _rate;
    double _burst;
    // CPU seconds in the bucket at _filledUntil; negative: the debt of the work done.
    double _level;
    Clock::time_point _filledUntil;
    bool _started = false;
};

} // namespace signalAnalyzer
