/*
 * Keeps a process-wide table from file path to the size and SHA-256 digest last seen there, and
 * checks files on disk against it. Recording overwrites the entry for a path, and comparing takes
 * a copy of it before reading the disk. The mutex guards only the table, so file reads and hashing
 * run outside the lock.
 */
#include "base/filebaseline.h"

#include <storedfile.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <mutex>

namespace {

struct Seen
{
    // The defaults stand for "nothing was there", which is what recordMissing stores.
    bool present = false;
    qint64 size = 0;
    QByteArray digest;
};

QByteArray digestOf(const QByteArray &content)
{
    return QCryptographicHash::hash(content, QCryptographicHash::Sha256);
}

// Configurations are read on a worker thread, saved on the GUI thread.
std::mutex &seenMutex()
{
    static std::mutex mutex;
    return mutex;
}

QHash<QString, Seen> &seenFiles()
{
    static QHash<QString, Seen> files;
    return files;
}

QString keyOf(const QString &path)
{
    // Spellings of one path share an entry: /data/a/../b and /data/b both give /data/b. Symbolic
    // links are not resolved.
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

void store(const QString &path, const Seen &seen)
{
    std::lock_guard<std::mutex> lock(seenMutex());
    seenFiles().insert(keyOf(path), seen);
}

Seen lookUp(const QString &path)
{
    std::lock_guard<std::mutex> lock(seenMutex());
    // A path without an entry yields a default Seen, the same as one recorded missing.
    return seenFiles().value(keyOf(path));
}

} // namespace

void FileBaseline::record(const QString &path, const QByteArray &content)
{
    store(path, Seen{true, content.size(), digestOf(content)});
}

void FileBaseline::recordMissing(const QString &path)
{
    store(path, Seen());
}

FileBaseline::Disk FileBaseline::compare(const QString &path)
{
    const Seen seen = lookUp(path);
    QByteArray now;
    // Read no further than the recorded size: a longer file differs already.
    switch (StoredFile::read(path, seen.size, now)) {
    case StoredFile::ReadStatus::Missing:
        return seen.present ? Disk::Changed : Disk::AsSeen;
    case StoredFile::ReadStatus::NotRegular:
        return Disk::NotRegular;
    case StoredFile::ReadStatus::TooLarge:
    case StoredFile::ReadStatus::ReadError:
        return Disk::Changed;
    case StoredFile::ReadStatus::Ok:
        break;
    }
    // The cheap tests come first, so the digest is computed only when the sizes match. An empty
    // file where nothing was recorded is Changed, because present is false.
    return seen.present && now.size() == seen.size && digestOf(now) == seen.digest ? Disk::AsSeen
                                                                                   : Disk::Changed;
}

bool FileBaseline::holds(const QString &path, const QByteArray &content)
{
    QByteArray now;
    return StoredFile::read(path, content.size(), now) == StoredFile::ReadStatus::Ok && now == content;
}
