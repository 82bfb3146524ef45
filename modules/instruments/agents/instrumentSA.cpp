// The analyser agent: its construction and start-up, the session with its digitizer and
// down-converters, its configuration, and its channels. The setting requests are in
// instrumentSASettings.cpp, the calibration and self-test commands in
// instrumentSACalibration.cpp, the scan and the acquisition loop in instrumentSAScan.cpp.
#include "instruments/agents/instrumentSA.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <utility>

#include "instrumentClass.h"

namespace signalAnalyzer {

namespace details {

// The constant false makes initDownConverter throw for every named converter whose address is not
// simulated.
bool fixupVISAfail(const std::string & /*resource*/)
{
    return false;
}

} // namespace details

// ---------------------------------------------------------------------------
// Construction and start-up

InstrumentSA::InstrumentSA(actor::Context context, const InstrumentConfigurationImpl &configuration,
                           actor::MchainPtr producer, actor::Mbox managerMbox, Logger &logger,
                           std::shared_ptr<std::atomic_flag> interrupt)
    : Instrument<12>(context, std::move(producer), std::move(managerMbox), logger, std::move(interrupt)),
      m_config(configuration), m_settingsManager(&m_settings),
      m_processorInterruptor(std::make_shared<std::atomic_flag>())
{
    // Before C++20 a default-constructed atomic_flag has an unspecified state, so it is cleared
    // before the processors can share it.
    m_processorInterruptor->clear();
    const InstrumentAddress address = m_config.address("osc", 0);
    if (address.isValid()) {
        const OscMetaInfo info = Oscilloscope::metaInfo(address.name);
        m_instrumentType = info.type;
        if (info.channelCount < 1) {
            writeLog("Can't load info for Osc " + address.name);
        } else {
            // This count comes from the type's description, before a digitizer is opened. It
            // bounds the converter loops of setConfiguration, and onSession replaces it with the
            // opened digitizer's own count. The cap keeps channel indexes inside m_dconvs.
            m_maxChans = std::min(info.channelCount, channelCapacity);
            m_maxUserChans = std::min(info.userChannelCount, channelCapacity);
        }
    }
}

InstrumentSA::~InstrumentSA()
{
    close();
}

// m_activeDconv only points into m_dconvs, so clearing it frees nothing. The converters themselves
// live on until the members are destroyed.
void InstrumentSA::close()
{
    m_activeDconv = nullptr;
    m_osc.reset();
}

// The state lists decide when a request is served at all. Configuration and calibration commands
// are taken only in m_ready, so they cannot run in the middle of a measurement.
void InstrumentSA::so_define_agent()
{
    Instrument<12>::so_define_agent();
    using Self = InstrumentSA;

    // onSession leaves m_initial on both its success and its failure path, so a second session
    // message finds no handler here.
    so_subscribe_self().in(m_initial).event(&Self::onSession);
    inAll(so_subscribe_self()).event(&Self::onHardwareState);
    inAll(so_subscribe_self()).event(&Self::onGetSettingAny);
    inAll(so_subscribe_self()).event(&Self::onGetSettings);
    inAll(so_subscribe_self()).event(&Self::onUpdateSetting);
    // Reads, continuations and processor acknowledgements count only while running. One that
    // arrives between a restart and its start is therefore not handled.
    so_subscribe_self().in(m_running).event(&Self::onReadData);
    so_subscribe_self().in(m_running).event<MsgContinue>(&Self::onContinue);
    so_subscribe_self().in(m_running).event<MsgProcessed>(&Self::onProcessorReady);
    so_subscribe_self().in(m_ready).event(&Self::onUpdateConfig);
    so_subscribe_self().in(m_ready).event(&Self::onCalibrationStart);
    so_subscribe_self().in(m_ready).event(&Self::onCalibrationStep);
    so_subscribe_self().in(m_ready).event<MsgCalibrationFinish>(&Self::onCalibrationFinish);
    so_subscribe_self().in(m_ready).event(&Self::onCalibrationReferenceFile);
    so_subscribe_self().in(m_ready).event(&Self::onExportCalibrationFile);
    so_subscribe_self().in(m_ready).event(&Self::onImportCalibrationFile);
    // restartScan enters m_restarting before it sends MsgRestart, which is what lets this
    // subscription receive it.
    so_subscribe_self().in(m_restarting).event<MsgRestart>(&Self::onRestart);

    so_subscribe(m_broadcast).in(m_ready).in(m_running).event<MsgPreset>(&Self::onPreset);
    so_subscribe(m_broadcast).in(m_ready).in(m_running).event<MsgFullSpan>(&Self::onFullSpan);
    so_subscribe(m_broadcast).in(m_ready).in(m_running).event<MsgCaptureSignal>(&Self::onCaptureSignal);
    inAll(so_subscribe(m_broadcast)).event<MsgSelftest>(&Self::onSelftest);
    so_subscribe(m_broadcast)
        .in(m_initial)
        .in(m_ready)
        .in(m_running)
        .in(m_restarting)
        .event(&Self::onDisableScan);
    so_subscribe(m_broadcast)
        .in(m_initial)
        .in(m_ready)
        .in(m_running)
        .in(m_restarting)
        .event(&Self::onSetCalibrationTable);
    so_subscribe(m_broadcast)
        .in(m_initial)
        .in(m_ready)
        .in(m_running)
        .in(m_restarting)
        .event(&Self::onSetOptions);
}

void InstrumentSA::so_evt_start()
{
    writeLog("InstrumentSA::so_evt_start\n", currentTime());
    try {
        // The settings are created before setConfiguration registers converters with the manager.
        // If that fails, the address is not resolved and no converter is built.
        m_settingsManager.createSettings();
    } catch (...) {
        handleCriticalError(ErrorReaction::Fail, errorLocation(source, __LINE__));
        return;
    }
    setConfiguration();
}

void InstrumentSA::setConfiguration()
{
    try {
        const InstrumentAddress oscAddress = m_config.address("osc", 0);
        if (!oscAddress.isValid())
            throw InvObjectException("InstrumentSA");
        // Channels count from 1, so element 0 stays unused and the extra element makes room for
        // channel 12.
        std::array<InstrumentAddress, channelCapacity + 1> dconvAddress;
        for (int channel = 1; channel <= m_maxChans; ++channel)
            dconvAddress[channel] = m_config.address("dconv", channel);
        m_config.setMaxChannelsCount(static_cast<unsigned>(m_maxChans));
        if (!m_osc)
            resolveAddress(oscAddress);
        for (int i = 0; i < m_maxChans; ++i)
            initDownConverter(dconvAddress[i + 1], i);
    } catch (...) {
        handleCriticalError(ErrorReaction::Fail, errorLocation(source, __LINE__));
    }
}

// Fills, replaces or empties one converter slot. The index counts from 0, while the settings
// manager and the digitizer channel use index + 1. An empty name means the channel has no
// converter, which is not an error.
void InstrumentSA::initDownConverter(const InstrumentAddress &address, int index)
{
    std::unique_ptr<DownConverter> &slot = m_dconvs[index];
    if (address.name.empty()) {
        if (m_activeDconv == slot.get())
            m_activeDconv = nullptr;
        slot.reset();
        m_settingsManager.setDownConverter(index + 1, nullptr);
        return;
    }
    if (!address.isSim() && !details::fixupVISAfail(address.resource))
        throw InvObjectException("address");
    // The active pointer must be dropped before the slot is reset, since the reset destroys the
    // converter it refers to.
    if (m_activeDconv == slot.get())
        m_activeDconv = nullptr;
    slot.reset(DownConverter::create(address.name, m_logger));
    m_settingsManager.setDownConverter(index + 1, slot.get());
    if (slot) {
        slot->init(address);
        slot->setOscChannel(index + 1);
        // Each converter set up here becomes the active one, so the last wins: with converters on
        // channels 1 and 3, setConfiguration ends with that of channel 3 active.
        switchDconvChannel(index);
        m_settingsManager.updateAllScanSettings();
    }
}

// Turns an opened carrier session into a working digitizer: create and initialise it, settle which
// converter is active, register both with the setting rules, save the preset, then apply the
// configuration's states. An exception at any step drops the digitizer and all converters and
// reports InstrumentFailed, so the producer gets an answer either way.
void InstrumentSA::onSession(const CarrierSession &session)
{
    try {
        if (!session.isOk() && session.isMez())
            throw InvObjectException("session", "initialize error");
        if (InstrumentClass::moduleClass(session.name) != "osc")
            throw InvObjectException("session type", "initialize error");
        m_osc = Oscilloscope::create(session.name, m_logger);
        if (m_osc) {
            const int oscChans = m_osc->maxChans();
            if (oscChans > channelCapacity)
                writeLog("InstrumentSA: digitizer channels above capacity", oscChans);
            // From here on this is the limit for dconv(), the identifiers and the configuration
            // loops, so it is set before any of them runs.
            m_maxChans = std::min(oscChans, channelCapacity);
            m_osc->init(session);
            m_osc->setTrigger(m_config.triggerStart());
            m_osc->setRootPath(m_rootPath);
            m_osc->setInterruptor(m_interruptFlag);

            // A converter from the configuration takes precedence. The digitizer's built-in one is
            // used only when none is active, and it then occupies the slot of channel 1.
            if (!m_activeDconv) {
                if (DconvInterface *builtIn = m_osc->createDownConverter()) {
                    m_dconvs[0] = std::make_unique<DownConverter>(builtIn);
                    m_settingsManager.setDownConverter(1, m_dconvs[0].get());
                    switchDconvChannel(0);
                    m_settingsManager.updateAllScanSettings();
                }
            }
            m_settingsManager.setOsc(m_osc.get());
            // With a converter the digitizer sees the signal at the intermediate frequency, so its
            // span is set around that and not around the requested band.
            if (m_activeDconv)
                m_osc->setFrequencySpan(m_activeDconv->intermidiateFrequency(),
                                        m_activeDconv->effectiveBandwidth());

            // The preset keeps the states as created, before the configuration's own.
            m_presetConfig = m_config;
            updateConfig(m_presetConfig);
            m_settingsManager.setDisableScanInternal(false);
            parseConfigParams(m_config.settingStateMap());
            // The plan is computed again because it reads f0, f1 and the scan limits from the
            // settings manager, which the states just applied may have changed.
            calcFrequencyParams();
            sendInstrumentId();
            sendStoredCalibrations();
        }
        so_change_state(m_ready);
        messanger::send<MsgReady>(m_producer, std::string("InstrumentSA"), InstrumentReady);
    } catch (...) {
        writeLog("InstrumentSA::onSession failed");
        // The pointer goes first, as the loop below destroys the converter it refers to.
        m_activeDconv = nullptr;
        for (auto &dc : m_dconvs)
            dc.reset();
        m_osc.reset();
        so_change_state(m_failed);
        messanger::send<MsgReady>(m_producer, std::string("InstrumentSA"), InstrumentFailed);
    }
}

// Accepts new settings for the same hardware only. All addresses are compared before anything is
// reset, so a refused configuration leaves the instruments as they were.
void InstrumentSA::onUpdateConfig(const InstrumentConfigurationImpl &newConfig)
{
    try {
        const InstrumentAddress oscAddress = newConfig.address("osc", 0);
        if (!oscAddress.isValid())
            throw InvObjectException("InstrumentSA osc configuration");
        if (m_osc && !m_osc->isSameAddress(oscAddress))
            throw InvObjectException("InstrumentSA osc address");
        for (int channel = 1; channel <= m_maxChans; ++channel) {
            const DownConverter *dc = dconv(channel);
            if (dc && !(newConfig.address("dconv", channel) == dc->address()))
                throw InvObjectException("InstrumentSA converter configuration");
        }
        resetInstruments();
        parseConfigParams(newConfig.settingStateMap());
    } catch (...) {
        handleError(errorLocation(source, __LINE__));
    }
}

// Replaces the states in cfg with the present ones of the digitizer, the agent's own group and
// each converter. It writes only to its argument, so it serves both m_config and the preset.
void InstrumentSA::updateConfig(InstrumentConfigurationImpl &cfg) const
{
    cfg.clearStates();
    if (m_osc)
        cfg.updateConfig(m_osc->configuration(0));
    cfg.updateConfig(m_settings);
    for (int channel = 1; channel <= m_maxChans; ++channel)
        if (const DownConverter *dc = dconv(channel))
            cfg.updateConfig(dc->configuration(channel));
}

InstrumentConfigurationImpl InstrumentSA::configuration()
{
    // updateConfig starts by clearing the states. Doing that before the session would lose the
    // ones onSession still has to apply from m_config.
    if (isOpen())
        updateConfig(m_config);
    return m_config;
}

void InstrumentSA::resetInstruments()
{
    if (m_osc)
        m_osc->reset();
    for (auto &dc : m_dconvs)
        if (dc)
            dc->reset();
}

void InstrumentSA::checkOsc() const
{
    if (!m_osc)
        throw InvObjectException("InstrumentSA");
}

// ---------------------------------------------------------------------------
// Accessors

int InstrumentSA::usedChans() const
{
    return m_osc ? m_osc->usedChans() : 0;
}

double InstrumentSA::samplePeriod() const
{
    // The fallback is nonzero, so a caller may divide by the period even without a digitizer.
    return m_osc ? m_osc->dt() : 1.0;
}

bool InstrumentSA::isChannelOn(int index) const
{
    return m_osc && m_osc->isChannelOn(index);
}

std::string InstrumentSA::idMessage() const
{
    return m_osc ? m_osc->address().idMessage() : m_instrumentIdText;
}

bool InstrumentSA::isSumulator() const
{
    return m_osc && m_osc->address().isSim();
}

// Also null for a channel in range whose slot is empty, so callers must test the result.
DownConverter *InstrumentSA::dconv(int channel) const
{
    if (channel < 1 || channel > m_maxChans)
        return nullptr;
    return m_dconvs[channel - 1].get();
}

// ---------------------------------------------------------------------------
// Identifiers and channels

MsgInstrumentId InstrumentSA::instrumentId(int channel) const
{
    // The text stays empty without a digitizer. With one named A and a converter B on channel 2 it
    // reads "OSC: A; DC N2: B".
    MsgInstrumentId id{so_direct_mbox(), channel, std::string()};
    if (m_osc) {
        id.id = "OSC: " + m_osc->instrumentId();
        if (const DownConverter *dc = dconv(channel))
            id.id += "; DC N" + std::to_string(channel) + ": " + dc->instrumentId();
    }
    return id;
}

void InstrumentSA::sendInstrumentId()
{
    for (int channel = 1; channel <= m_maxChans; ++channel) {
        const MsgInstrumentId id = instrumentId(channel);
        sendInstruments(id);
        // The digitizer keeps the same combined text that was just sent out for the channel.
        if (m_osc)
            m_osc->setInstrumentId(channel, id.id);
    }
}

void InstrumentSA::switchChannel(int channel, bool on)
{
    if (!m_osc)
        return;
    m_osc->switchChan(channel - 1, on);
    // Turning a channel on selects its converter only when none is active. Turning one off leaves
    // the active converter alone.
    if (on && !m_activeDconv)
        switchDconvChannel(channel - 1);
}

// The index counts from 0. An index out of range or an empty slot leaves no active converter, and
// the plan then falls back to its default of one direct step. It is recomputed on each switch
// because bandwidth, RF step and highest RF belong to the converter.
void InstrumentSA::switchDconvChannel(int index)
{
    m_activeDconv = index >= 0 && index < channelCapacity ? m_dconvs[index].get() : nullptr;
    calcFrequencyParams();
}

} // namespace signalAnalyzer
