#include "engineLogger.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <utility>

namespace signalAnalyzer {

namespace {

// Opens name for appending only when it is a regular file (or nothing yet); size is what the
// file holds. The open itself refuses a link (O_NOFOLLOW) and does not wait on a FIFO, and the
// type is checked on the opened file, so nothing can be swapped in between check and write.
int openRegularFile(const std::string &name, std::uint64_t &size)
{
    struct stat info
    {
    };
    // Opening a device node may already act on the device: such names are not opened at all.
    if (::lstat(name.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
        return -1;
    const int fd =
        ::open(name.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0)
        return -1;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return -1;
    }
    size = static_cast<std::uint64_t>(info.st_size);
    return fd;
}

// Moves a regular file at name to "<name>.1", in place of what was there. rename() acts on the
// names themselves, so a link at either name is never followed; anything but a regular file at
// name stays where it is. True when nothing is left at name.
bool moveAside(const std::string &name)
{
    struct stat info
    {
    };
    if (::lstat(name.c_str(), &info) != 0)
        return errno == ENOENT;
    if (!S_ISREG(info.st_mode))
        return false;
    return ::rename(name.c_str(), (name + ".1").c_str()) == 0;
}

// Opens the log file for this process's records. The first logger of a name in a process moves
// the previous run's file aside, so that what it wrote up to its end (a crash, say) is still
// there; the loggers after it in the same process append to the file it began.
int openForThisRun(const std::string &name, std::uint64_t &size)
{
    static std::mutex mutex;
    static std::set<std::string> begun;
    std::lock_guard<std::mutex> lock(mutex);
    if (begun.count(name) == 0)
        moveAside(name);
    const int fd = openRegularFile(name, size);
    if (fd >= 0)
        begun.insert(name);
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

Logger::Logger(std::string prefix, std::string fileName, std::uint64_t maxFileBytes)
    : m_fileName(std::move(fileName)), m_prefix(std::move(prefix)), m_maxFileBytes(maxFileBytes)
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
    m_fd = openForThisRun(m_fileName, m_fileBytes);
    if (m_fd < 0)
        return;
    append(m_prefix + "-- logger started --\n");
    m_open.store(true, std::memory_order_release);
}

void Logger::writeRecord(const std::string &record) const noexcept
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_fd < 0)
        return;
    // The prefix opens the record's line, as it opens the start line. One write per record: the
    // file is complete up to the last record at any moment.
    append(m_prefix + record);
}

void Logger::append(const std::string &text) const noexcept
{
    if (m_fileBytes > 0 && m_fileBytes + text.size() > m_maxFileBytes)
        startNewFile();
    if (m_fd < 0)
        return;
    writeAll(m_fd, text);
    m_fileBytes += text.size();
}

void Logger::startNewFile() const noexcept
{
    ::close(m_fd);
    const bool moved = moveAside(m_fileName);
    m_fileBytes = 0;
    m_fd = openRegularFile(m_fileName, m_fileBytes);
    // A file that cannot be moved aside starts again empty: the bound holds whatever is in the way.
    if (m_fd >= 0 && !moved && ::ftruncate(m_fd, 0) == 0)
        m_fileBytes = 0;
}

} // namespace signalAnalyzer
