#include "dataProcessor/spectrum/fftCalculation.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <new>
#include <utility>

#include "dataProcessor/processing/blocks/blockAside.h"
#include "dataProcessor/processing/decimator.h"
#include "dataProcessor/processing/math/mathFunctions.h"
#include "dataProcessor/processing/math/range.h"
#include "dataProcessor/processing/passRunner.h"
#include "dataProcessor/processing/window/scaledWindow.h"
#include "dataProcessor/spectrum/kernels/decibels.h"
#include "dataProcessor/spectrum/kernels/heldSpectrum.h"
#include "dataProcessor/spectrum/kernels/phaseNoiseCurve.h"
#include "dataProcessor/spectrum/kernels/powerPass.h"
#include "dataProcessor/spectrum/kernels/spectrumSearch.h"
#include "dataProcessor/spectrum/kernels/strongestBin.h"
#include "dataProcessor/spectrum/kernels/units.h"
#include "dataProcessor/spectrum/kernels/windowing.h"
#include "dataProcessor/spectrum/parameterCalculator.h"
#include "dataProcessor/spectrum/phaseNoiseLeakage.h"
#include "dataProcessor/spectrum/spectrumPeaks.h"
#include "dataProcessor/spectrum/windowWeights.h"
#include "mathHelpers.h"
#include "measuringThreads.h"
#include "workPause.h"

// Every pass over a block's samples or bins is a kernel (kernels/) run by the pass runner
// (passRunner.h), which alone looks whether the thread's work has been called off.

namespace signalAnalyzer {

namespace {

// Records from this many points on have their weights and half spectra made aside for the first
// result of a change (windowWeights.h, blockAside.h): below, they take a few milliseconds.
constexpr unsigned madeAsideFrom = 1u << 20;

// Blocks from this many points on take their weights from the first half of the table where
// the weights mirror: the pass then reads a quarter less of memory (0.72 to 0.85 of the time of
// the plain pass from 2^16 on, AVX-512). Below, the three arrays stay in the first-level cache
// and the plain pass is as quick.
constexpr unsigned mirroredFrom = 1u << 14;

// The storage of n points is made aside: on an unpaced measuring thread (the first result of a
// change), for a long record.
bool madeAside(unsigned n)
{
    return n >= madeAsideFrom && isMeasuringThread() && !workIsPaced();
}

template <typename T> Span<T> spanOf(T *data, std::size_t n)
{
    return Span<T>(data, n);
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
    _outputAside.reset();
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
    _asReal.reset();
    if (_complex && n >= 4) {
        // The output takes the storage of each block: only the half spectra are kept.
        planRealTransform(n);
        _asReal.prepare(n, madeAside(n));
    } else if (_complex) {
        _fftOut.alloc(n);
        _processor.setSizeComplex(n);
    } else {
        // A released output is taken by the first block (calcBlock), so that calculations that
        // take turns do not all hold one from the start.
        if (!_outputReleased)
            _fftOut.alloc(n / 2 + 1);
        planRealTransform(n);
    }
    _spectrumParams->size = n;
    _windowChanged = true;
    _weightsValid = false;
    // The weights of the former size are not used again.
    _weights.reset();
    _weightsRequest.reset();
}

void FFTcalc::makeOutputAhead()
{
    const unsigned n = size();
    if (_complex || !_outputReleased || _fftOut.get() || _outputAside || !madeAside(n))
        return;
    _outputAside = std::make_unique<BlockAside<std::complex<float>>>(n / 2 + 1);
}

void FFTcalc::planRealTransform(unsigned n)
{
    if (_givenForm)
        _processor.setSize(n, *_givenForm);
    else
        _processor.setSize(n);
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
    if (_outputAside) {
        _fftOut = _outputAside->take();
        _outputAside.reset();
    }
    _fftOut.alloc(n / 2 + 1);
    const float *x = buffer.get();
    const float *w = _weights->values.get();
    const bool meanSquare = meanSquareWanted();
    const SampleLayout layout = _processor.takesEighths()    ? SampleLayout::eighths
                                : _processor.takesQuarters() ? SampleLayout::quarters
                                                             : SampleLayout::inOrder;
    // An in-place transform gets the windowed samples straight in the storage of its bins: the
    // block is read once and the transform works in one array. The quarters and the eighths in
    // place take them laid out as they read them. A long block's window pass, with the first
    // writing of a fresh output's pages, takes every usable core (runLongPassShared).
    if (layout != SampleLayout::inOrder) {
        float *laidOut = reinterpret_cast<float *>(_fftOut.get());
        if (meanSquare)
            _spectrumParams->blockMeanSquare = windowWithMeanSquare(x, w, n, laidOut, layout);
        else {
            const bool eighths = layout == SampleLayout::eighths;
            const auto weighted = eighths ? weightedEighths : weightedQuarters;
            runLongPassShared(n / (eighths ? 8 : 4), [&](std::size_t from, std::size_t to) {
                weighted(x, w, n, from, to, laidOut);
            });
        }
        _processor.processLaidOut(_fftOut.get());
        _fftDone = true;
        return;
    }
    float *windowed = _processor.inPlace() ? reinterpret_cast<float *>(_fftOut.get()) : buffer.get();
    if (meanSquare) {
        _spectrumParams->blockMeanSquare = windowWithMeanSquare(x, w, n, windowed, SampleLayout::inOrder);
    } else if (_weights->mirrored && n >= mirroredFrom) {
        // Each weight read once for both samples it multiplies.
        runLongPassShared(n / 2 + 1, [&](std::size_t from, std::size_t to) {
            mirroredWeights(x, w, n, from, to, windowed);
        });
    } else if (windowed == x) {
        runLongPassShared(n, [&](std::size_t from, std::size_t to) {
            applyWeights(spanOf(windowed + from, to - from), spanOf(w + from, to - from));
        });
    } else {
        runLongPassShared(n, [&](std::size_t from, std::size_t to) {
            weightedCopy(spanOf(x + from, to - from), spanOf(w + from, to - from),
                         spanOf(windowed + from, to - from));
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

double FFTcalc::windowWithMeanSquare(const float *x, const float *w, unsigned n, float *y,
                                     SampleLayout layout) const
{
    // Weighted by the squared window, like the summed bin powers of the spectrum, so that
    // the ends of a record of a few periods count as little there as here; about the
    // weighted mean, which is what the spectrum's 0 Hz bin would hold. One pass: the
    // weighted sums of x and x^2 (in double, from exact products) give the moments about
    // the mean; the sum of the squared weights is the window's own.
    WindowMoments moments;
    static_assert(passStretch % 8 == 0, "the samples laid out go by whole groups of eight");
    runPass(n, [&](std::size_t from, std::size_t to) {
        if (layout == SampleLayout::eighths)
            windowWithMomentsEighths(x, w, n, from, to, y, moments);
        else if (layout == SampleLayout::quarters)
            windowWithMomentsQuarters(x, w, n, from, to, y, moments);
        else
            windowWithMoments(spanOf(x + from, to - from), spanOf(w + from, to - from),
                              spanOf(y + from, to - from), moments);
    });
    const double weight = _weightSquareSum;
    if (!(weight > 0.0))
        return 0.0;
    const double mean = moments.weightedTotal() / weight;
    return std::max(moments.squaresTotal() / weight - mean * mean, 0.0);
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
    if (_asReal.prepared()) {
        _asReal.transform(_processor, x, w);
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
    if (_asReal.prepared() || _outputReleased)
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
    runPass(factors.size(), [&](std::size_t from, std::size_t to) {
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
    const std::size_t bins = std::size_t(_fftOut.size()) + _asReal.heldBins();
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
    PowerPassBins bins;
    bins.bins = Span<const std::complex<float>>(in, n);
    bins.gain = static_cast<float>(gain);
    bins.floor = static_cast<float>(gain * 1e-10);
    if (calibrated)
        bins.factors = Span<const float>(factors.data() + _i0, n);
    bins.hold = _holder.holdType();
    if (holding)
        bins.held = Span<float>(_held.data(), n);
    bins.out = Span<float>(out, n);
    bins.decibels = true;
    bins.level = static_cast<float>(p.referenceDbm - p.coherentPowerGainDb);
    const PowerPass pass = runPowerPass(bins);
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
    PowerPassBins bins;
    bins.bins = Span<const std::complex<float>>(in, n);
    bins.gain = g;
    bins.floor = floor;
    if (calibrated)
        bins.factors = Span<const float>(factors.data() + _i0, n);
    bins.hold = _holder.holdType();
    if (heldMatches)
        bins.held = Span<float>(_held.data(), n);
    bins.out = Span<float>(out, n);
    const PowerPass pass = runPowerPass(bins);
    float largest = pass.largest;
    p.blockPower = pass.total;
    unsigned largestAt = pass.at;
    if (holding && !heldMatches) {
        applyHold(n, out);
        p.blockPower = runWhole([&] { return sumAndLargest(Span<const float>(out, n), largest); });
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
    int peakIndex = -1;
    const bool carrierLine = p.skipCarrier && out[0] >= largest;
    if (carrierLine) {
        PastTheCarrier search;
        search.prev = out[0];
        const Span<const float> power(out, n);
        runPass(n, [&](std::size_t from, std::size_t to) { searchPastTheCarrier(power, from, to, search); });
        peakIndex = search.peak();
    } else if (n > 1 && largest > 0.0f) {
        // The first bin holding the largest value above 0.
        peakIndex = static_cast<int>(largestAt);
    }
    if (holding && _held.size() != n)
        _held.assign(out, out + n); // seeds the hold after a restart or a change of length
    p.peakIndex = peakIndex;
}

void FFTcalc::applyHold(unsigned n, float *out)
{
    // The held values combine with the new ones where both exist; the first block after a
    // restart passes unchanged (and is then taken in as the held values).
    const Span<float> spectrum(out, n);
    const Span<float> held(_held.data(), std::min<std::size_t>(n, _held.size()));
    runPass(held.size(), [&](std::size_t from, std::size_t to) {
        combineWithHeld(spectrum.sub(from, to), held.sub(from, to), _holder.holdType());
    });
}

PowerPass FFTcalc::runPowerPass(const PowerPassBins &bins)
{
    PowerPass pass;
    static_assert(passStretch % PowerPass::run == 0, "a stretch holds whole runs");
    runPass(bins.out.size(),
            [&](std::size_t from, std::size_t to) { powerPassStretch(bins, from, to, pass); });
    finishPowerPass(bins, pass);
    return pass;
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

void FFTcalc::convertSpectrumUnits(float *data, unsigned n) const
{
    const double level = _spectrumParams->referenceDbm - _spectrumParams->coherentPowerGainDb;
    const Span<float> spectrum(data, n);
    switch (_spectrumParams->powerUnit) {
    case 0:
        runPass(n, [&](std::size_t from, std::size_t to) {
            toDecibels(spectrum.sub(from, to), static_cast<float>(level));
        });
        break;
    case 1: {
        const float k = static_cast<float>(UnitsConverter::dbm2volt<double>(level));
        runPass(n, [&](std::size_t from, std::size_t to) { toVolts(spectrum.sub(from, to), k); });
        break;
    }
    case 2: {
        const float k = static_cast<float>(UnitsConverter::dbm2watt<double>(level));
        runPass(n, [&](std::size_t from, std::size_t to) { toWatts(spectrum.sub(from, to), k); });
        break;
    }
    default:
        break;
    }
}

void FFTcalc::calcPeaks(const float *P)
{
    findPeaks(*_spectrumParams, P);
}

bool FFTcalc::checkExcurse(const float *P, const float *m) const
{
    return standsOutByTheExcursion(*_spectrumParams, P, m);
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
    const Span<const float> offsets(P + b + start, static_cast<std::size_t>(count));
    const Span<float> curve(p.phaseNoise.data(), p.phaseNoise.size());
    runPass(offsets.size(),
            [&](std::size_t from, std::size_t to) { phaseNoiseCurve(offsets, curve, from, to, ref, mean); });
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
