/*
 * Carries blocks of samples through window, transform, scan slice and delivery, and keeps the
 * settings that these stages share. One SpectrumParams object is the common state: the setters
 * write it, and the transform and the calculators are given its address. The input type comes
 * first, since it decides which names subscribe takes and how setCalcParameters reads the
 * reference levels. A subscription then activates the processor; until then setSize and process
 * return at once. For a block, process sends the spectrum, then the parameters, and moves on to
 * the next scan step, while guarded turns exceptions into messages for a subscriber.
 */
#include "dataProcessor/spectrum/frequencyDomainProcessor.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>

#include "dataProcessor/spectrum/parameterCalculator.h"
#include "dataProcessor/spectrum/processorRegistry.h"
#include "exceptions.h"
#include "workPause.h"

namespace signalAnalyzer {

namespace {

// A setting's value by the type it carries; an absent key reads as 0 or false.
double toDouble(const SettingState &s)
{
    switch (s.type) {
    case SettingState::Double:
        return s.doubleValue;
    case SettingState::Long:
        return static_cast<double>(s.longValue);
    case SettingState::Bool:
        return s.boolValue ? 1.0 : 0.0;
    default:
        return 0.0;
    }
}

// Saturates, because casting a double outside the range of long is undefined: with a 64-bit long,
// 1e19 reads as LONG_MAX and -1e19 as LONG_MIN. The bound 9.2e18 lies a little below 2^63, about
// 9.223e18, so the cast sees values that fit.
long toLong(const SettingState &s)
{
    switch (s.type) {
    case SettingState::Double: {
        const double v = s.doubleValue;
        // NaN is the one value unequal to itself. It has to be caught here, since it fails both
        // range comparisons below and would reach the cast.
        if (!(v == v))
            return 0;
        return v >= 9.2e18 ? LONG_MAX : (v <= -9.2e18 ? LONG_MIN : static_cast<long>(v));
    }
    case SettingState::Long:
        return s.longValue;
    case SettingState::Bool:
        return s.boolValue ? 1 : 0;
    default:
        return 0;
    }
}

bool toBool(const SettingState &s)
{
    switch (s.type) {
    case SettingState::Double:
        return s.doubleValue != 0.0;
    case SettingState::Long:
        return s.longValue != 0;
    case SettingState::Bool:
        return s.boolValue;
    default:
        return false;
    }
}

// The phase-noise offsets by decade: the lower bound selects among 100 Hz .. 1 MHz, the upper
// among 1 kHz .. 10 MHz. An index outside the list keeps the current value.
double phaseNoiseOffset(long index, double lowest, double current)
{
    if (index < 0 || index > 4)
        return current;
    // Index 2 gives 10 kHz from a lowest of 100 and 100 kHz from a lowest of 1000.
    return lowest * std::pow(10.0, static_cast<double>(index));
}

// The parameter names that a processor of this input type accepts. The lists are function statics,
// so the returned reference stays valid after the call. A new parameter's name must be added here
// as well, or subscribe refuses it before asking the factory.
const std::vector<std::string> &filterNames(FrequencyDomainProcessor::SpectrumInputType t)
{
    static const std::vector<std::string> spectrum = {"phase_noise", "power", "frequency", "amplitude",
                                                      "SNR",         "THD",   "SINAD",     "jitter_percent",
                                                      "jitter_time", "peaks"};
    static const std::vector<std::string> iq = {"IQ_RMS", "IQ_amplitude", "IQ_frequency", "peaks_IQ"};
    static const std::vector<std::string> am = {"AM_RMS", "AMfrequency", "AM_SINAD", "AM_THD", "peaks_AM"};
    static const std::vector<std::string> fm = {"FM_RMS", "FMfrequency", "FM_SINAD", "FM_THD", "peaks_FM"};
    static const std::vector<std::string> pm = {"PM_RMS", "PMfrequency", "PM_SINAD", "PM_THD", "peaks_PM"};
    switch (t) {
    case FrequencyDomainProcessor::AM:
        return am;
    case FrequencyDomainProcessor::FM:
        return fm;
    case FrequencyDomainProcessor::PM:
        return pm;
    case FrequencyDomainProcessor::IQ:
        return iq;
    default:
        return spectrum;
    }
}

} // namespace

// Hands the transform the address of _spectrumParams, so later changes by the setters need no
// further call; copying is deleted in the class, which keeps that address right. The first power
// reference is 50 ohm times 1 mW, 0.05 volts squared, the mean square voltage of 0 dBm; setDBref
// replaces it for demodulated inputs.
FrequencyDomainProcessor::FrequencyDomainProcessor(std::vector<int> channels, Logger &logger)
    : _fftCalc(logger), _logger(logger)
{
    details::linkScalarCalculators();
    details::linkArrayCalculators();
    _spectrumParams.channel = std::move(channels);
    _fftCalc.setSpectrumParams(&_spectrumParams);
    _fftCalc.setParameterCalc(_calculators);
    _fftCalc.reset();
    _fftCalc.setDBref(_inputResistance * 0.001);
}

// The calculators are owned through raw pointers and deleted in the body, while _spectrumParams,
// whose address they were created with, still exists.
FrequencyDomainProcessor::~FrequencyDomainProcessor()
{
    for (ParameterCalcBase *calc : _calculators)
        delete calc;
}

// Call it before subscribe and setCalcParameters, which both depend on the type. A value outside
// the enumeration changes nothing.
void FrequencyDomainProcessor::setSpectrumInputType(SpectrumInputType t)
{
    static const char *const names[] = {"spectrumAM", "spectrumFM", "spectrumPM", "spectrumIQ", "spectrum"};
    if (t < AM || t > Spectrum)
        return;
    // The table follows the order of the enumeration, so a new type needs its name at the same
    // index: IQ is 3 and gives "spectrumIQ".
    _spectrumName = names[t];
    _inputType = t;
    if (t == AM)
        _spectrumParams.skipCarrier = true;
    // The demodulated spectra of a processor are made one after the other.
    _fftCalc.setOutputReleased(t == AM || t == FM || t == PM);
    if (t == IQ)
        _fftCalc.setComplex();
}

void FrequencyDomainProcessor::setOptions(const Options &options)
{
    _spectrumParams.powerUnit = static_cast<int>(options.powerUnit);
    _spectrumParams.phaseUnit = static_cast<int>(options.phaseUnit);
}

void FrequencyDomainProcessor::setDBref(double amplitude)
{
    // The mean square of a sine is half its squared amplitude: an amplitude of 0.5 gives 0.125.
    _fftCalc.setDBref(amplitude * 0.5 * amplitude);
}

bool FrequencyDomainProcessor::passesFilter(const std::string &name) const
{
    if (name.empty())
        return false;
    const auto &names = filterNames(_inputType);
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Takes an order in one of two ways: the processor's own spectrum name stores a copy of the order,
// replacing a former one, and a parameter name adds a calculator, also when that name was ordered
// before. A refused order leaves the processor as it was.
bool FrequencyDomainProcessor::subscribe(const SubscriptionOrder::impl &order)
{
    const std::string &name = order.name();
    if (name == _spectrumName) {
        _spectrumOrder = std::make_unique<SubscriptionOrder::impl>(order);
        // All orders share one transform and so one hold type: the latest order with a hold other
        // than Sample decides, and a Sample order leaves an earlier choice standing.
        if (order.holdType() != HoldType::Sample)
            _fftCalc.setHoldType(order.holdType());
        _active = true;
        return true;
    }
    if (!passesFilter(name))
        return false;
    ParameterCalcBase *calc =
        details::ParameterCalcFactory::instance().createObj(name, &_spectrumParams, order);
    if (!calc)
        return false;
    // From here the processor owns the calculator and deletes it in its destructor.
    _calculators.push_back(calc);
    // The two jitter values switch phase noise on as well, even where phase_noise itself is not
    // ordered.
    if (name == "phase_noise" || name == "jitter_percent" || name == "jitter_time")
        _spectrumParams.phaseNoiseOn = true;
    if (order.holdType() != HoldType::Sample)
        _fftCalc.setHoldType(order.holdType());
    _active = true;
    return true;
}

// Zero stays zero, and other values below 4, negative ones included, become 4: 3 and -5 both give
// 4. The decimator and the shared parameters get the same number, so that they agree on the size
// of the displayed block.
void FrequencyDomainProcessor::setUserBlockSize(long n)
{
    if (n != 0)
        n = std::max(n, 4L);
    const unsigned size = static_cast<unsigned>(std::min<long>(std::max(n, 0L), static_cast<long>(UINT_MAX)));
    _decimator.setBlockSizeOut(size);
    _spectrumParams.displayBlockSize = size;
}

// Copies the settings into the shared parameters, then passes on what depends on the input type.
// It must run before setCalibrationTable, which ignores a table unless use_calibration has been
// read as true. The second argument of get is 0 except for the attenuation of a plain spectrum,
// which is asked for by channel.
void FrequencyDomainProcessor::setCalcParameters(const SettingStateMap &settings)
{
    SpectrumParams &p = _spectrumParams;
    p.dT = toDouble(settings.get("dT", 0));
    // Clamped before narrowing, so that a huge index cannot wrap to a small valid one: 4294967297
    // would otherwise become 1, whereas INT_MAX is turned down by setNewParams.
    _window =
        static_cast<int>(std::max<long>(std::min<long>(toLong(settings.get("window", 0)), INT_MAX), INT_MIN));
    setUserBlockSize(toLong(settings.get("display_block_size", 0)));
    p.peakThreshold = toDouble(settings.get("peak_threshold", 0));
    p.peakExcursion = toDouble(settings.get("peak_excurse", 0));
    p.fCenter = toDouble(settings.get("Fcenter", 0));
    p.useCalibration = toBool(settings.get("use_calibration", 0));
    // Both settings are indexes, not frequencies. An absent key reads as index 0 and so selects
    // the lowest offset, 100 Hz here and 1 kHz for the upper bound.
    p.phaseNoiseF0 = phaseNoiseOffset(toLong(settings.get("phase_noise_F0", 0)), 100.0, p.phaseNoiseF0);
    p.phaseNoiseF1 = phaseNoiseOffset(toLong(settings.get("phase_noise_F1", 0)), 1000.0, p.phaseNoiseF1);
    p.updateAtScanFinish = toBool(settings.get("update_at_scan_finish", 0));
    // Kept in locals because the IQ case below changes both before they reach the spectrum
    // processor.
    double intermediate = toDouble(settings.get("scan_IF", 0));
    double stepWidth = toDouble(settings.get("scan_step", 0));

    switch (_inputType) {
    case AM:
        // The AM input is already a fraction of the carrier: the reference is the
        // modulation depth "AM_ref_level" percent as a fraction.
        setDBref(toDouble(settings.get("AM_ref_level", 0)) / 100.0);
        break;
    case FM:
        setDBref(toDouble(settings.get("FM_ref_level", 0)));
        break;
    case PM:
        setDBref(toDouble(settings.get("PM_ref_level", 0)));
        break;
    case IQ:
        // The frequencies of an IQ block are reckoned from its RF alone, as process does for
        // freqShift, so no intermediate frequency may enter.
        intermediate = 0.0;
        stepWidth *= 4.0;
        _fftCalc.setRefrenceOffset(toDouble(settings.get("ref_offset", 0)));
        _fftCalc.setAttenuation(toDouble(settings.get("attenuation", 0)));
        break;
    case Spectrum: {
        _fftCalc.setRefrenceOffset(toDouble(settings.get("ref_offset", 0)));
        // The first channel stands for the whole group, as it does for calibration tables and
        // error messages.
        const int ch = p.channel.empty() ? 0 : p.channel.front();
        _fftCalc.setAttenuation(toDouble(settings.get("attenuation", ch)));
        break;
    }
    }
    _spectrumProcessor.setIF(intermediate);
    _spectrumProcessor.setIFspan(stepWidth);
    setNewParams();
}

// Brings the transform to the selected window. It runs after new settings, at config and after a
// record's last block.
void FrequencyDomainProcessor::setNewParams()
{
    // Only the table's windows can be selected; another index keeps the window in use.
    if (_window < 0 || _window >= scaledWindowCount)
        return;
    // Compared with the window the transform really has, so repeated calls neither log nor set the
    // same window again.
    if (_window != _fftCalc.scaledWindow()) {
        _logger.log("window type changed to", _window);
        _fftCalc.setScaledWindow(_window);
    }
}

// The range goes both to the spectrum processor, which works out each step's slice, and to the
// shared parameters, whose scanSteps decides the last step and the progress.
void FrequencyDomainProcessor::setFrequencyRange(const MsgFrequencyRange &range)
{
    _spectrumProcessor.setFrequencyRange(range);
    _spectrumParams.scanSteps = range.steps;
    _spectrumParams.fMin = range.fstart;
    _spectrumParams.fMax = range.fstop;
}

void FrequencyDomainProcessor::setCalibrationTable(const CalibrationTable &table)
{
    try {
        if (!_spectrumParams.useCalibration || table.channel() == 0)
            return;
        // A processor without channels takes no table either: an empty list leads to the log entry
        // below.
        if (!_spectrumParams.channel.empty() && table.channel() == _spectrumParams.channel.front())
            _fftCalc.setTuner(table.getTuner());
        else
            _logger.log("assertion failed: ", "table.channel() == _spectrumParams.channel.front()");
    } catch (...) {
        // A table that cannot be taken leaves the current correction.
    }
}

// The size is dropped rather than remembered while there is no subscription, so subscribe has to
// come first.
void FrequencyDomainProcessor::setSize(unsigned n, float *buffer)
{
    if (!_active)
        return;
    _fftCalc.setSize(n, buffer);
    _logger.log("set FFT size", n);
}

void FrequencyDomainProcessor::updateExcursionBins()
{
    SpectrumParams &p = _spectrumParams;
    const std::int64_t total = p.totalPoints();
    // The 64-bit count is clamped before narrowing, so a very long span still counts as 500 points
    // or more.
    const int points =
        static_cast<int>(std::max<std::int64_t>(std::min<std::int64_t>(total, INT_MAX), INT_MIN));
    // The result lies between 2 and 5: 100 points give 2, 300 give 3, 499 give 4, and 500 or more
    // give 5.
    p.excursionBins = points < 500 ? std::max(points / 100, 2) : 5;
}

// Starts the scan at step 0. The shared parameters and the transform are set up before the
// calculators, whose config may then rely on them.
void FrequencyDomainProcessor::config()
{
    SpectrumParams &p = _spectrumParams;
    updateExcursionBins();
    p.scanStep = 0;
    setNewParams();
    _fftCalc.config();
    for (ParameterCalcBase *calc : _calculators)
        calc->config();
}

// Resets the orders first, then the transform and the calculators. The subscriptions stay, and so
// does the active state.
void FrequencyDomainProcessor::reset()
{
    for (ParameterCalcBase *calc : _calculators) {
        try {
            // Each order has its own try, so that one failing does not keep the others, or the
            // transform, from being reset.
            calc->order()->resetSubscription();
        } catch (const std::exception &e) {
            _logger.log(e.what());
        }
    }
    if (_spectrumOrder) {
        try {
            _spectrumOrder->resetSubscription();
        } catch (const std::exception &e) {
            _logger.log(e.what());
        }
    }
    _fftCalc.reset();
    for (ParameterCalcBase *calc : _calculators)
        calc->reset();
}

// The share of scan steps done: step 3 of 12 gives 0.25. A scan of fewer than two steps has no
// progress to show and reads as 0, which also avoids dividing by zero.
double FrequencyDomainProcessor::progress() const
{
    if (_spectrumParams.scanSteps < 2)
        return 0.0;
    return static_cast<double>(_spectrumParams.scanStep) / _spectrumParams.scanSteps;
}

double FrequencyDomainProcessor::progressStep() const
{
    return 1.0 / _spectrumParams.scanSteps;
}

// Chooses the one receiver of error reports: the spectrum's order if there is one, otherwise the
// first calculator's, and null without subscriptions. The processor keeps ownership of the order.
SubscriptionOrder::impl *FrequencyDomainProcessor::targetOrder()
{
    if (_spectrumOrder)
        return _spectrumOrder.get();
    if (!_calculators.empty())
        return _calculators.front()->order();
    return nullptr;
}

// Sends a failure to a single order, so that a client with several subscriptions is not told of it
// several times. Channel 0 stands in when the processor has no channels.
void FrequencyDomainProcessor::report(const Exception &e)
{
    SubscriptionOrder::impl *target = targetOrder();
    if (!target)
        return;
    _logger.log(e.what());
    try {
        const int ch = _spectrumParams.channel.empty() ? 0 : _spectrumParams.channel.front();
        target->send(MsgChannelError(ch, "data processor", e));
    } catch (...) {
        // A report that cannot be delivered is not reported again.
    }
}

// Runs f and sorts what it throws. The order of the handlers matters: std::bad_alloc derives from
// std::exception and has to be caught before it to keep its own report. After a reported error the
// processor stays active and takes the next block.
template <typename F> void FrequencyDomainProcessor::guarded(F &&f)
{
    try {
        f();
    } catch (const WorkCalledOff &) {
        // The record is abandoned, not failed: its owner drops it.
        throw;
    } catch (const std::bad_alloc &) {
        report(AllocException());
    } catch (const Exception &e) {
        report(e);
    } catch (const std::exception &e) {
        // The text goes to the log, while the subscriber gets a general error in its place.
        _logger.log(e.what());
        report(GeneralException());
    } catch (...) {
        // An unknown exception leaves nothing to report, so the state is cleared; a second
        // exception from reset must not get out of this handler.
        try {
            reset();
        } catch (...) {
        }
        // Further blocks are ignored until a new subscription sets the flag again.
        _active = false;
    }
}

// Unlike report, this passes the error to the spectrum's order and to every calculator.
void FrequencyDomainProcessor::sendError(const MsgChannelError &error)
{
    guarded([&] {
        if (_spectrumOrder)
            _spectrumOrder->send(MsgChannelError(error));
        for (ParameterCalcBase *calc : _calculators)
            calc->send<MsgChannelError>(error);
    });
}

// The two overloads instantiate process for real and for complex samples, so the template's body
// can stay in this file.
void FrequencyDomainProcessor::processBlock(ParameterAligned<float> &&block)
{
    process(std::move(block));
}

void FrequencyDomainProcessor::processBlock(ParameterAligned<std::complex<float>> &&block)
{
    process(std::move(block));
}

// Handles one block, which is one scan step. An inactive processor or an empty block returns
// before anything changes, so the scan step does not advance either.
template <typename T> void FrequencyDomainProcessor::process(ParameterAligned<T> &&block)
{
    if (!_active || block.empty())
        return;
    guarded([&] {
        SpectrumParams &p = _spectrumParams;
        // Both marks are read before calcBlock takes the buffer; last is needed at the very end.
        const bool last = block.isLast();
        const bool first = block.isFirst();

        // Block parameters.
        _fftCalc.setBlockHeader(block);
        // Has to follow setBlockHeader, because the number of points in the span depends on this
        // record's bin spacing.
        if (first)
            updateExcursionBins();
        // Demodulated spectra start at zero frequency and count as direct whatever the block says.
        const bool transmitted = _inputType == AM || _inputType == FM || _inputType == PM;
        const bool direct = block.isDirect() || transmitted;
        // The shift is the frequency of bin 0. For IQ the RF lies in the middle: with RF 100 MHz,
        // 1000 samples and bins of 1 kHz it is 99.5 MHz. For a mixed-down spectrum, RF 100 MHz and
        // an intermediate frequency of 10 MHz give 90 MHz.
        if (_inputType == IQ)
            p.freqShift = block.RF() - p.dF * static_cast<double>(block.size() / 2);
        else if (_inputType == Spectrum)
            p.freqShift = direct ? 0.0 : block.RF() - _spectrumProcessor.intermidiateFrequency();
        else
            p.freqShift = 0.0;
        _spectrumProcessor.setCurrentBlockParams(p.dF, _fftCalc.fmaxFFT());
        _spectrumProcessor.setFFTsize(block.size());
        if (_inputType == IQ)
            _spectrumProcessor.setRF(block.RF());
        else if (direct)
            _spectrumProcessor.setRightFreq(block.rightFreq());
        else
            _spectrumProcessor.setRF(block.RF());
        // Set before the results go out, since sendSpectrum marks the end of the scan by it: with
        // 4 steps it is true at step 3.
        p.lastScanStep = (p.scanStep == p.scanSteps - 1);

        // Window and transform; the samples are released with the moved buffer.
        _fftCalc.calcBlock(std::move(block.getBuffer()));
        if (_stageReport)
            _stageReport(transformShare);
        if (first)
            for (ParameterCalcBase *calc : _calculators)
                calc->reset();

        // This step's slice of the transform.
        int i0 = 0;
        int i1 = 0;
        _spectrumProcessor.getBlockWindowIndexes(i0, i1);
        _fftCalc.setFrequencyWindow(i0, i1);
        // A factor below 1 reads as 1; a negative one would become huge as unsigned.
        _decimator.setDecimationFactor(static_cast<unsigned>(std::max(p.decimation, 1)));

        // Spectrum, then the parameters computed on the same spectrum.
        if (_spectrumOrder)
            sendSpectrum();
        // The calculators need the spectrum even when nobody ordered it, so it is calculated here
        // without a result's buffer.
        if (!_calculators.empty()) {
            _fftCalc.calcSpectrum();
            for (ParameterCalcBase *calc : _calculators)
                calc->sendResult();
        }

        // Next scan step.
        p.scanStep += 1;
        if (p.scanStep >= p.scanSteps) {
            _fftCalc.scanStart();
            p.scanCycles += 1;
        }
        // Worked out again after the increment, so that the switchScanStep calls see the flag of
        // the coming step.
        p.lastScanStep = (p.scanStep == p.scanSteps - 1);
        _fftCalc.switchScanStep();
        for (ParameterCalcBase *calc : _calculators)
            calc->switchScanStep();

        if (last)
            setNewParams();
    });
}

// Sends this step's slice as levels over frequency, point i lying at f0 + i * dF before
// decimation. The caller has checked that _spectrumOrder exists and has set lastScanStep.
void FrequencyDomainProcessor::sendSpectrum()
{
    SpectrumParams &p = _spectrumParams;
    ParameterY result;
    result.setChannel(p.channel);
    result.setDx(p.dF);
    result.setX0(p.f0);
    ParameterY reduced;
    if (_fftCalc.sliceValid() && _fftCalc.transformPending()) {
        result.alloc(static_cast<unsigned>(p.spectrumSize));
        _fftCalc.calcSpectrum(result.buffer());
        reduced = _decimator.decimate(result);
    } else {
        // A slice outside the transform (step alignment at the end of the output), or a block
        // that could not be transformed (no FFT size yet, or a block of another size): an
        // empty result that still marks the end of the scan.
        reduced = std::move(result);
    }
    // The mark and the channels go on the object that is really sent, which after decimation is
    // not the one filled above.
    if (p.lastScanStep)
        reduced.setLastScanBlock();
    reduced.setChannel(p.channel);
    _spectrumOrder->sendMutable(std::move(reduced));
}

} // namespace signalAnalyzer
