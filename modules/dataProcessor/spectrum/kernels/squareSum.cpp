/*
 * Adds in double onto the sum passed in, so consecutive pieces give the whole's result.
 */
#include "dataProcessor/spectrum/kernels/squareSum.h"

namespace signalAnalyzer {

void addSquares(Span<const float> w, double &sum) noexcept
{
    double square = sum;
    for (const float v : w)
        square += static_cast<double>(v) * static_cast<double>(v);
    sum = square;
}

} // namespace signalAnalyzer
