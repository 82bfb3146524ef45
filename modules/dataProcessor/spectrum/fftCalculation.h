#pragma once

// The numerical core of a frequency-domain processor: windows and transforms one block, cuts
// out the current scan step's slice of the FFT output and turns it into a power spectrum with
// hold, calibration and units; finds the strongest bin, the peak list and the phase-noise curve
// and feeds the measured-parameter calculators. Every per-block quantity lives in the
// processor's SpectrumParams block.

#include <complex>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "calibrationTable.h"
#include "dataProcessor/processing/blocks/blockAside.h"
#include "dataProcessor/processing/blocks/fftwBuffer.h"
#include "dataProcessor/processing/blocks/parameterAligned.h"
#include "dataProcessor/processing/fft/fftProcessor.h"
#include "dataProcessor/processing/fft/realForms.h"
#include "dataProcessor/processing/holds/paramHolder.h"
#include "dataProcessor/processing/spectrum/spectrumParams.h"
#include "dataProcessor/spectrum/complexAsReal.h"
#include "engineLogger.h"

namespace signalAnalyzer {

class ParameterCalcBase;
struct PowerPass;
struct PowerPassBins;
struct WindowWeights;
class WeightsRequest;

class FFTcalc
{
public:
    explicit FFTcalc(Logger &logger);
    ~FFTcalc();
    FFTcalc(const FFTcalc &) = delete;
    FFTcalc &operator=(const FFTcalc &) = delete;

    // Wiring by the owning processor, once.
    // The first n samples of every block carry no signal (a filter's transient blanked
    // to zeros): the window then spans only the samples after them, and levels, noise
    // bandwidth and lobe widths are those of that shorter window.
    void setLeadingBlank(unsigned n);
    void setComplex();
    // The output's storage goes back once its spectrum is made and is taken again by the next
    // block: for calculations that take turns (the demodulated spectra of one processor), so
    // that they do not each hold a transform's output.
    void setOutputReleased(bool released) { _outputReleased = released; }
    // The first of the calculations that take turns: on an unpaced measuring thread (the first
    // result of a change) its output for a long block is made aside while the record comes
    // (blockAside.h), so that the window pass after the record's last block writes into pages
    // already made. The others take the output it releases.
    void makeOutputAhead();
    void setSpectrumParams(SpectrumParams *params) { _spectrumParams = params; }
    void setParameterCalc(std::vector<ParameterCalcBase *> &calculators) { _calculators = &calculators; }

    unsigned size() const { return _spectrumParams->size; }
    double dF() const { return _spectrumParams->dF; }
    double f0() const { return _spectrumParams->f0; }
    double freqShift() const { return _spectrumParams->freqShift; }
    int spectrumSize() const { return _spectrumParams->spectrumSize; }
    double coherentPowerGainDb() const { return _spectrumParams->coherentPowerGainDb; }
    double referenceDbm() const { return _spectrumParams->referenceDbm; }
    int scaledWindow() const { return _spectrumParams->window; }
    double fmaxFFT() const { return _spectrumParams->dF * static_cast<double>(size() / 2); }
    double spectrumIndex2frequency(double i) const { return f0() + dF() * i; }
    bool isComplex() const { return _complex; }
    // First and end bin of the current slice in the FFT output, and the output's bin count.
    int sliceBegin() const { return _i0; }
    int sliceEnd() const { return _i1; }
    unsigned outputBins() const { return _fftOut.size(); }
    // The slice lies inside the FFT output and holds at least two bins.
    bool sliceValid() const;
    // A transformed block waits to be turned into a spectrum.
    bool transformPending() const { return _fftDone; }
    // Bytes of sample and bin storage held between blocks: the output, the half spectra, the
    // window's weights, the held spectrum and the scratch spectrum.
    std::size_t storageBytes() const;
    // The window's weights in use (null before the first block): calculations of one size,
    // window and leading blank share them.
    const float *weights() const;

    // Power that reads 0 dB before the offsets; ignored unless positive.
    void setDBref(double power);
    double dBref() const { return _dBref; }
    void setRefrenceOffset(double offset);
    void setAttenuation(double attenuation);
    void setTuner(Tuner &&tuner);
    void setHoldType(HoldType h);
    void setPeriod(double dt);

    // Plan and output for n points; a null buffer throws std::bad_alloc.
    void setSize(unsigned n, float *buffer);
    // The real transforms of the sizes set after this take the form given rather than the one
    // measured on the machine (the forms' spectra and times compared).
    void setTransformForm(RealForm form) { _givenForm = form; }
    // Window index 0 .. 10; other indexes are ignored.
    void setScaledWindow(int w);
    void calcBlock(FFTWbuffer<float> buffer);
    void calcBlock(FFTWbuffer<std::complex<float>> buffer);

    template <typename T> void setBlockHeader(const ParameterAligned<T> &block)
    {
        _spectrumParams->x0 = block.x0();
        setFFTscaleFactor<T>(block.RF());
        setPeriod(block.dx());
        if (block.isFirst())
            scanStart();
    }
    // Slice [i0, i1) of the current block; also brings the calibration of its bins up to date.
    void setFrequencyWindow(int i0, int i1);

    // The slice's spectrum into the scratch buffer, once per transformed block.
    void calcSpectrum();
    // The slice's spectrum into out (spectrumSize values): power with hold, calculators, units,
    // peaks. Nothing when the slice is not valid or no transform waits.
    void calcSpectrum(float *out);

    // Ready for a new measurement. Makes the window's weights, unless the thread's work is
    // called off meanwhile (workPause.h): the first block makes them then.
    void config();
    void reset();
    void scanStart();
    void switchScanStep();

    // Internal steps, public for their tests.
    template <typename T> void setFFTscaleFactor(double rf);
    void setStartStopIndexes(int i0, int i1);
    void calcDecimationFactor();
    // The end (exclusive) of the bins a slice may take.
    long outputLimit() const;
    void calcENBW();
    void calcPowerSpectrum(const std::complex<float> *in, unsigned n, float *out);
    void processSpectrum(float *power);
    void convertSpectrumUnits(float *data, unsigned n) const;
    void calcPeaks(const float *P);
    bool checkExcurse(const float *first, const float *peak) const;
    void calcPnoise(const float *P);

private:
    void resetFFT();
    // The slice's spectrum in dBm with its total and strongest bin in one pass over the bins,
    // then the calculators, when nothing reads the linear powers in between (no calculator that
    // reads them, no phase-noise curve, no carrier skipping) and the hold has its values;
    // false, with nothing done, otherwise.
    bool dbmSpectrumInOnePass(const std::complex<float> *in, unsigned n, float *out);
    // A calculator reads the power spectrum.
    bool powerSpectrumRead() const;
    // Each calculator's setFftOutput and spectrumProcess with the power spectrum given.
    void runCalculators(const float *power);
    // The strongest bin's power against the largest so far.
    void notePeakPower(double v);
    void noteCalculatedFrequency();
    void setRefenece();
    void applyHold(unsigned n, float *out);
    // The power pass over the slice's bins (kernels/powerPass.h).
    PowerPass runPowerPass(const PowerPassBins &bins);
    // The calibration table's correction of every output bin at its own frequency: a wide
    // span covers frequencies where the table differs, or is silent, so one factor per
    // block cannot stand for all of them.
    void updateBinCalibration();
    // A calculator reads the blocks' mean square.
    bool meanSquareWanted() const;
    // How the windowed samples are laid out for the transform: in their order, or as the quarters
    // or the eighths in place read them.
    enum class SampleLayout { inOrder, quarters, eighths };
    // Windows the n samples x by w into y (x itself or a separate array) laid out as given and
    // returns the mean square of the samples after the blank ones, taken before windowing.
    double windowWithMeanSquare(const float *x, const float *w, unsigned n, float *y,
                                SampleLayout layout) const;
    // Asks for the weights of the current size, window and leading blank (see WeightsRequest).
    void requestWeights();
    // The weights asked for (asked now when they were not), once made.
    void updateWeights();
    // The transformed block becomes the output when it holds n bins.
    void takeOutput(FFTWbuffer<std::complex<float>> &&block, unsigned n);
    void releaseBlockOutput();

    // The real transform of n points in the form given, else in the one measured.
    void planRealTransform(unsigned n);

    FFTprocessor _processor;
    std::optional<RealForm> _givenForm;
    bool _complex = false;
    SpectrumParams *_spectrumParams = nullptr;
    std::vector<ParameterCalcBase *> *_calculators = nullptr;
    Tuner _tuner;
    // Real blocks take the calibration; complex (I/Q) blocks do not.
    bool _calibrateBlock = false;
    // Bin grid the corrections in SpectrumParams::binCalibration were computed for.
    double _calibratedShift = 0.0;
    double _calibratedDF = 0.0;
    Logger &_logger;
    FFTWbuffer<std::complex<float>> _fftOut;
    // The hold rule of the spectrum; the held values themselves are kept in _held, combined
    // with each block by the same rules in loops the compiler can vectorize.
    ParamHolder _holder;
    std::vector<float> _held;
    double _dBref = 1.0;
    double _referenceOffset = 0.0;
    double _attenuation = 0.0;
    int _i0 = 0;
    int _i1 = 0;
    double _nextFrequency = 0.0;
    bool _fftDone = false;
    bool _windowChanged = true;
    std::function<void(unsigned int, float *)> _applyWindow;
    std::function<void(unsigned int, std::complex<float> *)> _applyWindowComplex;

    // The current window's N weights, built from _applyWindow when the window or size changes
    // and multiplied into every block (the same values, without recomputing the window). Shared
    // with the other calculations of the process that use the same window and size.
    std::shared_ptr<const WindowWeights> _weights;
    std::shared_ptr<WeightsRequest> _weightsRequest;
    bool _weightsValid = false;
    double _weightSquareSum = 0.0; // sum of the squared weights, a constant of the window
    unsigned _leadingBlank = 0;    // samples at the start of every block that carry no signal
    std::vector<float> _scratch;

    bool _outputReleased = false;
    std::unique_ptr<BlockAside<std::complex<float>>> _outputAside;
    // Complex blocks of 4 points and more; the output is then the block's own storage, held until
    // its spectrum has been made.
    ComplexAsRealTransform _asReal;
};

template <> void FFTcalc::setFFTscaleFactor<float>(double rf);
template <> void FFTcalc::setFFTscaleFactor<std::complex<float>>(double rf);

} // namespace signalAnalyzer
