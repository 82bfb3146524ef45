#include "storedfile.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace StoredFile {

ReadStatus read(const QString &path, qint64 maxBytes, QByteArray &content)
{
    content.clear();
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? ReadStatus::Missing : ReadStatus::ReadError;
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0) {
        ::close(fd);
        return ReadStatus::ReadError;
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return ReadStatus::NotRegular;
    }
    if (info.st_size > maxBytes) {
        ::close(fd);
        return ReadStatus::TooLarge;
    }
    QByteArray bytes;
    bytes.reserve(static_cast<int>(info.st_size));
    char buffer[1 << 16];
    // The file may grow while it is read: the bound holds for what is read, too.
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            if (bytes.size() + n > maxBytes) {
                ::close(fd);
                return ReadStatus::TooLarge;
            }
            bytes.append(buffer, static_cast<int>(n));
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            ::close(fd);
            return ReadStatus::ReadError;
        }
    }
    ::close(fd);
    content = bytes;
    return ReadStatus::Ok;
}

bool isReplaceable(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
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

bool replaceWith(const QString &temporary, const QString &target)
{
    if (!isReplaceable(target))
        return false;
    return ::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target).constData()) == 0;
}

namespace {

// A second name beside a regular file (path + ".damaged", then ".damaged.N"), or the one
// it already has; link() never replaces a name that exists.
QString linkToFreeDamagedName(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info
    {
    };
    if (::lstat(name.constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return QString();
    return makeAtFreeName(path + QStringLiteral(".damaged"), [&](const QString &target) {
        const QByteArray targetName = QFile::encodeName(target);
        if (::link(name.constData(), targetName.constData()) == 0)
            return NameTry::Made;
        if (errno != EEXIST)
            return NameTry::Failed;
        // Kept before (a file used in part at an earlier start and not saved since).
        struct stat taken
        {
        };
        return ::lstat(targetName.constData(), &taken) == 0 && taken.st_dev == info.st_dev &&
                       taken.st_ino == info.st_ino
                   ? NameTry::Ours
                   : NameTry::Taken;
    });
}

} // namespace

QString keepAside(const QString &path)
{
    const QString target = linkToFreeDamagedName(path);
    if (!target.isEmpty())
        ::unlink(QFile::encodeName(path).constData());
    return target;
}

QString keepCopy(const QString &path)
{
    // Saves replace a file by renaming a new one over its name: the second name keeps the
    // old bytes without copying them.
    return linkToFreeDamagedName(path);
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

} // namespace StoredFile
