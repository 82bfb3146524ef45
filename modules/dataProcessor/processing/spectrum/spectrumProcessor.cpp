#include "dataProcessor/processing/spectrum/spectrumProcessor.h"

#include "mathHelpers.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace signalAnalyzer {

namespace {
// Below this IF the input is complex baseband.
constexpr double basebandIF = 0.001;
// An edge within this share of a bin of a bin's frequency stands on that bin.
constexpr double edgeSlack = 1e-6;
} // namespace

void SpectrumProcessor::setFrequencyRange(double fMin, double fMax, int scanSteps)
{
    _fMin = fMin;
    _fMax = fMax;
    _scanSteps = scanSteps;
}

bool SpectrumProcessor::curStepFrequencyWindow(double &lo, double &hi) const
{
    bool loIsRangeEdge = false;
    bool hiIsRangeEdge = false;
    return stepWindow(lo, hi, loIsRangeEdge, hiIsRangeEdge);
}

bool SpectrumProcessor::stepWindow(double &lo, double &hi, bool &loIsRangeEdge, bool &hiIsRangeEdge) const
{
    if (!_rightFreqMode) {
        // The step's band clipped to the range, moved to the IF.
        loIsRangeEdge = _RF - _stepHalfSpan <= _fMin;
        hiIsRangeEdge = _RF + _stepHalfSpan >= _fMax;
        const double a = std::max(_RF - _stepHalfSpan, _fMin);
        const double b = std::min(_RF + _stepHalfSpan, _fMax);
        lo = _IF + a - _RF;
        hi = _IF + b - _RF;
    } else {
        lo = _fMin;
        hi = isScanMode() ? _rightFreq - _stepHalfSpan : _fmaxFFT;
        loIsRangeEdge = true;
        hiIsRangeEdge = hi >= _fMax;
        hi = std::min(hi, _fMax);
    }
    return hi > lo;
}

void SpectrumProcessor::getBlockWindowIndexes(int &i0, int &i1) const
{
    i0 = 0;
    i1 = 0;
    double lo = 0.0;
    double hi = 0.0;
    bool loIsRangeEdge = false;
    bool hiIsRangeEdge = false;
    if (!stepWindow(lo, hi, loIsRangeEdge, hiIsRangeEdge) || !(_dF > 0.0))
        return;
    // The range's own edges are covered: the bin at or below its start, the bin at or above
    // its stop (a bin's worth of rounding must not cut a line standing by the edge).
    double a = loIsRangeEdge ? std::floor(lo / _dF + edgeSlack) : std::floor(lo / _dF + 0.5);
    double b = hiIsRangeEdge ? std::ceil(hi / _dF - edgeSlack) + 1.0 : std::floor(hi / _dF + 0.5);
    const int n = static_cast<int>(std::min<unsigned>(_fftSize, INT_MAX));
    // Edges beyond the transform's output end at its first or last bin. They are clamped
    // while still doubles: a range's edge may lie any number of bins away (an open range
    // ends at 1e21 Hz), far beyond what an int holds.
    if (_IF < basebandIF) {
        // Complex baseband: the FFT output has its halves swapped.
        if (n < 1)
            return;
        a += n / 2;
        b += n / 2;
        i0 = truncClamped<int>(coerce<double>(a, 0, n - 1));
        i1 = truncClamped<int>(coerce<double>(b, i0, n - 1));
    } else {
        // One-sided real FFT: bin 0 and the bin at N/2 are never published.
        if (n / 2 - 1 < 1)
            return;
        i0 = truncClamped<int>(coerce<double>(a, 1, n / 2 - 1));
        i1 = truncClamped<int>(coerce<double>(b, i0, n / 2 - 1));
    }
}

} // namespace signalAnalyzer
