#pragma once

#include <cstddef>
#include <memory>
#include <thread>
#include <vector>

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/post.hpp>

namespace actor {

// Worker threads running one io_context. Agent queues post their drain tasks
// here; a queue has at most one task outstanding, so each agent's events run
// one at a time while different agents run in parallel on a pool.
class Dispatcher
{
public:
    explicit Dispatcher(std::size_t threads);
    // Lets the queued work finish and joins the threads. Destroyed on one of its
    // own threads it stops the context first (queued work is dropped), joins the
    // other threads and detaches the calling one.
    ~Dispatcher();
    Dispatcher(const Dispatcher &) = delete;
    Dispatcher &operator=(const Dispatcher &) = delete;

    template <class F>
    void post(F &&f)
    {
        asio::post(*m_context, std::forward<F>(f));
    }

    std::size_t threadCount() const { return m_threads.size(); }
    // The dispatcher whose worker runs the calling thread, if any.
    static const Dispatcher *current();

private:
    std::shared_ptr<asio::io_context> m_context;
    asio::executor_work_guard<asio::io_context::executor_type> m_guard;
    std::vector<std::thread> m_threads;
};

} // namespace actor
