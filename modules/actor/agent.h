#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "actor/callableTraits.h"
#include "actor/mbox.h"

namespace actor {

class Agent;
class Coop;
class Environment;

// What an agent is constructed with.
class Context
{
public:
    explicit Context(Environment &env) : m_env(&env) {}
    Environment &env() const { return *m_env; }

private:
    Environment *m_env;
};

// An unnamed state of one agent; declare states as members: `actor::State m_idle{this};`.
class State
{
public:
    explicit State(const Agent *owner) : m_owner(owner) {}
    State(const State &) = delete;
    State &operator=(const State &) = delete;

    const Agent *owner() const { return m_owner; }
    bool operator==(const State &o) const { return this == &o; }
    bool operator!=(const State &o) const { return this != &o; }

private:
    const Agent *m_owner;
};

namespace detail {

struct HandlerEntry
{
    std::vector<const State *> states;
    std::function<void(Envelope &)> fn;
};

struct SubscriptionKey
{
    const void *mbox;
    std::type_index type;
    std::size_t typeHash;
    bool operator==(const SubscriptionKey &o) const { return mbox == o.mbox && type == o.type; }
};

struct SubscriptionKeyHash
{
    std::size_t operator()(const SubscriptionKey &k) const noexcept
    {
        return std::hash<const void *>()(k.mbox) * 31u ^ k.typeHash;
    }
};

} // namespace detail

// Builder of one subscription: so_subscribe(mbox).in(a).in(b).event(handler).
// Without in() the subscription holds in the agent's default state only.
class Subscription
{
public:
    Subscription(Agent &agent, Mbox mbox) : m_agent(&agent), m_mbox(std::move(mbox)) {}

    Subscription &in(const State &s)
    {
        m_states.push_back(&s);
        return *this;
    }

    // Handler: a lambda or function object taking the message (const T&, T& or T),
    // or a member function of the agent taking the message. With Msg given
    // explicitly the handler may take no argument (signals). A handler that
    // returns a value answers service requests; on plain sends the value is dropped.
    template <class Msg = void, class F> Subscription &event(F &&f);

private:
    void add(std::type_index type, std::size_t typeHash, std::function<void(Envelope &)> fn);

    Agent *m_agent;
    Mbox m_mbox;
    std::vector<const State *> m_states;
};

// Base of every agent. Lifecycle: constructed with a Context, added to a
// cooperation, so_define_agent() at registration (subscriptions), so_evt_start()
// as the first event, so_evt_finish() as the last, destroyed when the
// cooperation's deregistration has finished. Events of one agent run one at a time.
class Agent
{
public:
    explicit Agent(Context ctx);
    virtual ~Agent();
    Agent(const Agent &) = delete;
    Agent &operator=(const Agent &) = delete;

    virtual void so_define_agent() {}
    virtual void so_evt_start() {}
    virtual void so_evt_finish() {}

    const Mbox &so_direct_mbox() const { return m_direct; }
    Environment &so_environment() const { return *m_env; }

    // Subscriptions: in so_define_agent, or later from inside a handler.
    Subscription so_subscribe(const Mbox &mbox) { return Subscription(*this, mbox); }
    Subscription so_subscribe_self() { return Subscription(*this, m_direct); }

    const State &so_default_state() const { return m_defaultState; }
    const State &so_current_state() const { return *m_state.load(std::memory_order_acquire); }
    bool so_is_in(const State &s) const { return &so_current_state() == &s; }
    // Allowed in the constructor and in handlers; throws Error for a foreign state.
    void so_change_state(const State &s);

    // Starts the deregistration of the agent's cooperation (normal reason).
    void so_deregister_agent_coop_normally();
    // Name of the cooperation the agent belongs to; empty before it is added.
    const std::string &so_coop_name() const;

    // The name its dispatcher's thread takes while this agent's events run (top -H and perf
    // tell the roles apart on a shared pool); empty: the dispatcher's own name. Set before
    // registration.
    void setThreadName(std::string name) { m_threadName = std::move(name); }

private:
    friend class Subscription;
    friend class Coop;
    friend class Environment;
    friend class detail::AgentQueue;

    void dispatch(Envelope &e);
    void runStart();
    void runFinish();
    void dropAllSubscriptions();
    void reportError(const char *where, std::exception_ptr e);

    Environment *m_env;
    Coop *m_coop = nullptr;
    State m_defaultState{this};
    std::atomic<const State *> m_state{&m_defaultState};
    Mbox m_direct;
    std::string m_threadName;
    std::shared_ptr<detail::AgentQueue> m_queue;
    std::unordered_map<detail::SubscriptionKey, std::vector<std::unique_ptr<detail::HandlerEntry>>,
                       detail::SubscriptionKeyHash>
        m_handlers;
    // Mailboxes this agent is subscribed to (kept alive while subscribed).
    std::vector<std::pair<Mbox, std::type_index>> m_subscribed;
};

namespace detail {

template <class R> void answer(Envelope &e, R &&value)
{
    if (e.request)
        e.request->setValue(std::forward<R>(value));
}

inline void answerVoid(Envelope &e)
{
    if (e.request)
        e.request->setNoValue();
}

} // namespace detail

template <class Msg, class F> Subscription &Subscription::event(F &&f)
{
    using Fn = std::decay_t<F>;
    using Traits = detail::CallableTraits<Fn>;
    using Deduced = std::decay_t<typename Traits::FirstArg>;
    using M = std::conditional_t<std::is_void_v<Msg>, Deduced, std::decay_t<Msg>>;
    static_assert(!std::is_void_v<M>, "give the message type of a handler without argument: event<Msg>(f)");
    static_assert(Traits::arity <= 1, "a handler takes at most the message");
    using R = typename Traits::Result;

    std::function<void(Envelope &)> call;
    if constexpr (Traits::isMember) {
        using C = typename Traits::Class;
        static_assert(std::is_base_of_v<Agent, C>, "a member handler belongs to the agent");
        C *self = static_cast<C *>(m_agent);
        call = [self, pmf = Fn(f)](Envelope &e) {
            auto invoke = [&]() -> decltype(auto) {
                if constexpr (Traits::arity == 0)
                    return (self->*pmf)();
                else
                    return (self->*pmf)(*static_cast<M *>(e.payload.get()));
            };
            if constexpr (std::is_void_v<R>) {
                invoke();
                detail::answerVoid(e);
            } else {
                detail::answer(e, invoke());
            }
        };
    } else {
        call = [fn = Fn(std::forward<F>(f))](Envelope &e) mutable {
            auto invoke = [&]() -> decltype(auto) {
                if constexpr (Traits::arity == 0)
                    return fn();
                else
                    return fn(*static_cast<M *>(e.payload.get()));
            };
            if constexpr (std::is_void_v<R>) {
                invoke();
                detail::answerVoid(e);
            } else {
                detail::answer(e, invoke());
            }
        };
    }
    add(std::type_index(typeid(M)), detail::typeHash<M>(), std::move(call));
    return *this;
}

} // namespace actor
