#include "dataProcessor/demodulation/kernels/signalRuns.h"

#include <algorithm>
#include <cstddef>

#include "dataProcessor/processing/vectorClones.h"

namespace signalAnalyzer {

namespace {

bool isBlank(const std::complex<float> &z)
{
    return (z.real() == 0.0f) & (z.imag() == 0.0f);
}

// The first sample at or after `from` that is blank (or, with blank false, that carries signal),
// n when none is. Whole groups of samples are tested at once, so that the scan vectorizes; the
// group that holds the sample is then searched one by one.
RFC_WIDE_VECTOR_CLONES unsigned nextSample(const std::complex<float> *z, unsigned from, unsigned n,
                                           bool blank) noexcept
{
    constexpr unsigned group = 16;
    const float *parts = reinterpret_cast<const float *>(z);
    const unsigned wanted = blank ? 1u : 0u;
    unsigned i = from;
    for (; i + group <= n; i += group) {
        const float *g = parts + 2 * static_cast<std::size_t>(i);
        unsigned hits = 0;
        for (unsigned j = 0; j < group; ++j) {
            const unsigned isBlankSample = static_cast<unsigned>((g[2 * j] == 0.0f) & (g[2 * j + 1] == 0.0f));
            hits |= isBlankSample ^ wanted ^ 1u;
        }
        if (hits != 0)
            break;
    }
    while (i < n && isBlank(z[i]) != blank)
        ++i;
    return i;
}

} // namespace

SignalRunScan::SignalRunScan(SignalRuns &runs) : _runs(runs)
{
    _runs.clear();
}

void SignalRunScan::scan(const std::complex<float> *z, unsigned from, unsigned to)
{
    for (unsigned i = from; i < to;) {
        // The next sample where signal starts or ends.
        i = nextSample(z, i, to, _inSignal);
        if (i == to)
            break;
        if (_inSignal)
            _runs.emplace_back(_runStart, i);
        _runStart = i;
        _inSignal = !_inSignal;
    }
}

void SignalRunScan::finish(unsigned n)
{
    if (_inSignal)
        _runs.emplace_back(_runStart, n);
    _inSignal = false;
}

unsigned signalCount(const SignalRuns &runs, unsigned from, unsigned to) noexcept
{
    unsigned count = 0;
    for (const auto &run : runs) {
        const unsigned a = std::max(run.first, from);
        const unsigned b = std::min(run.second, to);
        count += b > a ? b - a : 0u;
    }
    return count;
}

double meanOfSum(double total, const SignalRuns &runs, unsigned from, unsigned to) noexcept
{
    const unsigned count = signalCount(runs, from, to);
    return count > 0 ? total / static_cast<double>(count) : 0.0;
}

} // namespace signalAnalyzer
