#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <typeindex>

#include "actor/envelope.h"

namespace actor {

namespace detail {
class AgentQueue;
}

// Where messages are sent: a mailbox (direct, anonymous or named) or a
// message chain. Delivery is by exact message type.
class MboxBase
{
public:
    virtual ~MboxBase() = default;

    // Asynchronous delivery; never blocks for long, never fails. A mailbox
    // without subscribers for the type drops the message.
    virtual void deliver(Envelope e) = 0;
    // Delivery of a service request to the one subscriber; throws Error with
    // rc_no_svc_handlers, rc_more_than_one_svc_handler or rc_svc_request_on_own_thread.
    virtual void deliverRequest(Envelope e) = 0;

    // typeHash: detail::typeHash of the type.
    virtual void subscribe(std::type_index type, std::size_t typeHash,
                           const std::shared_ptr<detail::AgentQueue> &queue) = 0;
    virtual void unsubscribe(std::type_index type, const detail::AgentQueue *queue) = 0;

    // Name of a named mailbox; empty otherwise.
    virtual std::string name() const { return {}; }
};

using Mbox = std::shared_ptr<MboxBase>;

// Mailbox with any number of subscribers; one immutable message object goes
// to every subscriber of its type.
Mbox makeMailbox(std::string name = {});

} // namespace actor
