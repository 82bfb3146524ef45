#include "actor/detail/dispatcher.h"

#include <algorithm>

#include <pthread.h>

namespace actor {

namespace {
thread_local const Dispatcher *t_currentDispatcher = nullptr;
thread_local std::string t_threadName;
} // namespace

void detail::nameThisThread(const std::string &name)
{
    if (name.empty() || name == t_threadName)
        return;
    t_threadName = name;
    // The kernel keeps 15 characters and the terminating zero.
    const std::string kept = name.substr(0, 15);
    pthread_setname_np(pthread_self(), kept.c_str());
}

Dispatcher::Dispatcher(std::size_t threads, std::string name)
    : m_name(std::move(name)),
      m_context(std::make_shared<asio::io_context>(static_cast<int>(threads == 0 ? 1 : threads))),
      m_guard(asio::make_work_guard(*m_context))
{
    if (threads == 0)
        threads = 1;
    m_threads.reserve(threads);
    for (std::size_t i = 0; i < threads; ++i) {
        // The thread keeps the context alive itself, so that it may outlive this
        // object when it had to be detached.
        m_threads.emplace_back([ctx = m_context, self = this, name = m_name] {
            detail::nameThisThread(name);
            t_currentDispatcher = self;
            ctx->run();
            t_currentDispatcher = nullptr;
        });
    }
}

Dispatcher::~Dispatcher()
{
    m_guard.reset();
    const auto self = std::this_thread::get_id();
    const bool onOwnThread = std::any_of(m_threads.begin(), m_threads.end(),
                                         [self](const std::thread &t) { return t.get_id() == self; });
    if (onOwnThread) {
        // The handler running this destructor is outstanding work of the
        // context, so the sibling threads would wait in run() for it forever:
        // stop the context before joining them.
        t_currentDispatcher = nullptr;
        m_context->stop();
    }
    for (auto &t : m_threads) {
        if (t.get_id() == self)
            t.detach(); // never join a thread from itself; it leaves run() on its own
        else if (t.joinable())
            t.join();
    }
}

const Dispatcher *Dispatcher::current()
{
    return t_currentDispatcher;
}

} // namespace actor
