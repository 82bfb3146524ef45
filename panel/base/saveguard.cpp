#include "base/saveguard.h"

#include "base/datafolderlock.h"
#include "base/filebaseline.h"

#include <atomicfile.h>
#include <logger.h>
#include <storedfile.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace {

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

bool writeAll(int fd, const QByteArray &content)
{
    const char *data = content.constData();
    qint64 left = content.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        left -= written;
    }
    return ::fsync(fd) == 0;
}

// Made by this call alone (O_EXCL, which never follows a link either) and written whole;
// false when the name is taken or the write failed (nothing is left behind then).
bool writeNewFile(const QString &name, const QByteArray &content, bool &taken)
{
    const QByteArray encoded = QFile::encodeName(name);
    const int fd = ::open(encoded.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    taken = fd < 0 && errno == EEXIST;
    if (fd < 0)
        return false;
    const bool written = writeAll(fd, content);
    if (::close(fd) != 0 || !written) {
        ::unlink(encoded.constData());
        return false;
    }
    return true;
}

} // namespace

SaveGuard::Decision SaveGuard::decide(const QString &path, const QByteArray &content, bool ownChanges)
{
    return decide(path, content, [ownChanges] { return ownChanges; });
}

SaveGuard::Decision SaveGuard::decide(const QString &path, const QByteArray &content,
                                      const std::function<bool()> &ownChanges)
{
    switch (FileBaseline::compare(path)) {
    case FileBaseline::Disk::NotRegular: // the save's own checks refuse it and say so
        return Decision::Write;
    case FileBaseline::Disk::AsSeen:
        return !DataFolderLock::takenLate() || ownChanges() ? Decision::Write : Decision::Skip;
    case FileBaseline::Disk::Changed:
        break;
    }
    // Removed behind the back of the window that holds the folder since its start: writing
    // it again replaces nothing. A window that took the folder late would bring back a file
    // the other one removed (renamed, emptied).
    if (!DataFolderLock::takenLate() && !QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return Decision::Write;
    if (FileBaseline::holds(path, content) || !ownChanges())
        return Decision::Skip;
    return Decision::KeepBeside;
}

SaveGuard::Outcome SaveGuard::write(const QString &path, const QByteArray &content,
                                    const std::function<bool()> &ownChanges,
                                    const std::function<bool()> &replace)
{
    switch (decide(path, content, ownChanges)) {
    case Decision::Skip:
        return Outcome::Skipped;
    case Decision::KeepBeside:
        return keepBeside(path, content).isEmpty() ? Outcome::NotKept : Outcome::KeptBeside;
    case Decision::Write:
        break;
    }
    // The new file is complete before the old one goes, so a failed save loses nothing.
    if (!(replace ? replace() : AtomicFile::write(path, content)))
        return Outcome::NotWritten;
    FileBaseline::record(path, content);
    return Outcome::Written;
}

bool SaveGuard::succeeded(Outcome outcome)
{
    return outcome != Outcome::NotKept && outcome != Outcome::NotWritten;
}

QString SaveGuard::keepBeside(const QString &path, const QByteArray &content)
{
    bool made = false;
    const QString name =
        StoredFile::makeAtFreeName(path + QLatin1String(besideSuffix), [&](const QString &candidate) {
            bool taken = false;
            made = writeNewFile(candidate, content, taken);
            if (made)
                return StoredFile::NameTry::Made;
            if (!taken)
                return StoredFile::NameTry::Failed;
            // Kept there by an earlier save of this window (a switch away and the close): once
            // is enough, and it has been told.
            return !QFileInfo(candidate).isSymLink() && FileBaseline::holds(candidate, content)
                       ? StoredFile::NameTry::Ours
                       : StoredFile::NameTry::Taken;
        });
    if (made) {
        const QString text = keptBesideText(path, name);
        Logger::instance().warning(text);
        std::lock_guard<std::mutex> lock(keptMutex());
        keptTexts().append(text);
    } else if (name.isEmpty()) {
        Logger::instance().warning(
            QStringLiteral(
                "File %1 changed on disk since it was read; the changes of this window could not be "
                "kept beside it")
                .arg(path));
    }
    return name;
}

QString SaveGuard::keptBesideText(const QString &file, const QString &keptAs)
{
    return QCoreApplication::translate("SaveGuard",
                                       "File %1 was saved by another window after this one read it: it stays "
                                       "as it is, and the changes of this window are kept in %2.")
        .arg(QDir::toNativeSeparators(file), QDir::toNativeSeparators(keptAs));
}

QStringList SaveGuard::takeKeptTexts()
{
    std::lock_guard<std::mutex> lock(keptMutex());
    QStringList texts;
    texts.swap(keptTexts());
    return texts;
}
