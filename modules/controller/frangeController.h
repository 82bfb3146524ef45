#pragma once

// The frequency-range controller of a phase-noise run: waits for the first
// measured carrier frequency of its channel, stops the instruments, retunes the
// channel around that carrier, restores the settings it overrode and restarts
// measurement with all subscriptions. It is the only agent of the cooperation
// "controller" and deregisters it when done.

#include <functional>
#include <string>

#include "actor/actor.h"
#include "messages.h"
#include "messanger.h"
#include "parameters.h"

namespace signalAnalyzer {

class Logger;

class FRangeController : public actor::Agent
{
public:
    // Gives the instrument's own channel for an engine-wide channel.
    using ChannelMap = std::function<int(int)>;

    // toInstrumentChannel: empty means the engine-wide channel is the
    // instrument's own (a single instrument).
    FRangeController(actor::Context context, actor::MchainPtr producerChain, Logger &log,
                     ChannelMap toInstrumentChannel = {});
    ~FRangeController() override;

    void so_define_agent() override;

    // States, for tests.
    bool isWaiting() const { return so_is_in(m_waiting); }
    bool isMeasuring() const { return so_is_in(m_measuring); }
    bool isFinished() const { return so_is_in(m_finished); }
    bool isFailed() const { return so_is_in(m_failed); }

private:
    void onConfig(const MsgControllerConfig &m);
    void onStart();
    void onCancel();
    void onData(const messanger::MutableMsg<ParameterValFloat> &result);
    void onDataProcessorStops(const MsgCoopDeregistered &notice);

    void checkState() const;
    void stopInstruments();
    void setNewParameters();
    void setNewParametersPhaseNoise();
    void startInstruments();
    template <class M, class... A> void sendInstruments(A &&...args);
    void sendSetting(const std::string &name, SettingState state);

    // Inside a catch block: reports the exception being handled and enters failed.
    void handleCriticalError(int line);
    void sendStatus(const std::string &location, const Exception &e);
    void writeLog(const std::string &text);

    actor::State m_waiting{this};
    actor::State m_measuring{this};
    actor::State m_finished{this};
    actor::State m_failed{this};
    actor::MchainPtr m_producerChain;
    actor::Mbox m_dataMbox;
    Logger &m_log;
    ChannelMap m_toInstrumentChannel;
    int m_channel = -1;
    actor::Mbox m_instrumentMbox;
    double m_frequency = 0.0;
    bool m_cycle = true;
    std::string m_parameter;
    double m_rbw = 1000.0;
    double m_fspan = 1000000.0;
};

} // namespace signalAnalyzer
