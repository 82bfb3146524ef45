#include "storedsteps.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace storedRoad {

namespace {

constexpr int randomTries = 100;
constexpr std::size_t randomLength = 6;
// An extension longer than this is no extension of a stored file: it is cut with the name.
constexpr std::size_t longestKeptExtension = 16;
constexpr std::size_t commonLongestName = 255;

Identity identityIn(const struct stat &info)
{
    return Identity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

void setError(WriteError *error, WriteError value)
{
    if (error)
        *error = value;
}

bool refusedAsUnsupported(int errorNumber)
{
    return errorNumber == EINVAL || errorNumber == ENOSYS || errorNumber == EOPNOTSUPP;
}

std::string randomEnd()
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<int> pick(0, int(sizeof letters) - 2);
    std::string text;
    for (std::size_t i = 0; i < randomLength; ++i)
        text += letters[pick(generator)];
    return text;
}

// Reads fd to its end, never more than maxBytes: the file may grow while it is read.
ReadStatus readOpenFile(int fd, std::uint64_t expected, std::uint64_t maxBytes, std::string &content)
{
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(expected));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            if (bytes.size() + static_cast<std::uint64_t>(n) > maxBytes)
                return ReadStatus::TooLarge;
            bytes.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            return ReadStatus::ReadError;
        }
    }
    content.swap(bytes);
    return ReadStatus::Ok;
}

// Writes content to the new file open as fd and closes it; removes name when that failed.
// Why a new file could not be made at name. A missing folder is the reason the operator can act
// on only where it could be made: where the nearest folder that stands is on a read-only file
// system or closed to the program, the folder's absence is that reason's result (the program
// could not make its own folder there either), and that reason is given instead.
WriteError newFileErrorOf(const std::string &name, int errorNumber)
{
    if (errorNumber != ENOENT)
        return writeErrorOf(errorNumber);
    std::string folder = name;
    struct stat info
    {
    };
    do {
        const std::size_t end = folder.find_last_of('/');
        folder = end == std::string::npos ? std::string(".")
                 : end == 0               ? std::string("/")
                                          : folder.substr(0, end);
    } while (::stat(folder.c_str(), &info) != 0 && folder != "." && folder != "/");
    if (::access(folder.c_str(), W_OK | X_OK) != 0 && (errno == EROFS || errno == EACCES))
        return writeErrorOf(errno);
    return WriteError::NoFolder;
}

bool fillNewFile(int fd, const std::string &name, const std::string &content, WriteError *error)
{
    bool written = writeAllAndFlush(fd, content.data(), content.size());
    int failure = written ? 0 : errno;
    if (::close(fd) != 0 && written) {
        written = false;
        failure = errno;
    }
    if (written)
        return true;
    ::unlink(name.c_str());
    setError(error, writeErrorOf(failure));
    return false;
}

std::size_t folderEnd(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? 0 : slash + 1;
}

// The last resort of moveNoReplace, where the file system offers neither renameat2's flags nor
// links: the name is taken first by a new file of this call's own, which only a program that
// replaces whatever stands at a name can take from it; the move then replaces only that file.
Move renameOverOwnPlaceholder(const std::string &from, const std::string &to, WriteError *error)
{
    const int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == EEXIST)
            return Move::Taken;
        setError(error, writeErrorOf(errno));
        return Move::Failed;
    }
    struct stat info
    {
    };
    const bool known = ::fstat(fd, &info) == 0;
    ::close(fd);
    const Identity placeholder = identityIn(info);
    Identity now;
    if (!known || !identityOf(to, now) || now != placeholder)
        return Move::Taken; // another program replaced it: what it wrote stays
    if (::rename(from.c_str(), to.c_str()) == 0)
        return Move::Moved;
    const int failure = errno;
    if (identityOf(to, now) && now == placeholder)
        ::unlink(to.c_str());
    setError(error, writeErrorOf(failure));
    return Move::Failed;
}

} // namespace

ReadStatus openRegular(const std::string &path, std::uint64_t maxBytes, int &fd, std::uint64_t &size,
                       Identity *identity)
{
    fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? ReadStatus::Missing : ReadStatus::ReadError;
    struct stat info
    {
    };
    ReadStatus status = ReadStatus::Ok;
    if (::fstat(fd, &info) != 0) {
        status = ReadStatus::ReadError;
    } else {
        if (identity)
            *identity = identityIn(info);
        if (!S_ISREG(info.st_mode))
            status = ReadStatus::NotRegular;
        else if (static_cast<std::uint64_t>(info.st_size) > maxBytes)
            status = ReadStatus::TooLarge;
    }
    if (status != ReadStatus::Ok) {
        ::close(fd);
        fd = -1;
        return status;
    }
    size = static_cast<std::uint64_t>(info.st_size);
    return ReadStatus::Ok;
}

ReadStatus read(const std::string &path, std::uint64_t maxBytes, std::string &content, Identity *identity)
{
    content.clear();
    int fd = -1;
    std::uint64_t size = 0;
    const ReadStatus opened = openRegular(path, maxBytes, fd, size, identity);
    if (opened != ReadStatus::Ok)
        return opened;
    const ReadStatus status = readOpenFile(fd, size, maxBytes, content);
    ::close(fd);
    return status;
}

bool identityOf(const std::string &path, Identity &identity)
{
    struct stat info
    {
    };
    if (::lstat(path.c_str(), &info) != 0)
        return false;
    identity = identityIn(info);
    return true;
}

bool nothingAt(const std::string &path)
{
    Identity ignored;
    return !identityOf(path, ignored);
}

bool isReplaceable(const std::string &path)
{
    return whyNotReplaceable(path) == WriteError::None;
}

WriteError whyNotReplaceable(const std::string &path)
{
    struct stat info
    {
    };
    if (::stat(path.c_str(), &info) == 0)
        return S_ISREG(info.st_mode) ? WriteError::None : WriteError::NotRegular;
    if (errno != ENOENT && errno != ELOOP)
        return writeErrorOf(errno);
    // A link whose target is missing would have the save create the target wherever the
    // link points (and one that leads round in a loop leads nowhere): only a path with nothing
    // at all is free.
    if (::lstat(path.c_str(), &info) == 0)
        return WriteError::NotRegular;
    return errno == ENOENT ? WriteError::None : writeErrorOf(errno);
}

WriteError writeErrorOf(int errorNumber)
{
    switch (errorNumber) {
    case 0:
        return WriteError::None;
    case ENOSPC:
    case EDQUOT:
        return WriteError::NoSpace;
    case EFBIG:
        return WriteError::SizeLimit;
    case EACCES:
    case EPERM:
        return WriteError::NoPermission;
    case EROFS:
        return WriteError::ReadOnly;
    case ENOENT:
    case ENOTDIR:
        return WriteError::NoFolder;
    case EISDIR:
    case ELOOP:
    case ENXIO:
        return WriteError::NotRegular;
    case ENAMETOOLONG:
        return WriteError::NameTooLong;
    default:
        return WriteError::Other;
    }
}

const char *describe(WriteError error)
{
    switch (error) {
    case WriteError::NoSpace:
        return "the disk is full";
    case WriteError::SizeLimit:
        return "the file size limit is reached";
    case WriteError::NoPermission:
        return "no permission to write there";
    case WriteError::ReadOnly:
        return "the file system is read-only";
    case WriteError::NoFolder:
        return "the folder does not exist";
    case WriteError::NotRegular:
        return "not a regular file";
    case WriteError::NameTooLong:
        return "the name is longer than the file system holds";
    case WriteError::None:
    case WriteError::Other:
        break;
    }
    return "cannot be written";
}

std::size_t longestName(const std::string &folder)
{
    const long longest = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    return longest > 0 ? static_cast<std::size_t>(longest) : commonLongestName;
}

std::string nameBeside(const std::string &path, const std::string &suffix, std::size_t reserve)
{
    const std::size_t ownAt = folderEnd(path);
    const std::string folder = path.substr(0, ownAt);
    const std::string own = path.substr(ownAt);
    const std::size_t limit = longestName(folder.empty() ? std::string(".") : folder);
    if (own.size() + suffix.size() + reserve <= limit || suffix.size() + reserve >= limit)
        return path + suffix;
    const std::size_t room = limit - suffix.size() - reserve;
    std::size_t extensionAt = own.rfind('.');
    if (extensionAt == std::string::npos || extensionAt == 0 ||
        own.size() - extensionAt > longestKeptExtension || own.size() - extensionAt >= room)
        extensionAt = own.size();
    const std::string extension = own.substr(extensionAt);
    std::size_t kept = std::min(extensionAt, room - extension.size());
    // Never half a character: a continuation byte of UTF-8 goes with the character it belongs to.
    while (kept > 0 && (static_cast<unsigned char>(own[kept]) & 0xC0) == 0x80)
        --kept;
    return folder + own.substr(0, kept) + extension + suffix;
}

std::string makeAtFreeName(const std::string &path, const std::string &suffix,
                           const std::function<NameTry(const std::string &)> &make)
{
    for (int counter = 0; counter < maxNamesBeside; ++counter) {
        const std::string name =
            nameBeside(path, counter == 0 ? suffix : suffix + "." + std::to_string(counter));
        switch (make(name)) {
        case NameTry::Made:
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

NameTry writeNewFile(const std::string &name, const std::string &content, WriteError *error)
{
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (errno == EEXIST)
            return NameTry::Taken;
        setError(error, newFileErrorOf(name, errno));
        return NameTry::Failed;
    }
    return fillNewFile(fd, name, content, error) ? NameTry::Made : NameTry::Failed;
}

int createWithRandomEnd(const std::string &stem, std::string &name, WriteError *error)
{
    for (int i = 0; i < randomTries; ++i) {
        const std::string candidate = stem + randomEnd();
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            name = candidate;
            return fd;
        }
        if (errno != EEXIST) {
            setError(error, newFileErrorOf(candidate, errno));
            return -1;
        }
    }
    setError(error, WriteError::Other);
    return -1;
}

bool writeAllAndFlush(int fd, const char *data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = EIO;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return ::fsync(fd) == 0;
}

std::string writeBeside(const std::string &target, const std::string &infix, const std::string &content,
                        WriteError *error)
{
    // Made with the rights a new file gets here; one that replaces a file keeps its rights.
    struct stat old
    {
    };
    const bool replacing = ::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    std::string name;
    const int fd = createWithRandomEnd(nameBeside(target, infix, randomLength), name, error);
    if (fd < 0)
        return std::string();
    if (replacing)
        ::fchmod(fd, old.st_mode & 07777);
    return fillNewFile(fd, name, content, error) ? name : std::string();
}

Move moveNoReplace(const std::string &from, const std::string &to, WriteError *error)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return Move::Moved;
    if (errno == EEXIST)
        return Move::Taken;
    if (!refusedAsUnsupported(errno)) {
        setError(error, writeErrorOf(errno));
        return Move::Failed;
    }
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return Move::Moved;
    }
    if (errno == EEXIST)
        return Move::Taken;
    return renameOverOwnPlaceholder(from, to, error);
}

std::string moveAway(const std::string &path, const std::string &infix, WriteError *error)
{
    const std::string stem = nameBeside(path, infix, randomLength);
    for (int i = 0; i < randomTries; ++i) {
        const std::string name = stem + randomEnd();
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) == 0)
            return name;
        if (errno == EEXIST)
            continue;
        if (!refusedAsUnsupported(errno)) {
            setError(error, writeErrorOf(errno));
            return std::string();
        }
        // A name of random letters, taken first by a file of this call's own: no other program
        // writes it.
        std::string placeholder;
        const int fd = createWithRandomEnd(stem, placeholder, error);
        if (fd < 0)
            return std::string();
        ::close(fd);
        if (::rename(path.c_str(), placeholder.c_str()) == 0)
            return placeholder;
        const int failure = errno;
        ::unlink(placeholder.c_str());
        setError(error, writeErrorOf(failure));
        return std::string();
    }
    setError(error, WriteError::Other);
    return std::string();
}

Exchange exchange(const std::string &a, const std::string &b, WriteError *error)
{
    if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0)
        return Exchange::Exchanged;
    if (refusedAsUnsupported(errno))
        return Exchange::Unsupported;
    setError(error, writeErrorOf(errno));
    return Exchange::Failed;
}

bool remove(const std::string &name)
{
    return ::unlink(name.c_str()) == 0 || errno == ENOENT;
}

} // namespace storedRoad
