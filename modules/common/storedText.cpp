#include "storedText.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace signalAnalyzer::storedText {

ReadStatus openRegularFile(const std::string &path, std::size_t maxBytes, int &fd, std::size_t &size)
{
    fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? ReadStatus::Missing : ReadStatus::ReadError;
    struct stat info
    {
    };
    ReadStatus status = ReadStatus::Ok;
    if (::fstat(fd, &info) != 0)
        status = ReadStatus::ReadError;
    else if (!S_ISREG(info.st_mode))
        status = ReadStatus::NotRegular;
    else if (static_cast<unsigned long long>(info.st_size) > maxBytes)
        status = ReadStatus::TooLarge;
    if (status != ReadStatus::Ok) {
        ::close(fd);
        fd = -1;
        return status;
    }
    size = static_cast<std::size_t>(info.st_size);
    return ReadStatus::Ok;
}

ReadStatus readRegularFile(const std::string &path, std::size_t maxBytes, std::string &text)
{
    text.clear();
    int fd = -1;
    std::size_t size = 0;
    const ReadStatus opened = openRegularFile(path, maxBytes, fd, size);
    if (opened != ReadStatus::Ok)
        return opened;
    std::string content;
    content.reserve(size);
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            // The file may grow while it is read: the bound holds for what is read.
            if (content.size() + static_cast<std::size_t>(n) > maxBytes) {
                ::close(fd);
                return ReadStatus::TooLarge;
            }
            content.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            ::close(fd);
            return ReadStatus::ReadError;
        }
    }
    ::close(fd);
    text.swap(content);
    return ReadStatus::Ok;
}

bool isReplaceable(const std::string &path)
{
    struct stat info
    {
    };
    if (::stat(path.c_str(), &info) == 0)
        return S_ISREG(info.st_mode);
    if (errno != ENOENT)
        return false;
    // A dangling link would have the save create its target wherever it points.
    return ::lstat(path.c_str(), &info) != 0 && errno == ENOENT;
}

namespace {

bool writeAll(int fd, const std::string &content)
{
    std::size_t written = 0;
    while (written < content.size()) {
        const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    return true;
}

// True when a regular file (not a link) at path holds exactly content.
bool holds(const std::string &path, const std::string &content)
{
    struct stat info
    {
    };
    std::string now;
    return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           readRegularFile(path, content.size(), now) == ReadStatus::Ok && now == content;
}

enum class NameTry { Made, Ours, Taken, Failed };

NameTry writeNewFile(const std::string &name, const std::string &content)
{
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (errno != EEXIST)
            return NameTry::Failed;
        return holds(name, content) ? NameTry::Ours : NameTry::Taken;
    }
    const bool written = writeAll(fd, content) && ::fsync(fd) == 0;
    if (::close(fd) != 0 || !written) {
        ::unlink(name.c_str());
        return NameTry::Failed;
    }
    return NameTry::Made;
}

} // namespace

std::string keepCopy(const std::string &base, const std::string &content, bool &made)
{
    made = false;
    for (int counter = 0; counter < maxNamesBeside; ++counter) {
        const std::string name = counter == 0 ? base : base + "." + std::to_string(counter);
        switch (writeNewFile(name, content)) {
        case NameTry::Made:
            made = true;
            return name;
        case NameTry::Ours:
            return name;
        case NameTry::Failed:
            return std::string();
        case NameTry::Taken:
            break;
        }
    }
    return std::string();
}

bool replaceFile(const std::string &target, const std::string &temporaryPrefix, const std::string &content)
{
    std::string reason;
    return replaceFile(target, temporaryPrefix, content, reason);
}

bool replaceFile(const std::string &target, const std::string &temporaryPrefix, const std::string &content,
                 std::string &reason)
{
    if (!isReplaceable(target)) {
        reason = describe(ReadStatus::NotRegular);
        return false;
    }
    std::string temporary = temporaryPrefix + "XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        reason = writeFailure(errno);
        return false;
    }
    ::fchmod(fd, 0644); // as readable as the file it replaces was made
    bool written = writeAll(fd, content) && ::fsync(fd) == 0;
    int error = written ? 0 : errno;
    if (::close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    if (written && std::rename(temporary.c_str(), target.c_str()) != 0) {
        written = false;
        error = errno;
    }
    if (!written) {
        ::unlink(temporary.c_str());
        reason = writeFailure(error);
        return false;
    }
    return true;
}

const char *writeFailure(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return "no permission";
    case ENOSPC:
    case EDQUOT:
        return "disk full";
    case EFBIG:
        return "file size limit";
    case EROFS:
        return "read-only folder";
    case ENOENT:
        return "no folder";
    default:
        return "cannot be written";
    }
}

bool readLine(std::istream &in, std::string &line)
{
    if (!std::getline(in, line))
        return false;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}

const char *describe(ReadStatus status)
{
    switch (status) {
    case ReadStatus::Ok:
        return "read";
    case ReadStatus::Missing:
        return "missing";
    case ReadStatus::NotRegular:
        return "not a regular file";
    case ReadStatus::TooLarge:
        return "too large";
    case ReadStatus::ReadError:
        break;
    }
    return "cannot be read";
}

} // namespace signalAnalyzer::storedText
