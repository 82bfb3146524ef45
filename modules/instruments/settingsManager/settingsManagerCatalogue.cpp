// The settings the rules offer: each one made, and what it offers (unit, range, step, default)
// set from the devices and the rules' state, again whenever they change.
#include "instruments/settingsManager/settingsManager.h"

#include <memory>

#include "dataProcessor/processing/window/scaledWindow.h"
#include "instruments/oscilloscope/oscilloscope.h"
#include "instruments/plugins/downConverter.h"
#include "settingConstants.h"

namespace signalAnalyzer {

namespace {

// What the settings offer while no down-converter says otherwise.
constexpr double noDconvIF = 2e8;
// These three bound and step the IF setting only until a converter supplies its own limits.
constexpr double noDconvIFmin = 10.0;
constexpr double noDconvIFmax = 1e10;
constexpr double noDconvIFstep = 1000.0;
constexpr double noDconvScanStep = 5e7;
constexpr double noDconvAttenMax = 20.0;
constexpr double noDconvAttenStep = 0.5;
constexpr double fcenterStep = 10.0;
constexpr int doubleDecimals = 3;

// Gives a numeric setting its whole offer in one go and resets its value to the default, so a
// value chosen earlier is lost. The range must be set before the value: going from volts (0 to 10)
// to dBm, a value of -70 set first would meet the old range and be clamped to 0.
template <typename T>
void configureNumeric(SettingNumeric<T> *s, const std::string &unit, T low, T high, T step, T value)
{
    s->setUnit(unit);
    s->setRange(low, high);
    s->setIncrement(step);
    s->setDefaultValue(value);
    s->setValue(value);
}

} // namespace

// ---------------------------------------------------------------------------
// Builders

template <typename T>
T *SettingsManager::createSetting(SettingOwner owner, const std::string &key,
                                  void (SettingsManager::*configurator)(T *), Updater handler)
{
    // The setting is configured before it joins the group, so a configurator cannot find its own
    // setting by a group lookup and must work on the pointer it is given.
    auto setting = std::make_unique<T>(SettingConstants::get(key));
    (this->*configurator)(setting.get());
    // Taken before the move, which leaves the unique_ptr empty.
    T *raw = setting.get();
    m_group->add<T>(owner, std::move(setting));
    // Processing settings pass a null handler and get no entry, since updateSetting() writes them
    // without consulting this map.
    if (handler)
        m_updaters[key] = handler;
    return raw;
}

void SettingsManager::createSettingF(SettingOwner owner, const std::string &key,
                                     DoubleConfigurator configurator, Updater handler)
{
    createSetting<SettingDouble>(owner, key, configurator, handler);
    // Keeps the configurator under its key so that it can be run again when the frequency limits
    // change.
    m_frequencySettings[key] = configurator;
}

void SettingsManager::createSettingT(SettingOwner owner, const std::string &key,
                                     DoubleConfigurator configurator, Updater handler)
{
    createSetting<SettingDouble>(owner, key, configurator, handler);
    // The same for settings that depend on the record time or the resolution.
    m_timeSettings[key] = configurator;
}

template <typename T>
void SettingsManager::createSettingProcessor(const std::string &key,
                                             void (SettingsManager::*configurator)(T *))
{
    // With this owner an accepted request is reported as Changed; the restart variant below
    // differs only in the owner, which makes it Restart.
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

// Creates the settings in an order that matters in places, because a configurator may correct the
// rules' state that a later one reads. A second call would add the descriptors to the group again.
void SettingsManager::createSettings()
{
    using S = SettingsManager;
    // Made before the edges are bounded: f1 - f0 is still 1e8 - 1e6 = 9.9e7 here, which the range
    // cuts to 4.9e7. That agrees with the band once F1 has been configured.
    createSettingF(OwnerRules, "Fspan", &S::configFspan, &S::updateFspan);
    // updateRBW is overloaded; the handler's parameter type selects the version that takes a
    // message.
    createSettingT(OwnerRules, "RBW", &S::configRBW, &S::updateRBW);
    createSetting<SettingBool>(OwnerRules, "cycle", &S::configCycle, &S::updateCycleMode);
    createSetting<SettingBool>(OwnerRules, "phase_noise_auto_tune", &S::configPnoiseAutoTune,
                               &S::updatePnoiseTracking);
    createSetting<SettingEnum>(OwnerRules, "reference", &S::configReference, &S::updateReference);
    createSetting<SettingBool>(OwnerRules, "scan_mode", &S::configScanMode, &S::updateScanMode);
    createSetting<SettingDouble>(OwnerRules, "ref_level", &S::configRefLevel, &S::updateRefLevel);
    createSettingF(OwnerRulesProcessing, "F0", &S::configF0, &S::updateFmin);
    // Without a converter this pulls f1 from 1e8 down to the high bound, 5e7.
    createSettingF(OwnerRulesProcessing, "F1", &S::configF1, &S::updateFmax);
    // Must follow F0 and F1, whose configurators bound the edges it averages: (1e6 + 5e7) / 2 =
    // 2.55e7 Hz.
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
        // The edge decides which limits the bound follows. The six frequency bounds are registered
        // with the frequency settings, the ten time bounds with those of the record.
        if (bound.edge == WindowBound::F0 || bound.edge == WindowBound::F1)
            createSettingF(OwnerRulesProcessing, bound.key, &S::configWindowBound, &S::updateWindowBound);
        else
            createSettingT(OwnerRulesProcessing, bound.key, &S::configWindowBound, &S::updateWindowBound);
    }

    // From here on the settings have no rule of their own; a request for one is checked against
    // the setting and stored as it is.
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
    // With a converter attached only the range and the step are refreshed, and the value and
    // default stay as they are. Without one the value is taken from the kept band and the step is
    // a hundredth of the full range, (5e7 - 1e6) / 100 = 4.9e5 Hz at first.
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
    // Without a digitizer no range is set here, and the one the setting was created with stays.
    if (m_osc) {
        const double low = 2.0 / (static_cast<double>(m_osc->nsamplesMax()) * m_osc->dTmax());
        const double high = 10.0 / (static_cast<double>(m_osc->nsamplesMin()) * m_osc->dTmin());
        s->setRange(low, high);
    }
    // The step follows the current resolution, half of it: 5e4 Hz at the initial 1e5 Hz.
    s->setIncrement(m_rbw / 2.0);
    s->setDefaultValue(m_rbw);
    s->setValue(m_rbw);
}

void SettingsManager::configCycle(SettingBool *s)
{
    // Only the default is given; no value is set from the rules, which keep no member for this
    // setting.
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
    // The setting says that scanning is on while the member says that the user turned it off,
    // hence the negation. An internal disable is not shown here.
    s->setValue(!m_disableScanUser);
}

void SettingsManager::configRefLevel(SettingDouble *s)
{
    // The step is a hundredth of the upper limit: 20 * 0.01 = 0.2 dB at first.
    updateSettingDouble(s, "dB", m_refLevel, m_refLevelMin, m_refLevelMax, 0.01);
}

void SettingsManager::configF0(SettingDouble *s)
{
    // The upper limit leaves room for the smallest span above F0. Initially that is 5e7 - 5000 =
    // 49995000 Hz.
    configSpanEdge(s, m_freqLowBound, m_freqHighBound - m_spanMin, f0);
}

void SettingsManager::configF1(SettingDouble *s)
{
    // The mirror of F0: the lower limit leaves the smallest span below F1, initially 1e6 + 5000 =
    // 1005000 Hz.
    configSpanEdge(s, m_freqLowBound + m_spanMin, m_freqHighBound, f1);
}

void SettingsManager::configSpanEdge(SettingDouble *s, double lowest, double highest, double &edge)
{
    s->setUnit("Hz");
    // Comes before the value is set below, so that the value is bounded by the new limits.
    s->setRange(lowest, highest);
    if (DownConverter *d = dconv()) {
        s->setIncrement(d->RFstep());
    } else {
        s->setIncrement(m_freqHighBound / 50.0);
        s->setDefaultValue(edge);
        s->setValue(edge);
        // Reads the bounded value back, so the kept band and the setting cannot differ. With a
        // converter attached neither the value nor the edge is touched here.
        edge = s->value();
    }
}

void SettingsManager::configFcenter(SettingDouble *s)
{
    s->setUnit("Hz");
    // Keeps at least the smallest span on either side of the centre, whichever limit it is moved
    // towards.
    s->setRange(m_freqLowBound + m_spanMin, m_freqHighBound - m_spanMin);
    s->setIncrement(fcenterStep);
    // As for the edges, the kept band supplies the value only while no converter is attached.
    if (!hasDconv()) {
        s->setDefaultValue((f0 + f1) / 2.0);
        s->setValue((f0 + f1) / 2.0);
    }
}

void SettingsManager::configWindow(SettingEnum *s)
{
    // The labels must stand in the order of the window codes, because m_window is used as an index
    // into them on the next line.
    s->setLabels(ScaledWindowInfo<float>::names());
    s->setDefaultValue(m_window);
}

void SettingsManager::configScanIF(SettingDouble *s)
{
    // Running this again on a converter resets the value to the device's own intermediate
    // frequency, not to what the setting held.
    if (DownConverter *d = dconv())
        configureNumeric<double>(s, "Hz", d->IFmin(), d->IFmax(), d->IFstep(), d->intermidiateFrequency());
    else
        configureNumeric<double>(s, "Hz", noDconvIFmin, noDconvIFmax, noDconvIFstep, noDconvIF);
}

void SettingsManager::configScanStep(SettingDouble *s)
{
    if (DownConverter *d = dconv()) {
        // The smallest step is the converter's tuning step and the largest its effective
        // bandwidth, which is also the default.
        configureNumeric<double>(s, "Hz", d->RFstep(), d->effectiveBandwidth(), d->RFstep(),
                                 d->effectiveBandwidth());
    } else {
        // Without a converter neither a range nor an increment is set, only the unit and the
        // value.
        s->setUnit("Hz");
        s->setDefaultValue(noDconvScanStep);
        s->setValue(noDconvScanStep);
    }
}

void SettingsManager::configPnoiseF0(SettingEnum *s)
{
    s->setLabels(details::PhaseNoiseBoundInfo::labelsLow());
    // An index into the lower list, which starts at 100 Hz, so 1 means 1 kHz.
    s->setDefaultValue(m_pnoiseLowIndex);
}

void SettingsManager::configPnoiseF1(SettingEnum *s)
{
    s->setLabels(details::PhaseNoiseBoundInfo::labelsHigh());
    // An index into the upper list, which starts at 1 kHz, so 3 means 1 MHz.
    s->setDefaultValue(m_pnoiseHighIndex);
}

void SettingsManager::configUseCalibration(SettingBool *s)
{
    s->setDefaultValue(m_useCalibration);
    s->setMutable(m_useCalibration);
}

// Sets up both channels, though createSetting() calls it for one setting. Since each run adds
// another channel-2 descriptor to the group, a later change of converter must go through
// configAttenuationChannel() instead.
void SettingsManager::configAttenuation(SettingDouble *s)
{
    s->setUnit("dB");
    s->setEditable(false);
    s->setDefaultValue(0.0);
    // Copied after the shared properties are set, so that channel 2 has them too, and before
    // either channel gets its own range.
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
        // Shows the attenuation the device has now, while the default stays 0 dB.
        s->setValue(d->atten());
    } else {
        configureNumeric<double>(s, "dB", 0.0, noDconvAttenMax, noDconvAttenStep, 0.0);
    }
}

// Offers a kept quantity through its setting and brings the two into line. The field is both input
// and output: it supplies the default and the value, then takes back what the range allowed.
void SettingsManager::updateSettingDouble(SettingDouble *s, const std::string &unit, double &field,
                                          double low, double high, double stepFraction)
{
    s->setUnit(unit);
    s->setRange(low, high);
    // Taken from the upper limit alone, so it grows and shrinks with it: a record of 1 s gives
    // 0.01 s at a fraction of 0.01.
    s->setIncrement(high * stepFraction);
    s->setDecimals(doubleDecimals);
    s->setDefaultValue(field);
    s->setValue(field);
    // If the record shrinks from 1 s to 0.1 s, a window end of 1 s becomes 0.1 s in the field as
    // well. It does not return to 1 s when the record grows again.
    field = s->value();
}

const SettingsManager::WindowBound *SettingsManager::findWindowBound(const std::string &key)
{
    // A linear search by text; the pointer returned is into the static table and stays valid.
    for (const WindowBound &bound : windowBounds)
        if (key == bound.key)
            return &bound;
    return nullptr;
}

// Maps a table row to the member it stands for. It returns a reference so that the configurator
// can write the bounded value back to the window.
double &SettingsManager::windowBoundField(const WindowBound &bound)
{
    if (bound.demodulator) {
        // The index is not checked, so a row's kind must match its demodulator flag: 0 to 2 here,
        // 0 or 1 for the time windows.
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
    // An edge other than T0 is taken as t1, so a time window's row may use only T0 and T1.
    return bound.edge == WindowBound::T0 ? w.t0 : w.t1;
}

void SettingsManager::configWindowBound(SettingDouble *s)
{
    // One configurator serves all the table's rows and is not told which one, so it finds the row
    // by the setting's own name. That name must equal the key in the table.
    const WindowBound *bound = findWindowBound(s->shortName());
    if (!bound)
        return;
    double &field = windowBoundField(*bound);
    switch (bound->edge) {
    case WindowBound::T0:
    case WindowBound::T1:
        // Both time edges may lie anywhere in the record; their order is not checked here.
        updateSettingDouble(s, "s", field, 0.0, recordTime(), bound->stepFraction);
        break;
    case WindowBound::F0:
        // Stops short of the high bound by the smallest span, while the upper edge below may reach
        // it.
        updateSettingDouble(s, "Hz", field, 0.0, m_freqHighBound - m_spanMin, bound->stepFraction);
        break;
    case WindowBound::F1:
        updateSettingDouble(s, "Hz", field, 0.0, m_freqHighBound, bound->stepFraction);
        break;
    }
}

void SettingsManager::configPeakThreshold(SettingDouble *s)
{
    // The limits of one unit make no sense in another, so each case replaces the unit, range, step
    // and value together.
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
    // Has no member in the rules; the setting itself holds the value, as with the other processing
    // settings.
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
    // Each unit has its own range, and only the radian one starts at zero. The two degree cases
    // share unit text, step and default and differ in the range.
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
    // An unknown unit changes nothing, as with the peak threshold.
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
    // Set at creation, after the default is in place.
    s->setMutable(false);
}

void SettingsManager::configWriteOsc(SettingBool *s)
{
    s->setDefaultValue(false);
}

void SettingsManager::configDisplayBlockSize(SettingLong *s)
{
    // The type is spelled out and the literals are long to match SettingLong. The upper limit is
    // the largest 32-bit signed number, so it fits a long on platforms where that has only 32
    // bits.
    configureNumeric<long>(s, "points", 4L, 2147483647L, 1024L, 8192L);
    s->setMutable(false);
}

} // namespace signalAnalyzer
