#include "simulatormodel.h"

#include "calibratorsupport.h"
#include "calibration/calibratorsexecutor.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <vector>

using testsupport::ScriptedExecutor;
using testsupport::simulatorModel;

namespace {

CalibrationSettings sweep(double start, double stop, double step)
{
    CalibrationSettings s = CalibrationSettings::calibrationSettingsVNA;
    s.startFrequency = start;
    s.stopFrequency = stop;
    s.step = step;
    return s;
}

TEST(CalibratorSexecutorTest, SweepPointsAndLastFrequency)
{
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
        ScriptedExecutor executor;
        executor.setInstrumentModel(&simulatorModel())
            ->setCalibrationStype(CalibrationStypeOnePort)
            ->setCalibrationStypeDetails(CalibrationStypeDetailsPort1)
            ->setCalibrationConnectionType(CalibrationConnectionOpen1);
        ASSERT_TRUE(executor.start(sweep(row.start, row.stop, row.step)));
        EXPECT_EQ(executor.settings["VNA_step_count"], row.n) << row.stop;
        EXPECT_DOUBLE_EQ(executor.settings["F1"], row.f1);
        EXPECT_DOUBLE_EQ(executor.settings["F0"], row.start);
        EXPECT_EQ(executor.calls.front(), "stop");
        EXPECT_EQ(executor.calls.rbegin()[1], "start port_1");
        EXPECT_EQ(executor.calls.back(), "step port 1 open");
    }
}

TEST(CalibratorSexecutorTest, RefusedSettingsAndBadSweeps)
{
    ScriptedExecutor executor;
    executor.setInstrumentModel(&simulatorModel())->setCalibrationConnectionType(CalibrationConnectionThrough);
    executor.refused = {"VNA_step_count"};
    EXPECT_TRUE(executor.start(sweep(60e6, 6e9, 100e6)));
    executor.refused = {"F0"};
    executor.calls.clear();
    EXPECT_THROW(executor.start(sweep(60e6, 6e9, 100e6)), std::runtime_error);
    EXPECT_EQ(std::count(executor.calls.begin(), executor.calls.end(), "start normalization"), 0);
    executor.refused.clear();
    executor.calls.clear();
    for (const CalibrationSettings &bad : {sweep(1e9, 1e8, 1e6), sweep(1e8, 1e9, 0), sweep(1e8, 1e9, -1)}) {
        EXPECT_THROW(executor.start(bad), std::runtime_error);
        EXPECT_TRUE(executor.calls.empty()) << "refused before the measurement stops";
    }
    CalibratorSexecutor noModel;
    EXPECT_THROW(noModel.start(sweep(1e8, 1e9, 1e6)), std::runtime_error);
    EXPECT_THROW(noModel.setCalibrationKit(CalibrationKit{"", {{"open", "o.s1p"}}}), std::runtime_error);
    EXPECT_THROW(noModel.setCalibrationStype(static_cast<CalibrationStype>(5))->calibrationType(), std::runtime_error);
}

TEST(CalibratorSexecutorTest, PollsTimeOutAtTheLimitAndAnExceptionEndsTheStep)
{
    ScriptedExecutor executor;
    executor.setInstrumentModel(&simulatorModel());
    executor.setPollLimit(5);
    executor.setCalibrationConnectionType(CalibrationConnectionThrough);
    executor.pendingPolls = 100;
    executor.start(sweep(1e8, 1e9, 1e8));
    for (int poll = 0; poll < 5; ++poll)
        EXPECT_TRUE(executor.isRunning()) << poll;
    EXPECT_THROW(executor.isRunning(), std::runtime_error);

    executor.pendingPolls = 2;
    executor.start(sweep(1e8, 1e9, 1e8));
    EXPECT_TRUE(executor.isRunning());
    EXPECT_TRUE(executor.isRunning());
    EXPECT_FALSE(executor.isRunning());
    EXPECT_TRUE(executor.finishState());

    executor.throwOnPoll = true;
    executor.start(sweep(1e8, 1e9, 1e8));
    EXPECT_FALSE(executor.isRunning()) << "the step ends at once";
    EXPECT_FALSE(executor.finishState());
}

TEST(CalibratorSexecutorTest, ApplySendsTheKitFilesUnlessNormalization)
{
    const CalibrationKit kit{"kit A", {{"open", "/k/o.s1p"}, {"short", ""}, {"match", "/k/m.s1p"}}};
    ScriptedExecutor onePort;
    onePort.setInstrumentModel(&simulatorModel())->setCalibrationStype(CalibrationStypeOnePort);
    onePort.setCalibrationKit(kit);
    onePort.applyCalibrations();
    EXPECT_EQ(onePort.calls, (std::vector<std::string>{"file open /k/o.s1p", "file match /k/m.s1p", "finish"}));

    ScriptedExecutor normalization;
    normalization.setInstrumentModel(&simulatorModel());
    normalization.setCalibrationKit(kit);
    normalization.applyCalibrations();
    EXPECT_EQ(normalization.calls, (std::vector<std::string>{"finish"}));

    ScriptedExecutor refusing;
    refusing.setInstrumentModel(&simulatorModel())->setCalibrationStype(CalibrationStypeOnePort);
    refusing.setCalibrationKit(kit);
    refusing.refusedFiles = {"open"};
    EXPECT_THROW(refusing.applyCalibrations(), std::runtime_error);
    EXPECT_EQ(refusing.calls.size(), 1u);
    refusing.refusedFiles.clear();
    refusing.finishAccepted = false;
    EXPECT_THROW(refusing.applyCalibrations(), std::runtime_error);
}

} // namespace
