#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "actor/agent.h"
#include "actor/coop.h"
#include "actor/mchain.h"

namespace actor {

// The actor environment: a default dispatcher with one thread and a timer
// thread, running until destroyed. Destruction deregisters every cooperation
// left, waits for it, and joins the threads.
class Environment
{
public:
    // defaultThreadName: the name of the default dispatcher's thread (top -H, perf).
    explicit Environment(std::string defaultThreadName = {});
    ~Environment();
    Environment(const Environment &) = delete;
    Environment &operator=(const Environment &) = delete;

    // Anonymous mailbox.
    Mbox create_mbox();
    // Named mailbox: the same name always gives the same mailbox.
    Mbox create_mbox(const std::string &name);
    // Unbounded chain.
    MchainPtr create_mchain();
    // Bounded chain: storage for capacity messages reserved now; drops the oldest when full.
    MchainPtr create_mchain(std::size_t capacity);

    DispatcherPtr default_dispatcher() const { return m_default; }
    // Pool of n threads; each agent's events run one at a time in FIFO order.
    // threadName names its threads (top -H, perf); agents may name them while they run.
    DispatcherPtr make_thread_pool_dispatcher(std::size_t threads, std::string threadName = {});
    // A private dispatcher with one thread.
    DispatcherPtr make_one_thread_dispatcher(std::string threadName = {});

    // A new unregistered cooperation; a null dispatcher means the default one.
    std::unique_ptr<Coop> make_coop(std::string name, DispatcherPtr dispatcher = {});
    // Registers: defines the agents, then starts them. Error rc_coop_already_registered
    // (21) when the name is registered or still being deregistered.
    void register_coop(std::unique_ptr<Coop> coop);
    // Starts the deregistration of a cooperation (children first); false when
    // no cooperation of that name is registered or it is already going.
    bool deregister_coop(const std::string &name);
    bool has_coop(const std::string &name) const;

    // Delivers a message to target after a delay, from the timer thread.
    void deliver_delayed(Mbox target, std::chrono::steady_clock::duration delay, Envelope e);
    // Runs task on the timer thread, after what is queued there: for what concerns that thread
    // itself (its owner accounting for its CPU time).
    void run_on_timer_thread(std::function<void()> task);

    // Where escaped handler exceptions are written besides stderr.
    void set_error_logger(std::function<void(const std::string &)> logger);
    void report_error(const std::string &text);

private:
    friend class Agent;
    friend class detail::AgentQueue;
    struct Timer;

    void startDeregLocked(Coop *coop);
    void finishAgentsLocked(Coop *coop);
    void onAgentFinished(Coop *coop);
    void finalDereg(Coop *coop);
    void postHousekeeping(std::function<void()> task);

    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_stopping = false;
    std::map<std::string, std::unique_ptr<Coop>> m_coops;
    std::map<std::string, Mbox> m_named;

    std::mutex m_logMutex;
    std::function<void(const std::string &)> m_errorLogger;

    std::unique_ptr<Timer> m_timer;
    DispatcherPtr m_default;
};

} // namespace actor
