#include "actor/detail/dispatcher.h"

namespace actor {

namespace {
thread_local const Dispatcher *t_currentDispatcher = nullptr;
}

Dispatcher::Dispatcher(std::size_t threads)
    : m_context(std::make_shared<asio::io_context>(static_cast<int>(threads == 0 ? 1 : threads)))
    , m_guard(asio::make_work_guard(*m_context))
{
    if (threads == 0)
        threads = 1;
    m_threads.reserve(threads);
    for (std::size_t i = 0; i < threads; ++i) {
        // The thread keeps the context alive itself, so that it may outlive this
        // object when it had to be detached.
        m_threads.emplace_back([ctx = m_context, self = this] {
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
    for (auto &t : m_threads) {
        if (t.get_id() == self) {
            // Never join a thread from itself: it finishes its run() on its own.
            t_currentDispatcher = nullptr;
            m_context->stop();
            t.detach();
        } else if (t.joinable()) {
            t.join();
        }
    }
}

const Dispatcher *Dispatcher::current() { return t_currentDispatcher; }

} // namespace actor
