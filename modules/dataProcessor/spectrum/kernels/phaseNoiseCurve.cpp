/*
 * Converts one stretch of powers to decibels while carrying their running mean from call to call.
 */
#include "dataProcessor/spectrum/kernels/phaseNoiseCurve.h"

#include <cmath>

namespace signalAnalyzer {

void phaseNoiseCurve(Span<const float> power, Span<float> curve, std::size_t from, std::size_t to,
                     double reference, double &mean) noexcept
{
    double m = mean;
    for (std::size_t k = from; k < to; ++k) {
        const double v = power[k];
        curve[k] = static_cast<float>(10.0 * std::log10(v) + reference);
        // Powers 2, 4, 6 give means 2, 3, 4; dividing by k + 1 needs stretches in order from 0.
        m += (v - m) / static_cast<double>(k + 1);
    }
    mean = m;
}

} // namespace signalAnalyzer
