#pragma once

// Windows of the real program in child processes, each on a temporary home: the data folder
// they share, the changes they make, what they write at their close.
#include "app/panelapp.h"
#include "qtwaits.h"
#include "storedconfiguration.h"

#include <QColor>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A program closed as at a logout ends by its own deadline at the latest: the wait outlasts it.
constexpr int closeWaitMs = PanelApp::signalExitDeadlineMs + 5000;

// Dates a file (not what a link leads to) a minute back: no save is writing it now.
inline void makeOld(const QString &path)
{
    timespec times[2];
    ::clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= 60;
    times[1] = times[0];
    ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW);
}

inline QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// The id of a process that has ended (and has not been given again so soon).
inline pid_t endedProcessId()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

// True when another process holds the lock on the file (flock's own holder, for one).
inline bool lockedByOther(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return locked;
}

class DataFolderTest : public ::testing::Test
{
protected:
    QString home() const { return m_home.path(); }
    QString data() const { return home() + "/.local/share/Vestrel/Spectrum analyzer"; }
    QString lockFile() const { return data() + "/rfconsole.lock"; }
    QString optionsFolder() const { return home() + "/.config/Vestrel"; }
    QString optionsFile() const { return optionsFolder() + "/Spectrum analyzer.conf"; }
    QString captures() const { return home() + "/Documents/Vestrel/Spectrum analyzer"; }
    bool optionsSaved() const
    {
        return !QSettings(optionsFile(), QSettings::IniFormat)
                    .value("mainwindow_geometry")
                    .toByteArray()
                    .isEmpty();
    }

    void startProgram(QProcess &process, const QString &program, const QStringList &arguments,
                      const QMap<QString, QString> &extra = {})
    {
        startProgramIn(home(), process, program, arguments, extra);
    }
    static void startProgramIn(const QString &homeFolder, QProcess &process, const QString &program,
                               const QStringList &arguments, const QMap<QString, QString> &extra = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", homeFolder);
        environment.insert("XDG_CONFIG_HOME", homeFolder + "/.config");
        environment.insert("XDG_DATA_HOME", homeFolder + "/.local/share");
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        for (auto it = extra.cbegin(); it != extra.cend(); ++it)
            environment.insert(it.key(), it.value());
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(homeFolder);
        process.start(program, arguments);
        ASSERT_TRUE(process.waitForStarted()) << program.toStdString();
    }

    // The real program's steps: the window shows and closes as by its close button. The
    // probe's own steps are bounded, so the time-out only ends a probe that hangs: a
    // sanitizer's build takes minutes on a loaded machine.
    QString runShowingOnce(QMap<QString, QString> extra = {})
    {
        QProcess probe;
        extra.insert("RFC_PROBE_REPORT", "1");
        startProgram(probe, RFC_SHELL_PROBE, {}, extra);
        const bool ended = probe.waitForFinished(300000);
        if (!ended) {
            probe.kill();
            probe.waitForFinished();
        }
        EXPECT_TRUE(ended);
        EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(probe.exitCode(), 0);
        return QString::fromUtf8(probe.readAllStandardError());
    }

    // A process that holds the lock on path (as a running program holds its lock file) until
    // it is ended. It waits for the lock: lockedByOther takes it for a moment while polling, and
    // a holder that gave up at once then never held it.
    void holdLock(QProcess &holder, const QString &path)
    {
        startProgram(holder, "sh", {"-c", "exec 9<\"$0\" && flock -w 30 9 && exec sleep 120", path});
        ASSERT_TRUE(QTest::qWaitFor([&] { return lockedByOther(path); }, testsupport::scaledMs(10000)));
    }

    static void endProcess(QProcess &process)
    {
        process.kill();
        process.waitForFinished();
    }

    // SIGTERM, as a logout sends it: true when the program ended by itself.
    static bool closeBySignal(QProcess &program)
    {
        ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
        const bool ended = program.waitForFinished(closeWaitMs);
        if (!ended)
            endProcess(program);
        return ended;
    }

    // The configuration a first start writes, in place before the start.
    QString placeFirstConfiguration()
    {
        const QString config = data() + "/VSA3 config.json";
        writeBytes(config, bytesOf(RFC_TEST_SOURCE_DIR "/panel/app/data/VSA3 config.json"));
        return config;
    }

    // The program's environment on a file system without hard links (vfat, exFAT, many network
    // shares), by the shim of the tests.
    static QMap<QString, QString> withoutLinks()
    {
        return {{"LD_PRELOAD", RFC_FILESYSTEM_SHIM},
                {"RFC_SHIM_NO_LINKS", "1"},
                {"ASAN_OPTIONS", qEnvironmentVariable("ASAN_OPTIONS") + ":verify_asan_link_order=0"}};
    }
    // A stored configuration with an active channel that is no number, which is left out.
    static QByteArray withRefusedActiveChannel(const QByteArray &stored)
    {
        QJsonObject root = QJsonDocument::fromJson(stored).object();
        QJsonObject content = root.value("VSA3 config").toObject();
        QJsonObject simulator = content.value("simulatorSettings").toObject();
        simulator.insert("activeChannel", "first");
        content.insert("simulatorSettings", simulator);
        root.insert("VSA3 config", content);
        return QJsonDocument(root).toJson();
    }
    // The lines of the terminal's text that name a file (by any part of its path).
    static QStringList linesNaming(const QString &err, const QString &name)
    {
        QStringList found;
        for (const QString &line : err.split('\n'))
            if (line.contains(name))
                found.append(line);
        return found;
    }

    QTemporaryDir m_home;
};

// A window of the program in a child process, with what it has written so far.
struct Window
{
    QProcess process;
    QByteArray out;
    QByteArray err;

    void collect()
    {
        out += process.readAllStandardOutput();
        err += process.readAllStandardError();
    }
    // Waits for a line of the probe on standard output; false when the window ended first.
    // The probe's own steps are bounded, so the time-out only ends a wait on a window that
    // hangs: a sanitizer's build takes minutes to change a window on a loaded machine.
    bool waitFor(const char *line, int timeoutMs = 300000)
    {
        return waitUntil([&] { return out.contains('\n' + QByteArray(line) + '\n'); }, timeoutMs);
    } // after the start line
    // The rest of the first whole line that starts with prefix; empty when the window ended first.
    QString lineAfter(const QByteArray &prefix, int timeoutMs = 300000)
    {
        const auto start = [&] { return out.indexOf('\n' + prefix); };
        if (!waitUntil([&] { return start() >= 0 && out.indexOf('\n', start() + 1) >= 0; }, timeoutMs))
            return QString();
        const int from = start() + 1 + prefix.size();
        return QString::fromUtf8(out.mid(from, out.indexOf('\n', from) - from));
    }
    bool waitUntil(const std::function<bool()> &seen, int timeoutMs)
    {
        const bool endedOrSeen = QTest::qWaitFor(
            [&] {
                process.waitForReadyRead(20);
                collect();
                return seen() || process.state() == QProcess::NotRunning;
            },
            timeoutMs);
        return endedOrSeen && seen();
    }
    // Closed as at a logout (SIGTERM); true when it ended by itself with status 0.
    bool close()
    {
        ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
        return endsWell();
    }
    // Closed as by its close button (started with RFC_PROBE_CLOSE_ON_INPUT).
    bool closeByButton()
    {
        process.write("\n");
        return endsWell();
    }
    bool endsWell()
    {
        const bool ended = process.waitForFinished(closeWaitMs);
        if (!ended) {
            process.kill();
            process.waitForFinished();
        }
        collect();
        return ended && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }
};

// Windows of the program, each started as the program and changed as the operator does: a
// window with changes n leaves a span of n MHz and a simulator noise level of 10 n % on its
// spectrum page, phase unit n and a first curve colour of its own (shell_probe).
class ChangedWindowTest : public DataFolderTest
{
protected:
    QString configFile() const { return data() + "/VSA3 config.json"; }
    QString plotFile() const { return data() + "/config/plot_settings.json"; }
    static QString beside(const QString &file) { return file + ".conflict"; }

    void start(Window &window, int changes, QMap<QString, QString> environment = {})
    {
        environment.insert("RFC_PROBE_CHANGES", QString::number(changes));
        startProgram(window.process, RFC_SHELL_PROBE, {}, environment);
    }
    // The files of an earlier run: a configuration with page settings, the options, the colours.
    void saveEarlierRun()
    {
        Window earlier;
        start(earlier, earlierChanges);
        ASSERT_TRUE(earlier.waitFor("changed")) << earlier.out.toStdString();
        ASSERT_TRUE(earlier.close()) << earlier.err.toStdString();
        for (const QString &file : {configFile(), optionsFile(), plotFile()})
            ASSERT_TRUE(QFileInfo::exists(file)) << file.toStdString();
    }
    void freshHome() const
    {
        QDir(home()).removeRecursively();
        QDir().mkpath(home());
    }

    // The changes of window n in the three files (or in what was kept beside them).
    static void expectChangesOf(int n, const QString &config, const QString &options, const QString &plot)
    {
        EXPECT_EQ(storedSpectrumSetting(config, "Fspan_0"), QString("d: %1").arg(n * 1000000))
            << config.toStdString();
        EXPECT_EQ(storedSpectrumSetting(config, "sim_noise_level_1"), QString("d: %1").arg(10 * n))
            << config.toStdString();
        const QStringList phaseUnits{"rad", "360", "180"};
        EXPECT_EQ(QSettings(options, QSettings::IniFormat).value("phase_unit").toString(),
                  phaseUnits.at(n % 3))
            << options.toStdString();
        const QJsonObject plotColours = QJsonDocument::fromJson(bytesOf(plot)).object();
        EXPECT_EQ(plotColours.value("Plot").toObject().value("dark").toObject().value("0").toDouble(),
                  double(QColor(0x10 * n, 0x20, 0x30).rgba()))
            << plot.toStdString();
    }
    // A setting stored for the spectrum page (the only page with settings of its own here).
    static QString storedSpectrumSetting(const QString &config, const QString &key)
    {
        const QJsonObject root = QJsonDocument::fromJson(bytesOf(config)).object();
        return testsupport::storedSpectrumSettings(root.value("VSA3 config").toObject())
            .value(key)
            .toString();
    }
    // Every file of the home but the logs, with its bytes.
    QMap<QString, QByteArray> filesOfHome() const
    {
        QMap<QString, QByteArray> files;
        QDirIterator it(home(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            if (!file.contains("/logs/"))
                files.insert(file, bytesOf(file));
        }
        return files;
    }

    static constexpr int earlierChanges = 4;
    static constexpr int firstChanges = 2;
    static constexpr int secondChanges = 3;
};

// One window at a time on a home, as most operators run the program.
class OneWindowTest : public ChangedWindowTest
{
protected:
    QStringList conflictFiles() const
    {
        QStringList found;
        QDirIterator it(home(), {"*.conflict*"}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            found << it.next();
        return found;
    }
};

// Two windows on one home: the first holds the data folder, the second is read-only until
// it closes.
class TwoWindowsTest : public ChangedWindowTest
{
};

// A window on an X display of the test's own (Xvfb), which the test ends as a crash of the

} // namespace
