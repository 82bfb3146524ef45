#include "base/storedfileroad.h"

#include "base/datafolderlock.h"
#include "base/storedfilenotice.h"

#include <collectiontojsonsaver.h>
#include <logger.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <cerrno>
#include <cstdio>
#include <mutex>

namespace {

using StoredFile::ReadStatus;

// ---- what the road remembers of each file ----------------------------------------------------

// The bytes this program last read or wrote at a path (their digest and size), or that nothing
// was there. A save compares the file on disk with it, so that one written meanwhile by another
// program (a second window on the same data folder that closed first) is told apart by its
// content, whatever its size, time stamps or inode say.
struct Seen
{
    bool present = false;
    qint64 size = 0;
    QByteArray digest;
};

struct Remembered
{
    Seen seen;
    bool leftAlone = false;
    QString failure; // why the last save failed
};

// Configurations are read on a worker thread, saved on the GUI thread.
std::mutex &memoryMutex()
{
    static std::mutex mutex;
    return mutex;
}

QHash<QString, Remembered> &memory()
{
    static QHash<QString, Remembered> files;
    return files;
}

QString keyOf(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

template <typename Change> void remember(const QString &path, Change change)
{
    std::lock_guard<std::mutex> lock(memoryMutex());
    change(memory()[keyOf(path)]);
}

Remembered recalled(const QString &path)
{
    std::lock_guard<std::mutex> lock(memoryMutex());
    return memory().value(keyOf(path));
}

QByteArray digestOf(const QByteArray &content)
{
    return QCryptographicHash::hash(content, QCryptographicHash::Sha256);
}

Seen seenAs(const QByteArray &content)
{
    return Seen{true, content.size(), digestOf(content)};
}

void rememberSeen(const QString &path, const Seen &seen)
{
    remember(path, [&](Remembered &file) { file.seen = seen; });
}

void rememberFailure(const QString &path, const QString &reason)
{
    remember(path, [&](Remembered &file) { file.failure = reason; });
    Logger::instance().info(QStringLiteral("File %1 not saved: %2").arg(path, reason));
}

// ---- what is on disk against what was seen ---------------------------------------------------

enum class Disk {
    AsSeen,    // what was seen is there
    Changed,   // something else is there, or it cannot be read to tell
    NotRegular // a FIFO, a device or a folder: no save replaces it anyway
};

// A path never read held nothing.
Disk compareWithSeen(const QString &path, const Seen &seen)
{
    QByteArray now;
    // Read no further than the size seen: a longer file differs already.
    switch (StoredFile::read(path, seen.size, now)) {
    case ReadStatus::Missing:
        return seen.present ? Disk::Changed : Disk::AsSeen;
    case ReadStatus::NotRegular:
        return Disk::NotRegular;
    case ReadStatus::TooLarge:
    case ReadStatus::ReadError:
        return Disk::Changed;
    case ReadStatus::Ok:
        break;
    }
    return seen.present && now.size() == seen.size && digestOf(now) == seen.digest ? Disk::AsSeen
                                                                                   : Disk::Changed;
}

// True when a regular file at path holds exactly content.
bool holds(const QString &path, const QByteArray &content)
{
    QByteArray now;
    return StoredFile::read(path, content.size(), now) == ReadStatus::Ok && now == content;
}

bool nothingAt(const QString &path)
{
    StoredFile::Identity ignored;
    return !StoredFile::identityOf(path, ignored);
}

// Moves from to the first free name of base, base.1, ...; never over anything that stands
// there. The new name; empty when it could not be moved.
QString moveToFreeName(const QString &from, const QString &base)
{
    return StoredFile::makeAtFreeName(base, [&](const QString &candidate) {
        switch (StoredFile::moveNoReplace(from, candidate)) {
        case StoredFile::Move::Moved:
            return StoredFile::NameTry::Made;
        case StoredFile::Move::Taken:
            return StoredFile::NameTry::Taken;
        case StoredFile::Move::Failed:
            break;
        }
        return StoredFile::NameTry::Failed;
    });
}

// What another program saved is never lost to a move of this one: put back under its name,
// or, where a third file stands there by now, beside it.
void putBack(const QString &moved, const QString &path)
{
    if (StoredFile::moveNoReplace(moved, path) == StoredFile::Move::Moved)
        return;
    const QString beside = moveToFreeName(moved, path + QLatin1String(StoredFileRoad::besideSuffix));
    Logger::instance().warning(
        QStringLiteral(
            "File %1 was saved by another program while this one changed it; that save is kept in %2")
            .arg(path, beside.isEmpty() ? moved : beside));
}

// ---- replacing in one step -------------------------------------------------------------------

enum class Replaced { Done, ChangedMeanwhile, Failed };

// Where the file system swaps no names: the file moved away in one rename and looked at there,
// then the new one given the name by a move that replaces nothing. The name stands empty for
// that moment.
Replaced replaceByMoves(const QString &temporary, const QString &path, const Seen &seen,
                        StoredFile::WriteError &error)
{
    const QString old = StoredFile::moveAway(path, StoredFileRoad::movedInfix, &error);
    if (old.isEmpty()) {
        QFile::remove(temporary);
        return nothingAt(path) ? Replaced::ChangedMeanwhile : Replaced::Failed;
    }
    if (compareWithSeen(old, seen) != Disk::AsSeen) {
        putBack(old, path);
        QFile::remove(temporary);
        return Replaced::ChangedMeanwhile;
    }
    switch (StoredFile::moveNoReplace(temporary, path, &error)) {
    case StoredFile::Move::Moved:
        QFile::remove(old);
        return Replaced::Done;
    case StoredFile::Move::Taken: // made by another program meanwhile, after the file seen
        QFile::remove(old);
        QFile::remove(temporary);
        return Replaced::ChangedMeanwhile;
    case StoredFile::Move::Failed:
        break;
    }
    putBack(old, path);
    QFile::remove(temporary);
    return Replaced::Failed;
}

// Gives path to the complete file temporary, in one step that checks that path still holds
// what the decision was made on: nothing (a move that refuses to replace), or the file as
// seen (the two names swapped, the file swapped out looked at, and swapped back when it is no
// longer what was seen). temporary is gone afterwards, whatever the answer.
Replaced replaceInOneStep(const QString &temporary, const QString &path, const Seen &seen,
                          StoredFile::WriteError &error)
{
    if (nothingAt(path)) {
        switch (StoredFile::moveNoReplace(temporary, path, &error)) {
        case StoredFile::Move::Moved:
            return Replaced::Done;
        case StoredFile::Move::Taken:
            QFile::remove(temporary);
            return Replaced::ChangedMeanwhile;
        case StoredFile::Move::Failed:
            break;
        }
        QFile::remove(temporary);
        return Replaced::Failed;
    }
    switch (StoredFile::exchange(temporary, path, &error)) {
    case StoredFile::Exchange::Exchanged:
        break;
    case StoredFile::Exchange::Unsupported:
        return replaceByMoves(temporary, path, seen, error);
    case StoredFile::Exchange::Failed:
        QFile::remove(temporary);
        return Replaced::Failed;
    }
    // temporary now names what stood at path a moment ago.
    if (compareWithSeen(temporary, seen) == Disk::AsSeen) {
        QFile::remove(temporary);
        return Replaced::Done;
    }
    if (StoredFile::exchange(temporary, path, &error) != StoredFile::Exchange::Exchanged) {
        putBack(temporary, path);
        return Replaced::Done;
    }
    QFile::remove(temporary);
    return Replaced::ChangedMeanwhile;
}

// ---- kept beside -----------------------------------------------------------------------------

std::mutex &keptMutex()
{
    static std::mutex mutex;
    return mutex;
}

QStringList &keptTexts()
{
    static QStringList texts;
    return texts;
}

// content written to a new file at the first free name of base, base.1, ...; a file there that
// holds content already was kept before (by an earlier save, or an earlier start) and is used
// again. made tells whether a new file was written.
QString writeAtFreeName(const QString &base, const QByteArray &content, bool &made)
{
    made = false;
    return StoredFile::makeAtFreeName(base, [&](const QString &candidate) {
        const StoredFile::NameTry tried = StoredFile::writeNewFile(candidate, content);
        made = tried == StoredFile::NameTry::Made;
        if (tried != StoredFile::NameTry::Taken)
            return tried;
        return !QFileInfo(candidate).isSymLink() && holds(candidate, content) ? StoredFile::NameTry::Ours
                                                                              : StoredFile::NameTry::Taken;
    });
}

} // namespace

// ---- reading -------------------------------------------------------------------------------------

StoredFileRoad::Reading StoredFileRoad::look(const QString &path, qint64 maxBytes)
{
    Reading reading;
    reading.path = path;
    reading.status = StoredFile::read(path, maxBytes, reading.bytes, &reading.identity);
    return reading;
}

StoredFileRoad::Reading StoredFileRoad::read(const QString &path, qint64 maxBytes)
{
    const Reading reading = look(path, maxBytes);
    // What a later save compares the file with: another window may write it meanwhile.
    const Seen seen = reading.status == ReadStatus::Ok ? seenAs(reading.bytes) : Seen();
    remember(path, [&](Remembered &file) { file = Remembered{seen, false, QString()}; });
    return reading;
}

// ---- what a file that cannot be used whole becomes ---------------------------------------------

QString StoredFileRoad::setAside(const Reading &reading)
{
    const QString &path = reading.path;
    const bool damaged = reading.status == ReadStatus::Ok || reading.status == ReadStatus::TooLarge;
    StoredFile::Identity now;
    // Only the regular file that was read moves: not a link that led to it.
    const QString moved = damaged && StoredFile::identityOf(path, now) && now == reading.identity
                              ? StoredFile::moveAway(path, movedInfix)
                              : QString();
    StoredFile::Identity movedIdentity;
    QString keptAs;
    // Another program may have saved the file between its reading and the move: its save goes
    // back under its name, and the file stays as that program left it.
    if (!moved.isEmpty() && StoredFile::identityOf(moved, movedIdentity) && movedIdentity == reading.identity)
        keptAs = moveToFreeName(moved, path + QLatin1String(damagedSuffix));
    if (!moved.isEmpty() && keptAs.isEmpty())
        putBack(moved, path);
    if (keptAs.isEmpty())
        leaveAlone(path);
    else
        rememberSeen(path, Seen());
    return keptAs;
}

QString StoredFileRoad::keepAsRead(const Reading &reading)
{
    bool made = false;
    const QString keptAs =
        reading.status == ReadStatus::Ok
            ? writeAtFreeName(reading.path + QLatin1String(damagedSuffix), reading.bytes, made)
            : QString();
    if (keptAs.isEmpty())
        leaveAlone(reading.path);
    return keptAs;
}

void StoredFileRoad::leaveAlone(const QString &path)
{
    remember(path, [](Remembered &file) { file.leftAlone = true; });
}

bool StoredFileRoad::isLeftAlone(const QString &path)
{
    return recalled(path).leftAlone;
}

// ---- saving ----------------------------------------------------------------------------------------

StoredFileRoad::Decision StoredFileRoad::decide(const QString &path, const QByteArray &content,
                                                const std::function<bool()> &ownChanges)
{
    // The folder is another window's: its files stay as they are, whatever they hold.
    if (DataFolderLock::keepsChangesBeside())
        return holds(path, content) || !ownChanges() ? Decision::Skip : Decision::KeepBeside;
    switch (compareWithSeen(path, recalled(path).seen)) {
    case Disk::NotRegular: // the save's own checks refuse it and say so
        return Decision::Write;
    case Disk::AsSeen:
        return !DataFolderLock::takenLate() || ownChanges() ? Decision::Write : Decision::Skip;
    case Disk::Changed:
        break;
    }
    // Removed behind the back of the window that holds the folder since its start: writing
    // it again replaces nothing. A window that took the folder late would bring back a file
    // the other one removed (renamed, emptied).
    if (!DataFolderLock::takenLate() && nothingAt(path))
        return Decision::Write;
    if (holds(path, content) || !ownChanges())
        return Decision::Skip;
    return Decision::KeepBeside;
}

StoredFileRoad::Outcome StoredFileRoad::save(const QString &path, const QByteArray &content, qint64 maxBytes,
                                             const std::function<bool()> &ownChanges)
{
    if (isLeftAlone(path)) {
        rememberFailure(path, StoredFileNotice::leftAloneReason());
        return Outcome::LeftAlone;
    }
    remember(path, [](Remembered &file) { file.failure.clear(); });
    if (content.size() > maxBytes) {
        rememberFailure(path, StoredFileNotice::tooLargeToSave(maxBytes));
        return Outcome::NotWritten;
    }
    // A second decision follows a file written by another program between the first one and
    // the replacement; more would mean a program writing the file without end.
    constexpr int decisions = 3;
    for (int i = 0; i < decisions; ++i) {
        switch (decide(path, content, ownChanges)) {
        case Decision::Skip:
            return Outcome::Skipped;
        case Decision::KeepBeside:
            if (!keepBeside(path, content).isEmpty())
                return Outcome::KeptBeside;
            rememberFailure(path, StoredFileNotice::notKeptBesideReason());
            return Outcome::NotKept;
        case Decision::Write:
            break;
        }
        if (!StoredFile::isReplaceable(path)) {
            rememberFailure(path, StoredFileNotice::reason(ReadStatus::NotRegular));
            return Outcome::NotWritten;
        }
        StoredFile::WriteError error = StoredFile::WriteError::None;
        const QString temporary = StoredFile::writeBeside(path, savingInfix, content, &error);
        if (temporary.isEmpty()) {
            rememberFailure(path, StoredFileNotice::writeReason(error));
            return Outcome::NotWritten;
        }
        switch (replaceInOneStep(temporary, path, recalled(path).seen, error)) {
        case Replaced::Done:
            rememberSeen(path, seenAs(content));
            return Outcome::Written;
        case Replaced::Failed:
            rememberFailure(path, StoredFileNotice::writeReason(error));
            return Outcome::NotWritten;
        case Replaced::ChangedMeanwhile:
            break;
        }
    }
    rememberFailure(path, StoredFileNotice::notKeptBesideReason());
    return Outcome::NotKept;
}

StoredFileRoad::Outcome StoredFileRoad::saveJson(const QString &path, const QJsonObject &document,
                                                 qint64 maxBytes, const std::function<bool()> &ownChanges)
{
    CollectionToJsonSaver saver(path);
    saver.setMaxBytes(maxBytes); // never a file the next start refuses
    const QByteArray bytes = saver.documentOf(document);
    if (bytes.isEmpty() && !isLeftAlone(path)) {
        rememberFailure(path, StoredFileNotice::tooLargeToSave(maxBytes));
        return Outcome::NotWritten;
    }
    return save(path, bytes, maxBytes, ownChanges);
}

bool StoredFileRoad::succeeded(Outcome outcome)
{
    return outcome != Outcome::NotKept && outcome != Outcome::NotWritten;
}

QString StoredFileRoad::failureOf(const QString &path)
{
    return recalled(path).failure;
}

void StoredFileRoad::refuseSave(const QString &path, const QString &reason)
{
    rememberFailure(path, reason);
}

bool StoredFileRoad::removeAsSeen(const QString &path)
{
    const Remembered file = recalled(path);
    if (file.leftAlone)
        return true;
    const Seen seen = file.seen;
    if (nothingAt(path)) {
        rememberSeen(path, Seen());
        return true;
    }
    if (compareWithSeen(path, seen) != Disk::AsSeen)
        return true; // saved by another window since this one read it: that save stays
    // Moved away first and looked at where nothing else writes: a save renamed over the name
    // in the meantime is not what gets removed.
    const QString moved = StoredFile::moveAway(path, movedInfix);
    if (moved.isEmpty())
        return nothingAt(path);
    if (compareWithSeen(moved, seen) == Disk::AsSeen) {
        QFile::remove(moved);
        rememberSeen(path, Seen());
        return true;
    }
    putBack(moved, path);
    return true;
}

// ---- kept beside -----------------------------------------------------------------------------------

QString StoredFileRoad::keepBeside(const QString &path, const QByteArray &content)
{
    bool made = false;
    const QString name = writeAtFreeName(path + QLatin1String(besideSuffix), content, made);
    if (made) {
        const QString text = keptBesideText(path, name);
        Logger::instance().warning(text);
        std::lock_guard<std::mutex> lock(keptMutex());
        keptTexts().append(text);
    }
    return name;
}

QString StoredFileRoad::keptBesideText(const QString &file, const QString &keptAs)
{
    const QString text =
        DataFolderLock::keepsChangesBeside()
            ? QCoreApplication::translate(
                  "StoredFileRoad", "File %1 belongs to the window that uses the data folder: it stays as "
                                    "it is, and the changes of this window are kept in %2.")
            : QCoreApplication::translate(
                  "StoredFileRoad", "File %1 was saved by another window after this one read it: it stays "
                                    "as it is, and the changes of this window are kept in %2.");
    return text.arg(QDir::toNativeSeparators(file), QDir::toNativeSeparators(keptAs));
}

QStringList StoredFileRoad::takeKeptTexts()
{
    std::lock_guard<std::mutex> lock(keptMutex());
    QStringList texts;
    texts.swap(keptTexts());
    return texts;
}
