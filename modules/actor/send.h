#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "actor/agent.h"
#include "actor/environment.h"

namespace actor {

// Builds a Msg from args and delivers it asynchronously.
template <class Msg, class... A> void send(const Mbox &to, A &&...args)
{
    if (to)
        to->deliver(detail::makeEnvelope<Msg>(std::forward<A>(args)...));
}

template <class Msg, class... A> void send(const MchainPtr &to, A &&...args)
{
    if (to)
        to->deliver(detail::makeEnvelope<Msg>(std::forward<A>(args)...));
}

// To an agent: its direct mailbox.
template <class Msg, class... A> void send(const Agent &to, A &&...args)
{
    send<Msg>(to.so_direct_mbox(), std::forward<A>(args)...);
}

// Delivers a message object that the sender made and may keep a reference to: the one object
// goes to every receiver, and the sender can tell (a weak reference expires) when each of them
// has handled it or dropped it.
template <class Msg> void send_shared(const Mbox &to, const std::shared_ptr<const Msg> &message)
{
    if (to && message)
        to->deliver(detail::envelopeOf<Msg>(std::const_pointer_cast<Msg>(message)));
}

// Delivers a Msg to target after delay (timer thread). Never cancelled.
template <class Msg, class... A>
void send_delayed(Environment &env, const Mbox &to, std::chrono::steady_clock::duration delay, A &&...args)
{
    env.deliver_delayed(to, delay, detail::makeEnvelope<Msg>(std::forward<A>(args)...));
}

template <class Msg, class... A>
void send_delayed(const Agent &to, std::chrono::steady_clock::duration delay, A &&...args)
{
    send_delayed<Msg>(to.so_environment(), to.so_direct_mbox(), delay, std::forward<A>(args)...);
}

// Service request from a non-agent thread: builds a Req, delivers it to the one
// subscriber of to, waits at most timeout for the handler's result.
// Errors: Error rc_no_svc_handlers (83) no subscriber, rc_svc_not_handled (85)
// no handler in the agent's current state (as soon as the agent takes the request
// up), rc_svc_result_not_received_yet (86) no answer in time; an exception thrown
// by the handler is rethrown with its own type.
template <class R, class Req, class... A>
R request_value(const Mbox &to, std::chrono::steady_clock::duration timeout, A &&...args)
{
    using T = std::decay_t<R>;
    if (!to)
        throw Error(rc_no_svc_handlers, "request_value: no mailbox");
    Envelope e = detail::makeEnvelope<Req>(std::forward<A>(args)...);
    std::shared_ptr<ReplySlot<T>> reply = detail::makeReplySlot<T>();
    e.request = reply;
    to->deliverRequest(std::move(e));
    if (!reply->waitFor(timeout))
        throw Error(rc_svc_result_not_received_yet, "request_value: no result within the time-out");
    if (std::exception_ptr error = reply->takeError())
        std::rethrow_exception(error);
    if (reply->typeMismatch())
        throw Error(rc_svc_result_type_mismatch,
                    std::string("request_value: the handler's result is not of type ") + typeid(T).name());
    if constexpr (!std::is_void_v<T>)
        return reply->take();
}

template <class R, class Req, class... A>
R request_value(const Agent &to, std::chrono::steady_clock::duration timeout, A &&...args)
{
    return request_value<R, Req>(to.so_direct_mbox(), timeout, std::forward<A>(args)...);
}

} // namespace actor
