#include "actor/coop.h"

#include "actor/error.h"

namespace actor {

Coop::Coop(Environment &env, std::string name, DispatcherPtr dispatcher)
    : m_env(env), m_name(std::move(name)), m_dispatcher(std::move(dispatcher))
{
}

Coop::~Coop()
{
    // Agents first (their destructors may still use the resources), newest first.
    while (!m_agents.empty())
        m_agents.pop_back();
    while (!m_resources.empty())
        m_resources.pop_back();
}

void Coop::addAgent(std::unique_ptr<Agent> agent)
{
    if (m_status != Status::Building)
        throw Error(rc_agent_not_in_coop, "agents are added before the cooperation is registered");
    agent->m_coop = this;
    m_agents.push_back(std::move(agent));
}

} // namespace actor
