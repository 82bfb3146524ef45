#include "base/leftovertemporaries.h"

#include "base/fileage.h"
#include "base/storedfileroad.h"

#include <calibrationTable.h>
#include <rawCapture.h>

#include <QDir>
#include <QFile>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using FileId = std::pair<dev_t, ino_t>;

struct Candidate
{
    QByteArray name;
    FileId id;
};

// A regular file of this user with no second name: removing it touches nobody else's data.
bool isOwnSingleFile(const struct stat &info)
{
    return S_ISREG(info.st_mode) && info.st_uid == ::geteuid() && info.st_nlink == 1;
}

// A folder of this user: in anybody else's folder the program keeps nothing of its own.
bool isOwnFolder(int folder)
{
    struct stat info
    {
    };
    return ::fstat(folder, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid();
}

// Names in the folder open as fd that match pattern and are old regular files of this user.
std::vector<Candidate> findCandidates(int folder, const QRegularExpression &pattern)
{
    std::vector<Candidate> found;
    const int listed = ::dup(folder);
    if (listed < 0)
        return found;
    DIR *dir = ::fdopendir(listed);
    if (!dir) {
        ::close(listed);
        return found;
    }
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (!pattern.match(QFile::decodeName(name)).hasMatch())
            continue;
        struct stat info
        {
        };
        if (::fstatat(folder, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !isOwnSingleFile(info))
            continue;
        if (fileAgeMs(info) < LeftoverTemporaries::settleMs)
            continue;
        found.push_back(Candidate{name, FileId(info.st_dev, info.st_ino)});
    }
    ::closedir(dir);
    return found;
}

// The files among wanted that a running process has open (its writer, a QLockFile holder).
// Only processes this program may look into are seen, which are the operator's own; the
// files looked for are this user's, so only those processes (and the system's) may write them.
std::set<FileId> openFiles(const std::set<FileId> &wanted)
{
    std::set<FileId> open;
    const QStringList processes = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &process : processes) {
        if (!process.front().isDigit())
            continue;
        const QString fdFolder = QStringLiteral("/proc/") + process + QStringLiteral("/fd");
        const QStringList descriptors = QDir(fdFolder).entryList(QDir::Files | QDir::System);
        for (const QString &descriptor : descriptors) {
            struct stat info
            {
            };
            const QByteArray path = QFile::encodeName(fdFolder + QLatin1Char('/') + descriptor);
            if (::stat(path.constData(), &info) != 0)
                continue;
            const FileId id(info.st_dev, info.st_ino);
            if (wanted.count(id))
                open.insert(id);
        }
    }
    return open;
}

} // namespace

QStringList LeftoverTemporaries::remove(const QString &folder, const QRegularExpression &pattern)
{
    QStringList removed;
    const int dir =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir < 0)
        return removed;
    if (!isOwnFolder(dir)) {
        ::close(dir);
        return removed;
    }
    const std::vector<Candidate> candidates = findCandidates(dir, pattern);
    if (!candidates.empty()) {
        std::set<FileId> wanted;
        for (const Candidate &candidate : candidates)
            wanted.insert(candidate.id);
        const std::set<FileId> open = openFiles(wanted);
        for (const Candidate &candidate : candidates) {
            if (open.count(candidate.id))
                continue;
            // Still the file looked at: a name given to a new file meanwhile is not removed.
            struct stat now
            {
            };
            if (::fstatat(dir, candidate.name.constData(), &now, AT_SYMLINK_NOFOLLOW) != 0 ||
                FileId(now.st_dev, now.st_ino) != candidate.id)
                continue;
            if (::unlinkat(dir, candidate.name.constData(), 0) == 0)
                removed.append(QDir(folder).filePath(QFile::decodeName(candidate.name)));
        }
    }
    ::close(dir);
    removed.sort();
    return removed;
}

namespace {

// The road's temporary of a file whose name matches fileNamePattern: the name, the road's mark
// and six random characters, then what follows.
QRegularExpression roadSavePattern(const QString &fileNamePattern, const QString &after = QString())
{
    return QRegularExpression(QStringLiteral("^%1%2[A-Za-z0-9]{6}%3$")
                                  .arg(fileNamePattern,
                                       QRegularExpression::escape(QLatin1String(StoredFileRoad::savingInfix)),
                                       after));
}

} // namespace

QRegularExpression LeftoverTemporaries::optionsSavePattern(const QString &optionsFileName)
{
    // The road's temporary, and QSettings' lock beside the file the store renders the options
    // into and its own temporary where the file system cannot make unnamed ones.
    return roadSavePattern(QRegularExpression::escape(optionsFileName),
                           QStringLiteral("(\\.lock|\\.[A-Za-z0-9]{6})?"));
}

QRegularExpression LeftoverTemporaries::storedFileSavePattern(const QString &fileName)
{
    return roadSavePattern(QRegularExpression::escape(fileName));
}

QRegularExpression LeftoverTemporaries::configurationSavePattern()
{
    // The loader takes "*.json" in any letter case.
    return roadSavePattern(QStringLiteral("[^/]+\\.(?i:json)"));
}

QRegularExpression LeftoverTemporaries::rawCapturePattern()
{
    // "." + the capture's file name ("1.bin", "1_2.txt", "S11.txt") + the engine's mark +
    // mkostemp's six characters.
    return QRegularExpression(
        QStringLiteral("^\\.[^./][^/]*\\.(txt|bin)%1[A-Za-z0-9]{6}$")
            .arg(QRegularExpression::escape(QLatin1String(signalAnalyzer::RawCapture::temporaryInfix))));
}

QRegularExpression LeftoverTemporaries::calibrationSavePattern()
{
    // The road's temporaries of the catalogue and of the tables (named by the store with digits
    // alone), and the store's own of earlier versions: its prefix + mkostemp's six characters.
    return QRegularExpression(
        QStringLiteral("^(%1[A-Za-z0-9]{6}|(calibrations\\.txt|[0-9]+)%2[A-Za-z0-9]{6})$")
            .arg(QRegularExpression::escape(QLatin1String(signalAnalyzer::CalibrationTable::savingPrefix)),
                 QRegularExpression::escape(QLatin1String(StoredFileRoad::savingInfix))));
}
