#include "dataProcessor/spectrum/parameterCalculator.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "dataProcessor/processing/math/mathFunctions.h"
#include "dataProcessor/processing/vectorClones.h"
#include "mathHelpers.h"

namespace signalAnalyzer {

namespace {

// How a line's frequency is read between bins: a parabola through the strongest bin and the bins
// `spacing` away on either side, in the power raised to `exponent`, in which the window's main
// lobe is closest to a parabola. Each exponent is the one with the smallest largest error over
// every offset of the line from the bins (worked out from the window's spectrum); with it the
// reading is within the error given, in bins. The flat-top window's lobe is flat over its
// middle bins: it is read from the bins two away.
struct LobeFit
{
    double exponent;
    int spacing;
};

LobeFit lobeFit(int window)
{
    switch (window) {
    case Hamming:
        return {0.0940, 1}; // 0.0003 bin
    case Lanczos:
        return {0.1545, 1}; // 0.0011 bin
    case Barlett:
        return {0.1135, 1}; // 0.0003 bin
    case Hann:
        return {0.1155, 1}; // 0.0003 bin
    case BarlettHann:
        return {0.1090, 1}; // 0.0003 bin
    case BlackmanHarris:
    case Nuttall:
        return {0.0430, 1}; // 0.00002 bin
    case BlackmanNuttall:
        return {0.0410, 1}; // 0.00002 bin
    case Flattop:
        return {1.0550, 2}; // 0.003 bin
    default:
        return {0.0655, 1}; // Blackman, the engine's default: 0.00004 bin
    }
}

} // namespace

ParameterCalcBase::ParameterCalcBase(SpectrumParams *params, SubscriptionOrder::impl order)
    : _spectrumParams(params), _order(std::move(order))
{
}

ParameterCalcBase::~ParameterCalcBase() = default;

void ParameterCalcBase::setFftOutput(const std::complex<float> *begin, const std::complex<float> *end,
                                     bool complex)
{
    _outBegin = begin;
    _outEnd = end;
    _complexOutput = complex;
}

bool ParameterCalcBase::readable(const std::complex<float> *x, long j) const
{
    if (!x)
        return false;
    if (_outBegin) {
        const long offset = static_cast<long>(x - _outBegin) + j;
        return offset >= 0 && offset < static_cast<long>(_outEnd - _outBegin);
    }
    return j >= 0 && j < spectrumSize();
}

double ParameterCalcBase::binNorm(const std::complex<float> *x, long j) const
{
    return readable(x, j) ? static_cast<double>(math::norm(x[j])) : 0.0;
}

double ParameterCalcBase::binCalibration(const std::complex<float> *x, long j) const
{
    if (!x || !_outBegin || _spectrumParams->binCalibration.empty())
        return 1.0;
    return _spectrumParams->calibrationOfBin(static_cast<long>(x - _outBegin) + j);
}

namespace {

// Offset in bins from the middle bin of the vertex of the parabola through three bins' powers,
// the outer two fit.spacing bins away, each raised to the fit's exponent.
double parabolaVertex(const LobeFit &fit, double below, double at, double above)
{
    const double ym = std::pow(below, fit.exponent);
    const double y0 = std::pow(at, fit.exponent);
    const double yp = std::pow(above, fit.exponent);
    const double den = 2.0 * (2.0 * y0 - ym - yp);
    return den != 0.0 ? fit.spacing * (yp - ym) / den : 0.0;
}

// Bin k moved by the offset d. Equal neighbours or a flat top leave no usable curvature: the bin
// itself. A true peak lies within one bin of its strongest bin.
double binPosition(int k, double d)
{
    if (!std::isfinite(d))
        d = 0.0;
    d = coerce(d, -1.0, 1.0);
    const double position = k + d;
    return position > 0.0 ? position : 0.0;
}

} // namespace

double ParameterCalcBase::frequencyEstimator(int k, const std::complex<float> *x) const
{
    if (k == 0 || std::abs(k) >= size() - 1 || !readable(x, k - 1) || !readable(x, k + 1))
        return k;
    double d = 0.0;
    if (_spectrumParams->window == Rectangle) {
        const std::complex<float> num = x[k + 1] - x[k - 1];
        const std::complex<float> den = 2.0f * x[k] - x[k - 1] - x[k + 1];
        if (den != std::complex<float>(0.0f, 0.0f))
            d = -static_cast<double>((num / den).real());
    } else {
        LobeFit fit = lobeFit(_spectrumParams->window);
        if (!readable(x, k - fit.spacing) || !readable(x, k + fit.spacing))
            fit = lobeFit(Blackman);
        d = parabolaVertex(fit, static_cast<double>(math::norm(x[k - fit.spacing])),
                           static_cast<double>(math::norm(x[k])),
                           static_cast<double>(math::norm(x[k + fit.spacing])));
    }
    return binPosition(k, d);
}

double ParameterCalcBase::frequencyEstimator(int k, const float *power) const
{
    if (!power || k <= 0 || k >= spectrumSize() - 1)
        return k;
    LobeFit fit = lobeFit(_spectrumParams->window);
    if (k < fit.spacing || k >= spectrumSize() - fit.spacing)
        fit = lobeFit(Blackman);
    return binPosition(k, parabolaVertex(fit, static_cast<double>(power[k - fit.spacing]),
                                         static_cast<double>(power[k]),
                                         static_cast<double>(power[k + fit.spacing])));
}

double ParameterCalcBase::estimateFrequency(int k, const std::complex<float> *x) const
{
    return spectrumIndex2frequency(frequencyEstimator(k, x));
}

double ParameterCalcBase::estimatePower(int k, const std::complex<float> *x) const
{
    double sum = 0.0;
    for (long j = static_cast<long>(k) - 3; j <= static_cast<long>(k) + 3; ++j)
        sum += binNorm(x, j);
    return _spectrumParams->fftGain() * sum * binCalibration(x, k);
}

float ParameterCalcBase::estimatePower(int k, const float *power) const
{
    float sum = 0.0f;
    const int n = spectrumSize();
    for (int j = k - 3; j <= k + 3; ++j)
        if (j >= 0 && j < n)
            sum += power[j];
    return sum;
}

double ParameterCalcBase::power2amplitude(double p) const
{
    return power2amplitude(_spectrumParams->powerUnit, p);
}

double ParameterCalcBase::power2amplitude(int unit, double p) const
{
    const double level = referenceDbm() - _spectrumParams->enbwDb - coherentPowerGainDb();
    switch (unit) {
    case 0:
        return p > 0.0 ? 10.0 * std::log10(p) + level : -200.0;
    case 1:
        return p > 0.0 ? std::sqrt(p) * UnitsConverter::dbm2volt<double>(level) : 0.0;
    case 2:
        return p * UnitsConverter::dbm2watt<double>(level);
    default:
        return p;
    }
}

double ParameterCalcBase::powerRatio2db(double a, double b)
{
    return (b > 0.0 && a > 0.0) ? 10.0 * std::log10(a / b) : 0.0;
}

namespace {

typedef float Floats8 __attribute__((vector_size(32)));
typedef int Ints8 __attribute__((vector_size(32)));

// Every lane of v set to the largest of its eight by keepLarger(a, b), which keeps in a the larger
// of a and b lane by lane. (Vectors go by reference: by value, their ABI would depend on the
// clone.)
template <class V, class KeepLarger> RFC_CLONE_INLINE void acrossLanes(V &v, KeepLarger keepLarger)
{
    keepLarger(v, __builtin_shufflevector(v, v, 4, 5, 6, 7, 0, 1, 2, 3));
    keepLarger(v, __builtin_shufflevector(v, v, 2, 3, 0, 1, 6, 7, 4, 5));
    keepLarger(v, __builtin_shufflevector(v, v, 1, 0, 3, 2, 5, 4, 7, 6));
}

// The first of n > 2 values equal to the largest one (NaN never taken, as std::max_element
// skips it after the first value), or data itself when the first value is NaN. One pass in
// eight lanes, each keeping its largest value and where it first saw it: a peak search's
// segments are short, and a pass for the value and another for its position cost twice the
// loop's start and end.
RFC_WIDE_VECTOR_CLONES const float *firstLargest(const float *data, int n)
{
    if (!(data[0] == data[0]))
        return data;
    if (n < 8) {
        int at = 0;
        for (int i = 1; i < n; ++i)
            at = data[at] < data[i] ? i : at;
        return data + at;
    }
    Floats8 lane = data[0] + Floats8{};
    Ints8 at = Ints8{};
    const Ints8 lanes = {0, 1, 2, 3, 4, 5, 6, 7};
    // A value seen twice (the last eight overlap the groups before) keeps its first position.
    const auto take = [&](int from) {
        Floats8 g;
        std::memcpy(&g, data + from, sizeof g);
        const Ints8 larger = lane < g;
        lane = larger ? g : lane;
        at = larger ? lanes + from : at;
    };
    int i = 0;
    for (; i + 8 <= n; i += 8)
        take(i);
    if (i < n)
        take(n - 8);
    Floats8 largest = lane;
    acrossLanes(largest, [](Floats8 &a, const Floats8 &b) { a = a < b ? b : a; });
    // The first position among the lanes that hold the largest value.
    Ints8 first = lane == largest ? at : std::numeric_limits<int>::max() + Ints8{};
    acrossLanes(first, [](Ints8 &a, const Ints8 &b) { a = b < a ? b : a; });
    return data + first[0];
}

} // namespace

const float *ParameterCalcBase::findPeak(const float *data, int n, double threshold, const float *)
{
    if (n <= 2)
        return nullptr;
    const float *m = firstLargest(data, n);
    return *m > static_cast<float>(threshold) ? m : nullptr;
}

void ParameterCalcBase::calcPeakPower(const std::complex<float> *x)
{
    if (!_spectrumParams->newMaximum)
        return;
    const double pw = estimatePower(_spectrumParams->peakIndex, x);
    if (pw > _spectrumParams->peakPower) {
        _spectrumParams->peakPower = pw;
        _spectrumParams->distortionPower = 0.0;
        _spectrumParams->distortionPowerInSpan = 0.0;
        _spectrumParams->harmonicsMeasured = 0;
    }
}

void ParameterCalcBase::calcPeakFrequency(const std::complex<float> *x)
{
    if (_spectrumParams->newMaximum)
        _spectrumParams->calculatedFrequency = estimateFrequency(_spectrumParams->peakIndex, x);
}

ParameterCalcBase::Harmonics ParameterCalcBase::harmonicsPower(int k, const std::complex<float> *x) const
{
    Harmonics result;
    if (!_outBegin || !x)
        return result;
    const long bins = static_cast<long>(_outEnd - _outBegin);
    // Output index of 0 Hz: the first bin of a real transform, the middle of a swapped complex one.
    const double zero = _complexOutput ? static_cast<double>(bins / 2) : 0.0;
    const long sliceStart = static_cast<long>(x - _outBegin);
    const long sliceEnd = sliceStart + std::max(_spectrumParams->spectrumSize, 0);
    const double offset = static_cast<double>(sliceStart) + frequencyEstimator(k, x) - zero;
    // Harmonics closer than seven bins would overlap the fundamental's own bins.
    if (std::abs(offset) < 7.0)
        return result;
    double sum = 0.0;
    double sumInSpan = 0.0;
    for (int h = 2; h <= 10; ++h) {
        const double position = zero + h * offset;
        if (position < 0.0 || position >= static_cast<double>(bins))
            break;
        ++result.count;
        const long centre = std::lround(position);
        const double correction = binCalibration(_outBegin, centre);
        for (long j = centre - 3; j <= centre + 3; ++j) {
            if (j < 0 || j >= bins)
                continue;
            const double binPower = correction * static_cast<double>(math::norm(_outBegin[j]));
            sum += binPower;
            if (j >= sliceStart && j < sliceEnd)
                sumInSpan += binPower;
        }
    }
    result.power = _spectrumParams->fftGain() * sum;
    result.powerInSpan = _spectrumParams->fftGain() * sumInSpan;
    return result;
}

void ParameterCalcBase::calcSnrParams(const std::complex<float> *x)
{
    SpectrumParams &p = *_spectrumParams;
    if (p.snrDone)
        return;
    calcPeakFrequency(x);
    calcPeakPower(x);
    // Only the block that holds the scan's strongest peak so far contributes its harmonics
    // (whichever calculator raised peakPower for it); a stronger peak found later restarts the
    // sum in calcPeakPower.
    if (p.newMaximum && p.peakPower > 0.0 && estimatePower(p.peakIndex, x) >= p.peakPower) {
        const Harmonics harmonics = harmonicsPower(p.peakIndex, x);
        p.distortionPower += harmonics.power;
        // SNR compares powers inside the span: only the harmonics' bins there count.
        p.distortionPowerInSpan += harmonics.powerInSpan;
        p.harmonicsMeasured += harmonics.count;
    }
    p.totalPower += p.blockPower;
    p.snrDone = true;
}

bool ParameterCalcBase::isScanCycleFinished() const
{
    if (_spectrumParams->lastScanStep)
        return true;
    return !_spectrumParams->updateAtScanFinish && _spectrumParams->scanCycles == 0;
}

void ParameterCalcBase::send(ParameterValFloat &&value)
{
    send<ParameterValFloat>(std::move(value));
}

void ParameterCalcBase::sendValue(double value)
{
    ParameterValFloat result(static_cast<float>(value));
    result.setChannel(_spectrumParams->channel);
    result.setX0(_spectrumParams->x0);
    send(std::move(result));
}

} // namespace signalAnalyzer
