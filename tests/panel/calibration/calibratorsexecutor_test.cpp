/*
 * Drives the calibration executor against a scripted engine and checks what reaches the engine, in
 * which order, and what the caller is told. A run attaches the model, lets start write the sweep
 * and begin a step, and polls isRunning until the step ends; finishState then gives the outcome.
 * Kit files go out separately, through applyCalibrations. The fake engine holds both the fields
 * that make it refuse, delay or throw and the records of its calls. Those records accumulate, so
 * they are cleared before a new run is checked on the same engine.
 */
#include "calibration/calibratorsexecutor.h"
#include "calibratorsupport.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using signalAnalyzer::SettingState;
using testsupport::ScriptedModel;

namespace {

CalibrationSettings sweep(double start, double stop, double step)
{
    CalibrationSettings s = CalibrationSettings::calibrationSettingsVNA;
    s.startFrequency = start;
    s.stopFrequency = stop;
    s.step = step;
    return s;
}

// Reads a setting back as a double whichever numeric type it was written with. A name that was not
// written makes at() throw, which ends the test.
double written(const FakeEngine &engine, const std::string &name)
{
    const SettingState &state = engine.written.at(name);
    return state.type == SettingState::Long ? static_cast<double>(state.longValue) : state.doubleValue;
}

TEST(CalibratorSexecutorTest, SweepPointsAndLastFrequency)
{
    // The point count is (stop - start) / step rounded to the nearest whole number, plus one:
    // 5.94e9 / 100e6 = 59.4 gives 59 + 1 = 60 points, ending at 60e6 + 59 * 100e6 = 5.96e9.
    // Rounding up may pass the stop: 0 to 2.5 by 1 gives 4 points ending at 3.
    struct Row
    {
        double start, stop, step;
        int n;
        double f1;
    } rows[] = {
        {60e6, 6e9, 100e6, 60, 5.96e9},
        {1e9, 1e9, 1e6, 1, 1e9},
        {0, 2.5, 1, 4, 3},
        {0, 2.49, 1, 3, 2},
    };
    for (const Row &row : rows) {
        ScriptedModel scripted;
        FakeEngine &engine = *scripted.engine;
        CalibratorSexecutor executor;
        executor.setInstrumentModel(&scripted.model)
            ->setCalibrationStype(CalibrationStypeOnePort)
            ->setCalibrationStypeDetails(CalibrationStypeDetailsPort1)
            ->setCalibrationConnectionType(CalibrationConnectionOpen1);
        ASSERT_TRUE(executor.start(sweep(row.start, row.stop, row.step)));
        EXPECT_EQ(written(engine, "VNA_step_count"), row.n) << row.stop;
        EXPECT_DOUBLE_EQ(written(engine, "F1"), row.f1);
        EXPECT_DOUBLE_EQ(written(engine, "F0"), row.start);
        EXPECT_EQ(engine.calls().front(), "stop") << "the measurement stops first";
        EXPECT_EQ(engine.calibrationRun, (std::vector<std::string>{"start port_1", "step port 1 open"}));
        EXPECT_EQ(engine.calls().back(), "calibrationStep");
    }
}

TEST(CalibratorSexecutorTest, RefusedSettingsAndBadSweeps)
{
    ScriptedModel scripted;
    FakeEngine &engine = *scripted.engine;
    CalibratorSexecutor executor;
    executor.setInstrumentModel(&scripted.model)->setCalibrationConnectionType(CalibrationConnectionThrough);
    engine.missingSettings = {"VNA_step_count"};
    EXPECT_TRUE(executor.start(sweep(60e6, 6e9, 100e6))) << "a setting the instrument lacks is skipped";
    engine.missingSettings.clear();
    engine.refusedSettings = {"VNA_step_count"};
    EXPECT_THROW(executor.start(sweep(60e6, 6e9, 100e6)), std::runtime_error)
        << "any other failure of a setting that may be missing is not swallowed";
    engine.refusedSettings = {"F0"};
    // The first start above succeeded and left its record, which would hide whether this one began
    // a calibration.
    engine.calibrationRun.clear();
    EXPECT_THROW(executor.start(sweep(60e6, 6e9, 100e6)), std::runtime_error);
    EXPECT_TRUE(engine.calibrationRun.empty()) << "no calibration starts on a sweep not written";
    engine.refusedSettings.clear();
    for (const CalibrationSettings &bad : {sweep(1e9, 1e8, 1e6), sweep(1e8, 1e9, 0), sweep(1e8, 1e9, -1)}) {
        engine.clearCalls();
        EXPECT_THROW(executor.start(bad), std::runtime_error);
        EXPECT_TRUE(engine.calls().empty()) << "refused before the measurement stops";
    }
    CalibratorSexecutor noModel;
    EXPECT_THROW(noModel.start(sweep(1e8, 1e9, 1e6)), std::runtime_error);
    EXPECT_THROW(noModel.configInstrument(sweep(1e8, 1e9, 1e6)), std::runtime_error);
    EXPECT_NO_THROW(noModel.drainStaleReport());
    EXPECT_THROW(noModel.setCalibrationKit(CalibrationKit{"", {{"open", "o.s1p"}}}), std::runtime_error);
    EXPECT_THROW(noModel.setCalibrationStype(static_cast<CalibrationStype>(5))->calibrationType(),
                 std::runtime_error);
}

TEST(CalibratorSexecutorTest, PollsTimeOutAtTheLimitAndAnExceptionEndsTheStep)
{
    ScriptedModel scripted;
    FakeEngine &engine = *scripted.engine;
    CalibratorSexecutor executor;
    executor.setInstrumentModel(&scripted.model);
    executor.setPollLimit(5);
    executor.setCalibrationConnectionType(CalibrationConnectionThrough);
    engine.pendingPolls = 100;
    executor.start(sweep(1e8, 1e9, 1e8));
    // With a limit of 5, five polls report a running step and the sixth throws; 100 pending polls
    // keep the engine from finishing first.
    for (int poll = 0; poll < 5; ++poll)
        EXPECT_TRUE(executor.isRunning()) << poll;
    EXPECT_THROW(executor.isRunning(), std::runtime_error);

    engine.pendingPolls = 2;
    // A new start must count its polls from zero, or the limit used up above would throw here.
    executor.start(sweep(1e8, 1e9, 1e8));
    EXPECT_TRUE(executor.isRunning());
    EXPECT_TRUE(executor.isRunning());
    EXPECT_FALSE(executor.isRunning());
    EXPECT_TRUE(executor.finishState());

    // Unlike the time-out, an exception from the engine's poll does not leave isRunning; it ends
    // the step with a false finishState.
    engine.onCall = [](const std::string &name) {
        if (name == "isCalibrationStepCompleted")
            throw std::runtime_error("lost");
    };
    executor.start(sweep(1e8, 1e9, 1e8));
    EXPECT_FALSE(executor.isRunning()) << "the step ends at once";
    EXPECT_FALSE(executor.finishState());
}

TEST(CalibratorSexecutorTest, ApplySendsTheKitFilesUnlessNormalization)
{
    // The short has no file name, so it is skipped and the engine gets only open and match before
    // finish.
    const CalibrationKit kit{"kit A", {{"open", "/k/o.s1p"}, {"short", ""}, {"match", "/k/m.s1p"}}};
    ScriptedModel scripted;
    FakeEngine &engine = *scripted.engine;
    CalibratorSexecutor onePort;
    onePort.setInstrumentModel(&scripted.model)->setCalibrationStype(CalibrationStypeOnePort);
    onePort.setCalibrationKit(kit);
    onePort.applyCalibrations();
    EXPECT_EQ(engine.calibrationRun,
              (std::vector<std::string>{"file open /k/o.s1p", "file match /k/m.s1p", "finish"}));

    engine.calibrationRun.clear();
    // The kind is left at its default here, which closes the calibration without sending kit
    // files.
    CalibratorSexecutor normalization;
    normalization.setInstrumentModel(&scripted.model);
    normalization.setCalibrationKit(kit);
    normalization.applyCalibrations();
    EXPECT_EQ(engine.calibrationRun, (std::vector<std::string>{"finish"}));

    engine.calibrationRun.clear();
    engine.refusedFiles = {"open"};
    EXPECT_THROW(onePort.applyCalibrations(), std::runtime_error);
    // The refused file is recorded and nothing follows it: no match file and no finish.
    EXPECT_EQ(engine.calibrationRun.size(), 1u);
    engine.refusedFiles.clear();
    engine.finishAccepted = false;
    EXPECT_THROW(onePort.applyCalibrations(), std::runtime_error);
}

} // namespace
