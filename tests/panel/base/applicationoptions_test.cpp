#include "base/applicationoptions.h"
#include "base/storedfilenotice.h"
#include "base/translationloader.h"

#include "filesystem_shim.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

class OptionsStore : public ::testing::Test
{
protected:
    QSettings &settings() { return *m_settings; }
    QString dataFolder() const { return m_dir.filePath(QStringLiteral("Vestrel/Spectrum analyzer")); }
    Options load() { return load_from_settings(*m_settings, dataFolder()); }

    QTemporaryDir m_dir;
    std::unique_ptr<QSettings> m_settings{
        new QSettings(m_dir.filePath(QStringLiteral("options.ini")), QSettings::IniFormat)};
};

TEST_F(OptionsStore, EmptyStoreGivesDefaultsAndCreatesTheDataFolder)
{
    const Options options = load();
    EXPECT_TRUE(options.mainwindow_geometry.isEmpty());
    EXPECT_FALSE(options.demoMode);
    EXPECT_FALSE(options.auto_initialization);
    EXPECT_FALSE(options.full_screen_on_start);
    EXPECT_EQ(options.app_language, TranslationLoader::defaultLanguage());
    EXPECT_EQ(options.color_theme, 0);
    EXPECT_EQ(options.font_type, 1);
    EXPECT_EQ(options.power_unit, 0);
    EXPECT_EQ(options.phase_unit, 0);
    EXPECT_EQ(options.data_directory, dataFolder());
    EXPECT_TRUE(QDir(dataFolder()).exists());
}

struct StoredValueCase
{
    const char *key;
    QVariant stored;
    int Options::*field;
    int expected;
};

TEST_F(OptionsStore, OddStoredValuesReadAsTheirFallbacks)
{
    const StoredValueCase cases[] = {
        {"power_unit", QStringLiteral("w"), &Options::power_unit, 2},
        {"power_unit", QStringLiteral("V"), &Options::power_unit, 1},
        {"power_unit", QStringLiteral("mW"), &Options::power_unit, 0},
        {"phase_unit", QStringLiteral("90"), &Options::phase_unit, 0},
        {"phase_unit", QStringLiteral("360"), &Options::phase_unit, 1},
        {"phase_unit", QStringLiteral("180"), &Options::phase_unit, 2},
        {"color_theme", 2, &Options::color_theme, 0},
        {"color_theme", 1, &Options::color_theme, 1},
        {"font_type", 5, &Options::font_type, 1},
        {"font_type", 0, &Options::font_type, 0},
        {"font_type", QStringLiteral("x"), &Options::font_type, 0},
    };
    for (const auto &c : cases) {
        settings().clear();
        settings().setValue(QString::fromLatin1(c.key), c.stored);
        EXPECT_EQ(load().*c.field, c.expected) << c.key << " = " << c.stored.toString().toStdString();
    }
}

TEST_F(OptionsStore, UnsupportedLanguageFallsBackToTheSystemDefault)
{
    for (const char *language : {"de", "EN", "RU-ru", ""}) {
        settings().setValue(QStringLiteral("app_language"), QString::fromLatin1(language));
        EXPECT_EQ(load().app_language, TranslationLoader::defaultLanguage()) << language;
    }
    settings().setValue(QStringLiteral("app_language"), QStringLiteral("ru"));
    EXPECT_EQ(load().app_language, QStringLiteral("ru"));
}

TEST_F(OptionsStore, OutOfRangeUnitsAreWrittenAsTheirFallbackTexts)
{
    Options options;
    options.power_unit = 7;
    options.phase_unit = 7;
    save_to_settings(options, settings());
    EXPECT_EQ(settings().value(QStringLiteral("power_unit")).toString(), QStringLiteral("dBm"));
    EXPECT_EQ(settings().value(QStringLiteral("phase_unit")).toString(), QStringLiteral("360"));
}

TEST_F(OptionsStore, ValidRecordSurvivesSaveAndLoad)
{
    Options options;
    options.mainwindow_geometry = QByteArray("\x01\x02geometry", 10);
    options.auto_initialization = true;
    options.full_screen_on_start = true;
    options.app_language = QStringLiteral("ru");
    options.color_theme = 1;
    options.font_type = 0;
    options.demoMode = true;
    options.data_directory = m_dir.filePath(QStringLiteral("data"));
    options.power_unit = 2;
    options.phase_unit = 2;
    save_to_settings(options, settings());
    const Options back = load();
    EXPECT_EQ(back.mainwindow_geometry, options.mainwindow_geometry);
    EXPECT_EQ(back.auto_initialization, options.auto_initialization);
    EXPECT_EQ(back.full_screen_on_start, options.full_screen_on_start);
    EXPECT_EQ(back.app_language, options.app_language);
    EXPECT_EQ(back.color_theme, options.color_theme);
    EXPECT_EQ(back.font_type, options.font_type);
    EXPECT_EQ(back.demoMode, options.demoMode);
    EXPECT_EQ(back.data_directory, options.data_directory);
    EXPECT_EQ(back.power_unit, options.power_unit);
    EXPECT_EQ(back.phase_unit, options.phase_unit);
    EXPECT_TRUE(QDir(options.data_directory).exists()) << "a named data folder is created";
}

TEST(OptionsCache, CopiesInAndOutAreWholeRecordsUnderConcurrentReaders)
{
    const Options saved = load_from_cache();
    Options a;
    a.data_directory = QStringLiteral("/a");
    a.power_unit = 1;
    Options b;
    b.data_directory = QString(200, QLatin1Char('b'));
    b.power_unit = 2;

    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    std::thread reader([&] {
        while (!stop) {
            const Options seen = load_from_cache();
            const bool isA = seen.power_unit == 1 && seen.data_directory == a.data_directory;
            const bool isB = seen.power_unit == 2 && seen.data_directory == b.data_directory;
            const bool isSaved =
                seen.data_directory == saved.data_directory && seen.power_unit == saved.power_unit;
            if (!isA && !isB && !isSaved)
                ++torn;
        }
    });
    for (int i = 0; i < 20000; ++i)
        save_to_cache(i % 2 ? a : b);
    stop = true;
    reader.join();
    EXPECT_EQ(torn.load(), 0);
    save_to_cache(saved);
}

} // namespace

namespace {

QByteArray bytesOf(const QString &path)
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

// An empty, cut or garbled options file used to give silent defaults that were then
// written over it at exit.
TEST(OptionsFile, DamagedFileIsMovedAsideWithItsBytesAndTheStoreStartsEmpty)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("Spectrum analyzer.conf");
    const QByteArray cases[] = {
        "",
        "[General]\napp_language=ru\ncolor_theme=1\npower_unit=",
        QByteArray("\x7f"
                   "ELF\x02\x01\x01\x00\x00\x00\n",
                   11),
        "[General\ncolor_theme=1\n",
        "just some words\n",
        "[General]\ncolor_theme=1\n" + QByteArray(static_cast<int>(maxOptionsFileBytes), '#') + "\n",
    };
    for (const QByteArray &damaged : cases) {
        QFile::remove(file + ".damaged");
        {
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(damaged);
        }
        OptionsStoreProblem problem;
        const std::shared_ptr<QSettings> store = open_options_store(file, problem);
        const QString shown = QString::fromLatin1(damaged.left(40).toHex());
        EXPECT_EQ(problem.file, file) << shown.toStdString();
        EXPECT_EQ(problem.keptAs, file + ".damaged") << shown.toStdString();
        EXPECT_FALSE(problem.leftAlone);
        EXPECT_EQ(bytesOf(file + ".damaged"), damaged) << shown.toStdString();
        EXPECT_TRUE(store->allKeys().isEmpty());
        EXPECT_TRUE(save_to_settings(Options(), *store));
        EXPECT_EQ(QSettings(file, QSettings::IniFormat).value("power_unit").toString(), "dBm");
    }

    // A file the store wrote is used as it is.
    OptionsStoreProblem problem;
    const std::shared_ptr<QSettings> store = open_options_store(file, problem);
    EXPECT_TRUE(problem.file.isEmpty());
    EXPECT_EQ(store->value("power_unit").toString(), "dBm");
}

// Values of the wrong kind were replaced by defaults without a word, and the next save wrote
// the defaults over them. Each is named; the file as read is kept beside it and still used.
TEST(OptionsFile, ValuesOfTheWrongKindAreNamedAndTheFileAsReadIsKept)
{
    struct Case
    {
        const char *line;
        const char *key;
    };
    const Case cases[] = {
        {"color_theme=dark", "color_theme"},
        {"font_type=1.5", "font_type"},
        {"demoMode=maybe", "demoMode"},
        {"auto_initialization=true, false", "auto_initialization"},
        {"power_unit=mW", "power_unit"},
        {"phase_unit=90", "phase_unit"},
        {"app_language=de", "app_language"},
        {"data_directory=/data/a, /data/b", "data_directory"},
        {"mainwindow_geometry=wide", "mainwindow_geometry"},
    };
    QTemporaryDir dir;
    const QString file = dir.filePath("Spectrum analyzer.conf");
    Options written;
    written.data_directory = dir.filePath("data");
    {
        QSettings store(file, QSettings::IniFormat);
        ASSERT_TRUE(save_to_settings(written, store));
    }
    const QByteArray whole = bytesOf(file);
    {
        OptionsStoreProblem problem;
        open_options_store(file, problem);
        EXPECT_TRUE(problem.file.isEmpty()) << "what the program writes is used whole";
    }
    // Each case in a folder of its own: QSettings keeps every file it read in a cache of the
    // process, refreshed only when the file's size or time changes, and two cases write files
    // of one size within one tick of the file system's clock.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        const QString caseFile = dir.filePath(QString("%1/Spectrum analyzer.conf").arg(c.key));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(caseFile).path()));
        QList<QByteArray> lines = whole.split('\n');
        for (QByteArray &line : lines)
            if (line.startsWith(QByteArray(c.key) + '='))
                line = c.line;
        const QByteArray stored = lines.join('\n');
        ASSERT_TRUE(stored.contains(c.line));
        {
            QFile out(caseFile);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(stored);
        }
        OptionsStoreProblem problem;
        const std::shared_ptr<QSettings> store = open_options_store(caseFile, problem);
        EXPECT_EQ(problem.leftOutKeys, QStringList{c.key});
        EXPECT_EQ(problem.file, caseFile);
        EXPECT_EQ(problem.keptAs, caseFile + ".damaged");
        EXPECT_EQ(bytesOf(caseFile + ".damaged"), stored);
        EXPECT_FALSE(problem.leftAlone);
        EXPECT_EQ(store->fileName(), caseFile);
    }
}

// A FIFO in place of the options file blocked the program before any window; a link to
// one was replaced by a regular file at exit.
TEST(OptionsFile, FifoOrLinkToOneIsLeftAloneWithoutWaitingAndNeverWritten)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString link = dir.filePath("link.conf");
    ASSERT_TRUE(QFile::link(fifo, link));
    for (const QString &file : {fifo, link}) {
        OptionsStoreProblem problem;
        const std::shared_ptr<QSettings> store = open_options_store(file, problem);
        EXPECT_TRUE(problem.leftAlone);
        EXPECT_TRUE(problem.keptAs.isEmpty());
        EXPECT_FALSE(problem.reason.isEmpty());
        EXPECT_NE(store->fileName(), file);
    }
    // A store opened before its file became a link to a FIFO does not write through it.
    const QString later = dir.filePath("later.conf");
    QSettings opened(later, QSettings::IniFormat);
    ASSERT_TRUE(QFile::link(fifo, later));
    EXPECT_FALSE(save_to_settings(Options(), opened));
    EXPECT_TRUE(QFileInfo(later).isSymLink());
    EXPECT_TRUE(isFifo(fifo));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
}

// A save that failed (here the disk fills up) was not told.
TEST_F(OptionsStore, FailedSaveAnswersFalseAndKeepsTheOldFile)
{
    Options options;
    ASSERT_TRUE(save_to_settings(options, settings()));
    const QByteArray before = bytesOf(settings().fileName());
    options.data_directory = QString(8000, 'd');

    struct rlimit saved
    {
    };
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto handler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = saved;
    limit.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    const bool stored = save_to_settings(options, settings());
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, handler);

    EXPECT_FALSE(stored);
    EXPECT_EQ(bytesOf(settings().fileName()), before) << bytesOf(settings().fileName()).size();
    // The close said only that the file could not be saved.
    EXPECT_TRUE(StoredFileNotice::saveFailedText(settings().fileName()).contains("the file size limit"))
        << StoredFileNotice::saveFailedText(settings().fileName()).toStdString();
}

// The options' reader takes at most maxOptionsFileBytes: a save that would write more is
// refused (the caller tells the operator), and the old file and nothing else stays.
TEST_F(OptionsStore, SaveBeyondTheReadersBoundIsRefusedAndKeepsTheOldFile)
{
    Options options;
    ASSERT_TRUE(save_to_settings(options, settings()));
    const QByteArray before = bytesOf(settings().fileName());
    options.data_directory = QString(static_cast<int>(maxOptionsFileBytes), 'd');
    EXPECT_FALSE(save_to_settings(options, settings()));
    EXPECT_EQ(bytesOf(settings().fileName()), before);
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"options.ini"});
    EXPECT_TRUE(StoredFileNotice::saveFailedText(settings().fileName()).contains("larger than"))
        << StoredFileNotice::saveFailedText(settings().fileName()).toStdString();
}

// An options file of exactly 1 MiB was read, but every save was refused: what the program adds
// pushed it past its own bound, and the file could never be saved again. Reading and saving ask
// the same now: the rest of the file leaves room for the program's own keys. A file that does
// not is kept aside whole at its reading, as one too large; one that does is read and saved
// again with the largest own keys, and read back whole.
TEST(OptionsFile, ReadingAndSavingAgreeAtTheBound)
{
    QTemporaryDir dir;
    const auto fileOfOthers = [&](const QString &name, qint64 size) {
        const QString file = dir.filePath(name);
        const QByteArray head = "[Other]\npadding=";
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(head + QByteArray(static_cast<int>(size - head.size() - 1), 'p') + "\n");
        return file;
    };

    const QString atBound = fileOfOthers("at the bound.conf", maxOptionsFileBytes);
    const QByteArray asWritten = bytesOf(atBound);
    {
        OptionsStoreProblem problem;
        const std::shared_ptr<QSettings> store = open_options_store(atBound, problem);
        EXPECT_EQ(problem.file, atBound);
        EXPECT_EQ(problem.keptAs, atBound + ".damaged");
        EXPECT_EQ(bytesOf(atBound + ".damaged"), asWritten);
        EXPECT_TRUE(save_to_settings(Options(), *store));
    }

    const QString withRoom = fileOfOthers("with room.conf", maxOptionsFileBytes - optionsOwnKeysRoom);
    Options largest;
    largest.data_directory = "/" + QString(4095, QChar(0x0434)); // a long path, escaped by the store
    largest.mainwindow_geometry = QByteArray(1024, '\xff');
    {
        OptionsStoreProblem problem;
        const std::shared_ptr<QSettings> store = open_options_store(withRoom, problem);
        EXPECT_TRUE(problem.file.isEmpty()) << problem.reason.toStdString();
        EXPECT_TRUE(save_to_settings(largest, *store))
            << StoredFileNotice::saveFailedText(withRoom).toStdString();
    }
    EXPECT_LE(bytesOf(withRoom).size(), maxOptionsFileBytes);
    OptionsStoreProblem problem;
    const std::shared_ptr<QSettings> store = open_options_store(withRoom, problem);
    EXPECT_TRUE(problem.file.isEmpty()) << problem.reason.toStdString();
    EXPECT_EQ(store->value("Other/padding").toString().size(), maxOptionsFileBytes - optionsOwnKeysRoom - 17);
}

// Where hard links are refused (vfat, exFAT, network shares) the copy of a file used in part
// was only a second hard link: it was not made, the file was saved without the refused value
// at the close, and the notice named no copy. The copy is written now, on every kind of file
// system.
TEST(OptionsFile, CopyOfAFileUsedInPartIsKeptOnEveryFileSystem)
{
    for (const filesystemShim::Kind &kind : filesystemShim::kinds()) {
        SCOPED_TRACE(kind.name);
        const filesystemShim::Switched shim(kind);
        ASSERT_TRUE(shim.loaded()) << filesystemShim::missingText();
        QTemporaryDir dir;
        const QString file = dir.filePath("Spectrum analyzer.conf");
        const QByteArray stored = "[General]\ncolor_theme=dark\npower_unit=W\n";
        {
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(stored);
        }
        OptionsStoreProblem problem;
        const std::shared_ptr<QSettings> store = open_options_store(file, problem);
        EXPECT_EQ(problem.leftOutKeys, QStringList{"color_theme"});
        EXPECT_EQ(problem.keptAs, file + ".damaged");
        EXPECT_FALSE(problem.leftAlone);
        EXPECT_TRUE(save_to_settings(Options(), *store));
        EXPECT_EQ(bytesOf(file + ".damaged"), stored) << "the copy holds the file as read after the save";
        EXPECT_FALSE(bytesOf(file).contains("color_theme=dark"));
    }
}

// Another program's save renamed over the options file at the worst moment: between this
// program's reading of a damaged file and its move aside (the save was then removed), and
// between a save's decision and its rename (the save was replaced). It stays now; this
// program's own options go beside it.
TEST(OptionsFile, AnotherProgramsSaveAtTheWorstMomentStays)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("Spectrum analyzer.conf");
    const QString theirs = dir.filePath("their save");
    const QByteArray theirBytes = "[General]\npower_unit=W\n";
    const auto write = [](const QString &path, const QByteArray &bytes) {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
    };
    const filesystemShim::Kind &local = filesystemShim::kinds().front();

    write(file, "garbled");
    write(theirs, theirBytes);
    {
        const filesystemShim::Switched shim(local, QFile::encodeName(file).toStdString(),
                                            QFile::encodeName(theirs).toStdString());
        ASSERT_TRUE(shim.loaded()) << filesystemShim::missingText();
        OptionsStoreProblem problem;
        open_options_store(file, problem);
        EXPECT_FALSE(shim.racePending());
    }
    EXPECT_EQ(bytesOf(file), theirBytes);

    OptionsStoreProblem problem;
    const std::shared_ptr<QSettings> opened = open_options_store(file, problem);
    ASSERT_TRUE(problem.file.isEmpty());
    write(theirs, theirBytes + "phase_unit=180\n");
    {
        const filesystemShim::Switched shim(local, QFile::encodeName(file).toStdString(),
                                            QFile::encodeName(theirs).toStdString());
        EXPECT_TRUE(save_to_settings(Options(), *opened));
        EXPECT_FALSE(shim.racePending());
    }
    EXPECT_EQ(bytesOf(file), theirBytes + "phase_unit=180\n");
    EXPECT_EQ(QSettings(file + ".conflict", QSettings::IniFormat).value("power_unit").toString(), "dBm");
}

// Two programs saving at once: a save made its temporary file under a fixed name and removed
// whatever was there first, which could be the other save's file.
TEST_F(OptionsStore, SaveLeavesTemporaryFilesOfOthersAndNoneOfItsOwn)
{
    const QString foreign = settings().fileName() + QStringLiteral(".saving");
    {
        QFile file(foreign);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("another save in progress\n");
    }
    ASSERT_TRUE(save_to_settings(Options(), settings()));
    EXPECT_EQ(bytesOf(foreign), QByteArray("another save in progress\n"));
    const QStringList left = QDir(m_dir.path()).entryList(QDir::Files);
    EXPECT_EQ(left, QStringList({QStringLiteral("options.ini"), QStringLiteral("options.ini.saving")}));
}

} // namespace
