#pragma once

// The engine's own plain-text log file. One Logger serves all agents of one
// cooperation and may be written from several worker threads at once: each
// record is formatted on the caller's side, then written and flushed as a whole
// under the logger's mutex, so records never interleave within a line.
//
// The file of the previous run is kept: the first logger of a file in a process
// moves the file it finds to "<name>.1" (replacing an older one) and starts a new
// file; the loggers after it in the same process (the next measurement's, a new
// configuration's) go on writing that file. At maxFileBytes the file is moved to
// "<name>.1" as well and a new one starts, so a log never takes more than about
// twice that.

#include <atomic>
#include <cstdint>
#include <fstream>
#include <mutex>
#include <ostream>
#include <sstream>
#include <string>

#include "measurecore_export.h"

namespace signalAnalyzer {

// Exported: driver plug-ins receive the engine's logger and write through it.
class MEASURECORE_EXPORT Logger
{
public:
    static constexpr std::uint64_t defaultMaxFileBytes = 10 * 1024 * 1024;

    Logger(std::string prefix, std::string fileName, std::uint64_t maxFileBytes = defaultMaxFileBytes);
    // Writes the record "-- logger destroyed --" when the file is open.
    ~Logger();

    Logger(const Logger &) = delete;
    Logger &operator=(const Logger &) = delete;
    Logger(Logger &&) = delete;
    Logger &operator=(Logger &&) = delete;

    // Opens the file unless it is open already or the name is empty, and writes
    // the start line. Only a regular file is written, moved aside or replaced, and
    // never through a link: a name that leads to anything else leaves the logger
    // silent, as a failed open does; a later init() tries again.
    void init();

    // One record on a line of its own: the prefix, each argument preceded by a
    // blank in the stream's default formatting, then a newline and a flush.
    // Dropped while the file is not open. Never throws out of the call: a
    // failure while formatting ends the program (noexcept).
    template <typename... Args> void log(const Args &...args) const noexcept
    {
        if (!m_open.load(std::memory_order_acquire))
            return;
        std::ostringstream record;
        ((record << ' ' << args), ...);
        record << '\n';
        writeRecord(record.str());
    }

private:
    void writeRecord(const std::string &record) const noexcept;
    // Both under m_mutex.
    void append(const std::string &text) const noexcept;
    void startNewFile() const noexcept;

    std::string m_fileName;
    std::string m_prefix;
    std::uint64_t m_maxFileBytes;
    // The open file; -1 while nothing can be written.
    mutable int m_fd = -1;
    // What the open file holds.
    mutable std::uint64_t m_fileBytes = 0;
    mutable std::mutex m_mutex;
    // Lets log() skip formatting cheaply while nothing can be written.
    std::atomic<bool> m_open{false};
};

} // namespace signalAnalyzer
