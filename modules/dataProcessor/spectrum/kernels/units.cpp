/*
 * Rescales powers in place through vectorized loops, as voltages by way of a square root or as
 * powers by a factor alone.
 */
#include "dataProcessor/spectrum/kernels/units.h"

#include <cmath>

#include "dataProcessor/processing/vectorClones.h"

namespace signalAnalyzer {

namespace {

RFC_VECTOR_CLONES void toVoltsIn(float *data, unsigned n, float scale)
{
    // The scale applies after the root: 4 with scale 3 gives 6. A negative value would become NaN.
    for (unsigned i = 0; i < n; ++i)
        data[i] = std::sqrt(data[i]) * scale;
}

RFC_VECTOR_CLONES void toWattsIn(float *data, unsigned n, float scale)
{
    for (unsigned i = 0; i < n; ++i)
        data[i] = data[i] * scale;
}

} // namespace

void toVolts(Span<float> data, float scale) noexcept
{
    toVoltsIn(data.data(), static_cast<unsigned>(data.size()), scale);
}

void toWatts(Span<float> data, float scale) noexcept
{
    toWattsIn(data.data(), static_cast<unsigned>(data.size()), scale);
}

} // namespace signalAnalyzer
