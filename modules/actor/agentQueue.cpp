#include "actor/detail/agentQueue.h"

#include <algorithm>

#include "actor/agent.h"
#include "actor/detail/dispatcher.h"
#include "actor/environment.h"

namespace actor::detail {

namespace {
thread_local const AgentQueue *t_currentQueue = nullptr;
// Events handled per drain task before the task yields its thread to others.
constexpr int kDrainBatch = 64;

void failRequest(Envelope &e, const char *text)
{
    if (e.request)
        e.request->setError(std::make_exception_ptr(Error(rc_svc_not_handled, text)));
}
} // namespace

const AgentQueue *AgentQueue::current()
{
    return t_currentQueue;
}

bool AgentQueue::push(Envelope &&e)
{
    bool post = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_accepting) {
            failRequest(e, "request_value: the agent is being deregistered");
            return false;
        }
        m_queue.push_back(std::move(e));
        if (m_active && !m_scheduled) {
            m_scheduled = true;
            post = true;
        }
    }
    if (post)
        schedule();
    return true;
}

void AgentQueue::pushFinish()
{
    Envelope e;
    e.kind = Envelope::Kind::Finish;
    bool post = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_accepting)
            return;
        m_queue.push_back(std::move(e));
        m_accepting = false;
        if (m_active && !m_scheduled) {
            m_scheduled = true;
            post = true;
        }
    }
    if (post)
        schedule();
}

void AgentQueue::activate(Dispatcher *dispatcher)
{
    bool post = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_dispatcher.store(dispatcher, std::memory_order_release);
        m_active = true;
        if (!m_queue.empty() && !m_scheduled) {
            m_scheduled = true;
            post = true;
        }
    }
    if (post)
        schedule();
}

const Dispatcher *AgentQueue::dispatcher() const
{
    return m_dispatcher.load(std::memory_order_acquire);
}

void AgentQueue::schedule()
{
    // m_dispatcher is set before m_active and never changes afterwards; the
    // caller saw m_active under the lock.
    m_dispatcher.load(std::memory_order_relaxed)->post([self = shared_from_this()] { self->drain(); });
}

void AgentQueue::drain()
{
    // Only one drain task runs at a time, so m_batch is this task's alone.
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const std::size_t n = std::min<std::size_t>(m_queue.size(), kDrainBatch);
        for (std::size_t i = 0; i < n; ++i)
            m_batch.push_back(m_queue.pop_front());
        if (m_batch.empty()) {
            m_scheduled = false;
            return;
        }
    }
    t_currentQueue = this;
    Dispatcher *const dispatcher = m_dispatcher.load(std::memory_order_relaxed);
    nameThisThread(m_agent->m_threadName.empty() ? dispatcher->name() : m_agent->m_threadName);
    for (auto &e : m_batch) {
        switch (e.kind) {
        case Envelope::Kind::Start:
            m_agent->runStart();
            break;
        case Envelope::Kind::Message:
            m_agent->dispatch(e);
            break;
        case Envelope::Kind::Finish: {
            // The finish event is always the last one accepted.
            m_agent->runFinish();
            Agent *agent = m_agent;
            RingQueue<Envelope> rest;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                rest.swap(m_queue);
                m_scheduled = false;
                m_agent = nullptr;
            }
            while (!rest.empty()) {
                Envelope r = rest.pop_front();
                failRequest(r, "request_value: the agent is being deregistered");
            }
            m_batch.clear();
            t_currentQueue = nullptr;
            // From here on the agent may be destroyed by the environment.
            agent->so_environment().onAgentFinished(agent->m_coop);
            return;
        }
        }
    }
    m_batch.clear();
    t_currentQueue = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_queue.empty()) {
            m_scheduled = false;
            return;
        }
    }
    // More arrived: queue again rather than loop, so that other agents of the dispatcher get
    // a turn; this thread takes it up (no other is woken for it).
    dispatcher->defer([self = shared_from_this()] { self->drain(); });
}

} // namespace actor::detail
