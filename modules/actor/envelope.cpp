#include "actor/envelope.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

namespace actor {

namespace detail {

namespace {

// Size classes of recycled payload blocks (a message and its shared control block).
constexpr std::size_t sizeClasses[] = {64, 128, 256, 512};
constexpr int classCount = 4;
// Blocks a thread keeps per class before it hands a batch to the common pool.
constexpr unsigned batchSize = 64;
constexpr unsigned threadLimit = 2 * batchSize;
// Batches the common pool keeps per class; beyond them blocks go back to the heap.
constexpr std::size_t poolBatchLimit = 64;

int sizeClassOf(std::size_t bytes)
{
    for (int c = 0; c < classCount; ++c)
        if (bytes <= sizeClasses[c])
            return c;
    return -1;
}

struct Node
{
    Node *next;
};

struct Batch
{
    Node *head;
    unsigned count;
};

void freeList(Node *head) noexcept
{
    while (head) {
        Node *next = head->next;
        ::operator delete(head);
        head = next;
    }
}

// The common pool, never destroyed: threads may release payloads while static objects go.
struct Pool
{
    std::mutex mutex;
    std::vector<Batch> batches[classCount];

    bool take(int c, Batch &out)
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (batches[c].empty())
            return false;
        out = batches[c].back();
        batches[c].pop_back();
        return true;
    }

    void give(int c, Batch batch) noexcept
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (batches[c].size() < poolBatchLimit) {
                try {
                    batches[c].push_back(batch);
                    return;
                } catch (...) {
                }
            }
        }
        freeList(batch.head);
    }
};

Pool &pool()
{
    static Pool &p = *new Pool();
    return p;
}

// A thread's cached blocks. Trivially destructible, so that it stays usable while the thread's
// other objects are destroyed at its exit; the Flusher hands its blocks back then and from
// that point on releases go straight to the pool.
struct ThreadCache
{
    Node *head[classCount];
    unsigned count[classCount];
    bool closed;
};
thread_local ThreadCache t_cache{};

struct Flusher
{
    ~Flusher()
    {
        for (int c = 0; c < classCount; ++c) {
            if (t_cache.head[c])
                pool().give(c, Batch{t_cache.head[c], t_cache.count[c]});
            t_cache.head[c] = nullptr;
            t_cache.count[c] = 0;
        }
        t_cache.closed = true;
    }
};
thread_local Flusher t_flusher;

} // namespace

void *allocatePayload(std::size_t bytes)
{
    const int c = sizeClassOf(bytes);
    if (c < 0)
        return ::operator new(bytes);
    ThreadCache &cache = t_cache;
    if (!cache.head[c] && !cache.closed) {
        (void)&t_flusher; // registers the flush at thread exit
        Batch batch{};
        if (pool().take(c, batch)) {
            cache.head[c] = batch.head;
            cache.count[c] = batch.count;
        }
    }
    if (Node *node = cache.head[c]) {
        cache.head[c] = node->next;
        --cache.count[c];
        return node;
    }
    return ::operator new(sizeClasses[c]);
}

void releasePayload(void *p, std::size_t bytes) noexcept
{
    if (!p)
        return;
    const int c = sizeClassOf(bytes);
    if (c < 0) {
        ::operator delete(p);
        return;
    }
    Node *node = static_cast<Node *>(p);
    ThreadCache &cache = t_cache;
    if (cache.closed) {
        node->next = nullptr;
        pool().give(c, Batch{node, 1});
        return;
    }
    (void)&t_flusher;
    node->next = cache.head[c];
    cache.head[c] = node;
    if (++cache.count[c] < threadLimit)
        return;
    // Keep one batch, hand the other to the pool.
    Node *last = node;
    for (unsigned i = 1; i < batchSize; ++i)
        last = last->next;
    Batch batch{cache.head[c], batchSize};
    cache.head[c] = last->next;
    last->next = nullptr;
    cache.count[c] -= batchSize;
    pool().give(c, batch);
}

} // namespace detail

namespace {

// The request's state word: an answer has claimed the slot, the answer is there to take, the
// requester sleeps on the word.
constexpr std::uint32_t kClaimed = 1;
constexpr std::uint32_t kAnswered = 2;
constexpr std::uint32_t kSleeping = 4;
// The longest single sleep; a longer time-out sleeps again.
constexpr std::chrono::hours kLongestSleep{24};

int futex(std::atomic<std::uint32_t> &word, int op, std::uint32_t value, const timespec *timeout)
{
    static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t), "a futex is one 32-bit word");
    return static_cast<int>(
        syscall(SYS_futex, reinterpret_cast<std::uint32_t *>(&word), op, value, timeout, nullptr, 0));
}

} // namespace

bool RequestState::claim() noexcept
{
    return (m_state.fetch_or(kClaimed, std::memory_order_acquire) & kClaimed) == 0;
}

void RequestState::publish() noexcept
{
    // Release: the answer written before is seen by the requester that reads kAnswered.
    if (m_state.fetch_or(kAnswered, std::memory_order_acq_rel) & kSleeping)
        futex(m_state, FUTEX_WAKE_PRIVATE, 1, nullptr);
}

void RequestState::setNoValue() noexcept
{
    if (!claim())
        return;
    m_mismatch = m_expected != std::type_index(typeid(void));
    publish();
}

void RequestState::setError(std::exception_ptr error) noexcept
{
    if (!claim())
        return;
    m_error = std::move(error);
    publish();
}

bool RequestState::waitFor(std::chrono::steady_clock::duration timeout)
{
    using Clock = std::chrono::steady_clock;
    if (m_state.load(std::memory_order_acquire) & kAnswered)
        return true;
    const Clock::time_point deadline = timeout >= Clock::time_point::max() - Clock::now()
                                           ? Clock::time_point::max()
                                           : Clock::now() + timeout;
    for (;;) {
        const std::uint32_t seen = m_state.fetch_or(kSleeping, std::memory_order_acquire) | kSleeping;
        if (seen & kAnswered)
            return true;
        const Clock::duration left = deadline - Clock::now();
        if (left <= Clock::duration::zero())
            return false;
        const auto sleep = std::chrono::duration_cast<std::chrono::nanoseconds>(
            std::min<Clock::duration>(left, kLongestSleep));
        timespec relative{};
        relative.tv_sec = static_cast<time_t>(sleep.count() / 1000000000);
        relative.tv_nsec = static_cast<long>(sleep.count() % 1000000000);
        // Returns at once when the word changed since it was read (the answer came meanwhile).
        futex(m_state, FUTEX_WAIT_PRIVATE, seen, &relative);
    }
}

} // namespace actor
