// Start and shutdown of the program in child processes, each with a temporary home so the
// settings store is fresh.
#include "app/panelapp.h"
#include "qtwaits.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>

namespace {

using testsupport::processEventsUntil;

struct ProcessResult
{
    int exitCode = -1000;
    QString out;
    QString err;
};

class StartupTest : public ::testing::Test
{
protected:
    QString settingsFile() const { return m_home.path() + "/.config/Vestrel/Spectrum analyzer.conf"; }

    void writeSettings(const QString &text)
    {
        QDir().mkpath(m_home.path() + "/.config/Vestrel");
        QFile file(settingsFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Text));
        file.write(text.toUtf8());
    }

    QProcessEnvironment environment(const QMap<QString, QString> &extra = {}) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", m_home.path());
        environment.insert("XDG_CONFIG_HOME", m_home.path() + "/.config");
        environment.insert("XDG_DATA_HOME", m_home.path() + "/.local/share");
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        for (auto it = extra.cbegin(); it != extra.cend(); ++it)
            environment.insert(it.key(), it.value());
        return environment;
    }

    ProcessResult run(const QString &program, const QStringList &arguments,
                      const QMap<QString, QString> &extra = {})
    {
        QProcess process;
        process.setProcessEnvironment(environment(extra));
        process.setWorkingDirectory(m_home.path());
        process.start(program, arguments);
        ProcessResult result;
        if (!process.waitForFinished(60000)) {
            process.kill();
            process.waitForFinished();
            return result;
        }
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1000;
        result.out = QString::fromUtf8(process.readAllStandardOutput());
        result.err = QString::fromUtf8(process.readAllStandardError());
        return result;
    }

    QTemporaryDir m_home;
};

} // namespace

// A FIFO where the program reads or writes a file at start (a theme named on the command
// line, the options, the log file, a scheme configuration) neither blocks the start nor is
// replaced: the window shows, the program closes, and each FIFO is still there.
TEST_F(StartupTest, FifosInPlaceOfFilesReadAtStartNeitherBlockNorAreReplaced)
{
    const QString data = m_home.path() + "/.local/share/Vestrel/Spectrum analyzer";
    const QString theme = m_home.path() + "/fifo.theme";
    const QStringList fifos = {theme, settingsFile(), data + "/logs/rfconsole.log",
                               data + "/VSA3 config.json"};
    for (const QString &fifo : fifos) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(fifo).path()));
        ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0) << fifo.toStdString();
    }
    const ProcessResult refused = run(RFC_SHELL_PROBE, {"-m", theme}, {{"RFC_PROBE_REPORT", "1"}});
    EXPECT_EQ(refused.exitCode, 255) << "a theme that is no regular file is refused at once";
    EXPECT_TRUE(refused.err.contains("invalid theme file " + theme)) << refused.err.toStdString();

    const ProcessResult result = run(RFC_SHELL_PROBE, {}, {{"RFC_PROBE_REPORT", "1"}});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_TRUE(result.out.contains("shown ")) << result.out.toStdString();
    for (const QString &fifo : fifos) {
        struct stat info
        {
        };
        ASSERT_EQ(::lstat(QFile::encodeName(fifo).constData(), &info), 0) << fifo.toStdString();
        EXPECT_TRUE(S_ISFIFO(info.st_mode)) << fifo.toStdString();
    }
}

TEST_F(StartupTest, MissingThemeFileEndsWithMinusOneAndStillWritesTheOptions)
{
    const ProcessResult result = run(RFC_PROGRAM, {"-m", "/nonexistent"});
    EXPECT_EQ(result.exitCode, 255);
    EXPECT_TRUE(result.err.contains("invalid theme file /nonexistent")) << result.err.toStdString();
    ASSERT_TRUE(QFile::exists(settingsFile()));
    QSettings settings(settingsFile(), QSettings::IniFormat);
    EXPECT_TRUE(settings.contains("color_theme"));
    EXPECT_TRUE(settings.contains("power_unit"));
}

TEST_F(StartupTest, VersionOptionPrintsTheApplicationVersion)
{
    const ProcessResult result = run(RFC_PROGRAM, {"--version"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(result.out.contains("1.0.0.18")) << result.out.toStdString();
}

// Asked for its help or version on a terminal without a display, the program prints the
// text and ends, and leaves the home folder as it was.
TEST_F(StartupTest, HelpAndVersionNeedNoDisplayAndMakeNothing)
{
    const struct
    {
        const char *option;
        const char *printed;
    } requests[] = {
        {"--help", "--verbose"}, {"-h", "-m <file>"}, {"--version", "1.0.0.18"}, {"-v", "1.0.0.18"}};
    for (const auto &request : requests) {
        SCOPED_TRACE(request.option);
        const ProcessResult result = run(RFC_PROGRAM, {request.option},
                                         {{"QT_QPA_PLATFORM", ""}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}});
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        EXPECT_TRUE(result.out.contains(request.printed)) << result.out.toStdString();
        EXPECT_EQ(QDir(m_home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList())
            << "made in the home folder";
    }
}

TEST_F(StartupTest, UnknownOptionIsRefused)
{
    const ProcessResult result = run(RFC_PROGRAM, {"--no-such-option"});
    EXPECT_NE(result.exitCode, 0);
}

TEST_F(StartupTest, OptionsAreWrittenAtExitAndTheGeometryComesBack)
{
    writeSettings("[General]\napp_language=en\ncolor_theme=1\npower_unit=W\n");
    const ProcessResult first = run(RFC_SHELL_PROBE, {}, {{"RFC_PROBE_GEOMETRY", "40,50,1400,860"}});
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();

    QSettings settings(settingsFile(), QSettings::IniFormat);
    EXPECT_FALSE(settings.value("mainwindow_geometry").toByteArray().isEmpty());
    // What was read comes back unchanged; the store gets every key.
    EXPECT_EQ(settings.value("color_theme").toInt(), 1);
    EXPECT_EQ(settings.value("power_unit").toString(), "W");
    EXPECT_EQ(settings.value("app_language").toString(), "en");
    EXPECT_TRUE(settings.contains("demoMode"));

    const ProcessResult second = run(RFC_SHELL_PROBE, {}, {{"RFC_PROBE_REPORT", "1"}});
    ASSERT_EQ(second.exitCode, 0) << second.err.toStdString();
    EXPECT_TRUE(second.out.contains("shown 40,50,1400,860")) << second.out.toStdString();
}

TEST_F(StartupTest, CustomThemeFileAndTechnoSwitchStartTheWindow)
{
    const QString theme = m_home.path() + "/custom.theme";
    QFile file(theme);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Text));
    file.write("QWidget { color: #123456; }\n");
    file.close();
    const ProcessResult result = run(RFC_SHELL_PROBE, {"-t", "-m", theme}, {{"RFC_PROBE_REPORT", "1"}});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_TRUE(result.out.contains("shown ")) << result.out.toStdString();
}

// The terminal gets the start line on standard output (the Qt the program was built
// against and the one it runs with) and only warnings and errors on standard error; the
// information and debug records join them with --verbose or RFC_VERBOSE=1.
TEST_F(StartupTest, TerminalIsQuietUnlessAskedAndTheStartLineNamesBothQtVersions)
{
    const auto detailed = [](const QString &err) {
        return err.contains("INFO: ") || err.contains("DEBUG: ") || err.contains("LOG: ");
    };
    const ProcessResult quiet = run(RFC_SHELL_PROBE, {}, {{"RFC_PROBE_REPORT", "1"}});
    ASSERT_EQ(quiet.exitCode, 0) << quiet.err.toStdString();
    const QString startLine =
        QString("Running with Qt %1, built with Qt %2\n").arg(qVersion(), QT_VERSION_STR);
    EXPECT_TRUE(quiet.out.startsWith(startLine)) << quiet.out.toStdString();
    EXPECT_FALSE(detailed(quiet.err)) << quiet.err.toStdString();

    const ProcessResult bySwitch = run(RFC_SHELL_PROBE, {"--verbose"}, {{"RFC_PROBE_REPORT", "1"}});
    ASSERT_EQ(bySwitch.exitCode, 0) << bySwitch.err.toStdString();
    EXPECT_TRUE(detailed(bySwitch.err)) << bySwitch.err.toStdString();

    const ProcessResult byVariable =
        run(RFC_SHELL_PROBE, {}, {{"RFC_PROBE_REPORT", "1"}, {"RFC_VERBOSE", "1"}});
    ASSERT_EQ(byVariable.exitCode, 0) << byVariable.err.toStdString();
    EXPECT_TRUE(detailed(byVariable.err)) << byVariable.err.toStdString();
}

namespace {

// Starts the program in home and waits until its lock file names it (the lock of an earlier
// run may still be there): its window is up. A program that does not get there is ended.
bool startProgramInHome(QProcess &program, const QProcessEnvironment &environment, const QString &home)
{
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(home);
    program.start(RFC_PROGRAM, QStringList());
    if (!program.waitForStarted())
        return false;
    const QString lockFile = home + "/.local/share/Vestrel/Spectrum analyzer/rfconsole.lock";
    const QByteArray pid = QByteArray::number(program.processId());
    const bool started = processEventsUntil(
        [&] {
            QFile lock(lockFile);
            return lock.open(QIODevice::ReadOnly) && lock.readLine().trimmed() == pid;
        },
        30000);
    if (!started) {
        program.kill();
        program.waitForFinished();
    }
    return started;
}

// A program closed by a signal ends by its own deadline at the latest: the wait outlasts it.
constexpr int signalCloseWaitMs = PanelApp::signalExitDeadlineMs + 5000;

// Waits for the program to end; one that has not ended by then is killed.
bool endsWithin(QProcess &program, int timeoutMs)
{
    if (program.waitForFinished(timeoutMs))
        return true;
    program.kill();
    program.waitForFinished();
    return false;
}

} // namespace

// Two programs on one home: whichever closed last wrote its options and scheme files over
// those of the other. The second one is told at start and saves nothing; once the first
// has gone (here killed, leaving its lock behind) the next start saves again.
TEST_F(StartupTest, SecondProgramOnTheSameDataFolderSavesNothingUntilTheFirstHasGone)
{
    const QString data = m_home.path() + "/.local/share/Vestrel/Spectrum analyzer";
    writeSettings("[General]\napp_language=en\ncolor_theme=0\n");
    QProcess first;
    first.setProcessEnvironment(environment());
    first.setWorkingDirectory(m_home.path());
    first.start(RFC_PROGRAM, QStringList());
    ASSERT_TRUE(first.waitForStarted());
    const bool locked = processEventsUntil([&] { return QFileInfo::exists(data + "/rfconsole.lock"); },
                                           testsupport::scaledMs(30000));
    if (!locked) {
        first.kill();
        first.waitForFinished();
    }
    ASSERT_TRUE(locked) << "the first program locks its data folder";

    // What the first program saved meanwhile (its change of theme).
    writeSettings("[General]\napp_language=en\ncolor_theme=1\n");
    const QByteArray firstSaved = [&] {
        QFile file(settingsFile());
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();
    const ProcessResult second = run(RFC_SHELL_PROBE, {}, {{"RFC_PROBE_REPORT", "1"}});
    EXPECT_EQ(second.exitCode, 0) << second.err.toStdString();
    EXPECT_TRUE(second.err.contains("Another window of the program uses the data folder"))
        << second.err.toStdString();
    QFile options(settingsFile());
    ASSERT_TRUE(options.open(QIODevice::ReadOnly));
    EXPECT_EQ(options.readAll(), firstSaved) << "the second program wrote the options";
    options.close();
    EXPECT_FALSE(QFileInfo::exists(data + "/VSA3 config.json")) << "the second program wrote a scheme file";

    first.kill(); // as a crash would: the lock file stays
    first.waitForFinished();
    ASSERT_TRUE(QFileInfo::exists(data + "/rfconsole.lock"));
    const ProcessResult next = run(RFC_SHELL_PROBE, {}, {{"RFC_PROBE_REPORT", "1"}});
    EXPECT_EQ(next.exitCode, 0) << next.err.toStdString();
    EXPECT_FALSE(next.err.contains("Another rfconsole")) << next.err.toStdString();
    QSettings saved(settingsFile(), QSettings::IniFormat);
    EXPECT_FALSE(saved.value("mainwindow_geometry").toByteArray().isEmpty()) << "a stale lock is taken over";
    EXPECT_EQ(saved.value("color_theme").toInt(), 1);
}

// A configuration whose name, read from its file, held control characters (escape sequences
// that clear the screen and set the terminal's title, a NUL) reached the terminal and the log
// raw, and the whole file's JSON was written in one critical line. The name is printed
// escaped, and the file refused is named, not dumped.
TEST_F(StartupTest, ControlCharactersOfAStoredNameAreEscapedOnTheTerminalAndInTheLog)
{
    const QString data = m_home.path() + "/.local/share/Vestrel/Spectrum analyzer";
    ASSERT_TRUE(QDir().mkpath(data));
    QFile scheme(RFC_TEST_SOURCE_DIR "/panel/app/data/VSA3 config.json");
    ASSERT_TRUE(scheme.open(QIODevice::ReadOnly));
    const QJsonObject content =
        QJsonDocument::fromJson(scheme.readAll()).object().value("VSA3 config").toObject();
    ASSERT_FALSE(content.isEmpty());
    const QString name = QString("Bench\x1b]0;pwned\x07\x1b[2J") + QChar(0) + " A";
    QFile file(data + "/Bench A.json");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(QJsonObject{{name, content}}).toJson());
    file.close();

    const ProcessResult result = run(RFC_SHELL_PROBE, {}, {{"RFC_PROBE_REPORT", "1"}});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    QFile log(data + "/logs/rfconsole.log");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString logged = QString::fromUtf8(log.readAll());
    for (const QString &printed : {result.err, logged}) {
        QStringList raw;
        for (const QChar c : printed) {
            if (c.unicode() < 0x20 && c != QLatin1Char('\n'))
                raw << QString::number(c.unicode(), 16);
        }
        EXPECT_TRUE(raw.isEmpty()) << "raw control characters " << raw.join(' ').toStdString();
        EXPECT_TRUE(printed.contains("Bench\\x1b]0;pwned\\x07\\x1b[2J\\x00 A")) << printed.toStdString();
        // The file's content, JSON written out, is no record.
        const QStringList dumps = printed.split('\n').filter("{\"");
        EXPECT_TRUE(dumps.isEmpty()) << dumps.join('\n').toStdString();
        EXPECT_TRUE(printed.contains(data + "/Bench A.json")) << "the file is named";
    }
}

// The terminal said things twice: a second program's warning came as a record of its own and
// again as the record of its notice, and the options that a logout's close could not save were
// tried again at the exit, with a second line (and a third, the save's own record). The close
// names the file once, with the reason.
TEST_F(StartupTest, TerminalTellsEachThingOnce)
{
    QProcess first;
    ASSERT_TRUE(startProgramInHome(first, environment(), m_home.path()));
    const ProcessResult second = run(RFC_SHELL_PROBE, {}, {{"RFC_PROBE_REPORT", "1"}});
    EXPECT_EQ(second.exitCode, 0) << second.err.toStdString();
    EXPECT_EQ(second.err.count("saves nothing"), 1) << second.err.toStdString();

    // A folder took the options file's name: no save can replace it.
    QFile::remove(settingsFile());
    ASSERT_TRUE(QDir().mkpath(settingsFile()));
    ::kill(static_cast<pid_t>(first.processId()), SIGTERM);
    ASSERT_TRUE(endsWithin(first, signalCloseWaitMs));
    const QString err = QString::fromUtf8(first.readAllStandardError());
    EXPECT_EQ(err.count(settingsFile()), 1) << err.toStdString();
    EXPECT_TRUE(
        err.contains(QString("File %1 could not be saved: it is not a regular file").arg(settingsFile())))
        << err.toStdString();
}

// A logout sends SIGTERM, a closed terminal SIGHUP, Ctrl+C SIGINT: each ended the program at
// once and nothing the close saves was saved. Now they close the window like its close button.
TEST_F(StartupTest, TerminationSignalsCloseTheWindowAndKeepWhatTheCloseSaves)
{
    const QString data = m_home.path() + "/.local/share/Vestrel/Spectrum analyzer";
    for (const int signalNumber : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signalNumber);
        QFile::remove(settingsFile());
        QProcess program;
        ASSERT_TRUE(startProgramInHome(program, environment(), m_home.path()));
        ::kill(static_cast<pid_t>(program.processId()), signalNumber);
        QElapsedTimer closing;
        closing.start();
        ASSERT_TRUE(endsWithin(program, signalCloseWaitMs));
        EXPECT_LT(closing.elapsed(), PanelApp::signalExitDeadlineMs + 1000);
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
        QSettings saved(settingsFile(), QSettings::IniFormat);
        EXPECT_FALSE(saved.value("mainwindow_geometry").toByteArray().isEmpty())
            << "the close saved the options";
        EXPECT_FALSE(QFileInfo::exists(data + "/rfconsole.lock")) << "the lock goes with the program";
    }
}

// A logout while the GUI thread is stuck in a step that does not come back to the event loop
// (a stored list restored in time growing with the square of its length took minutes): the
// signal was read by that thread alone, so nothing started the deadline and the program was
// still there long after. The deadline now runs from the signal on, whatever that thread does.
TEST_F(StartupTest, SignalEndsTheProgramByItsDeadlineWhileTheWindowIsStuck)
{
    QProcess program;
    program.setProcessEnvironment(environment({{"RFC_PROBE_HANG", "1"}}));
    program.setWorkingDirectory(m_home.path());
    program.start(RFC_SHELL_PROBE, QStringList());
    ASSERT_TRUE(program.waitForStarted());
    QByteArray out;
    ASSERT_TRUE(processEventsUntil(
        [&] {
            program.waitForReadyRead(20);
            out += program.readAllStandardOutput();
            return out.contains("\nhanging\n") || program.state() == QProcess::NotRunning;
        },
        30000));
    ASSERT_TRUE(out.contains("\nhanging\n")) << out.toStdString();
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    QElapsedTimer closing;
    closing.start();
    ASSERT_TRUE(endsWithin(program, signalCloseWaitMs)) << "the signal left the program running";
    EXPECT_LT(closing.elapsed(), PanelApp::signalExitDeadlineMs + 1000);
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 128 + SIGTERM);
    EXPECT_TRUE(
        program.readAllStandardError().contains("Closing after signal 15 took too long: the program ends"));
}
