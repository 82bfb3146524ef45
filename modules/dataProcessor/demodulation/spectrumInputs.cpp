#include "dataProcessor/demodulation/spectrumInputs.h"

#include <algorithm>
#include <cstddef>

#include "dataProcessor/demodulation/demodulator.h"
#include "dataProcessor/demodulation/kernels/demodulatedValues.h"
#include "dataProcessor/processing/passRunner.h"

namespace signalAnalyzer {

namespace {

// 1 / (2 pi).
constexpr double cyclesPerRadian = 0.15915494309189535;

static_assert(passStretch % LaneSums::width == 0, "a pass's stretches hold whole groups of a sum's lanes");

// A pass that sums: its whole groups of LaneSums::width values stretch by stretch through the
// runner, then the rest, fewer than a group, at once.
template <class Kernel> void runSummingPass(std::size_t from, std::size_t to, Kernel &&kernel)
{
    const std::size_t whole = to > from ? from + (to - from) / LaneSums::width * LaneSums::width : from;
    runPass(from, whole, kernel);
    if (whole < to)
        kernel(whole, to);
}

// Centres the n values on the mean: x = (x - mean) * scale. The samples of a blanked block (zero
// baseband samples, no signal) become 0: centred with the rest they would put a step of the
// signal's whole mean level into the spectrum.
void centreOn(float *x, const SignalRuns &runs, unsigned n, double mean, double scale)
{
    forEachRun(
        runs, n,
        [x](unsigned from, unsigned to) {
            runPass(from, to, [x](std::size_t a, std::size_t b) { std::fill(x + a, x + b, 0.0f); });
        },
        [x, mean, scale](unsigned from, unsigned to) {
            runLongPassShared(from, to,
                              [=](std::size_t a, std::size_t b) { centreValues(x, a, b, mean, scale); });
        });
}

// centreOn the mean of x[from .. to) over the samples with signal; x must be 0 where z is blank.
void centre(float *x, const SignalRuns &runs, unsigned n, unsigned from, unsigned to)
{
    if (to <= from)
        return;
    PassSum sum;
    runSummingPass(from, to, [x, &sum](std::size_t a, std::size_t b) { addToSum(x, a, b, sum); });
    centreOn(x, runs, n, meanOfSum(sum.total(), runs, from, to), 1.0);
}

// The unwrapped phases of the n samples, 0 for the blank ones (no signal, no phase): each run of
// samples with signal goes to the unwrapper whole, which takes it in vector groups; the unwrapper
// passes over the blanks. The same values as unwrapping sample by sample.
void unwrapAroundBlanks(PhaseUnwrapper<float> &unwrapper, const float *phase, const SignalRuns &runs,
                        unsigned n, float *out)
{
    forEachRun(
        runs, n,
        [out](unsigned from, unsigned to) {
            runPass(from, to, [out](std::size_t a, std::size_t b) { std::fill(out + a, out + b, 0.0f); });
        },
        [&unwrapper, phase, out](unsigned from, unsigned to) {
            runPass(from, to, [&](std::size_t a, std::size_t b) {
                unwrapper.unwrap(static_cast<unsigned>(b - a), phase + a, out + a);
            });
        });
}

} // namespace

void findSignalRuns(const std::complex<float> *z, unsigned n, SignalRuns &runs)
{
    SignalRunScan scan(runs);
    runPass(n, [z, &scan](std::size_t from, std::size_t to) {
        scan.scan(z, static_cast<unsigned>(from), static_cast<unsigned>(to));
    });
    scan.finish(n);
}

void makeAmInput(const std::complex<float> *z, unsigned n, const SignalRuns &runs, float *a)
{
    PassSum sum;
    runSummingPass(0, n,
                   [z, a, &sum](std::size_t from, std::size_t to) { envelopeWithSum(z, from, to, a, sum); });
    const double level = meanOfSum(sum.total(), runs, 0, n);
    if (!(level > 0.0)) {
        std::fill(a, a + n, 0.0f);
        return;
    }
    centreOn(a, runs, n, level, 1.0 / level);
}

void makeFmInput(const std::complex<float> *z, unsigned n, double dx, const SignalRuns &runs, float *f)
{
    if (n < 3) {
        std::fill(f, f + n, 0.0f);
        return;
    }
    const double scale = cyclesPerRadian / (2.0 * dx);
    PassSum sum;
    runSummingPass(1, n - 1, [z, scale, f, &sum](std::size_t from, std::size_t to) {
        frequenciesWithSum(z, from, to, scale, f, sum);
    });
    const double mean = meanOfSum(sum.total(), runs, 1, n - 1);
    f[0] = f[1];
    f[n - 1] = f[n - 2];
    centreOn(f, runs, n, mean, 1.0);
}

void makePmInput(const std::complex<float> *z, unsigned n, const float *phases, const SignalRuns &runs,
                 PhaseUnwrapper<float> &unwrapper, PhaseUnit unit, float *p)
{
    const float *phase = phases;
    if (!phase) {
        phase = p;
        // Every sample's phase on its own: a long record's on every usable core.
        runLongPassShared(n, [z, p](std::size_t from, std::size_t to) {
            phasesOf(static_cast<unsigned>(to - from), z + from, p + from);
        });
    }
    // Blank samples have no phase: they do not pass the unwrapper, which stays continuous over
    // the samples that carry signal. The unwrapper may write over its input.
    unwrapAroundBlanks(unwrapper, phase, runs, n, p);
    centre(p, runs, n, 0, n);
    // The centred deviation goes into the phase unit: folding the absolute phase into 0..180
    // degrees would bend a deviation that crosses half a turn.
    if (unit != PhaseUnit::radian)
        runLongPassShared(n, [p, unit](std::size_t from, std::size_t to) { toPhaseUnit(p, from, to, unit); });
}

} // namespace signalAnalyzer
