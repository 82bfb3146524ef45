#include "base/datafolderlock.h"

#include "base/abandonedlockfile.h"

#include <QDir>
#include <QLockFile>

#include <memory>

namespace {

// Programs that keep making the file between two looks leave it to them.
constexpr int maxTakeOverAttempts = 3;

struct Lock
{
    std::unique_ptr<QLockFile> file;
    QString path;
    DataFolderLock::State state = DataFolderLock::State::Unavailable;
    bool taken = false;
};

Lock &processLock()
{
    static Lock lock;
    return lock;
}

DataFolderLock::State hold(Lock &lock)
{
    using State = DataFolderLock::State;
    lock.file = std::make_unique<QLockFile>(lock.path);
    // Held for the whole run: only a holder that no longer runs makes the lock stale.
    lock.file->setStaleLockTime(0);
    for (int attempt = 0; attempt < maxTakeOverAttempts; ++attempt) {
        // QLockFile reads what stands at the path: anything but a regular file (a FIFO
        // would block it) is looked at first.
        if (AbandonedLockFile::isRegularOrMissing(lock.path)) {
            if (lock.file->tryLock(0))
                return State::Held;
            if (lock.file->error() != QLockFile::LockFailedError) {
                lock.file.reset();
                return State::Unavailable;
            }
        }
        switch (AbandonedLockFile::clear(lock.path)) {
        case AbandonedLockFile::Outcome::Gone:
        case AbandonedLockFile::Outcome::Removed:
            continue;
        case AbandonedLockFile::Outcome::Held:
            lock.file.reset();
            return State::HeldByOther;
        case AbandonedLockFile::Outcome::NotRemovable:
            lock.file.reset();
            return State::Blocked;
        }
    }
    // Made anew at every look: others are starting on the folder.
    lock.file.reset();
    return State::HeldByOther;
}

} // namespace

DataFolderLock::State DataFolderLock::acquire(const QString &folder)
{
    Lock &lock = processLock();
    if (lock.taken)
        return lock.state;
    lock.taken = true;
    QDir().mkpath(folder);
    lock.path = QDir(folder).filePath(QLatin1String(lockFileName));
    lock.state = hold(lock);
    return lock.state;
}

DataFolderLock::State DataFolderLock::tryAgain()
{
    Lock &lock = processLock();
    if (lock.taken && lock.state == State::HeldByOther)
        lock.state = hold(lock);
    return lock.state;
}

DataFolderLock::State DataFolderLock::state()
{
    return processLock().state;
}

QString DataFolderLock::lockFilePath()
{
    return processLock().path;
}

bool DataFolderLock::savesAllowed()
{
    return processLock().state != State::HeldByOther;
}
