// The analyser agent's settings: the states of a configuration applied as requests, the
// operator's requests (applied by the rules or the devices, a running scan restarted where
// they ask for it), the reads of settings, preset, full span and the options.
#include "instruments/agents/instrumentSA.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace signalAnalyzer {

namespace {

// Numeric setting values count as unchanged within one part in 10^12.
constexpr double relativeSettingTolerance = 1e-12;

// The processors' one command: save the next oscillogram.
constexpr const char *writeOscKey = "write_osc";

bool sameState(const SettingState &actual, const SettingState &requested)
{
    if (actual.isEqual(requested))
        return true;
    if (actual.type == SettingState::Double && requested.type == SettingState::Double) {
        const double scale = std::max(std::fabs(actual.doubleValue), std::fabs(requested.doubleValue));
        return std::fabs(actual.doubleValue - requested.doubleValue) <= relativeSettingTolerance * scale;
    }
    return false;
}

bool isProcessorOwner(SettingOwner owner)
{
    return owner == OwnerFixed || owner == OwnerProcessing || owner == OwnerProcessingRestart ||
           owner == OwnerRulesProcessing;
}

} // namespace

// ---------------------------------------------------------------------------
// Stored states

bool InstrumentSA::applyConfigState(const ChannelSetting &key, const SettingState &state)
{
    const std::string &name = key.name;
    const int channel = key.channel;
    try {
        writeLog("Config chan: ", channel, state.toString(true), " ", name);
        const MsgSettingState msg(channel, name, state);
        const SettingOwner owner = m_settings.getOwner(name);
        if (owner == OwnerFixed)
            throw InvParameterException(name);
        if (!takesStoredState(key, state))
            return true;
        updateSetting(msg);
    } catch (const InvParameterException &) {
        handleError(errorLocation(source, __LINE__));
        return false;
    }
    return true;
}

// A stored state goes the road of a request: the rules clamp it into its limits and the
// settings coupled to it follow, as they do for a typed value. Left out is what no request
// of the operator's could carry: a state the setting holds already, one of another kind, and
// one of a setting the operator cannot edit, which follows from the others (the record time
// from the resolution).
bool InstrumentSA::takesStoredState(const ChannelSetting &key, const SettingState &state) const
{
    const Setting *s = findSetting(key.name, key.channel);
    if (!s)
        return true; // an unknown one is logged on its way
    const SettingState held = s->state();
    return s->isEditable() && held.type == state.type && !held.isEqual(state);
}

void InstrumentSA::parseConfigParams(const SettingStateMap &map)
{
    applyConfigStates(map);
    // No record time is read from a configuration: it is the one the resolution gives, not
    // the one a measurement since may have rounded it to.
    m_settingsManager.deriveRecordTime();
}

void InstrumentSA::applyConfigStates(const SettingStateMap &map)
{
    // States are applied in key order; a setting whose range depends on one
    // that comes later (a time window on "RBW", which sets the record time)
    // is clamped or skipped on the way. The entries left other than stored
    // are therefore applied again until none of them moves any more: a value
    // that fits once the others are in place is restored, one that never
    // fits stays as the rules leave it.
    std::vector<SettingStateMap::const_iterator> entries;
    for (auto it = map.begin(); it != map.end(); ++it)
        if (applyConfigState(it->first, it->second))
            entries.push_back(it);

    constexpr int maxExtraPasses = 3;
    for (int pass = 0; pass < maxExtraPasses; ++pass) {
        std::vector<SettingStateMap::const_iterator> pending;
        std::vector<SettingState> before;
        for (const auto &it : entries) {
            const Setting *s = findSetting(it->first.name, it->first.channel);
            if (s && !sameState(s->state(), it->second)) {
                pending.push_back(it);
                before.push_back(s->state());
            }
        }
        if (pending.empty())
            return;
        for (const auto &it : pending)
            applyConfigState(it->first, it->second);
        bool moved = false;
        for (std::size_t i = 0; i < pending.size() && !moved; ++i) {
            const Setting *s = findSetting(pending[i]->first.name, pending[i]->first.channel);
            moved = s && !sameState(s->state(), before[i]);
        }
        if (!moved)
            return;
    }
}

// ---------------------------------------------------------------------------
// Settings

std::vector<SettingHolder> InstrumentSA::onUpdateSetting(const MsgSettingState &msg)
{
    std::vector<SettingHolder> reply;
    try {
        const bool delayedStart = hasDelayedStart();
        const bool delayedRead = hasDelayedRead();
        checkInterrupt();
        resetDelayedCommands();
        writeLog("onUpdateSetting chan: ", msg.channel, msg.state.toString(true), " ", msg.name);

        if (isOpen()) {
            const UpdateStatus status = updateSetting(msg);
            if (status == UpdateStatus::Restart)
                return onGetSettings(MsgGetConfig(msg.channel));
            if (status == UpdateStatus::Changed) {
                if (const Setting *s = setting(msg.name, msg.channel))
                    reply.emplace_back(s);
            } else {
                // Unchanged may still mean the request was clamped or refused:
                // the requester learns the state actually in force.
                reply = actualWhenDifferent(msg);
            }
            sendNewSettingToProcessor(msg.name);
        } else {
            // Before the session and after a failure there is no instrument to apply it to: the
            // reply shows the state in force, which the requester takes instead of its own.
            reply = actualWhenDifferent(msg);
        }

        // Resume whatever the loop postponed for this request. Both may have
        // given way (a continue, then the read of the running period): each
        // must be resumed, or the loop waits forever.
        if (delayedStart) {
            m_endMarkerPending = true;
            sendEndMarker();
            writeLog("hasDelayedStart : ", msg.name);
        }
        if (delayedRead) {
            readNow();
            writeLog("hasDelayedRead : ", msg.name);
        }
    } catch (const std::exception &e) {
        // The failure reaches the requester through the request itself, with
        // its own type; the instruments are stopped as for any critical error.
        writeLog("onUpdateSetting failed:", e.what());
        react(ErrorReaction::Stop);
        throw;
    } catch (...) {
        react(ErrorReaction::Stop);
        throw;
    }
    return reply;
}

bool InstrumentSA::isOpen() const
{
    // Between a restart and its start no acquisition runs, as while stopped: a request that
    // comes then (queued behind the one that restarted, or the scan mode a full span sets after
    // its span) is applied, and the start queued behind it configures the scan with it. Left
    // unapplied, it would vanish while the requester went on with the values it asked for.
    return so_is_in(m_ready) || so_is_in(m_running) || so_is_in(m_restarting);
}

std::vector<SettingHolder> InstrumentSA::actualWhenDifferent(const MsgSettingState &msg) const
{
    const Setting *s = findSetting(msg.name, msg.channel);
    if (!s || sameState(s->state(), msg.state))
        return {};
    std::vector<SettingHolder> reply;
    reply.emplace_back(s);
    return reply;
}

UpdateStatus InstrumentSA::updateSetting(const MsgSettingState &msg)
{
    UpdateStatus status = UpdateStatus::Unchanged;
    const SettingOwner owner = m_settings.getOwner(msg.name);
    if (owner == OwnerNone) {
        if (m_osc && m_osc->hasSetting(msg.name, msg.channel))
            status = m_osc->updateSetting(msg) ? UpdateStatus::Restart : UpdateStatus::Unchanged;
        else // the caller sees no error; a misspelt name shows here
            writeLog("warning: unknown setting", msg.name, "channel", msg.channel);
    } else if (owner == OwnerFixed) {
        throw InvParameterException(msg.name);
    } else {
        status = m_settingsManager.updateSetting(msg);
    }
    if (status == UpdateStatus::Restart) {
        if (so_is_in(m_running))
            restartScan();
        else if (!isProcessorCommand(msg.name))
            // Taken while no acquisition runs (stopped, or between a restart and its start):
            // what was measured before, still queued or not, is of the former settings all the
            // same, and the requester must know it once answered, before the next start. A
            // command to the processors (save the next oscillogram) changes nothing measured:
            // what was measured stays the measurement shown.
            ++*m_runs;
    }
    return status;
}

void InstrumentSA::sendNewSettingToProcessor(const std::string &name)
{
    const SettingOwner owner = m_settings.getOwner(name);
    if (owner == OwnerProcessing || owner == OwnerProcessingRestart || owner == OwnerRulesProcessing)
        sendCalcParameters();
}

void InstrumentSA::sendCalcParameters()
{
    const SettingStateMap map = processorSettings();
    for (int i = 0; i < m_maxChans; ++i)
        sendChannel<SettingStateMap>(i, map);
}

SettingStateMap InstrumentSA::processorSettings()
{
    SettingStateMap map = m_settings.get(
        [this](const Setting *s) { return isProcessorOwner(m_settings.getOwner(s->shortName())); });
    checkOsc();
    map[ChannelSetting("dT", 0)] = SettingState(m_osc->dt());
    resetProcessorCommandSettings();
    return map;
}

bool InstrumentSA::isProcessorCommand(const std::string &name)
{
    return name == writeOscKey;
}

void InstrumentSA::resetProcessorCommandSettings()
{
    if (Setting *s = m_settings.setting(writeOscKey, 0))
        s->setState(SettingState(false));
}

std::vector<SettingHolder> InstrumentSA::onGetSettings(const MsgGetConfig & /*msg*/)
{
    try {
        std::vector<SettingHolder> all = m_settings.settings();
        if (m_osc) {
            std::set<SettingHolder> devices;
            for (int channel = 1; channel <= m_maxChans; ++channel) {
                for (SettingHolder &h : m_osc->configuration(channel).settings())
                    devices.insert(std::move(h));
                if (const DownConverter *dc = dconv(channel))
                    for (SettingHolder &h : dc->configuration(channel).settings())
                        devices.insert(std::move(h));
            }
            all.insert(all.end(), devices.begin(), devices.end());
        }
        return all;
    } catch (...) {
        handleError(errorLocation(source, __LINE__));
    }
    return {};
}

MsgSettingAny InstrumentSA::onGetSettingAny(const MsgSettingRequestAny &msg)
{
    try {
        if (so_is_in(m_ready) || so_is_in(m_running)) {
            const Setting *s = setting(msg.name, msg.channel);
            SettingHolder holder(s);
            if (s && hasSavedConfig())
                holder->setState(m_savedConfig.settingVal(msg.name, msg.channel));
            return MsgSettingAny(msg.channel, std::move(holder));
        }
    } catch (...) {
        handleError(errorLocation(source, __LINE__));
    }
    return MsgSettingAny(msg.channel, SettingHolder(nullptr));
}

const Setting *InstrumentSA::setting(const std::string &name, int channel) const
{
    checkOsc();
    return findSetting(name, channel);
}

const Setting *InstrumentSA::findSetting(const std::string &name, int channel) const
{
    if (m_osc && m_osc->hasSetting(name, channel))
        return m_osc->configuration(channel).setting(name, channel);
    const DownConverter *dc = dconv(channel);
    if (dc && dc->hasSetting(name, channel))
        return dc->configuration(channel).setting(name, channel);
    return m_settings.setting(name, channel);
}

std::vector<std::string> InstrumentSA::settingCollection(int channel) const
{
    checkOsc();
    std::vector<std::string> names = m_settings.settingNames();
    const std::vector<std::string> oscNames = m_osc->configuration(channel).settingNames();
    writeLog(oscNames.size(), " instr settings count");
    names.insert(names.end(), oscNames.begin(), oscNames.end());
    return names;
}

State InstrumentSA::onHardwareState(const MsgStateRequest & /*msg*/)
{
    // Agent-side codes: 1 waiting for the session, 3 measuring, 5 failed.
    constexpr State waiting = 1;
    constexpr State measuring = 3;
    constexpr State failed = 5;
    try {
        if (so_is_in(m_failed))
            return failed;
        if (m_osc) {
            const State state = m_osc->state();
            return state == 0 && m_started ? measuring : state;
        }
        return so_is_in(m_initial) ? waiting : failed;
    } catch (const std::exception &) {
        return failed;
    }
}

void InstrumentSA::onPreset()
{
    try {
        m_config = m_presetConfig;
        parseConfigParams(m_config.settingStateMap());
        resetInstruments();
        restartScan();
    } catch (...) {
        handleCriticalError(ErrorReaction::Stop, errorLocation(source, __LINE__));
    }
}

void InstrumentSA::onFullSpan()
{
    try {
        onUpdateSetting(MsgSettingState(0, "Fspan", SettingState(m_settingsManager.freqSpanLimit())));
        onUpdateSetting(MsgSettingState(0, "scan_mode", SettingState(true)));
    } catch (...) {
        // No requester here: report on the producer channel.
        handleError(errorLocation(source, __LINE__));
    }
}

void InstrumentSA::onDisableScan(const MsgDisableScan &msg)
{
    try {
        m_settingsManager.setDisableScanInternal(msg.disable);
    } catch (...) {
        handleError(errorLocation(source, __LINE__));
    }
}

bool InstrumentSA::setOptions(const Options &options)
{
    m_rootPath = options.workingDirectory;
    if (m_osc)
        m_osc->setRootPath(m_rootPath);
    const bool powerChanged = m_settingsManager.setPowerUnit(options.powerUnit);
    const bool phaseChanged = m_settingsManager.setPhaseUnit(options.phaseUnit);
    return powerChanged || phaseChanged;
}

void InstrumentSA::onSetOptions(const Options &options)
{
    try {
        setOptions(options);
    } catch (...) {
        handleCriticalError(ErrorReaction::Stop, errorLocation(source, __LINE__));
    }
}

} // namespace signalAnalyzer
