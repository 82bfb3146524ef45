#include "dataProcessor/spectrum/kernels/powerPass.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "dataProcessor/processing/math/floatVectors.h"
#include "dataProcessor/processing/vectorClones.h"
#include "dataProcessor/spectrum/kernels/decibels.h"
#include "dataProcessor/spectrum/kernels/heldSpectrum.h"
#include "dataProcessor/spectrum/kernels/spectrumSearch.h"

namespace signalAnalyzer {

namespace {

// The hold rules as the rules take them, of one bin or of eight at once: into value. (Through
// references: a vector returned by value would have an ABI of its own where AVX is not enabled.)
template <class Rule> RFC_CLONE_INLINE void holdBy(Rule rule, float &value, float held)
{
    value = rule(value, held);
}

RFC_CLONE_INLINE void holdBy(holdRule::Max, Floats8 &value, const Floats8 &held)
{
    value = value < held ? held : value;
}

RFC_CLONE_INLINE void holdBy(holdRule::Min, Floats8 &value, const Floats8 &held)
{
    value = held < value ? held : value;
}

// A bin's power, or eight, after its floor, its calibration factor (when calibrated) and the hold
// rule; of floats or of vectors of eight, which round alike.
template <bool calibrated, class Rule, class T>
RFC_CLONE_INLINE void floorCalibrationAndHold(T &v, const T &floor, const T &factor, const T &held)
{
    v = v < floor ? floor : v;
    if constexpr (calibrated) {
        v *= factor;
        v = v < floor ? floor : v;
    }
    if constexpr (Rule::holds)
        holdBy(Rule(), v, held);
}

// Power with its floor, the bins' calibration factors (when calibrated) and the hold rule of n
// bins, into out (and the held values).
template <bool calibrated, class Rule>
RFC_CLONE_INLINE void powerOfBins(const std::complex<float> *in, unsigned n, float gain, float floor,
                                  const float *factors, float *held, float *out)
{
    const float *f = reinterpret_cast<const float *>(in);
    for (unsigned i = 0; i < n; ++i) {
        float v = (f[2 * i] * f[2 * i] + f[2 * i + 1] * f[2 * i + 1]) * gain;
        floorCalibrationAndHold<calibrated, Rule>(v, floor, calibrated ? factors[i] : 1.0f,
                                                  Rule::holds ? held[i] : 0.0f);
        if (Rule::holds)
            held[i] = v;
        out[i] = v;
    }
}

// The same eight bins at a time, for the clones whose registers hold eight floats: the bins'
// real and imaginary parts are split by shuffles within the halves of the vectors, which leave
// bins 0, 1, 4, 5, 2, 3, 6, 7, and the powers go back in order with one more. The compiler's own
// split takes six shuffles where these take three. The same arithmetic, so the same bits.
template <bool calibrated, class Rule>
RFC_CLONE_INLINE void powerOfBinsInEights(const std::complex<float> *in, unsigned n, float gain, float floor,
                                          const float *factors, float *held, float *out)
{
    const float *f = reinterpret_cast<const float *>(in);
    const Floats8 gains = gain + Floats8{};
    const Floats8 floors = floor + Floats8{};
    unsigned i = 0;
    for (; i + 8 <= n; i += 8) {
        Floats8 a, b;
        std::memcpy(&a, f + 2 * i, sizeof a);
        std::memcpy(&b, f + 2 * i + 8, sizeof b);
        const Floats8 re = __builtin_shufflevector(a, b, 0, 2, 8, 10, 4, 6, 12, 14);
        const Floats8 im = __builtin_shufflevector(a, b, 1, 3, 9, 11, 5, 7, 13, 15);
        const Floats8 crossed = (re * re + im * im) * gains;
        Floats8 v = __builtin_shufflevector(crossed, crossed, 0, 1, 4, 5, 2, 3, 6, 7);
        Floats8 factor{}, kept{};
        if (calibrated)
            std::memcpy(&factor, factors + i, sizeof factor);
        if (Rule::holds)
            std::memcpy(&kept, held + i, sizeof kept);
        floorCalibrationAndHold<calibrated, Rule>(v, floors, factor, kept);
        if (Rule::holds)
            std::memcpy(held + i, &v, sizeof v);
        std::memcpy(out + i, &v, sizeof v);
    }
    powerOfBins<calibrated, Rule>(in + i, n - i, gain, floor, calibrated ? factors + i : nullptr,
                                  Rule::holds ? held + i : nullptr, out + i);
}

// Eight at a time where the clone's registers hold eight floats (groups of two) and the rule
// keeps floats (the average goes through doubles); else as the compiler vectorizes the loop.
template <unsigned groups, bool calibrated, class Rule>
RFC_CLONE_INLINE void powerOfRun(const std::complex<float> *in, unsigned n, float gain, float floor,
                                 const float *factors, float *held, float *out)
{
    if constexpr (groups == 2 && !std::is_same<Rule, holdRule::Average>::value)
        powerOfBinsInEights<calibrated, Rule>(in, n, gain, floor, factors, held, out);
    else
        powerOfBins<calibrated, Rule>(in, n, gain, floor, factors, held, out);
}

// groups: those of sumAndTop's lanes.
template <unsigned groups, bool calibrated, class Rule, bool decibels>
RFC_CLONE_INLINE void passOf(const PowerPassBins &b, unsigned from, unsigned to, PowerPass &pass)
{
    const std::complex<float> *in = b.bins.data();
    float *out = b.out.data();
    for (unsigned start = from; start < to; start += PowerPass::run) {
        const unsigned m = std::min(static_cast<unsigned>(PowerPass::run), to - start);
        powerOfRun<groups, calibrated, Rule>(in + start, m, b.gain, b.floor,
                                             calibrated ? b.factors.data() + start : nullptr,
                                             Rule::holds ? b.held.data() + start : nullptr, out + start);
        float top = 0.0f;
        if (start == 0) {
            pass.total += static_cast<double>(out[0]);
            sumAndTop<groups>(out + 1, m - 1, pass.total, top);
            pass.second = m > 1 ? out[1] : 0.0f;
        } else {
            sumAndTop<groups>(out + start, m, pass.total, top);
        }
        if (pass.largest < top) {
            pass.largest = top;
            pass.topRun = start;
            if (decibels) // its position, while the run still holds powers
                pass.at = firstEqual(out, std::max(start, 1u), start + m, top);
        }
        if (decibels) {
            // The total in double holds every power so far: finite, none of them is infinite or
            // NaN, and the conversion needs no test for them.
            if (std::isfinite(pass.total))
                toDecibelsRunOfFinite(out + start, m, b.level);
            else
                toDecibelsRun(out + start, m, b.level);
        }
    }
}

template <unsigned groups, bool calibrated, bool decibels>
RFC_CLONE_INLINE void passHeld(const PowerPassBins &b, HoldType hold, unsigned from, unsigned to,
                               PowerPass &pass)
{
    switch (hold) {
    case HoldType::MaxHold:
        return passOf<groups, calibrated, holdRule::Max, decibels>(b, from, to, pass);
    case HoldType::MinHold:
        return passOf<groups, calibrated, holdRule::Min, decibels>(b, from, to, pass);
    case HoldType::AvgHold:
        return passOf<groups, calibrated, holdRule::Average, decibels>(b, from, to, pass);
    default:
        return passOf<groups, calibrated, holdRule::Fresh, decibels>(b, from, to, pass);
    }
}

template <unsigned groups>
RFC_CLONE_INLINE void powerPassOf(const PowerPassBins &b, unsigned from, unsigned to, PowerPass &pass)
{
    const HoldType hold = b.held.empty() ? HoldType::Sample : b.hold;
    const bool calibrated = !b.factors.empty();
    if (b.decibels)
        return calibrated ? passHeld<groups, true, true>(b, hold, from, to, pass)
                          : passHeld<groups, false, true>(b, hold, from, to, pass);
    return calibrated ? passHeld<groups, true, false>(b, hold, from, to, pass)
                      : passHeld<groups, false, false>(b, hold, from, to, pass);
}

// Built for AVX-512 with the sums' sixteen lanes in one group, and as clones for AVX2 and the
// baseline with them in two (sumAndTop).
RFC_TARGET_X86_64_V4 void powerPassWide(const PowerPassBins &b, unsigned from, unsigned to, PowerPass &pass)
{
    powerPassOf<1>(b, from, to, pass);
}

RFC_VECTOR_CLONES void powerPassNarrow(const PowerPassBins &b, unsigned from, unsigned to, PowerPass &pass)
{
    powerPassOf<2>(b, from, to, pass);
}

RFC_VECTOR_CLONES unsigned firstEqualIn(const float *x, unsigned from, unsigned to, float v)
{
    return firstEqual(x, from, to, v);
}

} // namespace

void powerPassStretch(const PowerPassBins &bins, std::size_t from, std::size_t to, PowerPass &pass) noexcept
{
    (rfcCpuHasX86_64V4() ? powerPassWide : powerPassNarrow)(bins, static_cast<unsigned>(from),
                                                            static_cast<unsigned>(to), pass);
}

void finishPowerPass(const PowerPassBins &bins, PowerPass &pass) noexcept
{
    if (!bins.decibels && pass.largest > 0.0f)
        pass.at = firstEqualIn(bins.out.data(), std::max(pass.topRun, 1u),
                               static_cast<unsigned>(bins.out.size()), pass.largest);
}

} // namespace signalAnalyzer
