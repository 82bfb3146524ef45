// Large saved configurations on the operator's road: the main window, the configuration's file
// in the test's home, the simulated module search and the engine's simulator. A file of
// megabytes is read while the window goes on, "Done" opens its page without the window standing
// still and without the engine timing out, and what the program leaves out of it is named to
// the operator and kept beside the file as it was read.
#include "mainwindowroad.h"

#include "calibrationpagesupport.h"

#include "calibratorsupport.h"
#include "qtwaits.h"
#include "storedconfiguration.h"

#include "calibration/calibrationpanel.h"
#include "calibration/calibrationpaneldrivewidget.h"
#include "calibration/calibrationpanelsettingswidget.h"
#include "calibration/instrumentcalibrator.h"

#include "plots/annotatedplot.h"
#include "plots/plotsettings.h"

#include "base/savequeue.h"
#include "base/storeddevicesettings.h"
#include "pages/grid_page.h"
#include "pages/grid_view.h"
#include "pages/marker_content_widget_base.h"
#include "plots/markertoolbarmodel.h"
#include "schemes/autosearchsimulator.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QSignalSpy>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <fstream>
#include <functional>
#include <memory>
#include <utility>

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#define RFC_ALLOCATION_FAILURES 1
// This program's allocator: the system's, but for a thread told to fail its blocks from a size on
// (memory running out while it builds a large text), which gets none of them.
extern "C" void *__libc_malloc(size_t size);
extern "C" void *__libc_realloc(void *block, size_t size);

namespace {
thread_local size_t failingFromBytes = 0;

bool failsAllocation(size_t size)
{
    if (failingFromBytes == 0 || size < failingFromBytes)
        return false;
    errno = ENOMEM;
    return true;
}

// The calling thread gets no block of bytes or more; 0: every block again.
void failAllocationsFrom(size_t bytes)
{
    failingFromBytes = bytes;
}
} // namespace

extern "C" void *malloc(size_t size)
{
    return failsAllocation(size) ? nullptr : __libc_malloc(size);
}

extern "C" void *realloc(void *block, size_t size)
{
    return failsAllocation(size) ? nullptr : __libc_realloc(block, size);
}
#endif

namespace {

// Nanoseconds the calling thread has waited for a core, runnable but not run (the second figure
// of its schedstat); 0 where the kernel does not tell it.
qint64 runQueueWaitNs()
{
    std::ifstream stat("/proc/thread-self/schedstat");
    unsigned long long ranNs = 0;
    unsigned long long waitedNs = 0;
    return stat >> ranNs >> waitedNs ? static_cast<qint64>(waitedNs) : 0;
}

// The GUI thread's pulse: a timer due every few milliseconds. The longest time between two of
// its beats is the longest the window stood still while it ran: work or a wait of its own, less
// the time the thread waited for a core. On a machine shared by many test programs that queue
// took over a second of a stall whose own work was 0.2 s.
class GuiPulse
{
public:
    GuiPulse()
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.elapsed();
            const qint64 queued = runQueueWaitNs();
            m_longest = std::max(m_longest, now - m_last - (queued - m_lastQueued) / 1000000);
            m_last = now;
            m_lastQueued = queued;
        });
        m_lastQueued = runQueueWaitNs();
        m_clock.start();
        m_timer.start();
    }
    qint64 longestStallMs() const { return m_longest; }
    qint64 elapsedMs() const { return m_clock.elapsed(); }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_lastQueued = 0;
    qint64 m_longest = 0;
};

// Calls then each time the window is hidden: at the end of an accepted close.
class HideWatch : public QObject
{
public:
    HideWatch(QWidget &window, std::function<void()> then) : m_then(std::move(then))
    {
        window.installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Hide)
            m_then();
        return false;
    }

private:
    std::function<void()> m_then;
};

class LargeConfigurationTest : public MainWindowRoad
{
protected:
    static constexpr int readingTimeoutMs = 150000;

    void SetUp() override
    {
        MainWindowRoad::SetUp();
        // The copies an earlier test of the process kept beside its file.
        for (const QString &copy : QDir(folder).entryList({"*.damaged*"}, QDir::Files))
            QFile::remove(folder + "/" + copy);
    }

    QString file() const { return folder + "/VSA3 config.json"; }
    QString kept() const { return file() + ".damaged"; }

    static QByteArray bytesOf(const QString &path)
    {
        QFile in(path);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }
    // The first start's configuration (a scheme around the simulated digitizer) with the
    // simulator settings given as JSON text: the digitizer, a spectrum page and what the case
    // adds.
    void writeConfiguration(const QByteArray &pageSettings, const QByteArray &more = QByteArray())
    {
        const QJsonObject scheme =
            QJsonDocument::fromJson(bytesOf(RFC_TEST_SOURCE_DIR "/panel/app/data/VSA3 config.json"))
                .object()
                .value("VSA3 config")
                .toObject();
        QByteArray text = "{\"VSA3 config\":" + QJsonDocument(scheme).toJson(QJsonDocument::Compact);
        text.chop(1);
        text +=
            ",\"simulatorSettings\":{\"instrument_1\":{\"osc\":{\"type\":\"oscSim\",\"visaAddressString\":"
            "\"simulator_1\",\"mezNum\":1,\"channel\":0}},\"activeChannel\":1,"
            "\"page_1\":{\"name\":\"SpectrumPanorama\",\"instrument_1\":{\"settings\":{"
            "\"maxChannelsCount\":2,\"Fspan_0\":\"d: 2000000\"" +
            pageSettings + "}}}" + more + "}}}";
        ASSERT_TRUE(QJsonDocument::fromJson(text).isObject());
        QFile out(file());
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_EQ(out.write(text), text.size());
        written = text;
    }

    static QString status(MainWindow &window)
    {
        return startPage(window)->findChild<QLabel *>("instrumentTableHeader_label")->text();
    }
    // What the configuration's file holds now, as JSON.
    QJsonObject saved() const
    {
        return QJsonDocument::fromJson(bytesOf(file())).object().value("VSA3 config").toObject();
    }
    // The notices the operator got that name the configuration's file.
    QStringList noticesOnTheFile(const QSignalSpy &notices) const
    {
        QStringList texts;
        for (const QList<QVariant> &notice : notices)
            if (notice.at(0).toString().contains(QDir::toNativeSeparators(file())))
                texts << notice.at(0).toString();
        return texts;
    }
    // One notice on the file: it names what the reading left out and where the file as read
    // is kept, and the copy kept holds the bytes written.
    void expectOneNoticeThatKeepsTheFileAsRead(const QSignalSpy &notices, const QString &leftOut) const
    {
        const QStringList told = noticesOnTheFile(notices);
        ASSERT_EQ(told.size(), 1) << told.join('\n').toStdString();
        EXPECT_TRUE(told.first().contains(leftOut)) << told.first().toStdString();
        EXPECT_TRUE(told.first().contains(QDir::toNativeSeparators(kept()))) << told.first().toStdString();
        EXPECT_EQ(bytesOf(kept()), written);
    }

    // The road: the window comes up, the configuration is read, "Done" opens the spectrum page
    // and it measures; the pulse runs from the window's first moment to the measurement, and
    // the longest stall of the GUI thread on the way is answered.
    qint64 longestStallOnTheRoad(MainWindow &window)
    {
        GuiPulse pulse;
        window.show();
        // Reading and checking 12 MB takes a few CPU-seconds on the pool: with ten tasks to a
        // core (the whole suite on a shared machine) that is over a minute, past a search's
        // bound. The window answers meanwhile; the stall is what this road measures.
        QPushButton *done = action(window);
        const bool offered =
            QTest::qWaitFor([&] { return done->isVisible() && done->text() == "Done"; }, readingTimeoutMs);
        EXPECT_TRUE(offered);
        QTest::mouseClick(done, Qt::LeftButton);
        EXPECT_TRUE(shown(window, SpectrumContent));
        EXPECT_TRUE(runs(window));
        return pulse.longestStallMs();
    }
    // The close, which saves the configuration, and the longest stall of the GUI thread in it.
    static qint64 longestStallOfTheClose(MainWindow &window)
    {
        GuiPulse pulse;
        window.close();
        EXPECT_TRUE(closed(window));
        QTest::qWait(50); // a beat after the close ends it
        return pulse.longestStallMs();
    }
    // The close's saves are done and the window is gone.
    static bool closed(MainWindow &window)
    {
        return QTest::qWaitFor([&] { return !window.isVisible(); }, readingTimeoutMs);
    }
    // The same road with the configuration's known settings only: what the window spends at
    // once on building the pages, whatever the configuration holds, on this machine now (also
    // on its close: smallCloseStall).
    qint64 longestStallOfASmallConfiguration()
    {
        writeConfiguration(QByteArray());
        qint64 stall = 0;
        {
            MainWindow window;
            stall = longestStallOnTheRoad(window);
            smallCloseStall = longestStallOfTheClose(window);
        }
        runDeferredDeletes();
        QFile::remove(file());
        return stall;
    }
    // A stall that grows with the configuration is far longer than the small one's: seconds,
    // and in an instrumented build that many times more (the margin grows as the build slows).
    static void expectNoLongerThanASmallConfigurations(qint64 stall, qint64 small)
    {
        const qint64 margin = testsupport::scaledMs(500);
        EXPECT_LT(stall, 2 * small + margin) << "the window stood still for " << stall << " ms, with a small "
                                             << "configuration " << small << " ms";
    }

    // A graph of a later version, which no page of this window has, and the network analyser's.
    static constexpr const char *laterGraph = "Network analyzer_Graph of a later version_@_(0,0)";
    static constexpr const char *sParametersGraph = "Network analyzer_S-Parameters_@_(0,0)";

    // A trace list of entries traces for a graph this window does not have: kept as read and
    // written back whole. About 190 bytes an entry as read, 520 as the save writes it.
    static QByteArray traceListOfAnotherGraph(int entries, const char *graph = laterGraph)
    {
        QByteArray traces = ",\"traceInfoWidgetCollection\":{\"" + QByteArray(graph) + "\":{";
        for (int trace = 0; trace < entries; ++trace)
            traces +=
                (trace ? ",\"TraceInfo(index " : "\"TraceInfo(index ") + QByteArray::number(trace) +
                ", paramId spectrum, paramName Spectrum, scaleName dBm)\":{\"ParameterId\":\"spectrum\","
                "\"TraceColor\":\"#ff8000\",\"TraceIndex\":" +
                QByteArray::number(trace) + "}";
        return traces + "}}";
    }
    // The span stored for the spectrum page.
    QString spanSaved() const
    {
        return testsupport::storedSpectrumSettings(saved()).value("Fspan_0").toString();
    }
    int savedTraceListEntries(const char *graph = laterGraph) const
    {
        return saved()
            .value("simulatorSettings")
            .toObject()
            .value("traceInfoWidgetCollection")
            .toObject()
            .value(graph)
            .toObject()
            .size();
    }
    // atTheSave runs at the GUI thread's first answer once the model handed the configuration
    // its settings, which a save of the configuration follows at once (a close's, a switch's).
    // Without a wait that answers, that is after the step that saved.
    static QMetaObject::Connection atTheSave(MainWindow &window, std::function<void()> atTheSave)
    {
        auto armed = std::make_shared<bool>(false);
        return QObject::connect(window.collection().model(), &InstrumentModel::saveDeviceSettings,
                                [armed, atTheSave] {
                                    if (!std::exchange(*armed, true))
                                        QTimer::singleShot(0, atTheSave);
                                });
    }

    QByteArray written;
    qint64 smallCloseStall = 0;
};

// Settings the program does not know, 600,000 of them in 12.5 MB: the file was read on the
// GUI thread, "Done" applied each of them there and sent them to the engine, which answered
// each one on its own; the window stood still for 10-20 s, requests to the engine timed out,
// and the close wrote the configuration without them and kept no copy. Now the file is read
// while the window goes on, the window stands still no longer than with a small configuration,
// nothing times out, and the settings are named and kept in the file as read.
TEST_F(LargeConfigurationTest, UnknownSettingsByTheHundredThousandAreNamedKeptAndNeverFreezeTheWindow)
{
    QByteArray unknown;
    for (int i = 0; i < 600000; ++i)
        unknown += ",\"set" + QByteArray::number(i).rightJustified(6, '0') + "_0\":\"d: 1\"";
    const qint64 small = longestStallOfASmallConfiguration();
    writeConfiguration(unknown);
    ASSERT_GT(written.size(), 12 * 1000 * 1000);
    QSignalSpy notices(&Logger::instance(), &Logger::userMessageLogged);
    {
        MainWindow window;
        EXPECT_EQ(status(window), "Reading the saved configurations, please wait...")
            << "the file is read while the window goes on";
        expectNoLongerThanASmallConfigurations(longestStallOnTheRoad(window), small);
        window.close();
    }
    runDeferredDeletes();
    EXPECT_FALSE(log.contains("timeout expired")) << log.warnings().join('\n').toStdString();
    expectOneNoticeThatKeepsTheFileAsRead(notices,
                                          "600000 setting(s) the program does not know in "
                                          "simulatorSettings/page_1/instrument_1/settings (set000000_0, ");
    const QJsonObject settings = testsupport::storedSpectrumSettings(saved());
    EXPECT_FALSE(settings.contains("set000000_0"));
    EXPECT_EQ(settings.value("Fspan_0").toString(), "d: 2000000")
        << "the known settings are applied and kept";
}

// A trace list of 4 MB, kept for graphs this window does not have: read while the window goes
// on, used without a stall, and written back whole.
TEST_F(LargeConfigurationTest, LargeTraceListIsReadWithoutFreezingAndKeptWhole)
{
    QByteArray traces = ",\"traceInfoWidgetCollection\":{";
    const int graphs = 240;
    for (int graph = 0; graph < graphs; ++graph) {
        traces += (graph ? ",\"Graph_" : "\"Graph_") + QByteArray::number(graph) + "\":{";
        for (int trace = 0; trace < 200; ++trace)
            traces += (trace ? ",\"TraceInfo(index " : "\"TraceInfo(index ") + QByteArray::number(trace) +
                      ")\":{\"ParameterId\":\"spectrum\",\"TraceColor\":\"#ff8000\",\"TraceIndex\":" +
                      QByteArray::number(trace) + "}";
        traces += "}";
    }
    traces += "}";
    const qint64 small = longestStallOfASmallConfiguration();
    writeConfiguration(QByteArray(), traces);
    ASSERT_GT(written.size(), 4 * 1000 * 1000);
    QSignalSpy notices(&Logger::instance(), &Logger::userMessageLogged);
    {
        MainWindow window;
        EXPECT_EQ(status(window), "Reading the saved configurations, please wait...");
        expectNoLongerThanASmallConfigurations(longestStallOnTheRoad(window), small);
        window.close();
    }
    runDeferredDeletes();
    EXPECT_TRUE(noticesOnTheFile(notices).isEmpty()) << noticesOnTheFile(notices).join('\n').toStdString();
    EXPECT_FALSE(QFileInfo::exists(kept()));
    const QJsonObject lists =
        saved().value("simulatorSettings").toObject().value("traceInfoWidgetCollection").toObject();
    EXPECT_EQ(lists.size(), graphs);
    EXPECT_EQ(lists.value("Graph_7").toObject().size(), 200);
}

// A trace list of 55,000 entries in one graph, 4 MB read and 11 MB written: the close built
// the configuration's text and wrote it on the GUI thread, and the window answered nothing for
// seconds (10 s on a loaded machine). Now the close's save is written while the window goes
// on answering, and the list is kept whole.
TEST_F(LargeConfigurationTest, CloseSavesALargeTraceListWithoutFreezingTheWindow)
{
    const int entries = 55000;
    longestStallOfASmallConfiguration();
    writeConfiguration(QByteArray(), traceListOfAnotherGraph(entries));
    ASSERT_GT(written.size(), 4 * 1000 * 1000);
    QSignalSpy notices(&Logger::instance(), &Logger::userMessageLogged);
    qint64 closeStall = 0;
    {
        MainWindow window;
        longestStallOnTheRoad(window);
        closeStall = longestStallOfTheClose(window);
    }
    runDeferredDeletes();
    expectNoLongerThanASmallConfigurations(closeStall, smallCloseStall);
    EXPECT_TRUE(noticesOnTheFile(notices).isEmpty()) << noticesOnTheFile(notices).join('\n').toStdString();
    EXPECT_EQ(savedTraceListEntries(), entries);
}

// A configuration read at once from a file just under a megabyte (1 MiB; 7,000 trace list
// entries), changed by the operator, is saved past it: the close writes 1.9 MB. Only a
// configuration whose file was a megabyte when read or last saved was written on a worker;
// this one was built and written on the GUI thread, which answered nothing until it was done.
// Now every configuration is written on the worker, and a save that takes longer than a beat
// lets the window answer; the file holds the change and the list whole.
TEST_F(LargeConfigurationTest, ConfigurationSavedPastAMegabyteFromASmallerFileLetsTheWindowAnswer)
{
    const int entries = 7000;
    writeConfiguration(QByteArray(), traceListOfAnotherGraph(entries));
    ASSERT_LT(written.size(), 1024 * 1024) << "read at once, not on the pool";
    QSignalSpy notices(&Logger::instance(), &Logger::userMessageLogged);
    bool closing = true;
    bool answeredDuringTheSave = false;
    {
        MainWindow window;
        ASSERT_TRUE(pressDone(window));
        ASSERT_TRUE(shown(window, SpectrumContent));
        ASSERT_TRUE(runs(window));
        DoubleSpinBoxSetting *span = editorOf(window, SpectrumContent, "Fspan");
        ASSERT_NE(span, nullptr);
        typeInto(span, "3 MHz");
        ASSERT_DOUBLE_EQ(engineValue(window, "Fspan"), 3e6);
        atTheSave(window, [&] { answeredDuringTheSave = closing && bytesOf(file()) == written; });
        window.close();
        EXPECT_TRUE(closed(window));
        closing = false;
    }
    runDeferredDeletes();
    EXPECT_TRUE(answeredDuringTheSave) << "the window answered only after the close had saved";
    EXPECT_TRUE(noticesOnTheFile(notices).isEmpty()) << noticesOnTheFile(notices).join('\n').toStdString();
    EXPECT_GT(QFileInfo(file()).size(), 1024 * 1024);
    EXPECT_EQ(savedTraceListEntries(), entries);
    const QJsonObject settings = testsupport::storedSpectrumSettings(saved());
    EXPECT_EQ(settings.value("Fspan_0").toString(), "d: 3000000");
}

// The display lost while the close wrote a large configuration: Qt ends the program once the
// window has saved as at a logout, from inside the close's wait. That found the close's saves
// done and returned, and the files the close saves after the configuration (the plot colours,
// the options) were never written. Now they are saved before the program may end, after the
// configuration's save in flight.
TEST_F(LargeConfigurationTest, DisplayLostWhileTheCloseWritesALargeConfigurationSavesTheCloseWhole)
{
    const int entries = 12000;
    writeConfiguration(QByteArray(), traceListOfAnotherGraph(entries));
    ASSERT_GT(written.size(), 1024 * 1024) << "large when read";
    AnnotatedPlot::PlotSettings &colours = AnnotatedPlot::settings();
    bool coloursSavedAtTheEnd = false;
    int entriesAtTheEnd = 0;
    bool closing = true;
    {
        MainWindow window;
        ASSERT_TRUE(pressDone(window));
        ASSERT_TRUE(shown(window, SpectrumContent));
        ASSERT_TRUE(runs(window));
        ASSERT_FALSE(colours.filePath().isEmpty());
        colours.setColorCurve(1, colours.getCurveColor(1) == QColor("#123456") ? QColor("#654321")
                                                                               : QColor("#123456"));
        ASSERT_TRUE(colours.hasOwnChanges());
        // What the lost display's handler does inside Qt's exit; the program ends when it returns.
        bool ended = false;
        atTheSave(window, [&] {
            if (!closing)
                return;
            window.saveAsAtLogout();
            coloursSavedAtTheEnd = !colours.hasOwnChanges();
            entriesAtTheEnd = savedTraceListEntries();
            ended = true;
        });
        window.close();
        EXPECT_TRUE(QTest::qWaitFor([&] { return ended; }, readingTimeoutMs));
        closing = false;
    }
    runDeferredDeletes();
    EXPECT_TRUE(coloursSavedAtTheEnd) << "the plot colours were not saved before the program ended";
    EXPECT_EQ(entriesAtTheEnd, entries) << "the configuration's save was not done before the program ended";
}

// A logout's close while the switch to a new configuration saves the large one left: the
// close ran inside the switch's wait, saved and released the schemes the switch then went on
// with. The switch is now whole before anything else runs, its save going on on the worker:
// the close comes after it, closes on the new configuration, and the window goes only once the
// one left is saved whole.
TEST_F(LargeConfigurationTest, CloseDuringASwitchsSaveComesAfterTheSwitch)
{
    const int entries = 55000;
    writeConfiguration(QByteArray(), traceListOfAnotherGraph(entries));
    ASSERT_GT(written.size(), 1024 * 1024) << "large when read";
    QStringList currentWhenClosed;
    bool leftSavedWhenClosed = false;
    bool closedAtOnce = true;
    bool savingAtTheClose = false;
    {
        MainWindow window;
        ASSERT_TRUE(pressDone(window));
        ASSERT_TRUE(shown(window, SpectrumContent));
        ASSERT_TRUE(runs(window));
        DoubleSpinBoxSetting *span = editorOf(window, SpectrumContent, "Fspan");
        ASSERT_NE(span, nullptr);
        typeInto(span, "3 MHz");
        ASSERT_DOUBLE_EQ(engineValue(window, "Fspan"), 3e6);
        ASSERT_TRUE(show(window, InstrumentSelectionContent));
        HideWatch watch(window, [&] {
            currentWhenClosed << currentName(window);
            leftSavedWhenClosed = savedTraceListEntries() == entries && spanSaved() == "d: 3000000";
        });
        createNewConfiguration(window);
        savingAtTheClose = SaveQueue::isBusy();
        window.closeForSignal();
        closedAtOnce = !window.isVisible();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, configurationTimeoutMs));
    }
    runDeferredDeletes();
    ASSERT_TRUE(savingAtTheClose) << "the save of the one left was done before the close: nothing shown";
    EXPECT_FALSE(closedAtOnce) << "the window went before the save of the one left was done";
    ASSERT_EQ(currentWhenClosed.size(), 1);
    EXPECT_NE(currentWhenClosed.first().toStdString(), "VSA3 config") << "closed inside the switch";
    EXPECT_TRUE(leftSavedWhenClosed);
    EXPECT_FALSE(log.contains("Instr is nullptr")) << "the switch went on with the released schemes";
    EXPECT_EQ(savedTraceListEntries(), entries);
}

// A logout during a calibration run while the close writes a large configuration: the close
// stops the run and says so, and the run's own end, queued meanwhile, was told inside the
// close's wait: "stopped by user" and "finished in error" on the logout's record. The run's end
// now waits for the save, and the logout's record says what the logout did.
TEST_F(LargeConfigurationTest, LogoutDuringACalibrationRunTellsOnlyWhatTheLogoutDid)
{
    writeConfiguration(QByteArray(), traceListOfAnotherGraph(12000));
    ASSERT_GT(written.size(), 1024 * 1024) << "large when read";
    testsupport::FakeGenerator generator;
    QStringList warnings;
    {
        MainWindow window;
        ASSERT_TRUE(pressDone(window));
        ASSERT_TRUE(shown(window, SpectrumContent));
        ASSERT_TRUE(runs(window));
        ASSERT_TRUE(show(window, CalibrationContent));
        auto *page = dynamic_cast<CalibrationPanel *>(window.collection().page(CalibrationContent));
        ASSERT_NE(page, nullptr);
        page->calibrator()->setReferenceGenerator(&generator);
        emit page->calibrator()->generatorChosen(generator.description().path, true);
        QSignalSpy steps(page->calibrator(), &InstrumentCalibrator::calibrationStepPassed);
        typeCalibrationRange(page->settingsPanel(), 10e6, 249e6, 1e6);
        QTest::mouseClick(page->driveWidget()->findChild<QPushButton *>("calibrate_pushButton"),
                          Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return steps.count() >= 3; }, readingTimeoutMs));
        QSignalSpy records(&Logger::instance(), &Logger::logged);
        window.closeForSignal();
        for (const QList<QVariant> &record : qAsConst(records))
            if (record.at(1).value<LoggerMessageType>() == LoggerMessageType::Warning)
                warnings << record.at(0).toString();
    }
    runDeferredDeletes();
    EXPECT_EQ(warnings.join('|').toStdString(),
              "The program closes during a calibration run: the run is stopped, its points are not applied");
    EXPECT_EQ(savedTraceListEntries(), 12000);
}

// Layout entries of real graphs the page cannot take were dropped at the next save with no
// copy and no notice, one terminal line each: a second spectrum graph, a demodulation graph in
// row 7, and 200,000 copies of one graph. Each is named once with its number, the pages show
// what they can take, and the file as read stays beside the one saved without them.
TEST_F(LargeConfigurationTest, LayoutEntriesThePagesRefuseAreNamedOnceAndKept)
{
    QByteArray copies;
    for (int i = 0; i < 200000; ++i)
        copies += i ? ",1" : "1";
    const qint64 small = longestStallOfASmallConfiguration();
    writeConfiguration(QByteArray(), ",\"gridViewCollection\":{\"AdjustableGridView_SpectrumPanorama\":"
                                     "{\"WidgetPlacementData\":{\"0\":[" +
                                         copies +
                                         "]}},\"AdjustableGridView_ModulationView\":{\"WidgetPlacementData\":"
                                         "{\"0\":[2,1],\"1\":[1],\"7\":[2]}}}");
    QSignalSpy notices(&Logger::instance(), &Logger::userMessageLogged);
    {
        MainWindow window;
        expectNoLongerThanASmallConfigurations(longestStallOnTheRoad(window), small);
        ASSERT_TRUE(show(window, ModulationContent));
        auto *modulation = dynamic_cast<GridPage *>(window.collection().page(ModulationContent));
        ASSERT_NE(modulation, nullptr);
        EXPECT_EQ(modulation->gridView()->serialize().value(GridView::kPlacementKey).toHash(),
                  (QHash<QString, QVariant>{{"0", QVariantList{2, 1}}}));
        window.close();
    }
    runDeferredDeletes();
    const QStringList told = noticesOnTheFile(notices);
    ASSERT_EQ(told.size(), 1) << told.join('\n').toStdString();
    const QString grids = "simulatorSettings/gridViewCollection/";
    for (const QString &entry :
         {"AM Demodulation in row 7 of " + grids +
              "AdjustableGridView_ModulationView (the page has no such row)",
          "Spectrum in row 1 of " + grids + "AdjustableGridView_ModulationView (the page shows it once)",
          "Spectrum in row 0 of " + grids +
              "AdjustableGridView_SpectrumPanorama (the page shows it once) (199999 times)"})
        EXPECT_TRUE(told.first().contains(entry)) << entry.toStdString() << "\n"
                                                  << told.first().toStdString();
    EXPECT_LT(log.count("Spectrum in row 0"), 10) << "no line for each copy";
    EXPECT_EQ(bytesOf(kept()), written);
    const QJsonObject layouts =
        saved().value("simulatorSettings").toObject().value("gridViewCollection").toObject();
    EXPECT_EQ(layouts.value("AdjustableGridView_SpectrumPanorama")
                  .toObject()
                  .value("WidgetPlacementData")
                  .toObject(),
              (QJsonObject{{"0", QJsonArray{1}}}));
    EXPECT_EQ(
        layouts.value("AdjustableGridView_ModulationView").toObject().value("WidgetPlacementData").toObject(),
        (QJsonObject{{"0", QJsonArray{2, 1}}}));
}

// A configuration with 40,000 markers stored for the spectrum graph: "Done" left the window
// standing still for minutes at a full core (each marker restored had the marker table measure
// every row before it), and a logout meanwhile did not end the program. The graph takes the 40
// markers it holds at once; the others are named once, and the file as read stays beside the
// one saved with the 40.
TEST_F(LargeConfigurationTest, StoredMarkersPastWhatAGraphHoldsAreNamedKeptAndNeverFreezeTheWindow)
{
    const int stored = 40000;
    QByteArray markers = ",\"markerCollection\":{\"SpectrumPanorama/1\":{\"active\":0,\"table\":true,"
                         "\"unit\":\"dBm\",\"markers\":[";
    for (int i = 0; i < stored; ++i)
        markers += QByteArray(i ? "," : "") +
                   "{\"channel\":1,\"x\":" + QByteArray::number(57000000 + 10 * i) +
                   ",\"followsPeak\":false}";
    markers += "]}}";
    const qint64 small = longestStallOfASmallConfiguration();
    writeConfiguration(QByteArray(), markers);
    QSignalSpy notices(&Logger::instance(), &Logger::userMessageLogged);
    {
        MainWindow window;
        expectNoLongerThanASmallConfigurations(longestStallOnTheRoad(window), small);
        auto *grid = qobject_cast<GridView *>(window.collection().page(SpectrumContent)->widget());
        auto *graph =
            grid ? dynamic_cast<MarkerContentWidgetBase *>(grid->getWidget(SpectrumPanoramaGrid)) : nullptr;
        ASSERT_NE(graph, nullptr);
        EXPECT_EQ(graph->markerModel()->getMarkersCount(), graphMarkerLimit);
        window.close();
    }
    runDeferredDeletes();
    expectOneNoticeThatKeepsTheFileAsRead(notices,
                                          "markers 41 to 40000 of simulatorSettings/markerCollection/"
                                          "SpectrumPanorama/1/markers (a graph holds 40)");
    EXPECT_EQ(saved()
                  .value("simulatorSettings")
                  .toObject()
                  .value("markerCollection")
                  .toObject()
                  .value("SpectrumPanorama/1")
                  .toObject()
                  .value("markers")
                  .toArray()
                  .size(),
              graphMarkerLimit);
}

// A trace list of 55,000 entries for the network analyser's graph, which holds 12 traces: the
// page opens on it without the window standing still longer than on a small configuration;
// the entries past the 12 are named once, and the file as read stays beside the one saved
// with what the graph holds.
TEST_F(LargeConfigurationTest, StoredTracesPastWhatAGraphHoldsAreNamedKeptAndNeverFreezeTheWindow)
{
    const int stored = 55000;
    const auto openTheNetworkAnalyser = [&](MainWindow &window) {
        longestStallOnTheRoad(window);
        GuiPulse pulse;
        EXPECT_TRUE(show(window, NetworkAnalyzerContent));
        EXPECT_TRUE(runs(window));
        return pulse.longestStallMs();
    };
    writeConfiguration(QByteArray());
    qint64 small = 0;
    {
        MainWindow window;
        small = openTheNetworkAnalyser(window);
        window.close();
    }
    runDeferredDeletes();
    QFile::remove(file());
    // Each of its first traces of a parameter of its own, S11 and S21 in each scale.
    QByteArray traces = ",\"traceInfoWidgetCollection\":{\"" + QByteArray(sParametersGraph) + "\":{";
    const QByteArrayList scales{"_log", "_lin", "_phase", "_phase_plus", "_phase_unwrapped",
                                "_re",  "_im",  "_SWR"};
    for (int trace = 0; trace < stored; ++trace) {
        const QByteArray parameter = (trace % 2 ? "S21" : "S11") + scales.at(trace / 2 % scales.size());
        traces += (trace ? ",\"TraceInfo(index " : "\"TraceInfo(index ") + QByteArray::number(trace) + ", " +
                  parameter + ")\":{\"ParameterId\":\"" + parameter +
                  "\",\"TraceColor\":\"#ff8000\","
                  "\"TraceIndex\":" +
                  QByteArray::number(trace) + "}";
    }
    writeConfiguration(QByteArray(), traces + "}}");
    QSignalSpy notices(&Logger::instance(), &Logger::userMessageLogged);
    {
        MainWindow window;
        expectNoLongerThanASmallConfigurations(openTheNetworkAnalyser(window), small);
        auto *grid = qobject_cast<GridView *>(window.collection().page(NetworkAnalyzerContent)->widget());
        auto *graph =
            grid ? dynamic_cast<MarkerContentWidgetBase *>(grid->getWidget(SParametersGrid)) : nullptr;
        ASSERT_NE(graph, nullptr);
        EXPECT_EQ(graph->plot()->maxPlotTraceCount(), graphTraceLimit);
        window.close();
    }
    runDeferredDeletes();
    expectOneNoticeThatKeepsTheFileAsRead(notices,
                                          "54988 trace(s) of simulatorSettings/traceInfoWidgetCollection/"
                                          "Network analyzer_S-Parameters_@_(0,0) past the 12 a graph holds");
    EXPECT_GE(savedTraceListEntries(sParametersGraph), 1);
    EXPECT_LE(savedTraceListEntries(sParametersGraph), graphTraceLimit);
}

// The module search's end, queued while the close wrote a large configuration, ran inside the
// close's wait for that save: on schemes not yet released it placed the found modules and said
// "Instrument scheme is ready, you may proceed" (where the modules fit another configuration,
// it switched to it, saving the one left a second time while the close's save of it was in
// flight), and the close then released what it had placed. The close's step now releases the
// schemes before anything queued runs: the search's end finds them released and does nothing.
TEST_F(LargeConfigurationTest, SearchsEndQueuedWhileTheCloseSavesFindsTheSchemesReleased)
{
    writeConfiguration(QByteArray(), traceListOfAnotherGraph(12000));
    ASSERT_GT(written.size(), 1024 * 1024) << "large when read";
    const QVector<ModuleDescription> found{AutoSearchSimulator::simulatedModule(ModuleTypes::VSA3, 0),
                                           AutoSearchSimulator::simulatedModule(ModuleTypes::VSC9, 1)};
    bool closing = true;
    bool reported = false;
    QString statusBefore;
    QString statusAfterTheReport;
    {
        MainWindow window;
        ASSERT_TRUE(pressDone(window));
        ASSERT_TRUE(shown(window, SpectrumContent));
        ASSERT_TRUE(runs(window));
        statusBefore = status(window);
        // Where the search's queued report is taken: at the GUI thread's first answer once the
        // close's save of the configuration has begun.
        atTheSave(window, [&] {
            if (!closing)
                return;
            reported = true;
            startPage(window)->instrumentSearchFinished(found);
            statusAfterTheReport = status(window);
        });
        window.close();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, configurationTimeoutMs));
        closing = false;
    }
    runDeferredDeletes();
    ASSERT_TRUE(reported);
    EXPECT_EQ(statusAfterTheReport.toStdString(), statusBefore.toStdString())
        << "the search's end ran on the schemes the close was saving";
    EXPECT_FALSE(log.contains("Instr is nullptr"));
    EXPECT_EQ(savedTraceListEntries(), 12000);
}

// Memory running out while the close built a large configuration's text: the save's work threw
// std::bad_alloc on the worker, the GUI thread got it back as QUnhandledException with no catch
// on the way, and the program ended there, the rest of the close unsaved. Now that save fails
// as any save does: the old file stays, the operator is told why, and the close saves the rest.
TEST_F(LargeConfigurationTest, MemoryRunningOutInASaveIsAFailedSaveThatIsTold)
{
#if !defined(RFC_ALLOCATION_FAILURES)
    GTEST_SKIP() << "a sanitizer's allocator stands in for the one whose failures this program makes";
#else
    writeConfiguration(QByteArray(), traceListOfAnotherGraph(55000));
    ASSERT_GT(written.size(), 4 * 1000 * 1000);
    AnnotatedPlot::PlotSettings &colours = AnnotatedPlot::settings();
    QStringList warnings;
    {
        MainWindow window;
        ASSERT_TRUE(pressDone(window));
        ASSERT_TRUE(shown(window, SpectrumContent));
        ASSERT_TRUE(runs(window));
        colours.setColorCurve(1, colours.getCurveColor(1) == QColor("#123456") ? QColor("#654321")
                                                                               : QColor("#123456"));
        ASSERT_TRUE(colours.hasOwnChanges());
        QSignalSpy records(&Logger::instance(), &Logger::logged);
        // The worker that writes the saves gets no block of a megabyte or more from now on.
        SaveQueue::run<bool>([] { return failAllocationsFrom(1024 * 1024), true; },
                             [](const QString &) { return false; }, nullptr, {});
        window.closeForSignal();
        EXPECT_TRUE(closed(window));
        SaveQueue::run<bool>([] { return failAllocationsFrom(0), true; },
                             [](const QString &) { return false; }, nullptr, {});
        for (const QList<QVariant> &record : qAsConst(records))
            if (record.at(1).value<LoggerMessageType>() == LoggerMessageType::Warning)
                warnings << record.at(0).toString();
    }
    runDeferredDeletes();
    EXPECT_TRUE(
        warnings.join('\n').contains(QString("File %1 could not be saved: there was not enough memory "
                                             "to build it; the changes are not on disk.")
                                         .arg(QDir::toNativeSeparators(file()))))
        << warnings.join('\n').toStdString();
    EXPECT_EQ(bytesOf(file()), written) << "the file as it was";
    EXPECT_FALSE(colours.hasOwnChanges()) << "the close saved the plot colours after the failed save";
#endif
}

// Thousands of saved configurations: the start page's list made a widget for each of them, the
// name and its close button, and held the window each time it was filled (at the start, at each
// new configuration, rename or removal): about 1 s for 3,200 of them, 10 s for 20,000. Sorting
// them by date asked the file system for each file's time at each comparison: 6 s more for
// 20,000. The list now makes widgets only for the rows in view, and each time is taken once: the
// window stands still no longer than with one configuration from its start to the measurement,
// a new configuration fills the list again at once, and every name is in the list.
TEST_F(LargeConfigurationTest, ThousandsOfSavedConfigurationsNeverFreezeTheWindow)
{
    const qint64 small = longestStallOfASmallConfiguration();
    for (const int count : {3200, 20000}) {
        SCOPED_TRACE(count);
        removeConfigurations();
        // Written before the one the road opens, which is the newest: empty ones that fit no
        // module the search finds.
        for (int i = 0; i < count; ++i) {
            const QString name = QString("Saved %1").arg(i, 5, 10, QChar('0'));
            QFile out(folder + "/" + name + ".json");
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write("{\"" + name.toUtf8() + "\":{\"isConfigNameNotAutoChangeable\":true}}");
        }
        writeConfiguration(QByteArray());
        {
            MainWindow window;
            auto *list = startPage(window)->findChild<QListWidget *>("availableSchemes_listWidget");
            const auto listsEveryName = [&](int names) {
                return QTest::qWaitFor([&] { return list->count() == names; }, readingTimeoutMs);
            };
            {
                GuiPulse pulse;
                window.show();
                EXPECT_TRUE(listsEveryName(count + 1));
                QTest::qWait(50); // a beat after the list is filled
                EXPECT_TRUE(measuresOnTheSpectrum(window));
                expectNoLongerThanASmallConfigurations(pulse.longestStallMs(), small);
            }
            QStringList names;
            for (int row = 0; row < list->count(); ++row)
                names << list->item(row)->data(Qt::UserRole).toString();
            EXPECT_TRUE(names.contains("VSA3 config"));
            EXPECT_TRUE(names.contains(QString("Saved %1").arg(count - 1, 5, 10, QChar('0'))));
            // A new configuration fills the list again, as a rename or a removal does.
            ASSERT_TRUE(show(window, InstrumentSelectionContent));
            {
                GuiPulse pulse;
                createNewConfiguration(window);
                EXPECT_TRUE(listsEveryName(count + 2));
                QTest::qWait(50); // a beat after the list is filled
                // Only the list is filled again: a small part of a small configuration's road.
                EXPECT_LT(pulse.longestStallMs(), small + 100 * signalAnalyzer::instrumentedSlowdown)
                    << "the window stood still for " << pulse.longestStallMs() << " ms";
            }
            window.close();
            EXPECT_TRUE(closed(window));
        }
        runDeferredDeletes();
    }
}

} // namespace
