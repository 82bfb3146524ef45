/*
 * Stores messages for readers outside the agents, in a deque when the capacity is 0 and otherwise
 * in a ring allocated by the constructor. deliver adds at the end and wakes one reader; pop takes
 * from the front, waiting if asked to. Both work under m_mutex, and requests and subscriptions are
 * refused by exceptions.
 */
#include "actor/mchain.h"

#include "actor/error.h"

namespace actor {

Mchain::Mchain(std::size_t capacity) : m_capacity(capacity)
{
    if (m_capacity > 0)
        m_ring.resize(m_capacity);
}

void Mchain::deliver(Envelope e)
{
    e.source = this;
    Envelope dropped; // destroyed outside the lock
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_capacity == 0) {
            m_queue.push_back(std::move(e));
        } else if (m_count < m_capacity) {
            // The first free slot, wrapping at the end: with capacity 4, head 3 and count 2 it is
            // (3 + 2) % 4 = 1.
            m_ring[(m_head + m_count) % m_capacity] = std::move(e);
            ++m_count;
        } else {
            // Full: the oldest goes, the new one takes the last place.
            dropped = std::move(m_ring[m_head]);
            m_ring[m_head] = std::move(e);
            m_head = (m_head + 1) % m_capacity;
        }
    }
    m_cv.notify_one();
}

void Mchain::deliverRequest(Envelope)
{
    throw Error(rc_no_svc_handlers, "request_value: a message chain does not answer requests");
}

void Mchain::subscribe(std::type_index, std::size_t, const std::shared_ptr<detail::AgentQueue> &)
{
    throw Error(rc_subscription_to_mchain, "agents cannot subscribe to a message chain");
}

std::size_t Mchain::size() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_capacity == 0 ? m_queue.size() : m_count;
}

bool Mchain::pop(Envelope &out, std::optional<std::chrono::steady_clock::duration> wait)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    auto hasMessage = [this] { return m_capacity == 0 ? !m_queue.empty() : m_count > 0; };
    if (!hasMessage()) {
        // The condition is tested again after each wake-up, as another reader may have taken the
        // message first.
        if (!wait || !m_cv.wait_for(lock, *wait, hasMessage))
            return false;
    }
    if (m_capacity == 0) {
        out = std::move(m_queue.front());
        m_queue.pop_front();
    } else {
        out = std::move(m_ring[m_head]);
        m_ring[m_head] = Envelope();
        m_head = (m_head + 1) % m_capacity;
        --m_count;
    }
    return true;
}

} // namespace actor
