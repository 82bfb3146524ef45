#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <exception>
#include <memory>
#include <new>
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

// Reply slot of a service request, shared by the requester and the envelope. The first answer
// (a value, the handler's exception, a failure of the layer) wins; later ones are dropped. The
// requester waits on one atomic word: no lock is taken on either side, and the answering thread
// makes a system call only when the requester has gone to sleep. A value of the type the requester
// asked for is built in the slot itself (see ReplySlot), so that a reply costs no allocation of
// its own.
class RequestState
{
public:
    RequestState(const RequestState &) = delete;
    RequestState &operator=(const RequestState &) = delete;

    // The handler's result. The requester takes a value of the type it asked for; one that asked
    // for no value takes any answer; any other type fails it with rc_svc_result_type_mismatch.
    // A value whose copy or move throws answers with that exception.
    template <class T> void setValue(T &&value) noexcept;
    // A handler that returns nothing.
    void setNoValue() noexcept;
    void setError(std::exception_ptr error) noexcept;

    // Waits until an answer is set or the time-out passes; true when answered.
    bool waitFor(std::chrono::steady_clock::duration timeout);

    // Only after waitFor returned true. Moves the error out, so that the
    // exception is released on the requester's thread.
    std::exception_ptr takeError() { return std::exchange(m_error, nullptr); }
    // The answer was a value or no value while the requester asked for another type.
    bool typeMismatch() const { return m_mismatch; }

protected:
    // expected: the type of value the requester takes (void: none).
    explicit RequestState(std::type_index expected) : m_expected(expected) {}
    ~RequestState() = default;

private:
    // The first answer claims the slot; false when another did.
    bool claim() noexcept;
    // Makes the claimed answer visible to the requester and wakes it if it sleeps.
    void publish() noexcept;
    // Builds the value in the slot of a ReplySlot<T>, where T is the expected type: moved from
    // value, or copied when move is false.
    virtual void store(void *value, bool move) = 0;

    std::atomic<std::uint32_t> m_state{0};
    std::type_index m_expected;
    std::exception_ptr m_error;
    bool m_mismatch = false;
};

// The reply slot of a request for a value of type T (void: none).
template <class T> class ReplySlot final : public RequestState
{
public:
    ReplySlot() : RequestState(typeid(T)) {}
    ~ReplySlot()
    {
        if (m_has)
            value().~T();
    }

    // Only after an answered wait without error or mismatch.
    T take() { return std::move(value()); }

private:
    void store(void *source, bool move) override
    {
        if constexpr (std::is_copy_constructible_v<T>) {
            if (move)
                new (&m_storage) T(std::move(*static_cast<T *>(source)));
            else
                new (&m_storage) T(*static_cast<const T *>(source));
        } else {
            // A handler that returns a reference to what it keeps cannot give it away.
            if (!move)
                throw Error(rc_svc_result_type_mismatch,
                            "request_value: the handler's result cannot be copied");
            new (&m_storage) T(std::move(*static_cast<T *>(source)));
        }
        m_has = true;
    }
    T &value() { return *std::launder(reinterpret_cast<T *>(&m_storage)); }

    alignas(T) unsigned char m_storage[sizeof(T)];
    bool m_has = false;
};

template <> class ReplySlot<void> final : public RequestState
{
public:
    ReplySlot() : RequestState(typeid(void)) {}

private:
    void store(void *, bool) override {}
};

template <class T> void RequestState::setValue(T &&value) noexcept
{
    using V = std::decay_t<T>;
    constexpr bool movable = !std::is_lvalue_reference_v<T> && !std::is_const_v<std::remove_reference_t<T>>;
    if (!claim())
        return;
    if (m_expected == std::type_index(typeid(V))) {
        try {
            store(const_cast<V *>(&value), movable);
        } catch (...) {
            m_error = std::current_exception();
        }
    } else if (m_expected != std::type_index(typeid(void))) {
        m_mismatch = true;
    }
    publish();
}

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

// The reply slot of a request for a T, in a pooled block like a payload.
template <class T> std::shared_ptr<ReplySlot<T>> makeReplySlot()
{
    if constexpr (alignof(ReplySlot<T>) > __STDCPP_DEFAULT_NEW_ALIGNMENT__)
        return std::make_shared<ReplySlot<T>>();
    else
        return std::allocate_shared<ReplySlot<T>>(PayloadAllocator<ReplySlot<T>>());
}

template <class Msg, class... A> Envelope makeEnvelope(A &&...args)
{
    using T = std::decay_t<Msg>;
    return envelopeOf<T>(makePayload<T>(std::forward<A>(args)...));
}

} // namespace detail
} // namespace actor
