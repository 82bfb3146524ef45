// What a save does with a file another program may have written since this one read it:
// the comparison by content, and the file kept beside, against what may stand there.
#include "base/filebaseline.h"
#include "base/saveguard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ctime>
#include <fcntl.h>
#include <functional>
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

class SaveGuardTest : public ::testing::Test
{
protected:
    QString path(const QString &name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
};

// What was read is compared with what is there by content: the size, the time stamps and
// the inode tell nothing either way.
TEST_F(SaveGuardTest, FileIsComparedByItsContent)
{
    struct Case
    {
        const char *name;
        std::function<void(const QString &)> meanwhile; // done to the file after it was read
        FileBaseline::Disk expected;
    };
    const QByteArray read = "{\"a\": 1}\n";
    const Case cases[] = {
        {"left alone", [](const QString &) {}, FileBaseline::Disk::AsSeen},
        {"rewritten with the same bytes", [&](const QString &file) { writeFile(file, read); },
         FileBaseline::Disk::AsSeen},
        {"replaced by a rename with the same bytes",
         [&](const QString &file) {
             writeFile(file + ".new", read);
             ASSERT_EQ(
                 ::rename(QFile::encodeName(file + ".new").constData(), QFile::encodeName(file).constData()),
                 0);
         },
         FileBaseline::Disk::AsSeen},
        {"same size and time, other bytes",
         [&](const QString &file) {
             writeFile(file + ".time", QByteArray());
             sameTimeAs(file + ".time", file);
             writeFile(file, "{\"a\": 2}\n");
             sameTimeAs(file, file + ".time");
         },
         FileBaseline::Disk::Changed},
        {"grown", [&](const QString &file) { writeFile(file, read + " "); }, FileBaseline::Disk::Changed},
        {"removed", [](const QString &file) { QFile::remove(file); }, FileBaseline::Disk::Changed},
        {"a folder in its place",
         [](const QString &file) {
             QFile::remove(file);
             QDir().mkpath(file);
         },
         FileBaseline::Disk::NotRegular},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(QString("%1.json").arg(c.name));
        writeFile(file, read);
        FileBaseline::record(file, read);
        c.meanwhile(file);
        EXPECT_EQ(FileBaseline::compare(file), c.expected);
    }
}

// A file that was not there when read: one made since is another program's.
TEST_F(SaveGuardTest, FileMadeSinceItWasFoundMissingHasChanged)
{
    const QString file = path("made.conf");
    FileBaseline::recordMissing(file);
    EXPECT_EQ(FileBaseline::compare(file), FileBaseline::Disk::AsSeen);
    writeFile(file, QByteArray());
    EXPECT_EQ(FileBaseline::compare(file), FileBaseline::Disk::Changed) << "even when empty";
    EXPECT_EQ(FileBaseline::compare(path("never recorded")), FileBaseline::Disk::AsSeen);
}

// The window that holds the folder from its start: a file as it saw it is written; one saved
// by another since is kept as it is, with the window's own changes beside it (or nothing,
// when it has none or the same bytes are there); one removed behind its back is written.
TEST_F(SaveGuardTest, DecisionOfTheWindowThatHoldsTheFolder)
{
    using Decision = SaveGuard::Decision;
    const QByteArray read = "read\n";
    const QByteArray newer = "newer\n";
    const QByteArray own = "own\n";
    struct Case
    {
        const char *name;
        const QByteArray *onDisk; // nullptr: removed
        bool ownChanges;
        Decision expected;
    };
    const Case cases[] = {
        {"as read, with changes", &read, true, Decision::Write},
        {"as read, without changes", &read, false, Decision::Write},
        {"newer, with changes", &newer, true, Decision::KeepBeside},
        {"newer, without changes", &newer, false, Decision::Skip},
        {"newer, holding the same bytes", &own, true, Decision::Skip},
        {"removed", nullptr, true, Decision::Write},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(QString("%1.json").arg(c.name));
        writeFile(file, read);
        FileBaseline::record(file, read);
        if (c.onDisk)
            writeFile(file, *c.onDisk);
        else
            QFile::remove(file);
        EXPECT_EQ(SaveGuard::decide(file, own, c.ownChanges), c.expected);
    }
}

// The changes kept beside a newer file take a name nothing stands at: an operator's file of
// that name, or a link there (to where a file would be made), stays as it was.
TEST_F(SaveGuardTest, ChangesKeptBesideNeverReplaceWhatIsThere)
{
    const QString file = path("VSA3 config.json");
    writeFile(file, "newer");
    writeFile(file + ".conflict", "the operator's");
    ASSERT_EQ(::symlink(QFile::encodeName(path("elsewhere")).constData(),
                        QFile::encodeName(file + ".conflict.1").constData()),
              0);
    SaveGuard::takeKeptTexts();

    const QString kept = SaveGuard::keepBeside(file, "own changes");
    EXPECT_EQ(kept, file + ".conflict.2");
    EXPECT_EQ(contentOf(kept), QByteArray("own changes"));
    EXPECT_EQ(contentOf(file), QByteArray("newer"));
    EXPECT_EQ(contentOf(file + ".conflict"), QByteArray("the operator's"));
    EXPECT_TRUE(QFileInfo(file + ".conflict.1").isSymLink());
    EXPECT_FALSE(QFileInfo::exists(path("elsewhere")));
    EXPECT_EQ(SaveGuard::takeKeptTexts(), QStringList{SaveGuard::keptBesideText(file, kept)});
    EXPECT_TRUE(SaveGuard::takeKeptTexts().isEmpty()) << "each is told once";
}

// A window saves a configuration at each switch away from it and at its close: the same
// changes kept beside a newer file stay one file, told once.
TEST_F(SaveGuardTest, SameChangesKeptAgainStayOneFile)
{
    const QString file = path("VSA3 config.json");
    writeFile(file, "newer");
    SaveGuard::takeKeptTexts();

    const QString kept = SaveGuard::keepBeside(file, "own changes");
    EXPECT_EQ(SaveGuard::keepBeside(file, "own changes"), kept);
    EXPECT_FALSE(QFileInfo::exists(kept + ".1"));
    EXPECT_EQ(SaveGuard::takeKeptTexts(), QStringList{SaveGuard::keptBesideText(file, kept)});
    const QString later = SaveGuard::keepBeside(file, "more changes");
    EXPECT_EQ(later, file + ".conflict.1");
    EXPECT_EQ(contentOf(kept), QByteArray("own changes"));
}

// Where nothing can be made (the folder is gone): nothing is kept, and nothing told as kept.
TEST_F(SaveGuardTest, ChangesThatCannotBeKeptAreNotToldAsKept)
{
    const QString file = path("gone/plot_settings.json");
    SaveGuard::takeKeptTexts();
    EXPECT_TRUE(SaveGuard::keepBeside(file, "own").isEmpty());
    EXPECT_TRUE(SaveGuard::takeKeptTexts().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path("gone")));
}

} // namespace
