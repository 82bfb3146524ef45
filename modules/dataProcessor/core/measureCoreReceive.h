#pragma once

// Template members of MeasureCore::impl shared by its source files: the
// producer-channel receive with a caller's handler, broadcasts and requests.

#include "dataProcessor/core/measureCoreImpl.h"
#include "engineNames.h"
#include "exceptions.h"
#include "messanger.h"

namespace signalAnalyzer {

// Collects up to n messages of the caller's kind while standard reports may
// arrive in between. Each pass that also handled standard reports lowers the
// number still expected and shortens the wait; at most ten passes more follow
// once the wait is down to a tenth.
template <class Msg, class Handler>
MeasureCore::impl::Collected MeasureCore::impl::receiveMessage(std::size_t n, Clock::duration timeout,
                                                               Handler handler)
{
    Collected collected;
    const Clock::duration step = timeout / 10;
    Clock::duration wait = timeout;
    std::size_t limit = n;
    int extraPasses = 0;
    for (;;) {
        m_standardCount = 0;
        std::size_t callerCount = 0;
        auto params = messanger::from(m_producerChannel).empty_timeout(wait);
        params.handle_n(limit);
        actor::ReceiveResult r;
        try {
            r = messanger::receive(
                params,
                [this](const MsgReady &m) {
                    ++m_standardCount;
                    onReady(m);
                },
                [this](const MsgError &m) { onError(m); },
                [this](const MsgCoopDeregistered &m) {
                    ++m_standardCount;
                    onCoopDeregistered(m);
                },
                [this](const MsgDataProcessorStopped &) {
                    ++m_standardCount;
                    m_agentReplied = true;
                    m_processorStopped = true;
                },
                [&](const Msg &m) {
                    ++callerCount;
                    handler(m);
                });
        } catch (const actor::Error &e) {
            if (e.error_code() == actor::rc_svc_not_handled)
                throw TimeoutException("receiveMessage");
            throw;
        }
        collected.callerHandled += callerCount;
        collected.lastExtracted = r.extracted;
        if (m_standardCount == 0)
            return collected;
        if (n > 0) {
            const long left = static_cast<long>(limit) - static_cast<long>(r.handled - m_standardCount);
            if (left <= 0)
                return collected;
            limit = static_cast<std::size_t>(left);
        }
        if (wait > step) {
            wait -= step;
        } else if (++extraPasses > 10) {
            collected.lastExtracted = 0;
            return collected;
        }
    }
}

template <class Msg, class Handler> bool MeasureCore::impl::receive(Handler handler)
{
    return receiveMessage<Msg>(static_cast<std::size_t>(ninstruments()), m_timeouts.silence,
                               std::move(handler))
               .lastExtracted > 0;
}

template <class M, class... A> void MeasureCore::impl::sendInstruments(A &&...args)
{
    messanger::send<M>(m_env->create_mbox(names::instrumentsRequest), std::forward<A>(args)...);
}

template <class M, class... A> void MeasureCore::impl::sendSubscriptionManager(A &&...args)
{
    messanger::send<M>(m_subscriptionManagerMbox, std::forward<A>(args)...);
}

// messanger::request_value with a time-out finer than seconds.
template <class R, class Req, class... A>
R MeasureCore::impl::request(const actor::Mbox &mbox, std::chrono::milliseconds timeout, A &&...args)
{
    try {
        return actor::request_value<R, Req>(mbox, timeout, std::forward<A>(args)...);
    } catch (const actor::Error &e) {
        if (e.error_code() == actor::rc_svc_result_not_received_yet)
            throw TimeoutException("request_value");
        // Not handled: the agent takes no such request in its present state
        // (not ready, or measuring); nothing timed out.
        throw BusyException(e.what());
    }
}

template <class R, class Req, class... A> R MeasureCore::impl::requestChannel(int channel, A &&...args)
{
    return requestChannelWithin<R, Req>(m_timeouts.request, channel, std::forward<A>(args)...);
}

template <class R, class Req, class... A>
R MeasureCore::impl::requestChannelWithin(std::chrono::milliseconds timeout, int channel, A &&...args)
{
    checkMessages();
    const actor::Mbox mailbox = channelMbox(channel);
    return request<R, Req>(mailbox, timeout, m_channelsInfo.instrumentChannel(channel),
                           std::forward<A>(args)...);
}

} // namespace signalAnalyzer
