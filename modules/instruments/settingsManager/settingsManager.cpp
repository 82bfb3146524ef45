// The setting rules: their state, the devices they follow, the amplitude and phase units, and
// the road of a request to its rule. What each setting offers is made in
// settingsManagerCatalogue.cpp, the band and the record follow one another in
// settingsManagerCoupling.cpp, and each request's rule is in settingsManagerRequests.cpp.
#include "instruments/settingsManager/settingsManager.h"

#include "dataProcessor/processing/window/scaledWindow.h"
#include "exceptions.h"
#include "instruments/oscilloscope/oscilloscope.h"
#include "instruments/plugins/downConverter.h"

namespace signalAnalyzer {

namespace {

// Initial quantities of the rules.
constexpr double initialFreqLowBound = 1e6;
constexpr double initialF1 = 1e8;
constexpr double initialFreqScanLow = 1.25e8;
constexpr double initialRbw = 1e5;
// Belongs to the window on the next line; changing one initial value means changing the other.
constexpr double blackmanMainLobeWidth = 6.0;
constexpr int initialWindow = Blackman;
constexpr double initialFreqHighBound = 5e7;
constexpr double initialSpanMin = 5000.0;
// Equals the initial high bound less the low one: 5e7 - 1e6 = 4.9e7.
constexpr double initialSpanMax = 4.9e7;
constexpr double initialRbwMin = 10.0;
constexpr double initialRbwMax = 1e9;
// The two indices count in different label lists: the low one is the table index itself, the high
// one is one less than it.
constexpr long initialPnoiseLowIndex = 1;  // "1 kHz"
constexpr long initialPnoiseHighIndex = 3; // "1 MHz"
constexpr double initialMinTimeGap = 1e-8;
constexpr double initialRefLevelMin = -50.0;
constexpr double initialRefLevelMax = 20.0;

// The record's length while no digitizer says otherwise.
constexpr double noDeviceRecordTime = 1.0;

} // namespace

// The group pointer is only stored here; no setting exists until createSettings() runs. With no
// digitizer and an empty converter list, the configurators then use these initial quantities.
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

// The devices and the group are held by plain pointers and are not deleted here.
SettingsManager::~SettingsManager() = default;

// ---------------------------------------------------------------------------
// Devices

DownConverter *SettingsManager::dconv(int channel) const
{
    if (channel <= 0)
        throw InvParameterException("channel");
    const auto index = static_cast<std::size_t>(channel - 1);
    // A channel beyond the list counts as having no converter: with two slots, channel 3 gives
    // null rather than an error.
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
    // The list only grows. Attaching channel 2 first gives {null, dc}, and detaching leaves a null
    // in place, so the other channels keep their slots.
    if (m_dconvs.size() < static_cast<std::size_t>(channel))
        m_dconvs.resize(static_cast<std::size_t>(channel), nullptr);
    m_dconvs[static_cast<std::size_t>(channel - 1)] = dc;
    // The channel's attenuation descriptor shows the converter's attenuator;
    // left at the range it got at creation it would clip the device's value.
    if (SettingDouble *atten = settingDouble("attenuation", channel); atten && atten->channel() == channel)
        configAttenuationChannel(atten, channel);
    // Runs after the slot is filled, since the limits are taken from the list of attached
    // converters.
    setDownConverterParams();
}

void SettingsManager::setOsc(Oscilloscope *osc)
{
    // Stored first because configRBW() and recordTime() read the digitizer through this member.
    // The pointer is dereferenced on the next line, so it must not be null.
    m_osc = osc;
    m_freqLowBound = osc->freqLowLimit();
    setDownConverterParams();
    // The lowest resolution comes from the longest record and the highest from the shortest. For
    // example, 1e6 samples at 1e-6 s last 1 s and give 2 Hz; 1000 samples at 1e-9 s last 1e-6 s
    // and give 1e7 Hz. configRBW() repeats both formulas for the setting's range, so they must be
    // changed together.
    m_rbwMin = 2.0 / (static_cast<double>(osc->nsamplesMax()) * osc->dTmax());
    m_rbwMax = 10.0 / (static_cast<double>(osc->nsamplesMin()) * osc->dTmin());
    if (SettingDouble *s = settingDouble("RBW", 0))
        configRBW(s);
    // Comes last, when the new limits and the setting's new range are in place. This is the
    // overload without a message, not the request handler.
    updateRBW();
}

void SettingsManager::updateAllScanSettings()
{
    if (!hasDconv())
        return;
    SettingDouble *scanIF = settingDouble("scan_IF", 0);
    SettingDouble *scanStep = settingDouble("scan_step", 0);
    // Both settings are looked up before either is touched, so they are reconfigured together or
    // not at all.
    if (!scanIF || !scanStep)
        return;
    configScanIF(scanIF);
    configScanStep(scanStep);
}

double SettingsManager::recordTime() const
{
    return m_osc ? m_osc->T() : noDeviceRecordTime;
}

// ---------------------------------------------------------------------------
// Units

bool SettingsManager::setPowerUnit(PowerUnit unit)
{
    if (unit == m_powerUnit)
        return false;
    // Stored before the configurator runs, because configPeakThreshold() picks its range and
    // default by this member. The old threshold is not converted: going from dBm to volt puts it
    // at 0.001 V.
    m_powerUnit = unit;
    if (SettingDouble *s = settingDouble("peak_threshold", 0))
        configPeakThreshold(s);
    return true;
}

bool SettingsManager::setPhaseUnit(PhaseUnit unit)
{
    if (unit == m_phaseUnit)
        return false;
    // Same order as for the power unit: configPMrefLevel() reads the member, so it must already
    // hold the new unit. A change from radian to degree sets the level to 90 degrees.
    m_phaseUnit = unit;
    if (SettingDouble *s = settingDouble("PM_ref_level", 0))
        configPMrefLevel(s);
    return true;
}

// ---------------------------------------------------------------------------
// Requests

UpdateStatus SettingsManager::updateSetting(const MsgSettingState &msg)
{
    // The owner decides the road: the rules' settings go to the handler stored under their key,
    // the processing ones are written directly.
    const SettingOwner owner = m_group->getOwner(msg.name);
    switch (owner) {
    case OwnerRules:
    case OwnerRulesProcessing: {
        const auto it = m_updaters.find(msg.name);
        // Only keys created with a handler are in the map; another key is left alone and reported
        // as unchanged.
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
        // The owner alone tells a plain change from one that needs a restart; the value plays no
        // part.
        return owner == OwnerProcessing ? UpdateStatus::Changed : UpdateStatus::Restart;
    default:
        return UpdateStatus::Unchanged;
    }
}

bool SettingsManager::updateProcessorSetting(const MsgSettingState &msg)
{
    Setting *s = m_group->setting(msg.name, msg.channel);
    // The order of the tests matters: the null test protects the two calls after it. A value equal
    // to the held one stops here, so repeating a request does not report a change.
    if (!s || !s->isValidValue(msg.state) || s->state().isEqual(msg.state))
        return false;
    return s->setState(msg.state);
}

bool SettingsManager::isValidValue(const MsgSettingState &msg) const
{
    const Setting *s = m_group->setting(msg.name, msg.channel);
    // Applies the same three tests as updateProcessorSetting() but writes nothing.
    return s && s->isValidValue(msg.state) && !s->state().isEqual(msg.state);
}

SettingDouble *SettingsManager::settingDouble(const std::string &name, int channel) const
{
    // A setting of another type gives null just as a missing one does, so callers need a single
    // test.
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
    // A missing setting is skipped silently, which lets the rules write to a setting without first
    // checking that it exists.
    if (SettingDouble *s = settingDouble(name, channel))
        s->setValue(v);
}

bool SettingsManager::setValueEnum(const std::string &name, long v)
{
    SettingEnum *s = settingEnum(name);
    // Passes on the setter's answer, unlike the double and bool versions; a missing setting gives
    // false.
    return s ? s->setValue(v) : false;
}

void SettingsManager::setValueBool(const std::string &name, bool v)
{
    if (SettingBool *s = settingBool(name))
        s->setValue(v);
}

} // namespace signalAnalyzer
