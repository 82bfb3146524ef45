#pragma once

// The engine's thin messaging layer over its actor layer: how chains and
// private dispatchers are made, how messages are sent and received, and how a
// synchronous request with a time-out turns actor errors into engine exceptions.

#include <chrono>
#include <utility>

#include "actor/actor.h"
#include "exceptions.h"

namespace messanger {

using Mbox = actor::Mbox;
using Mchain = actor::MchainPtr;

// Unbounded chain (the producer channel).
inline actor::MchainPtr createMchain(actor::Environment &env)
{
    return env.create_mchain();
}

// Chain of at most size messages, storage reserved now; a sender never waits,
// a full chain drops its oldest message (subscription channels).
inline actor::MchainPtr createMchain(actor::Environment &env, unsigned int size)
{
    return env.create_mchain(size);
}

// A private dispatcher with one worker thread; its thread lives while the
// returned binder (or a cooperation bound with it) exists.
// threadName names that thread (top -H, perf).
inline actor::DispatcherPtr createSimpleDispatcher(actor::Environment &env, std::string threadName = {})
{
    return env.make_one_thread_dispatcher(std::move(threadName));
}

// Builds a Msg from args and delivers it asynchronously to a mailbox, a chain
// or an agent (its direct mailbox).
template <class Msg, class... A> void send(const actor::Mbox &target, A &&...args)
{
    actor::send<Msg>(target, std::forward<A>(args)...);
}

template <class Msg, class... A> void send(const actor::MchainPtr &target, A &&...args)
{
    actor::send<Msg>(target, std::forward<A>(args)...);
}

template <class Msg, class... A> void send(const actor::Agent &target, A &&...args)
{
    actor::send<Msg>(target, std::forward<A>(args)...);
}

template <class Msg, class... A> void send(const actor::Agent *target, A &&...args)
{
    if (target)
        actor::send<Msg>(*target, std::forward<A>(args)...);
}

// Synchronous request: waits at most timeout for the one handler's result.
// No handler in the agent's state (85) or no answer in time (86):
// TimeoutException "request_value"; other actor errors: BusyException with
// their text. Exceptions of the handler pass with their own type.
template <class R, class Req, class... A>
R request_value(const actor::Mbox &mbox, std::chrono::seconds timeout, A &&...args)
{
    try {
        return actor::request_value<R, Req>(mbox, timeout, std::forward<A>(args)...);
    } catch (const actor::Error &e) {
        if (e.error_code() == actor::rc_svc_not_handled ||
            e.error_code() == actor::rc_svc_result_not_received_yet)
            throw signalAnalyzer::TimeoutException("request_value");
        throw signalAnalyzer::BusyException(e.what());
    }
}

// Receive parameters for a chain; add handle_n(n), empty_timeout(d) or no_wait_on_empty().
inline actor::ReceiveParams from(actor::MchainPtr chain)
{
    return actor::from(std::move(chain));
}

// Extracts messages and calls the handler whose argument type matches each one;
// unmatched messages are dropped. Returns how many were extracted and handled.
template <class... Handlers>
actor::ReceiveResult receive(const actor::ReceiveParams &params, Handlers &&...handlers)
{
    return actor::receive(params, std::forward<Handlers>(handlers)...);
}

// A result handed over without a copy: built by moving the sender's value in;
// get() gives the one reader of a chain a non-const reference to move it out.
template <class T> class MutableMsg
{
public:
    explicit MutableMsg(T &&value) : m_value(std::move(value)) {}

    T &get() const { return m_value; }

private:
    mutable T m_value;
};

} // namespace messanger
