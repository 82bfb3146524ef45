#pragma once

// The analyser instrument agent: owns the digitizer, up to 12 down-converters
// and the analyser's setting rules; opens the carrier session, applies
// configurations and setting requests, plans the scan over the down-converter
// steps, runs the acquisition loop that feeds each channel's blocks to its data
// processors, and serves the calibration commands and the self-test.
//
// The code is in four files by role: instrumentSA.cpp (construction, session,
// configuration, channels), instrumentSASettings.cpp (setting requests and the
// states of a configuration), instrumentSAScan.cpp (scan and acquisition loop)
// and instrumentSACalibration.cpp (calibration commands and self-test).

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "instrument/instrument.h"
#include "instrumentConfigurationImpl.h"
#include "instruments/agents/frequencyPlan.h"
#include "instruments/oscilloscope/oscilloscope.h"
#include "instruments/plugins/downConverter.h"
#include "instruments/settings/settingGroup.h"
#include "instruments/settingsManager/settingsManager.h"
#include "messages.h"
#include "options.h"

namespace signalAnalyzer {

namespace details {

// Whether a VISA resource can be opened after a failed attempt. Hardware
// down-converters are not driven in this system: always false.
bool fixupVISAfail(const std::string &resource);

} // namespace details

class InstrumentSA : public Instrument<12>
{
public:
    static constexpr int channelCapacity = 12;

    InstrumentSA(actor::Context context, const InstrumentConfigurationImpl &configuration,
                 actor::MchainPtr producer, actor::Mbox managerMbox, Logger &logger,
                 std::shared_ptr<std::atomic_flag> interrupt);
    ~InstrumentSA() override;

    void so_define_agent() override;
    void so_evt_start() override;

    // Applies engine options; true when a unit changed. Called directly by the
    // engine core when it creates the agent, and on each Options message.
    bool setOptions(const Options &options);
    // The count of measurement runs: every start, and every restart for a setting, begins
    // a new one before the request that caused it is answered. The data processors stamp
    // the results of a run with it.
    std::shared_ptr<const std::atomic<unsigned>> runs() const { return m_runs; }

    // ---- Instrument<12> ----
    int usedChans() const override;
    double samplePeriod() const override;
    void switchChannel(int channel, bool on) override;
    bool isChannelOn(int index) const override;
    InstrumentType instrumentType() const override { return m_instrumentType; }
    bool isOk() const override { return m_osc != nullptr; }
    void configure() override;
    void start() override;
    void restart() override;
    void stop() override;
    std::string idMessage() const override;
    bool isSumulator() const override;
    InstrumentConfigurationImpl configuration() override;
    std::vector<std::string> settingCollection(int channel) const override;
    void setBlockSize(unsigned samples) override;
    void setBlockStatus(MeasResult &block, int channel) const override;
    double progress() const override;

    // The down-converter of a 1-based channel, null outside 1..maxChans.
    DownConverter *dconv(int channel) const;
    DownConverter *dconv() const { return m_activeDconv; }
    bool hasDconv() const { return m_activeDconv != nullptr; }

private:
    static constexpr const char *source = "../../modules/instruments/instumentsa";

    // ---- configuration and session ----
    void setConfiguration();
    void initDownConverter(const InstrumentAddress &address, int index);
    void onSession(const CarrierSession &session);
    void parseConfigParams(const SettingStateMap &map);
    void applyConfigStates(const SettingStateMap &map);
    // Applies one configuration state; false when the setting refused it as
    // not settable (reported through handleError).
    bool applyConfigState(const ChannelSetting &key, const SettingState &state);
    bool takesStoredState(const ChannelSetting &key, const SettingState &state) const;
    void onUpdateConfig(const InstrumentConfigurationImpl &newConfig);
    void updateConfig(InstrumentConfigurationImpl &cfg) const;
    void resetInstruments();
    void close();
    void checkOsc() const;
    // The session is taken and has not failed (ready, running, or between a restart and its
    // start): setting requests are applied, and the configuration is read from the settings.
    bool isOpen() const;

    // ---- settings ----
    std::vector<SettingHolder> onUpdateSetting(const MsgSettingState &msg);
    UpdateStatus updateSetting(const MsgSettingState &msg);
    std::vector<SettingHolder> onGetSettings(const MsgGetConfig &msg);
    MsgSettingAny onGetSettingAny(const MsgSettingRequestAny &msg);
    // The setting of (name, channel) in the digitizer's, the channel's
    // down-converter's or the agent's own group; null when absent.
    const Setting *setting(const std::string &name, int channel) const;
    // The same lookup without a digitizer (its group is skipped).
    const Setting *findSetting(const std::string &name, int channel) const;
    // The reply to a request that left the setting other than requested:
    // the setting's present state, or nothing when it holds the request.
    std::vector<SettingHolder> actualWhenDifferent(const MsgSettingState &msg) const;
    void sendNewSettingToProcessor(const std::string &name);
    void sendCalcParameters();
    SettingStateMap processorSettings();
    void resetProcessorCommandSettings();
    // A setting that asks the processors to do something once ("write_osc") rather than
    // changing what is measured.
    static bool isProcessorCommand(const std::string &name);
    State onHardwareState(const MsgStateRequest &msg);
    void onPreset();
    void onFullSpan();
    void onCaptureSignal() {}
    void onDisableScan(const MsgDisableScan &msg);
    void onSetOptions(const Options &options);

    // ---- identifiers and channels ----
    MsgInstrumentId instrumentId(int channel) const;
    void sendInstrumentId();
    void switchDconvChannel(int index);

    // ---- scan planning and acquisition ----
    void calcFrequencyParams();
    bool isScanMode() const { return m_scanMode && m_activeDconv != nullptr; }
    bool switchScanStep();
    void setRF();
    void setOscSpan();
    void setDconv(const std::function<void(DownConverter &)> &f);
    void setDconvParameters();
    void configProcessors();
    void startMeasure();
    bool configAtStart();
    void readData();
    // Only a read of the current generation goes on with the loop.
    void onReadData(const MsgRead &read);
    bool canContinue() const;
    void onContinue();
    void onProcessorReady();
    void stopSoft();
    void stopProcessors();
    void interruptProcessors();
    // Every channel's next block tells its processors that the interruption is over.
    void markRestartsDue();
    void restartScan();
    void onRestart();

    // ---- calibration and self-test ----
    bool onCalibrationStart(const MsgCalibrationStart &msg);
    void onCalibrationStep(const MsgCalibrationStep &msg);
    bool onCalibrationFinish();
    bool onCalibrationReferenceFile(const MsgCalibrationReferenceFile &msg);
    bool onExportCalibrationFile(const MsgExportCalibrationFile &msg);
    bool onImportCalibrationFile(const MsgImportCalibrationFile &msg);
    // Runs a file command: engine exceptions are logged and give false; other
    // errors stop the instruments and give false.
    bool fileCommand(const std::function<bool()> &command, int line);
    void onSetCalibrationTable(const CalibrationTableWithID &table);
    void onSelftest();
    void sendStoredCalibrations();

    std::unique_ptr<Oscilloscope> m_osc;
    std::array<std::unique_ptr<DownConverter>, channelCapacity> m_dconvs;
    DownConverter *m_activeDconv = nullptr;
    InstrumentConfigurationImpl m_config;
    InstrumentConfigurationImpl m_presetConfig;
    // The setting rules keep a pointer to m_settings: declared first, so it
    // is built before and destroyed after the rules.
    SettingGroup m_settings;
    SettingsManager m_settingsManager;
    InstrumentType m_instrumentType = 0;
    std::string m_rootPath;
    std::shared_ptr<std::atomic_flag> m_processorInterruptor;
    std::shared_ptr<std::atomic<unsigned>> m_processorInterruptions =
        std::make_shared<std::atomic<unsigned>>(0u);
    std::shared_ptr<std::atomic<unsigned>> m_runs = std::make_shared<std::atomic<unsigned>>(0u);
    // The run a restart counted is the one its start begins: counted once, not again there.
    bool m_runCountedByRestart = false;
    // The channels (from 0) whose next block carries the restarted mark, each cleared by
    // setBlockStatus once it has: the processors of every channel read it, as each runs on its
    // own and would drop the channel's first blocks while the interruption still stands.
    mutable std::set<int> m_restartMarksDue;
    double m_firstRF = 0.0;
    double m_currentRF = 0.0;
    int m_scanSteps = 1;
    int m_scanStep = 0;
    bool m_directFirst = false;
    bool m_continuePending = false;
    bool m_reconfigure = true;
    int m_processedCount = 0;
};

} // namespace signalAnalyzer
