#include "storedfile.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace StoredFile {

namespace {

QByteArray nameOf(const QString &path)
{
    return QFile::encodeName(path);
}

Identity identityIn(const struct stat &info)
{
    return Identity{static_cast<quint64>(info.st_dev), static_cast<quint64>(info.st_ino)};
}

// Reads fd to its end, never more than maxBytes: the file may grow while it is read.
ReadStatus readBounded(int fd, qint64 expected, qint64 maxBytes, QByteArray &content)
{
    QByteArray bytes;
    bytes.reserve(static_cast<int>(expected));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            if (bytes.size() + n > maxBytes)
                return ReadStatus::TooLarge;
            bytes.append(buffer, static_cast<int>(n));
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            return ReadStatus::ReadError;
        }
    }
    content = bytes;
    return ReadStatus::Ok;
}

bool writeAll(int fd, const QByteArray &content)
{
    const char *data = content.constData();
    qint64 left = content.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = EIO;
            return false;
        }
        data += written;
        left -= written;
    }
    return ::fsync(fd) == 0;
}

// Writes content to the new file open as fd and closes it; removes name when that failed.
bool fillNewFile(int fd, const QByteArray &name, const QByteArray &content, WriteError *error)
{
    bool written = writeAll(fd, content);
    int failure = written ? 0 : errno;
    if (::close(fd) != 0 && written) {
        written = false;
        failure = errno;
    }
    if (written)
        return true;
    ::unlink(name.constData());
    if (error)
        *error = writeErrorOf(failure);
    return false;
}

QString randomLetters(int count)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString text;
    for (int i = 0; i < count; ++i)
        text += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)]);
    return text;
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

// The last resort of moveNoReplace where neither renameat2's flags nor links are offered.
Move lookThenRename(const QByteArray &from, const QByteArray &to, WriteError *error)
{
    struct stat info
    {
    };
    if (::lstat(to.constData(), &info) == 0)
        return Move::Taken;
    if (::rename(from.constData(), to.constData()) == 0)
        return Move::Moved;
    setError(error, writeErrorOf(errno));
    return Move::Failed;
}

} // namespace

ReadStatus read(const QString &path, qint64 maxBytes, QByteArray &content, Identity *identity)
{
    content.clear();
    const int fd = ::open(nameOf(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? ReadStatus::Missing : ReadStatus::ReadError;
    struct stat info
    {
    };
    ReadStatus status = ReadStatus::ReadError;
    if (::fstat(fd, &info) == 0) {
        if (identity)
            *identity = identityIn(info);
        if (!S_ISREG(info.st_mode))
            status = ReadStatus::NotRegular;
        else if (info.st_size > maxBytes)
            status = ReadStatus::TooLarge;
        else
            status = readBounded(fd, info.st_size, maxBytes, content);
    }
    ::close(fd);
    return status;
}

bool identityOf(const QString &path, Identity &identity)
{
    struct stat info
    {
    };
    if (::lstat(nameOf(path).constData(), &info) != 0)
        return false;
    identity = identityIn(info);
    return true;
}

bool isReplaceable(const QString &path)
{
    const QByteArray name = nameOf(path);
    struct stat info
    {
    };
    if (::stat(name.constData(), &info) == 0)
        return S_ISREG(info.st_mode);
    if (errno != ENOENT)
        return false;
    // A link whose target is missing would have the save create the target wherever the
    // link points: only a path with nothing at all is free.
    return ::lstat(name.constData(), &info) != 0 && errno == ENOENT;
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
    default:
        return WriteError::Other;
    }
}

QString makeAtFreeName(const QString &base, const std::function<NameTry(const QString &)> &make)
{
    for (int counter = 0; counter < maxNamesBeside; ++counter) {
        const QString name = counter == 0 ? base : base + QLatin1Char('.') + QString::number(counter);
        switch (make(name)) {
        case NameTry::Made:
        case NameTry::Ours:
            return name;
        case NameTry::Failed:
            return QString();
        case NameTry::Taken:
            break;
        }
    }
    return QString();
}

NameTry writeNewFile(const QString &name, const QByteArray &content, WriteError *error)
{
    const QByteArray encoded = nameOf(name);
    const int fd = ::open(encoded.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (errno == EEXIST)
            return NameTry::Taken;
        setError(error, writeErrorOf(errno));
        return NameTry::Failed;
    }
    return fillNewFile(fd, encoded, content, error) ? NameTry::Made : NameTry::Failed;
}

QString writeBeside(const QString &target, const char *infix, const QByteArray &content, WriteError *error)
{
    // Made with the rights a new file gets here; one that replaces a file keeps its rights.
    struct stat old
    {
    };
    const bool replacing = ::stat(nameOf(target).constData(), &old) == 0 && S_ISREG(old.st_mode);
    constexpr int tries = 100;
    for (int i = 0; i < tries; ++i) {
        const QString name = target + QLatin1String(infix) + randomLetters(6);
        const QByteArray encoded = nameOf(name);
        const int fd =
            ::open(encoded.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0) {
            setError(error, writeErrorOf(errno));
            return QString();
        }
        if (replacing)
            ::fchmod(fd, old.st_mode & 07777);
        return fillNewFile(fd, encoded, content, error) ? name : QString();
    }
    setError(error, WriteError::Other);
    return QString();
}

Move moveNoReplace(const QString &from, const QString &to, WriteError *error)
{
    const QByteArray fromName = nameOf(from);
    const QByteArray toName = nameOf(to);
    if (::renameat2(AT_FDCWD, fromName.constData(), AT_FDCWD, toName.constData(), RENAME_NOREPLACE) == 0)
        return Move::Moved;
    if (errno == EEXIST)
        return Move::Taken;
    if (!refusedAsUnsupported(errno)) {
        setError(error, writeErrorOf(errno));
        return Move::Failed;
    }
    if (::link(fromName.constData(), toName.constData()) == 0) {
        ::unlink(fromName.constData());
        return Move::Moved;
    }
    if (errno == EEXIST)
        return Move::Taken;
    return lookThenRename(fromName, toName, error);
}

QString moveAway(const QString &path, const char *infix, WriteError *error)
{
    const QByteArray from = nameOf(path);
    constexpr int tries = 100;
    for (int i = 0; i < tries; ++i) {
        const QString name = path + QLatin1String(infix) + randomLetters(6);
        const QByteArray to = nameOf(name);
        if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
            return name;
        if (errno == EEXIST)
            continue;
        if (!refusedAsUnsupported(errno)) {
            setError(error, writeErrorOf(errno));
            return QString();
        }
        // A name of random letters that nothing stands at: no other program writes it.
        struct stat info
        {
        };
        if (::lstat(to.constData(), &info) == 0)
            continue;
        if (::rename(from.constData(), to.constData()) == 0)
            return name;
        setError(error, writeErrorOf(errno));
        return QString();
    }
    setError(error, WriteError::Other);
    return QString();
}

Exchange exchange(const QString &a, const QString &b, WriteError *error)
{
    if (::renameat2(AT_FDCWD, nameOf(a).constData(), AT_FDCWD, nameOf(b).constData(), RENAME_EXCHANGE) == 0)
        return Exchange::Exchanged;
    if (refusedAsUnsupported(errno))
        return Exchange::Unsupported;
    setError(error, writeErrorOf(errno));
    return Exchange::Failed;
}

} // namespace StoredFile
