#include "dataProcessor/spectrum/spectrumPeaks.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "dataProcessor/processing/math/span.h"
#include "dataProcessor/processing/passRunner.h"
#include "dataProcessor/spectrum/kernels/spectrumSearch.h"
#include "dataProcessor/spectrum/parameterCalculator.h"

namespace signalAnalyzer {

void findPeaks(SpectrumParams &p, const float *P)
{
    const int size = p.spectrumSize;
    if (size <= 2 || p.peaks.rowCount() == 0)
        return;
    const int segments = std::max(40 / std::max(p.scanSteps, 1), 2);
    int L = std::max(size / segments, 6);
    if (size / L == 0)
        L = size;
    const float threshold = static_cast<float>(p.peakThreshold);
    const Span<const float> values(P, static_cast<std::size_t>(size));
    const float *q = P;
    const float *end = P + size;
    // No value of [scanned, above) exceeds the threshold: the segments in there hold no peak
    // and are passed over without a search. Found in one scan over the slice.
    long scanned = 0;
    long above = 0;
    bool searched = false;
    // The segments that start in a stretch of the slice are searched in its turn.
    runPass(values.size(), [&](std::size_t, std::size_t to) {
        while (!searched && q < P + to) {
            if (end - q < L) {
                L = static_cast<int>(end - q);
                if (L <= 2) {
                    searched = true;
                    break;
                }
            }
            const long at = q - P;
            if (at < scanned || at > above) {
                scanned = at;
                above = firstAbove(values, at, size, threshold);
            }
            if (above >= at + L) {
                q += L;
                continue;
            }
            const float *m = ParameterCalcBase::findPeak(q, L, p.peakThreshold, P);
            if (m && m + 1 < end && m[1] > m[0]) {
                q = m - 1;
                continue;
            }
            if (m && standsOutByTheExcursion(p, P, m))
                p.peaks.emplace_back(p.f0 + p.dF * static_cast<double>(m - P), static_cast<double>(*m));
            q += L;
        }
    });
}

bool standsOutByTheExcursion(const SpectrumParams &p, const float *P, const float *m)
{
    const float *end = P + p.spectrumSize;
    if (m > P && m[-1] > m[0])
        return false;
    if (m + 1 < end && m[1] > m[0])
        return false;
    if (!(p.peakExcursion > 1e-6))
        return true;
    // The excursion is in dB in every unit: a difference of dBm, a ratio of volts or watts.
    const bool linear = p.powerUnit == 1 || p.powerUnit == 2;
    const float excursion = static_cast<float>(p.peakExcursion);
    const float ratio =
        linear ? static_cast<float>(std::pow(10.0, p.peakExcursion / (p.powerUnit == 1 ? 20.0 : 10.0)))
               : 1.0f;
    const auto standsAbove = [&](float level) {
        return linear ? m[0] > level * ratio : m[0] - level > excursion;
    };
    // As many bins on either side: [lo, m) and (m, hi).
    const long w = p.excursionBins;
    const float *lo = (m - P) > w ? m - w : P;
    const float *hi = (end - m) > w ? m + w + 1 : end;
    const float *q = lo;
    if (m - lo >= 2) {
        while (q < m && !standsAbove(*q))
            ++q;
        if (q == m)
            return false;
    }
    if (hi - q < 2)
        return true;
    q = m + 1;
    while (q < hi && !standsAbove(*q))
        ++q;
    return q < hi;
}

} // namespace signalAnalyzer
