#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <vector>

#include "actor/callableTraits.h"
#include "actor/mbox.h"

namespace actor {

// Message chain: a queue that non-agent code reads with receive(). It can
// stand wherever a mailbox is expected. Unbounded, or bounded to a capacity
// with storage reserved at creation: a sender never waits, and a full bounded
// chain drops its oldest message to store the new one.
class Mchain final : public MboxBase
{
public:
    // capacity 0: unbounded.
    explicit Mchain(std::size_t capacity = 0);

    void deliver(Envelope e) override;
    void deliverRequest(Envelope e) override; // chains do not serve requests
    void subscribe(std::type_index, std::size_t, const std::shared_ptr<detail::AgentQueue> &) override;
    void unsubscribe(std::type_index, const detail::AgentQueue *) override {}

    std::size_t size() const;
    bool empty() const { return size() == 0; }
    std::size_t capacity() const { return m_capacity; }

    // Takes the oldest message out. wait empty: no waiting; otherwise waits up to
    // that long while the chain is empty. False when nothing came.
    bool pop(Envelope &out, std::optional<std::chrono::steady_clock::duration> wait);

private:
    std::size_t m_capacity;
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    // bounded: ring of m_capacity slots
    std::vector<Envelope> m_ring;
    std::size_t m_head = 0;
    std::size_t m_count = 0;
    // unbounded
    std::deque<Envelope> m_queue;
};

using MchainPtr = std::shared_ptr<Mchain>;

// Parameters of one receive() call.
class ReceiveParams
{
public:
    explicit ReceiveParams(MchainPtr chain) : m_chain(std::move(chain)) {}

    // Stop after n handled messages; 0 means no limit.
    ReceiveParams &handle_n(std::size_t n)
    {
        m_handleN = n;
        return *this;
    }
    ReceiveParams &handle_all()
    {
        m_handleN = 0;
        return *this;
    }
    // How long to wait while the chain is empty; the wait restarts after each message.
    template <class Rep, class Period> ReceiveParams &empty_timeout(std::chrono::duration<Rep, Period> d)
    {
        m_wait = std::chrono::duration_cast<std::chrono::steady_clock::duration>(d);
        return *this;
    }
    ReceiveParams &no_wait_on_empty()
    {
        m_wait.reset();
        return *this;
    }

    const MchainPtr &chain() const { return m_chain; }
    std::size_t handleN() const { return m_handleN; }
    const std::optional<std::chrono::steady_clock::duration> &wait() const { return m_wait; }

private:
    MchainPtr m_chain;
    std::size_t m_handleN = 0;
    std::optional<std::chrono::steady_clock::duration> m_wait; // empty: no waiting
};

inline ReceiveParams from(MchainPtr chain)
{
    return ReceiveParams(std::move(chain));
}

enum class ReceiveStatus { handled_enough, empty, no_chain };

struct ReceiveResult
{
    std::size_t extracted = 0;
    std::size_t handled = 0;
    ReceiveStatus status = ReceiveStatus::empty;
};

namespace detail {

template <class H> bool tryHandle(H &handler, Envelope &e)
{
    using Arg = typename CallableTraits<std::decay_t<H>>::FirstArg;
    static_assert(!std::is_void_v<Arg>, "a chain handler takes the message as its one argument");
    using T = std::decay_t<Arg>;
    if (e.type != std::type_index(typeid(T)))
        return false;
    handler(*static_cast<T *>(e.payload.get()));
    return true;
}

} // namespace detail

// Extracts messages from the chain and calls the handler whose argument type is
// the message type (one handler per type). An extracted message without handler
// is dropped. A handler's exception leaves receive; later messages stay.
template <class... Handlers> ReceiveResult receive(const ReceiveParams &params, Handlers &&...handlers)
{
    ReceiveResult result;
    if (!params.chain()) {
        result.status = ReceiveStatus::no_chain;
        return result;
    }
    for (;;) {
        if (params.handleN() != 0 && result.handled >= params.handleN()) {
            result.status = ReceiveStatus::handled_enough;
            return result;
        }
        Envelope e;
        if (!params.chain()->pop(e, params.wait())) {
            result.status = ReceiveStatus::empty;
            return result;
        }
        ++result.extracted;
        bool handled = (detail::tryHandle(handlers, e) || ...);
        if (handled)
            ++result.handled;
    }
}

// Wraps a handler without argument for a signal type, for receive() and subscriptions.
template <class Msg, class F> auto on(F f)
{
    return [f = std::move(f)](const Msg &) mutable { return f(); };
}

} // namespace actor
