#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <asio/defer.hpp>
#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/post.hpp>

namespace actor {

namespace detail {
// Names the calling thread (at most 15 characters are kept); nothing when it has that name
// already or the name is empty.
void nameThisThread(const std::string &name);
} // namespace detail

// Worker threads running one io_context. Agent queues post their drain tasks
// here; a queue has at most one task outstanding, so each agent's events run
// one at a time while different agents run in parallel on a pool.
class Dispatcher
{
public:
    // name: the name of its threads (top -H, perf), at most 15 characters kept; empty: none.
    explicit Dispatcher(std::size_t threads, std::string name = {});
    // Lets the queued work finish and joins the threads. Destroyed on one of its
    // own threads it stops the context first (queued work is dropped), joins the
    // other threads and detaches the calling one.
    ~Dispatcher();
    Dispatcher(const Dispatcher &) = delete;
    Dispatcher &operator=(const Dispatcher &) = delete;

    template <class F> void post(F &&f) { asio::post(*m_context, std::forward<F>(f)); }
    // From a task running on one of its threads: f goes behind the tasks queued now, without
    // waking another thread for it (the calling one takes it up once its task returns).
    template <class F> void defer(F &&f) { asio::defer(*m_context, std::forward<F>(f)); }

    std::size_t threadCount() const { return m_threads.size(); }
    const std::string &name() const { return m_name; }
    // The dispatcher whose worker runs the calling thread, if any.
    static const Dispatcher *current();

private:
    std::string m_name;
    std::shared_ptr<asio::io_context> m_context;
    asio::executor_work_guard<asio::io_context::executor_type> m_guard;
    std::vector<std::thread> m_threads;
};

} // namespace actor
