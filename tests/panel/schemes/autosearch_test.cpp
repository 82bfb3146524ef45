/*
 * Runs the module search against simulated devices and checks what it reports, when it refuses to
 * start and how it stops. The search emits its signals from a pool thread, and a recorder on the
 * test's thread turns them into lines of text, so a whole run compares as one string list. Those
 * lines arrive only while the test processes events. The remaining tests call the lookup functions
 * directly, without a run.
 */
#include "schemes/autosearchsimulator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <atomic>

#include "qtwaits.h"
#include "schemetestsupport.h"

namespace {

// The order is type number, path, position, slot: VSA3 at index 0 reads "4 SIM::1::INSTR 1 1". The
// expected lists below spell the types as these numbers.
QString describe(const ModuleDescription &module)
{
    return QStringLiteral("%1 %2 %3 %4")
        .arg(static_cast<int>(module.type))
        .arg(module.path)
        .arg(module.position)
        .arg(module.slot);
}

// Receives a search's signals on the GUI thread, as the start page does, in arrival order.
class SearchRecorder : public QObject
{
public:
    // Passing this as the context object makes each lambda run on the recorder's thread, so events
    // and finished need no lock although the search emits from another thread.
    explicit SearchRecorder(AutoSearch *search)
    {
        connect(search, &AutoSearch::operationProgressChanged, this,
                [this](int progress) { events.append(QStringLiteral("progress %1").arg(progress)); });
        connect(search, &AutoSearch::operationNameChanged, this,
                [this](const QString &text) { events.append("name " + text); });
        connect(search, &AutoSearch::operationTextChanged, this,
                [this](const QString &text) { events.append("text " + text); });
        connect(search, &AutoSearch::found, this,
                [this](const ModuleDescription &module) { events.append("found " + describe(module)); });
        connect(search, &AutoSearch::autoSearchFinished, this,
                [this](const QVector<ModuleDescription> &modules) {
                    // An empty result joins to nothing and leaves "finished " with its trailing
                    // blank, which the tests of empty searches expect.
                    QStringList all;
                    for (const ModuleDescription &module : modules)
                        all.append(describe(module));
                    events.append("finished " + all.join(", "));
                    finished = true;
                });
    }

    // Has to process events rather than block: the slot that sets finished is queued to this same
    // thread and would otherwise not run.
    bool waitFinished()
    {
        return testsupport::processEventsUntil([this] { return finished; });
    }

    QStringList events;
    bool finished = false;
};

// The recorder is connected before find(), so the first signals of the run are not missed. The
// checks are non-fatal, so a run that fails to end still returns the events gathered so far for
// comparison.
QStringList runSearch(const QList<ModuleTypes> &types)
{
    AutoSearchSimulator search(types);
    search.setSleepTime(0);
    SearchRecorder recorder(&search);
    EXPECT_TRUE(search.find());
    EXPECT_TRUE(recorder.waitFinished());
    return recorder.events;
}

using AutoSearchTest = SchemeTest;

// Progress is the share of modules already done, in whole percent: with three modules 0, 33 and
// 66, and no closing 100. The first "progress 0" belongs to the start of the run, the second to
// its first module, so an empty search reports just one.
TEST_F(AutoSearchTest, SimulatedSearchReportsEachModuleThenTheList)
{
    const QString name = "name Simulating search for connected devices...";
    const struct
    {
        const char *what;
        QList<ModuleTypes> types;
        QStringList events;
    } cases[] = {
        {"nothing", {}, {"progress 0", name, "finished "}},
        {"digitizers",
         {ModuleTypes::VSA3, ModuleTypes::VSC9},
         {"progress 0", name, "progress 0", "text Checking device: SIM::1::INSTR, position: 1",
          "found 4 SIM::1::INSTR 1 1", "progress 50", "text Checking device: SIM::2::INSTR, position: 2",
          "found 2 SIM::2::INSTR 2 2", "finished 4 SIM::1::INSTR 1 1, 2 SIM::2::INSTR 2 2"}},
        {"calibration devices",
         {ModuleTypes::RSSMB, ModuleTypes::VQG5, ModuleTypes::N9020},
         {"progress 0", name, "progress 0", "text Checking device: SIM::1::INSTR, position: -1",
          "found 13 SIM::1::INSTR -1 1", "progress 33", "text Checking device: SIM::2::INSTR, position: 2",
          "found 14 SIM::2::INSTR 2 2", "progress 66", "text Checking device: SIM::3::INSTR, position: 3",
          "found 15 SIM::3::INSTR 3 3",
          "finished 13 SIM::1::INSTR -1 1, 14 SIM::2::INSTR 2 2, 15 SIM::3::INSTR 3 3"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(runSearch(c.types), c.events);
    }
}

// The slot is index + 1 and starts over after eight: index 7 gives 8, index 8 gives 1. The
// position equals the slot, except for the types whose rows expect -1.
TEST_F(AutoSearchTest, PositionAndSlotRule)
{
    const struct
    {
        ModuleTypes type;
        int index;
        int position;
        int slot;
    } cases[] = {
        {ModuleTypes::VSA3, 0, 1, 1},  {ModuleTypes::VSA3, 7, 8, 8},   {ModuleTypes::VSA3, 8, 1, 1},
        {ModuleTypes::ATT, 0, -1, 1},  {ModuleTypes::VP920, 1, -1, 2}, {ModuleTypes::VXD12, 2, -1, 3},
        {ModuleTypes::VXD4, 3, -1, 4}, {ModuleTypes::RSSMB, 4, -1, 5}, {ModuleTypes::VFS6, 5, 6, 6},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.index);
        const ModuleDescription module = AutoSearchSimulator::simulatedModule(c.type, c.index);
        // The path does not start over with the slot: index 8 still gives SIM::9::INSTR, so
        // modules sharing a slot number keep distinct paths.
        EXPECT_EQ(module.path, QString("SIM::%1::INSTR").arg(c.index + 1));
        EXPECT_EQ(module.position, c.position);
        EXPECT_EQ(module.slot, c.slot);
        EXPECT_EQ(module.type, c.type);
    }
}

TEST_F(AutoSearchTest, SecondFindWhileRunningIsRefused)
{
    AutoSearchSimulator search({ModuleTypes::VSA3, ModuleTypes::VSC9});
    // The pause keeps the first run busy while the second find() is called; with no pause it could
    // be over by then and the call would be accepted.
    search.setSleepTime(200);
    SearchRecorder recorder(&search);
    ASSERT_TRUE(search.find());
    EXPECT_FALSE(search.find());
    EXPECT_TRUE(log.has(LoggerMessageType::Warning, "already running"));
    ASSERT_TRUE(recorder.waitFinished());
    // A single finished line shows that the refused call neither queued a second run nor disturbed
    // the first.
    EXPECT_EQ(recorder.events.filter("finished").size(), 1);
    // The finished signal is emitted from within the run, so receiving it does not prove the run
    // has ended. Waiting here keeps the next find() from being refused as already running.
    search.waitForFinished();
    EXPECT_TRUE(search.find());
    search.cancel();
    // Ended before the recorder goes (it goes first): a signal the pool thread emits while the
    // recorder is destroyed leaves its queued call, and with it the connection's slot, behind.
    search.waitForFinished();
}

TEST_F(AutoSearchTest, OwnerDeletedMidRunEndsTheRunCleanly)
{
    auto *owner = new QObject();
    // The QPointer turns null when the owner's deletion takes the search with it, which is checked
    // after the delete.
    QPointer<AutoSearchSimulator> search =
        new AutoSearchSimulator({ModuleTypes::VSA3, ModuleTypes::VSC9, ModuleTypes::ATT}, owner);
    search->setSleepTime(100);
    SearchRecorder recorder(search);
    // Counted where the run emits them, so nothing is left in flight once it has ended.
    std::atomic<int> emittedFound{0};
    std::atomic<int> emittedFinished{0};
    // Connected without a context object, these lambdas run directly on the emitting thread. The
    // counters therefore have to be atomic, and they are up to date without any event processing.
    QObject::connect(search, &AutoSearch::found, [&emittedFound] { ++emittedFound; });
    QObject::connect(search, &AutoSearch::autoSearchFinished, [&emittedFinished] { ++emittedFinished; });
    // The run held where it names the second module, until the owner is about to go (10 s at the
    // most): however late this thread comes to delete it, the deletion falls in that module's
    // check. Without the hold a deletion later than one module's pause let the run find the
    // second module first, as it should.
    std::atomic<bool> secondModuleHeld{false};
    std::atomic<bool> deleting{false};
    // This lambda also runs on the search's own thread, so sleeping in it holds the run itself.
    QObject::connect(search, &AutoSearch::operationTextChanged, [&] {
        // The text signal comes before the module's found signal: the count is 0 at the first
        // module's text and 1 at the second's, so only the second is held.
        if (emittedFound.load() != 1)
            return;
        secondModuleHeld = true;
        for (int waited = 0; waited < 10000 && !deleting.load(); ++waited)
            QThread::msleep(1);
    });
    ASSERT_TRUE(search->find());
    testsupport::processEventsUntil(
        [&] { return secondModuleHeld.load() && !recorder.events.filter("found").isEmpty(); });
    // Expected, not asserted: the run must be ended before the values it calls back go.
    EXPECT_TRUE(secondModuleHeld.load());
    EXPECT_FALSE(recorder.events.filter("found").isEmpty());
    // Must come before the delete, which waits for the run; otherwise both threads would wait
    // until the hold's limit runs out.
    deleting = true;
    delete owner; // waits for the run, which stops before the next module
    EXPECT_TRUE(search.isNull());
    EXPECT_EQ(emittedFound.load(), 1) << "the run went on to the next module";
    EXPECT_EQ(emittedFinished.load(), 0);
    // Delivers whatever is still queued for the recorder, so that a finished signal emitted during
    // the deletion would show up in the next check.
    QCoreApplication::processEvents();
    EXPECT_TRUE(recorder.events.filter("finished").isEmpty());
    EXPECT_EQ(recorder.events.filter("found").size(), 1);
}

// The base class finds nothing by itself, and reports neither progress nor a name: its run
// consists of the finished signal alone.
TEST_F(AutoSearchTest, PlainSearchEndsWithAnEmptyList)
{
    AutoSearch search;
    SearchRecorder recorder(&search);
    ASSERT_TRUE(search.find());
    ASSERT_TRUE(recorder.waitFinished());
    EXPECT_EQ(recorder.events, QStringList{"finished "});
    // Qt can queue a signal to another thread only if its argument types are registered; a type
    // name it does not know yields 0 here.
    EXPECT_NE(QMetaType::type("ModuleDescription"), 0);
    EXPECT_NE(QMetaType::type("QVector<ModuleDescription>"), 0);
}

// The first row offers a driver name, a maker's text and a model code at once, and the driver name
// wins. The match is case-sensitive, as "vcarrdrv" shows. When the text names nothing known, the
// model code decides, but not for manufacturer 1: 0x10D (269) is Unknown there, while
// ModelCodeTables expects VCARR for it under manufacturer 0.
TEST_F(AutoSearchTest, IdentificationTextDecidesFirst)
{
    const struct
    {
        const char *idn;
        unsigned short manufacturer;
        unsigned long model;
        ModuleTypes type;
    } cases[] = {
        {"XYZ VCARRDRV Rohde&Schwarz,SMB100A", 0, 388, ModuleTypes::VCARR},
        {"vcarrdrv", 0, 0, ModuleTypes::Unknown},
        {"VPWRDRV 1.0", 0, 0, ModuleTypes::VP920},
        {"Rohde&Schwarz,SMC100A,1", 0, 0, ModuleTypes::RSSMB},
        {"Rohde&Schwarz,SMB100A,1", 0, 0, ModuleTypes::RSSMB},
        {"Agilent Technologies,N9020A,MY1", 0, 0, ModuleTypes::N9020},
        {"", 0, 388, ModuleTypes::ATT},
        {"Other,Device", 0, 0x110D, ModuleTypes::VCARR},
        {"Other,Device", 1, 0x10D, ModuleTypes::Unknown},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.idn);
        EXPECT_EQ(AutoSearch::findMainDeviceByIDN(c.manufacturer, c.model, c.idn), c.type);
    }
}

TEST_F(AutoSearchTest, ModelCodeTables)
{
    // 0x110D is 269 (0x10D) plus 0x1000, and both codes must lead to the same type.
    for (unsigned long code : {269UL, 341UL, 375UL, 2605UL, 264UL, 2994UL, 34UL, 0x110DUL}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(AutoSearch::findMainDeviceByModel(0, code), ModuleTypes::VCARR);
    }
    EXPECT_EQ(AutoSearch::findMainDeviceByModel(0, 0x1184), ModuleTypes::ATT);
    EXPECT_EQ(AutoSearch::findMainDeviceByModel(0, 0), ModuleTypes::Unknown);
    EXPECT_EQ(AutoSearch::findMainDeviceByModel(0, 0xF001), ModuleTypes::Unknown);

    // Mezzanines have a lookup of their own that takes no manufacturer; here too, zero and
    // unlisted codes give Unknown.
    const struct
    {
        unsigned long code;
        ModuleTypes type;
    } mezzanines[] = {{32, ModuleTypes::VXM7}, {45, ModuleTypes::VSC9},   {0x1043, ModuleTypes::VFS6},
                      {66, ModuleTypes::VQG5}, {0, ModuleTypes::Unknown}, {0xF003, ModuleTypes::Unknown}};
    for (const auto &m : mezzanines) {
        SCOPED_TRACE(m.code);
        EXPECT_EQ(AutoSearch::findMezzanineByModel(m.code), m.type);
    }
}

} // namespace

// The end of the application's event loop stops a run that is still pausing over its modules,
// even one whose owner is never deleted: the exit waits for no simulated search.
TEST_F(AutoSearchTest, EndOfTheEventLoopStopsARun)
{
    auto *search = new AutoSearchSimulator({ModuleTypes::VSA3, ModuleTypes::VSC9});
    // Much longer than the 10 s base limit of the wait below, so a run that ends in time was
    // stopped and did not simply finish its pause.
    search->setSleepTime(60000);
    SearchRecorder recorder(search);
    ASSERT_TRUE(search->find());
    // quit() has no effect before exec() is running, so it is posted through a timer that fires
    // once the loop has started.
    QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
    QCoreApplication::exec();
    QElapsedTimer timer;
    timer.start();
    // Polls with a limit, so a run that ignores the end of the loop fails the test instead of
    // blocking it. No events are processed here: the run has to end without them.
    while (search->isRunning() && timer.elapsed() < testsupport::scaledMs(10000))
        QThread::msleep(5);
    EXPECT_FALSE(search->isRunning());
    EXPECT_TRUE(recorder.events.filter("found").isEmpty());
    // The search has no parent, so the test frees it.
    delete search;
}
