#pragma once

// Running minimum, maximum and mean of a signal, with a count of settling
// samples that the owner skips before values count.

namespace signalAnalyzer {

class SignalStats
{
public:
    SignalStats();

    // Forgets the values taken in; the skip count stays.
    void reset();

    // Takes x into the minimum and maximum and counts it.
    void add(double x);
    // Takes the extremes lo and hi of n values at once, as n calls of add would; lo > hi (no
    // value compared) leaves the extremes as they are.
    void addExtremes(double lo, double hi, unsigned n);
    // Takes x into the minimum and maximum and into the running mean; i is the
    // 0-based position of x among the values given to stat(). Not counted.
    void stat(float x, unsigned i);

    // Consumes n settling samples; the count does not go below 0.
    void skip(unsigned n);
    void setSkipCount(unsigned n) { _skipCount = n; }
    unsigned skipCount() const { return _skipCount; }

    bool empty() const { return _valueCount == 0; }
    unsigned valueCount() const { return _valueCount; }
    double getMin() const { return _min; }
    double getMax() const { return _max; }
    double average() const { return _average; }
    double getRange() const { return _max - _min; }
    // Mid-range (max + min) / 2.
    double getMedian() const { return (_max + _min) / 2.0; }

private:
    void takeExtremes(double x);

    double _min;
    double _max;
    unsigned _valueCount = 0;
    unsigned _skipCount = 0;
    double _average = 0.0;
};

} // namespace signalAnalyzer
