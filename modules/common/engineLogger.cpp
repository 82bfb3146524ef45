#include "engineLogger.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace signalAnalyzer {

namespace {

// Opens name for writing only when it is a regular file (or nothing yet). The open
// itself refuses a link (O_NOFOLLOW) and does not wait on a FIFO, and the type is
// checked on the opened file, so nothing can be swapped in between check and write.
int openRegularFile(const std::string &name)
{
    struct stat info
    {
    };
    // Opening a device node may already act on the device: such names are not opened at all.
    if (::lstat(name.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
        return -1;
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0)
        return -1;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || ::ftruncate(fd, 0) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Write errors are not reported: later records are lost silently.
void writeAll(int fd, const std::string &text)
{
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        written += static_cast<std::size_t>(n);
    }
}

} // namespace

Logger::Logger(std::string prefix, std::string fileName)
    : m_fileName(std::move(fileName)), m_prefix(std::move(prefix))
{
}

Logger::~Logger()
{
    log("-- logger destroyed --");
    std::lock_guard<std::mutex> lock(m_mutex);
    m_open.store(false, std::memory_order_release);
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

void Logger::init()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_fd >= 0 || m_fileName.empty())
        return;
    m_fd = openRegularFile(m_fileName);
    if (m_fd < 0)
        return;
    writeAll(m_fd, m_prefix + "-- logger started --\n");
    m_open.store(true, std::memory_order_release);
}

void Logger::writeRecord(const std::string &record) const noexcept
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_fd < 0)
        return;
    // The prefix opens the record's line, as it opens the start line. One write per record: the
    // file is complete up to the last record at any moment.
    writeAll(m_fd, m_prefix + record);
}

} // namespace signalAnalyzer
