#pragma once

// How the engine core populates the "instruments" cooperation. The core asks a
// factory for the instrument manager, the subscription manager and one
// instrument agent per configured instrument; the default factory makes the
// engine's real agents, tests hand in factories of their own.

#include <atomic>
#include <memory>

#include "actor/actor.h"
#include "instrumentConfigurationImpl.h"
#include "options.h"
#include "parameterInfo.h"

namespace signalAnalyzer {

class Logger;

// What the core needs to know of an instrument agent it just made.
struct InstrumentAgentInfo
{
    actor::Mbox mbox;          // the agent's direct mailbox
    unsigned maxChans = 0;     // channels the instrument serves (channel map)
    unsigned maxUserChans = 0; // channels the user sees
    InstrumentType type = 0;
    // The agent's count of measurement runs, which subscriptions of its channels report
    // (SubscriptionOrder::generation()); null when the agent keeps none.
    std::shared_ptr<const std::atomic<unsigned>> runs;
};

class AgentFactory
{
public:
    virtual ~AgentFactory() = default;

    // Each maker adds its agent to coop and returns its direct mailbox.
    virtual actor::Mbox makeInstrumentManager(actor::Coop &coop, const actor::MchainPtr &producer,
                                              Logger &log) = 0;
    virtual actor::Mbox makeSubscriptionManager(actor::Coop &coop, const actor::MchainPtr &producer,
                                                Logger &log, const Options &options) = 0;
    virtual InstrumentAgentInfo makeInstrument(actor::Coop &coop, const InstrumentConfigurationImpl &config,
                                               const actor::MchainPtr &producer,
                                               const actor::Mbox &instrumentManager, Logger &log,
                                               std::shared_ptr<std::atomic_flag> interruptor,
                                               const Options &options) = 0;
};

// The engine's own agents (instrument manager, subscription manager, analyser
// instrument agents). Null when this build carries no agents.
std::shared_ptr<AgentFactory> defaultAgentFactory();

} // namespace signalAnalyzer
