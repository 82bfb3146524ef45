#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "actor/detail/ringQueue.h"
#include "actor/envelope.h"

namespace actor {
class Agent;
class Dispatcher;

namespace detail {

// The event queue of one agent: FIFO, drained on the agent's dispatcher by at
// most one task at a time. Events pushed before activation wait (the start
// event is always first); after the finish event nothing more is accepted.
class AgentQueue : public std::enable_shared_from_this<AgentQueue>
{
public:
    explicit AgentQueue(Agent *agent) : m_agent(agent) {}

    // False when the queue no longer accepts events (agent finishing).
    bool push(Envelope &&e);
    // Puts the finish event last and stops accepting.
    void pushFinish();
    void activate(Dispatcher *dispatcher);
    const Dispatcher *dispatcher() const;

    // The queue whose event the calling thread is running, if any.
    static const AgentQueue *current();

private:
    void drain();
    void schedule();

    mutable std::mutex m_mutex;
    RingQueue<Envelope> m_queue;
    std::vector<Envelope> m_batch;
    Agent *m_agent;
    // Set once, at activation; read without the lock by the request's own-thread check.
    std::atomic<Dispatcher *> m_dispatcher{nullptr};
    bool m_active = false;
    bool m_scheduled = false;
    bool m_accepting = true;
};

} // namespace detail
} // namespace actor
