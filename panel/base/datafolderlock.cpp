#include "base/datafolderlock.h"

#include <QDir>
#include <QLockFile>

#include <memory>

namespace {

struct Lock
{
    std::unique_ptr<QLockFile> file;
    DataFolderLock::State state = DataFolderLock::State::Unavailable;
    bool taken = false;
};

Lock &processLock()
{
    static Lock lock;
    return lock;
}

} // namespace

DataFolderLock::State DataFolderLock::acquire(const QString &folder)
{
    Lock &lock = processLock();
    if (lock.taken)
        return lock.state;
    lock.taken = true;
    QDir().mkpath(folder);
    lock.file = std::make_unique<QLockFile>(QDir(folder).filePath(QLatin1String(lockFileName)));
    // Held for the whole run: only a holder that no longer runs makes the lock stale.
    lock.file->setStaleLockTime(0);
    if (lock.file->tryLock(0)) {
        lock.state = State::Held;
        return lock.state;
    }
    lock.state = lock.file->error() == QLockFile::LockFailedError ? State::HeldByOther : State::Unavailable;
    lock.file.reset();
    return lock.state;
}

DataFolderLock::State DataFolderLock::state()
{
    return processLock().state;
}

bool DataFolderLock::savesAllowed()
{
    return processLock().state != State::HeldByOther;
}
