#pragma once

// A non-owning view of a run of samples, a closed interval of doubles, and the
// absolute tolerance of floating comparisons in spectrum sizing.

namespace signalAnalyzer {

// Views n elements from p; the viewed buffer must outlive the range.
template <typename T> class Range
{
public:
    Range(unsigned n, T *p) : first(p), last(p + n) {}

    T *begin() const { return first; }
    T *end() const { return last; }
    int size() const { return static_cast<int>(last - first); }

    T *first;
    T *last;
};

// No invariant: low may exceed high, and range() is then negative.
struct Interval
{
    double low = 0.0;
    double high = 0.0;

    double range() const { return high - low; }
};

inline double epsilon()
{
    return 1e-15;
}

} // namespace signalAnalyzer
