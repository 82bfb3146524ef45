#include "actor/envelope.h"

#include <utility>

namespace actor {

void RequestState::setValue(std::shared_ptr<void> value, std::type_index type)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_done)
            return;
        m_value = std::move(value);
        m_type = type;
        m_done = true;
    }
    m_cv.notify_all();
}

void RequestState::setError(std::exception_ptr error)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_done)
            return;
        m_error = std::move(error);
        m_done = true;
    }
    m_cv.notify_all();
}

std::exception_ptr RequestState::takeError()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return std::exchange(m_error, nullptr);
}

bool RequestState::waitFor(std::chrono::steady_clock::duration timeout)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_cv.wait_for(lock, timeout, [this] { return m_done; });
}

} // namespace actor
