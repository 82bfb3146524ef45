#pragma once

// Where the actor layer writes exceptions that escape an agent's handler: the
// log of the current instrument cooperation while it exists. The cooperation
// owns that log; a detacher it owns as well (destroyed before the log) clears
// the link, so a report never writes into a destroyed log.

#include <memory>
#include <mutex>
#include <string>

#include "engineLogger.h"

namespace signalAnalyzer {
namespace details {

class EngineErrorLog
{
public:
    void attach(Logger *log)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_log = log;
    }
    // Only the log still attached is detached: a newer one stays.
    void detach(const Logger *log)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_log == log)
            m_log = nullptr;
    }
    void write(const std::string &text)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_log)
            m_log->log("escaped exception:", text);
    }

    // A cooperation resource that detaches log when the cooperation goes.
    class Detacher
    {
    public:
        Detacher(std::shared_ptr<EngineErrorLog> sink, const Logger *log)
            : m_sink(std::move(sink)), m_log(log)
        {
        }
        ~Detacher() { m_sink->detach(m_log); }
        Detacher(const Detacher &) = delete;
        Detacher &operator=(const Detacher &) = delete;

    private:
        std::shared_ptr<EngineErrorLog> m_sink;
        const Logger *m_log;
    };

private:
    std::mutex m_mutex;
    Logger *m_log = nullptr;
};

} // namespace details
} // namespace signalAnalyzer
