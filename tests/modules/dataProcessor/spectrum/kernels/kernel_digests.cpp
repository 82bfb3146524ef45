// Prints a digest of the bits each per-bin and per-sample kernel, and a demodulator, write for
// fixed inputs, and the widest vector clone the processor takes. Run natively and under an
// emulated processor of another level (clones_test.cpp), the digests must agree: every clone
// rounds alike.

#include <cmath>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "dataProcessor/demodulation/demodulator.h"
#include "dataProcessor/demodulation/kernels/demodulatedValues.h"
#include "dataProcessor/processing/decimator.h"
#include "dataProcessor/processing/fft/halfLengthReal.h"
#include "dataProcessor/processing/fft/halvesCombined.h"
#include "dataProcessor/processing/fft/realForms.h"
#include "dataProcessor/processing/math/phaseUnwrapper.h"
#include "dataProcessor/processing/math/span.h"
#include "dataProcessor/processing/vectorClones.h"
#include "dataProcessor/spectrum/kernels/decibels.h"
#include "dataProcessor/spectrum/kernels/halfSpectra.h"
#include "dataProcessor/spectrum/kernels/heldSpectrum.h"
#include "dataProcessor/spectrum/kernels/powerPass.h"
#include "dataProcessor/spectrum/kernels/spectrumSearch.h"
#include "dataProcessor/spectrum/kernels/squareSum.h"
#include "dataProcessor/spectrum/kernels/units.h"
#include "dataProcessor/spectrum/kernels/windowing.h"
#include "dataProcessor/spectrum/parameterCalculator.h"

using namespace signalAnalyzer;

namespace {

using Complex = std::complex<float>;

// FNV-1a over the bytes of what a kernel wrote.
class Digest
{
public:
    // Hashes the values' memory as it lies, so results that compare equal but differ in bits, such
    // as 0.0 and -0.0, give different digests. T must have no padding bytes, whose contents would
    // enter the hash too.
    template <class T> void add(const std::vector<T> &values) { add(values.data(), values.size()); }
    template <class T> void add(const T *values, std::size_t n)
    {
        const auto *bytes = reinterpret_cast<const unsigned char *>(values);
        for (std::size_t i = 0; i < n * sizeof(T); ++i)
            m_value = (m_value ^ bytes[i]) * 1099511628211ull;
    }
    void print(const char *kernel, std::size_t n)
    {
        std::printf("%s %zu %016llx\n", kernel, n, static_cast<unsigned long long>(m_value));
        // Starts the next digest afresh: a line then depends only on what was added since the last
        // print, and a kernel that differs does not change the lines of those after it.
        m_value = 1469598103934665603ull;
    }

private:
    std::uint64_t m_value = 1469598103934665603ull;
};

// Asks for the widest level first. A processor of level x86-64-v4 also has AVX2, so the other
// order would report it as avx2.
const char *widestClone()
{
    if (rfcCpuHasX86_64V4())
        return "x86-64-v4";
    return rfcCpuHasAvx2() ? "avx2" : "baseline";
}

// A record of n samples: a strong tone, a weak one and a low pattern, and its Hann weights.
void record(std::size_t n, std::vector<float> &x, std::vector<float> &w)
{
    x.resize(n);
    w.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        // The pattern (i * 7919) % 101 steps by 41: 0, 41, 82, 22 and so on through all of 0 to
        // 100, which adds at most 0.01 to the tones.
        x[i] = static_cast<float>(0.5 * std::sin(0.3 * i) + 0.01 * std::sin(1.7 * i) +
                                  1e-4 * ((i * 7919) % 101));
        // Divided by n, not n - 1: the weight is 0 at sample 0, 1 at n / 2, and would reach 0
        // again only at n, one past the end.
        w[i] = static_cast<float>(
            0.5 - 0.5 * std::cos(2.0 * M_PI * static_cast<double>(i) / static_cast<double>(n)));
    }
}

// Runs each windowing kernel on the record, then the last passes of a real transform on bins made
// up from the windowed samples. It also fills bins with n / 2 + 1 values that the caller hands to
// the later kernels, so it has to run before them. n must be a multiple of 8 for the groups of
// eight to cover the record.
void windowsAndLastPasses(std::size_t n, const std::vector<float> &x, const std::vector<float> &w,
                          std::vector<Complex> &bins, Digest &d)
{
    std::vector<float> y(n);
    weightedCopy(Span<const float>(x.data(), n), Span<const float>(w.data(), n), Span<float>(y.data(), n));
    d.add(y);
    d.print("weightedCopy", n);
    std::vector<float> mirrored(n);
    // Only indices up to n / 2 are passed, yet all n outputs are digested; an element the kernel
    // did not write would enter as the 0 it was constructed with.
    mirroredWeights(x.data(), w.data(), n, 0, n / 2 + 1, mirrored.data());
    d.add(mirrored);
    d.print("mirroredWeights", n);
    // One buffer serves all the quarter and eighth layouts. Each call is given groups for the
    // whole record (1024 of four or 512 of eight for 4096 samples), and the digest is taken before
    // the next call overwrites it.
    std::vector<float> quarters(n);
    weightedQuarters(x.data(), w.data(), n, 0, n / 4, quarters.data());
    d.add(quarters);
    d.print("weightedQuarters", n);
    layOutQuarters(x.data(), n, 0, n / 4, quarters.data());
    d.add(quarters);
    d.print("layOutQuarters", n);
    weightedEighths(x.data(), w.data(), n, 0, n / 8, quarters.data());
    d.add(quarters);
    d.print("weightedEighths", n);
    layOutEighths(x.data(), n, 0, n / 8, quarters.data());
    d.add(quarters);
    d.print("layOutEighths", n);
    WindowMoments inOrder;
    windowWithMoments(Span<const float>(x.data(), n), Span<const float>(w.data(), n),
                      Span<float>(y.data(), n), inOrder);
    // The totals go into the digest beside the samples, because the order in which lanes are
    // summed can change a total while every windowed sample agrees.
    const double inOrderTotals[] = {inOrder.weightedTotal(), inOrder.squaresTotal()};
    d.add(y);
    d.add(inOrderTotals, 2);
    d.print("windowWithMoments", n);
    WindowMoments laidOut;
    // The range here runs to n, where weightedQuarters above takes n / 4 groups.
    windowWithMomentsQuarters(x.data(), w.data(), n, 0, n, quarters.data(), laidOut);
    const double laidOutTotals[] = {laidOut.weightedTotal(), laidOut.squaresTotal()};
    d.add(quarters);
    d.add(laidOutTotals, 2);
    d.print("windowWithMomentsQuarters", n);
    WindowMoments inEighths;
    windowWithMomentsEighths(x.data(), w.data(), n, 0, n, quarters.data(), inEighths);
    const double inEighthsTotals[] = {inEighths.weightedTotal(), inEighths.squaresTotal()};
    d.add(quarters);
    d.add(inEighthsTotals, 2);
    d.print("windowWithMomentsEighths", n);

    // No transform is run: the bins only need fixed, varied bits. Even samples of y become real
    // parts and odd ones imaginary parts, and the index wraps for the extra last bin, so with 4096
    // samples bin 2048 takes y[0] and y[1].
    bins.resize(n / 2 + 1);
    for (std::size_t i = 0; i <= n / 2; ++i)
        bins[i] = Complex(3.0f * y[(2 * i) % n], 2.0f * y[(2 * i + 1) % n]);
    // Both copies must be taken here, since binsFromHalfLength below rewrites bins in place.
    // halves drops the last bin and has n / 2 values; quads keeps all n / 2 + 1.
    std::vector<Complex> halves(bins.begin(), bins.end() - 1);
    std::vector<Complex> quads = bins;
    const HalfLengthTwiddles twiddles(static_cast<unsigned>(n));
    binsFromHalfLength(Span<Complex>(bins.data(), bins.size()), twiddles, 1, n / 4 + 1);
    binsFromHalfLengthRest(Span<Complex>(bins.data(), bins.size()));
    d.add(bins);
    d.print("binsFromHalfLength", n);
    const HalvesTwiddles halvesTwiddles(static_cast<unsigned>(n / 2));
    combineHalves(Span<Complex>(halves.data(), halves.size()), halvesTwiddles, 0, n / 4);
    d.add(halves);
    d.print("combineHalves", n);
    binsFromHalves(Span<Complex>(quads.data(), quads.size()), halvesTwiddles, twiddles, 0, n / 8 + 1);
    binsFromHalfLengthRest(Span<Complex>(quads.data(), quads.size()));
    d.add(quads);
    d.print("binsFromHalves", n);
    // Continues from the output of combineHalves, which is already digested, and treats its two
    // halves separately: for 4096 samples, bins 0 to 1023 and then 1024 to 2047.
    combineHalvesOfHalf(Span<Complex>(halves.data(), halves.size() / 2), halvesTwiddles, 0, n / 8);
    combineHalvesOfHalf(Span<Complex>(halves.data() + n / 4, halves.size() / 2), halvesTwiddles, 0, n / 8);
    d.add(halves);
    d.print("combineHalvesOfHalf", n);
}

// Each form of the power pass: powers or decibels, with and without calibration and each hold.
void powerPasses(const std::vector<Complex> &bins, std::size_t n, Digest &d)
{
    std::vector<float> factors(n);
    for (std::size_t i = 0; i < n; ++i)
        factors[i] = 1.0f + 0.001f * static_cast<float>(i % 17);
    // The form number is read as bits: 1 adds calibration factors, 2 adds held values, 4 selects
    // averaging. Forms 8 and 9 are the minimum hold, always with held values. Form 6, for example,
    // is an average hold with held values and no factors; form 9 is a minimum hold with factors.
    for (int form = 0; form < 10; ++form) {
        const bool minimum = form >= 8;
        std::vector<float> out(n);
        std::vector<float> held(n, 1e-9f);
        if (minimum) // some bins keep the held value, the others take the new one
            for (std::size_t i = 0; i < n; ++i)
                held[i] = i % 2 != 0 ? 1e-12f : 1e3f;
        PowerPassBins pass;
        pass.bins = Span<const Complex>(bins.data(), n);
        pass.gain = 3.7e-6f;
        pass.floor = 3.7e-16f;
        if (form & 1)
            pass.factors = Span<const float>(factors.data(), n);
        pass.hold = minimum ? HoldType::MinHold : (form & 4) ? HoldType::AvgHold : HoldType::MaxHold;
        if ((form & 2) || minimum)
            pass.held = Span<float>(held.data(), n);
        pass.out = Span<float>(out.data(), n);
        // Form 0 alone leaves powers in out; the other nine convert to decibels.
        pass.decibels = form != 0;
        pass.level = 12.5f;
        PowerPass result;
        powerPassStretch(pass, 0, n, result);
        // Has to follow the last stretch and precede the reading of total, largest and at.
        finishPowerPass(pass, result);
        d.add(out);
        d.add(held);
        d.add(&result.total, 1);
        d.add(&result.largest, 1);
        d.add(&result.at, 1);
        // Indexed by form, so the order and number of names must follow the loop above.
        const char *names[] = {
            "power",       "power/calibrated",       "dB/held",     "dB/calibrated/held",
            "dB/averaged", "dB/calibrated/averaged", "dB/avg-held", "dB/calibrated/avg-held",
            "dB/min-held", "dB/calibrated/min-held"};
        d.print(names[form], n);
    }
}

// n counts bins here, while w keeps the full length of the record. The decibels made first are
// also the input of toWatts and of the searches, so a difference in toDecibels shows in those
// lines as well.
void unitsHoldsAndSearches(const std::vector<Complex> &bins, std::size_t n, const std::vector<float> &w,
                           Digest &d)
{
    std::vector<float> power(n);
    // The small constant keeps each power above 0, so that it has a logarithm.
    for (std::size_t i = 0; i < n; ++i)
        power[i] = std::norm(bins[i]) * 1e-3f + 1e-12f;
    std::vector<float> decibels = power;
    toDecibels(Span<float>(decibels.data(), n), -3.0f);
    d.add(decibels);
    d.print("toDecibels", n);
    std::vector<float> volts = power;
    toVolts(Span<float>(volts.data(), n), 0.7f);
    d.add(volts);
    d.print("toVolts", n);
    std::vector<float> watts = decibels;
    toWatts(Span<float>(watts.data(), n), 0.7f);
    d.add(watts);
    d.print("toWatts", n);
    float largest = 0.0f;
    const double total = sumAndLargest(Span<const float>(power.data(), n), largest);
    double squares = 0.0;
    addSquares(Span<const float>(w.data(), w.size()), squares);
    d.add(&total, 1);
    d.add(&largest, 1);
    d.add(&squares, 1);
    d.print("sums", n);
    std::vector<float> combined = power;
    std::vector<float> held(n, 1e-5f);
    // The rules run in turn on the same two arrays, and each leaves its result in both. A power of
    // 2e-5 against a held 1e-5 becomes 2e-5 in both by the maximum, stays so by the minimum, and
    // is then averaged with itself.
    for (HoldType hold : {HoldType::MaxHold, HoldType::MinHold, HoldType::AvgHold})
        combineWithHeld(Span<float>(combined.data(), n), Span<float>(held.data(), n), hold);
    d.add(combined);
    d.add(held);
    d.print("combineWithHeld", n);
    std::vector<long> found;
    // Peaks are stored as indices, since addresses may differ from run to run. Only whole
    // stretches of 51 are searched: 2035 bins give 39 of them, and the last 46 bins are left out.
    for (std::size_t s = 0; s + 51 <= n; s += 51)
        found.push_back(ParameterCalcBase::findPeak(decibels.data() + s, 51, -200.0, decibels.data()) -
                        decibels.data());
    found.push_back(
        firstAbove(Span<const float>(decibels.data(), n), 0, static_cast<long>(n), decibels[n / 3]));
    d.add(found);
    d.print("peaks", n);
}

void iqHalves(std::size_t n, const std::vector<float> &x, const std::vector<float> &w,
              const std::vector<Complex> &bins, Digest &d)
{
    std::vector<Complex> iq(n);
    // Stepping by 3 visits every sample once, n being a power of two, so the imaginary parts hold
    // the real parts' values in another order.
    for (std::size_t i = 0; i < n; ++i)
        iq[i] = Complex(x[i], x[(i * 3) % n]);
    std::vector<float> a(n);
    std::vector<float> b(n);
    splitWindowed(Span<const Complex>(iq.data(), n), Span<const float>(w.data(), n), Span<float>(a.data(), n),
                  Span<float>(b.data(), n));
    d.add(a);
    d.add(b);
    d.print("splitWindowed", n);
    std::vector<float> quarterA(n);
    std::vector<float> quarterB(n);
    splitWindowedQuarters(iq.data(), w.data(), n, 0, n / 4, quarterA.data(), quarterB.data());
    d.add(quarterA);
    d.add(quarterB);
    d.print("splitWindowedQuarters", n);
    splitWindowedEighths(iq.data(), w.data(), n, 0, n / 8, quarterA.data(), quarterB.data());
    d.add(quarterA);
    d.add(quarterB);
    d.print("splitWindowedEighths", n);
    std::vector<Complex> A(n / 2 + 1);
    std::vector<Complex> B(n / 2 + 1);
    for (std::size_t i = 0; i <= n / 2; ++i) {
        A[i] = bins[i];
        // Bins in reverse order and halved, so that A and B differ and a mix-up of the two would
        // change the spectrum.
        B[i] = bins[n / 2 - i] * 0.5f;
    }
    std::vector<Complex> spectrum(n);
    // This call and the next each fill one half of spectrum, so the digest waits for both.
    combineUpperHalf(Span<const Complex>(A.data(), A.size()), Span<const Complex>(B.data(), B.size()),
                     Span<Complex>(spectrum.data(), n), 0, n / 2);
    combineLowerHalf(Span<const Complex>(A.data(), A.size()), Span<const Complex>(B.data(), B.size()),
                     Span<Complex>(spectrum.data(), n), 0, n / 2);
    d.add(spectrum);
    d.print("combineIqHalves", n);
}

// The demodulation's per-sample passes, and a demodulator's waveforms and readings over a few
// blocks of an AM and FM signal: its filter runs in eight lanes where the processor has AVX2.
void demodulation(std::size_t n, const std::vector<float> &x, Digest &d)
{
    std::vector<Complex> z(n + 1);
    for (std::size_t i = 0; i <= n; ++i)
        z[i] = std::polar(1.0f + 0.3f * std::sin(0.001f * static_cast<float>(i)),
                          0.02f * static_cast<float>(i % 977));
    std::vector<float> envelope(n);
    std::vector<float> frequencies(n);
    PassSum envelopeSum;
    PassSum frequencySum;
    envelopeWithSum(z.data(), 0, n, envelope.data(), envelopeSum);
    frequenciesWithSum(z.data(), 1, n, 1e6, frequencies.data(), frequencySum);
    // Values over sixty octaves: their sum in double rounds, so that the order of its lanes shows
    // (the sums of values within a few octaves are exact in any order).
    std::vector<float> spread(n);
    for (std::size_t i = 0; i < n; ++i)
        spread[i] = std::ldexp(x[i], static_cast<int>(i % 61) - 30);
    PassSum spreadSum;
    addToSum(spread.data(), 0, n, spreadSum);
    const double sums[] = {envelopeSum.total(), frequencySum.total(), spreadSum.total()};
    // Needs the sum from envelopeWithSum for the mean, and overwrites the envelope, so the digest
    // below covers the centred values.
    centreValues(envelope.data(), 0, n, sums[0] / static_cast<double>(n), 0.5);
    std::vector<float> phases(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(n));
    toPhaseUnit(phases.data(), 0, n, PhaseUnit::degree180);
    d.add(envelope);
    d.add(frequencies);
    d.add(sums, 3);
    d.add(phases);
    d.print("demodulatedValues", n);

    PhaseUnwrapper<float> unwrapper;
    std::vector<float> wrapped(n);
    // Wraps the ramp to within pi of 0: sample 8 is 2.96, but sample 9, 3.33, becomes about -2.95,
    // a jump for the unwrapper to undo.
    for (std::size_t i = 0; i < n; ++i)
        wrapped[i] = std::remainder(0.37f * static_cast<float>(i), 6.2831853f);
    std::vector<float> unwrapped(n);
    unwrapper.unwrap(static_cast<unsigned>(n), wrapped.data(), unwrapped.data());
    d.add(unwrapped);
    d.print("phaseUnwrapper", n);

    Decimator decimator;
    std::vector<float> decimated(n / 16);
    decimator.decimate(x.data(), static_cast<unsigned>(n), 32, decimated.data(),
                       static_cast<unsigned>(n / 16));
    d.add(decimated);
    d.print("decimator", n);

    Demodulator demodulator;
    demodulator.setPeriod(1e-6);
    demodulator.setIFbandwidth(2e4);
    demodulator.setCarrierFrequency(1e5);
    demodulator.setFilterTuningSamples(2048);
    demodulator.setCalcAMindex(true);
    demodulator.setCalcFrequencyDeviation(true);
    demodulator.setCalcPhaseDeviation(true);
    std::vector<float> waveforms(3 * n);
    // The four blocks go through one demodulator and end in a single digest, so a difference in
    // any block changes the line without telling which.
    for (unsigned block = 0; block < 4; ++block) {
        std::vector<float> signal(n);
        for (std::size_t i = 0; i < n; ++i) {
            // Time runs on across blocks, the second of 4096 samples starting at 4.096 ms, so the
            // signal has no break where blocks meet.
            const double t = 1e-6 * static_cast<double>(block * n + i);
            // A 100 kHz carrier, as set above, with 1 kHz amplitude modulation of depth 0.2 and
            // 1.5 kHz phase modulation of 0.5 rad, which is a peak frequency deviation of 750 Hz.
            signal[i] = static_cast<float>((1.0 + 0.2 * std::sin(2e3 * M_PI * t)) *
                                           std::cos(2e5 * M_PI * t + 0.5 * std::sin(3e3 * M_PI * t)));
        }
        demodulator.process(static_cast<unsigned>(n), signal.data());
        demodulator.getResult<ModulationType::AM>(waveforms.data());
        demodulator.getResult<ModulationType::FM>(waveforms.data() + n);
        demodulator.getResult<ModulationType::PM>(waveforms.data() + 2 * n);
        d.add(waveforms);
        d.add(demodulator.resultIQ());
        const double readings[] = {demodulator.getAMindex(), demodulator.getFrequencyDeviation(),
                                   demodulator.getPhaseDeviation()};
        d.add(readings, 3);
    }
    d.print("demodulator", n);
}

} // namespace

// Prints the clone, then the digests in a fixed order for both sizes, so two runs can be compared
// line by line. It judges nothing itself and returns 0 whatever the digests are.
int main()
{
    std::printf("clone %s\n", widestClone());
    Digest d;
    for (std::size_t n : {std::size_t(4096), std::size_t(65536)}) {
        std::vector<float> x;
        std::vector<float> w;
        std::vector<Complex> bins;
        record(n, x, w);
        windowsAndLastPasses(n, x, w, bins, d);
        iqHalves(n, x, w, bins, d);
        // Bin counts off every vector's width: the loops' tails.
        for (std::size_t count : {n / 2, n / 2 - 13})
            powerPasses(bins, count, d);
        // For 4096 samples this is 2035 bins, which leaves 3 over after lanes of 8 or of 16.
        unitsHoldsAndSearches(bins, n / 2 - 13, w, d);
        demodulation(n, x, d);
    }
    return 0;
}
