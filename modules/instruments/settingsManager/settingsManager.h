#pragma once

// The analyser's setting rules: one SettingsManager per analyser instrument
// agent. It creates the analyser's own settings in the agent's setting group,
// keeps the quantities behind them (analysed band, resolution bandwidth,
// window, reference level, demodulation and display time windows, phase-noise
// offsets, units), derives their ranges from the attached digitizer and
// down-converters, and applies change requests: out-of-range values are
// clamped, not refused, and coupled settings follow.
//
// Rules are tables of member functions keyed by setting key: a configurator
// per key (unit, range, step, default and value; re-run when a limit it
// depends on changes) and a request handler.
//
// The code is in four files by role: settingsManager.cpp (state, devices, units
// and the road of a request), settingsManagerCatalogue.cpp (builders and
// configurators), settingsManagerCoupling.cpp (the band, scan and record
// following one another) and settingsManagerRequests.cpp (request handlers).
//
// Used only from the owning agent's event handlers; no locks.

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "instruments/settings/settingGroup.h"
#include "instruments/settingsManager/phaseNoiseBoundInfo.h"
#include "messages.h"
#include "options.h"
#include "setting.h"
#include "settingState.h"

namespace signalAnalyzer {

class Oscilloscope;
class DownConverter;

// Result of applying one setting request.
enum class UpdateStatus : int {
    Unchanged = 0, // nothing to report: no change, or the setting holds exactly the requested value
    Changed = 1,   // report this setting back: it changed, or holds another value than requested
    Restart = 2,   // other settings or the acquisition changed: restart a running scan, report all
};

class SettingsManager
{
public:
    // Time window (s) of a demodulated oscillogram and frequency window (Hz)
    // of its spectrum.
    struct DemodWindow
    {
        double t0 = 0.0;
        double t1 = 1.0;
        double f0 = 0.0;
        double f1 = 1e6;
    };
    enum DemodKind : int { DemodAM = 0, DemodFM = 1, DemodPM = 2 };

    struct TimeWindow
    {
        double t0 = 0.0;
        double t1 = 1.0;
    };
    enum TimeWindowKind : int { TimeDisplay = 0, TimeIQ = 1 };

    explicit SettingsManager(SettingGroup *group);
    ~SettingsManager();
    SettingsManager(const SettingsManager &) = delete;
    SettingsManager &operator=(const SettingsManager &) = delete;

    // Builds the analyser's 43 keys (44 descriptors: "attenuation" has one per
    // channel 1 and 2) into the group. Once, before any device is attached.
    void createSettings();

    // ---- devices ----
    // Attaches the digitizer (not null); createSettings must have run.
    void setOsc(Oscilloscope *osc);
    // Attaches (null: detaches) the down-converter of a 1-based channel;
    // InvParameterException("Channel") for channel <= 0.
    void setDownConverter(int channel, DownConverter *dc);
    // Re-configures "scan_IF" and "scan_step" from the first down-converter.
    void updateAllScanSettings();
    // The channel's down-converter or null; InvParameterException("channel")
    // for channel <= 0.
    DownConverter *dconv(int channel) const;
    // The first attached down-converter in channel order, or null.
    DownConverter *dconv() const;
    bool hasDconv(int channel) const { return dconv(channel) != nullptr; }
    bool hasDconv() const { return dconv() != nullptr; }

    // ---- values read by the agent ----
    double freqCenter() const { return (f0 + f1) * 0.5; }
    double freqSpan() const { return f1 - f0; }
    double freqSpanLimit() const { return m_spanMax; }
    void setFreqLowLimit(double f) { m_freqLowBound = f; }

    // ---- requests ----
    UpdateStatus updateSetting(const MsgSettingState &msg);
    // True when a setting matches (name, channel), accepts the state and holds
    // a different one.
    bool isValidValue(const MsgSettingState &msg) const;
    // True when the unit changed; the unit's settings are reset to its defaults.
    bool setPowerUnit(PowerUnit unit);
    bool setPhaseUnit(PhaseUnit unit);
    void setDisableScanUser(bool disable);
    void setDisableScanInternal(bool disable);
    // The digitizer's record time as the resolution and window give it, as a change of either
    // sets it; time windows that end with the record follow.
    void deriveRecordTime() { updateRBW(); }

    // ---- lookups on the group ----
    SettingDouble *settingDouble(const std::string &name, int channel) const;
    SettingEnum *settingEnum(const std::string &name) const;
    SettingBool *settingBool(const std::string &name) const;
    void setValueDouble(const std::string &name, double v, int channel);
    bool setValueEnum(const std::string &name, long v);
    void setValueBool(const std::string &name, bool v);

    // ---- read-only views of the rules' state ----
    double rbw() const { return m_rbw; }
    double rbwMin() const { return m_rbwMin; }
    double rbwMax() const { return m_rbwMax; }
    double mainLobeWidth() const { return m_mainLobeWidth; }
    int window() const { return m_window; }
    double refLevel() const { return m_refLevel; }
    bool useCalibration() const { return m_useCalibration; }
    double freqLowBound() const { return m_freqLowBound; }
    double freqHighBound() const { return m_freqHighBound; }
    double spanMin() const { return m_spanMin; }
    double spanMax() const { return m_spanMax; }
    long pnoiseLowIndex() const { return m_pnoiseLowIndex; }
    long pnoiseHighIndex() const { return m_pnoiseHighIndex; }
    bool pnoiseAutoTune() const { return m_pnoiseAutoTune; }
    bool dconvLimitsSet() const { return m_dconvLimitsSet; }
    const DemodWindow &demodWindow(DemodKind kind) const { return m_demodWindows.at(kind); }
    const TimeWindow &timeWindow(TimeWindowKind kind) const { return m_timeWindows.at(kind); }
    PowerUnit powerUnit() const { return m_powerUnit; }
    PhaseUnit phaseUnit() const { return m_phaseUnit; }

    // Read directly by the agent's scan planner and acquisition loop.
    double f0;          // start of the analysed band, Hz
    double f1;          // stop of the analysed band, Hz
    double freqScanLow; // lowest RF frequency of the down-converter's scan, Hz
    bool scanDisabled;  // disableScanInternal or disableScanUser

private:
    using Updater = UpdateStatus (SettingsManager::*)(MsgSettingState);
    using DoubleConfigurator = void (SettingsManager::*)(SettingDouble *);

    // ---- builders ----
    template <typename T>
    T *createSetting(SettingOwner owner, const std::string &key, void (SettingsManager::*configurator)(T *),
                     Updater handler);
    void createSettingF(SettingOwner owner, const std::string &key, DoubleConfigurator configurator,
                        Updater handler);
    void createSettingT(SettingOwner owner, const std::string &key, DoubleConfigurator configurator,
                        Updater handler);
    template <typename T>
    void createSettingProcessor(const std::string &key, void (SettingsManager::*configurator)(T *));
    template <typename T>
    void createSettingProcessorRestart(const std::string &key, void (SettingsManager::*configurator)(T *));

    // ---- configurators ----
    void configFspan(SettingDouble *s);
    void configRBW(SettingDouble *s);
    void configCycle(SettingBool *s);
    void configPnoiseAutoTune(SettingBool *s);
    void configReference(SettingEnum *s);
    void configScanMode(SettingBool *s);
    void configRefLevel(SettingDouble *s);
    void configF0(SettingDouble *s);
    void configF1(SettingDouble *s);
    // An edge of the span (F0, F1) within lowest..highest: stepped as the down-converter steps,
    // or without one the edge kept here, taken back as the setting bounds it.
    void configSpanEdge(SettingDouble *s, double lowest, double highest, double &edge);
    void configFcenter(SettingDouble *s);
    void configWindow(SettingEnum *s);
    void configScanIF(SettingDouble *s);
    void configScanStep(SettingDouble *s);
    void configPnoiseF0(SettingEnum *s);
    void configPnoiseF1(SettingEnum *s);
    void configUseCalibration(SettingBool *s);
    void configAttenuation(SettingDouble *s);
    void configAttenuationChannel(SettingDouble *s, int channel);
    // The bounds of the demodulators' and time windows ("AM_t0" .. "IQ_t1"), one row each in
    // windowBounds: one configurator and one request handler serve them all.
    struct WindowBound
    {
        enum Edge { T0, T1, F0, F1 };
        const char *key;
        bool demodulator; // kind is a DemodKind, else a TimeWindowKind
        int kind;
        Edge edge;
        double stepFraction;
    };
    static const WindowBound windowBounds[];
    static const WindowBound *findWindowBound(const std::string &key);
    double &windowBoundField(const WindowBound &bound);
    void configWindowBound(SettingDouble *s);
    void configPeakThreshold(SettingDouble *s);
    void configPeakExcurse(SettingDouble *s);
    void configRefOffset(SettingDouble *s);
    void configAMrefLevel(SettingDouble *s);
    void configFMrefLevel(SettingDouble *s);
    void configPMrefLevel(SettingDouble *s);
    void configIFbandwidth(SettingDouble *s);
    void configUpdateAtScanFinish(SettingBool *s);
    void configWriteOsc(SettingBool *s);
    void configDisplayBlockSize(SettingLong *s);

    // Shared by the reference level and the time and frequency windows: unit,
    // range low .. high, step high * stepFraction, 3 decimals, default and
    // value from field; then field takes the (clamped) value.
    void updateSettingDouble(SettingDouble *s, const std::string &unit, double &field, double low,
                             double high, double stepFraction);
    // The digitizer's record duration, 1.0 s without a digitizer.
    double recordTime() const;

    // ---- coupling ----
    double freqLowLimit(double x) const;
    double freqHighLimit(double x) const;
    void setDownConverterParams();
    void updateScanParameters();
    void updateFrequencyRange();
    void updateTimeSettings();
    void updateFreqParams();
    void updateRBW();
    void setMainLobeWidth(double width);
    UpdateStatus setReferenceLevel(double level);
    void setDisableScan();
    UpdateStatus updateCoerce(const std::string &key, SettingState state, double &field, double low,
                              double high);
    bool updateProcessorSetting(const MsgSettingState &msg);

    // ---- request handlers ----
    UpdateStatus updateFmin(MsgSettingState msg);
    UpdateStatus updateFmax(MsgSettingState msg);
    UpdateStatus updateFcenter(MsgSettingState msg);
    UpdateStatus updateFspan(MsgSettingState msg);
    UpdateStatus updateRBW(MsgSettingState msg);
    UpdateStatus updateWindowType(MsgSettingState msg);
    UpdateStatus updateCycleMode(MsgSettingState msg);
    UpdateStatus updatePnoiseTracking(MsgSettingState msg);
    UpdateStatus updateReference(MsgSettingState msg);
    UpdateStatus updateScanMode(MsgSettingState msg);
    UpdateStatus updateRefLevel(MsgSettingState msg);
    UpdateStatus updateAttenuation(MsgSettingState msg);
    UpdateStatus updateIF(MsgSettingState msg);
    UpdateStatus updateScanStep(MsgSettingState msg);
    UpdateStatus updatePnoiseFlow(MsgSettingState msg);
    UpdateStatus updatePnoiseFhigh(MsgSettingState msg);
    UpdateStatus updateUseCalibration(MsgSettingState msg);
    UpdateStatus updateWindowBound(MsgSettingState msg);
    UpdateStatus updateDemodT0(const std::string &key, DemodKind kind, const MsgSettingState &msg);
    UpdateStatus updateDemodT1(const std::string &key, DemodKind kind, const MsgSettingState &msg);
    UpdateStatus updateDemodF0(const std::string &key, DemodKind kind, const MsgSettingState &msg);
    UpdateStatus updateDemodF1(const std::string &key, DemodKind kind, const MsgSettingState &msg);
    UpdateStatus updateTimeT0(const std::string &key, TimeWindowKind kind, const MsgSettingState &msg);
    UpdateStatus updateTimeT1(const std::string &key, TimeWindowKind kind, const MsgSettingState &msg);

    double m_rbw;
    double m_mainLobeWidth;
    int m_window;
    double m_refLevel;
    bool m_useCalibration;
    Oscilloscope *m_osc;
    std::vector<DownConverter *> m_dconvs; // element i serves channel i + 1
    SettingGroup *m_group;
    double m_freqLowBound;
    double m_freqHighBound;
    double m_spanMin;
    double m_spanMax;
    double m_rbwMin;
    double m_rbwMax;
    long m_pnoiseLowIndex;
    long m_pnoiseHighIndex;
    bool m_pnoiseAutoTune;
    bool m_dconvLimitsSet;
    std::array<DemodWindow, 3> m_demodWindows;
    std::array<TimeWindow, 2> m_timeWindows;
    double m_minTimeGap;
    bool m_disableScanUser;
    bool m_disableScanInternal;
    double m_refLevelMin;
    double m_refLevelMax;
    PowerUnit m_powerUnit;
    PhaseUnit m_phaseUnit;
    std::map<std::string, Updater> m_updaters;
    std::map<std::string, DoubleConfigurator> m_frequencySettings;
    std::map<std::string, DoubleConfigurator> m_timeSettings;
};

} // namespace signalAnalyzer
