#include "base/abandonedlockfile.h"

#include "base/fileage.h"

#include <QFile>
#include <QLockFile>
#include <QSysInfo>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Outcome = AbandonedLockFile::Outcome;

// Waits until the file at name is older than settleMs (at most that long); a file dated
// in the future is not waited for.
void letYoungFileSettle(const QByteArray &name)
{
    struct stat info
    {
    };
    if (::lstat(name.constData(), &info) != 0)
        return;
    const qint64 age = fileAgeMs(info);
    if (age >= 0 && age < AbandonedLockFile::settleMs)
        QThread::msleep(static_cast<unsigned long>(AbandonedLockFile::settleMs - age));
}

// True when the content is what QLockFile writes and names a holder on this machine:
// QLockFile has then judged that holder to be running (or it would have removed the file
// itself). A holder on another machine is judged by its lock alone.
bool namesItsHolder(const QString &path, const struct stat &info)
{
    if (info.st_size <= 0 || info.st_size > AbandonedLockFile::maxLockBytes)
        return false;
    qint64 pid = 0;
    QString hostname;
    QString application;
    if (!QLockFile(path).getLockInfo(&pid, &hostname, &application) || pid <= 0)
        return false;
    return hostname.isEmpty() || hostname == QSysInfo::machineHostName();
}

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A regular file: held while a running program keeps its lock on it (QLockFile's holder
// does for its whole run), or while its content names a running holder.
Outcome clearRegularFile(const QString &path, const QByteArray &name)
{
    letYoungFileSettle(name);
    struct stat before
    {
    };
    if (::lstat(name.constData(), &before) != 0)
        return errno == ENOENT ? Outcome::Gone : Outcome::NotRemovable;
    if (!S_ISREG(before.st_mode))
        return Outcome::Gone; // replaced meanwhile: looked at again
    if (namesItsHolder(path, before))
        return Outcome::Held;
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? Outcome::Gone : Outcome::NotRemovable;
    struct stat opened
    {
    };
    if (::fstat(fd, &opened) != 0 || !sameFile(opened, before)) {
        ::close(fd);
        return Outcome::Gone;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        ::close(fd);
        return held ? Outcome::Held : Outcome::NotRemovable;
    }
    // Removed while this lock is held, and only if the name still leads to this file: a
    // program that took over the name meanwhile keeps its own file.
    struct stat now
    {
    };
    Outcome outcome = Outcome::Gone;
    if (::lstat(name.constData(), &now) == 0 && sameFile(now, opened))
        outcome =
            ::unlink(name.constData()) == 0 || errno == ENOENT ? Outcome::Removed : Outcome::NotRemovable;
    ::close(fd);
    return outcome;
}

} // namespace

AbandonedLockFile::Outcome AbandonedLockFile::clear(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info
    {
    };
    if (::lstat(name.constData(), &info) != 0)
        return errno == ENOENT ? Outcome::Gone : Outcome::NotRemovable;
    if (S_ISLNK(info.st_mode)) // a holder never makes a link
        return ::unlink(name.constData()) == 0 || errno == ENOENT ? Outcome::Removed : Outcome::NotRemovable;
    if (S_ISDIR(info.st_mode))
        return ::rmdir(name.constData()) == 0 || errno == ENOENT ? Outcome::Removed : Outcome::NotRemovable;
    if (!S_ISREG(info.st_mode))
        return Outcome::NotRemovable;
    return clearRegularFile(path, name);
}

bool AbandonedLockFile::isRegularOrMissing(const QString &path)
{
    struct stat info
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return errno == ENOENT;
    return S_ISREG(info.st_mode);
}
