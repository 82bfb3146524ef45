// The engine's own agents for the "instruments" cooperation.

#include "dataProcessor/core/agentFactory.h"

#include "dataProcessor/subscriptionManager/subscriptionManager.h"
#include "engineLogger.h"
#include "instruments/agents/instrumentSA.h"
#include "instruments/manager/instrumentManager.h"

namespace signalAnalyzer {

namespace {

// Keeps no state of its own: each maker builds an agent inside the given cooperation, which owns
// it, and passes on only its mailbox or a description. The raw agent pointers are therefore used
// only within the maker.
class EngineAgentFactory : public AgentFactory
{
public:
    actor::Mbox makeInstrumentManager(actor::Coop &coop, const actor::MchainPtr &producer,
                                      Logger &log) override
    {
        return coop.make_agent<InstrumentManager>(producer, log)->so_direct_mbox();
    }

    actor::Mbox makeSubscriptionManager(actor::Coop &coop, const actor::MchainPtr &producer, Logger &log,
                                        const Options &options) override
    {
        // The agent is kept in a pointer here because the options go in by a direct call, before
        // the mailbox is handed out and messages can reach it.
        auto *manager = coop.make_agent<SubscriptionManager>(producer, log);
        manager->setOptions(options);
        return manager->so_direct_mbox();
    }

    InstrumentAgentInfo makeInstrument(actor::Coop &coop, const InstrumentConfigurationImpl &config,
                                       const actor::MchainPtr &producer, const actor::Mbox &instrumentManager,
                                       Logger &log, std::shared_ptr<std::atomic_flag> interruptor,
                                       const Options &options) override
    {
        // The agent takes the instrument manager's mailbox at construction, so
        // makeInstrumentManager() has to run first.
        auto *agent =
            coop.make_agent<InstrumentSA>(config, producer, instrumentManager, log, std::move(interruptor));
        agent->setOptions(options);
        // The core gets a snapshot of the channel counts and type, read after the options are set;
        // runs is a shared pointer, so that counter stays readable even after the agent is gone.
        InstrumentAgentInfo info;
        info.mbox = agent->so_direct_mbox();
        info.maxChans = static_cast<unsigned>(agent->maxChans());
        info.maxUserChans = static_cast<unsigned>(agent->maxUserChans());
        info.type = agent->instrumentType();
        info.runs = agent->runs();
        return info;
    }
};

} // namespace

std::shared_ptr<AgentFactory> defaultAgentFactory()
{
    return std::make_shared<EngineAgentFactory>();
}

} // namespace signalAnalyzer
