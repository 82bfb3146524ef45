// The start-time clean-up against what else may lie in the capture and options folders: the
// operator's own files of similar names, links, FIFOs, files of another user or with a
// second name, files a process has open, and the folders of another user.
#include "base/leftovertemporaries.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The owner of the files "of another user"; making them needs root.
constexpr uid_t otherUser = 65534;

class LeftoverTemporariesTest : public ::testing::Test
{
protected:
    QString path(const QString &name) const { return m_dir.filePath(name); }

    void write(const QString &name, const QByteArray &bytes = "part")
    {
        QDir().mkpath(QFileInfo(path(name)).path());
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
        file.write(bytes);
    }

    // Dated a minute back: no save is writing it now.
    void makeOld(const QString &name)
    {
        timespec times[2];
        ::clock_gettime(CLOCK_REALTIME, &times[0]);
        times[0].tv_sec -= 60;
        times[1] = times[0];
        ::utimensat(AT_FDCWD, QFile::encodeName(path(name)).constData(), times, AT_SYMLINK_NOFOLLOW);
    }

    bool present(const QString &name) const
    {
        struct stat info
        {
        };
        return ::lstat(QFile::encodeName(path(name)).constData(), &info) == 0;
    }

    static bool isRoot() { return ::geteuid() == 0; }

    QTemporaryDir m_dir;
};

} // namespace

// Only the names the program's own saves make go; whatever resembles them stays, the names
// the earlier versions made (which an operator's file may have) included.
TEST_F(LeftoverTemporariesTest, OnlyTheProgramsOwnNamesAreRemoved)
{
    const QStringList own = {".1.bin.measurecore-capture-q1W2e3", ".S11.txt.measurecore-capture-Zx9Yw8",
                             ".1_2.txt.measurecore-capture-000000"};
    const QStringList alike = {".notes.txt.backup",
                               ".notes.txt.aB3dE9",
                               ".data.bin.Zz9Yy8",
                               ".1.bin.q1W2e3",
                               "1.bin",
                               ".notes.txt",
                               ".1.bin.measurecore-capture-short",
                               ".1.bin.measurecore-capture-aB3dE9.orig",
                               "1.bin.measurecore-capture-aB3dE9",
                               ".1.csv.measurecore-capture-aB3dE9"};
    for (const QString &name : own + alike) {
        write(name);
        makeOld(name);
    }
    QStringList expected;
    for (const QString &name : own)
        expected.append(path(name));
    expected.sort();

    EXPECT_EQ(LeftoverTemporaries::remove(m_dir.path(), LeftoverTemporaries::rawCapturePattern()), expected);
    for (const QString &name : alike)
        EXPECT_TRUE(present(name)) << name.toStdString();
}

TEST_F(LeftoverTemporariesTest, OptionsSaveNamesOfEarlierVersionsAndOtherFilesStay)
{
    const QString options = "Spectrum analyzer.conf";
    const QStringList own = {options + ".rfconsole-saving-AbC123", options + ".rfconsole-saving-AbC123.lock",
                             options + ".rfconsole-saving-dHRVQp.SdGadb"};
    const QStringList alike = {options + ".saving-AbC123",
                               options + ".saving-AbC123.lock",
                               options + ".saving-backup",
                               "other.conf.rfconsole-saving-AbC123",
                               options + ".rfconsole-saving-AbC123.bak",
                               options};
    for (const QString &name : own + alike) {
        write(name);
        makeOld(name);
    }
    EXPECT_EQ(
        LeftoverTemporaries::remove(m_dir.path(), LeftoverTemporaries::optionsSavePattern(options)).size(),
        own.size());
    for (const QString &name : own)
        EXPECT_FALSE(present(name)) << name.toStdString();
    for (const QString &name : alike)
        EXPECT_TRUE(present(name)) << name.toStdString();
}

// The saves of the configurations ("<name>.json", any letter case) and of single stored files
// (the plot colours, the calibration kits) by the stored-file road: only their temporaries go;
// a stored file moved out of its name for a moment (it may be its only copy) stays.
TEST_F(LeftoverTemporariesTest, RoadSaveNamesOfConfigurationsAndStoredFiles)
{
    struct Case
    {
        const char *what;
        QRegularExpression pattern;
        QStringList own;
        QStringList alike;
    };
    const QString plot = "plot_settings.json";
    const std::vector<Case> cases = {
        {"configurations",
         LeftoverTemporaries::configurationSavePattern(),
         {"VSA3 config.json.rfconsole-saving-AbC123", "B.JSON.rfconsole-saving-q1W2e3",
          "a.b.Json.rfconsole-saving-000000"},
         {"VSA3 config.json", "VSA3 config.json.rfconsole-moved-AbC123",
          "VSA3 config.json.rfconsole-saving-Short", "VSA3 config.json.rfconsole-saving-AbC123.bak",
          "notes.txt.rfconsole-saving-AbC123", ".json.rfconsole-saving-AbC123x", "VSA3 config.json.AbC123",
          "VSA3 config.json.saving-AbC123"}},
        {"plot colours",
         LeftoverTemporaries::storedFileSavePattern(plot),
         {plot + ".rfconsole-saving-Zx9Yw8"},
         {plot, plot + ".rfconsole-moved-Zx9Yw8", plot + ".rfconsole-saving-Zx9Yw8.lock",
          "other.json.rfconsole-saving-Zx9Yw8", "xplot_settings.json.rfconsole-saving-Zx9Yw8",
          "plot_settingsXjson.rfconsole-saving-Zx9Yw8"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString &name : c.own + c.alike) {
            write(name);
            makeOld(name);
        }
        QStringList expected;
        for (const QString &name : c.own)
            expected.append(path(name));
        expected.sort();
        EXPECT_EQ(LeftoverTemporaries::remove(m_dir.path(), c.pattern), expected);
        for (const QString &name : c.alike) {
            EXPECT_TRUE(present(name)) << name.toStdString();
            QFile::remove(path(name));
        }
    }
}

// Each case bears the program's own name, yet is not provably a file it left: it stays.
TEST_F(LeftoverTemporariesTest, WhatIsNotSurelyTheProgramsOwnFileStays)
{
    struct Case
    {
        const char *what;
        QString name;
        std::function<void(const QString &)> make;
        bool needsRoot;
    };
    const QString outside = path("outside/notes.txt");
    write("outside/notes.txt", "the operator's");
    const std::vector<Case> cases{
        {"a link to the operator's file", ".1.bin.measurecore-capture-Link01",
         [&](const QString &p) {
             ASSERT_EQ(::symlink(QFile::encodeName(outside).constData(), QFile::encodeName(p).constData()),
                       0);
         },
         false},
        {"a FIFO", ".2.bin.measurecore-capture-Fifo01",
         [](const QString &p) { ASSERT_EQ(::mkfifo(QFile::encodeName(p).constData(), 0600), 0); }, false},
        {"a second name of the operator's file", ".3.bin.measurecore-capture-Hard01",
         [&](const QString &p) {
             ASSERT_EQ(::link(QFile::encodeName(outside).constData(), QFile::encodeName(p).constData()), 0);
         },
         false},
        {"a file of another user", ".4.bin.measurecore-capture-User01",
         [this](const QString &p) {
             write(QFileInfo(p).fileName());
             ASSERT_EQ(::chown(QFile::encodeName(p).constData(), otherUser, otherUser), 0);
         },
         true},
        {"a file in a folder of another user", "shared/.5.bin.measurecore-capture-Fold01",
         [this](const QString &p) {
             write("shared/" + QFileInfo(p).fileName());
             ASSERT_EQ(::chown(QFile::encodeName(path("shared")).constData(), otherUser, otherUser), 0);
         },
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && !isRoot())
            continue; // only root can make another user's file
        c.make(path(c.name));
        makeOld(c.name);
        const QString folder = QFileInfo(path(c.name)).path();
        EXPECT_TRUE(LeftoverTemporaries::remove(folder, LeftoverTemporaries::rawCapturePattern()).isEmpty());
        EXPECT_TRUE(present(c.name));
    }
    QFile kept(outside);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("the operator's"));
}

// A file being written (young, or open in a process) may still become a capture.
TEST_F(LeftoverTemporariesTest, FilesInUseStay)
{
    const QString open = ".1.bin.measurecore-capture-Open01";
    const QString young = ".2.bin.measurecore-capture-Young1";
    write(open);
    makeOld(open);
    write(young);
    QProcess holder; // has the file open, as its writer would
    holder.setStandardInputFile(path(open));
    holder.start("sleep", {"120"});
    ASSERT_TRUE(holder.waitForStarted());
    // Its descriptors are in place once /proc lists the file among them.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return QFileInfo(QString("/proc/%1/fd/0").arg(holder.processId())).symLinkTarget() == path(open);
        },
        10000));

    EXPECT_TRUE(
        LeftoverTemporaries::remove(m_dir.path(), LeftoverTemporaries::rawCapturePattern()).isEmpty());
    holder.kill();
    holder.waitForFinished();
    EXPECT_TRUE(present(open));
    EXPECT_TRUE(present(young));
}

// A capture folder reached through a link could be anybody's folder.
TEST_F(LeftoverTemporariesTest, FolderThatIsALinkIsLeftAlone)
{
    write("real/.1.bin.measurecore-capture-q1W2e3");
    makeOld("real/.1.bin.measurecore-capture-q1W2e3");
    ASSERT_EQ(
        ::symlink(QFile::encodeName(path("real")).constData(), QFile::encodeName(path("linked")).constData()),
        0);
    EXPECT_TRUE(
        LeftoverTemporaries::remove(path("linked"), LeftoverTemporaries::rawCapturePattern()).isEmpty());
    EXPECT_TRUE(present("real/.1.bin.measurecore-capture-q1W2e3"));
}
