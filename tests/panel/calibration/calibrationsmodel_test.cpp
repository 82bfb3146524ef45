/*
 * Runs an S-parameter calibration model against a scripted instrument with a fake engine behind
 * it. A test sets how the engine will answer, starts a step and turns the event loop until the
 * model signals the step's end. It then reads the model's state and the calls the engine recorded.
 * The fake reports after a set number of polls, which lets a test act while a step is still open.
 * Failures are followed along two roads, the log and the instrument model's message signal.
 */
#include "calibratorsupport.h"
#include "simulatormodel.h"

#include "calibration/calibratorsexecutor.h"

#include "calibration/calibrationsmodel.h"
#include "logger.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using testsupport::processEventsUntil;
using testsupport::ScriptedModel;

namespace {

// Starts each test with a one-port calibration on port 1, no step passed yet and Open1 as the
// proposed step.
class SmodelTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The executor and the instrument model go in before the kind is chosen. Index 0 then
        // picks the first direction, port 1, which gives the steps open, short and match.
        model.setExecutor(std::make_unique<CalibratorSexecutor>());
        model.setInstrumentModel(&scripted.model);
        model.setCalibrationStype(CalibrationStypeOnePort);
        model.onCalibrationStypeCnaged(0);
    }

    // Measures the current step; the engine reports after two polls.
    void measure(bool ok)
    {
        engine.pendingPolls = 2;
        engine.stepOk = ok;
        // The spy must exist before the start, or a step that ends early would go unseen and the
        // wait would run to its limit.
        QSignalSpy finished(&model, &CalibrationSmodel::calibrationStepFinished);
        model.onCalibrate(CalibrationSettings::calibrationSettingsVNA);
        processEventsUntil([&] { return finished.count() > 0; }, testsupport::scaledMs(3000));
        ASSERT_EQ(finished.count(), 1);
    }

    // The order of these members matters: engine refers into scripted, so scripted is built first,
    // and model is destroyed first, while the instrument it was given still exists.
    ScriptedModel scripted;
    FakeEngine &engine = *scripted.engine;
    CalibrationSmodel model;
};

// The steps run open, short, match and then open again. Starting from short, a pass leads to
// match, a failure stays there, and the next pass wraps round to open, whose pass completes the
// set.
TEST_F(SmodelTest, StepsAreProposedCyclicallyAfterTheCurrentOne)
{
    ASSERT_EQ(model.steps().size(), 3u);
    EXPECT_EQ(model.currentConnection(), CalibrationConnectionOpen1);
    EXPECT_EQ(model.calibrationTypeChannel(), 0x1FF);
    model.selectConnection(CalibrationConnectionShort1);
    QSignalSpy current(&model, &CalibrationSmodel::currentConnectionChanged);
    measure(true);
    EXPECT_EQ(model.currentConnection(), CalibrationConnectionMatch1);
    measure(false);
    EXPECT_EQ(model.currentConnection(), CalibrationConnectionMatch1) << "a failed step is proposed again";
    EXPECT_EQ(model.connectionState(CalibrationConnectionMatch1), CalibrationConnectionNotPassed);
    measure(true);
    EXPECT_EQ(model.currentConnection(), CalibrationConnectionOpen1);
    QSignalSpy last(&model, &CalibrationSmodel::lastCalibrationStepFinished);
    measure(true);
    EXPECT_EQ(last.count(), 1);
    // Two changes are counted, short to match and match to open. The spy was set after the manual
    // selection, and neither the failed step nor the last one moves the proposal.
    EXPECT_EQ(current.count(), 2);
    EXPECT_EQ(engine.calibrationRun.back(), "step port 1 open");
}

// Open2 belongs to port 2 and is not among the three steps of port 1, so the selection falls to
// none and the prompt becomes empty instead of keeping the old one.
TEST_F(SmodelTest, AStepOfAnotherKindLeavesNothingToConnect)
{
    EXPECT_EQ(model.currentConnectionMessage(), "connect OPEN to port 1");
    model.selectConnection(CalibrationConnectionOpen2);
    EXPECT_EQ(model.currentConnection(), CalibrationConnectionNone);
    EXPECT_EQ(model.currentConnectionMessage(), QString());
}

TEST_F(SmodelTest, FinishNeedsEveryStepAndSendsTheKit)
{
    QSignalSpy finished(&model, &CalibrationSmodel::calibrationFinished);
    model.onFinish();
    EXPECT_EQ(finished.count(), 0);
    EXPECT_FALSE(model.finishButtonEnabled());
    for (int i = 0; i < 3; ++i)
        measure(true);
    QSignalSpy last(&model, &CalibrationSmodel::lastCalibrationStepFinished);
    model.onCalibrationKitSelect(CalibrationKit{"kit A", {{"open", "/k/o.s1p"}}});
    EXPECT_EQ(last.count(), 1) << "the finish is offered again";
    EXPECT_TRUE(model.finishButtonEnabled());
    model.onFinish();
    EXPECT_EQ(finished.count(), 1);
    // The record is read from its end: the kit's file has to reach the engine just before the
    // finish command.
    EXPECT_EQ(engine.calibrationRun.rbegin()[1], "file open /k/o.s1p");
    EXPECT_EQ(engine.calibrationRun.back(), "finish");
}

TEST_F(SmodelTest, TimeOutAndEngineFailureEndTheStep)
{
    // Five polls are allowed and a thousand are pending, so the limit ends the step before the
    // engine can report.
    model.executor()->setPollLimit(5);
    engine.pendingPolls = 1000;
    QSignalSpy finished(&model, &CalibrationSmodel::calibrationStepFinished);
    model.onCalibrate(CalibrationSettings::calibrationSettingsVNA);
    processEventsUntil([&] { return finished.count() > 0; }, testsupport::scaledMs(3000));
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.at(0).at(0).value<CalibrationConnectionState>(), CalibrationConnectionNotPassed);
    EXPECT_FALSE(model.isMeasuring());

    // The hook throws from inside the poll, so the second step fails while the model waits for its
    // report.
    engine.onCall = [](const std::string &name) {
        if (name == "isCalibrationStepCompleted")
            throw std::runtime_error("lost");
    };
    model.onCalibrate(CalibrationSettings::calibrationSettingsVNA);
    processEventsUntil([&] { return finished.count() > 1; }, testsupport::scaledMs(3000));
    ASSERT_EQ(finished.count(), 2);
    EXPECT_FALSE(model.isMeasuring());
}

TEST_F(SmodelTest, StepIsBookedOnTheStepStartedAndCancelDrainsTheLateReport)
{
    engine.pendingPolls = 3;
    model.onCalibrate(CalibrationSettings::calibrationSettingsVNA);
    // The selection moves while Open1 is being measured. The result must go to the step that was
    // started, so Open1 passes and Match1 stays not passed.
    model.selectConnection(CalibrationConnectionMatch1);
    QSignalSpy finished(&model, &CalibrationSmodel::calibrationStepFinished);
    processEventsUntil([&] { return finished.count() > 0; }, testsupport::scaledMs(3000));
    EXPECT_EQ(model.connectionState(CalibrationConnectionOpen1), CalibrationConnectionPassed);
    EXPECT_EQ(model.connectionState(CalibrationConnectionMatch1), CalibrationConnectionNotPassed);

    engine.pendingPolls = 1000;
    model.onCalibrate(CalibrationSettings::calibrationSettingsVNA);
    QSignalSpy done(&model, &CalibrationSmodel::calibrationFinished);
    model.onCancel();
    EXPECT_EQ(done.count(), 1);
    EXPECT_FALSE(model.isMeasuring());
    const int before = engine.pendingPolls;
    measure(true);
    EXPECT_LT(engine.pendingPolls, before) << "the late report was taken in before the next step";
}

TEST_F(SmodelTest, NormalizationNeedsNoKit)
{
    QSignalSpy kit(&model, &CalibrationSmodel::switchCalibrationKit);
    model.setCalibrationStype(CalibrationStypeNormalization);
    // Normalization has no direction to choose from, so the index is -1. Its one step uses no kit,
    // and the finish button is on before that step is measured.
    model.onCalibrationStypeCnaged(-1);
    ASSERT_EQ(kit.count(), 1);
    EXPECT_FALSE(kit.at(0).at(0).toBool());
    EXPECT_TRUE(model.finishButtonEnabled());
    EXPECT_EQ(model.steps().size(), 1u);
}

// The failures of an S-parameter calibration went only to the log file: the operator reads
// each of them now, on the model's error road, and the log still says what was being done.
TEST_F(SmodelTest, EveryFailureIsTheOperatorsMessage)
{
    QSignalSpy records(&Logger::instance(), &Logger::logged);
    QSignalSpy errors(&scripted.model, &InstrumentModel::setMessage);
    const auto recorded = [&](const QString &start) {
        QStringList texts;
        for (const auto &args : records)
            texts << args.at(0).toString();
        return std::any_of(texts.cbegin(), texts.cend(),
                           [&](const QString &t) { return t.startsWith(start); })
                   ? QString()
                   : texts.join('|');
    };
    const auto lastError = [&] { return errors.isEmpty() ? QString() : errors.last().at(0).toString(); };
    // The rows share one model and run in order, so each starts from what the previous one left.
    // The third drops the direction, for example, and the fourth has to choose it again before it
    // can start a step.
    const struct
    {
        const char *what;
        std::function<void()> fail;
        QString record;
        // Compared in full with the operator's message; when it is empty, the row checks just that
        // one message came.
        QString message;
    } cases[] = {
        {"a kind without that direction",
         [&] {
             // The full two-port kind offers no directions, so index 0 is already out of range.
             model.setCalibrationStype(CalibrationStypeTwoPortFull);
             model.onCalibrationStypeCnaged(0);
         },
         "calibration type unknown: ", ""},
        {"a kit without standards",
         [&] {
             model.setCalibrationStype(CalibrationStypeOnePort);
             model.onCalibrationStypeCnaged(0);
             model.onCalibrationKitSelect(CalibrationKit{"empty kit", {}});
         },
         "calibration kit file bad: Calibration kit not accepted", "Calibration kit not accepted"},
        {"a start without a step",
         [&] {
             // Index -1 leaves the one-port kind without a direction and so without steps, which
             // leaves the start nothing to measure.
             model.onCalibrationStypeCnaged(-1);
             model.onCalibrate(CalibrationSettings::calibrationSettingsVNA);
         },
         "calibration start error: select connection", "select connection"},
        {"a step without a report",
         [&] {
             model.onCalibrationStypeCnaged(0);
             model.executor()->setPollLimit(3);
             engine.pendingPolls = 1000;
             QSignalSpy finished(&model, &CalibrationSmodel::calibrationStepFinished);
             model.onCalibrate(CalibrationSettings::calibrationSettingsVNA);
             processEventsUntil([&] { return finished.count() > 0; }, testsupport::scaledMs(3000));
         },
         "Execution process fails: Measurement result not received. Timeout expired",
         "Measurement result not received. Timeout expired"},
        {"a finish before every step",
         [&] {
             engine.pendingPolls = 0;
             model.onFinish();
         },
         "calibration error: not all connections passed", "not all connections passed"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        records.clear();
        errors.clear();
        c.fail();
        const QString missing = recorded(c.record);
        EXPECT_TRUE(missing.isEmpty()) << missing.toStdString();
        ASSERT_EQ(errors.count(), 1);
        if (!c.message.isEmpty()) {
            EXPECT_EQ(lastError(), c.message);
        }
    }
}

TEST_F(SmodelTest, StoredCalibrationOfTheKind)
{
    model.setCalibrationStype(CalibrationStypeTwoPort);
    model.onCalibrationStypeCnaged(1);
    EXPECT_EQ(model.calibrationTypeChannel(), 0x204FF);
    QSignalSpy records(&Logger::instance(), &Logger::logged);
    QSignalSpy errors(&scripted.model, &InstrumentModel::setMessage);
    for (const bool accepted : {true, false}) {
        SCOPED_TRACE(accepted);
        engine.fileAccepted = accepted;
        records.clear();
        errors.clear();
        model.onExportCalibrData("/data/kind.calibr");
        model.onImportCalibrData("/data/kind.calibr");
        QStringList texts;
        for (const auto &args : records)
            texts << args.at(0).toString();
        EXPECT_EQ(texts.contains("Export /data/kind.calibr completed"), accepted);
        EXPECT_EQ(texts.contains("Import /data/kind.calibr completed"), accepted);
        // A refused export and a refused import bring one message each, hence two.
        EXPECT_EQ(errors.count(), accepted ? 0 : 2) << "a refused file is the operator's error";
    }
    // Two calls of each kind show that the refused round reached the engine as well: the answer
    // comes from there, not from a check made beforehand.
    EXPECT_EQ(engine.count("exportCalibrationFile"), 2);
    EXPECT_EQ(engine.count("importCalibrationFile"), 2);
}

} // namespace
