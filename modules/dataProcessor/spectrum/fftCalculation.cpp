#include "dataProcessor/spectrum/fftCalculation.h"

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

#include <pthread.h>
#include <time.h>

#include "dataProcessor/processing/blocks/blockAside.h"
#include "dataProcessor/processing/decimator.h"
#include "dataProcessor/processing/fft/transformHelpers.h"
#include "dataProcessor/processing/math/laneSums.h"
#include "dataProcessor/processing/math/mathFunctions.h"
#include "dataProcessor/processing/math/range.h"
#include "dataProcessor/processing/vectorClones.h"
#include "dataProcessor/processing/window/scaledWindow.h"
#include "dataProcessor/spectrum/parameterCalculator.h"
#include "dataProcessor/spectrum/phaseNoiseLeakage.h"
#include "engineNames.h"
#include "mathHelpers.h"
#include "measuringThreads.h"
#include "workPause.h"

namespace signalAnalyzer {

namespace {

// 10 log10 of a positive float to float precision, branch-free so that the compiler can
// vectorize it over a spectrum: exponent plus the atanh series of the mantissa scaled into
// [sqrt(1/2), sqrt(2)), ln m = 2 atanh t with t = (m - 1) / (m + 1). The series is a fit of
// four terms in t^2 over |t| <= 3 - 2 sqrt(2) (relative error 7e-10, far below the float's),
// with 10 / ln 10 taken into its coefficients: fewer operations than the plain series, whose
// count (not the one division) bounds the speed of a spectrum's conversion. Worst error 3.5e-5
// dB (at the largest floats, half a unit in the last place of the result), 3.6 units in the
// last place near 0 dB. NaN and infinity pass through; values below the smallest normal float
// read as that float.
inline float decibelsOfPositive(float x)
{
    const float y = std::max(x, FLT_MIN);
    std::uint32_t bits;
    std::memcpy(&bits, &y, sizeof bits);
    // The octave of y counted from sqrt(1/2): the mantissa keeps the rest of the bits.
    const std::int32_t e = static_cast<std::int32_t>(bits - 0x3f3504f3u) >> 23;
    bits -= static_cast<std::uint32_t>(e) << 23;
    float m;
    std::memcpy(&m, &bits, sizeof m);
    const float t = (m - 1.0f) / (m + 1.0f);
    const float s = t * t;
    constexpr float decibelsPerOctave = 3.0102999566398120f; // 10 log10(2)
    const float series = t * (8.6858896321f + s * (2.8953030047f + s * (1.7360854762f + s * 1.2996058415f)));
    const float result = static_cast<float>(e) * decibelsPerOctave + series;
    const bool finite = (x == x) & (x <= FLT_MAX);
    return finite ? result : x;
}

RFC_CLONE_INLINE void toDbmRun(float *data, unsigned n, float level)
{
    for (unsigned i = 0; i < n; ++i)
        data[i] = decibelsOfPositive(data[i]) + level;
}

RFC_VECTOR_CLONES void toDbm(float *data, unsigned n, float level)
{
    toDbmRun(data, n, level);
}

// The hold rules as the power pass applies them; Fresh holds nothing.
struct Fresh
{
    static constexpr bool holds = false;
    float operator()(float value, float) const { return value; }
};
struct MaxRule
{
    static constexpr bool holds = true;
    float operator()(float value, float held) const { return holdRules::maxHold(value, held); }
};
struct MinRule
{
    static constexpr bool holds = true;
    float operator()(float value, float held) const { return holdRules::minHold(value, held); }
};
struct AvgRule
{
    static constexpr bool holds = true;
    float operator()(float value, float held) const
    {
        return holdRules::avgHold(value, held, ParamHolder::averageWeight);
    }
};

// Power with its floor, the bins' calibration factors (when calibrated) and the hold rule of n
// bins, into out (and the held values).
template <bool calibrated, class Rule>
RFC_CLONE_INLINE void powerOfBins(const std::complex<float> *in, unsigned n, float gain, float floor,
                                  const float *factors, float *held, float *out)
{
    const Rule rule;
    const float *f = reinterpret_cast<const float *>(in);
    for (unsigned i = 0; i < n; ++i) {
        float v = (f[2 * i] * f[2 * i] + f[2 * i + 1] * f[2 * i + 1]) * gain;
        v = v < floor ? floor : v;
        if (calibrated) {
            v *= factors[i];
            v = v < floor ? floor : v;
        }
        if (Rule::holds) {
            v = rule(v, held[i]);
            held[i] = v;
        }
        out[i] = v;
    }
}

// Sum in double and the largest value above 0 (0 when none) of n values, in independent lanes
// so that neither forms one long dependency chain.
RFC_CLONE_INLINE void sumAndTop(const float *x, unsigned n, double &total, float &top)
{
    double sum[8] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    float lane[8] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    // Indexed from a pointer per group: an unsigned k + j might wrap, which would keep the
    // compiler from loading the group as one vector.
    unsigned k = 0;
    for (; k + 8 <= n; k += 8) {
        const float *g = x + k;
        for (unsigned j = 0; j < 8; ++j) {
            sum[j] += static_cast<double>(g[j]);
            lane[j] = lane[j] < g[j] ? g[j] : lane[j];
        }
    }
    for (; k < n; ++k) {
        sum[0] += static_cast<double>(x[k]);
        lane[0] = lane[0] < x[k] ? x[k] : lane[0];
    }
    float m = lane[0];
    double t = sum[0];
    for (unsigned j = 1; j < 8; ++j) {
        m = m < lane[j] ? lane[j] : m;
        t += sum[j];
    }
    total += t;
    top = m;
}

struct PowerPass
{
    double total = 0.0;   // sum of the n bin powers
    float largest = 0.0f; // largest power after bin 0 that exceeds 0; 0 when none
    unsigned at = 0;      // its first bin; 0 when none
    float second = 0.0f;  // the power of bin 1
};

// The first of x[from, to) for which hit is true, or to when none: groups of `lanes` values are
// tested at once, so that the search vectorizes.
template <unsigned lanes, class Index, class Hit>
RFC_CLONE_INLINE Index firstWhere(const float *x, Index from, Index to, Hit hit)
{
    Index k = from;
    for (; k + lanes <= to; k += lanes) {
        const float *g = x + k;
        int hits = 0;
        for (unsigned j = 0; j < lanes; ++j)
            hits |= hit(g[j]) ? 1 : 0;
        if (hits != 0)
            break;
    }
    while (k < to && !hit(x[k]))
        ++k;
    return k;
}

// The first of x[from, to) equal to v, or to when none.
RFC_CLONE_INLINE unsigned firstEqual(const float *x, unsigned from, unsigned to, float v)
{
    return firstWhere<8>(x, from, to, [v](float value) { return value == v; });
}

// One pass over the bins: their power with floor, calibration and hold, its total and the
// strongest bin after bin 0; with decibels, the powers are then written as dB above level. The
// bins go in short runs that stay in the first-level cache between the power loop, the loop of
// the total and the largest value, and the conversion.
template <bool calibrated, class Rule, bool decibels>
RFC_CLONE_INLINE PowerPass powerPassOf(const std::complex<float> *in, unsigned n, float gain, float floor,
                                       const float *factors, float *held, float *out, float level)
{
    constexpr unsigned run = 512;
    static_assert(passStretch % run == 0, "a stretch holds whole runs");
    PowerPass result;
    unsigned topRun = 0;
    for (unsigned start = 0; start < n; start += run) {
        // A called-off thread leaves the pass between stretches of runs (workPause.h); no
        // exception passes a clone (vectorClones.h).
        if (start % passStretch == 0 && workCalledOff())
            return result;
        const unsigned m = std::min(run, n - start);
        powerOfBins<calibrated, Rule>(in + start, m, gain, floor, calibrated ? factors + start : nullptr,
                                      Rule::holds ? held + start : nullptr, out + start);
        float top = 0.0f;
        if (start == 0) {
            result.total += static_cast<double>(out[0]);
            sumAndTop(out + 1, m - 1, result.total, top);
            result.second = m > 1 ? out[1] : 0.0f;
        } else {
            sumAndTop(out + start, m, result.total, top);
        }
        if (result.largest < top) {
            result.largest = top;
            topRun = start;
            if (decibels) // its position, while the run still holds powers
                result.at = firstEqual(out, std::max(start, 1u), start + m, top);
        }
        if (decibels)
            toDbmRun(out + start, m, level);
    }
    if (!decibels && result.largest > 0.0f)
        result.at = firstEqual(out, std::max(topRun, 1u), n, result.largest);
    return result;
}

template <bool calibrated, bool decibels>
RFC_CLONE_INLINE PowerPass powerPassHeld(const std::complex<float> *in, unsigned n, float gain, float floor,
                                         const float *factors, HoldType hold, float *held, float *out,
                                         float level)
{
    switch (hold) {
    case HoldType::MaxHold:
        return powerPassOf<calibrated, MaxRule, decibels>(in, n, gain, floor, factors, held, out, level);
    case HoldType::MinHold:
        return powerPassOf<calibrated, MinRule, decibels>(in, n, gain, floor, factors, held, out, level);
    case HoldType::AvgHold:
        return powerPassOf<calibrated, AvgRule, decibels>(in, n, gain, floor, factors, held, out, level);
    default:
        return powerPassOf<calibrated, Fresh, decibels>(in, n, gain, floor, factors, held, out, level);
    }
}

// factors null: no calibration; held null: no hold; decibels: the result in dB above level
// instead of power.
RFC_WIDE_VECTOR_CLONES PowerPass powerPass(const std::complex<float> *in, unsigned n, float gain, float floor,
                                           const float *factors, HoldType hold, float *held, float *out,
                                           bool decibels, float level)
{
    if (!held)
        hold = HoldType::Sample;
    if (decibels)
        return factors ? powerPassHeld<true, true>(in, n, gain, floor, factors, hold, held, out, level)
                       : powerPassHeld<false, true>(in, n, gain, floor, factors, hold, held, out, level);
    return factors ? powerPassHeld<true, false>(in, n, gain, floor, factors, hold, held, out, level)
                   : powerPassHeld<false, false>(in, n, gain, floor, factors, hold, held, out, level);
}

// x windowed by w into y (which may be x itself), with the sums of w^2 x and (w x)^2 over the n
// samples in double, each kind in LaneSums.
RFC_WIDE_VECTOR_CLONES void windowWithMoments(const float *x, const float *w, unsigned n, float *y,
                                              double &weighted, double &squares)
{
    LaneSums s1;
    LaneSums s2;
    static_assert(passStretch % LaneSums::width == 0, "a stretch holds whole groups");
    std::size_t i = 0;
    while (i + LaneSums::width <= n) {
        // A called-off thread leaves the pass between stretches (workPause.h), the sums unset;
        // otherwise they go on in the same order. No exception passes a clone (vectorClones.h).
        if (workCalledOff())
            return;
        const std::size_t stop = std::min<std::size_t>(n, i + passStretch);
        for (; i + LaneSums::width <= stop; i += LaneSums::width) {
            for (unsigned g = 0; g < 2; ++g) {
                Floats8 xf;
                Floats8 wf;
                std::memcpy(&xf, x + i + 8 * g, sizeof xf);
                std::memcpy(&wf, w + i + 8 * g, sizeof wf);
                const Doubles8 wd = __builtin_convertvector(wf, Doubles8);
                const Doubles8 v =
                    wd * __builtin_convertvector(xf, Doubles8); // exact: a product of two floats
                s1.sums[g] += wd * v;
                s2.sums[g] += v * v;
                // The float product is that exact product rounded once, as converting v would round it.
                const Floats8 yf = wf * xf;
                std::memcpy(y + i + 8 * g, &yf, sizeof yf);
            }
        }
    }
    double t1 = 0.0;
    double t2 = 0.0;
    for (; i < n; ++i) {
        const double wi = static_cast<double>(w[i]);
        const double yi = wi * static_cast<double>(x[i]);
        t1 += wi * yi;
        t2 += yi * yi;
        y[i] = static_cast<float>(yi);
    }
    weighted = s1.total(t1);
    squares = s2.total(t2);
}

RFC_WIDE_VECTOR_CLONES void applyWeights(float *x, const float *w, unsigned n)
{
    for (unsigned i = 0; i < n; ++i)
        x[i] *= w[i];
}

// x windowed by w into a separate array y.
RFC_WIDE_VECTOR_CLONES void weightedCopy(const float *__restrict x, const float *__restrict w, unsigned n,
                                         float *__restrict y)
{
    for (unsigned i = 0; i < n; ++i)
        y[i] = x[i] * w[i];
}

// Sum of the n values in double, and the largest of values 1 .. n-1 that exceeds 0 (0 when
// none does), in independent lanes so that neither forms one long dependency chain.
RFC_VECTOR_CLONES double sumAndLargest(const float *x, unsigned n, float &largest)
{
    double total = x[0];
    sumAndTop(x + 1, n - 1, total, largest);
    return total;
}

// The windowed real and imaginary parts of n complex samples. The outputs share no storage with
// the samples read (the caller may place them in the samples' own storage ahead of those read):
// said so, the loop vectorizes.
RFC_WIDE_VECTOR_CLONES void splitWindowed(const std::complex<float> *__restrict x, const float *__restrict w,
                                          unsigned n, float *__restrict a, float *__restrict b)
{
    const float *xf = reinterpret_cast<const float *>(x);
    for (std::size_t i = 0; i < n; ++i) {
        a[i] = xf[2 * i] * w[i];
        b[i] = xf[2 * i + 1] * w[i];
    }
}

// Bins k in [from, to) of the non-negative frequencies of a + j b from the half spectra A and B
// (as floats), into upper.
RFC_VECTOR_CLONES void combineUpper(const float *af, const float *bf, unsigned from, unsigned to,
                                    float *upper)
{
    for (unsigned k = from; k < to; ++k) {
        upper[2 * k] = af[2 * k] - bf[2 * k + 1];
        upper[2 * k + 1] = af[2 * k + 1] + bf[2 * k];
    }
}

// Bins h + k, k in [from, to) (1 <= from), of a + j b from the mirrored half spectra, into out[k].
RFC_VECTOR_CLONES void combineMirrored(const std::complex<float> *A, const std::complex<float> *B, unsigned h,
                                       unsigned from, unsigned to, std::complex<float> *out)
{
    for (unsigned k = from; k < to; ++k) {
        const std::complex<float> p = A[h - k];
        const std::complex<float> q = B[h - k];
        out[k] = std::complex<float>(p.real() + q.imag(), q.real() - p.imag());
    }
}

// The complex spectrum of a + j b from the half spectra A and B (n/2 + 1 bins each), negative
// frequencies first: out[m] holds bin (m + n/2) mod n.
void combineHalves(const std::complex<float> *A, const std::complex<float> *B, unsigned n,
                   std::complex<float> *out)
{
    const unsigned h = n / 2;
    const float *af = reinterpret_cast<const float *>(A);
    const float *bf = reinterpret_cast<const float *>(B);
    float *upper = reinterpret_cast<float *>(out + h); // bins 0 .. h-1
    forEachStretch(h, [&](std::size_t from, std::size_t to) {
        combineUpper(af, bf, static_cast<unsigned>(from), static_cast<unsigned>(to), upper);
    });
    // Bin h (the Nyquist bin) first, then bins h+1 .. n-1 from the mirrored halves.
    out[0] = std::complex<float>(A[h].real() - B[h].imag(), A[h].imag() + B[h].real());
    forEachStretch(h, [&](std::size_t from, std::size_t to) {
        combineMirrored(A, B, h, std::max(static_cast<unsigned>(from), 1u), static_cast<unsigned>(to), out);
    });
}

// The first of x[from, to) above threshold, or to when none.
RFC_WIDE_VECTOR_CLONES long firstAbove(const float *x, long from, long to, float threshold)
{
    return firstWhere<16>(x, from, to, [threshold](float value) { return value > threshold; });
}

// Fills n values; a paced thread pauses between stretches (workPause.h): the first fill of a
// long record's weights may fault in its pages, which costs a large part of a second.
void fillPaced(float *values, unsigned n, float value)
{
    constexpr unsigned stretch = 1u << 21;
    for (unsigned i = 0; i < n; i += std::min(stretch, n - i)) {
        pauseBeforeWork();
        std::fill(values + i, values + i + std::min(stretch, n - i), value);
    }
}

// Records from this many points on have their weights and half spectra made aside for the first
// result of a change (see WeightsRequest, BlockAside): below, they take a few milliseconds.
constexpr unsigned madeAsideFrom = 1u << 20;

// The storage of n points is made aside: on an unpaced measuring thread (the first result of a
// change), for a long record.
bool madeAside(unsigned n)
{
    return n >= madeAsideFrom && isMeasuringThread() && !workIsPaced();
}

double threadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// The n weights of a window: zeros over the first `blank` samples (when fewer than n), the window
// applied to ones over the rest; with the sum of their squares, and their mean and variance
// (math::stats) when a leading blank makes the window's gain and noise bandwidth those of all n
// weights (calcENBW): the spectra of one demodulation processor take them once, with the weights.
std::shared_ptr<const FFTcalc::WindowWeights>
makeWeights(const std::function<void(unsigned int, float *)> &apply, unsigned n, unsigned blank)
{
    auto weights = std::make_shared<FFTcalc::WindowWeights>();
    weights->values.alloc(n);
    float *w = weights->values.get();
    if (!w)
        return weights;
    fillPaced(w, blank, 0.0f);
    fillPaced(w + blank, n - blank, 1.0f);
    apply(n - blank, w + blank);
    pauseBeforeWork();
    double square = 0.0;
    forEachStretch(n, [w, &square](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i)
            square += static_cast<double>(w[i]) * static_cast<double>(w[i]);
    });
    weights->squareSum = square;
    if (blank > 0) {
        math::stats(n, w, weights->mean, weights->variance);
        weights->statsMade = true;
    }
    return weights;
}

} // namespace

// Window weights asked for, made on this thread or on a thread of their own while the record's
// blocks come (the weights of a long record take a second and more of one core: made on the
// processing thread before its first block, they held the acquisition up). The first use waits.
class FFTcalc::WeightsRequest
{
public:
    using Apply = std::function<void(unsigned int, float *)>;

    WeightsRequest(Apply apply, unsigned n, unsigned blank)
        : _state(std::make_shared<State>()), _apply(std::move(apply)), _n(n), _blank(blank)
    {
    }
    // A request nobody holds any more ends its making at its next stretch.
    ~WeightsRequest() { _state->abandoned = true; }
    WeightsRequest(const WeightsRequest &) = delete;
    WeightsRequest &operator=(const WeightsRequest &) = delete;

    void makeHere() { _state->finish(makeWeights(_apply, _n, _blank), 0.0); }

    void makeAside()
    {
        _aside = true;
        try {
            startMaking();
        } catch (const std::system_error &) {
            // No thread to be had: made here.
            _aside = false;
            makeHere();
        }
    }

private:
    void startMaking()
    {
        std::thread([state = _state, apply = _apply, n = _n, blank = _blank] {
            // Measuring work, counted with the transforms' helpers; its CPU time goes to the
            // thread that takes the weights.
            pthread_setname_np(pthread_self(), names::threads::transformHelper);
            enrolMeasuringThread();
            setWorkPause(nullptr, [state] { return state->abandoned.load(); });
            const double cpuBefore = threadCpuSeconds();
            std::shared_ptr<const WindowWeights> weights;
            try {
                // Their pages are made by their fill, on this one thread: more threads making
                // pages at once slow the acquisition and the processing beside them.
                const UntouchedBlocks madeByTheFill;
                weights = makeWeights(apply, n, blank);
            } catch (...) {
                // Called off, or no memory: the taker makes them itself and gets what that gives.
                weights = nullptr;
            }
            setWorkPause(nullptr);
            state->finish(std::move(weights), threadCpuSeconds() - cpuBefore);
        }).detach();
    }

public:
    // The weights once made; null when their making failed or was given up. A thread whose work
    // is called off leaves the wait (WorkCalledOff).
    std::shared_ptr<const WindowWeights> take()
    {
        std::unique_lock<std::mutex> lock(_state->mutex);
        while (!_state->done) {
            _state->made.wait_for(lock, std::chrono::milliseconds(10));
            if (_state->done)
                break;
            lock.unlock();
            leaveIfCalledOff();
            lock.lock();
        }
        bookHelperSeconds(std::exchange(_state->seconds, 0.0));
        return _state->weights;
    }

    // Made on a thread of its own.
    bool aside() const { return _aside; }
    // Made or being made, and not failed.
    bool usable() const
    {
        std::lock_guard<std::mutex> lock(_state->mutex);
        return !_state->done || _state->weights != nullptr;
    }

private:
    struct State
    {
        std::mutex mutex;
        std::condition_variable made;
        bool done = false;
        std::shared_ptr<const WindowWeights> weights;
        double seconds = 0.0;
        std::atomic<bool> abandoned{false};

        void finish(std::shared_ptr<const WindowWeights> w, double spent)
        {
            {
                std::lock_guard<std::mutex> lock(mutex);
                weights = std::move(w);
                seconds = spent;
                done = true;
            }
            made.notify_all();
        }
    };

    std::shared_ptr<State> _state;
    Apply _apply;
    unsigned _n;
    unsigned _blank;
    bool _aside = false;
};

namespace {

// The weights of a window for n samples with a leading blank, asked for: made at once, or
// aside (see WeightsRequest). The last weights asked for are kept while a calculation holds
// them, so that the spectra of one demodulation processor (and channels measured alike) make
// and hold them once; windows that are not plain functions are not shared.
std::shared_ptr<FFTcalc::WeightsRequest>
windowWeights(const std::function<void(unsigned int, float *)> &apply, unsigned n, unsigned blank, bool aside)
{
    using Function = void (*)(unsigned int, float *);
    if (blank >= n)
        blank = 0;
    const auto request = [&apply, n, blank, aside] {
        auto made = std::make_shared<FFTcalc::WeightsRequest>(apply, n, blank);
        if (aside)
            made->makeAside();
        else
            made->makeHere();
        return made;
    };
    const Function *function = apply.target<Function>();
    if (!function)
        return request();
    struct Shared
    {
        std::mutex mutex;
        std::weak_ptr<FFTcalc::WeightsRequest> last;
        Function function = nullptr;
        unsigned size = 0;
        unsigned blank = 0;
    };
    // Never destroyed: processor threads of an engine kept in a static object of the
    // program may still come here while the static objects are destroyed at exit.
    static Shared &shared = *new Shared();
    std::lock_guard<std::mutex> lock(shared.mutex);
    std::shared_ptr<FFTcalc::WeightsRequest> weights = shared.last.lock();
    if (weights && shared.function == *function && shared.size == n && shared.blank == blank &&
        weights->usable())
        return weights;
    weights = request();
    shared.last = weights;
    shared.function = *function;
    shared.size = n;
    shared.blank = blank;
    return weights;
}

} // namespace

FFTcalc::FFTcalc(Logger &logger)
    : _logger(logger), _applyWindow(&ScaledWindowInfo<float>::applyWindowHamming),
      _applyWindowComplex(&ScaledWindowInfo<std::complex<float>>::applyWindowHamming)
{
}

FFTcalc::~FFTcalc()
{
    resetFFT();
}

void FFTcalc::resetFFT()
{
    _processor.reset();
    _fftOut.reset();
    _fftDone = false;
}

void FFTcalc::setComplex()
{
    _complex = true;
}

void FFTcalc::setDBref(double power)
{
    if (power > 0.0) {
        _dBref = power;
        setRefenece();
    }
}

void FFTcalc::setRefrenceOffset(double offset)
{
    _referenceOffset = offset;
    setRefenece();
}

void FFTcalc::setAttenuation(double attenuation)
{
    _attenuation = attenuation;
    setRefenece();
}

void FFTcalc::setRefenece()
{
    _spectrumParams->referenceDbm = _referenceOffset + _attenuation - 10.0 * std::log10(_dBref);
}

void FFTcalc::setHoldType(HoldType h)
{
    _holder.setHoldType(h);
    _held.clear();
    _spectrumParams->holdActive = (h != HoldType::Sample);
}

void FFTcalc::setPeriod(double dt)
{
    _spectrumParams->dF = 1.0 / (static_cast<double>(size()) * dt);
}

void FFTcalc::setSize(unsigned n, float *buffer)
{
    if (!buffer)
        throw std::bad_alloc();
    if (n == size())
        return;
    resetFFT();
    _complexAsReal = false;
    _halfI.reset();
    _halfQ.reset();
    _halfIAside.reset();
    _halfQAside.reset();
    if (_complex && n >= 4) {
        // The output takes the storage of each block (transformAsReal): only the half
        // spectra are kept.
        _processor.setSize(n);
        if (madeAside(n)) {
            // The first result of a change: made while the record's blocks come (blockAside.h).
            _halfIAside = std::make_unique<BlockAside<std::complex<float>>>(n / 2 + 1);
            _halfQAside = std::make_unique<BlockAside<std::complex<float>>>(n / 2 + 1);
        } else {
            _halfI.alloc(n / 2 + 1);
            _halfQ.alloc(n / 2 + 1);
            if (!_halfI.get() || !_halfQ.get())
                throw std::bad_alloc();
        }
        _complexAsReal = true;
    } else if (_complex) {
        _fftOut.alloc(n);
        _processor.setSizeComplex(n);
    } else {
        // A released output is taken by the first block (calcBlock), so that calculations that
        // take turns do not all hold one from the start.
        if (!_outputReleased)
            _fftOut.alloc(n / 2 + 1);
        _processor.setSize(n);
    }
    _spectrumParams->size = n;
    _windowChanged = true;
    _weightsValid = false;
    // The weights of the former size are not used again.
    _weights.reset();
    _weightsRequest.reset();
}

void FFTcalc::setScaledWindow(int w)
{
    if (w < 0 || w >= scaledWindowCount)
        return;
    if (w != _spectrumParams->window)
        _windowChanged = true;
    _spectrumParams->window = w;
    _applyWindow = ScaledWindowInfo<float>().at(w).apply;
    _applyWindowComplex = ScaledWindowInfo<std::complex<float>>().at(w).apply;
    _weightsValid = false;
    _weightsRequest.reset();
}

void FFTcalc::setLeadingBlank(unsigned n)
{
    if (n == _leadingBlank)
        return;
    _leadingBlank = n;
    _weightsValid = false;
    _weightsRequest.reset();
    _windowChanged = true;
}

void FFTcalc::requestWeights()
{
    // An unpaced measuring thread (the first result of a change) has them made aside while the
    // record's blocks come; a paced one makes them itself, between its pauses.
    const bool aside = madeAside(size());
    _weightsRequest = windowWeights(_applyWindow, size(), _leadingBlank, aside);
}

void FFTcalc::updateWeights()
{
    if (!_weightsRequest)
        requestWeights();
    std::shared_ptr<const WindowWeights> weights = _weightsRequest->take();
    if (!weights) {
        // Their making aside failed or was given up: made here, where a failure is reported.
        _weightsRequest = windowWeights(_applyWindow, size(), _leadingBlank, false);
        weights = _weightsRequest->take();
    }
    if (!weights || !weights->values.get())
        throw std::bad_alloc();
    _weights = std::move(weights);
    _weightSquareSum = _weights->squareSum;
    _weightsValid = true;
}

const float *FFTcalc::weights() const
{
    return _weights ? _weights->values.get() : nullptr;
}

void FFTcalc::calcBlock(FFTWbuffer<float> buffer)
{
    const unsigned n = size();
    if (n == 0 || buffer.size() < n || !_processor.ok() || _complex)
        return;
    if (!_weightsValid) {
        updateWeights();
        pauseBeforeWork();
    }
    _fftOut.alloc(n / 2 + 1);
    const float *x = buffer.get();
    const float *w = _weights->values.get();
    // An in-place transform gets the windowed samples straight in the storage of its bins: the
    // block is read once and the transform works in one array.
    float *windowed = _processor.inPlace() ? reinterpret_cast<float *>(_fftOut.get()) : buffer.get();
    if (meanSquareWanted()) {
        _spectrumParams->blockMeanSquare = windowWithMeanSquare(x, w, n, windowed);
    } else {
        // In stretches: a called-off thread leaves the pass between them (workPause.h).
        forEachStretch(n, [&](std::size_t from, std::size_t to) {
            const auto m = static_cast<unsigned>(to - from);
            if (windowed == x)
                applyWeights(windowed + from, w + from, m);
            else
                weightedCopy(x + from, w + from, m, windowed + from);
        });
    }
    _processor.process(windowed, _fftOut.get());
    _fftDone = true;
}

bool FFTcalc::meanSquareWanted() const
{
    if (!_calculators)
        return false;
    return std::any_of(_calculators->begin(), _calculators->end(),
                       [](const ParameterCalcBase *c) { return c->usesBlockMeanSquare(); });
}

double FFTcalc::windowWithMeanSquare(const float *x, const float *w, unsigned n, float *y) const
{
    // Weighted by the squared window, like the summed bin powers of the spectrum, so that
    // the ends of a record of a few periods count as little there as here; about the
    // weighted mean, which is what the spectrum's 0 Hz bin would hold. One pass: the
    // weighted sums of x and x^2 (in double, from exact products) give the moments about
    // the mean; the sum of the squared weights is the window's own.
    double weighted = 0.0;
    double squares = 0.0;
    windowWithMoments(x, w, n, y, weighted, squares);
    leaveIfCallOffSeen();
    const double weight = _weightSquareSum;
    if (!(weight > 0.0))
        return 0.0;
    const double mean = weighted / weight;
    return std::max(squares / weight - mean * mean, 0.0);
}

void FFTcalc::calcBlock(FFTWbuffer<std::complex<float>> buffer)
{
    const unsigned n = size();
    if (n == 0 || buffer.size() < n || !_processor.ok() || !_complex)
        return;
    if (!_weightsValid)
        updateWeights();
    std::complex<float> *x = buffer.get();
    const float *w = _weights->values.get();
    if (_complexAsReal) {
        takeHalves();
        transformAsReal(x, w, n);
        takeOutput(std::move(buffer), n);
        _fftDone = true;
        return;
    }
    for (unsigned i = 0; i < n; ++i)
        x[i] *= w[i];
    _processor.process(x, _fftOut.get());
    // Negative frequencies first: bin k holds the offset (k - N/2) dF.
    std::complex<float> *out = _fftOut.get();
    std::swap_ranges(out, out + n / 2, out + n / 2);
    _fftDone = true;
}

void FFTcalc::takeHalves()
{
    if (_halfIAside) {
        _halfI = _halfIAside->take();
        _halfIAside.reset();
    }
    if (_halfQAside) {
        _halfQ = _halfQAside->take();
        _halfQAside.reset();
    }
    if (!_halfI.get() || !_halfQ.get())
        throw std::bad_alloc();
}

void FFTcalc::transformAsReal(std::complex<float> *x, const float *w, unsigned n)
{
    // z = a + j b with a, b real: Z[k] = A[k] + j B[k], and for the upper half
    // Z[n - k] = conj(A[k]) + j conj(B[k]), A and B the half spectra of a and b. The samples
    // are read once, so their storage takes the spectrum: a record is held no more than twice
    // (its samples and the half spectra) on its way through.
    if (_processor.inPlace()) {
        float *a = reinterpret_cast<float *>(_halfI.get());
        float *b = reinterpret_cast<float *>(_halfQ.get());
        forEachStretch(n, [&](std::size_t from, std::size_t to) {
            splitWindowed(x + from, w + from, static_cast<unsigned>(to - from), a + from, b + from);
        });
        _processor.process(a, _halfI.get());
        _processor.process(b, _halfQ.get());
    } else {
        // a in the samples' own first n floats, b in the storage of A until B is made.
        float *a = reinterpret_cast<float *>(x);
        float *b = reinterpret_cast<float *>(_halfI.get());
        splitWindowedOverSamples(x, w, n, b);
        _processor.process(b, _halfQ.get());
        _processor.process(a, _halfI.get());
    }
    combineHalves(_halfI.get(), _halfQ.get(), n, x);
}

void FFTcalc::splitWindowedOverSamples(std::complex<float> *x, const float *w, unsigned n, float *b)
{
    // Sample i's real part goes to float i of the storage, which lies before the floats
    // 2i and 2i + 1 that hold the sample: a stretch [i, i + len) with len <= i writes only
    // floats that it does not read and that no later stretch reads. The first stretch is
    // read from a copy.
    float *a = reinterpret_cast<float *>(x);
    constexpr unsigned headSamples = 1024;
    const unsigned head = std::min(n, headSamples);
    std::complex<float> first[headSamples];
    std::copy(x, x + head, first);
    splitWindowed(first, w, head, a, b);
    for (unsigned i = head; i < n;) {
        // At most a stretch at a time: a called-off thread leaves the pass between them.
        leaveIfCalledOff();
        const unsigned len = std::min({i, n - i, static_cast<unsigned>(passStretch)});
        splitWindowed(x + i, w + i, len, a + i, b + i);
        i += len;
    }
}

void FFTcalc::takeOutput(FFTWbuffer<std::complex<float>> &&block, unsigned n)
{
    // The block's storage holds the spectrum now; the previous output's storage goes back.
    // A longer block keeps its storage and lends its first n values.
    if (block.size() == n) {
        _fftOut = std::move(block);
        return;
    }
    _fftOut.alloc(n);
    std::copy(block.get(), block.get() + n, _fftOut.get());
}

void FFTcalc::releaseBlockOutput()
{
    // The spectrum of a complex block lives in that block's storage, which the next block
    // brings again: released once read, so that a record does not stay held in full while
    // the next one is acquired. A released output of a real block is taken again by the next.
    if (_complexAsReal || _outputReleased)
        _fftOut.reset();
}

template <> void FFTcalc::setFFTscaleFactor<float>(double)
{
    // The calibration is applied bin by bin (updateBinCalibration), at each bin's frequency.
    _calibrateBlock = true;
    _spectrumParams->fftScale = 2.0;
}

template <> void FFTcalc::setFFTscaleFactor<std::complex<float>>(double)
{
    _calibrateBlock = false;
    // The baseband of a tone of amplitude A has magnitude A/2; its power is that of the
    // real signal, A^2/2, twice |z|^2: levels agree with the RF spectrum.
    _spectrumParams->fftScale = 2.0;
}

void FFTcalc::setStartStopIndexes(int i0, int i1)
{
    _i0 = i0;
    _i1 = i1;
    _spectrumParams->spectrumSize = std::max(i1 - i0, 0);
    _spectrumParams->f0 = _spectrumParams->freqShift + i0 * _spectrumParams->dF;
}

void FFTcalc::setFrequencyWindow(int i0, int i1)
{
    setStartStopIndexes(i0, i1);
    calcDecimationFactor();
    if (_windowChanged)
        calcENBW();
    updateBinCalibration();
}

void FFTcalc::setTuner(Tuner &&tuner)
{
    _tuner = std::move(tuner);
    if (_spectrumParams)
        _spectrumParams->binCalibration.clear();
}

void FFTcalc::updateBinCalibration()
{
    SpectrumParams &p = *_spectrumParams;
    std::vector<float> &factors = p.binCalibration;
    if (!p.useCalibration || !_calibrateBlock || _tuner.coefficients().empty() || _fftOut.size() == 0) {
        factors.clear();
        return;
    }
    // A single-step measurement keeps its grid from block to block; a scan moves it every step.
    if (factors.size() == _fftOut.size() && _calibratedShift == p.freqShift && _calibratedDF == p.dF)
        return;
    // 10^(dB / 10) as a float exponential: a scan recomputes every bin at each step.
    constexpr double dbToNaturalLog = 0.23025850929940458; // ln(10) / 10
    factors.resize(_fftOut.size());
    // Marked stale first: a called-off thread leaves them between stretches (workPause.h).
    _calibratedDF = 0.0;
    forEachStretch(factors.size(), [&](std::size_t from, std::size_t to) {
        for (std::size_t j = from; j < to; ++j) {
            const double db = _tuner.getCoefficient(p.freqShift + static_cast<double>(j) * p.dF);
            factors[j] = db == 0.0 ? 1.0f : std::exp(static_cast<float>(db * dbToNaturalLog));
        }
    });
    _calibratedShift = p.freqShift;
    _calibratedDF = p.dF;
}

void FFTcalc::calcDecimationFactor()
{
    SpectrumParams &p = *_spectrumParams;
    if (p.displayBlockSize == 0)
        return;
    int i0 = _i0;
    int i1 = _i1;
    const double rangePoints = std::trunc((p.range() - p.dF) / p.dF);
    if (p.scanStep == 0)
        p.decimation =
            static_cast<int>(decimationFactor(truncClamped<unsigned>(rangePoints), p.displayBlockSize));
    // The display decimator draws the extremes of every group of bins at the group's start: the
    // slice that ends the range reaches a group further, so that its last point stands at or
    // beyond the range's stop.
    const bool endsTheRange = p.scanSteps <= 1 || p.scanStep == p.scanSteps - 1;
    if (endsTheRange && p.decimation > 1 && i1 > i0 && i1 < outputLimit())
        i1 = static_cast<int>(std::min<long>(static_cast<long>(i1) + p.decimation - 1, outputLimit()));
    const long n = static_cast<long>(i1) - i0;
    if (p.scanSteps > 1 && n > 0) {
        const int d = p.decimation;
        if (!(rangePoints <= static_cast<double>(n)) && d > 1) {
            if (p.scanStep > 0) {
                const int k = truncClamped<int>((p.f0 - _nextFrequency + epsilon()) / p.dF);
                if (k < d)
                    i0 -= k;
            }
            long m = static_cast<long>(i1) - i0;
            m = static_cast<long>(d) * ((d + m - 1) / d);
            if ((m / d) % 2 != 0)
                m += d;
            i1 = static_cast<int>(std::min<long>(static_cast<long>(i0) + m, INT_MAX));
        }
    } else if (n % 2 != 0) {
        i1 += 1;
    }
    setStartStopIndexes(i0, i1);
    _nextFrequency = p.f0 + p.dF * (i1 - i0);
}

long FFTcalc::outputLimit() const
{
    // A real transform publishes no bin from N/2 on (they mirror those below); before a size is
    // set, no bound.
    if (size() == 0)
        return std::numeric_limits<long>::max();
    return static_cast<long>(_complex ? size() : size() / 2);
}

void FFTcalc::calcENBW()
{
    SpectrumParams &p = *_spectrumParams;
    const unsigned limit = 65536;
    unsigned n = _complex ? std::min<unsigned>(limit, static_cast<unsigned>(std::max(p.spectrumSize, 0)))
                          : std::min(limit, size());
    if (_leadingBlank > 0 && _leadingBlank < size()) {
        // The gain and noise bandwidth of the window as applied, zeros included.
        if (!_weightsValid)
            updateWeights();
        n = size();
    }
    if (n <= 1)
        return;
    double mean = 0.0;
    double variance = 0.0;
    if (_weightsValid && _weights && _weights->values.size() == n) {
        // The block's own weights are this window of the same length; a long record's made
        // their statistics with them.
        if (_weights->statsMade) {
            mean = _weights->mean;
            variance = _weights->variance;
        } else {
            math::stats(n, _weights->values.get(), mean, variance);
        }
    } else {
        std::vector<float> ones(n, 1.0f);
        _applyWindow(n, ones.data());
        math::stats(n, ones.data(), mean, variance);
    }
    p.coherentPowerGainDb = 20.0 * std::log10(mean);
    p.enbwDb = 10.0 * std::log10(variance / (mean * mean) + 1.0);
    _windowChanged = false;
}

std::size_t FFTcalc::storageBytes() const
{
    const std::size_t bins = std::size_t(_fftOut.size()) + _halfI.size() + _halfQ.size();
    const std::size_t weights = _weights ? _weights->values.size() : 0;
    return bins * sizeof(std::complex<float>) +
           (weights + _held.capacity() + _scratch.capacity()) * sizeof(float);
}

bool FFTcalc::sliceValid() const
{
    const int n = _spectrumParams->spectrumSize;
    return size() > 1 && n > 1 && _i0 >= 0 &&
           static_cast<long>(_i0) + n <= static_cast<long>(_fftOut.size()) && _fftOut.get() != nullptr;
}

void FFTcalc::calcSpectrum()
{
    if (!_fftDone)
        return;
    _scratch.resize(static_cast<std::size_t>(std::max(_spectrumParams->spectrumSize, 0)));
    calcSpectrum(_scratch.data());
}

void FFTcalc::calcSpectrum(float *out)
{
    if (!sliceValid())
        return;
    const unsigned n = static_cast<unsigned>(_spectrumParams->spectrumSize);
    if (!dbmSpectrumInOnePass(_fftOut.get() + _i0, n, out)) {
        calcPowerSpectrum(_fftOut.get() + _i0, n, out);
        processSpectrum(out);
        convertSpectrumUnits(out, n);
    }
    calcPeaks(out);
    _fftDone = false;
    releaseBlockOutput();
}

bool FFTcalc::dbmSpectrumInOnePass(const std::complex<float> *in, unsigned n, float *out)
{
    SpectrumParams &p = *_spectrumParams;
    const bool holding = _holder.holdType() != HoldType::Sample;
    const bool powerRead = p.phaseNoiseOn || powerSpectrumRead();
    if (p.powerUnit != 0 || p.skipCarrier || powerRead || n < 2 || (holding && _held.size() != n))
        return false;
    const double gain = p.fftGain();
    const std::vector<float> &factors = p.binCalibration;
    const bool calibrated =
        !factors.empty() && _i0 >= 0 && static_cast<std::size_t>(_i0) + n <= factors.size();
    const float level = static_cast<float>(p.referenceDbm - p.coherentPowerGainDb);
    const PowerPass pass = powerPass(in, n, static_cast<float>(gain), static_cast<float>(gain * 1e-10),
                                     calibrated ? factors.data() + _i0 : nullptr, _holder.holdType(),
                                     holding ? _held.data() : nullptr, out, true, level);
    leaveIfCallOffSeen();
    p.blockPower = pass.total;
    // As calcPowerSpectrum and processSpectrum find them: the first strongest bin above 0
    // after bin 0 (-1 when none, whose power is then that of bin 1).
    const bool found = pass.largest > 0.0f;
    p.peakIndex = found ? static_cast<int>(pass.at) : -1;
    notePeakPower(found ? pass.largest : pass.second);
    runCalculators(nullptr);
    noteCalculatedFrequency();
    return true;
}

bool FFTcalc::powerSpectrumRead() const
{
    return _calculators && std::any_of(_calculators->begin(), _calculators->end(),
                                       [](const ParameterCalcBase *c) { return c->readsPowerSpectrum(); });
}

void FFTcalc::runCalculators(const float *power)
{
    if (!_calculators)
        return;
    const std::complex<float> *begin = _fftOut.get();
    const std::complex<float> *end = begin + _fftOut.size();
    for (ParameterCalcBase *calc : *_calculators) {
        calc->setFftOutput(begin, end, _complex);
        calc->spectrumProcess(power, begin + _i0, begin + _i1);
    }
}

void FFTcalc::calcPowerSpectrum(const std::complex<float> *in, unsigned n, float *out)
{
    if (n == 0)
        return;
    SpectrumParams &p = *_spectrumParams;
    const double gain = p.fftGain();
    const float g = static_cast<float>(gain);
    const float floor = static_cast<float>(gain * 1e-10);
    const bool holding = _holder.holdType() != HoldType::Sample;

    // Power with its floor, calibration and hold, its total (in double) and the strongest bin
    // after bin 0, in one pass while the held values match the slice; after a restart or a
    // change of length the hold takes the bins it has and is seeded afresh below.
    const std::vector<float> &factors = _spectrumParams->binCalibration;
    const bool calibrated =
        !factors.empty() && _i0 >= 0 && static_cast<std::size_t>(_i0) + n <= factors.size();
    const bool heldMatches = holding && _held.size() == n;
    const PowerPass pass =
        powerPass(in, n, g, floor, calibrated ? factors.data() + _i0 : nullptr, _holder.holdType(),
                  heldMatches ? _held.data() : nullptr, out, false, 0.0f);
    leaveIfCallOffSeen();
    float largest = pass.largest;
    p.blockPower = pass.total;
    unsigned largestAt = pass.at;
    if (holding && !heldMatches) {
        applyHold(n, out);
        p.blockPower = sumAndLargest(out, n, largest);
        largestAt = 0;
        if (n > 1 && largest > 0.0f) {
            unsigned k = 1;
            while (!(out[k] == largest))
                ++k;
            largestAt = k;
        }
    }

    // Strongest bin (bin 0 never) and the carrier-skipping candidate. The
    // carrier's slope is only passed over when a carrier line is there, that is
    // when the slice falls from its first bin: a spectrum of a mean-free input
    // has its strongest line at the modulation itself.
    float max = 0.0f;
    int maxIndex = -1;
    int secIndex = -1;
    float secValue = 0.0f;
    float prev = out[0];
    const bool carrierLine = p.skipCarrier && out[0] >= largest;
    if (carrierLine) {
        forEachStretch(n, [&](std::size_t from, std::size_t to) {
            for (std::size_t i = std::max<std::size_t>(from, 1); i < to; ++i) {
                const float v = out[i];
                if (v > max) {
                    max = v;
                    maxIndex = static_cast<int>(i);
                    secIndex = -1;
                } else if ((secIndex == -1 && v > prev) || (secIndex >= 0 && v > secValue)) {
                    secIndex = static_cast<int>(i);
                    secValue = v;
                }
                prev = v;
            }
        });
    } else if (n > 1 && largest > 0.0f) {
        // The first bin holding the largest value above 0.
        maxIndex = static_cast<int>(largestAt);
    }
    if (holding && _held.size() != n)
        _held.assign(out, out + n); // seeds the hold after a restart or a change of length
    p.peakIndex = (carrierLine && secIndex >= 0) ? secIndex : maxIndex;
}

void FFTcalc::applyHold(unsigned n, float *out)
{
    // The held values combine with the new ones where both exist; the first block after a
    // restart passes unchanged (and is then taken in as the held values).
    const unsigned k = std::min(n, static_cast<unsigned>(_held.size()));
    float *held = _held.data();
    switch (_holder.holdType()) {
    case HoldType::MinHold:
        for (unsigned i = 0; i < k; ++i)
            held[i] = out[i] = holdRules::minHold(out[i], held[i]);
        break;
    case HoldType::MaxHold:
        for (unsigned i = 0; i < k; ++i)
            held[i] = out[i] = holdRules::maxHold(out[i], held[i]);
        break;
    case HoldType::AvgHold: {
        const float w = ParamHolder::averageWeight;
        for (unsigned i = 0; i < k; ++i)
            held[i] = out[i] = holdRules::avgHold(out[i], held[i], w);
        break;
    }
    default:
        break;
    }
}

void FFTcalc::notePeakPower(double v)
{
    SpectrumParams &p = *_spectrumParams;
    if (v > p.maxBinPower) {
        p.maxBinPower = v;
        p.newMaximum = true;
    } else {
        p.newMaximum = false;
    }
    p.snrDone = false;
}

void FFTcalc::noteCalculatedFrequency()
{
    const SpectrumParams &p = *_spectrumParams;
    if (p.calculatedFrequency < 1.0)
        _logger.log("_spectrumParams->calculatedFrequency", p.calculatedFrequency, "i0", _i0, "i1", _i1);
}

void FFTcalc::processSpectrum(float *power)
{
    SpectrumParams &p = *_spectrumParams;
    notePeakPower(power[std::abs(p.peakIndex)]);
    if (p.phaseNoiseOn)
        calcPnoise(power);
    runCalculators(power);
    noteCalculatedFrequency();
}

void FFTcalc::spectrumToDbm(float *data, unsigned n, double level) const
{
    toDbm(data, n, static_cast<float>(level));
}

void FFTcalc::spectrumToV(float *data, unsigned n, double level) const
{
    const float k = static_cast<float>(UnitsConverter::dbm2volt<double>(level));
    for (unsigned i = 0; i < n; ++i)
        data[i] = std::sqrt(data[i]) * k;
}

void FFTcalc::spectrumToW(float *data, unsigned n, double level) const
{
    const float k = static_cast<float>(UnitsConverter::dbm2watt<double>(level));
    for (unsigned i = 0; i < n; ++i)
        data[i] = data[i] * k;
}

void FFTcalc::convertSpectrumUnits(float *data, unsigned n) const
{
    const double level = _spectrumParams->referenceDbm - _spectrumParams->coherentPowerGainDb;
    const int unit = _spectrumParams->powerUnit;
    // In stretches: a called-off thread leaves the pass between them (workPause.h).
    forEachStretch(n, [&](std::size_t from, std::size_t to) {
        const auto m = static_cast<unsigned>(to - from);
        switch (unit) {
        case 0:
            spectrumToDbm(data + from, m, level);
            break;
        case 1:
            spectrumToV(data + from, m, level);
            break;
        case 2:
            spectrumToW(data + from, m, level);
            break;
        default:
            break;
        }
    });
}

void FFTcalc::calcPeaks(const float *P)
{
    SpectrumParams &p = *_spectrumParams;
    const int size = p.spectrumSize;
    if (size <= 2 || p.peaks.rowCount() == 0)
        return;
    const int segments = std::max(40 / std::max(p.scanSteps, 1), 2);
    int L = std::max(size / segments, 6);
    if (size / L == 0)
        L = size;
    const float threshold = static_cast<float>(p.peakThreshold);
    const float *q = P;
    const float *end = P + size;
    // No value of [scanned, above) exceeds the threshold: the segments in there hold no peak
    // and are passed over without a search. Found in one scan over the slice.
    long scanned = 0;
    long above = 0;
    while (q < end) {
        // A called-off thread leaves the search between segments (workPause.h).
        leaveIfCalledOff();
        if (end - q < L) {
            L = static_cast<int>(end - q);
            if (L <= 2)
                break;
        }
        const long at = q - P;
        if (at < scanned || at > above) {
            scanned = at;
            above = firstAbove(P, at, size, threshold);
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
        if (m && checkExcurse(P, m))
            p.peaks.emplace_back(spectrumIndex2frequency(static_cast<double>(m - P)),
                                 static_cast<double>(*m));
        q += L;
    }
}

bool FFTcalc::checkExcurse(const float *P, const float *m) const
{
    const SpectrumParams &p = *_spectrumParams;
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

void FFTcalc::calcPnoise(const float *P)
{
    SpectrumParams &p = *_spectrumParams;
    const long b = std::abs(p.peakIndex);
    const long n = p.spectrumSize;
    const int requested = truncClamped<int>(p.phaseNoiseF0 / p.dF - 0.5);
    const int i0 = p.phaseNoiseFirstBin();
    const int i1 = truncClamped<int>(p.phaseNoiseF1 / p.dF + 0.5);
    p.phaseNoiseSkipped = 0;
    if (static_cast<long>(i1) + b > n || i0 >= i1 || requested <= 0) {
        p.phaseNoise.clear();
        p.rmsPhase = 0.0;
        return;
    }
    // The carrier as the spectrum holds it, summed over its main lobe: its power times the
    // window's noise bandwidth in bins wherever it falls between bins, the same factor by which
    // a bin of noise exceeds the density times the bin width, so that their ratio reads the
    // density against the carrier. The two strongest bins alone miss a fifth to a quarter of
    // it (Blackman, Blackman-Nuttall, the line on a bin) and read every offset that much high.
    const double carrier = details::carrierLobePower(P, b, n, p.window);
    // Offsets where the window's skirt of the carrier stands above the noise are passed over.
    const double linePower = carrier / details::windowNoiseBandwidth(p.window);
    const int start = details::leakageFreeOffset(P, b, i0, i1, linePower, p.window, p.size);
    p.phaseNoiseSkipped = start - i0;
    const int count = i1 - start;
    p.phaseNoise.resize(static_cast<std::size_t>(count));
    const double ref = -10.0 * std::log10(p.dF * carrier);
    double mean = 0.0;
    forEachStretch(static_cast<std::size_t>(count), [&](std::size_t from, std::size_t to) {
        for (std::size_t k = from; k < to; ++k) {
            const double v = P[b + start + static_cast<long>(k)];
            p.phaseNoise[k] = static_cast<float>(10.0 * std::log10(v) + ref);
            mean += (v - mean) / static_cast<double>(k + 1);
        }
    });
    p.rmsPhase = std::sqrt(2.0 * count * mean / carrier);
}

void FFTcalc::config()
{
    SpectrumParams &p = *_spectrumParams;
    p.peaks.resize(static_cast<unsigned>(std::max(p.scanSteps, 1)));
    p.peaks.setActiveRow(0);
    p.peaks.resetAll();
    // A new measurement computes the corrections of its bins afresh.
    p.binCalibration.clear();
    // The window's weights are asked for now rather than with the first block: for a long record
    // they take a good part of a sweep's time. Made aside, they are waited for at their first
    // use; made here, a thread whose work is called off meanwhile (workPause.h) leaves them to
    // the first block, and the configuration stands.
    try {
        if (!_weightsValid && size() > 0 && _processor.ok()) {
            requestWeights();
            if (!_weightsRequest->aside())
                updateWeights();
        }
    } catch (const WorkCalledOff &) {
        _weightsValid = false;
    }
}

void FFTcalc::reset()
{
    scanStart();
    _spectrumParams->scanCycles = 0;
    _holder.reset();
    _held.clear();
}

void FFTcalc::scanStart()
{
    SpectrumParams &p = *_spectrumParams;
    p.scanStep = 0;
    p.maxBinPower = 0.0;
    p.peakPower = 0.0;
    // The total restarts with the peak, so that SINAD compares the two over the same scan.
    p.totalPower = 0.0;
}

void FFTcalc::switchScanStep()
{
    SpectrumParams &p = *_spectrumParams;
    if (p.scanStep >= 0 && p.scanStep < p.scanSteps) {
        p.peaks.setActiveRow(static_cast<unsigned>(p.scanStep));
        p.peaks.resetActiveRow();
    }
}

} // namespace signalAnalyzer
