#include "engineLogger.h"

#include "storedText.h"

#include <utility>

namespace signalAnalyzer {

Logger::Logger(std::string prefix, std::string fileName)
    : m_fileName(std::move(fileName)), m_prefix(std::move(prefix))
{
}

Logger::~Logger()
{
    log("-- logger destroyed --");
    std::lock_guard<std::mutex> lock(m_mutex);
    m_open.store(false, std::memory_order_release);
    m_stream = nullptr;
    if (m_file.is_open())
        m_file.close();
}

void Logger::init()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_file.is_open() || m_fileName.empty())
        return;
    // Only a regular file (or nothing yet) is written: opening a FIFO would block the engine
    // until someone reads it, and a link to a device would have the records written into it.
    if (!storedText::isReplaceable(m_fileName))
        return;
    m_file.clear();
    m_file.open(m_fileName, std::ios::out | std::ios::trunc);
    if (!m_file.is_open()) {
        m_file.clear();
        return;
    }
    m_file.exceptions(std::ios::goodbit);
    m_stream = &m_file;
    // The start line is not flushed; the first record flushes it.
    *m_stream << m_prefix << "-- logger started --\n";
    m_open.store(true, std::memory_order_release);
}

void Logger::writeRecord(const std::string& record) const noexcept
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_stream)
        return;
    // The prefix opens the record's line, as it opens the start line. Write errors only set the
    // stream's state; later records are lost silently.
    *m_stream << m_prefix;
    m_stream->write(record.data(), static_cast<std::streamsize>(record.size()));
    m_stream->flush();
}

} // namespace signalAnalyzer
