#pragma once

// Engine side of a subscription order: the parameter, its channels and the
// bounded chain shared by all copies, into which data processors post results.

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

#include "measurecore_export.h"
#include "messages.h"
#include "messanger.h"
#include "parameterInfo.h"
#include "parameters.h"
#include "subscriptionOrder.h"

namespace signalAnalyzer {

class MEASURECORE_EXPORT SubscriptionOrder::impl
{
public:
    impl();
    // channel is 0-based.
    impl(const std::string &name, int channel);
    impl(const impl &other);
    impl &operator=(const impl &other);
    ~impl();

    // (Re)binds the side-message handlers to this copy.
    void init();

    void setMchain(actor::MchainPtr chain) { m_chain = std::move(chain); }
    void setMbox(actor::Mbox mailbox) { m_mailbox = std::move(mailbox); }
    const actor::MchainPtr &mchain() const { return m_chain; }
    // The mailbox when set, else the chain.
    actor::Mbox mbox() const { return m_mailbox ? m_mailbox : actor::Mbox(m_chain); }
    bool hasMbox() const { return m_chain || m_mailbox; }
    // A post now would displace the oldest message not yet taken out of the bounded chain;
    // never with a mailbox, which cannot tell.
    bool full() const
    {
        return !m_mailbox && m_chain && m_chain->capacity() != 0 && m_chain->size() >= m_chain->capacity();
    }

    bool isOk() const { return !m_channels.empty(); }
    const std::string &name() const { return m_name; }
    const std::vector<int> &channels() const { return m_channels; }
    HoldType holdType() const { return m_hold; }
    bool isEnabled() const { return m_enabled; }
    int lastSample() const { return m_sampleCounter; }
    int channel() const { return m_channels.empty() ? 0 : m_channels.front() + 1; }

    // The count of measurement runs of the instrument behind the order (its starts and
    // restarts), which generation() reads; none: 0.
    void setRunSource(std::shared_ptr<const std::atomic<unsigned>> runs) { m_runs = std::move(runs); }
    unsigned runGeneration() const { return m_runs ? m_runs->load() : 0u; }
    // The run of the records being processed, stamped on every result sent through this
    // copy; none: 0.
    void setStampSource(std::shared_ptr<const std::atomic<unsigned>> run) { m_stamp = std::move(run); }

    // Releases the chain, clears name and channels, restarts numbering.
    void reset();

    // Posts a result (as MutableMsg<T>) or a channel error, stamped with the next
    // sample number and the run; nothing without chain or mailbox.
    template <class T> void sendMutable(T value) const;
    template <class T> void send(T value) const { sendMutable<T>(std::move(value)); }

    void setEnabledToAll(bool b) const;
    void setHoldTypeToAll(HoldType h) const;
    void setHold(const std::string &holdName);
    std::string hold() const;
    void pushEnable(bool b);
    void popEnabled();

    // Drains the chain: stale results dropped, enable and hold taken over
    // without repost, numbering restarted.
    void resetSubscription();
    // Drains the chain without waiting: results dropped, enable and hold taken
    // over and posted again, channel errors thrown.
    void checkSubscription();
    void onReceiveSuccess() const;
    void resetRecvFlags() const;

    // Takes over the latest enable flag and hold that any copy set, when they
    // are newer than what this copy knows.
    void syncShared() const;

    template <class T> bool receiveAll(const std::function<void(T &)> &f) const;
    // Waits up to ms for one result of type T, handing it to deliver; true only
    // when a result was delivered.
    template <class T, class Deliver> bool receiveOne(long ms, Deliver deliver) const;

private:
    // Latest enable flag and hold set through any copy; the chain alone may
    // lose them when results displace the side messages.
    struct Shared
    {
        std::mutex mutex;
        bool enabled = true;
        HoldType hold = HoldType::Sample;
        unsigned long enableVersion = 0;
        unsigned long holdVersion = 0;
    };

    template <class... Handlers>
    actor::ReceiveResult receiveWith(const actor::ReceiveParams &params, Handlers &&...handlers) const;
    void requireChain() const;

    std::vector<int> m_channels;
    std::string m_name;
    actor::MchainPtr m_chain;
    actor::Mbox m_mailbox;
    mutable int m_sampleCounter = 0;
    mutable bool m_enabled = true;
    bool m_savedEnabled = true;
    mutable HoldType m_hold = HoldType::Sample;
    std::function<void(const MsgChannelError &)> m_errorHandler;
    std::function<void(bool)> m_enableHandler;
    std::function<void(HoldType)> m_holdHandler;
    mutable bool m_holdReceived = false;
    mutable bool m_enableReceived = false;

    std::shared_ptr<Shared> m_shared;
    std::shared_ptr<const std::atomic<unsigned>> m_runs;
    std::shared_ptr<const std::atomic<unsigned>> m_stamp;
    mutable unsigned long m_seenEnableVersion = 0;
    mutable unsigned long m_seenHoldVersion = 0;

    friend class SubscriptionOrder;
    friend MEASURECORE_EXPORT bool operator==(const SubscriptionOrder::impl &a,
                                              const SubscriptionOrder::impl &b);
};

// Same chain, equal names and equal channels.
MEASURECORE_EXPORT bool operator==(const SubscriptionOrder::impl &a, const SubscriptionOrder::impl &b);

template <class T> void SubscriptionOrder::impl::sendMutable(T value) const
{
    if (!hasMbox())
        return;
    if constexpr (std::is_same_v<T, MsgChannelError>) {
        messanger::send<MsgChannelError>(mbox(), std::move(value));
    } else {
        value.setSample(m_sampleCounter);
        value.setGeneration(m_stamp ? m_stamp->load() : 0u);
        messanger::send<messanger::MutableMsg<T>>(mbox(), std::move(value));
    }
    ++m_sampleCounter;
}

template <class... Handlers>
actor::ReceiveResult SubscriptionOrder::impl::receiveWith(const actor::ReceiveParams &params,
                                                          Handlers &&...handlers) const
{
    return messanger::receive(
        params, std::forward<Handlers>(handlers)..., [this](const MsgChannelError &e) { m_errorHandler(e); },
        [this](bool b) { m_enableHandler(b); }, [this](HoldType h) { m_holdHandler(h); });
}

template <class T> bool SubscriptionOrder::impl::receiveAll(const std::function<void(T &)> &f) const
{
    requireChain();
    resetRecvFlags();
    auto r = receiveWith(messanger::from(m_chain).handle_all().no_wait_on_empty(),
                         [&f](const messanger::MutableMsg<T> &m) {
                             if (f)
                                 f(m.get());
                         });
    if (r.handled == 0)
        return false;
    onReceiveSuccess();
    return true;
}

template <class T, class Deliver> bool SubscriptionOrder::impl::receiveOne(long ms, Deliver deliver) const
{
    requireChain();
    resetRecvFlags();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms > 0 ? ms : 0);
    bool delivered = false;
    std::size_t handled = 0;
    // Side messages met on the way are handled and the wait goes on for a
    // result; they are posted again once, at the end.
    for (;;) {
        auto params = messanger::from(m_chain).handle_n(1);
        const auto left = deadline - std::chrono::steady_clock::now();
        if (ms <= 0 || left <= std::chrono::steady_clock::duration::zero())
            params.no_wait_on_empty();
        else
            params.empty_timeout(left);
        auto r = receiveWith(params, [&](const messanger::MutableMsg<T> &m) {
            deliver(m.get());
            delivered = true;
        });
        handled += r.handled;
        if (delivered || r.handled == 0)
            break;
    }
    if (handled > 0)
        onReceiveSuccess();
    return delivered;
}

} // namespace signalAnalyzer
