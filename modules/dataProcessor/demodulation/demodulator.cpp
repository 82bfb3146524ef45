#include "dataProcessor/demodulation/demodulator.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <new>

#include "dataProcessor/processing/math/mathFunctions.h"
#include "dataProcessor/processing/vectorClones.h"
#include "exceptions.h"
#include "mathHelpers.h"

namespace signalAnalyzer {

namespace {

constexpr double twoPi = 6.283185307179586;
// 1 / (2 pi): turns a phase step in radians into cycles.
constexpr double inverseTwoPi = 0.15915494309189535;
// Highest filter cut-off relative to the sample rate. A cut-off at or above half the sample rate
// has no bilinear design (tan of pi/2 and beyond) and the filter output turns into NaN.
constexpr double maxCutoffRatio = 0.45;
// The mixer recomputes the exact carrier phasor this often and rotates it in between.
constexpr unsigned phasorAnchorSpacing = 32;
// Samples of one piece of the PM statistics without a waveform: small enough to stay in cache.
constexpr unsigned phasePiece = 4096;

// Lowest and highest of a block's values.
struct BlockExtremes
{
    double lo;
    double hi;
};

// Running extremes kept in independent lanes, so that the loops feeding them vectorize; the
// lanes are folded into one pair at the end. A NaN is never taken, as in SignalStats.
struct LaneExtremes
{
    static constexpr unsigned lanes = 8;
    double lo[lanes];
    double hi[lanes];

    RFC_CLONE_INLINE LaneExtremes()
    {
        for (unsigned j = 0; j < lanes; ++j) {
            lo[j] = std::numeric_limits<double>::max();
            hi[j] = -std::numeric_limits<double>::max();
        }
    }
    RFC_CLONE_INLINE void take(unsigned j, double v)
    {
        lo[j] = v < lo[j] ? v : lo[j];
        hi[j] = v > hi[j] ? v : hi[j];
    }
    RFC_CLONE_INLINE BlockExtremes fold() const
    {
        BlockExtremes e{lo[0], hi[0]};
        for (unsigned j = 1; j < lanes; ++j) {
            e.lo = lo[j] < e.lo ? lo[j] : e.lo;
            e.hi = hi[j] > e.hi ? hi[j] : e.hi;
        }
        return e;
    }
};

// Runs value(i) for i in [first, last) in groups of the lanes' width, taking each value into
// the extremes; the compiler vectorizes the group. The index is signed: an unsigned i + j
// might wrap, which would keep the compiler from loading a group as one vector.
using Index = std::ptrdiff_t;

template <class Value> RFC_CLONE_INLINE BlockExtremes extremesOver(unsigned first, unsigned last, Value value)
{
    constexpr Index lanes = LaneExtremes::lanes;
    LaneExtremes e;
    Index i = first;
    const Index end = last;
    for (; i + lanes <= end; i += lanes)
        for (Index j = 0; j < lanes; ++j)
            e.take(static_cast<unsigned>(j), value(i + j));
    for (; i < end; ++i)
        e.take(0, value(i));
    return e.fold();
}

// Twice the magnitude of z[i], math::mod in double.
RFC_CLONE_INLINE double envelopeAt(const float *z, Index i)
{
    const float re = z[2 * i];
    const float im = z[2 * i + 1];
    return 2.0 * static_cast<double>(static_cast<float>(std::sqrt(static_cast<double>(re * re + im * im))));
}

// instantaneousFrequency of z[i] times scale, selected without branches.
RFC_CLONE_INLINE double frequencyAt(const float *z, Index i, double scale)
{
    const float re = z[2 * i];
    const float im = z[2 * i + 1];
    const float dI = z[2 * i + 3] - z[2 * i - 1];
    const float dR = z[2 * i + 2] - z[2 * i - 2];
    const float norm = re * re + im * im;
    const float safe = norm == 0.0f ? 1.0f : norm;
    const float f = (re * dI - im * dR) / safe;
    return static_cast<double>(norm == 0.0f ? 0.0f : f) * scale;
}

RFC_WIDE_VECTOR_CLONES BlockExtremes envelopeOf(unsigned first, unsigned last, std::complex<float> const *z,
                                                double offset, float *out)
{
    const float *p = reinterpret_cast<const float *>(z);
    if (out == nullptr)
        return extremesOver(first, last, [p](Index i) { return envelopeAt(p, i); });
    return extremesOver(first, last, [p, offset, out](Index i) {
        const double a = envelopeAt(p, i);
        out[i] = static_cast<float>(offset + a);
        return a;
    });
}

RFC_WIDE_VECTOR_CLONES BlockExtremes frequenciesOf(unsigned first, unsigned last,
                                                   std::complex<float> const *z, double scale, float *out)
{
    const float *p = reinterpret_cast<const float *>(z);
    if (out == nullptr)
        return extremesOver(first, last, [p, scale](Index i) { return frequencyAt(p, i, scale); });
    return extremesOver(first, last, [p, scale, out](Index i) {
        const double f = frequencyAt(p, i, scale);
        out[i] = static_cast<float>(f);
        return f;
    });
}

RFC_WIDE_VECTOR_CLONES BlockExtremes phaseExtremesOf(unsigned first, unsigned last, float const *phase)
{
    return extremesOver(first, last, [phase](Index i) { return static_cast<double>(phase[i]); });
}

// The extremes of the phases, each of which then gets the offset, in place.
RFC_WIDE_VECTOR_CLONES BlockExtremes offsetPhasesInPlace(unsigned first, unsigned last, float *phase,
                                                         double offset)
{
    return extremesOver(first, last, [phase, offset](Index i) {
        const double p = static_cast<double>(phase[i]);
        phase[i] = static_cast<float>(offset + p);
        return p;
    });
}

void takeExtremes(SignalStats &stats, BlockExtremes e, unsigned n)
{
    stats.addExtremes(e.lo, e.hi, n);
}

} // namespace

float instantaneousFrequency(std::complex<float> const *p)
{
    // A zero sample has no phase: 0 instead of the 0 / 0 of the estimate. Zero samples are what
    // a blanked first block puts into a measurement, and one NaN would spoil its whole spectrum.
    if (math::norm(p[0]) == 0.0f)
        return 0.0f;
    return math::IQ2FM(p);
}

RFC_WIDE_VECTOR_CLONES void phasesOf(unsigned n, std::complex<float> const *z, float *out)
{
    // atan2(y, x) from atan(a), a = min(|x|, |y|) / max(|x|, |y|) in [0, 1]: the angle of a is
    // reduced by the nearest multiple of pi / 16 (tangents t_j), leaving |u| <= tan(pi / 32) for
    // the odd series of atan(u), which is then accurate to about 1e-16; the octant and the
    // signs are restored last. All in double, so the float result is atan2's but for rare ties.
    constexpr double pi = 3.141592653589793;
    constexpr double t1 = 0.19891236737965800691; // tan(pi / 16)
    constexpr double t2 = 0.41421356237309504880; // tan(2 pi / 16)
    constexpr double t3 = 0.66817863791929891999; // tan(3 pi / 16)
    constexpr double t4 = 1.0;                    // tan(4 pi / 16)
    constexpr double b1 = 0.09849140335716425;    // tan(pi / 32)
    constexpr double b2 = 0.30334668360734239;    // tan(3 pi / 32)
    constexpr double b3 = 0.53451113595079158;    // tan(5 pi / 32)
    constexpr double b4 = 0.82067879082866024;    // tan(7 pi / 32)
    // In chunks: the parts are widened to double first, so that the main loop has one type.
    constexpr unsigned chunk = 256;
    double xs[chunk];
    double ys[chunk];
    double rs[chunk];
    const float *zf = reinterpret_cast<const float *>(z);
    for (unsigned start = 0; start < n; start += chunk) {
        const unsigned m = std::min(chunk, n - start);
        const float *p = zf + 2 * start;
        for (unsigned i = 0; i < m; ++i) {
            xs[i] = static_cast<double>(p[2 * i]);
            ys[i] = static_cast<double>(p[2 * i + 1]);
        }
        for (unsigned i = 0; i < m; ++i) {
            const double x = xs[i];
            const double y = ys[i];
            const double ax = std::fabs(x);
            const double ay = std::fabs(y);
            const double hi = ax < ay ? ay : ax;
            const double lo = ax < ay ? ax : ay;
            const double a = lo / (hi > 0.0 ? hi : 1.0); // 0 / 0 would be NaN
            // Plain selects, one after the other, so that the loop has no branches.
            double t = a > b1 ? t1 : 0.0;
            t = a > b2 ? t2 : t;
            t = a > b3 ? t3 : t;
            t = a > b4 ? t4 : t;
            double c = a > b1 ? pi / 16.0 : 0.0;
            c = a > b2 ? 2.0 * pi / 16.0 : c;
            c = a > b3 ? 3.0 * pi / 16.0 : c;
            c = a > b4 ? 4.0 * pi / 16.0 : c;
            const double u = (a - t) / (1.0 + a * t);
            const double u2 = u * u;
            const double series =
                u + u * u2 *
                        (-1.0 / 3.0 +
                         u2 * (1.0 / 5.0 +
                               u2 * (-1.0 / 7.0 +
                                     u2 * (1.0 / 9.0 + u2 * (-1.0 / 11.0 + u2 * (1.0 / 13.0 - u2 / 15.0))))));
            double r = c + series;
            r = ay > ax ? pi / 2.0 - r : r;
            r = std::copysign(1.0, x) < 0.0 ? pi - r : r; // also for x = -0
            rs[i] = std::copysign(r, y);                  // r >= 0 here
        }
        for (unsigned i = 0; i < m; ++i)
            out[start + i] = static_cast<float>(rs[i]);
    }
}

Demodulator::Demodulator()
{
    _unwrapper.setSkipCount(100);
}

void Demodulator::setPeriod(double dT)
{
    _dT = dT;
    setChanged();
}

void Demodulator::setCarrierFrequency(double f)
{
    _carrier = f;
    _phaseStep = f * twoPi * _dT;
}

void Demodulator::setIFbandwidth(double b)
{
    if (isEqualFloating(b, _ifBandwidth))
        return;
    _ifBandwidth = b;
    setChanged();
    clear();
}

void Demodulator::setFilterTuningSamples(unsigned n, unsigned recordSamples)
{
    _tuningAsked = n;
    _recordSamples = recordSamples;
    updateTuningSamples();
}

void Demodulator::updateTuningSamples()
{
    _filterTuningSamples = tuningSamples(_tuningAsked, _recordSamples, _dT, _ifBandwidth);
}

unsigned Demodulator::tuningSamples(unsigned n, unsigned recordSamples, double dT, double ifBandwidth)
{
    if (n == 0)
        return 0;
    const unsigned ringDown = std::min(ringDownSamples(filterCutoff(ifBandwidth, dT), dT), recordSamples / 2);
    return std::max({10u, n, ringDown});
}

unsigned Demodulator::ringDownSamples(double cutoff, double dT)
{
    // ln(1e5): the ringing left is 1e-5 of the step, some ten hertz of FM error at 1 MHz.
    constexpr double ringDown = 11.512925464970229;
    const double decay = twoPi * cutoff * std::sin(twoPi / 36.0) * dT;
    if (!(decay > 0.0))
        return 0;
    return truncClamped<unsigned>(std::ceil(ringDown / decay));
}

double Demodulator::filterCutoff(double ifBandwidth, double dT)
{
    if (dT <= 0.0)
        return ifBandwidth;
    return std::min(ifBandwidth, maxCutoffRatio / dT);
}

void Demodulator::config()
{
    setFilter();
    _phaseStep = _carrier * twoPi * _dT;
    _changed = false;
}

void Demodulator::setFilter()
{
    _filter.setCutoff(filterCutoff());
    _filter.setDt(_dT);
    _filter.setup();
}

void Demodulator::setSize(unsigned n)
{
    clear();
    _size = n;
}

std::complex<float> *Demodulator::ownSamples(unsigned n)
{
    if (_iq.size() < n)
        _iq.resize(n);
    return _iq.data();
}

void Demodulator::preprocess()
{
    if (!_amDone && _calcAMindex)
        calcAM();
    if (!_fmDone && _calcFdeviation)
        calcFM();
    if (!_pmDone && _calcPdeviation)
        calcPM();
}

void Demodulator::postprocess()
{
    _amDone = false;
    _fmDone = false;
    _pmDone = false;
}

template <class Fill> void Demodulator::load(unsigned n, BlockStorage into, Fill fill)
{
    if (!isOk() || n < 2)
        return;
    try {
        if (_changed)
            config();
        preprocess();
        if (n > _size)
            setSize(n);
        _samples = into.samples ? into.samples : ownSamples(n);
        _phaseTarget = into.phases;
        _count = n;
        _phasesValid = false;
        fill();
    } catch (...) {
        clear();
        throw;
    }
    postprocess();
}

void Demodulator::process(unsigned n, float const *x, BlockStorage into)
{
    load(n, into, [this, x] { mixAndFilter(x); });
}

void Demodulator::setIQ(unsigned n, std::complex<float> const *z, BlockStorage into)
{
    load(n, into, [this, n, z] { std::copy(z, z + n, _samples); });
}

void Demodulator::closeBlock()
{
    preprocess();
    _amDone = true;
    _fmDone = true;
    _pmDone = true;
}

void Demodulator::releaseStorage()
{
    closeBlock();
    _samples = nullptr;
    _phaseTarget = nullptr;
    _phasesValid = false;
    _count = 0;
    std::vector<std::complex<float>>().swap(_iq);
    std::vector<float>().swap(_phases);
    std::vector<float>().swap(_piece);
}

namespace {

// x rounded to a float, on every processor. Left to itself, GCC's vectoriser kept the mixed pair
// in double through the cast in the baseline build (the pair went on to the filter unrounded)
// but not in the AVX2 one, so that processors without AVX2 demodulated other samples by a last
// bit. The empty asm takes the value as a float: the cast has been made by then.
RFC_CLONE_INLINE float roundedToFloat(double x)
{
    float rounded = static_cast<float>(x);
#if defined(__GNUC__) && defined(__x86_64__)
    asm("" : "+x"(rounded));
#endif
    return rounded;
}

// x[i] mixed down by exp(-j (phase + i w)) and low-pass filtered by the filter into out
// (interleaved parts), for n samples, through filter(n, mix, out). Calling cos and sin for every
// sample dominates the cost of the mixer, so the exact phasor is taken every few samples and
// rotated by exp(j w) in between; the rotation error over one spacing stays near 1e-15, far
// below the float rounding of the result. Mixed sample by sample inside the filter's loop, the
// samples go to memory once.
template <class Filter>
RFC_CLONE_INLINE void mixAndFilterWith(Filter filter, unsigned n, float const *x, double phase, double w,
                                       float *out)
{
    const double cw = std::cos(w);
    const double sw = std::sin(w);
    double c = 1.0;
    double s = 0.0;
    auto mix = [&](unsigned i, float &re, float &im) {
        if (i % phasorAnchorSpacing == 0) {
            c = std::cos(phase);
            s = std::sin(phase);
        }
        const double v = static_cast<double>(x[i]);
        re = roundedToFloat(v * c);
        im = roundedToFloat(-v * s);
        const double cn = c * cw - s * sw;
        s = s * cw + c * sw;
        c = cn;
        phase += w;
    };
    filter(n, mix, out);
}

using DemodulationFilter = ButterworthLPF<TwoChannels, 9>;

void mixAndFilterNarrow(DemodulationFilter &filter, unsigned n, float const *x, double phase, double w,
                        float *out)
{
    mixAndFilterWith([&filter](unsigned m, auto &mix, float *o) { filter.processInterleavedFrom(m, mix, o); },
                     n, x, phase, w, out);
}

// The filter's sections as the lanes of 256-bit vectors: the same results, faster.
RFC_TARGET_AVX2 void mixAndFilterWide(DemodulationFilter &filter, unsigned n, float const *x, double phase,
                                      double w, float *out)
{
#if defined(__GNUC__)
    mixAndFilterWith(
        [&filter](unsigned m, auto &mix, float *o)
            __attribute__((always_inline)) { filter.processInterleavedWideFrom(m, mix, o); },
        n, x, phase, w, out);
#else
    mixAndFilterNarrow(filter, n, x, phase, w, out);
#endif
}

} // namespace

void Demodulator::mixAndFilter(float const *x)
{
    float *out = reinterpret_cast<float *>(_samples);
    if (rfcCpuHasAvx2())
        mixAndFilterWide(_filter, _count, x, _phase, _phaseStep, out);
    else
        mixAndFilterNarrow(_filter, _count, x, _phase, _phaseStep, out);
    _phase += _count * _phaseStep;
}

bool Demodulator::getAM(float *out)
{
    if (out == nullptr)
        throw std::bad_alloc();
    _amDone = true;
    // The samples within the filter's settling part give no waveform; those after
    // it do, and count for the depth value as they do without a waveform subscribed.
    const unsigned k = std::min(_count, _amStats.skipCount());
    _amStats.skip(k);
    _waveformStart = k;
    if (k == _count && k > 0)
        return false;
    takeExtremes(_amStats, envelopeOf(k, _count, _samples, _amOffset, out), _count - k);
    if (!_amOffsetSet) {
        _amOffset = -_amStats.getMedian();
        const float offset = static_cast<float>(_amOffset);
        for (unsigned i = k; i < _count; ++i)
            out[i] += offset;
        _amOffsetSet = true;
    }
    return true;
}

void Demodulator::calcAM()
{
    const unsigned k = std::min(_count, _amStats.skipCount());
    _amStats.skip(k);
    takeExtremes(_amStats, envelopeOf(k, _count, _samples, 0.0, nullptr), _count - k);
    _amDone = true;
}

double Demodulator::fmScale() const
{
    return inverseTwoPi / (2.0 * _dT);
}

bool Demodulator::getFM(float *out)
{
    if (out == nullptr)
        throw std::bad_alloc();
    _fmDone = true;
    _waveformStart = 0;
    if (_count < 3) {
        std::fill(out, out + std::min(_count, 2u), 0.0f);
        return true;
    }
    // As for AM: the samples after the settling part give the waveform and count
    // for the deviation.
    const unsigned start = std::max(1u, std::min(_count - 1, _fmStats.skipCount()));
    takeExtremes(_fmStats, frequenciesOf(start, _count - 1, _samples, fmScale(), out), _count - 1 - start);
    if (start > 1)
        _fmStats.skip(start);
    if (start + 1 >= _count)
        return false;
    out[_count - 1] = out[_count - 2];
    if (start > 1)
        _waveformStart = start;
    else
        out[0] = out[1];
    return true;
}

void Demodulator::calcFM()
{
    if (_count > 2) {
        const unsigned start = std::max(1u, std::min(_count - 1, _fmStats.skipCount()));
        takeExtremes(_fmStats, frequenciesOf(start, _count - 1, _samples, fmScale(), nullptr),
                     _count - 1 - start);
        if (start > 1)
            _fmStats.skip(start);
    }
    _fmDone = true;
}

float const *Demodulator::phases()
{
    float *target = _phaseTarget;
    if (target == nullptr) {
        if (_phases.size() < _count)
            _phases.resize(_count);
        target = _phases.data();
    }
    if (!_phasesValid) {
        phasesOf(_count, _samples, target);
        _phasesValid = true;
    }
    return target;
}

void Demodulator::unwrapPhasesInto(float *out)
{
    if (wholePhases()) {
        _unwrapper.unwrap(_count, phases(), out);
        return;
    }
    // Nobody else wants them: the phases are taken and unwrapped in the output itself.
    phasesOf(_count, _samples, out);
    _unwrapper.unwrap(_count, out, out);
}

bool Demodulator::getPM(float *out)
{
    if (out == nullptr)
        throw std::bad_alloc();
    _pmDone = true;
    // Statistics and offset stay in radians; only the centred waveform is converted to the
    // phase unit. Folding the absolute phase into 0..180 degrees would bend a deviation that
    // crosses half a turn.
    const unsigned k = std::min(_count, _pmStats.skipCount());
    // The unwrapper sees every sample so the phase stays continuous through the settling
    // part; the statistics already start in its second half. As for AM, the samples after
    // the settling part give the waveform and count for the deviation.
    const bool collect = k > 0 && _filterTuningSamples / 2 > _pmStats.skipCount();
    unwrapPhasesInto(out);
    const unsigned first = collect ? 0 : k;
    takeExtremes(_pmStats, phaseExtremesOf(first, k, out), k - first);
    takeExtremes(_pmStats, offsetPhasesInPlace(k, _count, out, _pmOffset), _count - k);
    if (k > 0)
        _pmStats.skip(k);
    _waveformStart = k;
    if (k == _count && k > 0)
        return false;
    if (!_pmOffsetSet) {
        _pmOffset = -_pmStats.getMedian();
        const float offset = static_cast<float>(_pmOffset);
        for (unsigned i = k; i < _count; ++i)
            out[i] += offset;
        _pmOffsetSet = true;
    }
    if (_phaseUnit != PhaseUnit::radian)
        for (unsigned i = k; i < _count; ++i)
            out[i] = static_cast<float>(convertPhaseUnits(out[i]));
    return true;
}

void Demodulator::calcPM()
{
    const unsigned k = std::min(_count, _pmStats.skipCount());
    _pmStats.skip(k);
    // The block is unwrapped piece by piece through one small buffer: the extremes of the pieces
    // are those of the block.
    const float *whole = wholePhases() ? phases() : nullptr;
    if (_piece.size() < phasePiece)
        _piece.resize(phasePiece);
    float *piece = _piece.data();
    for (unsigned start = 0; start < _count; start += phasePiece) {
        const unsigned m = std::min(phasePiece, _count - start);
        const float *phase = whole ? whole + start : piece;
        if (!whole)
            phasesOf(m, _samples + start, piece);
        _unwrapper.unwrap(m, phase, piece);
        const unsigned from = std::max(start, k);
        if (from < start + m)
            takeExtremes(_pmStats, phaseExtremesOf(from - start, m, piece), start + m - from);
    }
    _pmDone = true;
}

double Demodulator::convertPhaseUnits(double v) const
{
    switch (static_cast<int>(_phaseUnit)) {
    case 0:
        return v;
    case 1:
        return UnitsConverter::radian2degree(v);
    default:
        return UnitsConverter::radian2degree180(v);
    }
}

double Demodulator::getAMindex() const
{
    if (!_calcAMindex)
        throw InvObjectException("_calcAMindex");
    const double median = _amStats.getMedian();
    if (median == 0.0)
        return 0.0;
    return _amStats.getRange() * 50.0 / median;
}

double Demodulator::getFrequencyDeviation() const
{
    if (!_calcFdeviation)
        throw InvObjectException("_calcFdeviation");
    return _fmStats.getRange() * 0.5;
}

double Demodulator::getPhaseDeviation() const
{
    if (!_calcPdeviation)
        throw InvObjectException("_calcPdeviation");
    return convertPhaseUnits(_pmStats.getRange() * 0.5);
}

void Demodulator::getIQ(int k, float *out) const
{
    if (out == nullptr)
        throw std::bad_alloc();
    if (k < 0 || k > 1)
        throw InvParameterException("IQ index");
    const float *parts = reinterpret_cast<const float *>(_samples);
    for (unsigned i = 0; i < _count; ++i)
        out[i] = parts[2 * i + k];
}

bool Demodulator::hasData() const
{
    return !_amStats.empty() || !_fmStats.empty() || !_pmStats.empty();
}

void Demodulator::finishMeasure()
{
    _filter.reset();
    _phase = 0.0;
    _amDone = true;
    _fmDone = true;
    _pmDone = true;
    _unwrapper.reset();

    if (_amStats.empty()) {
        _amOffset = 0.0;
        _amOffsetSet = false;
    } else {
        // The next measurement's AM waveform is centred with this one's mid-range.
        _amOffset = -_amStats.getMedian();
        _amOffsetSet = true;
        _amStats.reset();
    }
    _pmOffset = 0.0;
    _pmOffsetSet = false;
    _pmStats.reset();
    _fmStats.reset();

    // The filter's period and bandwidth may have changed since the tuning samples were set.
    updateTuningSamples();
    _amStats.setSkipCount(_filterTuningSamples);
    _fmStats.setSkipCount(_filterTuningSamples);
    _pmStats.setSkipCount(_filterTuningSamples);
}

void Demodulator::clear()
{
    finishMeasure();
    _iq.clear();
    _size = 0;
    _samples = nullptr;
    _phaseTarget = nullptr;
    _count = 0;
    _phasesValid = false;
    _amOffset = 0.0;
    _amOffsetSet = false;
    _pmOffset = 0.0;
    _pmOffsetSet = false;
}

void Demodulator::zeroShift(float *data) const
{
    double mean = 0.0;
    double variance = 0.0;
    math::stats(_count, data, mean, variance);
    for (unsigned i = 0; i < _count; ++i)
        data[i] = static_cast<float>(data[i] - mean);
}

} // namespace signalAnalyzer
