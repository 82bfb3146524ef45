/*
 * Computes the envelope, the instantaneous frequency and plain sums over a range of samples, and
 * centres or converts values in place. The exported functions that sum pick a wide or a narrow
 * build by the CPU at run time, and both builds share one template per kind of pass. The running
 * sum travels in the caller's PassSum, so stretches must come in order and each but the last must
 * hold whole groups.
 */
#include "dataProcessor/demodulation/kernels/demodulatedValues.h"

#include "dataProcessor/processing/math/mathFunctions.h"
#include "dataProcessor/processing/vectorClones.h"
#include "mathHelpers.h"

namespace signalAnalyzer {

namespace {

// out[i] = value(i) for i in [from, to) and, in the same pass, those values added to sum, in
// vectors of `width` doubles (laneSums.h).
template <unsigned width, class Value>
RFC_CLONE_INLINE void valuesWithSum(std::size_t from, std::size_t to, float *out, Value value, PassSum &sum)
{
    // Resumes from the lanes the previous stretch left; keepIn below hands them back for the next
    // one.
    LaneRegisters<width> lanes(sum.lanes);
    std::size_t i = from;
    // Groups are counted from `from`, not from index 0. A stretch that isn't a multiple of the
    // group size puts its tail into rest, and the next stretch would then group its values
    // differently.
    for (; i + LaneSums::width <= to; i += LaneSums::width) {
        for (unsigned j = 0; j < LaneSums::width; ++j)
            out[i + j] = value(i + j);
        // Adds the floats as stored, after rounding, so the sum matches what a later pass over out
        // would find.
        lanes.add(out + i);
    }
    lanes.keepIn(sum.lanes);
    double rest = sum.rest;
    for (; i < to; ++i) {
        out[i] = value(i);
        rest += out[i];
    }
    sum.rest = rest;
}

// Groups values just as valuesWithSum does.
template <unsigned width>
RFC_CLONE_INLINE void sumOf(const float *x, std::size_t from, std::size_t to, PassSum &sum)
{
    LaneRegisters<width> lanes(sum.lanes);
    std::size_t i = from;
    for (; i + LaneSums::width <= to; i += LaneSums::width)
        lanes.add(x + i);
    lanes.keepIn(sum.lanes);
    double rest = sum.rest;
    for (; i < to; ++i)
        rest += x[i];
    sum.rest = rest;
}

template <unsigned width>
RFC_CLONE_INLINE void envelopesOf(const std::complex<float> *z, std::size_t from, std::size_t to, float *a,
                                  PassSum &sum)
{
    valuesWithSum<width>(
        from, to, a,
        [z](std::size_t i) { return static_cast<float>(2.0 * static_cast<double>(math::mod(z[i]))); }, sum);
}

// instantaneousFrequency written out so that the loop vectorizes: the same operations.
template <unsigned width>
RFC_CLONE_INLINE void instantaneousFrequenciesOf(const std::complex<float> *z, std::size_t from,
                                                 std::size_t to, double scale, float *f, PassSum &sum)
{
    // The standard lets an array of std::complex<float> be read as alternating real and imaginary
    // floats.
    const float *p = reinterpret_cast<const float *>(z);
    const auto frequency = [p, scale](std::size_t i) {
        const float re = p[2 * i];
        const float im = p[2 * i + 1];
        // Tiny samples count as zero too: parts near 1e-30 have squares below the float range, so
        // power is 0.
        const float power = re * re + im * im;
        // Differences run from the previous sample to the next, two intervals. With z[i] = 1 and
        // neighbours 0.1 rad to either side, dI is 2 sin 0.1 = 0.1997 and dR is 0, so step is
        // about 0.2 rad.
        const float dI = p[2 * i + 3] - p[2 * i - 1];
        const float dR = p[2 * i + 2] - p[2 * i - 2];
        const float step = (re * dI - im * dR) / power;
        // The division has already run, and its result is dropped when power is 0. Choosing a
        // value instead of branching keeps NaN out of the sum and the loop vectorizable.
        return static_cast<float>(static_cast<double>(power == 0.0f ? 0.0f : step) * scale);
    };
    valuesWithSum<width>(from, to, f, frequency, sum);
}

// Each pass built twice: for AVX-512 with eight doubles a vector, and as clones for AVX2 and the
// baseline with four.
RFC_TARGET_X86_64_V4 void sumPassWide(const float *x, std::size_t from, std::size_t to, PassSum &sum) noexcept
{
    sumOf<8>(x, from, to, sum);
}

RFC_VECTOR_CLONES void sumPassNarrow(const float *x, std::size_t from, std::size_t to, PassSum &sum) noexcept
{
    sumOf<4>(x, from, to, sum);
}

RFC_TARGET_X86_64_V4 void envelopePassWide(const std::complex<float> *z, std::size_t from, std::size_t to,
                                           float *a, PassSum &sum) noexcept
{
    envelopesOf<8>(z, from, to, a, sum);
}

RFC_VECTOR_CLONES void envelopePassNarrow(const std::complex<float> *z, std::size_t from, std::size_t to,
                                          float *a, PassSum &sum) noexcept
{
    envelopesOf<4>(z, from, to, a, sum);
}

RFC_TARGET_X86_64_V4 void frequencyPassWide(const std::complex<float> *z, std::size_t from, std::size_t to,
                                            double scale, float *f, PassSum &sum) noexcept
{
    instantaneousFrequenciesOf<8>(z, from, to, scale, f, sum);
}

RFC_VECTOR_CLONES void frequencyPassNarrow(const std::complex<float> *z, std::size_t from, std::size_t to,
                                           double scale, float *f, PassSum &sum) noexcept
{
    instantaneousFrequenciesOf<4>(z, from, to, scale, f, sum);
}

// Works in double and rounds once, on storing.
RFC_WIDE_VECTOR_CLONES void shiftAndScale(float *x, std::size_t n, double mean, double scale) noexcept
{
    for (std::size_t k = 0; k < n; ++k)
        x[k] = static_cast<float>((x[k] - mean) * scale);
}

// shiftAndScale with a scale of 1, by which a product is its factor exactly: the same values.
RFC_WIDE_VECTOR_CLONES void shift(float *x, std::size_t n, double mean) noexcept
{
    for (std::size_t k = 0; k < n; ++k)
        x[k] = static_cast<float>(x[k] - mean);
}

// The default case takes degree180 along with any value outside the enumerators.
float inPhaseUnit(float radians, PhaseUnit unit)
{
    switch (unit) {
    case PhaseUnit::radian:
        return radians;
    case PhaseUnit::degree:
        return UnitsConverter::radian2degree(radians);
    default:
        return UnitsConverter::radian2degree180(radians);
    }
}

} // namespace

// The wide build may run only behind this CPU check, since its instructions fault on a processor
// without them.
void addToSum(const float *x, std::size_t from, std::size_t to, PassSum &sum) noexcept
{
    (rfcCpuHasX86_64V4() ? sumPassWide : sumPassNarrow)(x, from, to, sum);
}

// A blank sample adds 0, so the total can be divided by the count of signal samples alone.
void envelopeWithSum(const std::complex<float> *z, std::size_t from, std::size_t to, float *a,
                     PassSum &sum) noexcept
{
    (rfcCpuHasX86_64V4() ? envelopePassWide : envelopePassNarrow)(z, from, to, a, sum);
}

// For samples dx apart, makeFmInput passes 1 / (2 pi 2 dx) as scale: at dx = 1e-6 s that is about
// 79577, and a step of 0.2 rad gives some 15915 Hz.
void frequenciesWithSum(const std::complex<float> *z, std::size_t from, std::size_t to, double scale,
                        float *f, PassSum &sum) noexcept
{
    (rfcCpuHasX86_64V4() ? frequencyPassWide : frequencyPassNarrow)(z, from, to, scale, f, sum);
}

// Needs from <= to, as the unsigned length would wrap. With mean 0.5 and scale 2, an envelope of
// 0.6 becomes 0.2.
void centreValues(float *x, std::size_t from, std::size_t to, double mean, double scale) noexcept
{
    if (scale == 1.0)
        shift(x + from, to - from, mean);
    else
        shiftAndScale(x + from, to - from, mean, scale);
}

// Converts in place, so each range must pass once only: a second call would take degrees for
// radians.
void toPhaseUnit(float *p, std::size_t from, std::size_t to, PhaseUnit unit) noexcept
{
    for (std::size_t i = from; i < to; ++i)
        p[i] = inPhaseUnit(p[i], unit);
}

} // namespace signalAnalyzer
