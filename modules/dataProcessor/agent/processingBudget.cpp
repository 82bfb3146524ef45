/*
 * Raises a level of CPU seconds by rate times the wall time since the last call, subtracts the
 * work booked, and turns a negative level into the wait that pays it off.
 */
#include "dataProcessor/agent/processingBudget.h"

#include <algorithm>

namespace signalAnalyzer {

ProcessingBudget::ProcessingBudget(double rate, double burst) : _rate(rate), _burst(burst), _level(burst) {}

ProcessingBudget::Clock::duration ProcessingBudget::book(double spent, Clock::time_point now)
{
    if (!_started) {
        _filledUntil = now;
        _started = true;
    }
    if (now > _filledUntil) {
        const double idle = std::chrono::duration<double>(now - _filledUntil).count();
        _level = std::min(_burst, _level + _rate * idle);
        _filledUntil = now;
    }
    _level -= std::max(spent, 0.0);
    if (_level >= 0.0)
        return Clock::duration::zero();
    // Rounded up so that the wait covers the whole debt: a level of -0.5 at rate 0.25 gives 2 s.
    return std::chrono::ceil<Clock::duration>(std::chrono::duration<double>(-_level / _rate));
}

void ProcessingBudget::refill(Clock::time_point now)
{
    _level = _burst;
    _filledUntil = now;
    _started = true;
}

} // namespace signalAnalyzer
