/*
 * Drives an InstrumentModel through configuration, self-test, start, stop and page restore, and
 * checks its state, the names and messages kept by the recorder, and the calls reaching the
 * scripted engine. A test shapes the engine through its onCall hook, which runs in the calling
 * thread and can throw, block or count. Where a configuration may still be running, the test holds
 * a worker in the hook, reads the intermediate state, releases it and waits for
 * schemeLoadFinished. The recorder and the call log gather everything since the last clear, so
 * tests clear them after configure() when they compare whole lists.
 */
#include "modelfixture.h"

#include "engine/restarter.h"
#include "engine/runtimeerror.h"
#include "exceptions.h"
#include "qtwaits.h"

#include <QThread>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

using namespace signalAnalyzer;

TEST_F(ModelTest, ConfigurationRunsOffTheGuiThreadAndEndsReady)
{
    // Starts as true so that the later check also fails if the hook was never reached.
    std::atomic<bool> onGuiThread{true};
    QThread *gui = QThread::currentThread();
    // The scripted engine answers at once: the job is held inside the engine call until the
    // marks of a running configuration have been read.
    std::promise<void> release;
    // The hook is stored in a std::function, which needs a copyable callable; a shared_future can
    // be copied into it, a plain future cannot.
    std::shared_future<void> released = release.get_future().share();
    engine->onCall = [&onGuiThread, gui, released](const std::string &call) {
        if (call == "setSimulator") {
            onGuiThread = QThread::currentThread() == gui;
            // The limit keeps a failed test from blocking the worker for good; normally the wait
            // ends when the promise is set.
            released.wait_for(std::chrono::seconds(5));
        }
    };

    // The spy exists before setScheme so that no emission can be missed.
    QSignalSpy finished(model.get(), &InstrumentModel::schemeLoadFinished);
    model->setScheme(nullptr);
    EXPECT_TRUE(model->isBusy());
    EXPECT_FALSE(model->isOk());
    release.set_value();
    // Waiting runs the event loop of this thread, which lets the result of the worker be delivered
    // here.
    ASSERT_TRUE(finished.wait(testsupport::scaledMs(5000)));
    QCoreApplication::processEvents();

    EXPECT_FALSE(onGuiThread);
    EXPECT_FALSE(model->isBusy());
    EXPECT_TRUE(model->isOk());
    EXPECT_TRUE(model->isSimulator());
    EXPECT_EQ(model->activeChannel(), 1);
    EXPECT_EQ(model->enabledChannels(), QList<int>{1});
    // The recorder also holds other names, so just these four are picked out. Equality with the
    // list then proves both their order and that each was emitted once.
    const QStringList order{"resetModel", "updateModel", "activeChannelChanged", "schemeLoadFinished"};
    QStringList seen;
    for (const QString &name : recorder->names) {
        if (order.contains(name))
            seen << name;
    }
    EXPECT_EQ(seen, order);
    // Fresh engine, simulator, one readiness query; then the progress subscription.
    const std::vector<std::string> expected{"reset", "setSimulator", "getConfiguration", "isRunning"};
    const auto calls = engine->calls();
    // Must be an ASSERT: the next check builds a range of four elements from the start of the log
    // and would run past the end of a shorter one.
    ASSERT_GE(calls.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 4), expected);
    EXPECT_EQ(engine->count("subscribeData"), 1);
}

// Setting the null scheme again on a configured model must cause no engine call and no signal.
// Both logs are cleared after configure(), which fills them itself.
TEST_F(ModelTest, SimulatorAlreadyRunningIsLeftAlone)
{
    configure();
    engine->clearCalls();
    recorder->clear();
    model->setScheme(nullptr);
    QCoreApplication::processEvents();
    EXPECT_TRUE(engine->calls().empty());
    EXPECT_TRUE(recorder->names.isEmpty());
    EXPECT_FALSE(model->isBusy());
}

TEST_F(ModelTest, ReadinessFailuresEndTheConfiguration)
{
    struct Case
    {
        const char *what;
        std::function<void()> fail;
        bool okAfter;
        QString message;
    };
    // A timeout leaves the model usable, while the other two failures end with isOk() false. The
    // message for the second row carries only the second constructor argument, "no module".
    const Case cases[] = {
        {"timeout", [] { throw TimeoutException("isRunning"); }, true, "timeout expired"},
        {"not ready", [] { throw InitializeException("osc", "no module"); }, false,
         "can't initialize no module"},
        {"closed", [] { throw InvObjectException("MeasureCore"); }, false, "Session closed"},
    };
    for (const Case &c : cases) {
        // The fixture is set up and torn down by hand for each row, because the message list is
        // compared whole and a message from the row before would spoil it.
        SetUp();
        engine->onCall = [&](const std::string &call) {
            if (call == "isRunning")
                c.fail();
        };
        configure();
        EXPECT_EQ(model->isOk(), c.okAfter) << c.what;
        EXPECT_FALSE(model->isBusy()) << c.what;
        const QStringList expected = c.message.isEmpty() ? QStringList() : QStringList{c.message};
        EXPECT_EQ(recorder->messages, expected) << c.what;
        TearDown();
    }
}

TEST_F(ModelTest, FailureInTheCompletionStillClearsBusy)
{
    // A functor connected without a context object runs directly inside the emit, so its exception
    // surfaces in the completion code of the model.
    QObject::connect(model.get(), &InstrumentModel::updateModel, [] { throw RuntimeError("page refused"); });
    configure();
    EXPECT_FALSE(model->isBusy());
    EXPECT_EQ(recorder->messages, QStringList{"page refused"});
}

// Of three schemes set in a row, the first runs at once and the third replaces the waiting second,
// which makes two resets and two finished signals.
TEST_F(ModelTest, SchemeSetDuringAConfigurationRunsAfterIt)
{
    std::atomic<int> running{0};
    std::atomic<int> mostAtOnce{0};
    std::atomic<int> readiness{0};
    // The first configuration is held inside its reset until the later schemes are set.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    engine->onCall = [&](const std::string &call) {
        if (call == "reset") {
            // The counter goes up at reset and down at the readiness query, so a second
            // configuration overlapping the first would raise it to 2.
            mostAtOnce = std::max(mostAtOnce.load(), ++running);
            released.wait_for(std::chrono::seconds(5));
        }
        if (call == "isRunning") {
            // Counted down before the possible throw, otherwise the failed first run would still
            // count as active when the second resets.
            --running;
            // The first engine closes itself, so the second scheme has work to do.
            if (readiness++ == 0)
                throw InitializeException("osc", "lost");
        }
    };
    QSignalSpy finished(model.get(), &InstrumentModel::schemeLoadFinished);
    model->setScheme(nullptr);
    model->setScheme(nullptr);
    model->setScheme(nullptr);
    release.set_value();
    // Each wait returns at the next emission, so two finished signals may need two waits. If the
    // first wait already sees both, the loop stops.
    for (int i = 0; i < 2 && finished.count() < 2; ++i)
        finished.wait(testsupport::scaledMs(5000));
    QCoreApplication::processEvents();

    EXPECT_EQ(finished.count(), 2); // the latest of the waiting ones, once
    EXPECT_EQ(engine->count("reset"), 2);
    EXPECT_EQ(mostAtOnce.load(), 1);
    EXPECT_TRUE(model->isOk());
    EXPECT_FALSE(model->isBusy());
}

TEST_F(ModelTest, OptionsChangeReportsEngineFailure)
{
    configure();
    engine->onCall = [](const std::string &call) {
        if (call == "setOptions")
            throw InvParameterException("phase unit");
    };
    // Created after configure(), which emits activeChannelChanged itself.
    QSignalSpy channelChanged(model.get(), &InstrumentModel::activeChannelChanged);
    EXPECT_NO_THROW(model->setOptions());
    EXPECT_EQ(recorder->messages, QStringList{"invalid parameter phase unit"});
    EXPECT_EQ(channelChanged.count(), 0);
}

TEST_F(ModelTest, SchemeSetDuringASelftestWaitsForIt)
{
    // The first engine closes itself, so a later scheme has work to do.
    engine->onCall = [](const std::string &call) {
        if (call == "isRunning")
            throw InitializeException("osc", "lost");
    };
    configure();
    // Atomic because the hook reads it in the engine's calling thread while the test sets it here.
    std::atomic<bool> release{false};
    std::atomic<bool> resetDuringSelftest{false};
    // Replaces the failing hook, so the configuration that follows the self-test can succeed.
    engine->onCall = [&](const std::string &call) {
        if (call == "selftest")
            while (!release)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (call == "reset" && !release)
            resetDuringSelftest = true;
    };
    bool result = false;
    bool finished = false;
    ASSERT_TRUE(model->runSelftest([&](bool ok) {
        result = ok;
        finished = true;
    }));
    // A second self-test is refused while the first is still held in the engine.
    EXPECT_FALSE(model->runSelftest(nullptr));
    QSignalSpy loaded(model.get(), &InstrumentModel::schemeLoadFinished);
    recorder->clear();
    model->setScheme(nullptr);
    // Kept for later: no configuration started beside the running self-test.
    EXPECT_FALSE(model->isBusy());
    EXPECT_FALSE(recorder->names.contains("resetModel"));
    // This single reset belongs to the configure() call above.
    EXPECT_EQ(engine->count("reset"), 1);
    release = true;
    ASSERT_TRUE(loaded.wait(testsupport::scaledMs(5000)));

    EXPECT_TRUE(finished);
    EXPECT_TRUE(result);
    EXPECT_FALSE(resetDuringSelftest);
    EXPECT_EQ(engine->count("reset"), 2);
    EXPECT_TRUE(model->isOk());
}

// Before any configuration a start only emits "stop" and never reaches the engine. Afterwards a
// cycling run leaves out "updateControl", which a single run emits at once.
TEST_F(ModelTest, StartAndStop)
{
    model->onStart();
    EXPECT_EQ(recorder->names, QStringList{"stop"});
    EXPECT_EQ(engine->count("start"), 0);

    configure();
    recorder->clear();
    model->onStart();
    EXPECT_TRUE(model->isStarted());
    EXPECT_TRUE(model->isStartedCycle());
    EXPECT_EQ(recorder->names, (QStringList{"start", "clearMessage"})); // cycling: controls wait for data

    recorder->clear();
    model->onStop();
    EXPECT_FALSE(model->isStarted());
    EXPECT_FALSE(model->isStartedCycle());
    EXPECT_EQ(recorder->names, (QStringList{"updateControl", "clearMessage"}));

    model->onCycle(false);
    recorder->clear();
    model->onStart();
    EXPECT_TRUE(model->isStarted());
    EXPECT_FALSE(model->isStartedCycle());
    EXPECT_EQ(recorder->names, (QStringList{"start", "updateControl", "clearMessage"}));
}

// A start that the engine refuses must not leave the model marked as started; the exception turns
// into a message.
TEST_F(ModelTest, RefusedStartStopsTheDriveAndSaysWhy)
{
    configure();
    engine->onCall = [](const std::string &call) {
        if (call == "start")
            throw BusyException();
    };
    recorder->clear();
    model->onStart();
    EXPECT_FALSE(model->isStarted());
    EXPECT_EQ(recorder->names, QStringList{"stopCommand"});
    EXPECT_EQ(recorder->messages, QStringList{"no reply from instrument"});
}

TEST_F(ModelTest, RestarterPausesOnlyCyclingRuns)
{
    configure();
    struct Case
    {
        bool cycle;
        bool reset;
        QStringList expected;
    };
    // The constructor stops the run and the destructor starts it again, unless reset() was called
    // or the run was not cycling.
    const Case cases[] = {
        {true, false, {"stopCommand", "startCommand"}},
        {true, true, {"stopCommand"}},
        {false, false, {"stopCommand"}},
    };
    for (const Case &c : cases) {
        model->onCycle(c.cycle);
        model->onStart();
        recorder->clear();
        {
            // The inner scope destroys the Restarter before the names are compared, since
            // "startCommand" comes from its destructor.
            Restarter restarter(model.get());
            if (c.reset)
                restarter.reset();
        }
        EXPECT_EQ(recorder->names, c.expected) << c.cycle << c.reset;
        model->onStop();
    }
    recorder->clear();
    {
        Restarter unbound;
    }
    EXPECT_TRUE(recorder->names.isEmpty());
}

// Without a saved page only the controls are refreshed; once the page is saved, restoring it sends
// one configuration to the engine.
TEST_F(ModelTest, PageNeverSavedIsRestoredWithoutEngineCall)
{
    configure();
    engine->clearCalls();
    recorder->clear();
    model->restoreInstrumentState(SpectrumContent);
    EXPECT_TRUE(engine->calls().empty());
    EXPECT_EQ(recorder->names, (QStringList{"setChannel", "updateControl"}));

    model->saveInstrumentState(SpectrumContent);
    engine->clearCalls();
    model->restoreInstrumentState(SpectrumContent);
    EXPECT_EQ(engine->count("updateConfiguration"), 1);
}

TEST_F(ModelTest, ReadinessIsRetriedWithinItsTime)
{
    struct Case
    {
        int seconds;
        int timeouts;
        bool throws;
        int fewestQueries;
        int mostQueries;
    };
    // With 0 seconds the first timeout is final. With 6 seconds one timeout is followed by a
    // successful second query. With 1 second, queries fall near 0, 0.5 and 1 s, and the range 2 to
    // 4 allows for scheduling delays.
    const Case cases[] = {
        {0, 1, true, 1, 1},
        {6, 1, false, 2, 2},
        {1, 10, true, 2, 4}, // 500 ms pauses until the deadline has passed
    };
    for (const Case &c : cases) {
        int failures = 0;
        engine->clearCalls();
        engine->onCall = [&](const std::string &call) {
            // With timeouts at 1, the first query sees 0 and throws, the second sees 1 and passes.
            if (call == "isRunning" && failures++ < c.timeouts)
                throw TimeoutException("isRunning");
        };
        if (c.throws)
            EXPECT_THROW(model->waitInstrumentReady(c.seconds), TimeoutException) << c.seconds;
        else
            EXPECT_NO_THROW(model->waitInstrumentReady(c.seconds)) << c.seconds;
        EXPECT_GE(engine->count("isRunning"), c.fewestQueries) << c.seconds;
        EXPECT_LE(engine->count("isRunning"), c.mostQueries) << c.seconds;
    }
}
