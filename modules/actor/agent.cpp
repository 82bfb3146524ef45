/*
 * Matches messages to handlers by mailbox, message type and current state, and catches what
 * handlers throw. Subscription::add fills the handler table and signs the agent's queue up at the
 * mailbox; dispatch later looks up the same key and runs the one handler whose states include the
 * current one. Failures go to the requester when the message is a request, otherwise to the
 * environment's error report. Subscriptions are dropped after the finish event, or at the latest
 * in the destructor.
 */
#include "actor/agent.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "actor/detail/agentQueue.h"
#include "actor/environment.h"

namespace actor {

namespace {

std::string demangle(const char *name)
{
    // The returned text is allocated with malloc, hence the free below; when demangling fails, the
    // raw name is used.
    int status = 0;
    char *text = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    std::string result = (status == 0 && text) ? text : name;
    std::free(text);
    return result;
}

} // namespace

Agent::Agent(Context ctx)
    : m_env(&ctx.env()), m_direct(makeMailbox()), m_queue(std::make_shared<detail::AgentQueue>(this))
{
}

Agent::~Agent()
{
    // Normally empty by now (dropped after the finish event); an agent that
    // never ran, or whose registration failed, may still be subscribed.
    dropAllSubscriptions();
}

void Agent::so_change_state(const State &s)
{
    if (s.owner() != this)
        throw Error(rc_agent_unknown_state, "so_change_state: the state belongs to another agent");
    m_state.store(&s, std::memory_order_release);
}

void Agent::so_deregister_agent_coop_normally()
{
    if (m_coop)
        m_env->deregister_coop(m_coop->name());
}

const std::string &Agent::so_coop_name() const
{
    static const std::string none;
    return m_coop ? m_coop->name() : none;
}

void Subscription::add(std::type_index type, std::size_t typeHash, std::function<void(Envelope &)> fn)
{
    detail::SubscriptionKey key{m_mbox.get(), type, typeHash};
    auto &entries = m_agent->m_handlers[key];
    std::vector<const State *> states = m_states;
    if (states.empty())
        states.push_back(&m_agent->so_default_state());
    // All states are checked before the entry is added, so a throw here registers no handler for
    // any of them.
    for (const State *s : states) {
        if (s->owner() != m_agent)
            throw Error(rc_agent_unknown_state, "subscription: the state belongs to another agent");
        for (const auto &e : entries)
            for (const State *have : e->states)
                if (have == s)
                    throw Error(rc_evt_handler_already_provided,
                                "subscription: a handler for this message, mailbox and state exists already");
    }
    // The lookup above has already created the key, so an empty list, not a missing key, marks the
    // first handler. The mailbox is signed up on that one only: a handler for a message in one
    // state subscribes, a second one for another state just adds an entry.
    const bool first = entries.empty();
    auto entry = std::make_unique<detail::HandlerEntry>();
    entry->states = std::move(states);
    entry->fn = std::move(fn);
    entries.push_back(std::move(entry));
    if (first) {
        m_mbox->subscribe(type, typeHash, m_agent->m_queue);
        m_agent->m_subscribed.emplace_back(m_mbox, type);
    }
}

void Agent::dispatch(Envelope &e)
{
    auto it = m_handlers.find(detail::SubscriptionKey{e.source, e.type, e.typeHash});
    detail::HandlerEntry *handler = nullptr;
    if (it != m_handlers.end()) {
        const State *current = m_state.load(std::memory_order_relaxed);
        for (auto &entry : it->second) {
            for (const State *s : entry->states)
                if (s == current) {
                    // At most one entry can match, since add refuses a second handler for the same
                    // state. The entry sits behind a unique_ptr, so this pointer stays good even
                    // when the handler subscribes more and the list grows.
                    handler = entry.get();
                    break;
                }
            if (handler)
                break;
        }
    }
    if (!handler) {
        // No handler in the current state: a plain message is dropped, a
        // request fails at once.
        if (e.request)
            e.request->setError(std::make_exception_ptr(
                Error(rc_svc_not_handled,
                      "request_value: no handler for the request in the agent's current state")));
        return;
    }
    std::exception_ptr failure;
    try {
        handler->fn(e);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        return;
    // Handed over once the catch has ended: this thread then holds the exception through
    // nothing else, and the requester that takes it releases it.
    if (e.request)
        e.request->setError(std::move(failure));
    else
        reportError("handler", failure);
}

void Agent::runStart()
{
    try {
        so_evt_start();
    } catch (...) {
        reportError("so_evt_start", std::current_exception());
    }
}

void Agent::runFinish()
{
    try {
        so_evt_finish();
    } catch (...) {
        reportError("so_evt_finish", std::current_exception());
    }
    // Reached even when so_evt_finish throws, so the mailboxes are told to let go of the queue
    // either way.
    dropAllSubscriptions();
}

void Agent::dropAllSubscriptions()
{
    for (auto &[mbox, type] : m_subscribed)
        mbox->unsubscribe(type, m_queue.get());
    // Emptying both containers makes a repeated call do nothing, as when the destructor runs after
    // runFinish.
    m_subscribed.clear();
    m_handlers.clear();
}

void Agent::reportError(const char *where, std::exception_ptr e)
{
    // typeid of *this gives the derived agent's class, so the report names the concrete agent and
    // not Agent.
    std::string text = "actor: exception escaped " + std::string(where) + " of agent " +
                       demangle(typeid(*this).name()) + ", event dropped: ";
    try {
        std::rethrow_exception(e);
    } catch (const std::exception &ex) {
        text += demangle(typeid(ex).name()) + ": " + ex.what();
    } catch (...) {
        text += "unknown exception";
    }
    m_env->report_error(text);
}

} // namespace actor
