#pragma once

// Where the samples of a measurement carry signal. A blanked block (zero baseband samples) lies
// between runs of samples with signal; the conversions into the spectra's inputs treat the two
// apart, and the means they take count only the samples with signal.

#include <complex>
#include <utility>
#include <vector>

namespace signalAnalyzer {

// Runs of the samples that carry signal, [first, second) each, in order; the samples around them
// are blank (zero).
using SignalRuns = std::vector<std::pair<unsigned, unsigned>>;

// Finds the runs in one scan over the consecutive stretches of a measurement.
class SignalRunScan
{
public:
    // The runs found go into runs, which is cleared.
    explicit SignalRunScan(SignalRuns &runs);
    // Samples [from, to) of z, the stretch after the one scanned before. Throws nothing but
    // std::bad_alloc, as the list of runs grows.
    void scan(const std::complex<float> *z, unsigned from, unsigned to);
    // Ends the scan at n, the measurement's size: a run still open ends there.
    void finish(unsigned n);

private:
    SignalRuns &_runs;
    bool _inSignal = false;
    unsigned _runStart = 0;
};

// The samples of [from, to) that carry signal.
unsigned signalCount(const SignalRuns &runs, unsigned from, unsigned to) noexcept;

// total / the number of samples in [from, to) that carry signal; 0 when none does.
double meanOfSum(double total, const SignalRuns &runs, unsigned from, unsigned to) noexcept;

// Calls blank(from, to) for every run of blank samples among the n and signal(from, to) for every
// run of samples with signal, in order: the per-sample loops then run over whole runs.
template <class Blank, class Signal>
void forEachRun(const SignalRuns &runs, unsigned n, Blank &&blank, Signal &&signal)
{
    unsigned i = 0;
    for (const auto &run : runs) {
        if (run.first > i)
            blank(i, run.first);
        signal(run.first, run.second);
        i = run.second;
    }
    if (i < n)
        blank(i, n);
}

} // namespace signalAnalyzer
