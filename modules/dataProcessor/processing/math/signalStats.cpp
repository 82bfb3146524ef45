/*
 * Tracks extremes and a running mean in constant memory. add() and addExtremes() count their
 * values, while stat() relies on the position its caller passes.
 */
#include "dataProcessor/processing/math/signalStats.h"

#include <limits>

namespace signalAnalyzer {

SignalStats::SignalStats()
{
    reset();
}

void SignalStats::reset()
{
    _valueCount = 0;
    _min = std::numeric_limits<double>::max();
    _max = -std::numeric_limits<double>::max();
    _average = 0.0;
}

// A NaN fails both comparisons and leaves the extremes alone.
void SignalStats::takeExtremes(double x)
{
    // Both tests on purpose: the first value after a reset sets both.
    if (x > _max)
        _max = x;
    if (x < _min)
        _min = x;
}

void SignalStats::add(double x)
{
    takeExtremes(x);
    ++_valueCount;
}

void SignalStats::addExtremes(double lo, double hi, unsigned n)
{
    if (lo <= hi) {
        takeExtremes(lo);
        takeExtremes(hi);
    }
    _valueCount += n;
}

void SignalStats::stat(float x, unsigned i)
{
    takeExtremes(x);
    // The values 2, 4, 9 at positions 0, 1, 2 move the mean to 2, 3, 5.
    _average += (static_cast<double>(x) - _average) / (static_cast<double>(i) + 1.0);
}

void SignalStats::skip(unsigned n)
{
    _skipCount = n > _skipCount ? 0 : _skipCount - n;
}

} // namespace signalAnalyzer
