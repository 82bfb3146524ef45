#pragma once

#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <type_traits>
#include <typeindex>
#include <utility>

#include "actor/error.h"

namespace actor {

// Base of messages without fields. A signal is sent and delivered like any
// message; its handlers may ignore the (empty) object.
struct Signal
{
};

// Reply slot of a service request, shared by the requester and the envelope.
// The first answer (value or error) wins.
class RequestState
{
public:
    void setValue(std::shared_ptr<void> value, std::type_index type);
    void setError(std::exception_ptr error);
    // Waits until an answer is set or the time-out passes; true when answered.
    bool waitFor(std::chrono::steady_clock::duration timeout);

    // Only after waitFor returned true. Moves the error out, so that the
    // exception is released on the requester's thread.
    std::exception_ptr takeError();
    const std::shared_ptr<void> &value() const { return m_value; }
    std::type_index valueType() const { return m_type; }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_done = false;
    std::shared_ptr<void> m_value;
    std::type_index m_type{typeid(void)};
    std::exception_ptr m_error;
};

// One message on its way: its type, its (shared, immutable by convention)
// payload, the mailbox it came through and, for a service request, the reply slot.
struct Envelope
{
    enum class Kind : unsigned char { Message, Start, Finish };

    std::type_index type{typeid(void)};
    std::size_t typeHash = 0; // hash of type, computed once per type
    std::shared_ptr<void> payload;
    const void *source = nullptr;
    std::shared_ptr<RequestState> request;
    Kind kind = Kind::Message;
};

namespace detail {

// Hash of a message type, computed once (type_info::hash_code hashes the name).
template <class T> std::size_t typeHash()
{
    static const std::size_t hash = typeid(T).hash_code();
    return hash;
}

// Storage of message payloads. A payload is made on the sender's thread and released on the
// receiver's, which sends the allocator's slow path across threads for every message: blocks
// of the small size classes are kept instead, in a cache per thread that trades whole batches
// with a common pool, so that a lock is taken once per batch. Larger blocks come from the heap.
void *allocatePayload(std::size_t bytes);
void releasePayload(void *p, std::size_t bytes) noexcept;

template <class T> struct PayloadAllocator
{
    using value_type = T;
    PayloadAllocator() = default;
    template <class U> PayloadAllocator(const PayloadAllocator<U> &) noexcept {}
    T *allocate(std::size_t n) { return static_cast<T *>(allocatePayload(n * sizeof(T))); }
    void deallocate(T *p, std::size_t n) noexcept { releasePayload(p, n * sizeof(T)); }
    template <class U> bool operator==(const PayloadAllocator<U> &) const noexcept { return true; }
    template <class U> bool operator!=(const PayloadAllocator<U> &) const noexcept { return false; }
};

// Builds a message object: through a constructor when there is one, else by
// listing the fields of a plain structure in order.
template <class T, class... A> std::shared_ptr<T> makePayload(A &&...args)
{
    if constexpr (alignof(T) > __STDCPP_DEFAULT_NEW_ALIGNMENT__) {
        if constexpr (std::is_constructible_v<T, A &&...>)
            return std::make_shared<T>(std::forward<A>(args)...);
        else
            return std::shared_ptr<T>(new T{std::forward<A>(args)...});
    } else if constexpr (std::is_constructible_v<T, A &&...>) {
        return std::allocate_shared<T>(PayloadAllocator<T>(), std::forward<A>(args)...);
    } else if constexpr (std::is_move_constructible_v<T>) {
        return std::allocate_shared<T>(PayloadAllocator<T>(), T{std::forward<A>(args)...});
    } else {
        return std::shared_ptr<T>(new T{std::forward<A>(args)...});
    }
}

// An envelope of a message of type T around its payload.
template <class T> Envelope envelopeOf(std::shared_ptr<void> payload)
{
    Envelope e;
    e.type = std::type_index(typeid(T));
    e.typeHash = typeHash<T>();
    e.payload = std::move(payload);
    return e;
}

template <class Msg, class... A> Envelope makeEnvelope(A &&...args)
{
    using T = std::decay_t<Msg>;
    return envelopeOf<T>(makePayload<T>(std::forward<A>(args)...));
}

} // namespace detail
} // namespace actor
