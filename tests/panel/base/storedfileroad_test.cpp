// The road of a stored file: what a save decides against what is on disk, what becomes of a
// file that cannot be used whole, and each move, on every kind of file system the shim stands
// in for and with another program saving at the worst moment.
#include "base/datafolderlock.h"
#include "base/storedfilenotice.h"
#include "base/storedfileroad.h"

#include "filesystem_shim.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(content), content.size());
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool isFifo(const QString &path)
{
    struct stat info
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISFIFO(info.st_mode);
}

// Sets the modification time of path to that of model, to the nanosecond.
void sameTimeAs(const QString &path, const QString &model)
{
    struct stat info
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(model).constData(), &info), 0);
    const timespec times[2] = {info.st_atim, info.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

const auto withChanges = [] { return true; };
const auto withoutChanges = [] { return false; };

class StoredFileRoadTest : public ::testing::Test
{
protected:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    // The names in the folder.
    QStringList names() const
    {
        return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }

    QTemporaryDir m_dir;
};

// What was read is compared with what is there by content: the size, the time stamps and the
// inode tell nothing either way. The window that holds the folder from its start writes a file
// as it saw it (or one removed behind its back), and keeps its own changes beside one saved by
// another since (nothing, when it has none or the same bytes are there).
TEST_F(StoredFileRoadTest, DecisionFollowsWhatIsOnDiskNow)
{
    using Decision = StoredFileRoad::Decision;
    const QByteArray read = "{\"a\": 1}\n";
    const QByteArray own = "{\"a\": 3}\n";
    struct Case
    {
        const char *name;
        std::function<void(const QString &)> meanwhile; // done to the file after it was read
        Decision withChanges;
        Decision withoutChanges;
    };
    const Case cases[] = {
        {"left alone", [](const QString &) {}, Decision::Write, Decision::Write},
        {"rewritten with the same bytes", [&](const QString &file) { writeFile(file, read); },
         Decision::Write, Decision::Write},
        {"replaced by a rename with the same bytes",
         [&](const QString &file) {
             writeFile(file + ".new", read);
             ASSERT_EQ(
                 ::rename(QFile::encodeName(file + ".new").constData(), QFile::encodeName(file).constData()),
                 0);
         },
         Decision::Write, Decision::Write},
        {"same size and time, other bytes",
         [&](const QString &file) {
             writeFile(file + ".time", QByteArray());
             sameTimeAs(file + ".time", file);
             writeFile(file, "{\"a\": 2}\n");
             sameTimeAs(file, file + ".time");
         },
         Decision::KeepBeside, Decision::Skip},
        {"grown", [&](const QString &file) { writeFile(file, read + " "); }, Decision::KeepBeside,
         Decision::Skip},
        {"holding the same bytes as the save", [&](const QString &file) { writeFile(file, own); },
         Decision::Skip, Decision::Skip},
        {"removed", [](const QString &file) { QFile::remove(file); }, Decision::Write, Decision::Write},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(QString("%1.json").arg(c.name));
        writeFile(file, read);
        ASSERT_EQ(StoredFileRoad::read(file, 1024).bytes, read);
        c.meanwhile(file);
        EXPECT_EQ(StoredFileRoad::decide(file, own, withChanges), c.withChanges);
        EXPECT_EQ(StoredFileRoad::decide(file, own, withoutChanges), c.withoutChanges);
    }
    // Nothing there when read: a file made since is another program's, even an empty one.
    const QString made = path("made.conf");
    StoredFileRoad::read(made, 1024);
    EXPECT_EQ(StoredFileRoad::decide(made, own, withChanges), Decision::Write);
    writeFile(made, QByteArray());
    EXPECT_EQ(StoredFileRoad::decide(made, own, withChanges), Decision::KeepBeside);
    EXPECT_EQ(StoredFileRoad::decide(path("never read"), own, withChanges), Decision::Write);
}

// The changes kept beside a newer file take a name nothing stands at: an operator's file of
// that name, or a link there (to where a file would be made), stays as it was. The same
// changes kept again (a switch away and the close) stay one file, told once.
TEST_F(StoredFileRoadTest, ChangesKeptBesideNeverReplaceWhatIsThere)
{
    const QString file = path("VSA3 config.json");
    writeFile(file, "newer");
    writeFile(file + ".conflict", "the operator's");
    ASSERT_EQ(::symlink(QFile::encodeName(path("elsewhere")).constData(),
                        QFile::encodeName(file + ".conflict.1").constData()),
              0);
    StoredFileRoad::takeKeptTexts();

    const QString kept = StoredFileRoad::keepBeside(file, "own changes");
    EXPECT_EQ(kept, file + ".conflict.2");
    EXPECT_EQ(StoredFileRoad::keepBeside(file, "own changes"), kept);
    EXPECT_EQ(contentOf(kept), QByteArray("own changes"));
    EXPECT_EQ(contentOf(file), QByteArray("newer"));
    EXPECT_EQ(contentOf(file + ".conflict"), QByteArray("the operator's"));
    EXPECT_TRUE(QFileInfo(file + ".conflict.1").isSymLink());
    EXPECT_FALSE(QFileInfo::exists(path("elsewhere")));
    EXPECT_EQ(StoredFileRoad::takeKeptTexts(), QStringList{StoredFileRoad::keptBesideText(file, kept)});
    EXPECT_TRUE(StoredFileRoad::takeKeptTexts().isEmpty()) << "each is told once";
    EXPECT_EQ(StoredFileRoad::keepBeside(file, "more changes"), file + ".conflict.3");

    // Where nothing can be made (the folder is gone): nothing is kept, and nothing told as kept.
    EXPECT_TRUE(StoredFileRoad::keepBeside(path("gone/plot_settings.json"), "own").isEmpty());
    StoredFileRoad::takeKeptTexts();
    EXPECT_FALSE(QFileInfo::exists(path("gone")));
}

// A damaged file moves aside with its exact bytes; anything but the regular file that was read
// stays where it is, and is then never written.
TEST_F(StoredFileRoadTest, DamagedFileMovesAsideWithItsBytes)
{
    const QByteArray damaged("{\"cut\": [1, 2\0\xff", 15);
    writeFile(path("a.json"), damaged);
    writeFile(path("a.json.damaged"), "kept at an earlier start");
    EXPECT_EQ(StoredFileRoad::setAside(StoredFileRoad::read(path("a.json"), 1024)), path("a.json.damaged.1"));
    EXPECT_EQ(contentOf(path("a.json.damaged.1")), damaged);
    EXPECT_EQ(contentOf(path("a.json.damaged")), QByteArray("kept at an earlier start"));
    EXPECT_FALSE(QFileInfo::exists(path("a.json")));
    EXPECT_EQ(StoredFileRoad::save(path("a.json"), "new", 1024, withChanges),
              StoredFileRoad::Outcome::Written);

    writeFile(path("big.json"), QByteArray(2000, 'x'));
    EXPECT_EQ(StoredFileRoad::setAside(StoredFileRoad::read(path("big.json"), 1024)),
              path("big.json.damaged"));

    ASSERT_EQ(::mkfifo(QFile::encodeName(path("b.json")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(path("a.json.damaged.1"), path("c.json")));
    for (const QString &refused : {path("b.json"), path("c.json")}) {
        SCOPED_TRACE(refused.toStdString());
        EXPECT_TRUE(StoredFileRoad::setAside(StoredFileRoad::read(refused, 1024)).isEmpty());
        EXPECT_TRUE(StoredFileRoad::isLeftAlone(refused));
        EXPECT_EQ(StoredFileRoad::save(refused, "new", 1024, withChanges),
                  StoredFileRoad::Outcome::LeftAlone);
        EXPECT_FALSE(StoredFileRoad::failureOf(refused).isEmpty());
    }
    EXPECT_TRUE(isFifo(path("b.json")));
    EXPECT_TRUE(QFileInfo(path("c.json")).isSymLink());
}

// A file used in part keeps its bytes as read beside it, also once a save has replaced it; a
// second start that finds the same bytes kept uses that copy again.
TEST_F(StoredFileRoadTest, FileUsedInPartKeepsItsBytesAsRead)
{
    writeFile(path("d.json"), "as read");
    const StoredFileRoad::Reading reading = StoredFileRoad::read(path("d.json"), 1024);
    writeFile(path("d.json"), "changed on disk since");
    EXPECT_EQ(StoredFileRoad::keepAsRead(reading), path("d.json.damaged"));
    EXPECT_EQ(contentOf(path("d.json.damaged")), QByteArray("as read"));
    EXPECT_EQ(StoredFileRoad::keepAsRead(reading), path("d.json.damaged")) << "the same bytes are kept once";

    writeFile(path("d.json"), "as read");
    const StoredFileRoad::Reading again = StoredFileRoad::read(path("d.json"), 1024);
    EXPECT_EQ(StoredFileRoad::keepAsRead(again), path("d.json.damaged"));
    EXPECT_EQ(StoredFileRoad::save(path("d.json"), "saved", 1024, withChanges),
              StoredFileRoad::Outcome::Written);
    EXPECT_EQ(contentOf(path("d.json.damaged")), QByteArray("as read"));
    EXPECT_EQ(StoredFileRoad::keepAsRead(StoredFileRoad::read(path("d.json"), 1024)),
              path("d.json.damaged.1"));

    // A copy that cannot be written (here the file size limit): the file is left alone, never
    // saved over.
    writeFile(path("e.json"), QByteArray(4096, 'e'));
    const StoredFileRoad::Reading unkept = StoredFileRoad::read(path("e.json"), 8192);
    {
        struct rlimit saved
        {
        };
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
        const auto handler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = saved;
        limit.rlim_cur = 64;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
        const QString keptAs = StoredFileRoad::keepAsRead(unkept);
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, handler);
        EXPECT_TRUE(keptAs.isEmpty());
    }
    EXPECT_TRUE(StoredFileRoad::isLeftAlone(path("e.json")));
    EXPECT_EQ(StoredFileRoad::save(path("e.json"), "new", 8192, withChanges),
              StoredFileRoad::Outcome::LeftAlone);
    EXPECT_EQ(contentOf(path("e.json")), QByteArray(4096, 'e'));
    EXPECT_FALSE(QFileInfo::exists(path("e.json.damaged")));
}

// A link in a stored file's place is read through but never written through: a save replaces
// the link, and the file it leads to stays as it was.
TEST_F(StoredFileRoadTest, SaveReplacesALinkAndNotTheFileItLeadsTo)
{
    QTemporaryDir outside;
    const QString target = outside.filePath("outside.json");
    writeFile(target, "outside");
    const QString file = path("linked.json");
    ASSERT_TRUE(QFile::link(target, file));
    EXPECT_EQ(StoredFileRoad::read(file, 1024).bytes, QByteArray("outside"));
    EXPECT_EQ(StoredFileRoad::save(file, "saved", 1024, withChanges), StoredFileRoad::Outcome::Written);
    EXPECT_FALSE(QFileInfo(file).isSymLink());
    EXPECT_EQ(contentOf(file), QByteArray("saved"));
    EXPECT_EQ(contentOf(target), QByteArray("outside"));
    EXPECT_EQ(names(), QStringList{"linked.json"});
}

// A save that failed said only that it failed: each failure now keeps its reason, and the old
// file stays as it was.
TEST_F(StoredFileRoadTest, FailedSaveKeepsTheOldFileAndTellsWhy)
{
    const QString file = path("o.json");
    writeFile(file, "old");
    StoredFileRoad::read(file, 1024);

    EXPECT_EQ(StoredFileRoad::save(file, QByteArray(2000, 'x'), 1024, withChanges),
              StoredFileRoad::Outcome::NotWritten);
    EXPECT_EQ(StoredFileRoad::failureOf(file), StoredFileNotice::tooLargeToSave(1024));
    {
        struct rlimit saved
        {
        };
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
        const auto handler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = saved;
        limit.rlim_cur = 64;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
        const StoredFileRoad::Outcome outcome =
            StoredFileRoad::save(file, QByteArray(512, 'y'), 1024, withChanges);
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, handler);
        EXPECT_EQ(outcome, StoredFileRoad::Outcome::NotWritten);
    }
    EXPECT_EQ(StoredFileRoad::failureOf(file),
              StoredFileNotice::writeReason(StoredFile::WriteError::SizeLimit));
    EXPECT_TRUE(StoredFileNotice::saveFailedText(file).contains(StoredFileRoad::failureOf(file)));
    EXPECT_EQ(contentOf(file), QByteArray("old"));
    EXPECT_EQ(names(), QStringList{"o.json"}) << "no temporary file left";

    EXPECT_EQ(StoredFileRoad::save(path("no folder/o.json"), "new", 1024, withChanges),
              StoredFileRoad::Outcome::NotWritten);
    EXPECT_EQ(StoredFileRoad::failureOf(path("no folder/o.json")),
              StoredFileNotice::writeReason(StoredFile::WriteError::NoFolder));

    // A name longer than the file system holds was "writing to the disk failed".
    const QString tooLong = path(QString(StoredFile::longestName(m_dir.path()) + 1, 'n'));
    EXPECT_EQ(StoredFileRoad::save(tooLong, "new", 1024, withChanges), StoredFileRoad::Outcome::NotWritten);
    EXPECT_EQ(StoredFileRoad::failureOf(tooLong),
              StoredFileNotice::writeReason(StoredFile::WriteError::NameTooLong));

    EXPECT_EQ(StoredFileRoad::save(file, "new", 1024, withChanges), StoredFileRoad::Outcome::Written);
    EXPECT_TRUE(StoredFileRoad::failureOf(file).isEmpty()) << "a save that worked leaves no reason behind";
}

// Where hard links are refused (vfat, exFAT, many network shares) the copy of a file used in
// part was lost and the notice named none; where renameat2 takes no flags (NFS) the moves had no
// way to refuse a replacement. On every kind, each step of the road does what it says.
TEST_F(StoredFileRoadTest, RoadIsTheSameOnEveryFileSystem)
{
    for (const filesystemShim::Kind &kind : filesystemShim::kinds()) {
        SCOPED_TRACE(kind.name);
        const filesystemShim::Switched shim(kind);
        ASSERT_TRUE(shim.loaded()) << filesystemShim::missingText();
        QTemporaryDir dir;
        const auto at = [&](const char *name) { return dir.filePath(name); };

        writeFile(at("partly.json"), "partly used");
        const QString copy = StoredFileRoad::keepAsRead(StoredFileRoad::read(at("partly.json"), 1024));
        EXPECT_EQ(copy, at("partly.json.damaged"));
        EXPECT_EQ(StoredFileRoad::save(at("partly.json"), "saved", 1024, withChanges),
                  StoredFileRoad::Outcome::Written);
        EXPECT_EQ(contentOf(copy), QByteArray("partly used"));
        EXPECT_EQ(contentOf(at("partly.json")), QByteArray("saved"));

        writeFile(at("damaged.json"), "damaged");
        EXPECT_EQ(StoredFileRoad::setAside(StoredFileRoad::read(at("damaged.json"), 1024)),
                  at("damaged.json.damaged"));
        EXPECT_EQ(contentOf(at("damaged.json.damaged")), QByteArray("damaged"));
        EXPECT_EQ(StoredFileRoad::save(at("damaged.json"), "new", 1024, withChanges),
                  StoredFileRoad::Outcome::Written);
        EXPECT_EQ(contentOf(at("damaged.json")), QByteArray("new"));

        writeFile(at("newer.json"), "read");
        StoredFileRoad::read(at("newer.json"), 1024);
        writeFile(at("newer.json"), "newer");
        EXPECT_EQ(StoredFileRoad::save(at("newer.json"), "own", 1024, withChanges),
                  StoredFileRoad::Outcome::KeptBeside);
        EXPECT_EQ(contentOf(at("newer.json.conflict")), QByteArray("own"));
        EXPECT_EQ(contentOf(at("newer.json")), QByteArray("newer"));

        writeFile(at("gone.json"), "seen");
        StoredFileRoad::read(at("gone.json"), 1024);
        EXPECT_TRUE(StoredFileRoad::removeAsSeen(at("gone.json")));
        EXPECT_FALSE(QFileInfo::exists(at("gone.json")));
        StoredFileRoad::takeKeptTexts();

        QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
        EXPECT_EQ(left, QStringList({"damaged.json", "damaged.json.damaged", "newer.json",
                                     "newer.json.conflict", "partly.json", "partly.json.damaged"}));
    }
}

// Another program's save renamed over the file at the worst moment (between this program's look
// at the file and its move) was removed, replaced or moved aside as damaged. Each move now takes
// exactly the file it decided on, in one step, and what the other program saved stays under its
// name. Where the file system offers neither renameat2's flags nor links, the last resort looked
// at the name and renamed over it: a save that came in between was replaced. The name is now
// taken first by a file of the road's own, which such a save finds taken.
TEST_F(StoredFileRoadTest, AnotherProgramsSaveAtTheWorstMomentStays)
{
    struct Step
    {
        const char *name;
        const char *before;                       // the file as this program reads it; nullptr: nothing there
        std::function<void(const QString &)> act; // after the reading
        QStringList keptBeside;                   // what else is in the folder afterwards
    };
    const Step steps[] = {
        {"setting a damaged file aside",
         "damaged",
         [](const QString &file) {
             EXPECT_TRUE(StoredFileRoad::setAside(StoredFileRoad::read(file, 1024)).isEmpty());
         },
         {}},
        {"removing the file as seen",
         "seen",
         [](const QString &file) {
             StoredFileRoad::read(file, 1024);
             EXPECT_TRUE(StoredFileRoad::removeAsSeen(file));
         },
         {}},
        {"saving over the file as seen",
         "seen",
         [](const QString &file) {
             StoredFileRoad::read(file, 1024);
             EXPECT_EQ(StoredFileRoad::save(file, "own", 1024, withChanges),
                       StoredFileRoad::Outcome::KeptBeside);
         },
         {"f.json.conflict"}},
        {"saving where nothing was",
         nullptr,
         [](const QString &file) {
             StoredFileRoad::read(file, 1024);
             EXPECT_EQ(StoredFileRoad::save(file, "own", 1024, withChanges),
                       StoredFileRoad::Outcome::KeptBeside);
         },
         {"f.json.conflict"}},
    };
    for (const filesystemShim::Kind &kind : filesystemShim::kinds()) {
        for (const Step &step : steps) {
            SCOPED_TRACE(std::string(kind.name) + ", " + step.name);
            QTemporaryDir dir;
            const QString file = dir.filePath("f.json");
            const QString theirs = dir.filePath("theirs.json");
            if (step.before)
                writeFile(file, step.before);
            writeFile(theirs, "saved by the other program");
            const filesystemShim::Switched shim(kind, QFile::encodeName(file).toStdString(),
                                                QFile::encodeName(theirs).toStdString());
            ASSERT_TRUE(shim.loaded()) << filesystemShim::missingText();
            step.act(file);
            EXPECT_FALSE(shim.racePending()) << "the other save came";
            EXPECT_EQ(contentOf(file), QByteArray("saved by the other program"));
            QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
            left.removeOne("f.json");
            EXPECT_EQ(left, step.keptBeside);
            StoredFileRoad::takeKeptTexts();
        }
    }
}

} // namespace
