// The data folder as the operator meets it: the real program in child processes, each with
// a temporary home, and what a crash, kill -9 or a file size limit left there.
#include "programwindows.h"
#include "qtwaits.h"

#include <QJsonArray>
#include <QSysInfo>

#include <functional>
#include <sys/stat.h>

// A lock file that no running program holds (an empty file left by a crash between creating
// and writing it, garbage, one naming a holder on another machine, an empty folder, a
// dangling link) made every start read-only for good. It is taken over: the program saves at close, and its
// lock goes with it.
TEST_F(DataFolderTest, LockThatNoRunningProgramHoldsIsTakenOver)
{
    const QMap<QString, std::function<void(const QString &)>> abandoned{
        {"empty file", [](const QString &path) { writeBytes(path, QByteArray()); }},
        {"garbage", [](const QString &path) { writeBytes(path, QByteArray(100, '\x9c')); }},
        {"a holder on another machine that holds nothing",
         [](const QString &path) {
             writeBytes(path, QByteArray::number(qint64(::getpid())) + "\nrfconsole\nbench-pc-elsewhere\n");
         }},
        {"empty folder", [](const QString &path) { QDir().mkpath(path); }},
        // A take-over looked for Qt's companion lock "<lock>.rmlock", and waited for good on
        // a FIFO there.
        {"a holder that has ended, and a FIFO named like the lock's companion",
         [](const QString &path) {
             writeBytes(path, QByteArray::number(qint64(endedProcessId())) + "\nrfconsole\n" +
                                  QSysInfo::machineHostName().toUtf8() + '\n');
             ::mkfifo(QFile::encodeName(path + ".rmlock").constData(), 0600);
         }},
        {"dangling link",
         [this](const QString &path) {
             ::symlink(QFile::encodeName(home() + "/nowhere").constData(),
                       QFile::encodeName(path).constData());
         }},
    };
    for (auto it = abandoned.cbegin(); it != abandoned.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        QFile::remove(optionsFile());
        QDir().mkpath(data());
        it.value()(lockFile());
        makeOld(lockFile());
        const QString err = runShowingOnce();
        EXPECT_FALSE(err.contains("Another window of the program")) << err.toStdString();
        EXPECT_TRUE(optionsSaved()) << "the close saves";
        EXPECT_FALSE(QFileInfo(lockFile()).exists() || QFileInfo(lockFile()).isSymLink())
            << "the lock goes with the program";
        EXPECT_FALSE(QFileInfo::exists(home() + "/nowhere")) << "nothing is made through the link";
        QFile::remove(lockFile() + ".rmlock");
    }
}

// What stands in the lock's place and cannot be removed (a folder with files, a FIFO) is
// named to the operator, who may remove it; saves go on, and it stays as it was.
TEST_F(DataFolderTest, LockThatCannotBeTakenOverIsNamedAndSavesGoOn)
{
    const QMap<QString, std::function<void(const QString &)>> blocking{
        {"folder with a file", [](const QString &path) { writeBytes(path + "/kept", "kept"); }},
        {"FIFO", [](const QString &path) { ::mkfifo(QFile::encodeName(path).constData(), 0600); }},
    };
    for (auto it = blocking.cbegin(); it != blocking.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        QFile::remove(optionsFile());
        QDir().mkpath(data());
        it.value()(lockFile());
        const QString err = runShowingOnce();
        EXPECT_TRUE(
            err.contains(QString("The lock file %1 cannot be taken over nor removed").arg(lockFile())))
            << err.toStdString();
        EXPECT_TRUE(err.contains("Remove the file when no other window")) << err.toStdString();
        EXPECT_TRUE(optionsSaved());
        EXPECT_TRUE(QFileInfo::exists(lockFile()));
        if (QFileInfo(lockFile()).isDir()) {
            EXPECT_EQ(bytesOf(lockFile() + "/kept"), QByteArray("kept"));
        }
        QDir(lockFile()).removeRecursively();
        QFile::remove(lockFile());
    }
}

// A lock held by a running program stays its own, whatever the file holds; the start saves
// nothing. Once that program has ended the next start takes the lock over.
TEST_F(DataFolderTest, LockHeldByARunningProgramIsKeptWhateverItHolds)
{
    const QByteArray garbage(100, '\x9c');
    writeBytes(lockFile(), garbage);
    makeOld(lockFile());
    QProcess holder;
    holdLock(holder, lockFile());

    const QString readOnly = runShowingOnce();
    EXPECT_TRUE(readOnly.contains("Another window of the program uses the data folder"))
        << readOnly.toStdString();
    EXPECT_FALSE(QFileInfo::exists(optionsFile())) << "the read-only start saved its options";
    EXPECT_EQ(bytesOf(lockFile()), garbage);

    endProcess(holder);
    const QString taken = runShowingOnce();
    EXPECT_FALSE(taken.contains("Another window of the program")) << taken.toStdString();
    EXPECT_TRUE(optionsSaved());
}

// A lock file whose content names a running program of this name, while nobody holds its
// OS lock (the same process id given again after a kill -9 in a container, a lock copied
// from another home), made every start read-only for good. A live holder keeps its OS lock
// on the file for its whole run, so that lock decides: such a file is taken over, and the
// running program it names keeps its own.
TEST_F(DataFolderTest, LockNamingARunningProgramThatHoldsNothingIsTakenOver)
{
    QTemporaryDir otherHome;
    QProcess other;
    startProgramIn(otherHome.path(), other, RFC_PROGRAM, {});
    const QString otherLock = otherHome.path() + "/.local/share/Vestrel/Spectrum analyzer/rfconsole.lock";
    const QByteArray pid = QByteArray::number(other.processId());
    ASSERT_TRUE(QTest::qWaitFor([&] { return bytesOf(otherLock).startsWith(pid + '\n'); },
                                testsupport::scaledMs(30000)));
    EXPECT_TRUE(lockedByOther(otherLock)) << "the running program holds no OS lock on its lock file";

    writeBytes(lockFile(), bytesOf(otherLock));
    makeOld(lockFile());
    const QString err = runShowingOnce();
    EXPECT_FALSE(err.contains("Another window of the program")) << err.toStdString();
    EXPECT_TRUE(optionsSaved());
    EXPECT_FALSE(QFileInfo::exists(lockFile())) << "the lock goes with the program";
    EXPECT_TRUE(lockedByOther(otherLock)) << "the running program keeps its lock";
    EXPECT_TRUE(closeBySignal(other));
    EXPECT_EQ(other.exitCode(), 0);
}

// A read-only window stayed read-only after the other one had gone, and dropped its changes
// at close. It tries the lock again at close and says which it did (having changed nothing,
// it then writes nothing; TwoWindowsTest has a window with changes).
TEST_F(DataFolderTest, ReadOnlyWindowTriesTheLockAgainAtClose)
{
    for (const bool holderEnds : {false, true}) {
        SCOPED_TRACE(holderEnds ? "the other program has ended" : "the other program still runs");
        QFile::remove(optionsFile());
        writeBytes(lockFile(), "held elsewhere\n");
        makeOld(lockFile());
        QProcess holder;
        holdLock(holder, lockFile());
        QProcess program;
        startProgram(program, RFC_PROGRAM, {});
        QByteArray err;
        const bool readOnly = QTest::qWaitFor(
            [&] {
                program.waitForReadyRead(20);
                err += program.readAllStandardError();
                return err.contains("Another window of the program uses the data folder");
            },
            30000);
        EXPECT_TRUE(readOnly) << err.toStdString();
        if (holderEnds)
            endProcess(holder);
        ASSERT_TRUE(closeBySignal(program));
        EXPECT_EQ(program.exitCode(), 0);
        err += program.readAllStandardError();
        if (holderEnds) {
            EXPECT_TRUE(err.contains("The other rfconsole has ended: this one saves its changes"))
                << err.toStdString();
            EXPECT_FALSE(QFileInfo::exists(optionsFile())) << "no change of its own, yet options written";
            EXPECT_FALSE(QFileInfo::exists(lockFile())) << "the lock taken at close goes with the program";
        } else {
            EXPECT_TRUE(err.contains("Another rfconsole still uses the data folder")) << err.toStdString();
            EXPECT_FALSE(QFileInfo::exists(optionsFile()));
            endProcess(holder);
        }
    }
}

// A file size limit ended the program (SIGXFSZ, status 153) at the first write beyond it,
// losing the save and leaving the lock and temporary files. Now the write fails like on a
// full disk: the program closes normally, says which file was not saved, leaves nothing.
TEST_F(DataFolderTest, FileSizeLimitFailsTheSaveInsteadOfEndingTheProgram)
{
    // The configuration the close writes (about 600 bytes) is beyond the limit.
    const QString config = placeFirstConfiguration();
    const QByteArray before = bytesOf(config);
    QProcess program;
    startProgram(program, "prlimit", {"--fsize=450", RFC_PROGRAM});
    const QByteArray pid = QByteArray::number(program.processId());
    const bool started = QTest::qWaitFor([&] { return bytesOf(lockFile()).startsWith(pid + '\n'); },
                                         testsupport::scaledMs(30000));
    EXPECT_TRUE(started);
    ASSERT_TRUE(closeBySignal(program));
    const QString err = QString::fromUtf8(program.readAllStandardError());
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << err.toStdString();
    EXPECT_EQ(program.exitCode(), 0) << err.toStdString();
    EXPECT_TRUE(err.contains(
        QString("File %1 could not be saved: the file size limit of the program is reached").arg(config)))
        << err.toStdString();
    EXPECT_EQ(bytesOf(config), before);
    EXPECT_FALSE(QFileInfo::exists(lockFile()));
    const QStringList left = QDir(data()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    EXPECT_EQ(left, QStringList{"VSA3 config.json"});
    const QStringList options = QDir(optionsFolder()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    EXPECT_TRUE(options.isEmpty() || options == QStringList{"Spectrum analyzer.conf"})
        << options.join(", ").toStdString();
}

// Standard output going to a file already past the size limit: the start line was written
// before the limit's signal was ignored, and the program died (SIGXFSZ, status 153) before
// its window. The line is lost instead; the program runs and closes as usual.
TEST_F(DataFolderTest, StandardOutputPastTheSizeLimitDoesNotEndTheProgram)
{
    constexpr qint64 limit = 1024 * 1024;
    const QString output = home() + "/terminal.log";
    {
        QFile file(output);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(2 * limit)); // sparse: nothing of it is written
    }
    QProcess program;
    program.setStandardOutputFile(output, QIODevice::Append);
    startProgram(program, "prlimit", {QString("--fsize=%1").arg(limit), RFC_PROGRAM});
    const QByteArray pid = QByteArray::number(program.processId());
    const bool started = QTest::qWaitFor(
        [&] { return bytesOf(lockFile()).startsWith(pid + '\n') || program.state() == QProcess::NotRunning; },
        30000);
    EXPECT_TRUE(started);
    ASSERT_EQ(program.state(), QProcess::Running) << "ended by the size limit at its first line";
    ASSERT_TRUE(closeBySignal(program));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_EQ(QFileInfo(output).size(), 2 * limit);
    EXPECT_TRUE(optionsSaved());
}

// Saves cut short (kill -9 during the options save or a calibration table's, a capture
// stopped by a size limit) leave their temporary files. A start removed every hidden
// ".<name>.(txt|bin).XXXXXX" of the capture folder, the operator's ".notes.txt.backup" among them, and told
// only the log. Now it removes only names that carry the program's mark, names each one to the operator, and
// leaves whatever resembles them (the names of earlier versions included), links and files in use.
// The saves of the configurations, the plot colours and the calibration kits left theirs for good:
// they go too, by the same rules.
TEST_F(DataFolderTest, OnlyTheProgramsOwnTemporariesAreRemovedAtStartAndNamed)
{
    const QString options = optionsFolder() + "/Spectrum analyzer.conf";
    const QStringList stale = {options + ".rfconsole-saving-AbC123",
                               options + ".rfconsole-saving-AbC123.lock",
                               options + ".rfconsole-saving-dHRVQp.SdGadb",
                               captures() + "/.1_2.bin.measurecore-capture-q1W2e3",
                               captures() + "/.S11.txt.measurecore-capture-Zx9Yw8",
                               data() + "/calibrations/.calibration.measurecore-saving-Q1w2E3",
                               data() + "/VSA3 config.json.rfconsole-saving-AbC123",
                               data() + "/B.JSON.rfconsole-saving-q1W2e3",
                               data() + "/config/plot_settings.json.rfconsole-saving-Zx9Yw8",
                               data() + "/calibrations/calibration_kits.json.rfconsole-saving-Kt1234"};
    const QStringList kept = {
        options + ".rfconsole-saving-Young1", options + ".saving-AbC123", options + ".saving-AbC123.lock",
        options + ".saving-backup", optionsFolder() + "/other.conf.rfconsole-saving-AbC123",
        captures() + "/.S21.txt.measurecore-capture-Open12", captures() + "/.notes.txt.backup",
        captures() + "/.notes.txt.aB3dE9", captures() + "/.data.bin.Zz9Yy8", captures() + "/.1_2.bin.q1W2e3",
        captures() + "/.notes.txt", captures() + "/1_2.bin", data() + "/calibrations/.calibration.tmp",
        data() + "/calibrations/.calibration.measurecore-saving-Zz9Yy",
        data() + "/.calibration.measurecore-saving-Q1w2E3",
        // A stored file moved out of its name for a moment may be its only copy.
        data() + "/VSA3 config.json.rfconsole-moved-AbC123",
        data() + "/VSA3 config.json.rfconsole-saving-Short",
        data() + "/VSA3 config.json.rfconsole-saving-AbC123.bak",
        data() + "/notes.txt.rfconsole-saving-AbC123", data() + "/config/other.json.rfconsole-saving-AbC123",
        data() + "/config/plot_settings.json.rfconsole-saving-Open12",
        data() + "/calibrations/VSA3 config.json.rfconsole-saving-AbC123"};
    for (const QString &file : stale + kept)
        writeBytes(file, "part");
    const QString link = captures() + "/.1.bin.measurecore-capture-Link12";
    ASSERT_EQ(
        ::symlink(QFile::encodeName(home() + "/target").constData(), QFile::encodeName(link).constData()), 0);
    writeBytes(home() + "/target", "target");
    // In the folder of the configurations: a link, a FIFO and a second name of the operator's file.
    const QString configLink = data() + "/L.json.rfconsole-saving-Link12";
    ASSERT_EQ(::symlink(QFile::encodeName(home() + "/target").constData(),
                        QFile::encodeName(configLink).constData()),
              0);
    const QString fifo = data() + "/F.json.rfconsole-saving-Fifo12";
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString secondName = data() + "/H.json.rfconsole-saving-Hard12";
    ASSERT_EQ(
        ::link(QFile::encodeName(home() + "/target").constData(), QFile::encodeName(secondName).constData()),
        0);
    const QStringList others = {link, configLink, fifo, secondName};
    for (const QString &file : stale + kept + others)
        makeOld(file);
    writeBytes(options + ".rfconsole-saving-Young1", "being written");
    // Its writer goes on writing (without keeping it open) however long the start takes to
    // look at it: a file written once before the start is old by then in a slow build.
    QProcess writer;
    startProgram(writer, "sh",
                 {"-c", "while touch -c \"$0\"; do sleep 0.2; done", options + ".rfconsole-saving-Young1"});
    QProcess reader; // has the capture open, as its writer would
    reader.setStandardInputFile(captures() + "/.S21.txt.measurecore-capture-Open12");
    startProgram(reader, "sleep", {"120"});
    QProcess plotReader;
    plotReader.setStandardInputFile(data() + "/config/plot_settings.json.rfconsole-saving-Open12");
    startProgram(plotReader, "sleep", {"120"});

    runShowingOnce();
    endProcess(reader);
    endProcess(plotReader);
    endProcess(writer);
    const QString log = QString::fromUtf8(bytesOf(data() + "/logs/rfconsole.log"));
    for (const QString &file : stale) {
        EXPECT_FALSE(QFileInfo::exists(file)) << file.toStdString();
        EXPECT_TRUE(log.contains(file)) << "named: " << file.toStdString();
    }
    EXPECT_TRUE(log.contains("Temporary files left by saves of this program that were cut short are removed"))
        << log.toStdString();
    for (const QString &file : kept) {
        EXPECT_EQ(bytesOf(file), file.endsWith("Young1") ? QByteArray("being written") : QByteArray("part"))
            << file.toStdString();
        EXPECT_FALSE(log.contains(file)) << file.toStdString();
    }
    for (const QString &file : others) {
        struct stat info
        {
        };
        EXPECT_EQ(::lstat(QFile::encodeName(file).constData(), &info), 0) << file.toStdString();
        EXPECT_FALSE(log.contains(file)) << file.toStdString();
    }
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(bytesOf(home() + "/target"), QByteArray("target"));
}

// Values of the wrong kind in a stored configuration (a setting that is a list, a trace
// list that is a text, an active channel no instrument has; one level deeper a graph layout
// that is a list, a grid that is a text, y ranges that are a text, an instrument channel that
// is a word) were dropped without a word and the file rewritten at close. They are named to
// the operator, and the file as read stays.
TEST_F(DataFolderTest, ConfigurationValuesOfTheWrongKindAreToldAndTheFileAsReadIsKept)
{
    const QString config = placeFirstConfiguration();
    QJsonObject root = QJsonDocument::fromJson(bytesOf(config)).object();
    ASSERT_TRUE(root.contains("VSA3 config"));
    QJsonObject content = root.value("VSA3 config").toObject();
    const QJsonObject settings{
        {"maxChannelsCount", 2}, {"Fspan_1", "d: 1000000"}, {"Fcenter_0", QJsonArray{1, 2, 3}}};
    content.insert(
        "simulatorSettings",
        QJsonObject{{"activeChannel", 2147483647},
                    {"traceInfoWidgetCollection", QString(4096, 'x')},
                    {"gridViewCollection", QJsonObject()},
                    {"page_1", QJsonObject{{"name", "SpectrumPanorama"},
                                           {"instrument_1", QJsonObject{{"settings", settings}}}}}});
    // One level deeper: the graph layout, a page's grid that is a text, the y ranges, the
    // instrument's channel.
    content.insert(
        "deviceSettings",
        QJsonObject{
            {"instrument_1", QJsonObject{{"osc", QJsonObject{{"type", "oscSim"}, {"channel", "first"}}}}},
            {"gridViewCollection",
             QJsonObject{{"AdjustableGridView_SpectrumPanorama",
                          QJsonObject{{"WidgetPlacementData", QJsonArray{1, 11}}, {"YRanges", "-120..10"}}},
                         {"AdjustableGridView_IQ", "spectrum"}}}});
    root.insert("VSA3 config", content);
    const QByteArray stored = QJsonDocument(root).toJson();
    writeBytes(config, stored);

    const QString err = runShowingOnce();
    EXPECT_TRUE(err.contains(QString("File %1 holds values that cannot be used").arg(config)))
        << err.toStdString();
    for (const char *entry :
         {"simulatorSettings/activeChannel", "simulatorSettings/traceInfoWidgetCollection",
          "simulatorSettings/page_1/instrument_1/settings/Fcenter_0",
          "deviceSettings/instrument_1/osc/channel",
          "deviceSettings/gridViewCollection/AdjustableGridView_SpectrumPanorama/WidgetPlacementData",
          "deviceSettings/gridViewCollection/AdjustableGridView_SpectrumPanorama/YRanges",
          "deviceSettings/gridViewCollection/AdjustableGridView_IQ"})
        EXPECT_TRUE(err.contains(entry)) << entry;
    EXPECT_FALSE(err.contains("Fspan_1")) << "a value of the right kind is used";
    EXPECT_EQ(bytesOf(config + ".damaged"), stored);
}

// A field a page's graph layout does not have ("UnknownField" beside the layout and the y
// ranges) was dropped at the next save without a word, and a trace list with values of the
// wrong kind was named as left out, yet written back unchanged. Both are named now, the file as
// read is kept beside, and what the notice calls left out is gone from the saved file; the
// entry of a page the program lacks stays as it was read.
TEST_F(DataFolderTest, WhatTheNoticeLeavesOutIsNamedKeptBesideAndNeverWrittenBack)
{
    const QString config = placeFirstConfiguration();
    QJsonObject root = QJsonDocument::fromJson(bytesOf(config)).object();
    QJsonObject content = root.value("VSA3 config").toObject();
    const QJsonObject unknownPage{{"WidgetPlacementData", QJsonObject{{"0", QJsonArray{11}}}},
                                  {"Extra", QJsonObject{{"b", 2}}}};
    const QJsonObject goodTrace{{"TraceIndex", 0}, {"ParameterId", "S21"}, {"TraceColor", "#ff0000"}};
    content.insert(
        "simulatorSettings",
        QJsonObject{{"gridViewCollection",
                     QJsonObject{{"AdjustableGridView_SpectrumPanorama",
                                  QJsonObject{{"WidgetPlacementData", QJsonObject{{"0", QJsonArray{11}}}},
                                              {"UnknownField", QJsonObject{{"a", 1}}}}},
                                 {"AdjustableGridView_FuturePage", unknownPage}}},
                    {"traceInfoWidgetCollection",
                     QJsonObject{{"Graph A", QJsonObject{{"first", QJsonObject{{"TraceIndex", "first"},
                                                                               {"ParameterId", 5}}},
                                                         {"second", goodTrace}}}}}});
    root.insert("VSA3 config", content);
    const QByteArray stored = QJsonDocument(root).toJson();
    writeBytes(config, stored);

    const QString err = runShowingOnce();
    for (const char *entry :
         {"field simulatorSettings/gridViewCollection/AdjustableGridView_SpectrumPanorama/"
          "UnknownField, which the program does not know",
          "simulatorSettings/traceInfoWidgetCollection/Graph A/first/TraceIndex"})
        EXPECT_TRUE(err.contains(entry)) << entry << "\n" << err.toStdString();
    EXPECT_FALSE(err.contains("FuturePage")) << err.toStdString();
    EXPECT_EQ(bytesOf(config + ".damaged"), stored);

    const QJsonObject saved = QJsonDocument::fromJson(bytesOf(config))
                                  .object()
                                  .value("VSA3 config")
                                  .toObject()
                                  .value("simulatorSettings")
                                  .toObject();
    ASSERT_FALSE(saved.isEmpty()) << bytesOf(config).toStdString();
    const QJsonObject grids = saved.value("gridViewCollection").toObject();
    EXPECT_FALSE(grids.value("AdjustableGridView_SpectrumPanorama").toObject().contains("UnknownField"));
    EXPECT_EQ(grids.value("AdjustableGridView_FuturePage").toObject(), unknownPage);
    const QJsonObject traces =
        saved.value("traceInfoWidgetCollection").toObject().value("Graph A").toObject();
    EXPECT_FALSE(traces.contains("first")) << "left out, as the notice says";
    EXPECT_EQ(traces.value("second").toObject(), goodTrace);
    EXPECT_FALSE(runShowingOnce().contains(config)) << "the saved file is used whole at the next start";
}

// What stands where "VSA3 config.json" should is named at the start and left as it is: a FIFO
// and a link that leads round in a loop were, a folder was not, and a new configuration was
// made beside it without a word.
TEST_F(DataFolderTest, WhatStandsWhereAConfigurationShouldIsNamedAndLeftAsItIs)
{
    struct Case
    {
        const char *what;
        std::function<bool(const QByteArray &)> make;
        QString reason;
    };
    const Case cases[] = {
        {"a folder", [](const QByteArray &at) { return ::mkdir(at.constData(), 0700) == 0; },
         "it is not a regular file"},
        {"a FIFO", [](const QByteArray &at) { return ::mkfifo(at.constData(), 0600) == 0; },
         "it is not a regular file"},
        {"a link loop", [](const QByteArray &at) { return ::symlink(at.constData(), at.constData()) == 0; },
         "the file cannot be read"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(home()).removeRecursively();
        QDir().mkpath(data());
        const QString config = data() + "/VSA3 config.json";
        ASSERT_TRUE(c.make(QFile::encodeName(config)));
        struct stat before
        {
        };
        ASSERT_EQ(::lstat(QFile::encodeName(config).constData(), &before), 0);

        const QString err = runShowingOnce();
        EXPECT_TRUE(err.contains(QString("File %1 could not be read: %2.").arg(config, c.reason)))
            << err.toStdString();
        struct stat after
        {
        };
        ASSERT_EQ(::lstat(QFile::encodeName(config).constData(), &after), 0);
        EXPECT_EQ(after.st_mode & S_IFMT, before.st_mode & S_IFMT) << "left as it is";
        EXPECT_EQ(after.st_ino, before.st_ino);
    }
}

// Options of the wrong kind (a theme that is a word, a unit the program does not have) were
// replaced by defaults without a word, and the close wrote the defaults over them. They are
// named, and the file as read stays beside it.
TEST_F(DataFolderTest, OptionsOfTheWrongKindAreToldAndTheFileAsReadIsKept)
{
    const QByteArray stored = "[General]\ncolor_theme=dark\npower_unit=mW\napp_language=en\n";
    writeBytes(optionsFile(), stored);

    const QString err = runShowingOnce();
    EXPECT_TRUE(err.contains(QString("File %1 holds values that cannot be used").arg(optionsFile())))
        << err.toStdString();
    EXPECT_TRUE(err.contains("value of color_theme")) << err.toStdString();
    EXPECT_TRUE(err.contains("value of power_unit")) << err.toStdString();
    EXPECT_FALSE(err.contains("value of app_language")) << err.toStdString();
    EXPECT_EQ(bytesOf(optionsFile() + ".damaged"), stored);
    EXPECT_TRUE(optionsSaved()) << "the close saves what was used";
}

// Where hard links are refused (vfat, exFAT, many network shares), the copies of an options
// file and of a configuration used in part were only second hard links: none was made, the
// close saved both without the refused values, and the notices said "kept as read in " with
// no name. The copies are written now, each named in its notice.
TEST_F(DataFolderTest, WhereLinksAreRefusedTheFilesUsedInPartKeepTheirCopies)
{
    const QString config = placeFirstConfiguration();
    const QByteArray storedConfig = withRefusedActiveChannel(bytesOf(config));
    writeBytes(config, storedConfig);
    const QByteArray storedOptions = "[General]\ncolor_theme=dark\napp_language=en\n";
    writeBytes(optionsFile(), storedOptions);

    const QString err = runShowingOnce(withoutLinks());
    EXPECT_FALSE(err.contains("LD_PRELOAD")) << err.toStdString();
    EXPECT_EQ(bytesOf(optionsFile() + ".damaged"), storedOptions);
    EXPECT_EQ(bytesOf(config + ".damaged"), storedConfig);
    for (const QString &file : {optionsFile(), config})
        EXPECT_TRUE(err.contains(QString("The file as it was is kept in %1.damaged.").arg(file)))
            << err.toStdString();
    EXPECT_TRUE(optionsSaved()) << "the close saves what was used";
    EXPECT_NE(bytesOf(config), storedConfig) << "the close saves what was used";
}

// A stored file that is a symbolic link to a file elsewhere: the configuration was written
// through it (after a change and a close, the file outside the data folder held the new span),
// while the options replaced the link. One rule holds for every stored file now: it is read
// through the link, and a save replaces the link, never the file it leads to.
TEST_F(OneWindowTest, StoredFilesThatAreLinksAreReplacedNeverWrittenThrough)
{
    saveEarlierRun();
    const QString outside = home() + "/outside";
    QMap<QString, QByteArray> before;
    for (const QString &file : {configFile(), optionsFile(), plotFile()}) {
        const QString target = outside + "/" + QFileInfo(file).fileName();
        writeBytes(target, bytesOf(file));
        before.insert(target, bytesOf(target));
        ASSERT_TRUE(QFile::remove(file));
        ASSERT_TRUE(QFile::link(target, file));
    }
    Window window;
    start(window, firstChanges);
    ASSERT_TRUE(window.waitFor("changed")) << window.out.toStdString() << window.err.toStdString();
    ASSERT_TRUE(window.close()) << window.err.toStdString();
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        EXPECT_EQ(bytesOf(it.key()), it.value()) << it.key().toStdString();
    for (const QString &file : {configFile(), optionsFile(), plotFile()})
        EXPECT_FALSE(QFileInfo(file).isSymLink()) << file.toStdString();
    expectChangesOf(firstChanges, configFile(), optionsFile(), plotFile());
    EXPECT_TRUE(conflictFiles().isEmpty()) << conflictFiles().join(", ").toStdString();
}

// An options file of exactly 1 MiB was read, but no save could write it again: what the program
// adds pushed it past its own bound, and the close said only "could not be saved". Reading and
// saving agree now: such a file is kept aside whole at the start, as one too large, and the
// close saves the options.
TEST_F(DataFolderTest, OptionsFileAtTheBoundIsKeptAsideAndTheCloseSaves)
{
    const QByteArray head = "[General]\napp_language=en\n[Other]\npadding=";
    const QByteArray stored = head + QByteArray(int(1024 * 1024 - head.size() - 1), 'p') + "\n";
    ASSERT_EQ(stored.size(), 1024 * 1024);
    writeBytes(optionsFile(), stored);

    const QString err = runShowingOnce();
    EXPECT_TRUE(err.contains(
        QString("File %1 could not be read: the file is too large to be saved again").arg(optionsFile())))
        << err.toStdString();
    EXPECT_FALSE(err.contains("could not be saved")) << err.toStdString();
    EXPECT_EQ(bytesOf(optionsFile() + ".damaged"), stored);
    EXPECT_TRUE(optionsSaved());
    const QString next = runShowingOnce();
    EXPECT_FALSE(next.contains(optionsFile())) << "read whole at the next start: " << next.toStdString();
}

// Each refused stored file was reported two to four times on the terminal, in different words
// (a warning of the loader, one of the reader, a critical record of the parser and the
// notice). The notice alone names it now, once.
TEST_F(DataFolderTest, EachRefusedStoredFileIsToldOnceOnTheTerminal)
{
    struct Case
    {
        const char *name;
        std::function<QString()> place; // the refused file
        QString mark;                   // what names it on the terminal in any words
    };
    const QString plot = data() + "/config/plot_settings.json";
    const Case cases[] = {
        {"a damaged configuration",
         [this] {
             const QString config = placeFirstConfiguration();
             writeBytes(config, "{\"VSA3 config\": {\"cut");
             return config;
         },
         "VSA3 config"},
        {"a configuration used in part",
         [this] {
             const QString config = placeFirstConfiguration();
             writeBytes(config, withRefusedActiveChannel(bytesOf(config)));
             return config;
         },
         "VSA3 config"},
        {"damaged options",
         [this] {
             writeBytes(optionsFile(), "[General\n");
             return optionsFile();
         },
         "Spectrum analyzer.conf"},
        {"options used in part",
         [this] {
             writeBytes(optionsFile(), "[General]\ncolor_theme=dark\n");
             return optionsFile();
         },
         "Spectrum analyzer.conf"},
        {"damaged plot colours",
         [&] {
             writeBytes(plot, "{\"Plot\": [");
             return plot;
         },
         "plot_settings.json"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(home()).removeRecursively();
        QDir().mkpath(home());
        const QString file = c.place();
        // Measuring, so that the plots have read their colours, then closed.
        Window window;
        startProgram(window.process, RFC_SHELL_PROBE, {}, {{"RFC_PROBE_MEASURE", "1"}});
        ASSERT_TRUE(window.waitFor("measuring")) << window.out.toStdString() << window.err.toStdString();
        ASSERT_TRUE(window.close()) << window.err.toStdString();
        const QString err = QString::fromUtf8(window.err);
        const QStringList lines = linesNaming(err, c.mark);
        EXPECT_EQ(lines.size(), 1) << err.toStdString();
        EXPECT_TRUE(lines.value(0).contains(file)) << err.toStdString();
    }
}

// A configuration read within the reader's bound (16 MiB) was written back indented at
// several times its size: the next start refused it and moved it aside, and every page of it
// was lost. At the largest size read, what the close writes is within the bound (so the next
// start reads it) and holds all that was read.
TEST_F(DataFolderTest, ConfigurationOfTheLargestSizeReadIsReadBackAfterTheClose)
{
    const QString config = placeFirstConfiguration();
    const QJsonObject content =
        QJsonDocument::fromJson(bytesOf(config)).object().value("VSA3 config").toObject();
    const qint64 bound = 16 * 1024 * 1024;
    // Graphs of many traces each: members in the hundreds per object, as the program keeps them.
    constexpr int tracesPerGraph = 400;
    QByteArray graphText = "{";
    for (int i = 0; i < tracesPerGraph; ++i)
        graphText += (i ? ",\"" : "\"") + QString("TraceInfo(index %1)").arg(i).toLatin1() +
                     "\":{\"ParameterId\":\"spectrum\",\"TraceColor\":\"#ff8000\",\"TraceIndex\":" +
                     QByteArray::number(i) + "}";
    graphText += "}";
    const QJsonObject graph = QJsonDocument::fromJson(graphText).object();
    ASSERT_EQ(graph.size(), tracesPerGraph);
    const auto graphName = [](int i) { return QString("Graph_%1").arg(i, 5, 10, QChar('0')); };
    // Written as text, the way the members are counted to come within 64 KiB of the bound.
    QByteArray stored = "{\"VSA3 config\":" + QJsonDocument(content).toJson(QJsonDocument::Compact);
    stored.chop(1);
    stored += ",\"simulatorSettings\":{\"traceInfoWidgetCollection\":{";
    const QByteArray end = "}}}}";
    const qint64 perGraph = graphName(0).size() + 4 + graphText.size();
    const int count = static_cast<int>((bound - 64 * 1024 - stored.size() - end.size()) / perGraph);
    for (int i = 0; i < count; ++i)
        stored += (i ? ",\"" : "\"") + graphName(i).toLatin1() + "\":" + graphText;
    stored += end;
    ASSERT_TRUE(QJsonDocument::fromJson(stored).isObject());
    ASSERT_LE(stored.size(), bound);
    ASSERT_GT(stored.size(), bound - 128 * 1024);
    writeBytes(config, stored);

    // 16 MiB through variants and JSON are millions of allocations: the address sanitizer,
    // recording each one's whole stack, took over five minutes. Stacks taken by frame
    // pointers keep that within the probe's bound; leaks are still checked.
    const QString sanitizerOptions = qEnvironmentVariable("ASAN_OPTIONS");
    const QString err = runShowingOnce({{"ASAN_OPTIONS", sanitizerOptions + " fast_unwind_on_malloc=1"}});
    EXPECT_FALSE(err.contains("could not be saved")) << err.toStdString();
    EXPECT_LE(QFileInfo(config).size(), bound);
    EXPECT_FALSE(QFileInfo::exists(config + ".damaged"));
    const QJsonObject written = QJsonDocument::fromJson(bytesOf(config)).object();
    const QJsonObject graphs = written.value("VSA3 config")
                                   .toObject()
                                   .value("simulatorSettings")
                                   .toObject()
                                   .value("traceInfoWidgetCollection")
                                   .toObject();
    EXPECT_EQ(graphs.size(), count);
    EXPECT_EQ(graphs.value(graphName(count - 1)).toObject(), graph);
}

// The one window that holds the data folder saves at every close, a logout's and the
// close button's alike, whatever the earlier closes wrote: the guard against another
// window's newer save never holds back its own, and nothing goes beside the files.
TEST_F(OneWindowTest, EveryCloseSavesTheWindowsChangesWithoutAConflict)
{
    struct Run
    {
        int changes;
        bool logout;
    };
    for (const Run &run : {Run{firstChanges, true}, Run{secondChanges, false}, Run{earlierChanges, false},
                           Run{firstChanges, true}}) {
        SCOPED_TRACE(QString("%1 changes, %2")
                         .arg(run.changes)
                         .arg(run.logout ? "logout" : "close button")
                         .toStdString());
        Window window;
        start(window, run.changes,
              run.logout ? QMap<QString, QString>()
                         : QMap<QString, QString>{{"RFC_PROBE_CLOSE_ON_INPUT", "1"}});
        ASSERT_TRUE(window.waitFor("changed")) << window.out.toStdString() << window.err.toStdString();
        ASSERT_TRUE(run.logout ? window.close() : window.closeByButton()) << window.err.toStdString();
        expectChangesOf(run.changes, configFile(), optionsFile(), plotFile());
        EXPECT_TRUE(conflictFiles().isEmpty()) << conflictFiles().join(", ").toStdString();
    }
}

// A save cut short by kill -9 at its last step leaves its complete temporary file beside the
// stored file ("<file>.rfconsole-saving-XXXXXX"). The start-up clean-up removed those of the
// options only: the configurations' and the plot colours' stayed for good. The next start
// removes them too and names them; the stored files are as the last whole save left them.
TEST_F(OneWindowTest, TemporariesOfSavesCutShortByAKillGoAtTheNextStart)
{
    saveEarlierRun();
    QStringList cutShort;
    for (const QString &file : {configFile(), plotFile()}) {
        SCOPED_TRACE(file.toStdString());
        const QByteArray before = bytesOf(file);
        Window window;
        start(window, firstChanges,
              {{"LD_PRELOAD", RFC_FILESYSTEM_SHIM},
               {"RFC_SHIM_KILL_AT", file},
               {"ASAN_OPTIONS", qEnvironmentVariable("ASAN_OPTIONS") + ":verify_asan_link_order=0"}});
        ASSERT_TRUE(window.waitFor("changed")) << window.out.toStdString() << window.err.toStdString();
        EXPECT_FALSE(window.close()) << "ended by the kill in the middle of its save";
        EXPECT_EQ(window.process.exitStatus(), QProcess::CrashExit);
        EXPECT_EQ(bytesOf(file), before);
        const QFileInfo stored(file);
        const QStringList left = QDir(stored.path())
                                     .entryList({stored.fileName() + ".rfconsole-saving-*"},
                                                QDir::Files | QDir::Hidden | QDir::System);
        ASSERT_EQ(left.size(), 1) << left.join(", ").toStdString();
        const QString temporary = stored.path() + "/" + left.first();
        EXPECT_FALSE(bytesOf(temporary).isEmpty()) << "the save's complete new file";
        makeOld(temporary); // the next start comes later than the clean-up's settling time
        cutShort << temporary;
    }

    runShowingOnce();
    const QString log = QString::fromUtf8(bytesOf(data() + "/logs/rfconsole.log"));
    for (const QString &temporary : qAsConst(cutShort)) {
        EXPECT_FALSE(QFileInfo::exists(temporary)) << temporary.toStdString();
        EXPECT_TRUE(log.contains(temporary)) << "named: " << temporary.toStdString();
    }
    for (const QString &file : {configFile(), plotFile()})
        EXPECT_TRUE(QJsonDocument::fromJson(bytesOf(file)).isObject()) << file.toStdString();
}

// A close whose saves failed (a home mounted read-only) showed "Files not saved" and closed the
// notice after 15 s; the terminal got nothing and the log an INFO line, and the options named
// "writing to the disk failed" where the other files named "the file system is read-only" (and
// the plot colours, whose folder the program could not make in that home, "its folder does not
// exist"). The changes lost are a warning on standard error now, one reason for one cause,
// whichever way the window closes; standard output holds nothing but the start line.
TEST_F(OneWindowTest, SavesThatFailAtTheCloseAreWarningsWithTheirTrueReason)
{
    struct Case
    {
        const char *what;
        bool logout;
        bool plotFolderMissing; // a home where no plot colours were saved yet
    };
    const Case cases[] = {
        {"close button", false, false},
        {"logout", true, false},
        {"close button, the plot colours' folder not made yet", false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const bool logout = c.logout;
        saveEarlierRun();
        if (c.plotFolderMissing) {
            ASSERT_TRUE(QDir(QFileInfo(plotFile()).path()).removeRecursively());
        }
        QMap<QString, QString> environment{
            {"LD_PRELOAD", RFC_FILESYSTEM_SHIM},
            {"RFC_SHIM_READ_ONLY", home()},
            {"ASAN_OPTIONS", qEnvironmentVariable("ASAN_OPTIONS") + ":verify_asan_link_order=0"}};
        if (!logout) { // the close's notice, answered at once
            environment.insert("RFC_PROBE_ASK", "close-on-input");
            environment.insert("RFC_PROBE_ANSWER", "OK");
        }
        Window window;
        start(window, firstChanges, environment);
        ASSERT_TRUE(window.waitFor("changed")) << window.out.toStdString() << window.err.toStdString();
        ASSERT_TRUE(logout ? window.close() : window.closeByButton()) << window.err.toStdString();
        const QString err = QString::fromUtf8(window.err);
        EXPECT_TRUE(err.contains("WARNING: File " + configFile() + " could not be saved"))
            << err.toStdString();
        for (const QString &file : {configFile(), optionsFile(), plotFile()}) {
            const QStringList lines = linesNaming(err, file);
            ASSERT_EQ(lines.size(), 1) << err.toStdString();
            EXPECT_TRUE(lines.first().contains("could not be saved: the file system is read-only"))
                << lines.first().toStdString();
        }
        EXPECT_FALSE(err.contains("writing to the disk failed")) << err.toStdString();
        if (!logout) {
            EXPECT_TRUE(
                window.lineAfter("question: ").startsWith("File " + configFile() + " could not be saved"))
                << window.out.toStdString();
        }
        // The probe's own lines besides the start line: "changed", and the notice it answered
        // (with the window it watches for it).
        for (const QString &line : QString::fromUtf8(window.out).split('\n', Qt::SkipEmptyParts))
            EXPECT_TRUE(line.startsWith("Running with Qt") || line == "changed" || line == "asking" ||
                        line.startsWith("question: ") || line.startsWith("window "))
                << "on standard output: " << line.toStdString();
    }
}

// Where the file system offers neither renameat2's flags nor hard links (a FUSE file system
// without either), a new file got its name by a look at the name and a rename over it: a
// configuration another window saved under that name in between was replaced, and lost. The
// name is taken now by a file of the save's own before the rename: the other window's save
// stays, and this window's configuration is kept beside it.
TEST_F(OneWindowTest, NewFileAnotherWindowSavedAtTheWorstMomentStaysWithoutLinksOrRenameFlags)
{
    const QString theirs = home() + "/theirs.json";
    const QByteArray theirBytes = bytesOf(RFC_TEST_SOURCE_DIR "/panel/app/data/VSA3 config.json");
    writeBytes(theirs, theirBytes);
    Window window;
    start(window, firstChanges,
          {{"LD_PRELOAD", RFC_FILESYSTEM_SHIM},
           {"RFC_SHIM_NO_LINKS", "1"},
           {"RFC_SHIM_NO_RENAME_FLAGS", "1"},
           {"RFC_SHIM_RACE_PATH", configFile()},
           {"RFC_SHIM_RACE_FILE", theirs},
           {"ASAN_OPTIONS", qEnvironmentVariable("ASAN_OPTIONS") + ":verify_asan_link_order=0"}});
    ASSERT_TRUE(window.waitFor("changed")) << window.out.toStdString() << window.err.toStdString();
    ASSERT_TRUE(window.close()) << window.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(theirs)) << "the other window's save came";
    EXPECT_EQ(bytesOf(configFile()), theirBytes) << "the other window's save stays";
    EXPECT_EQ(storedSpectrumSetting(beside(configFile()), "Fspan_0"),
              QString("d: %1").arg(firstChanges * 1000000))
        << "this window's configuration is kept beside it";
    EXPECT_TRUE(QString::fromUtf8(window.err).contains(beside(configFile()))) << window.err.toStdString();
}

// The second window's close took the lock once the first one had gone and wrote its older
// state over the first one's newer save, without a word. Now the first window's changes
// stay in every file its close saved, in both close orders; the second window's own
// changes are kept beside them under a new name, which it names: a logout's close keeps
// them so also while the first window still runs (the files are that window's then).
TEST_F(TwoWindowsTest, SecondWindowNeverWritesOverTheFirstWindowsNewerSave)
{
    for (const bool firstClosesFirst : {true, false}) {
        SCOPED_TRACE(firstClosesFirst ? "the first window closes first" : "the second window closes first");
        freshHome();
        saveEarlierRun();
        Window first;
        Window second;
        start(first, firstChanges);
        ASSERT_TRUE(first.waitFor("changed")) << first.out.toStdString();
        start(second, secondChanges);
        ASSERT_TRUE(second.waitFor("changed")) << second.out.toStdString();
        EXPECT_TRUE(second.err.contains("Another window of the program uses the data folder"));

        Window &closesFirst = firstClosesFirst ? first : second;
        Window &closesLast = firstClosesFirst ? second : first;
        ASSERT_TRUE(closesFirst.close()) << closesFirst.err.toStdString();
        ASSERT_TRUE(closesLast.close()) << closesLast.err.toStdString() << closesLast.process.exitCode();

        expectChangesOf(firstChanges, configFile(), optionsFile(), plotFile());
        expectChangesOf(secondChanges, beside(configFile()), beside(optionsFile()), beside(plotFile()));
        for (const QString &file : {configFile(), optionsFile(), plotFile()}) {
            const QString told =
                firstClosesFirst
                    ? QString("File %1 was saved by another window after this one read it: it stays "
                              "as it is, and the changes of this window are kept in %2.")
                    : QString("File %1 belongs to the window that uses the data folder: it stays as "
                              "it is, and the changes of this window are kept in %2.");
            EXPECT_TRUE(second.err.contains(told.arg(file, beside(file)).toUtf8()))
                << second.err.toStdString();
        }
        if (!firstClosesFirst) {
            EXPECT_TRUE(second.err.contains("Another rfconsole still uses the data folder"));
        }
    }
}

// A window that cannot save (another window holds the data folder) lost its changes at its
// close, told only on the terminal. Its close asks now, naming what would be lost, and does
// what the answer says: the changes are kept beside the files, or lost, or the window stays;
// a logout at the question keeps them beside, as a logout's close does. The other window's
// files stay as they are, and a window without changes closes without asking, also where its
// configuration is one the module search built and no file holds.
TEST_F(TwoWindowsTest, WindowThatCannotSaveAsksBeforeItsChangesAreLost)
{
    enum class Then { Ends, StaysThenLogout, Logout };
    struct Answer
    {
        const char *button; // the operator's, or none
        Then then;
        int changes;
        bool kept;
        bool earlierRun = true; // else the configuration is new, as the search built it
    };
    // The close that kept the changes names them in its notice, which the operator closes.
    const Answer answers[] = {{"Keep beside the files and close;OK", Then::Ends, secondChanges, true},
                              {"Close and lose them", Then::Ends, secondChanges, false},
                              {"Go back", Then::StaysThenLogout, secondChanges, true},
                              {nullptr, Then::Logout, secondChanges, true},
                              {nullptr, Then::Ends, 0, false},
                              {nullptr, Then::Ends, 0, false, false}};
    for (const Answer &answer : answers) {
        SCOPED_TRACE(answer.button       ? answer.button
                     : answer.changes    ? "a logout at the question"
                     : answer.earlierRun ? "no changes"
                                         : "no changes to a configuration the search built");
        freshHome();
        if (answer.earlierRun)
            saveEarlierRun();
        const QMap<QString, QByteArray> earlier = filesOfHome();
        Window first;
        start(first, firstChanges);
        ASSERT_TRUE(first.waitFor("changed")) << first.out.toStdString();
        Window second;
        QMap<QString, QString> environment{{"RFC_PROBE_ASK", "close"}};
        if (answer.button)
            environment.insert("RFC_PROBE_ANSWER", answer.button);
        start(second, answer.changes, environment);

        if (answer.changes == 0) {
            ASSERT_TRUE(second.endsWell()) << second.err.toStdString();
            EXPECT_FALSE(second.out.contains("asking")) << second.out.toStdString();
        } else {
            ASSERT_TRUE(second.waitFor("asking")) << second.out.toStdString() << second.err.toStdString();
            const QString question = second.lineAfter("question: ");
            for (const QString &named : {QDir::toNativeSeparators(data()), QString("\"VSA3 config\""),
                                         QString("the options"), QString("the plot colours")})
                EXPECT_TRUE(question.contains(named))
                    << named.toStdString() << " in " << question.toStdString();
            if (answer.then == Then::StaysThenLogout) {
                QTest::qWait(1000);
                EXPECT_EQ(second.process.state(), QProcess::Running) << "the window stays";
                EXPECT_FALSE(QFileInfo::exists(beside(configFile())));
            }
            ASSERT_TRUE(answer.then == Then::Ends ? second.endsWell() : second.close())
                << second.err.toStdString();
            // The operator's keeping is told in the close's notice, a logout's on the terminal.
            EXPECT_EQ(second.out.contains(beside(configFile()).toUtf8()),
                      answer.kept && answer.then == Then::Ends)
                << second.out.toStdString();
        }

        for (const QString &file : {configFile(), optionsFile(), plotFile()}) {
            EXPECT_EQ(bytesOf(file), earlier.value(file)) << file.toStdString();
            EXPECT_EQ(QFileInfo::exists(beside(file)), answer.kept) << file.toStdString();
        }
        if (answer.kept)
            expectChangesOf(secondChanges, beside(configFile()), beside(optionsFile()), beside(plotFile()));
        ASSERT_TRUE(first.close()) << first.err.toStdString();
        expectChangesOf(firstChanges, configFile(), optionsFile(), plotFile());
    }
}

// A run in Russian printed its lines about the other window's data folder in English, at a
// logout and after "Close and lose them". Each line the operator may read at the close is in
// the program's language: the changes lost as chosen, kept beside at a logout, saved once the
// other window has gone.
TEST_F(TwoWindowsTest, CloseOfAWindowThatCannotSaveSpeaksTheProgramsLanguage)
{
    enum class End { LoseThem, LogoutBesideTheOther, LogoutAfterTheOther };
    const struct
    {
        End end;
        const char *told;
    } ends[] = {
        {End::LoseThem, "изменения этого окна не сохранены, как выбрал оператор"},
        {End::LogoutBesideTheOther, "это окно сохраняет свои изменения рядом с её файлами"},
        {End::LogoutAfterTheOther, "Другой rfconsole завершился: это окно сохраняет свои изменения"},
    };
    for (const auto &c : ends) {
        SCOPED_TRACE(c.told);
        freshHome();
        saveEarlierRun();
        {
            QSettings options(optionsFile(), QSettings::IniFormat);
            options.setValue("app_language", "ru");
        }
        Window first;
        start(first, firstChanges);
        ASSERT_TRUE(first.waitFor("changed")) << first.out.toStdString();
        Window second;
        QMap<QString, QString> environment;
        if (c.end == End::LoseThem) {
            environment.insert("RFC_PROBE_ASK", "close");
            environment.insert("RFC_PROBE_ANSWER", QString::fromUtf8("Закрыть и потерять их"));
        }
        start(second, secondChanges, environment);
        if (c.end == End::LoseThem) {
            ASSERT_TRUE(second.waitFor("asking")) << second.out.toStdString() << second.err.toStdString();
            ASSERT_TRUE(second.endsWell()) << second.err.toStdString();
        } else {
            ASSERT_TRUE(second.waitFor("changed")) << second.out.toStdString();
            if (c.end == End::LogoutAfterTheOther) {
                ASSERT_TRUE(first.close()) << first.err.toStdString();
            }
            ASSERT_TRUE(second.close()) << second.err.toStdString();
        }
        const QString err = QString::fromUtf8(second.err);
        EXPECT_TRUE(err.contains(QString::fromUtf8(c.told))) << err.toStdString();
        EXPECT_TRUE(err.contains(QString::fromUtf8("ПРЕДУПРЕЖДЕНИЕ: "))) << err.toStdString();
        for (const char *english :
             {"Another rfconsole", "The other rfconsole", "as the operator chose", "WARNING:"})
            EXPECT_FALSE(err.contains(english)) << english << " in " << err.toStdString();
        if (first.process.state() == QProcess::Running) {
            ASSERT_TRUE(first.close()) << first.err.toStdString();
        }
    }
}

// A read-only window that changed nothing took the lock at its close and wrote its own
// older state over the other window's save. It writes nothing now, whether it only showed
// the start page or measured as well: the files stay as the other window left them, byte
// for byte, and no file is added.
TEST_F(TwoWindowsTest, SecondWindowWithoutChangesWritesNothing)
{
    struct Way
    {
        QMap<QString, QString> environment;
        const char *line; // the probe's, once the window is there
    };
    const Way ways[] = {{{{"RFC_PROBE_CHANGES", "0"}}, "settled"},
                        {{{"RFC_PROBE_MEASURE", "1"}}, "measuring"}};
    for (const Way &way : ways) {
        SCOPED_TRACE(way.line);
        freshHome();
        saveEarlierRun();
        Window first;
        Window second;
        start(first, firstChanges);
        ASSERT_TRUE(first.waitFor("changed")) << first.out.toStdString();
        startProgram(second.process, RFC_SHELL_PROBE, {}, way.environment);
        ASSERT_TRUE(second.waitFor(way.line)) << second.out.toStdString();
        ASSERT_TRUE(first.close()) << first.err.toStdString();
        const QMap<QString, QByteArray> saved = filesOfHome();

        ASSERT_TRUE(second.close()) << second.err.toStdString();
        EXPECT_TRUE(second.err.contains("The other rfconsole has ended")) << second.err.toStdString();
        EXPECT_EQ(filesOfHome().keys(), saved.keys());
        EXPECT_TRUE(filesOfHome() == saved) << "a file was written";
        expectChangesOf(firstChanges, configFile(), optionsFile(), plotFile());
    }
}
