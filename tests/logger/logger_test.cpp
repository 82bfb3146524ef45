/*
 * Drives the one shared Logger and watches its outlets: dynamic properties set on a status widget,
 * the signals logged and userMessageLogged, the log file and stderr. A probe widget records
 * property changes, signal spies record emissions, and files are read back after the logger has
 * left their directory. Because the logger is a single instance, settings made by one test reach
 * the next unless they are put back; the fixture does this for the widget, the filter and the
 * directory. Notifications from another thread arrive only once the event loop of the widget's
 * thread runs.
 */
#include "logger.h"

#include "qtwaits.h"

#include <QCoreApplication>
#include <QDir>
#include <QDynamicPropertyChangeEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

using testsupport::processEventsUntil;

// Records every dynamic property set on it, in order, with the value seen then.
class ProbeWidget : public QWidget
{
public:
    struct Change
    {
        QByteArray name;
        QVariant value;
    };
    std::vector<Change> changes;

protected:
    // Qt sends this event after the property has been stored, so property() already returns the
    // new value. Keeping the value per event preserves what was seen at that step, even if the
    // property changes again later.
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::DynamicPropertyChange) {
            const auto *change = static_cast<QDynamicPropertyChangeEvent *>(event);
            changes.push_back({change->propertyName(), property(change->propertyName())});
        }
        return QWidget::event(event);
    }
};

// Drops the values, so that the sequence can be compared with expectedOrder in one step; a
// missing, extra or swapped property shows up as a difference.
std::vector<QByteArray> names(const ProbeWidget &probe)
{
    std::vector<QByteArray> result;
    for (const auto &change : probe.changes)
        result.push_back(change.name);
    return result;
}

// is_changed_property comes last, so a widget that reacts to it finds display time, icon and text
// of the same message already set.
const std::vector<QByteArray> expectedOrder{"set_message_display_time_property", "set_icon_path_property",
                                            "set_text_property", "is_changed_property"};

// Puts the shared logger back after each test. The probes are locals of the test bodies and are
// gone by then, so the status widget is reset along with the filter and the directory. The kinds
// shown on the console are not reset here; a test that changes them must restore them itself.
class LoggerTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        Logger::instance().setStatusWidget(nullptr);
        Logger::instance().setMessageTypeFilter({LoggerMessageType::Debug, LoggerMessageType::Info,
                                                 LoggerMessageType::Warning, LoggerMessageType::Critical,
                                                 LoggerMessageType::Fatal, LoggerMessageType::Log});
        Logger::instance().setLogDirectory(QString());
    }
};

TEST_F(LoggerTest, NotificationSetsPropertiesInProtocolOrder)
{
    ProbeWidget probe;
    Logger::instance().setStatusWidget(&probe);
    // Called on the widget's own thread, the properties are set before the call returns; no event
    // processing is needed before the checks.
    Logger::instance().logUserMessage("disk almost full", LoggerUserMessageType::Warning, 10000);

    ASSERT_EQ(names(probe), expectedOrder);
    EXPECT_EQ(probe.changes[0].value.toInt(), 10000);
    EXPECT_EQ(probe.changes[1].value.toString(), Logger::iconPath(LoggerUserMessageType::Warning));
    EXPECT_EQ(probe.changes[2].value.toString(), "disk almost full");
    EXPECT_TRUE(probe.changes[3].value.toBool());
}

TEST_F(LoggerTest, NotificationFromWorkerThreadArrivesOnWidgetThread)
{
    ProbeWidget probe;
    Logger::instance().setStatusWidget(&probe);
    std::unique_ptr<QThread> worker(
        QThread::create([] { Logger::instance().logUserMessage("from worker", 2, 0, LOGGER_LOCATION); }));
    worker->start();
    // wait() blocks this thread without running its event loop, so the notification is still
    // queued afterwards. That makes the check for an empty list reliable: an entry there could
    // only have been written from the worker.
    worker->wait();
    EXPECT_TRUE(probe.changes.empty()) << "properties must not be set from the worker thread";

    // Running the event loop delivers the queued notification. Four changes make up one message,
    // so waiting for fewer could compare a partial list.
    processEventsUntil([&] { return probe.changes.size() >= 4; });
    ASSERT_EQ(names(probe), expectedOrder);
    EXPECT_EQ(probe.changes[2].value.toString(), "from worker");
    EXPECT_EQ(probe.changes[0].value.toInt(), 0);
}

TEST_F(LoggerTest, LastRegisteredWidgetWinsAndDestroyedWidgetIsForgotten)
{
    ProbeWidget first;
    Logger::instance().setStatusWidget(&first);
    {
        // The inner scope destroys second while it is still the registered widget. The logger must
        // then have no widget at all, and not fall back to first.
        ProbeWidget second;
        Logger::instance().setStatusWidget(&second);
        Logger::instance().logUserMessage("to second", LoggerUserMessageType::Information, 5000);
        EXPECT_TRUE(first.changes.empty());
        EXPECT_EQ(second.changes.size(), 4u);
    }
    // The destroyed widget must not be touched; this must neither crash nor reach `first`.
    Logger::instance().logUserMessage("nobody listens", LoggerUserMessageType::Error, 0);
    EXPECT_TRUE(first.changes.empty());
}

TEST_F(LoggerTest, QueuedNotificationToWidgetDestroyedMeanwhileIsDropped)
{
    auto *probe = new ProbeWidget;
    Logger::instance().setStatusWidget(probe);
    std::unique_ptr<QThread> worker(QThread::create(
        [] { Logger::instance().logUserMessage("late", LoggerUserMessageType::Information, 5000); }));
    worker->start();
    worker->wait();
    // The worker has finished, but this thread has not processed events since, so the notification
    // is still pending when its receiver goes.
    delete probe;
    QCoreApplication::processEvents(); // must not touch the deleted widget
    SUCCEED();
}

TEST_F(LoggerTest, LoggedSignalCarriesKind)
{
    QSignalSpy spy(&Logger::instance(), &Logger::logged);
    struct Case
    {
        std::function<void()> call;
        LoggerMessageType kind;
    };
    // Pairs each shorthand method with the kind it must report, which is the second argument of
    // the signal, hence at(1) below.
    const std::vector<Case> cases{
        {[] { Logger::instance().debug("d"); }, LoggerMessageType::Debug},
        {[] { Logger::instance().info("i"); }, LoggerMessageType::Info},
        {[] { Logger::instance().warning("w"); }, LoggerMessageType::Warning},
        {[] { Logger::instance().critical("c"); }, LoggerMessageType::Critical},
        {[] { Logger::instance().fatal("f"); }, LoggerMessageType::Fatal},
        {[] { Logger::instance().log("l"); }, LoggerMessageType::Log},
    };
    for (const auto &c : cases) {
        // Starting from an empty spy makes the count belong to this call alone and lets index 0
        // stand for it.
        spy.clear();
        c.call();
        ASSERT_EQ(spy.count(), 1);
        EXPECT_EQ(spy.at(0).at(1).value<LoggerMessageType>(), c.kind);
    }
}

TEST_F(LoggerTest, FilterDropsKindsOutsideTheSet)
{
    QSignalSpy spy(&Logger::instance(), &Logger::logged);
    Logger::instance().setMessageTypeFilter({LoggerMessageType::Warning, LoggerMessageType::Critical});
    Logger::instance().debug("dropped");
    Logger::instance().info("dropped");
    Logger::instance().warning("kept");
    Logger::instance().critical("kept");
    // Two of the four calls pass the filter, and they keep their order. The filter works before
    // the signal is emitted, so a dropped record does not reach listeners either.
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(0).at(1).value<LoggerMessageType>(), LoggerMessageType::Warning);
    EXPECT_EQ(spy.at(1).at(1).value<LoggerMessageType>(), LoggerMessageType::Critical);
}

TEST_F(LoggerTest, UserMessageSignalMapsTypeToKind)
{
    QSignalSpy spy(&Logger::instance(), &Logger::userMessageLogged);
    // Here the type is given as a number: 0 is reported as Info, 1 as Warning and 2 as Critical.
    // The display time plays no part in the mapping.
    Logger::instance().logUserMessage("a", 0, 5000);
    Logger::instance().logUserMessage("b", 1, 10000);
    Logger::instance().logUserMessage("c", 2, 0);
    ASSERT_EQ(spy.count(), 3);
    EXPECT_EQ(spy.at(0).at(1).value<LoggerMessageType>(), LoggerMessageType::Info);
    EXPECT_EQ(spy.at(1).at(1).value<LoggerMessageType>(), LoggerMessageType::Warning);
    EXPECT_EQ(spy.at(2).at(1).value<LoggerMessageType>(), LoggerMessageType::Critical);
}

TEST_F(LoggerTest, RecordsReachTheLogFileWithLocation)
{
    QTemporaryDir dir;
    ASSERT_TRUE(Logger::instance().setLogDirectory(dir.filePath("logs")));
    Logger::instance().warning("calibration file missing", LOGGER_LOCATION);
    // Takes the logger off the directory before the file is read back and the temporary directory
    // is removed.
    Logger::instance().setLogDirectory(QString());

    QFile file(dir.filePath("logs/rfconsole.log"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.contains("WARNING: calibration file missing"));
    EXPECT_TRUE(text.contains("logger_test.cpp")) << text.toStdString();
    EXPECT_TRUE(text.endsWith('\n'));
}

// A link to a device node or a FIFO in place of the log file is refused at once (a FIFO
// without a reader would block the start); neither gets a record, and both stay as they were.
TEST_F(LoggerTest, LogFileThatIsNoRegularFileIsRefusedWithoutWaiting)
{
    QTemporaryDir dir;
    const QString logs = dir.filePath("logs");
    ASSERT_TRUE(QDir().mkpath(logs));
    const QByteArray log = QFile::encodeName(logs + "/rfconsole.log");
    struct stat info
    {
    };
    // A character device made here (only where device nodes can be made); it must still be
    // that device afterwards.
    const QByteArray device = QFile::encodeName(dir.filePath("zero"));
    if (::mknod(device.constData(), S_IFCHR | 0600, makedev(1, 5)) == 0) {
        // The link takes the place of the log file, so opening that name would lead to the device.
        // If mknod() fails, for example for lack of rights, the block is skipped and the FIFO part
        // still runs.
        ASSERT_EQ(::symlink(device.constData(), log.constData()), 0);
        EXPECT_FALSE(Logger::instance().setLogDirectory(logs));
        Logger::instance().warning("nowhere to go");
        // lstat() looks at the node itself and does not follow links, so a regular file or a link
        // put in its place would be noticed.
        ASSERT_EQ(::lstat(device.constData(), &info), 0);
        EXPECT_TRUE(S_ISCHR(info.st_mode));
        // The name must be free again, because mkfifo() fails on an existing entry.
        ASSERT_EQ(::unlink(log.constData()), 0);
    }
    ASSERT_EQ(::mkfifo(log.constData(), 0600), 0);
    EXPECT_FALSE(Logger::instance().setLogDirectory(logs));
    Logger::instance().warning("nowhere to go");
    ASSERT_EQ(::lstat(log.constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    Logger::instance().setLogDirectory(QString());
}

// Everything written to stderr while `work` runs, read back from a file in `dir`.
QString stderrOf(const QTemporaryDir &dir, const std::function<void()> &work)
{
    const QByteArray path = dir.filePath("stderr.txt").toLocal8Bit();
    // Text still buffered belongs to the old target and must go out before the descriptor is
    // switched.
    std::fflush(stderr);
    // Keeps a second descriptor for the real stderr; dup2() below closes the original one and puts
    // the capture file in its place. Whatever writes to that descriptor number is then captured,
    // whichever interface it uses.
    const int saved = dup(fileno(stderr));
    FILE *capture = std::fopen(path.constData(), "w");
    dup2(fileno(capture), fileno(stderr));
    work();
    // Has to come before the switch back, or buffered output of work would land on the real stderr
    // and be missing from the file.
    std::fflush(stderr);
    dup2(saved, fileno(stderr));
    close(saved);
    std::fclose(capture);
    QFile file(QString::fromLocal8Bit(path));
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

TEST_F(LoggerTest, TerminalCarriesWarningsAndErrorsWhileTheFileKeepsEverything)
{
    QTemporaryDir dir;
    ASSERT_TRUE(Logger::instance().setLogDirectory(dir.filePath("logs")));
    // Five kinds are logged with their location. By default the terminal shows just the warning
    // and the critical one, and without the location, while the file checked at the end holds the
    // five texts and the source name.
    const QString shown = stderrOf(dir, [] {
        Logger::instance().debug("tick took 3 ms", LOGGER_LOCATION);
        Logger::instance().info("scheme loaded", LOGGER_LOCATION);
        Logger::instance().log("page opened", LOGGER_LOCATION);
        Logger::instance().warning("calibration file missing", LOGGER_LOCATION);
        Logger::instance().critical("instrument lost", LOGGER_LOCATION);
    });
    EXPECT_FALSE(shown.contains("tick took")) << shown.toStdString();
    EXPECT_FALSE(shown.contains("scheme loaded")) << shown.toStdString();
    EXPECT_FALSE(shown.contains("page opened")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("WARNING: calibration file missing\n")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("CRITICAL: instrument lost")) << shown.toStdString();
    EXPECT_FALSE(shown.contains("logger_test.cpp")) << "source paths stay in the file";

    Logger::instance().setConsoleMessageTypes(Logger::allMessageTypes());
    const QString verbose = stderrOf(dir, [] { Logger::instance().info("scheme loaded again"); });
    // Restores the narrower set by hand, since TearDown() does not touch the console kinds and
    // later tests would otherwise print more.
    Logger::instance().setConsoleMessageTypes(
        {LoggerMessageType::Warning, LoggerMessageType::Critical, LoggerMessageType::Fatal});
    EXPECT_TRUE(verbose.contains("INFO: scheme loaded again")) << "widened on request";
    Logger::instance().setLogDirectory(QString());

    QFile file(dir.filePath("logs/rfconsole.log"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString kept = QString::fromUtf8(file.readAll());
    for (const char *text : {"tick took 3 ms", "scheme loaded", "page opened", "calibration file missing",
                             "instrument lost", "logger_test.cpp"})
        EXPECT_TRUE(kept.contains(QString::fromUtf8(text))) << text;
}

} // namespace

namespace {

// Problems found at start, before any window, reach the first status widget as one
// notice with the gravest kind; later ones without a widget are dropped again.
TEST_F(LoggerTest, NoticesBeforeTheFirstWidgetAreShownOnItTogether)
{
    Logger::instance().setStatusWidget(nullptr);
    // Has to be called before the notices, while no widget is registered; otherwise they would be
    // dropped like the one sent further down.
    Logger::instance().keepNoticesForFirstStatusWidget();
    Logger::instance().logUserMessage("options file damaged", LoggerUserMessageType::Warning, 5000);
    Logger::instance().logUserMessage("catalogue unreadable", LoggerUserMessageType::Error, 5000);

    ProbeWidget probe;
    Logger::instance().setStatusWidget(&probe);
    // Two notices arrive as one set of four properties: the texts are joined by a line break, the
    // icon is that of the graver Error, and the display time is 0 although both asked for 5000.
    ASSERT_EQ(names(probe), expectedOrder);
    EXPECT_EQ(probe.changes[0].value.toInt(), 0) << "kept notices stay until closed";
    EXPECT_EQ(probe.changes[1].value.toString(), Logger::iconPath(LoggerUserMessageType::Error));
    EXPECT_EQ(probe.changes[2].value.toString(), "options file damaged\ncatalogue unreadable");

    // Handing the notices over ends the keeping. The next message finds no widget and is lost, so
    // the widget registered after it sees nothing.
    Logger::instance().setStatusWidget(nullptr);
    Logger::instance().logUserMessage("nobody listens", LoggerUserMessageType::Error, 0);
    ProbeWidget later;
    Logger::instance().setStatusWidget(&later);
    EXPECT_TRUE(later.changes.empty());
}

} // namespace

namespace {

// Returns an empty array when the file cannot be opened. The callers compare with text that is not
// empty, so a missing file fails their checks.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// A link in place of the log file led the records into whatever regular file it named.
TEST_F(LoggerTest, LogFileIsNeverOpenedThroughALink)
{
    QTemporaryDir dir;
    const QString logs = dir.filePath("logs");
    ASSERT_TRUE(QDir().mkpath(logs));
    const QString target = dir.filePath("someone else's file");
    {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("kept\n");
    }
    // The target is a regular file, so a check of the file type that follows links would accept
    // it; the link itself has to be noticed. The known content shows afterwards whether a record
    // got through.
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(),
                        QFile::encodeName(logs + "/rfconsole.log").constData()),
              0);
    EXPECT_FALSE(Logger::instance().setLogDirectory(logs));
    Logger::instance().warning("nowhere to go");
    Logger::instance().setLogDirectory(QString());
    EXPECT_EQ(fileBytes(target), QByteArray("kept\n"));
}

// The log grew without end across runs; at its cap it is now kept as one older file. A link
// under the older file's name is replaced, not followed.
TEST_F(LoggerTest, LogFileIsRotatedAtItsCapKeepingOneOlderFile)
{
    QTemporaryDir dir;
    const QString logs = dir.filePath("logs");
    ASSERT_TRUE(QDir().mkpath(logs));
    const QString target = dir.filePath("target");
    {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("kept\n");
    }
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(),
                        QFile::encodeName(logs + "/rfconsole.log.1").constData()),
              0);
    // Lets through the one kind written below, so that other records do not add to the sizes
    // checked at the end.
    Logger::instance().setMessageTypeFilter({LoggerMessageType::Info});
    ASSERT_TRUE(Logger::instance().setLogDirectory(logs));
    const QString record(1000, QLatin1Char('r'));
    // Each record is longer than 1000 bytes, so about three caps' worth is written. The file is
    // therefore rotated more than once: first over the link, then over an older file left by the
    // previous rotation.
    const qint64 records = 3 * Logger::maxLogFileBytes / 1000;
    for (qint64 i = 0; i < records; ++i)
        Logger::instance().info(record + QString::number(i));
    Logger::instance().setLogDirectory(QString());

    const QFileInfo current(logs + "/rfconsole.log");
    const QFileInfo older(logs + "/rfconsole.log.1");
    EXPECT_LE(current.size(), Logger::maxLogFileBytes);
    EXPECT_FALSE(older.isSymLink());
    EXPECT_LE(older.size(), Logger::maxLogFileBytes);
    // The older file was closed because the next record no longer fitted. The gap left is thus
    // smaller than one record, which with its prefix and number stays below 2000 bytes.
    EXPECT_GT(older.size(), Logger::maxLogFileBytes - 2000);
    // The last record must be in the current file and complete, ending with its own number and a
    // line break.
    EXPECT_TRUE(fileBytes(current.filePath()).endsWith(QString::number(records - 1).toUtf8() + '\n'));
    EXPECT_EQ(fileBytes(target), QByteArray("kept\n"));
    EXPECT_EQ(QDir(logs).entryList(QDir::Files).size(), 2);
}
