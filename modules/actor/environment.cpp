/*
 * Takes cooperations of agents from registration to destruction and runs the timer thread that
 * destroys them and sends delayed messages. register_coop checks the name, lets the agents define
 * themselves and activates their queues. On the way down startDeregLocked walks from parent to
 * children, finishAgentsLocked pushes a finish event to each agent, onAgentFinished counts the
 * agents off, and finalDereg, on the timer thread, destroys the cooperation and lets a waiting
 * parent go on. m_mutex guards the cooperations, their status and counters and the named
 * mailboxes; the methods ending in Locked need it held.
 */
#include "actor/environment.h"

#include <algorithm>
#include <iostream>
#include <thread>

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/post.hpp>
#include <asio/steady_timer.hpp>

#include "actor/detail/agentQueue.h"
#include "actor/detail/dispatcher.h"

namespace actor {

// ---- timer / housekeeping thread ----

struct Environment::Timer
{
    asio::io_context context{1};
    // Keeps run() from returning while nothing is queued; without it the timer thread would end
    // before the first task.
    asio::executor_work_guard<asio::io_context::executor_type> guard{asio::make_work_guard(context)};
    std::thread thread;
};

// ---- Environment ----

Environment::Environment(std::string defaultThreadName)
    : m_timer(std::make_unique<Timer>()),
      m_default(std::make_shared<Dispatcher>(1, std::move(defaultThreadName)))
{
    m_timer->thread = std::thread([this] {
        detail::nameThisThread("actor timer");
        m_timer->context.run();
    });
}

// New registrations are refused from the moment m_stopping is set. The wait releases m_mutex,
// which onAgentFinished and finalDereg need to make progress.
Environment::~Environment()
{
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_stopping = true;
        std::vector<Coop *> roots;
        // Only roots are started here, since startDeregLocked reaches the children through them. A
        // root that is already going is left alone by the status check there.
        for (auto &[name, coop] : m_coops)
            if (coop->m_parent == nullptr)
                roots.push_back(coop.get());
        for (Coop *c : roots)
            startDeregLocked(c);
        m_cv.wait(lock, [this] { return m_coops.empty(); });
    }
    // Pending delayed messages are dropped.
    m_timer->guard.reset();
    // m_coops is empty as soon as finalDereg has erased the last cooperation, while that call may
    // still be destroying it and sending notices. stop() lets the running handler complete and
    // join() waits for it, so the members it uses are still alive.
    m_timer->context.stop();
    m_timer->thread.join();
    m_default.reset();
    m_named.clear();
}

Mbox Environment::create_mbox()
{
    return makeMailbox();
}

Mbox Environment::create_mbox(const std::string &name)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A new name gets a null entry first, which is then filled. The map holds its own reference,
    // so a named mailbox lives on until the environment goes, even when no one else uses it.
    auto &box = m_named[name];
    if (!box)
        box = makeMailbox(name);
    return box;
}

MchainPtr Environment::create_mchain()
{
    return std::make_shared<Mchain>(0);
}

MchainPtr Environment::create_mchain(std::size_t capacity)
{
    // Mchain reads 0 as unbounded, so a bounded chain asked for with capacity 0 gets one slot.
    return std::make_shared<Mchain>(capacity == 0 ? 1 : capacity);
}

DispatcherPtr Environment::make_thread_pool_dispatcher(std::size_t threads, std::string threadName)
{
    return std::make_shared<Dispatcher>(threads, std::move(threadName));
}

DispatcherPtr Environment::make_one_thread_dispatcher(std::string threadName)
{
    return std::make_shared<Dispatcher>(1, std::move(threadName));
}

std::unique_ptr<Coop> Environment::make_coop(std::string name, DispatcherPtr dispatcher)
{
    if (!dispatcher)
        dispatcher = m_default;
    return std::unique_ptr<Coop>(new Coop(*this, std::move(name), std::move(dispatcher)));
}

bool Environment::has_coop(const std::string &name) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_coops.count(name) != 0;
}

void Environment::register_coop(std::unique_ptr<Coop> coop)
{
    if (!coop)
        return;
    // Needs m_mutex held. A name stays taken until finalDereg erases it, so a cooperation still on
    // its way down blocks its successor. The parent must be Registered, not just present: one that
    // is going has already told its children to finish, and a child added later would never be
    // told, leaving the parent waiting for it.
    auto checkName = [this](const Coop &c) {
        if (m_stopping)
            throw Error(rc_environment_stopping, "register_coop: the environment is stopping");
        if (m_coops.count(c.m_name))
            throw Error(rc_coop_already_registered,
                        "register_coop: a cooperation named \"" + c.m_name + "\" is already registered");
        if (!c.m_parentName.empty()) {
            auto p = m_coops.find(c.m_parentName);
            if (p == m_coops.end() || p->second->m_status != Coop::Status::Registered)
                throw Error(rc_parent_coop_not_registered,
                            "register_coop: parent cooperation \"" + c.m_parentName + "\" is not registered");
        }
    };
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        checkName(*coop);
    }

    // Start events go first into the (still inactive) queues, then the agents
    // subscribe; nothing runs before activation.
    for (auto &agent : coop->m_agents) {
        Envelope start;
        start.kind = Envelope::Kind::Start;
        agent->m_queue->push(std::move(start));
    }
    try {
        for (auto &agent : coop->m_agents)
            agent->so_define_agent();
        // The agents were defined without the lock, so that so_define_agent may call back into the
        // environment. Another thread may have taken the name, or the parent may have gone, in the
        // meantime; hence the second check, under the same lock as the insertion.
        std::lock_guard<std::mutex> lock(m_mutex);
        checkName(*coop);
        Coop *raw = coop.get();
        raw->m_status = Coop::Status::Registered;
        if (!raw->m_parentName.empty()) {
            Coop *parent = m_coops.at(raw->m_parentName).get();
            raw->m_parent = parent;
            parent->m_children.push_back(raw);
        }
        // Handlers may run from here on, but a deregister_coop they call waits for m_mutex and so
        // finds the cooperation already in the map.
        for (auto &agent : raw->m_agents)
            agent->m_queue->activate(raw->m_dispatcher.get());
        m_coops.emplace(raw->m_name, std::move(coop));
    } catch (...) {
        // Agents may have subscribed before the exception, and mailboxes share ownership of
        // subscribed queues, so the subscriptions are undone before the cooperation is destroyed.
        for (auto &agent : coop->m_agents)
            agent->dropAllSubscriptions();
        throw;
    }
}

bool Environment::deregister_coop(const std::string &name)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_coops.find(name);
    if (it == m_coops.end() || it->second->m_status != Coop::Status::Registered)
        return false;
    startDeregLocked(it->second.get());
    return true;
}

void Environment::startDeregLocked(Coop *coop)
{
    if (coop->m_status != Coop::Status::Registered)
        return;
    coop->m_status = Coop::Status::Deregistering;
    // m_children may be empty while a child is still being destroyed in finalDereg, outside the
    // lock. m_childrenClosing counts such children; the parent then stays Deregistering, and
    // finalDereg finishes it once the notices are sent.
    if (coop->m_children.empty() && coop->m_childrenClosing == 0) {
        finishAgentsLocked(coop);
        return;
    }
    // Children go first; the last of them to finish lets the agents of this one finish.
    auto children = coop->m_children;
    for (Coop *child : children)
        startDeregLocked(child);
}

void Environment::finishAgentsLocked(Coop *coop)
{
    coop->m_status = Coop::Status::Finishing;
    coop->m_pendingAgents = coop->m_agents.size();
    // Without agents no onAgentFinished call would come to end the cooperation. The task is
    // posted, not called, because finalDereg locks m_mutex, which is held here.
    if (coop->m_pendingAgents == 0) {
        postHousekeeping([this, coop] { finalDereg(coop); });
        return;
    }
    for (auto &agent : coop->m_agents)
        agent->m_queue->pushFinish();
}

void Environment::onAgentFinished(Coop *coop)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // With three agents the count goes 3, 2, 1, 0 and the last one posts the task, so finalDereg
    // is posted once. Posting also moves the destruction of the agents off the thread that is
    // reporting.
    if (--coop->m_pendingAgents == 0)
        postHousekeeping([this, coop] { finalDereg(coop); });
}

void Environment::finalDereg(Coop *coop)
{
    // Runs on the timer thread, after the last event of the last agent.
    std::unique_ptr<Coop> owned;
    std::vector<Mbox> notify;
    Coop *parent = nullptr;
    // Copied because the notices are built after the cooperation is destroyed.
    const std::string name = coop->m_name;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_coops.find(name);
        owned = std::move(it->second);
        m_coops.erase(it);
        notify = owned->m_notify;
        // The parent waits for this child, so it outlives this call. The child leaves the
        // parent's list now, before it is destroyed, so that no one reaches it through there.
        parent = owned->m_parent;
        if (parent) {
            auto &kids = parent->m_children;
            kids.erase(std::remove(kids.begin(), kids.end(), coop), kids.end());
            ++parent->m_childrenClosing;
        }
    }
    // Agent destructors and resources: they may still send (farewells), and
    // those messages precede the notice.
    owned.reset();
    for (auto &target : notify)
        if (target)
            target->deliver(detail::makeEnvelope<CoopDeregistered>(CoopDeregistered{name}));
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (parent) {
            // With two children A and B, the end of A leaves one child in the list, so the parent
            // waits; the end of B brings both the list and the counter to zero and the parent's
            // agents get their finish events. A parent that is still Registered just loses the
            // child.
            --parent->m_childrenClosing;
            // Only now may the parent's agents finish: the notice above reaches them.
            if (parent->m_status == Coop::Status::Deregistering && parent->m_children.empty() &&
                parent->m_childrenClosing == 0)
                finishAgentsLocked(parent);
        }
    }
    m_cv.notify_all();
}

void Environment::postHousekeeping(std::function<void()> task)
{
    asio::post(m_timer->context, std::move(task));
}

void Environment::run_on_timer_thread(std::function<void()> task)
{
    postHousekeeping(std::move(task));
}

void Environment::deliver_delayed(Mbox target, std::chrono::steady_clock::duration delay, Envelope e)
{
    if (!target)
        return;
    // The handler holds a reference to its own timer, as nothing else keeps it; a timer destroyed
    // early would cancel the wait and the message would not be sent.
    auto timer = std::make_shared<asio::steady_timer>(m_timer->context, delay);
    timer->async_wait(
        [timer, target = std::move(target), e = std::move(e)](const std::error_code &ec) mutable {
            if (!ec)
                target->deliver(std::move(e));
        });
}

void Environment::set_error_logger(std::function<void(const std::string &)> logger)
{
    std::lock_guard<std::mutex> lock(m_logMutex);
    m_errorLogger = std::move(logger);
}

void Environment::report_error(const std::string &text)
{
    std::function<void(const std::string &)> logger;
    {
        std::lock_guard<std::mutex> lock(m_logMutex);
        // Copied so that the logger runs without m_logMutex and may itself call set_error_logger
        // or report_error.
        logger = m_errorLogger;
    }
    std::cerr << text << std::endl;
    if (logger) {
        // The text is already on stderr, so an exception from the logger is dropped rather than
        // passed to the caller.
        try {
            logger(text);
        } catch (...) {
        }
    }
}

} // namespace actor
