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
    bool late = false;
    bool beside = false;
};

Lock &processLock()
{
    static Lock lock;
    return lock;
}

// Takes the lock file at path, or tells who keeps it.
DataFolderLock::State take(QLockFile &file, const QString &path)
{
    using State = DataFolderLock::State;
    for (int attempt = 0; attempt < maxTakeOverAttempts; ++attempt) {
        // QLockFile is given a free name only. On a file that exists it reads the content and,
        // when that names a process that has ended, its own companion "<lock>.rmlock" by name,
        // which blocks for good on a FIFO standing there. What exists is looked at here instead,
        // without reading anything but the lock file itself.
        if (AbandonedLockFile::isMissing(path)) {
            if (file.tryLock(0))
                return State::Held;
            if (file.error() != QLockFile::LockFailedError)
                return State::Unavailable;
        }
        switch (AbandonedLockFile::clear(path)) {
        case AbandonedLockFile::Outcome::Gone:
        case AbandonedLockFile::Outcome::Removed:
            continue;
        case AbandonedLockFile::Outcome::Held:
            return State::HeldByOther;
        case AbandonedLockFile::Outcome::NotRemovable:
            return State::Blocked;
        }
    }
    // Made anew at every look: others are starting on the folder.
    return State::HeldByOther;
}

DataFolderLock::State hold(Lock &lock)
{
    lock.file = std::make_unique<QLockFile>(lock.path);
    // Held for the whole run: only a holder that no longer runs makes the lock stale.
    lock.file->setStaleLockTime(0);
    const DataFolderLock::State state = take(*lock.file, lock.path);
    if (state != DataFolderLock::State::Held)
        lock.file.reset();
    return state;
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
    if (lock.taken && lock.state == State::HeldByOther) {
        lock.state = hold(lock);
        lock.late = lock.state != State::HeldByOther;
    }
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
    return mayReplaceFiles() || keepsChangesBeside();
}

bool DataFolderLock::mayReplaceFiles()
{
    return processLock().state != State::HeldByOther;
}

bool DataFolderLock::takenLate()
{
    return processLock().late;
}

void DataFolderLock::keepChangesBeside()
{
    Lock &lock = processLock();
    lock.beside = lock.state == State::HeldByOther;
}

bool DataFolderLock::keepsChangesBeside()
{
    const Lock &lock = processLock();
    return lock.beside && lock.state == State::HeldByOther;
}
