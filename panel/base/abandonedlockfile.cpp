#include "base/abandonedlockfile.h"

#include "base/fileage.h"

#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>
#include <QThread>

#include <cerrno>
#include <climits>
#include <csignal>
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

enum class TextSays { Nothing, RunningHolder, NoRunningHolder };

// What QLockFile's content says of its holder, for a file system where no OS lock can be
// tested. A holder on another machine cannot be looked at and counts as running; on this
// one, the process id must belong to a running program of the name written (a reused id,
// this program's own included, does not).
TextSays holderByText(const QString &path, const struct stat &info)
{
    if (info.st_size <= 0 || info.st_size > AbandonedLockFile::maxLockBytes)
        return TextSays::Nothing;
    qint64 pid = 0;
    QString hostname;
    QString application;
    if (!QLockFile(path).getLockInfo(&pid, &hostname, &application) || pid <= 0)
        return TextSays::Nothing;
    if (!hostname.isEmpty() && hostname != QSysInfo::machineHostName())
        return TextSays::RunningHolder;
    return AbandonedLockFile::runsAs(pid, application) ? TextSays::RunningHolder : TextSays::NoRunningHolder;
}

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Removes the file at name while it still is the one opened: a program that took over the
// name meanwhile keeps its own file.
Outcome removeIfStill(const QByteArray &name, const struct stat &opened)
{
    struct stat now
    {
    };
    if (::lstat(name.constData(), &now) != 0 || !sameFile(now, opened))
        return Outcome::Gone;
    return ::unlink(name.constData()) == 0 || errno == ENOENT ? Outcome::Removed : Outcome::NotRemovable;
}

// Where no OS lock can be tested (flock refused with anything but "held", as on some
// network file systems), the content alone tells whether a running holder keeps the file.
Outcome clearByText(const QString &path, const QByteArray &name, const struct stat &opened)
{
    switch (holderByText(path, opened)) {
    case TextSays::RunningHolder:
        return Outcome::Held;
    case TextSays::NoRunningHolder:
        return removeIfStill(name, opened);
    case TextSays::Nothing:
        break;
    }
    return Outcome::NotRemovable;
}

// A regular file: held while a running program keeps its OS lock on it. QLockFile's holder
// takes that lock right after creating the file and keeps it for its whole run, so on a
// local file system the lock decides, whatever the content names: a process id reused
// after a kill -9 (as in a container, where the next start gets the same one) or a lock
// copied from another home names a running program that holds nothing.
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
    Outcome outcome = Outcome::Held;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        outcome = removeIfStill(name, opened); // while this lock is held
    else if (errno != EWOULDBLOCK)
        outcome = clearByText(path, name, opened);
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

bool AbandonedLockFile::isMissing(const QString &path)
{
    struct stat info
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &info) != 0 && errno == ENOENT;
}

bool AbandonedLockFile::runsAs(qint64 pid, const QString &application)
{
    if (pid <= 0 || pid > INT_MAX || pid == ::getpid())
        return false;
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
        return false;
    char program[PATH_MAX];
    const QByteArray link = "/proc/" + QByteArray::number(pid) + "/exe";
    const ssize_t length = ::readlink(link.constData(), program, sizeof program - 1);
    if (length <= 0)
        return true; // another user's: it may be the holder
    QByteArray target(program, static_cast<int>(length));
    const QByteArray deleted(" (deleted)"); // a program file replaced while it runs
    if (target.endsWith(deleted))
        target.chop(deleted.size());
    return QFileInfo(QFile::decodeName(target)).fileName() == QFileInfo(application).fileName();
}
