/*
 * Carries the GUI's reads and saves to storedRoad and back: paths and bytes are converted on the
 * way in, results and outcomes on the way out. A read clears the reason remembered for its path;
 * the result of a save goes through outcomeOf, which records or clears that reason and announces a
 * copy newly kept beside. The reasons and the announced texts are tables shared by the whole
 * program, each behind its own mutex. The texts gather until takeKeptTexts hands them over.
 */
#include "base/storedfileroad.h"

#include "base/datafolderlock.h"
#include "base/storedfilenotice.h"

#include <collectiontojsonsaver.h>
#include <logger.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <mutex>

namespace {

using StoredFile::bytesOf;
using StoredFile::nameOf;
using StoredFile::pathOf;

// ---- why the last save of each file failed ---------------------------------------------------

// Configurations are read on a worker thread, saved on the GUI thread.
std::mutex &failureMutex()
{
    // Made on first use, so it exists even when code run while statics are still being made gets
    // here.
    static std::mutex mutex;
    return mutex;
}

// Returns the bare table: the caller holds failureMutex() for as long as it uses the reference.
QHash<QString, QString> &failures()
{
    static QHash<QString, QString> reasons;
    return reasons;
}

// Brings different spellings of a path to one entry: with /data as the current folder,
// "x/../b.json" and "/data/b.json" both give "/data/b.json". Symbolic links are not resolved, so a
// file reached through a link has an entry of its own.
QString keyOf(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// An empty reason means no failure and drops the entry, which is how a later read or a good save
// clears an old one. The lock covers the table alone; the logger is called after it is released.
void rememberFailure(const QString &path, const QString &reason)
{
    {
        std::lock_guard<std::mutex> lock(failureMutex());
        if (reason.isEmpty())
            failures().remove(keyOf(path));
        else
            failures().insert(keyOf(path), reason);
    }
    if (!reason.isEmpty())
        Logger::instance().info(QStringLiteral("File %1 not saved: %2").arg(path, reason));
}

// The text is empty for Failure::None, and rememberFailure relies on that to clear the entry. Only
// a failed write looks at saved.error.
QString reasonOf(const storedRoad::Saved &saved, qint64 maxBytes)
{
    switch (saved.failure) {
    case storedRoad::Failure::None:
        break;
    case storedRoad::Failure::LeftAlone:
        return StoredFileNotice::leftAloneReason();
    case storedRoad::Failure::TooLarge:
        return StoredFileNotice::tooLargeToSave(maxBytes);
    case storedRoad::Failure::NotRegular:
        return StoredFileNotice::reason(StoredFile::ReadStatus::NotRegular);
    case storedRoad::Failure::NotKept:
        return StoredFileNotice::notKeptBesideReason();
    case storedRoad::Failure::Write:
        return StoredFileNotice::writeReason(saved.error);
    }
    return QString();
}

// ---- what the window stands as to the data folder ------------------------------------------

storedRoad::SaveRules folderRules()
{
    storedRoad::SaveRules rules;
    // Keeping beside is asked first and so wins over a late lock. The rules are built anew for
    // each decision and save, so a change in the folder's standing counts from the next call.
    rules.standing = DataFolderLock::keepsChangesBeside() ? storedRoad::Standing::KeepsBeside
                     : DataFolderLock::takenLate()        ? storedRoad::Standing::TookLate
                                                          : storedRoad::Standing::Holds;
    return rules;
}

// ---- kept beside -----------------------------------------------------------------------------

std::mutex &keptMutex()
{
    static std::mutex mutex;
    return mutex;
}

// As with failures(), the caller holds the mutex, here keptMutex(), while using the list.
QStringList &keptTexts()
{
    static QStringList texts;
    return texts;
}

void tellKeptBeside(const QString &path, const QString &keptAs)
{
    const QString text = StoredFileRoad::keptBesideText(path, keptAs);
    Logger::instance().warning(text);
    std::lock_guard<std::mutex> lock(keptMutex());
    keptTexts().append(text);
}

// What the road does on its own (another program's save put back beside its file) goes to the
// terminal and the log.
const bool roadWarningsLogged = [] {
    // Runs as the initialiser of the constant, so the sink is set without anyone having to call
    // for it.
    storedRoad::setWarningSink(
        [](const std::string &text) { Logger::instance().warning(QString::fromStdString(text)); });
    return true;
}();

StoredFileRoad::Outcome outcomeOf(const QString &path, const storedRoad::Saved &saved, qint64 maxBytes)
{
    // Recorded before the outcome is looked at, so every result passes here: one without a failure
    // also wipes the reason left by an earlier save.
    rememberFailure(path, reasonOf(saved, maxBytes));
    switch (saved.outcome) {
    case storedRoad::Outcome::Written:
        return StoredFileRoad::Outcome::Written;
    case storedRoad::Outcome::Skipped:
        return StoredFileRoad::Outcome::Skipped;
    case storedRoad::Outcome::KeptBeside:
        // The outcome is KeptBeside either way, but the operator is told only when keptNow is set,
        // so a copy that was not made by this save brings no second message.
        if (saved.keptNow)
            tellKeptBeside(path, pathOf(saved.keptAs));
        return StoredFileRoad::Outcome::KeptBeside;
    case storedRoad::Outcome::LeftAlone:
        return StoredFileRoad::Outcome::LeftAlone;
    case storedRoad::Outcome::NotKept:
    case storedRoad::Outcome::Changed: // never with the rules of the GUI's files
        // Mapped to a failure, so that succeeded() cannot report such changes as saved.
        return StoredFileRoad::Outcome::NotKept;
    case storedRoad::Outcome::NotWritten:
        break;
    }
    return StoredFileRoad::Outcome::NotWritten;
}

} // namespace

// ---- reading -------------------------------------------------------------------------------------

namespace {

// The path is the caller's own text, not the road's name converted back, so it compares equal to
// what the caller passed.
StoredFileRoad::Reading inQtForm(const storedRoad::Reading &reading, const QString &path)
{
    StoredFileRoad::Reading converted;
    converted.path = path;
    converted.status = reading.status;
    converted.bytes = bytesOf(reading.bytes);
    converted.identity = reading.identity;
    return converted;
}

// The way back for setAside and keepAsRead. The identity goes along unchanged, since it ties the
// step to the file that was met; pass a Reading as it was received.
storedRoad::Reading inRoadForm(const StoredFileRoad::Reading &reading)
{
    storedRoad::Reading converted;
    converted.path = nameOf(reading.path);
    converted.status = reading.status;
    converted.bytes = bytesOf(reading.bytes);
    converted.identity = reading.identity;
    return converted;
}

// A negative limit becomes 0. Cast directly, -1 would turn into 18446744073709551615 and lift the
// limit altogether.
std::uint64_t bound(qint64 maxBytes)
{
    return static_cast<std::uint64_t>(std::max<qint64>(maxBytes, 0));
}

} // namespace

// Unlike read, leaves the remembered failure of the path as it is.
StoredFileRoad::Reading StoredFileRoad::look(const QString &path, qint64 maxBytes)
{
    return inQtForm(storedRoad::look(nameOf(path), bound(maxBytes)), path);
}

StoredFileRoad::Reading StoredFileRoad::read(const QString &path, qint64 maxBytes)
{
    // A fresh read starts the path over: the reason of an earlier save no longer applies. How the
    // read itself went is told by the status alone, not by failureOf.
    rememberFailure(path, QString());
    return inQtForm(storedRoad::read(nameOf(path), bound(maxBytes)), path);
}

// ---- what a file that cannot be used whole becomes ---------------------------------------------

QString StoredFileRoad::setAside(const Reading &reading)
{
    return pathOf(storedRoad::setAside(inRoadForm(reading)));
}

QString StoredFileRoad::keepAsRead(const Reading &reading)
{
    return pathOf(storedRoad::keepAsRead(inRoadForm(reading)));
}

void StoredFileRoad::leaveAlone(const QString &path)
{
    storedRoad::leaveAlone(nameOf(path));
}

bool StoredFileRoad::isLeftAlone(const QString &path)
{
    return storedRoad::isLeftAlone(nameOf(path));
}

// ---- saving ----------------------------------------------------------------------------------------

StoredFileRoad::Decision StoredFileRoad::decide(const QString &path, const QByteArray &content,
                                                const std::function<bool()> &ownChanges)
{
    // Uses the same folder rules as save. Nothing is recorded here, so asking for a decision
    // leaves failureOf unchanged.
    switch (storedRoad::decide(nameOf(path), bytesOf(content), ownChanges, folderRules())) {
    case storedRoad::Decision::Write:
        return Decision::Write;
    case storedRoad::Decision::Skip:
        return Decision::Skip;
    case storedRoad::Decision::KeepBeside:
    case storedRoad::Decision::Changed:
        break;
    }
    return Decision::KeepBeside;
}

StoredFileRoad::Outcome StoredFileRoad::save(const QString &path, const QByteArray &content, qint64 maxBytes,
                                             const std::function<bool()> &ownChanges)
{
    // The limit goes in twice: clamped for the road's check, and as given for the text of a
    // refusal.
    return outcomeOf(
        path, storedRoad::save(nameOf(path), bytesOf(content), bound(maxBytes), ownChanges, folderRules()),
        maxBytes);
}

StoredFileRoad::Outcome StoredFileRoad::saveJson(const QString &path, const QJsonObject &document,
                                                 qint64 maxBytes, const std::function<bool()> &ownChanges)
{
    CollectionToJsonSaver saver(path);
    saver.setMaxBytes(maxBytes); // never a file the next start refuses
    const QByteArray bytes = saver.documentOf(document);
    // Empty bytes mean that no form of the document fitted the limit. For a file left alone that
    // is not reported as a matter of size: the call goes on to save, and the road's answer stands.
    if (bytes.isEmpty() && !isLeftAlone(path)) {
        rememberFailure(path, StoredFileNotice::tooLargeToSave(maxBytes));
        return Outcome::NotWritten;
    }
    return save(path, bytes, maxBytes, ownChanges);
}

StoredFileRoad::Outcome StoredFileRoad::replaceAsItStands(const QString &path, const QByteArray &content,
                                                          qint64 maxBytes, QString *keptAs)
{
    // Neither ownChanges nor the folder rules are passed, so they have no part in this save.
    const storedRoad::Saved saved =
        storedRoad::replaceAsItStands(nameOf(path), bytesOf(content), bound(maxBytes));
    // Set on every call, whatever the outcome, so a name from an earlier call does not linger in
    // the caller's variable.
    if (keptAs)
        *keptAs = pathOf(saved.keptAs);
    return outcomeOf(path, saved, maxBytes);
}

// A skipped save and a file left alone count as success too, though nothing was written; a caller
// that must tell them apart looks at the outcome itself.
bool StoredFileRoad::succeeded(Outcome outcome)
{
    return outcome != Outcome::NotKept && outcome != Outcome::NotWritten;
}

QString StoredFileRoad::failureOf(const QString &path)
{
    // A path without an entry gives an empty text, and asking adds none.
    std::lock_guard<std::mutex> lock(failureMutex());
    return failures().value(keyOf(path));
}

// The reason stays until the next read or save of the path replaces or clears it.
void StoredFileRoad::refuseSave(const QString &path, const QString &reason)
{
    rememberFailure(path, reason);
}

bool StoredFileRoad::removeAsSeen(const QString &path)
{
    return storedRoad::removeAsSeen(nameOf(path));
}

// ---- kept beside -----------------------------------------------------------------------------------

QString StoredFileRoad::keepBeside(const QString &path, const QByteArray &content)
{
    bool made = false;
    const QString name = pathOf(storedRoad::keepBeside(nameOf(path), bytesOf(content), &made));
    // Follows the flag rather than the name: a name may come back without a new file having been
    // made.
    if (made)
        tellKeptBeside(path, name);
    return name;
}

// The wording depends on the folder's standing at the time of the call, so the text is built when
// the copy is made and stored ready, not rebuilt at the close.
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
    // Both names go in with one call. With chained calls, a file named "a%2.json" would have its
    // own "%2" replaced by the second name.
    return text.arg(QDir::toNativeSeparators(file), QDir::toNativeSeparators(keptAs));
}

QStringList StoredFileRoad::takeKeptTexts()
{
    std::lock_guard<std::mutex> lock(keptMutex());
    QStringList texts;
    // The swap empties the shared list and takes its texts in one step under the lock, so a text
    // added by another thread goes either to this call or to the next.
    texts.swap(keptTexts());
    return texts;
}
