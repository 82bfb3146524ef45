#include "instruments/settingsManager/settingsManager.h"

#include <algorithm>

#include "dataProcessor/processing/window/scaledWindow.h"
#include "dataProcessor/spectrum/phaseNoiseSettings.h"
#include "exceptions.h"
#include "instruments/oscilloscope/oscilloscope.h"
#include "instruments/plugins/downConverter.h"
#include "mathHelpers.h"
#include "settingConstants.h"

namespace signalAnalyzer {

namespace {

// Initial quantities of the rules.
constexpr double initialFreqLowBound = 1e6;
constexpr double initialF1 = 1e8;
constexpr double initialFreqScanLow = 1.25e8;
constexpr double initialRbw = 1e5;
constexpr double blackmanMainLobeWidth = 6.0;
constexpr int initialWindow = Blackman;
constexpr double initialFreqHighBound = 5e7;
constexpr double initialSpanMin = 5000.0;
constexpr double initialSpanMax = 4.9e7;
constexpr double initialRbwMin = 10.0;
constexpr double initialRbwMax = 1e9;
constexpr long initialPnoiseLowIndex = 1;  // "1 kHz"
constexpr long initialPnoiseHighIndex = 3; // "1 MHz"
constexpr double initialMinTimeGap = 1e-8;
constexpr double initialRefLevelMin = -50.0;
constexpr double initialRefLevelMax = 20.0;

// Limits used while no device says otherwise.
constexpr double noDeviceRecordTime = 1.0;
constexpr double noDconvIF = 2e8;
constexpr double noDconvIFmin = 10.0;
constexpr double noDconvIFmax = 1e10;
constexpr double noDconvIFstep = 1000.0;
constexpr double noDconvScanStep = 5e7;
constexpr double noDconvAttenMax = 20.0;
constexpr double noDconvAttenStep = 0.5;
constexpr double fcenterStep = 10.0;
constexpr int doubleDecimals = 3;
constexpr long lastHighPnoiseIndex = 4; // number of upper labels less one
// Upper frequency handed to the phase-noise calculation when only the lower
// offset matters: far above any offset, so it never limits the bandwidth.
constexpr double pnoiseUnboundedHigh = 1e12;

template <typename T>
void configureNumeric(SettingNumeric<T> *s, const std::string &unit, T low, T high, T step, T value)
{
    s->setUnit(unit);
    s->setRange(low, high);
    s->setIncrement(step);
    s->setDefaultValue(value);
    s->setValue(value);
}

bool isEqual(double a, double b)
{
    return isEqualFloating(a, b);
}

} // namespace

SettingsManager::SettingsManager(SettingGroup *group)
    : f0(initialFreqLowBound), f1(initialF1), freqScanLow(initialFreqScanLow), scanDisabled(false),
      m_rbw(initialRbw), m_mainLobeWidth(blackmanMainLobeWidth), m_window(initialWindow), m_refLevel(0.0),
      m_useCalibration(true), m_osc(nullptr), m_group(group), m_freqLowBound(initialFreqLowBound),
      m_freqHighBound(initialFreqHighBound), m_spanMin(initialSpanMin), m_spanMax(initialSpanMax),
      m_rbwMin(initialRbwMin), m_rbwMax(initialRbwMax), m_pnoiseLowIndex(initialPnoiseLowIndex),
      m_pnoiseHighIndex(initialPnoiseHighIndex), m_pnoiseAutoTune(true), m_dconvLimitsSet(false),
      m_minTimeGap(initialMinTimeGap), m_disableScanUser(false), m_disableScanInternal(false),
      m_refLevelMin(initialRefLevelMin), m_refLevelMax(initialRefLevelMax), m_powerUnit(PowerUnit::dBm),
      m_phaseUnit(PhaseUnit::radian)
{
}

SettingsManager::~SettingsManager() = default;

// ---------------------------------------------------------------------------
// Builders

template <typename T>
T *SettingsManager::createSetting(SettingOwner owner, const std::string &key,
                                  void (SettingsManager::*configurator)(T *), Updater handler)
{
    auto setting = std::make_unique<T>(SettingConstants::get(key));
    (this->*configurator)(setting.get());
    T *raw = setting.get();
    m_group->add<T>(owner, std::move(setting));
    if (handler)
        m_updaters[key] = handler;
    return raw;
}

void SettingsManager::createSettingF(SettingOwner owner, const std::string &key,
                                     DoubleConfigurator configurator, Updater handler)
{
    createSetting<SettingDouble>(owner, key, configurator, handler);
    m_frequencySettings[key] = configurator;
}

void SettingsManager::createSettingT(SettingOwner owner, const std::string &key,
                                     DoubleConfigurator configurator, Updater handler)
{
    createSetting<SettingDouble>(owner, key, configurator, handler);
    m_timeSettings[key] = configurator;
}

template <typename T>
void SettingsManager::createSettingProcessor(const std::string &key,
                                             void (SettingsManager::*configurator)(T *))
{
    createSetting<T>(OwnerProcessing, key, configurator, nullptr);
}

template <typename T>
void SettingsManager::createSettingProcessorRestart(const std::string &key,
                                                    void (SettingsManager::*configurator)(T *))
{
    createSetting<T>(OwnerProcessingRestart, key, configurator, nullptr);
}

// The demodulators' and time windows' bounds, in the order their settings are created.
const SettingsManager::WindowBound SettingsManager::windowBounds[] = {
    {"AM_t0", true, DemodAM, WindowBound::T0, 0.01},
    {"AM_t1", true, DemodAM, WindowBound::T1, 0.01},
    {"AM_f0", true, DemodAM, WindowBound::F0, 0.01},
    {"AM_f1", true, DemodAM, WindowBound::F1, 0.01},
    {"FM_t0", true, DemodFM, WindowBound::T0, 0.01},
    {"FM_t1", true, DemodFM, WindowBound::T1, 0.01},
    {"FM_f0", true, DemodFM, WindowBound::F0, 0.01},
    {"FM_f1", true, DemodFM, WindowBound::F1, 0.01},
    {"PM_t0", true, DemodPM, WindowBound::T0, 0.01},
    {"PM_t1", true, DemodPM, WindowBound::T1, 0.01},
    {"PM_f0", true, DemodPM, WindowBound::F0, 0.01},
    {"PM_f1", true, DemodPM, WindowBound::F1, 0.01},
    {"display_T0", false, TimeDisplay, WindowBound::T0, 0.001},
    {"display_T1", false, TimeDisplay, WindowBound::T1, 0.001},
    {"IQ_t0", false, TimeIQ, WindowBound::T0, 0.01},
    {"IQ_t1", false, TimeIQ, WindowBound::T1, 0.01},
};

void SettingsManager::createSettings()
{
    using S = SettingsManager;
    createSettingF(OwnerRules, "Fspan", &S::configFspan, &S::updateFspan);
    createSettingT(OwnerRules, "RBW", &S::configRBW, &S::updateRBW);
    createSetting<SettingBool>(OwnerRules, "cycle", &S::configCycle, &S::updateCycleMode);
    createSetting<SettingBool>(OwnerRules, "phase_noise_auto_tune", &S::configPnoiseAutoTune,
                               &S::updatePnoiseTracking);
    createSetting<SettingEnum>(OwnerRules, "reference", &S::configReference, &S::updateReference);
    createSetting<SettingBool>(OwnerRules, "scan_mode", &S::configScanMode, &S::updateScanMode);
    createSetting<SettingDouble>(OwnerRules, "ref_level", &S::configRefLevel, &S::updateRefLevel);
    createSettingF(OwnerRulesProcessing, "F0", &S::configF0, &S::updateFmin);
    createSettingF(OwnerRulesProcessing, "F1", &S::configF1, &S::updateFmax);
    createSettingF(OwnerRulesProcessing, "Fcenter", &S::configFcenter, &S::updateFcenter);
    createSetting<SettingEnum>(OwnerRulesProcessing, "window", &S::configWindow, &S::updateWindowType);
    createSetting<SettingDouble>(OwnerRulesProcessing, "scan_IF", &S::configScanIF, &S::updateIF);
    createSetting<SettingDouble>(OwnerRulesProcessing, "scan_step", &S::configScanStep, &S::updateScanStep);
    createSetting<SettingEnum>(OwnerRulesProcessing, "phase_noise_F0", &S::configPnoiseF0,
                               &S::updatePnoiseFlow);
    createSetting<SettingEnum>(OwnerRulesProcessing, "phase_noise_F1", &S::configPnoiseF1,
                               &S::updatePnoiseFhigh);
    createSetting<SettingBool>(OwnerRulesProcessing, "use_calibration", &S::configUseCalibration,
                               &S::updateUseCalibration);
    // The configurator adds the channel-2 descriptor itself, before this one.
    createSetting<SettingDouble>(OwnerRulesProcessing, "attenuation", &S::configAttenuation,
                                 &S::updateAttenuation);

    for (const WindowBound &bound : windowBounds) {
        if (bound.edge == WindowBound::F0 || bound.edge == WindowBound::F1)
            createSettingF(OwnerRulesProcessing, bound.key, &S::configWindowBound, &S::updateWindowBound);
        else
            createSettingT(OwnerRulesProcessing, bound.key, &S::configWindowBound, &S::updateWindowBound);
    }

    createSettingProcessor<SettingDouble>("peak_threshold", &S::configPeakThreshold);
    createSettingProcessor<SettingDouble>("peak_excurse", &S::configPeakExcurse);
    createSettingProcessorRestart<SettingDouble>("ref_offset", &S::configRefOffset);
    createSettingProcessorRestart<SettingDouble>("AM_ref_level", &S::configAMrefLevel);
    createSettingProcessorRestart<SettingDouble>("FM_ref_level", &S::configFMrefLevel);
    createSettingProcessorRestart<SettingDouble>("PM_ref_level", &S::configPMrefLevel);
    createSettingProcessorRestart<SettingDouble>("IF_bandwidth", &S::configIFbandwidth);
    createSettingProcessor<SettingBool>("update_at_scan_finish", &S::configUpdateAtScanFinish);
    createSettingProcessorRestart<SettingBool>("write_osc", &S::configWriteOsc);
    createSettingProcessorRestart<SettingLong>("display_block_size", &S::configDisplayBlockSize);
}

// ---------------------------------------------------------------------------
// Configurators

void SettingsManager::configFspan(SettingDouble *s)
{
    s->setUnit("Hz");
    s->setRange(m_spanMin, m_spanMax);
    if (DownConverter *d = dconv()) {
        s->setIncrement(d->RFstep());
    } else {
        s->setIncrement((m_freqHighBound - m_freqLowBound) / 100.0);
        s->setDefaultValue(f1 - f0);
        s->setValue(f1 - f0);
    }
}

void SettingsManager::configRBW(SettingDouble *s)
{
    s->setUnit("Hz");
    if (m_osc) {
        const double low = 2.0 / (static_cast<double>(m_osc->nsamplesMax()) * m_osc->dTmax());
        const double high = 10.0 / (static_cast<double>(m_osc->nsamplesMin()) * m_osc->dTmin());
        s->setRange(low, high);
    }
    s->setIncrement(m_rbw / 2.0);
    s->setDefaultValue(m_rbw);
    s->setValue(m_rbw);
}

void SettingsManager::configCycle(SettingBool *s)
{
    s->setDefaultValue(true);
}

void SettingsManager::configPnoiseAutoTune(SettingBool *s)
{
    s->setDefaultValue(false);
    s->setValue(m_pnoiseAutoTune);
}

void SettingsManager::configReference(SettingEnum *s)
{
    s->setLabels({"internal", "external"});
    s->setDefaultValue(0);
}

void SettingsManager::configScanMode(SettingBool *s)
{
    s->setDefaultValue(true);
    s->setValue(!m_disableScanUser);
}

void SettingsManager::configRefLevel(SettingDouble *s)
{
    updateSettingDouble(s, "dB", m_refLevel, m_refLevelMin, m_refLevelMax, 0.01);
}

void SettingsManager::configF0(SettingDouble *s)
{
    configSpanEdge(s, m_freqLowBound, m_freqHighBound - m_spanMin, f0);
}

void SettingsManager::configF1(SettingDouble *s)
{
    configSpanEdge(s, m_freqLowBound + m_spanMin, m_freqHighBound, f1);
}

void SettingsManager::configSpanEdge(SettingDouble *s, double lowest, double highest, double &edge)
{
    s->setUnit("Hz");
    s->setRange(lowest, highest);
    if (DownConverter *d = dconv()) {
        s->setIncrement(d->RFstep());
    } else {
        s->setIncrement(m_freqHighBound / 50.0);
        s->setDefaultValue(edge);
        s->setValue(edge);
        edge = s->value();
    }
}

void SettingsManager::configFcenter(SettingDouble *s)
{
    s->setUnit("Hz");
    s->setRange(m_freqLowBound + m_spanMin, m_freqHighBound - m_spanMin);
    s->setIncrement(fcenterStep);
    if (!hasDconv()) {
        s->setDefaultValue((f0 + f1) / 2.0);
        s->setValue((f0 + f1) / 2.0);
    }
}

void SettingsManager::configWindow(SettingEnum *s)
{
    s->setLabels(ScaledWindowInfo<float>::names());
    s->setDefaultValue(m_window);
}

void SettingsManager::configScanIF(SettingDouble *s)
{
    if (DownConverter *d = dconv())
        configureNumeric<double>(s, "Hz", d->IFmin(), d->IFmax(), d->IFstep(), d->intermidiateFrequency());
    else
        configureNumeric<double>(s, "Hz", noDconvIFmin, noDconvIFmax, noDconvIFstep, noDconvIF);
}

void SettingsManager::configScanStep(SettingDouble *s)
{
    if (DownConverter *d = dconv()) {
        configureNumeric<double>(s, "Hz", d->RFstep(), d->effectiveBandwidth(), d->RFstep(),
                                 d->effectiveBandwidth());
    } else {
        s->setUnit("Hz");
        s->setDefaultValue(noDconvScanStep);
        s->setValue(noDconvScanStep);
    }
}

void SettingsManager::configPnoiseF0(SettingEnum *s)
{
    s->setLabels(details::PhaseNoiseBoundInfo::labelsLow());
    s->setDefaultValue(m_pnoiseLowIndex);
}

void SettingsManager::configPnoiseF1(SettingEnum *s)
{
    s->setLabels(details::PhaseNoiseBoundInfo::labelsHigh());
    s->setDefaultValue(m_pnoiseHighIndex);
}

void SettingsManager::configUseCalibration(SettingBool *s)
{
    s->setDefaultValue(m_useCalibration);
    s->setMutable(m_useCalibration);
}

void SettingsManager::configAttenuation(SettingDouble *s)
{
    s->setUnit("dB");
    s->setEditable(false);
    s->setDefaultValue(0.0);
    auto second = std::make_unique<SettingDouble>(*s);
    configAttenuationChannel(s, 1);
    configAttenuationChannel(second.get(), 2);
    m_group->add<SettingDouble>(OwnerRulesProcessing, std::move(second));
}

void SettingsManager::configAttenuationChannel(SettingDouble *s, int channel)
{
    s->setChannel(channel);
    if (DownConverter *d = dconv(channel)) {
        configureNumeric<double>(s, "dB", d->attenMin(), d->attenMax(), d->attenStep(), 0.0);
        s->setValue(d->atten());
    } else {
        configureNumeric<double>(s, "dB", 0.0, noDconvAttenMax, noDconvAttenStep, 0.0);
    }
}

double SettingsManager::recordTime() const
{
    return m_osc ? m_osc->T() : noDeviceRecordTime;
}

void SettingsManager::updateSettingDouble(SettingDouble *s, const std::string &unit, double &field,
                                          double low, double high, double stepFraction)
{
    s->setUnit(unit);
    s->setRange(low, high);
    s->setIncrement(high * stepFraction);
    s->setDecimals(doubleDecimals);
    s->setDefaultValue(field);
    s->setValue(field);
    field = s->value();
}

const SettingsManager::WindowBound *SettingsManager::findWindowBound(const std::string &key)
{
    for (const WindowBound &bound : windowBounds)
        if (key == bound.key)
            return &bound;
    return nullptr;
}

double &SettingsManager::windowBoundField(const WindowBound &bound)
{
    if (bound.demodulator) {
        DemodWindow &w = m_demodWindows[bound.kind];
        switch (bound.edge) {
        case WindowBound::T0:
            return w.t0;
        case WindowBound::T1:
            return w.t1;
        case WindowBound::F0:
            return w.f0;
        case WindowBound::F1:
            return w.f1;
        }
    }
    TimeWindow &w = m_timeWindows[bound.kind];
    return bound.edge == WindowBound::T0 ? w.t0 : w.t1;
}

void SettingsManager::configWindowBound(SettingDouble *s)
{
    const WindowBound *bound = findWindowBound(s->shortName());
    if (!bound)
        return;
    double &field = windowBoundField(*bound);
    switch (bound->edge) {
    case WindowBound::T0:
    case WindowBound::T1:
        updateSettingDouble(s, "s", field, 0.0, recordTime(), bound->stepFraction);
        break;
    case WindowBound::F0:
        updateSettingDouble(s, "Hz", field, 0.0, m_freqHighBound - m_spanMin, bound->stepFraction);
        break;
    case WindowBound::F1:
        updateSettingDouble(s, "Hz", field, 0.0, m_freqHighBound, bound->stepFraction);
        break;
    }
}

void SettingsManager::configPeakThreshold(SettingDouble *s)
{
    switch (m_powerUnit) {
    case PowerUnit::dBm:
        configureNumeric<double>(s, "dBm", -200.0, 100.0, 10.0, -70.0);
        break;
    case PowerUnit::volt:
        configureNumeric<double>(s, "V", 0.0, 10.0, 1e-5, 0.001);
        break;
    case PowerUnit::watt:
        configureNumeric<double>(s, "W", 0.0, 10.0, 1e-5, 0.0001);
        break;
    default: // an unknown unit leaves the setting as it was
        break;
    }
}

// The excursion is how far a peak stands above its surroundings, a ratio of levels: in dB
// whatever unit the spectrum is in (the peak search compares it as a ratio in V and W).
void SettingsManager::configPeakExcurse(SettingDouble *s)
{
    configureNumeric<double>(s, "dB", 0.0, 500.0, 3.0, 6.0);
}

void SettingsManager::configRefOffset(SettingDouble *s)
{
    configureNumeric<double>(s, "dB", -200.0, 1000.0, 10.0, 0.0);
}

void SettingsManager::configAMrefLevel(SettingDouble *s)
{
    configureNumeric<double>(s, "%", 0.0, 200.0, 10.0, 100.0);
}

void SettingsManager::configFMrefLevel(SettingDouble *s)
{
    configureNumeric<double>(s, "Hz", 0.0, 1e9, 10000.0, 1e5);
}

void SettingsManager::configPMrefLevel(SettingDouble *s)
{
    switch (m_phaseUnit) {
    case PhaseUnit::radian:
        configureNumeric<double>(s, "rad", 0.0, 1000.0, 10.0, 10.0);
        break;
    case PhaseUnit::degree:
        configureNumeric<double>(s, "degree", -180000.0, 180000.0, 10.0, 90.0);
        break;
    case PhaseUnit::degree180:
        configureNumeric<double>(s, "degree", -180.0, 180.0, 10.0, 90.0);
        break;
    default:
        break;
    }
}

void SettingsManager::configIFbandwidth(SettingDouble *s)
{
    configureNumeric<double>(s, "Hz", 0.0, 1e8, 1e7, 4e6);
}

void SettingsManager::configUpdateAtScanFinish(SettingBool *s)
{
    s->setDefaultValue(true);
    s->setMutable(false);
}

void SettingsManager::configWriteOsc(SettingBool *s)
{
    s->setDefaultValue(false);
}

void SettingsManager::configDisplayBlockSize(SettingLong *s)
{
    configureNumeric<long>(s, "points", 4L, 2147483647L, 1024L, 8192L);
    s->setMutable(false);
}

// ---------------------------------------------------------------------------
// Devices

DownConverter *SettingsManager::dconv(int channel) const
{
    if (channel <= 0)
        throw InvParameterException("channel");
    const auto index = static_cast<std::size_t>(channel - 1);
    return index < m_dconvs.size() ? m_dconvs[index] : nullptr;
}

DownConverter *SettingsManager::dconv() const
{
    for (DownConverter *d : m_dconvs)
        if (d)
            return d;
    return nullptr;
}

void SettingsManager::setDownConverter(int channel, DownConverter *dc)
{
    if (channel <= 0)
        throw InvParameterException("Channel");
    if (m_dconvs.size() < static_cast<std::size_t>(channel))
        m_dconvs.resize(static_cast<std::size_t>(channel), nullptr);
    m_dconvs[static_cast<std::size_t>(channel - 1)] = dc;
    // The channel's attenuation descriptor shows the converter's attenuator;
    // left at the range it got at creation it would clip the device's value.
    if (SettingDouble *atten = settingDouble("attenuation", channel); atten && atten->channel() == channel)
        configAttenuationChannel(atten, channel);
    setDownConverterParams();
}

void SettingsManager::setOsc(Oscilloscope *osc)
{
    m_osc = osc;
    m_freqLowBound = osc->freqLowLimit();
    setDownConverterParams();
    m_rbwMin = 2.0 / (static_cast<double>(osc->nsamplesMax()) * osc->dTmax());
    m_rbwMax = 10.0 / (static_cast<double>(osc->nsamplesMin()) * osc->dTmin());
    if (SettingDouble *s = settingDouble("RBW", 0))
        configRBW(s);
    updateRBW();
}

void SettingsManager::updateAllScanSettings()
{
    if (!hasDconv())
        return;
    SettingDouble *scanIF = settingDouble("scan_IF", 0);
    SettingDouble *scanStep = settingDouble("scan_step", 0);
    if (!scanIF || !scanStep)
        return;
    configScanIF(scanIF);
    configScanStep(scanStep);
}

// ---------------------------------------------------------------------------
// Coupling

double SettingsManager::freqLowLimit(double x) const
{
    if (x > 0.0)
        return std::max(m_freqLowBound, x - m_spanMax * 0.5);
    return m_freqLowBound;
}

double SettingsManager::freqHighLimit(double x) const
{
    if (x > 0.0)
        return std::min(m_freqHighBound, x + m_spanMax * 0.5);
    return m_freqHighBound;
}

void SettingsManager::setDownConverterParams()
{
    if (!m_dconvLimitsSet) {
        if (DownConverter *d = dconv()) {
            m_freqHighBound = d->RFmax() + d->effectiveBandwidth() * 0.5;
            m_spanMax = m_freqHighBound - m_freqLowBound;
            m_dconvLimitsSet = true;
        } else if (m_osc) {
            m_freqHighBound = m_osc->freqHighLimit();
            m_spanMax = m_osc->freqSpanHighLimit();
        }
    }
    if (m_dconvLimitsSet) {
        // The band is pulled into the limits only once the digitizer is there.
        if (!m_osc)
            return;
        if (m_osc->freqHighLimit() > m_freqHighBound) {
            m_freqHighBound = m_osc->freqHighLimit();
            m_spanMax = m_freqHighBound - m_freqLowBound;
        }
    }

    if (f1 > m_freqHighBound) {
        f1 = m_freqHighBound;
        if (f0 > f1 - m_spanMin)
            f0 = m_freqLowBound;
    }
    if (m_freqLowBound > f0) {
        f0 = m_freqLowBound;
        if (f0 + m_spanMin > f1)
            f1 = m_freqHighBound;
    }

    updateScanParameters();
    updateFrequencyRange();
    updateFreqParams();
}

void SettingsManager::updateScanParameters()
{
    if (DownConverter *d = dconv())
        freqScanLow = d->freqScanLow();
}

void SettingsManager::updateFrequencyRange()
{
    // Map order (byte order of the keys) puts "F0" and "F1" before "Fcenter"
    // and "Fspan", so the band edges are clamped before centre and span follow.
    for (const auto &entry : m_frequencySettings)
        if (SettingDouble *s = settingDouble(entry.first, 0))
            (this->*entry.second)(s);
}

void SettingsManager::updateTimeSettings()
{
    // A window that ends with the record (as every window does until the operator sets
    // its end) goes on ending with it when the record's length changes: pulled in once,
    // it would otherwise stay at the shortest record, inside the demodulation filter's
    // settling of a longer one.
    const std::pair<const char *, double *> ends[] = {
        {"AM_t1", &m_demodWindows[DemodAM].t1}, {"FM_t1", &m_demodWindows[DemodFM].t1},
        {"PM_t1", &m_demodWindows[DemodPM].t1}, {"display_T1", &m_timeWindows[TimeDisplay].t1},
        {"IQ_t1", &m_timeWindows[TimeIQ].t1},
    };
    const double record = recordTime();
    for (const auto &end : ends) {
        const SettingDouble *s = settingDouble(end.first, 0);
        if (s && !s->rangeEmpty() && isEqual(*end.second, s->high()))
            *end.second = record;
    }
    for (const auto &entry : m_timeSettings)
        if (SettingDouble *s = settingDouble(entry.first, 0))
            (this->*entry.second)(s);
}

void SettingsManager::updateFreqParams()
{
    SettingDouble *sF0 = settingDouble("F0", 0);
    SettingDouble *sF1 = settingDouble("F1", 0);
    SettingDouble *sCenter = settingDouble("Fcenter", 0);
    SettingDouble *sSpan = settingDouble("Fspan", 0);
    if (sF0 && sF1 && sCenter && sSpan) {
        sF0->setValue(f0);
        sF1->setValue(f1);
        sCenter->setValue((f0 + f1) / 2.0);
        sSpan->setValue(f1 - f0);
    }
    updateFrequencyRange();
    if (m_osc)
        m_osc->setRFfrequencyRange(f0, f1);
}

void SettingsManager::updateRBW()
{
    // The record length whose resolution, with the window's main lobe of
    // mainLobeWidth bins, is rbw.
    if (m_osc)
        m_osc->setTime(m_mainLobeWidth / m_rbw);
    updateTimeSettings();
}

void SettingsManager::setMainLobeWidth(double width)
{
    m_mainLobeWidth = width;
    updateRBW();
}

UpdateStatus SettingsManager::setReferenceLevel(double level)
{
    UpdateStatus status = UpdateStatus::Changed;
    DownConverter *d = dconv();
    if (d && m_osc) {
        const double atten = coerce(level - m_osc->maxAmplitude(), d->attenMin(), d->attenMax());
        const int channels = m_osc->maxChans();
        for (int n = 1; n <= channels; ++n) {
            if (updateAttenuation(MsgSettingState(n, "attenuation", SettingState(atten))) ==
                UpdateStatus::Restart)
                status = UpdateStatus::Restart;
        }
    }
    m_refLevel = level;
    return status;
}

void SettingsManager::setDisableScanUser(bool disable)
{
    m_disableScanUser = disable;
    setDisableScan();
}

void SettingsManager::setDisableScanInternal(bool disable)
{
    m_disableScanInternal = disable;
    setDisableScan();
}

void SettingsManager::setDisableScan()
{
    scanDisabled = m_disableScanInternal ? true : m_disableScanUser;
}

UpdateStatus SettingsManager::updateCoerce(const std::string &key, SettingState state, double &field,
                                           double low, double high)
{
    const double v = state.doubleValue;
    if (isEqual(v, field))
        return UpdateStatus::Unchanged;
    bool clamped = false;
    field = coerce(v, low, high, clamped);
    setValueDouble(key, field, 0);
    return clamped ? UpdateStatus::Changed : UpdateStatus::Unchanged;
}

// ---------------------------------------------------------------------------
// Units

bool SettingsManager::setPowerUnit(PowerUnit unit)
{
    if (unit == m_powerUnit)
        return false;
    m_powerUnit = unit;
    if (SettingDouble *s = settingDouble("peak_threshold", 0))
        configPeakThreshold(s);
    return true;
}

bool SettingsManager::setPhaseUnit(PhaseUnit unit)
{
    if (unit == m_phaseUnit)
        return false;
    m_phaseUnit = unit;
    if (SettingDouble *s = settingDouble("PM_ref_level", 0))
        configPMrefLevel(s);
    return true;
}

// ---------------------------------------------------------------------------
// Requests

UpdateStatus SettingsManager::updateSetting(const MsgSettingState &msg)
{
    const SettingOwner owner = m_group->getOwner(msg.name);
    switch (owner) {
    case OwnerRules:
    case OwnerRulesProcessing: {
        const auto it = m_updaters.find(msg.name);
        if (it == m_updaters.end())
            return UpdateStatus::Unchanged;
        return (this->*(it->second))(msg);
    }
    case OwnerProcessing:
    case OwnerProcessingRestart:
        // The digitizer may use a processing setting too; its answer does
        // not decide the status.
        if (m_osc)
            m_osc->updateSetting(msg);
        if (!updateProcessorSetting(msg))
            return UpdateStatus::Unchanged;
        return owner == OwnerProcessing ? UpdateStatus::Changed : UpdateStatus::Restart;
    default:
        return UpdateStatus::Unchanged;
    }
}

bool SettingsManager::updateProcessorSetting(const MsgSettingState &msg)
{
    Setting *s = m_group->setting(msg.name, msg.channel);
    if (!s || !s->isValidValue(msg.state) || s->state().isEqual(msg.state))
        return false;
    return s->setState(msg.state);
}

bool SettingsManager::isValidValue(const MsgSettingState &msg) const
{
    const Setting *s = m_group->setting(msg.name, msg.channel);
    return s && s->isValidValue(msg.state) && !s->state().isEqual(msg.state);
}

SettingDouble *SettingsManager::settingDouble(const std::string &name, int channel) const
{
    return dynamic_cast<SettingDouble *>(m_group->setting(name, channel));
}

SettingEnum *SettingsManager::settingEnum(const std::string &name) const
{
    return dynamic_cast<SettingEnum *>(m_group->setting(name, 0));
}

SettingBool *SettingsManager::settingBool(const std::string &name) const
{
    return dynamic_cast<SettingBool *>(m_group->setting(name, 0));
}

void SettingsManager::setValueDouble(const std::string &name, double v, int channel)
{
    if (SettingDouble *s = settingDouble(name, channel))
        s->setValue(v);
}

bool SettingsManager::setValueEnum(const std::string &name, long v)
{
    SettingEnum *s = settingEnum(name);
    return s ? s->setValue(v) : false;
}

void SettingsManager::setValueBool(const std::string &name, bool v)
{
    if (SettingBool *s = settingBool(name))
        s->setValue(v);
}

// ---------------------------------------------------------------------------
// Request handlers: the analysed band

UpdateStatus SettingsManager::updateFmin(MsgSettingState msg)
{
    const double v = msg.state.doubleValue;
    if (isEqual(v, f0))
        return UpdateStatus::Unchanged;
    const double centre = (f0 + f1) / 2.0;
    f0 = coerce(v, freqLowLimit(-1.0), freqHighLimit(centre) - m_spanMin);
    const double newCentre = (f0 + f1) / 2.0;
    f1 = coerce(f1, f0 + m_spanMin, freqHighLimit(newCentre));
    updateFreqParams();
    return UpdateStatus::Restart;
}

UpdateStatus SettingsManager::updateFmax(MsgSettingState msg)
{
    const double v = msg.state.doubleValue;
    if (isEqual(v, f1))
        return UpdateStatus::Unchanged;
    const double centre = (f0 + f1) / 2.0;
    f1 = coerce(v, freqLowLimit(centre) + m_spanMin, freqHighLimit(-1.0));
    const double newCentre = (f0 + f1) / 2.0;
    f0 = coerce(f0, freqLowLimit(newCentre), f1 - m_spanMin);
    updateFreqParams();
    return UpdateStatus::Restart;
}

UpdateStatus SettingsManager::updateFcenter(MsgSettingState msg)
{
    const double v = msg.state.doubleValue;
    double half = (f1 - f0) / 2.0;
    if (isEqual(v, f0 + half))
        return UpdateStatus::Unchanged;
    // The centre is first brought inside the band: for a centre more than half
    // the span limit beyond an edge the centred limits cross, and clamping
    // between them alone would leave the band outside the device's range.
    const double target = coerce(v, m_freqLowBound + m_spanMin, m_freqHighBound - m_spanMin);
    const double x = coerce(target, freqLowLimit(target) + m_spanMin, freqHighLimit(target) - m_spanMin);
    const double room = std::min(freqHighLimit(x) - x, x - freqLowLimit(x));
    half = coerce(half, m_spanMin, std::min(room, m_spanMax * 0.5));
    f0 = x - half;
    f1 = x + half;
    updateFreqParams();
    return UpdateStatus::Restart;
}

UpdateStatus SettingsManager::updateFspan(MsgSettingState msg)
{
    const double requestedHalf = msg.state.doubleValue * 0.5;
    if (isEqual(requestedHalf, (f1 - f0) / 2.0))
        return UpdateStatus::Unchanged;
    const double half = coerce(requestedHalf, m_spanMin, m_spanMax * 0.5);
    const double centre = (f0 + f1) / 2.0;
    if (centre - half < m_freqLowBound) {
        f0 = m_freqLowBound;
        f1 = coerce(f0 + 2.0 * half, m_freqLowBound, m_freqHighBound);
    } else if (centre + half > m_freqHighBound) {
        f1 = m_freqHighBound;
        f0 = coerce(f1 - 2.0 * half, m_freqLowBound, m_freqHighBound);
    } else {
        f0 = centre - half;
        f1 = centre + half;
    }
    updateFreqParams();
    return UpdateStatus::Restart;
}

// ---------------------------------------------------------------------------
// Request handlers: resolution, window, switches

UpdateStatus SettingsManager::updateRBW(MsgSettingState msg)
{
    bool clamped = false;
    const double r = coerce(msg.state.doubleValue, m_rbwMin, m_rbwMax, clamped);
    if (!isEqual(r, m_rbw)) {
        m_rbw = r;
        updateRBW();
        return UpdateStatus::Restart;
    }
    return clamped ? UpdateStatus::Changed : UpdateStatus::Unchanged;
}

UpdateStatus SettingsManager::updateWindowType(MsgSettingState msg)
{
    const long v = msg.state.longValue;
    const auto window = enumFromNumber<ScaledWindow>(v);
    if (!window || *window == NoWindow)
        return UpdateStatus::Unchanged;
    m_window = *window;
    if (!setValueEnum("window", v))
        return UpdateStatus::Unchanged;
    setMainLobeWidth(ScaledWindowInfo<float>().mainLobeWidth(*window));
    return UpdateStatus::Restart;
}

UpdateStatus SettingsManager::updateCycleMode(MsgSettingState msg)
{
    const bool v = msg.state.boolValue;
    if (m_osc)
        m_osc->setCycle(v ? 1 : 0);
    setValueBool("cycle", v);
    return UpdateStatus::Unchanged;
}

UpdateStatus SettingsManager::updatePnoiseTracking(MsgSettingState msg)
{
    m_pnoiseAutoTune = msg.state.boolValue;
    setValueBool("phase_noise_auto_tune", m_pnoiseAutoTune);
    return UpdateStatus::Unchanged;
}

UpdateStatus SettingsManager::updateReference(MsgSettingState msg)
{
    SettingState state = msg.state;
    if (!m_group->updateSetting<SettingEnum>("reference", state, 0))
        return UpdateStatus::Unchanged;
    if (m_osc)
        m_osc->setReference(static_cast<ReferenceType>(state.longValue));
    for (DownConverter *d : m_dconvs)
        if (d)
            d->updateSetting(msg);
    return UpdateStatus::Restart;
}

UpdateStatus SettingsManager::updateScanMode(MsgSettingState msg)
{
    const bool v = msg.state.boolValue;
    if (!v == m_disableScanUser)
        return UpdateStatus::Unchanged;
    setDisableScanUser(!v);
    setValueBool("scan_mode", v);
    return UpdateStatus::Restart;
}

UpdateStatus SettingsManager::updateRefLevel(MsgSettingState msg)
{
    bool clamped = false;
    const double r = coerce(msg.state.doubleValue, m_refLevelMin, m_refLevelMax, clamped);
    if (!isEqual(r, m_refLevel)) {
        setValueDouble("ref_level", r, 0);
        return setReferenceLevel(r);
    }
    return clamped ? UpdateStatus::Changed : UpdateStatus::Unchanged;
}

UpdateStatus SettingsManager::updateAttenuation(MsgSettingState msg)
{
    DownConverter *d = dconv(msg.channel);
    if (!d)
        return UpdateStatus::Unchanged;
    const double v = msg.state.doubleValue;
    const double old = d->atten();
    if (isEqual(v, old))
        return UpdateStatus::Unchanged;
    d->setAtten(coerce(v, d->attenMin(), d->attenMax()));
    // The device may settle on another value than the one set.
    const double now = d->atten();
    setValueDouble("attenuation", now, msg.channel);
    if (!isEqual(now, old))
        return UpdateStatus::Restart;
    return isEqual(now, v) ? UpdateStatus::Unchanged : UpdateStatus::Changed;
}

UpdateStatus SettingsManager::updateIF(MsgSettingState msg)
{
    if (msg.channel == 0)
        return UpdateStatus::Unchanged;
    DownConverter *d = dconv(msg.channel);
    if (!d && !m_osc)
        return UpdateStatus::Unchanged;
    const double v = msg.state.doubleValue;
    if (d) {
        if (isEqual(v, d->intermidiateFrequency()))
            return UpdateStatus::Unchanged;
        d->setIF(v);
        setValueDouble("scan_IF", d->intermidiateFrequency(), 0);
    } else {
        if (!m_osc->updateSetting(msg))
            return UpdateStatus::Unchanged;
        setValueDouble("scan_IF", v, 0);
    }
    updateScanParameters();
    return UpdateStatus::Restart;
}

UpdateStatus SettingsManager::updateScanStep(MsgSettingState msg)
{
    if (msg.channel == 0)
        return UpdateStatus::Unchanged;
    DownConverter *d = dconv(msg.channel);
    if (!d)
        return UpdateStatus::Unchanged;
    const double v = msg.state.doubleValue;
    if (isEqual(v, d->effectiveBandwidth()))
        return UpdateStatus::Unchanged;
    d->setEffectiveBandwidth(v);
    setValueDouble("scan_step", d->effectiveBandwidth(), 0);
    updateScanParameters();
    return UpdateStatus::Restart;
}

// ---------------------------------------------------------------------------
// Request handlers: phase-noise offsets

UpdateStatus SettingsManager::updatePnoiseFlow(MsgSettingState msg)
{
    const long requested = msg.state.longValue;
    // Clamped so that the offset table is never read outside its bounds.
    const long i = coerce<long>(requested, 0L, m_pnoiseHighIndex);
    msg.state = SettingState(i);
    if (i == m_pnoiseLowIndex)
        return i != requested ? UpdateStatus::Changed : UpdateStatus::Unchanged;
    m_pnoiseLowIndex = i;
    if (SettingEnum *s = settingEnum("phase_noise_F0"))
        configPnoiseF0(s);
    const double offset = details::PhaseNoiseBoundInfo::settingToDoubleLow(SettingState(i));
    double r = m_rbw;
    double span = 0.0;
    details::calcPhaseNoiseSettings(offset, pnoiseUnboundedHigh, r, span);
    msg.state = SettingState(r);
    updateRBW(msg);
    return UpdateStatus::Restart;
}

UpdateStatus SettingsManager::updatePnoiseFhigh(MsgSettingState msg)
{
    const long requested = msg.state.longValue;
    const long j = coerce<long>(requested, m_pnoiseLowIndex, lastHighPnoiseIndex);
    if (j == m_pnoiseHighIndex)
        return j == requested ? UpdateStatus::Restart : UpdateStatus::Changed;
    m_pnoiseHighIndex = j;
    if (SettingEnum *s = settingEnum("phase_noise_F1"))
        configPnoiseF1(s);
    const double offset = details::PhaseNoiseBoundInfo::settingToDoubleHigh(SettingState(j));
    double r = m_rbw;
    double span = 0.0;
    details::calcPhaseNoiseSettings(0.0, offset, r, span);
    msg.state = SettingState(span);
    updateFspan(msg);
    return UpdateStatus::Restart;
}

UpdateStatus SettingsManager::updateUseCalibration(MsgSettingState msg)
{
    const bool v = msg.state.boolValue;
    if (v == m_useCalibration)
        return UpdateStatus::Unchanged;
    m_useCalibration = v;
    setValueBool("use_calibration", v);
    if (m_osc)
        m_osc->useCalibrations(v);
    return UpdateStatus::Restart;
}

// ---------------------------------------------------------------------------
// Request handlers: time and frequency windows

UpdateStatus SettingsManager::updateDemodT0(const std::string &key, DemodKind kind,
                                            const MsgSettingState &msg)
{
    DemodWindow &w = m_demodWindows[kind];
    return updateCoerce(key, msg.state, w.t0, 0.0, w.t1 - m_minTimeGap);
}

UpdateStatus SettingsManager::updateDemodT1(const std::string &key, DemodKind kind,
                                            const MsgSettingState &msg)
{
    DemodWindow &w = m_demodWindows[kind];
    return updateCoerce(key, msg.state, w.t1, w.t0 + m_minTimeGap, recordTime());
}

UpdateStatus SettingsManager::updateDemodF0(const std::string &key, DemodKind kind,
                                            const MsgSettingState &msg)
{
    DemodWindow &w = m_demodWindows[kind];
    return updateCoerce(key, msg.state, w.f0, 0.0, w.f1 - m_spanMin);
}

UpdateStatus SettingsManager::updateDemodF1(const std::string &key, DemodKind kind,
                                            const MsgSettingState &msg)
{
    DemodWindow &w = m_demodWindows[kind];
    return updateCoerce(key, msg.state, w.f1, w.f0 + m_spanMin, f1);
}

UpdateStatus SettingsManager::updateTimeT0(const std::string &key, TimeWindowKind kind,
                                           const MsgSettingState &msg)
{
    TimeWindow &w = m_timeWindows[kind];
    return updateCoerce(key, msg.state, w.t0, 0.0, w.t1 - m_minTimeGap);
}

UpdateStatus SettingsManager::updateTimeT1(const std::string &key, TimeWindowKind kind,
                                           const MsgSettingState &msg)
{
    TimeWindow &w = m_timeWindows[kind];
    return updateCoerce(key, msg.state, w.t1, w.t0 + m_minTimeGap, recordTime());
}

UpdateStatus SettingsManager::updateWindowBound(MsgSettingState msg)
{
    const WindowBound *bound = findWindowBound(msg.name);
    if (!bound)
        return UpdateStatus::Unchanged;
    const auto demod = static_cast<DemodKind>(bound->kind);
    const auto time = static_cast<TimeWindowKind>(bound->kind);
    switch (bound->edge) {
    case WindowBound::T0:
        return bound->demodulator ? updateDemodT0(msg.name, demod, msg) : updateTimeT0(msg.name, time, msg);
    case WindowBound::T1:
        return bound->demodulator ? updateDemodT1(msg.name, demod, msg) : updateTimeT1(msg.name, time, msg);
    case WindowBound::F0:
        return updateDemodF0(msg.name, demod, msg);
    case WindowBound::F1:
        return updateDemodF1(msg.name, demod, msg);
    }
    return UpdateStatus::Unchanged;
}

} // namespace signalAnalyzer
