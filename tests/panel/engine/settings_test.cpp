/*
 * Covers what InstrumentModel does with settings and errors on a fake engine: it turns exceptions
 * into operator messages, passes edits to the engine and hands cached states to registered
 * controls. It also covers channels, calibrations, colours and raw captures. Most tests call
 * configure() first, because without it edits do not reach the engine. They then clear the
 * recorder, so that only the signals of the step under test are compared. Engine failures are
 * produced by an onCall hook that throws.
 */
#include "modelfixture.h"

#include "base/applicationoptions.h"
#include "base/isettingwidget.h"
#include "engine/restarter.h"
#include "engine/runtimeerror.h"
#include "exceptions.h"

#include <logger.h>

#include <QDir>
#include <QTemporaryDir>

#include <cerrno>
#include <stdexcept>

using namespace signalAnalyzer;

namespace {

// Keeps the states it is given in order, so the size of the list tells how often the model has set
// the control.
class RecordingControl : public ISettingWidget
{
public:
    void setState(SettingState state) override { states.push_back(state); }
    std::vector<SettingState> states;
};

} // namespace

TEST_F(ModelTest, ErrorTextsByExceptionType)
{
    struct Case
    {
        const char *what;
        std::function<void()> raise;
        QString text; // empty: nothing shown
        bool okAfter;
        bool stops;
    };
    // InvObjectException is judged by the object it names: "MeasureCore" means the session is
    // closed, so the model is no longer ok, yet no stop is sent, while another object is an
    // ordinary error. The thrown 42 has no type the model can describe, so it neither shows a
    // message nor stops the drive.
    const Case cases[] = {
        {"busy", [] { throw BusyException(); }, "no reply from instrument", true, true},
        {"driver", [] { throw DriverException("ReadBlock", "bad block", 7); },
         "ReadBlock driver error: bad block", true, true},
        {"initialize", [] { throw InitializeException("osc", "no module"); }, "can't initialize no module",
         false, true},
        {"closed engine", [] { throw InvObjectException("MeasureCore"); }, "Session closed", false, false},
        {"other object", [] { throw InvObjectException("SubscriptionOrder"); },
         "invalid object SubscriptionOrder", true, true},
        {"parameter", [] { throw InvParameterException("Fspan"); }, "invalid parameter Fspan", true, true},
        {"channel", [] { throw ChannelException(2, "osc", "gone"); },
         QString("exception in channel 2: ") + ChannelException(2, "osc", "gone").what(), true, true},
        {"timeout", [] { throw TimeoutException("start"); }, "timeout expired", true, true},
        {"range", [] { throw OutOfRangeException("Fcenter", 1e12); }, "out of range Fcenter", true, true},
        {"instrument", [] { throw InstrumentException("osc", "overload"); },
         InstrumentException("osc", "overload").what(), true, true},
        {"hardware", [] { throw HardwareException("osc", "fan"); }, "hardware error fan", true, true},
        {"general", [] { throw GeneralException(); }, GeneralException().what(), true, true},
        {"engine base", [] { throw signalAnalyzer::Exception("plain"); },
         signalAnalyzer::Exception("plain").what(), true, true},
        {"gui", [] { throw RuntimeError("Invalid address for down corverter"); },
         "Invalid address for down corverter", true, true},
        {"standard", [] { throw std::out_of_range("index"); }, "std exception in library index", true, true},
        {"unknown", [] { throw 42; }, "", true, false},
    };
    for (const Case &c : cases) {
        SetUp();
        configure();
        // Starts the drive, so that each row can tell whether the error stops it. The clear
        // afterwards drops the signals of the start itself.
        model->onStart();
        recorder->clear();
        try {
            c.raise();
        } catch (...) {
            // Takes no argument: the model works on the exception being handled, so the call
            // belongs inside the catch block.
            model->setInstrError();
        }
        EXPECT_EQ(recorder->messages, c.text.isEmpty() ? QStringList() : QStringList{c.text}) << c.what;
        EXPECT_EQ(model->isOk(), c.okAfter) << c.what;
        EXPECT_EQ(recorder->names.contains("stopCommand"), c.stops) << c.what;
        TearDown();
    }
}

TEST_F(ModelTest, ClosedEngineIsReportedOnce)
{
    configure();
    model->onStart();
    recorder->clear();
    // Three identical failures must give one message, since the first already takes the model out
    // of the ok state.
    for (int i = 0; i < 3; ++i) {
        try {
            throw InvObjectException("MeasureCore");
        } catch (...) {
            model->setInstrError();
        }
    }
    EXPECT_EQ(recorder->messages, QStringList{"Session closed"});
    EXPECT_FALSE(recorder->names.contains("stopCommand"));
    // Not ok any more: the tick stops the drive and the engine is left alone.
    engine->clearCalls();
    recorder->clear();
    // The stop held back when the error was reported is sent by this tick. The setting edit after
    // it must not reach the engine.
    model->onUpdateSignal();
    model->updateSetting<bool>("cycle", true);
    EXPECT_EQ(recorder->names, QStringList{"stopCommand"});
    EXPECT_TRUE(engine->calls().empty());
}

TEST_F(ModelTest, SettingEditsNeedAConfiguredEngine)
{
    // No configure() here: the edit is dropped without an engine call, a signal or a message.
    model->updateSetting<bool>("cycle", true);
    EXPECT_TRUE(engine->calls().empty());
    EXPECT_TRUE(recorder->names.isEmpty());
    EXPECT_FALSE(model->info("F0"));
}

TEST_F(ModelTest, CachedStatesReachTheirControlsOnlyWhenTheyChange)
{
    configure();
    RecordingControl f0;
    RecordingControl other;
    model->addSettingWidget("F0", &f0);
    model->addSettingWidget("gain", &other);
    EXPECT_EQ(model->getName(&f0), "F0");

    model->updateState("F0", SettingState(0.5e-15)); // within 1e-15 of the cached 0
    EXPECT_TRUE(f0.states.empty());
    model->updateState("F0", SettingState(100.0));
    ASSERT_EQ(f0.states.size(), 1u);
    EXPECT_TRUE(f0.states[0].isEqual(SettingState(100.0)));
    EXPECT_TRUE(model->state("F0").isEqual(SettingState(100.0)));

    // The model keeps no state for "gain", so the value is neither stored nor passed on, and
    // state() stays invalid.
    model->updateState("gain", SettingState(3.0)); // not cached: controls wait for updateControl
    EXPECT_TRUE(other.states.empty());
    EXPECT_FALSE(model->state("gain").isValid());

    // After removal the model must not touch the control again. The cached value still changes,
    // but the list stays at one entry and the name lookup comes back empty.
    model->removeSettingWidget(&f0);
    model->updateState("F0", SettingState(200.0));
    EXPECT_EQ(f0.states.size(), 1u);
    EXPECT_TRUE(model->getName(&f0).isEmpty());
}

TEST_F(ModelTest, CoupledChangeWhileCyclingRefreshesControlsAtTheFirstData)
{
    configure();
    model->onStart();
    // Uses up that refresh now; otherwise it would be mixed up with the one caused by the edit
    // below.
    model->setDataAccepted(); // the refresh owed by the start
    // Makes the fake engine report that an edit has altered other settings too, which is what
    // calls for a refresh of all controls.
    engine->changedOthers = true;
    recorder->clear();
    model->updateSetting<double>("Fspan", 1e6);
    EXPECT_FALSE(recorder->names.contains("updateControl"));
    model->setDataAccepted();
    // The second delivery shows that the refresh is owed once per change and not repeated with
    // every block of data.
    model->setDataAccepted();
    EXPECT_EQ(recorder->names.count("updateControl"), 1);

    model->onStop();
    recorder->clear();
    model->updateSetting<double>("Fspan", 2e6);
    // With the drive stopped there is no data to wait for, so the refresh comes at once.
    EXPECT_EQ(recorder->names, (QStringList{"updateControl", "clearMessage"}));
}

TEST_F(ModelTest, SettingEditsGoToTheActiveChannel)
{
    configure();
    // The hook refuses the edit, which shows that a rejected value reaches neither the cache nor
    // the control: Fcenter stays at 0.0 and the control receives nothing.
    engine->onCall = [](const std::string &call) {
        if (call == "updateSettingCheckResult")
            throw OutOfRangeException("Fcenter", -1);
    };
    RecordingControl control;
    model->addSettingWidget("Fcenter", &control);
    model->centerAround(-1);
    EXPECT_EQ(recorder->messages, QStringList{"out of range Fcenter"});
    EXPECT_TRUE(model->state("Fcenter").isEqual(SettingState(0.0)));
    EXPECT_TRUE(control.states.empty());
}

TEST_F(ModelTest, ActiveChannelIsForcedOnceAfterAConfiguration)
{
    configure();
    recorder->clear();
    // The argument counts from 0 and activeChannel() from 1, so 0 selects channel 1. The first
    // call after a configuration sends the signal even though channel 1 is already active;
    // repeating it does nothing.
    model->onSetActiveChannel(0);
    EXPECT_EQ(model->activeChannel(), 1);
    EXPECT_TRUE(recorder->names.contains("activeChannelChanged"));
    recorder->clear();
    model->onSetActiveChannel(0);
    EXPECT_TRUE(recorder->names.isEmpty());
    model->onSetActiveChannel(1);
    EXPECT_EQ(model->activeChannel(), 2);
    // Making channel 2 active has also enabled it.
    EXPECT_EQ(model->enabledChannels(), (QList<int>{1, 2}));
    recorder->clear();
    // A negative index is ignored without a signal.
    model->onSetActiveChannel(-1);
    EXPECT_TRUE(recorder->names.isEmpty());
}

TEST_F(ModelTest, EnabledChannelsCompareAsSets)
{
    configure();
    model->appendEnabledChan(2);
    recorder->clear();
    // The same two channels in another order count as no change, so no signal is sent and the
    // stored order stays 1, 2.
    model->setEnabledChannels({2, 1});
    EXPECT_TRUE(recorder->names.isEmpty());
    EXPECT_EQ(model->enabledChannels(), (QList<int>{1, 2}));
    model->setEnabledChannels({1});
    EXPECT_EQ(model->enabledChannels(), QList<int>{1});
    EXPECT_TRUE(recorder->names.contains("enabledChannelsChanged"));
}

TEST_F(ModelTest, ErrorReportsOutsideAHandlerAndAroundACall)
{
    configure();
    model->onStart();
    recorder->clear();
    // No exception is being handled: a failure with no detail, not the end of the program.
    model->setInstrError();
    EXPECT_EQ(recorder->messages, QStringList{"instrument failure with no detail"});
    EXPECT_TRUE(recorder->names.contains("stopCommand"));
    EXPECT_TRUE(model->isOk());

    recorder->clear();
    // A failed call yields the neutral value of its return type, here 0. A callable that returns
    // nothing gives a bool instead: false after an exception, true otherwise.
    EXPECT_EQ(model->runReportingErrors([]() -> int { throw TimeoutException("query"); }), 0);
    EXPECT_EQ(model->runReportingErrors([] { return 7; }), 7);
    EXPECT_FALSE(model->runReportingErrors([] { throw BusyException(); }));
    EXPECT_TRUE(model->runReportingErrors([] {}));
    EXPECT_EQ(recorder->messages, (QStringList{"timeout expired", "no reply from instrument"}));
}

TEST_F(ModelTest, EngineQueriesGiveNeutralResultsOnFailure)
{
    configure();
    // Each engine call fails, so each of the five queries below must return its empty result and
    // add one message, which makes five in total.
    engine->onCall = [](const std::string &) { throw TimeoutException("query"); };
    EXPECT_EQ(model->channelCount(), 0);
    EXPECT_TRUE(model->parameterInfo("S21").isEmpty());
    EXPECT_TRUE(model->getCalibrations(1).points().empty());
    EXPECT_FALSE(model->saveCalibrations(CalibrationTable(1)));
    EXPECT_TRUE(model->subscribeData("progress", 1).isEmpty());
    EXPECT_EQ(recorder->messages.size(), 5);
}

TEST_F(ModelTest, StoredCalibrationProblemsAreHandedOnOnceAndTellWhetherASaveFailed)
{
    configure();
    std::vector<std::vector<CalibrationProblem>> reported;
    QObject::connect(
        model.get(), &InstrumentModel::calibrationProblemsFound,
        [&reported](const std::vector<CalibrationProblem> &problems) { reported.push_back(problems); });
    CalibrationProblem cut;
    cut.kind = CalibrationProblem::Kind::TableCut;
    cut.channel = 2;
    cut.file = "/cal/2.txt";
    CalibrationProblem notSaved;
    notSaved.kind = CalibrationProblem::Kind::TableNotSaved;
    notSaved.channel = 1;

    // A cut table on channel 2 is passed on but does not concern the table being saved, so the
    // save still counts as successful.
    engine->problems = {cut};
    EXPECT_TRUE(model->saveCalibrations(CalibrationTable(1))) << "a damaged table read is no failed save";
    ASSERT_EQ(reported.size(), 1u);
    ASSERT_EQ(reported[0].size(), 1u);
    EXPECT_EQ(reported[0][0].kind, CalibrationProblem::Kind::TableCut);
    EXPECT_EQ(reported[0][0].channel, 2);
    EXPECT_EQ(reported[0][0].file, "/cal/2.txt");

    // Both problems travel in one signal, and the unsaved table among them is what turns the
    // result to false.
    engine->problems = {cut, notSaved};
    EXPECT_FALSE(model->saveCalibrations(CalibrationTable(1)));
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_EQ(reported[1].size(), 2u);

    // The problem list is not cleared here by hand. That the count stays at 2 and the save
    // succeeds again shows that a problem already passed on is not raised a second time.
    model->getCalibrations(1);
    EXPECT_TRUE(model->saveCalibrations(CalibrationTable(1)));
    EXPECT_EQ(reported.size(), 2u) << "nothing new, nothing handed on";

    // Without the engine's answer nobody knows whether the table was stored: the save
    // failed, and the operator reads why.
    recorder->clear();
    // Only the question about problems fails, not the save call itself, so the false result comes
    // from the missing answer.
    engine->onCall = [](const std::string &call) {
        if (call == "calibrationProblems")
            throw TimeoutException("calibrationProblems");
    };
    EXPECT_FALSE(model->saveCalibrations(CalibrationTable(1)));
    EXPECT_EQ(recorder->messages, QStringList{"timeout expired"});

    // The tables read are handed out all the same; the question that failed is told.
    recorder->clear();
    model->getCalibrations(1);
    EXPECT_EQ(recorder->messages, QStringList{"timeout expired"});
}

TEST_F(ModelTest, ChannelColoursWrapAroundThePalette)
{
    const QColor first = model->channelColor(0);
    const QColor saved = model->channelColor(1);
    model->onChannelColorChanged(1, Qt::magenta);
    EXPECT_EQ(model->channelColor(1), QColor(Qt::magenta));
    // The palette repeats every 21 entries in both directions: 22 - 21 and -20 + 21 both give
    // entry 1. A bare % would leave -20 negative in C++, so negative indexes need their own
    // handling.
    EXPECT_EQ(model->channelColor(22), QColor(Qt::magenta));
    EXPECT_EQ(model->channelColor(-20), QColor(Qt::magenta));
    EXPECT_EQ(model->channelColor(0), first);
    // Puts the earlier colour back, so the change does not outlast the test.
    model->onChannelColorChanged(1, saved);
}

// The operator hears of a raw capture only once the engine has written it or given it up, with
// the files it wrote or the reason it wrote none.
TEST_F(ModelTest, SavingRawDataIsToldAfterTheEngineWroteIt)
{
    // The logger is shared by the whole process, so a user message from elsewhere would also be
    // counted here.
    QSignalSpy notices(&Logger::instance(), &Logger::userMessageLogged);
    model->onSaveData();
    EXPECT_EQ(notices.count(), 0) << "nothing is saved without an engine";

    configure();
    engine->clearCalls();
    model->onSaveData();
    // The request to save goes to the engine as a setting edit; the result is collected later, by
    // the update ticks.
    EXPECT_EQ(engine->count("updateSettingCheckResult"), 1);
    // A tick that finds no capture yet must keep the wait going, or the results set below would
    // not be picked up.
    model->onUpdateSignal();
    EXPECT_EQ(notices.count(), 0) << "nothing written yet, nothing told";

    RawCapture saved;
    saved.channel = 1;
    saved.files = {"/data/1_2.txt", "/data/1_2.bin"};
    RawCapture full;
    full.channel = 2;
    full.problem = RawCapture::Problem::WriteFailed;
    full.error = ENOSPC;
    full.detail = "No space left on device";
    full.files = {"/data/2.txt", "/data/2.bin"};
    // Two results arriving in the same tick are told in one notice, which names the files of the
    // first and the reason for the second.
    engine->captures = {saved, full};
    model->onUpdateSignal();
    ASSERT_EQ(notices.count(), 1);
    const QString text = notices.at(0).at(0).toString();
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators("/data/1_2.bin"))) << text.toStdString();
    // The wording follows from the ENOSPC code, since the detail text given above reads
    // differently.
    EXPECT_TRUE(text.contains("disk is full")) << text.toStdString();

    // A tick without news ends the wait: the engine is no longer asked.
    model->onUpdateSignal();
    // Remembers the number of queries so far; one more tick must leave it unchanged.
    const int asked = engine->count("rawCaptures");
    model->onUpdateSignal();
    EXPECT_EQ(engine->count("rawCaptures"), asked);
    EXPECT_EQ(notices.count(), 1);
}
