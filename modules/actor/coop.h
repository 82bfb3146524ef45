#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "actor/agent.h"

namespace actor {

class Dispatcher;
// Binding of a cooperation to a dispatcher. A dispatcher's threads live while
// something refers to it.
using DispatcherPtr = std::shared_ptr<Dispatcher>;

// Notice delivered to a cooperation's notificators after its final deregistration.
struct CoopDeregistered
{
    std::string coop_name;
};

// A named group of agents registered and deregistered together, bound to one
// dispatcher, owning resources that die after its agents.
class Coop
{
public:
    ~Coop();
    Coop(const Coop &) = delete;
    Coop &operator=(const Coop &) = delete;

    const std::string &name() const { return m_name; }

    // Constructs A(Context, args...) and adds it; the cooperation owns it.
    template <class A, class... Args> A *make_agent(Args &&...args)
    {
        static_assert(std::is_base_of_v<Agent, A>, "agents derive from actor::Agent");
        auto agent = std::make_unique<A>(Context(m_env), std::forward<Args>(args)...);
        return add_agent(std::move(agent));
    }

    template <class A> A *add_agent(std::unique_ptr<A> agent)
    {
        A *raw = agent.get();
        addAgent(std::unique_ptr<Agent>(std::move(agent)));
        return raw;
    }

    // Keeps a resource until the agents are destroyed; returns it.
    template <class T> T *take_under_control(std::unique_ptr<T> resource)
    {
        T *raw = resource.get();
        m_resources.push_back(std::shared_ptr<void>(std::move(resource)));
        return raw;
    }

    // Registers this cooperation as a child of a registered one: deregistering
    // the parent deregisters its children first.
    void set_parent(std::string parentName) { m_parentName = std::move(parentName); }

    // After the final deregistration a CoopDeregistered notice with this
    // cooperation's name goes to target (a mailbox or a chain).
    void add_dereg_notificator(Mbox target) { m_notify.push_back(std::move(target)); }

private:
    friend class Environment;
    friend class detail::AgentQueue;
    enum class Status { Building, Registered, Deregistering, Finishing };

    Coop(Environment &env, std::string name, DispatcherPtr dispatcher);
    void addAgent(std::unique_ptr<Agent> agent);

    Environment &m_env;
    std::string m_name;
    std::string m_parentName;
    DispatcherPtr m_dispatcher;
    std::vector<std::unique_ptr<Agent>> m_agents;
    std::vector<std::shared_ptr<void>> m_resources;
    std::vector<Mbox> m_notify;
    // Guarded by the environment's mutex.
    Status m_status = Status::Building;
    Coop *m_parent = nullptr;
    std::vector<Coop *> m_children;
    // Children already taken off m_children whose destruction and notice are still under way.
    std::size_t m_childrenClosing = 0;
    std::size_t m_pendingAgents = 0;
};

} // namespace actor
