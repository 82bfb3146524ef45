/*
 * Implements the mailbox: a table from exact message type to the queues of the agents subscribed
 * to it. deliver pushes a message to each queue of its type, while deliverRequest insists on
 * exactly one queue and throws otherwise. One mutex guards the table.
 */
#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "actor/detail/agentQueue.h"
#include "actor/detail/dispatcher.h"
#include "actor/mbox.h"

namespace actor {

namespace {

struct TypeKey
{
    std::type_index type;
    std::size_t hash;
    // The hash only picks the bucket; two types with equal hashes are still told apart here.
    bool operator==(const TypeKey &o) const { return type == o.type; }
};
struct TypeKeyHash
{
    std::size_t operator()(const TypeKey &k) const noexcept { return k.hash; }
};

class Mailbox final : public MboxBase
{
public:
    explicit Mailbox(std::string name) : m_name(std::move(name)) {}

    void deliver(Envelope e) override
    {
        e.source = this;
        // Held during the pushes, so two concurrent deliveries cannot interleave: subscribers of
        // the same type get the messages in the same order.
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_subscribers.find(TypeKey{e.type, e.typeHash});
        if (it == m_subscribers.end() || it->second.empty())
            return;
        auto &subs = it->second;
        // Every subscriber gets the same payload; the last one takes the envelope.
        for (std::size_t i = 0; i + 1 < subs.size(); ++i) {
            // Copies the envelope but only shares the payload. With three subscribers the first
            // two get copies and the third the original; with one, nothing is copied.
            Envelope copy = e;
            subs[i]->push(std::move(copy));
        }
        subs.back()->push(std::move(e));
    }

    void deliverRequest(Envelope e) override
    {
        e.source = this;
        // A shared pointer, so that the queue outlives an unsubscribe that comes between the
        // unlock and the push.
        std::shared_ptr<detail::AgentQueue> target;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            auto it = m_subscribers.find(TypeKey{e.type, e.typeHash});
            if (it == m_subscribers.end() || it->second.empty())
                throw Error(rc_no_svc_handlers, "request_value: no handler for the request in " + describe());
            if (it->second.size() > 1)
                throw Error(rc_more_than_one_svc_handler,
                            "request_value: more than one handler for the request in " + describe());
            target = it->second.front();
        }
        // The requester blocks until answered, so its own queue, or another one served by the same
        // single thread, could not run the handler. On a pool of four threads a request to another
        // agent passes, since another thread can take it.
        const Dispatcher *d = target->dispatcher();
        if (target.get() == detail::AgentQueue::current() ||
            (d != nullptr && d == Dispatcher::current() && d->threadCount() == 1))
            throw Error(
                rc_svc_request_on_own_thread,
                "request_value: a request to an agent from its own worker thread would never be answered");
        target->push(std::move(e));
    }

    void subscribe(std::type_index type, std::size_t typeHash,
                   const std::shared_ptr<detail::AgentQueue> &queue) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // typeHash must equal type.hash_code(), because unsubscribe looks the entry up by that
        // value. A queue is listed once per type, so subscribing twice neither doubles messages
        // nor makes deliverRequest see two handlers.
        auto &subs = m_subscribers[TypeKey{type, typeHash}];
        if (std::find(subs.begin(), subs.end(), queue) == subs.end())
            subs.push_back(queue);
    }

    void unsubscribe(std::type_index type, const detail::AgentQueue *queue) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // detail::typeHash is the type's hash_code, which type_index gives as well.
        auto it = m_subscribers.find(TypeKey{type, type.hash_code()});
        if (it == m_subscribers.end())
            return;
        auto &subs = it->second;
        subs.erase(
            std::remove_if(subs.begin(), subs.end(), [queue](const auto &q) { return q.get() == queue; }),
            subs.end());
        // Drops the entry with its last queue, so that the table does not grow with types no
        // longer subscribed.
        if (subs.empty())
            m_subscribers.erase(it);
    }

    std::string name() const override { return m_name; }

private:
    std::string describe() const
    {
        return m_name.empty() ? std::string("the mailbox") : "mailbox \"" + m_name + "\"";
    }

    std::string m_name;
    std::mutex m_mutex;
    std::unordered_map<TypeKey, std::vector<std::shared_ptr<detail::AgentQueue>>, TypeKeyHash> m_subscribers;
};

} // namespace

Mbox makeMailbox(std::string name)
{
    return std::make_shared<Mailbox>(std::move(name));
}

} // namespace actor
