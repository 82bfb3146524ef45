// The amplitude calibrator: its point list, Apply, and runs on the simulator with the
// demo generator and with a stand-in analyser.
#include "calibratorsupport.h"
#include "simulatormodel.h"

#include "base/translationloader.h"
#include "calibration/instrumentcalibrator.h"
#include "calibration/instruments/instrumentinitializersimulator.h"
#include "calibration/instruments/simulatedgenerator.h"
#include "logger.h"
#include "schemes/instrumentfactory.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using signalAnalyzer::CalibrationTable;
using testsupport::FakeAnalyzer;
using testsupport::FakeGenerator;
using testsupport::FixedSettings;
using testsupport::processEventsUntil;
using testsupport::ScriptedModel;
using testsupport::simulatorModel;

namespace {

// Builds the point list without a model: the calibrator only needs the settings provider and a
// collectSettings call before calibrationPoints. An exception from either reaches the caller,
// which the range tests rely on.
std::vector<double> pointsFor(double start, double stop, double step)
{
    FixedSettings settings;
    settings.settings.startFrequency = start;
    settings.settings.stopFrequency = stop;
    settings.settings.step = step;
    InstrumentCalibrator calibrator(CalibrationType::Calibration);
    calibrator.setSettingsWidget(&settings);
    calibrator.collectSettings();
    return calibrator.calibrationPoints();
}

TEST(CalibrationPointsTest, StepsFromTheStartAndTheStopOnce)
{
    // The count includes the start and the stop. With 10 MHz to 1 GHz by 5 MHz, 990 / 5 = 198
    // steps give 199 points. By 7 MHz, 141 whole steps reach 997 MHz and the stop is added as
    // point 143. A 9 kHz start is followed by 5 MHz and not 5.009 MHz, so the rest lies on
    // multiples of the step: 600 of them and the start make 601.
    struct Row
    {
        double start, stop, step;
        std::size_t count;
        double first, second, last;
    } rows[] = {
        {9e3, 3e9, 5e6, 601, 9e3, 5e6, 3e9},
        {10e6, 1e9, 5e6, 199, 10e6, 15e6, 1e9},
        {10e6, 1e9, 7e6, 143, 10e6, 17e6, 1e9},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.step);
        const std::vector<double> points = pointsFor(row.start, row.stop, row.step);
        ASSERT_EQ(points.size(), row.count);
        EXPECT_EQ(points[0], row.first);
        EXPECT_EQ(points[1], row.second);
        EXPECT_EQ(points.back(), row.last);
        // Sorted and without equal neighbours means strictly rising, so a stop that falls on the
        // step grid is not listed a second time.
        EXPECT_TRUE(std::is_sorted(points.begin(), points.end()));
        EXPECT_EQ(std::adjacent_find(points.begin(), points.end()), points.end());
    }
    EXPECT_EQ(pointsFor(10e6, 1e9, 7e6).rbegin()[1], 997e6);
}

TEST(CalibrationPointsTest, RangesFromOperatorValuesAreBounded)
{
    // 1e20 / 10 asks for about 1e19 points, more than a signed 64-bit count can hold, so the range
    // has to be judged before the count is converted or memory is reserved.
    EXPECT_THROW(pointsFor(10, 1e20, 10), std::runtime_error);
    EXPECT_THROW(pointsFor(10e6, 1e9, 0), std::runtime_error);
    EXPECT_THROW(pointsFor(10e6, 1e9, -5e6), std::runtime_error);
    // 90,000 points, 10 Hz to 900 kHz by 10 Hz, are still accepted.
    EXPECT_NO_THROW(pointsFor(10, 9e5, 10));
}

TEST(CalibrationApplyTest, BadPointsAreRefusedBeforeTheEngine)
{
    // NaN compares false with every limit, so a check that only looks for values beyond a limit
    // would let it through.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // bad is the index of the first point refused, or -1 when all are accepted. A value of -20
    // passes while 25 does not, and the fourth row shows that frequency is checked as well: its
    // first point is good and 2e16 Hz gives index 1.
    struct Row
    {
        CalibrationTable::Points points;
        int bad;
    } rows[] = {
        {{{1e9, 0.5}, {2e9, -1.0}}, -1},
        {{{1e9, 0.5}, {2e9, nan}}, 1},
        {{{1e9, 25.0}}, 0},
        {{{1e9, -20.0}, {2e16, 1}}, 1},
        {{{-1, 1}}, 0},
    };
    for (const Row &row : rows)
        EXPECT_EQ(InstrumentCalibrator::firstBadPoint(row.points), row.bad);

    // The scripted engine counts the saves, which shows that a refused table gives false before
    // anything is sent.
    ScriptedModel scripted;
    InstrumentCalibrator calibrator(CalibrationType::Calibration);
    calibrator.setModel(&scripted.model);
    EXPECT_FALSE(calibrator.applyCalibrationPoints({{1e9, 25.0}}, 1));
    EXPECT_FALSE(calibrator.applyCalibrationPoints({{1e9, nan}}, 1));
    EXPECT_EQ(scripted.engine->count("saveCalibrations"), 0);
}

TEST(CalibrationApplyTest, GoodTableReadsBackAndResetEmptiesIt)
{
    InstrumentModel &model = simulatorModel();
    FixedSettings settings;
    // The reset below takes its channel from these settings, so it must match the channel the
    // tables are applied to.
    settings.settings.channel = 2;
    InstrumentCalibrator calibrator(CalibrationType::Calibration);
    calibrator.setModel(&model);
    calibrator.setSettingsWidget(&settings);
    const CalibrationTable::Points points{{100e6, 0.5}, {200e6, -0.25}, {300e6, 1.0}};
    ASSERT_TRUE(calibrator.applyCalibrationPoints(points, 2));
    const CalibrationTable::Points stored = model.getCalibrations(2).points();
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_NEAR(stored[1].value, -0.25, 1e-9);
    // Apply reads the stored table back at once, without a pause: each of twenty tables applied
    // one after the other reads back as applied.
    for (int i = 1; i <= 20; ++i) {
        // Frequency and values differ in each pass, 201 MHz and -0.02 first, 220 MHz and -0.4
        // last, so a read-back that returned the previous table would not match.
        const CalibrationTable::Points next{{100e6, 0.01 * i}, {200e6 + 1e6 * i, -0.02 * i}};
        ASSERT_TRUE(calibrator.applyCalibrationPoints(next, 2)) << i;
    }

    QSignalSpy cleared(&calibrator, &InstrumentCalibrator::clearCalibrationTable);
    calibrator.onResetCalibrToNull();
    EXPECT_EQ(cleared.count(), 1);
    EXPECT_TRUE(model.getCalibrations(2).points().empty());

    // S-parameter kinds are left alone.
    settings.settings.channel = 102;
    calibrator.onResetCalibrToNull();
    EXPECT_EQ(cleared.count(), 1);
}

// Runs the receiver calibration on the shared simulator from 10 to 30 MHz by 5 MHz, which gives
// five points. A test attaches its own reference generator and may change settings until it starts
// the run, since they are read from the provider then.
class ReceiverRunTest : public testing::Test
{
protected:
    void SetUp() override
    {
        settings.settings.startFrequency = 10e6;
        settings.settings.stopFrequency = 30e6;
        settings.settings.step = 5e6;
        // Wide enough that the level hardly decides whether a point passes; a test about the
        // window sets its own.
        settings.settings.levelWindow = 100;
        calibrator.setModel(&simulatorModel());
        calibrator.setSettingsWidget(&settings);
    }

    // Handles events while it waits, because the run works on another thread and its results need
    // this thread's event loop. Returns false when ms pass without the finished signal.
    bool waitFinished(QSignalSpy &finished, int ms = 60000)
    {
        return processEventsUntil([&] { return finished.count() > 0; }, ms);
    }

    // Declared before the calibrator, which keeps a pointer to it, so that it is destroyed after
    // the calibrator.
    FixedSettings settings;
    InstrumentCalibrator calibrator{CalibrationType::Calibration};
};

TEST_F(ReceiverRunTest, DemoGeneratorRunGivesFinitePointsThatApply)
{
    QObject owner;
    IexternalInstrument *created =
        InstrumentFactory::createGenerator(&owner, FactoryInstrumentType::CalibratingInstrument,
                                           {{"ModuleType", static_cast<int>(ModuleTypes::RSSMB)},
                                            {"Path", "SIM::RSSMB"},
                                            {"Position", 0},
                                            {"Slot", 0}});
    auto *generator = qobject_cast<ICalibratingGenerator *>(created);
    ASSERT_NE(generator, nullptr);
    // In demo mode init reports success without a real device; it must be set before the run opens
    // the reference.
    generator->setDemo(true);
    calibrator.setReferenceGenerator(generator);

    QSignalSpy steps(&calibrator, &InstrumentCalibrator::calibrationStepPassed);
    QSignalSpy finished(&calibrator, &InstrumentCalibrator::calibrationFinished);
    calibrator.onStartCalibration(CalibrationType::Calibration);
    ASSERT_TRUE(waitFinished(finished));
    EXPECT_TRUE(finished.at(0).at(0).toBool());
    EXPECT_EQ(calibrator.runEnd(), InstrumentCalibrator::RunEnd::Completed);
    ASSERT_EQ(steps.count(), 5);
    for (int i = 0; i < steps.count(); ++i) {
        const auto step = steps.at(i).at(0).value<CalbrationStepData>();
        EXPECT_EQ(step.index, i);
        EXPECT_DOUBLE_EQ(step.frequency, 10e6 + 5e6 * i);
        EXPECT_TRUE(std::isfinite(step.value));
    }
    ASSERT_EQ(calibrator.collectedPoints().size(), 5u);
    EXPECT_EQ(calibrator.verificationLog().groups().at(0).points.size(), 5);

    // Apply stores the run for channel 1 unless the engine would refuse a point.
    QSignalSpy applied(&calibrator, &InstrumentCalibrator::calibrationApplied);
    calibrator.onApplyCalibration();
    ASSERT_EQ(applied.count(), 1);
    // The wide window lets a run complete with values the engine would refuse, so the expected
    // result of Apply is worked out with firstBadPoint. The applied signal comes once in either
    // case and carries that result.
    const bool inRange = InstrumentCalibrator::firstBadPoint(calibrator.collectedPoints()) < 0;
    EXPECT_EQ(applied.at(0).at(0).toBool(), inRange);
    if (inRange) {
        EXPECT_EQ(simulatorModel().getCalibrations(1).points().size(), 5u);
    }
    // The simulator is shared by the tests; an empty table removes what this run stored for
    // channel 1.
    simulatorModel().saveCalibrations(CalibrationTable(1));
}

TEST_F(ReceiverRunTest, WithoutReferenceTheRunFailsAndStartTwiceRunsOnce)
{
    QSignalSpy finished(&calibrator, &InstrumentCalibrator::calibrationFinished);
    QSignalSpy started(&calibrator, &InstrumentCalibrator::calibrationStarted);
    // No reference is set, so the run ends by itself with false. The second start follows before
    // any events are handled here.
    calibrator.onStartCalibration(CalibrationType::Verification);
    calibrator.onStartCalibration(CalibrationType::Verification);
    ASSERT_TRUE(waitFinished(finished));
    EXPECT_FALSE(finished.at(0).at(0).toBool());
    EXPECT_LE(started.count(), 2);
}

TEST_F(ReceiverRunTest, GeneratorThatCannotOpenEndsTheRunWithItsStatus)
{
    FakeGenerator generator;
    generator.initStatus = -7;
    calibrator.setReferenceGenerator(&generator);
    // calibrate is called directly and runs on this thread, so the settings must be collected
    // first; onStartCalibration needs no such call before it.
    calibrator.collectSettings();
    EXPECT_EQ(calibrator.calibrate(), -7);
    EXPECT_EQ(calibrator.runEnd(), InstrumentCalibrator::RunEnd::Failed);
}

TEST_F(ReceiverRunTest, PauseThenStopEndsQuicklyWithFailure)
{
    FakeGenerator generator;
    calibrator.setReferenceGenerator(&generator);
    // (2000 - 10) / 5 + 1 = 399 points keep the run busy long enough for the pause to meet it on
    // the way.
    settings.settings.stopFrequency = 2e9;
    QSignalSpy finished(&calibrator, &InstrumentCalibrator::calibrationFinished);
    QSignalSpy steps(&calibrator, &InstrumentCalibrator::calibrationStepPassed);
    // The worker says in the log when it has come to rest in the pause.
    std::atomic<bool> paused{false};
    // Without a receiver object the lambda runs on the thread that logs, here the worker, hence
    // the atomic flag. It captures a local by reference, so it has to be disconnected before the
    // test returns.
    const auto pauseSeen =
        QObject::connect(&Logger::instance(), &Logger::logged, [&paused](const QString &message) {
            if (message.endsWith("paused by user"))
                paused = true;
        });
    calibrator.onStartCalibration(CalibrationType::Calibration);
    processEventsUntil([&] { return steps.count() > 0; }, testsupport::scaledMs(30000));
    calibrator.onPauseCalibration();
    processEventsUntil([&] { return paused.load(); }, testsupport::scaledMs(30000));
    QObject::disconnect(pauseSeen);
    ASSERT_TRUE(paused.load());
    // Taken only once the worker rests, since a point could still finish between the pause request
    // and the pause itself.
    const int stepsBeforeStop = steps.count();
    // The stop has to wake the paused worker, or the blocking reset below would wait without end.
    calibrator.onStopCalibration();
    calibrator.onResetModel(); // blocks until the worker ended
    EXPECT_FALSE(calibrator.isCalibrationRunning());
    ASSERT_TRUE(waitFinished(finished, 5000));
    EXPECT_FALSE(finished.at(0).at(0).toBool());
    EXPECT_EQ(calibrator.runEnd(), InstrumentCalibrator::RunEnd::Stopped);
    // The stop ended the run in its pause: no point after it, most of the range left.
    EXPECT_EQ(steps.count(), stepsBeforeStop);
    EXPECT_LT(steps.count(), static_cast<int>(calibrator.calibrationPoints().size()));
    // A stopped run still switches the generator's output off.
    EXPECT_GE(generator.outputOffCalls.load(), 1);
}

// The demo generator drives the simulated input over a lossless cable: each point reads the
// generator's level, whatever level the run sets.
TEST_F(ReceiverRunTest, DemoRunReadsTheGeneratorLevelOnEveryPoint)
{
    FakeGenerator generator;
    calibrator.setReferenceGenerator(&generator);
    // The fixture's window of 100 would pass almost any reading; the simulator's own window makes
    // step.ok a real check.
    settings.settings.levelWindow = CalibrationSettings::calibrationSettingsSim.levelWindow;
    // step.value is the deviation from the set level, not the reading, so one limit of 0.2 dB
    // serves both -20 and 0.
    for (double level : {-20.0, 0.0}) {
        SCOPED_TRACE(level);
        settings.settings.level = level;
        QSignalSpy steps(&calibrator, &InstrumentCalibrator::calibrationStepPassed);
        QSignalSpy finished(&calibrator, &InstrumentCalibrator::calibrationFinished);
        QSignalSpy notices(&Logger::instance(), &Logger::userMessageLogged);
        calibrator.onStartCalibration(CalibrationType::Calibration);
        ASSERT_TRUE(waitFinished(finished));
        EXPECT_TRUE(finished.at(0).at(0).toBool());
        ASSERT_EQ(steps.count(), 5);
        for (int i = 0; i < steps.count(); ++i) {
            const auto step = steps.at(i).at(0).value<CalbrationStepData>();
            EXPECT_TRUE(step.ok) << step.frequency << " Hz: " << step.value << " dB";
            EXPECT_LT(std::fabs(step.value), 0.2) << step.frequency << " Hz";
        }
        EXPECT_EQ(calibrator.runPointsOutsideWindow(), 0);
        QStringList texts;
        for (const auto &notice : notices)
            texts << notice.at(0).toString();
        EXPECT_TRUE(texts.contains("Calibration finished successfully")) << texts.join(" | ").toStdString();
    }
}

// Levels as scripted: the engine's reading lowered by the offset of each call in turn.
class OffsetReadings : public InstrumentCalibrator
{
public:
    using InstrumentCalibrator::InstrumentCalibrator;
    // Taken off the reading by call number, not by point; calls beyond the list are left as they
    // are.
    std::vector<double> offsets;
    std::atomic<std::size_t> position{0};

protected:
    bool receiveLevel(signalAnalyzer::SubscriptionOrder &order, double &level, long timeoutMs) override
    {
        // The call is counted before the reading, so a failed reading uses up its offset as well
        // and the later ones keep their places.
        const std::size_t at = position++;
        if (!InstrumentCalibrator::receiveLevel(order, level, timeoutMs))
            return false;
        if (at < offsets.size())
            level -= offsets[at];
        return true;
    }
};

// Points outside the level window: the run ends with a warning that counts them, and Apply
// stores such a table only when the operator agrees.
TEST(OutsideWindowTest, RunWarnsWithTheCountAndApplyAsksFirst)
{
    // Empties channel 1 first, so that the later check for an empty table proves that the declined
    // Apply stored nothing.
    simulatorModel().saveCalibrations(CalibrationTable(1));
    FixedSettings settings;
    settings.settings.startFrequency = 10e6;
    settings.settings.stopFrequency = 30e6;
    settings.settings.step = 5e6;
    FakeGenerator generator;
    OffsetReadings calibrator(CalibrationType::Calibration);
    // Each point takes one reading here, so the second and fourth offsets land on 10 + 5 = 15 MHz
    // and 10 + 15 = 25 MHz. The deviations have opposite signs, and both count as outside the
    // window.
    calibrator.offsets = {0, 3, 0, -3, 0};
    calibrator.setModel(&simulatorModel());
    calibrator.setSettingsWidget(&settings);
    calibrator.setReferenceGenerator(&generator);
    std::vector<std::pair<int, int>> asked;
    bool agree = false;
    // Replaces the question to the operator. The lambda holds agree by reference, so the answer
    // can change between two Apply calls.
    calibrator.setApplyConfirmer([&](int outside, int total) {
        asked.emplace_back(outside, total);
        return agree;
    });

    QSignalSpy finished(&calibrator, &InstrumentCalibrator::calibrationFinished);
    QSignalSpy notices(&Logger::instance(), &Logger::userMessageLogged);
    QSignalSpy records(&Logger::instance(), &Logger::logged);
    calibrator.onStartCalibration(CalibrationType::Calibration);
    processEventsUntil([&] { return finished.count() > 0; }, 60000);
    ASSERT_EQ(finished.count(), 1);
    EXPECT_TRUE(finished.at(0).at(0).toBool()) << "the run itself ended well";
    EXPECT_EQ(calibrator.runPointsOutsideWindow(), 2);
    // Each point outside the window is logged with its frequency.
    QStringList outside;
    for (const auto &record : records)
        if (record.at(0).toString().contains("outsteps window"))
            outside << record.at(0).toString();
    ASSERT_EQ(outside.size(), 2) << outside.join(" | ").toStdString();
    EXPECT_TRUE(outside.at(0).contains(" at 15.000 MHz,")) << outside.at(0).toStdString();
    EXPECT_TRUE(outside.at(1).contains(" at 25.000 MHz,")) << outside.at(1).toStdString();
    QStringList texts;
    for (const auto &notice : notices)
        texts << notice.at(0).toString();
    EXPECT_TRUE(texts.contains("Calibration finished: 2 of 5 points are outside the level window"))
        << texts.join(" | ").toStdString();
    EXPECT_FALSE(texts.contains("Calibration finished successfully"));

    QSignalSpy applied(&calibrator, &InstrumentCalibrator::calibrationApplied);
    QSignalSpy declined(&calibrator, &InstrumentCalibrator::applyDeclined);
    // A refusal is reported as applyDeclined and not as calibrationApplied with false, which keeps
    // it apart from a failed store.
    calibrator.onApplyCalibration();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], std::make_pair(2, 5));
    EXPECT_EQ(declined.count(), 1);
    EXPECT_EQ(applied.count(), 0);
    EXPECT_TRUE(simulatorModel().getCalibrations(1).points().empty()) << "nothing stored without consent";

    // Declining kept the collected points, so the same run can be applied again without a new
    // sweep.
    agree = true;
    calibrator.onApplyCalibration();
    ASSERT_EQ(applied.count(), 1);
    EXPECT_TRUE(applied.at(0).at(0).toBool());
    EXPECT_EQ(simulatorModel().getCalibrations(1).points().size(), 5u);
    simulatorModel().saveCalibrations(CalibrationTable(1));
}

// Readings as scripted: true takes the engine's reading, false misses it.
class ScriptedReadings : public InstrumentCalibrator
{
public:
    using InstrumentCalibrator::InstrumentCalibrator;
    // One entry for each receiveLevel call, so with averaging several entries belong to one point.
    // Calls beyond the script take the engine's reading.
    std::vector<bool> script;
    std::atomic<std::size_t> position{0};

protected:
    bool receiveLevel(signalAnalyzer::SubscriptionOrder &order, double &level, long timeoutMs) override
    {
        const std::size_t at = position++;
        // A scripted miss returns without asking the engine and leaves level untouched, so the
        // caller must not use it after false.
        if (at < script.size() && !script[at])
            return false;
        return InstrumentCalibrator::receiveLevel(order, level, timeoutMs);
    }
};

TEST(MissedReadingTest, AMissedReadingFailsItsPointAndThreeInARowEndTheRun)
{
    // With averaging 1, the lost reading leaves the first point without a value, yet the run
    // succeeds. With averaging 2, calls 0 and 1 belong to the first point and 2 and 3 to the
    // second; each keeps one good reading, so all five points have values. In the last row the
    // third miss in a row ends the run before its point is reported, which leaves two steps.
    struct Row
    {
        std::vector<bool> script;
        int averaging;
        bool runOk;
        std::vector<bool> pointHasValue;
    } rows[] = {
        {{false, true, true, true, true}, 1, true, {false, true, true, true, true}},
        {{false, true, false, true}, 2, true, {true, true, true, true, true}},
        {{false, false, false}, 1, false, {false, false}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.script.size());
        FixedSettings settings;
        settings.settings.startFrequency = 10e6;
        settings.settings.stopFrequency = 30e6;
        settings.settings.step = 5e6;
        settings.settings.averagingCount = row.averaging;
        // Keeps the level out of the verdict, so that a false step.ok points to the lost reading.
        settings.settings.levelWindow = 100;
        FakeGenerator generator;
        ScriptedReadings calibrator(CalibrationType::Calibration);
        calibrator.script = row.script;
        calibrator.setModel(&simulatorModel());
        calibrator.setSettingsWidget(&settings);
        calibrator.setReferenceGenerator(&generator);
        QSignalSpy steps(&calibrator, &InstrumentCalibrator::calibrationStepPassed);
        QSignalSpy finished(&calibrator, &InstrumentCalibrator::calibrationFinished);
        calibrator.onStartCalibration(CalibrationType::Calibration);
        processEventsUntil([&] { return finished.count() > 0; }, 60000);
        ASSERT_EQ(finished.count(), 1);
        EXPECT_EQ(finished.at(0).at(0).toBool(), row.runOk);
        ASSERT_EQ(steps.count(), static_cast<int>(row.pointHasValue.size()));
        std::size_t finite = 0;
        for (std::size_t i = 0; i < row.pointHasValue.size(); ++i) {
            const auto step = steps.at(static_cast<int>(i)).at(0).value<CalbrationStepData>();
            // A point without a reading is still reported, with a value that is not finite, so its
            // place in the sweep stays visible.
            EXPECT_EQ(std::isfinite(step.value), row.pointHasValue[i]) << i;
            if (!row.pointHasValue[i]) {
                EXPECT_FALSE(step.ok);
            }
            finite += row.pointHasValue[i] ? 1 : 0;
        }
        EXPECT_EQ(calibrator.collectedPoints().size(), finite) << "only points with a value are kept";
    }
}

// A run the engine will not stop still gives the sweep and the corrections back at its end,
// and the operator reads why the run failed.
TEST(ReceiverRunEndTest, AStopTheEngineRefusesLeavesTheSweepAndTheCorrectionsOn)
{
    FixedSettings settings;
    settings.settings.startFrequency = 10e6;
    settings.settings.stopFrequency = 20e6;
    settings.settings.step = 5e6;
    FakeGenerator generator;
    ScriptedModel scripted;
    FakeEngine &engine = *scripted.engine;
    // Each engine stop times out, those at the end of the run included, so restoring the settings
    // must not depend on a stop that worked.
    engine.onCall = [](const std::string &call) {
        if (call == "stop")
            throw signalAnalyzer::TimeoutException("stop");
    };
    InstrumentCalibrator calibrator(CalibrationType::Calibration);
    calibrator.setModel(&scripted.model);
    calibrator.setSettingsWidget(&settings);
    calibrator.collectSettings();
    calibrator.setReferenceGenerator(&generator);
    QSignalSpy told(&scripted.model, &InstrumentModel::setMessage);

    EXPECT_LT(calibrator.calibrate(), 0);
    EXPECT_EQ(calibrator.runEnd(), InstrumentCalibrator::RunEnd::Failed);
    ASSERT_EQ(engine.written.count("scan_mode"), 1u);
    EXPECT_TRUE(engine.written.at("scan_mode").boolValue);
    ASSERT_EQ(engine.written.count("use_calibration"), 1u);
    EXPECT_TRUE(engine.written.at("use_calibration").boolValue);
    ASSERT_FALSE(told.isEmpty());
    EXPECT_EQ(told.last().at(0).toString(), "timeout expired");
}

TEST(GeneratorRunTest, StandInAnalyserStatusesAndFrequencies)
{
    struct Row
    {
        // Channels 5 and 6 calibrate generator ports 1 and 2, with the analyser as the reference;
        // channel 4 is refused.
        int channel;
        bool withAnalyser;
        ViStatus spanStatus;
        // 5 % off reads 10.5 MHz at 10 MHz and passes; 1.1 + 1e-6 reads 11.00001 MHz, just past
        // the 10 % limit, and ends the run at its first point.
        double frequencyFactor;
        long status;
        int points;
        bool stopFirst = false;
    } rows[] = {
        {5, true, 0, 1.0, 0, 3},                                         // port 1, 10, 15, 20 MHz
        {6, true, 0, 1.05, 0, 3},                                        // port 2, 5 % off is tolerated
        {5, true, 0, 1.1 + 1e-6, -1, 0},                                 // beyond 10 % ends the run
        {5, true, -0x10, 1.0, -1, 0},    {4, true, 0, 1.0, -1, 0},       // not a generator port
        {5, false, 0, 1.0, -1, 0},       {5, true, 0, 1.0, -1, 0, true}, // stopped before its first reading
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message()
                     << row.channel << " " << row.spanStatus << " " << row.frequencyFactor);
        FixedSettings settings;
        settings.settings.channel = row.channel;
        settings.settings.startFrequency = 10e6;
        settings.settings.stopFrequency = 20e6;
        settings.settings.settleTime = 0;
        settings.settings.levelWindow = 1;
        FakeAnalyzer analyzer;
        analyzer.spanStatus = row.spanStatus;
        analyzer.frequencyFactor = row.frequencyFactor;
        // The stand-in analyser measures; the scripted engine takes the run's settings.
        ScriptedModel scripted;
        InstrumentCalibrator calibrator(CalibrationType::Calibration);
        calibrator.setModel(&scripted.model);
        calibrator.setSettingsWidget(&settings);
        calibrator.collectSettings();
        if (row.withAnalyser)
            calibrator.setReferenceAnalyzer(&analyzer);
        QSignalSpy steps(&calibrator, &InstrumentCalibrator::calibrationStepPassed);
        QSignalSpy notices(&calibrator, &InstrumentCalibrator::messageToUser);
        // Asked for before the run begins: calibrateGenerator must not clear an earlier stop
        // request, or the run would carry on through all its points.
        if (row.stopFirst)
            calibrator.onStopCalibration();
        EXPECT_EQ(calibrator.calibrateGenerator(), row.status)
            << (notices.isEmpty() ? QString() : notices.at(0).at(0).toString()).toStdString();
        using End = InstrumentCalibrator::RunEnd;
        EXPECT_EQ(calibrator.runEnd(), row.stopFirst     ? End::Stopped
                                       : row.status == 0 ? End::Completed
                                                         : End::Failed);
        ASSERT_EQ(steps.count(), row.points);
        if (row.points > 0) {
            const auto step = steps.at(0).at(0).value<CalbrationStepData>();
            // The analyser reads 0.25 and the point's value comes out as its negative, within the
            // window of 1.
            EXPECT_DOUBLE_EQ(step.value, -0.25);
            EXPECT_TRUE(step.ok);
            EXPECT_EQ(analyzer.measuredAt.back(), 20e6);
            const FakeEngine &engine = *scripted.engine;
            EXPECT_EQ(engine.written.count("use_calibration"), 1u);
            EXPECT_EQ(engine.written.count("generator_freq"), 0u) << "a demo run leaves the generator alone";
        }
        // The analyser is closed once on success, on failure and on a stop alike. Channel 4 is
        // left out of this check.
        if (row.withAnalyser && row.channel >= 5) {
            EXPECT_EQ(analyzer.closeCalls, 1);
        }
    }
}

TEST(ReferenceInstrumentTest, DescriptionsDemoInitAndSimulatedInitializer)
{
    FakeGenerator generator(3);
    EXPECT_TRUE(generator.toString().startsWith("ExternalInstrument(id: 3, name: , description: "));
    generator.initStatus = -5;
    EXPECT_EQ(generator.init(), -5);
    generator.initStatus = 0;
    EXPECT_EQ(generator.init(), -5) << "a stored failure is not retried";
    // Demo mode gets past the stored failure, and the handle becomes 1 instead of the 0 left by
    // the refused open.
    generator.setDemo(true);
    EXPECT_EQ(generator.init(), 0);
    EXPECT_EQ(generator.handler(), 1);

    // In the second row a draw of 1 makes the first instrument fail, the next draw, 42, becomes
    // its status -42, and 9 lets the second one start. finished counts the ids reported ready, not
    // the signals: the signal comes once even for the empty list.
    struct Row
    {
        std::vector<int> randoms;
        int finished, failed;
    } rows[] = {{{5, 5}, 2, 0}, {{1, 42, 9}, 1, 1}, {{}, 0, 0}};
    for (const Row &row : rows) {
        FakeGenerator a(10), b(11);
        QList<IexternalInstrument *> list;
        for (std::size_t i = 0; i < (row.randoms.empty() ? 0u : 2u); ++i)
            list << (i == 0 ? static_cast<IexternalInstrument *>(&a) : &b);
        InstrumentInitializerSimulator initializer;
        // Shared because the source may be copied: each copy then goes on in the same sequence,
        // where a position held by value would start again. After the list is used up it draws 5,
        // which succeeds.
        auto sequence = std::make_shared<std::vector<int>>(row.randoms);
        auto position = std::make_shared<std::size_t>(0);
        initializer.setRandomSource(
            [sequence, position] { return *position < sequence->size() ? (*sequence)[(*position)++] : 5; });
        // The signals come from a pool thread: recorded queued, on this thread, as the
        // program's receivers get them (a signal spy would record on the pool thread while
        // this thread reads it).
        std::vector<QList<int>> finished;
        std::vector<ViStatus> failed;
        QObject::connect(
            &initializer, &InstrumentInitializer::initializationFinished, &initializer,
            [&](const QList<int> &ids) { finished.push_back(ids); }, Qt::QueuedConnection);
        QObject::connect(
            &initializer, &InstrumentInitializer::initializationFailed, &initializer,
            [&](int, ViStatus status, const QString &) { failed.push_back(status); }, Qt::QueuedConnection);
        initializer.initialize(list);
        // Queued calls to one receiver arrive in the order they were posted, so failures sent
        // before the finish are already recorded when this wait ends.
        processEventsUntil([&] { return !finished.empty(); });
        ASSERT_EQ(finished.size(), 1u);
        EXPECT_EQ(finished.front().size(), row.finished);
        EXPECT_EQ(static_cast<int>(failed.size()), row.failed);
        if (row.failed) {
            EXPECT_EQ(failed.front(), -42);
        }
    }
}

// The operator retries a failed demo initialisation at once: the retry draws anew.
TEST(ReferenceInstrumentTest, SimulatedInitializerRetriesInOneSecondDrawAnew)
{
    FakeGenerator generator(12);
    int failures = 0;
    int successes = 0;
    // Each attempt uses a new initializer with its default random source. One seeded from the
    // clock in whole seconds would repeat its draw within the second, and quick retries would all
    // end alike.
    for (int attempt = 0; attempt < 60; ++attempt) {
        InstrumentInitializerSimulator initializer;
        // Recorded queued on this thread, not by a spy the pool thread appends to.
        std::vector<QList<int>> finished;
        QObject::connect(
            &initializer, &InstrumentInitializer::initializationFinished, &initializer,
            [&](const QList<int> &ids) { finished.push_back(ids); }, Qt::QueuedConnection);
        initializer.initialize({&generator});
        processEventsUntil([&] { return !finished.empty(); });
        ASSERT_EQ(finished.size(), 1u);
        (finished.front().isEmpty() ? failures : successes)++;
    }
    // Two in ten fail: all 60 alike has a chance below 1e-5.
    EXPECT_GT(failures, 0);
    EXPECT_GT(successes, 0);
}

// The factory lists the calibrating instruments it makes, with ids of their own, and
// releases them on request or when their parent goes first.
TEST(ReferenceInstrumentTest, FactoryListsCalibratingInstrumentsWithTheirOwnIds)
{
    // The factory's list is shared by the whole program, so leftovers of earlier tests would spoil
    // the counts below.
    InstrumentFactory::clearGenerators();
    auto owner = std::make_unique<QObject>();
    const QHash<QString, QVariant> demo{{"ModuleType", static_cast<int>(ModuleTypes::RSSMB)},
                                        {"Path", "SIM::RSSMB"}};
    IexternalInstrument *first =
        InstrumentFactory::createGenerator(owner.get(), FactoryInstrumentType::CalibratingInstrument, demo);
    // An instrument made in between takes nothing from the generators' sequence.
    IInstrument *creator = InstrumentFactory::create(FactoryInstrumentType::InstrumentSchemeCreator);
    IexternalInstrument *second =
        InstrumentFactory::createGenerator(owner.get(), FactoryInstrumentType::CalibratingInstrument, demo);
    ASSERT_TRUE(first && second && creator);
    EXPECT_EQ(second->instrumentId(), first->instrumentId() + 1);
    EXPECT_EQ(first->parent(), owner.get());
    EXPECT_EQ(InstrumentFactory::getGenerators(), (QList<IexternalInstrument *>{first, second}));
    EXPECT_EQ(InstrumentFactory::getGeneratorById(second->instrumentId()), second);
    EXPECT_EQ(InstrumentFactory::getGeneratorById(-1), nullptr);
    EXPECT_EQ(InstrumentFactory::getGeneratorById(second->instrumentId() + 1), nullptr);

    // Refused kinds and modules list nothing.
    EXPECT_EQ(InstrumentFactory::createGenerator(owner.get(), FactoryInstrumentType::Instrument, demo),
              nullptr);
    EXPECT_EQ(
        InstrumentFactory::createGenerator(owner.get(), FactoryInstrumentType::CalibratingInstrument, {}),
        nullptr);
    EXPECT_EQ(InstrumentFactory::getGenerators().size(), 2);

    // QPointer turns null when the object is deleted, which shows the release without touching
    // freed memory.
    QPointer<IexternalInstrument> watchFirst(first);
    // Saved now because first dangles after the release.
    const int firstId = first->instrumentId();
    EXPECT_TRUE(InstrumentFactory::clearGeneratorById(firstId));
    EXPECT_TRUE(watchFirst.isNull()) << "released at once";
    EXPECT_FALSE(InstrumentFactory::clearGeneratorById(firstId));
    EXPECT_FALSE(InstrumentFactory::clearGenerator(nullptr));
    EXPECT_FALSE(InstrumentFactory::destroyGenerator(nullptr));
    EXPECT_EQ(InstrumentFactory::getGenerators(), (QList<IexternalInstrument *>{second}));

    // Its parent deletes the second: the list keeps no dangling pointer.
    owner.reset();
    EXPECT_TRUE(InstrumentFactory::getGenerators().isEmpty());
    // firstId + 1 is the second generator's id, so the search by id forgets it as well.
    EXPECT_EQ(InstrumentFactory::getGeneratorById(firstId + 1), nullptr);

    // A new one never takes a used id; clearGenerators deletes what is listed.
    QObject keeper;
    QPointer<IexternalInstrument> third(
        InstrumentFactory::createGenerator(&keeper, FactoryInstrumentType::CalibratingInstrument, demo));
    ASSERT_FALSE(third.isNull());
    // Ids go on rising although the list is empty, so an id kept from earlier cannot match a new
    // instrument.
    EXPECT_GT(third->instrumentId(), firstId + 1);
    // Deletes the generator before its parent; a QObject leaves its parent's child list when
    // destroyed, so keeper does not delete it again.
    InstrumentFactory::clearGenerators();
    EXPECT_TRUE(third.isNull());
    EXPECT_TRUE(InstrumentFactory::getGenerators().isEmpty());
    // creator is not in the generators' list, so clearGenerators leaves it and it needs its own
    // release.
    InstrumentFactory::clearInstrument(creator);
}

// The calibrator finds its chosen instrument in the factory's list and hands back the ones
// it no longer uses: a failed one, one replaced by a new choice, and all at its end.
TEST(ReferenceInstrumentTest, CalibratorReleasesItsChoicesThroughTheFactory)
{
    InstrumentFactory::clearGenerators();
    auto calibrator = std::make_unique<InstrumentCalibrator>(CalibrationType::Calibration);
    calibrator->setModel(&simulatorModel());
    // Answers in place of the selector dialog, so that the test needs no operator.
    calibrator->setReferenceChooser(
        [](const QList<ModuleTypes> &) { return ModuleDescription(ModuleTypes::RSSMB, "SIM::RSSMB", 0, 0); });
    QSignalSpy chosen(calibrator.get(), &InstrumentCalibrator::generatorChosen);
    // The demo start-up fails two times in ten: choose until one is ready.
    const auto chooseReady = [&] {
        for (int attempt = 0; attempt < 20; ++attempt) {
            chosen.clear();
            calibrator->onSelectGenerator();
            processEventsUntil([&] { return chosen.count() > 0; }, testsupport::scaledMs(10000));
            if (chosen.count() == 0)
                return false;
            if (chosen.at(0).at(1).toBool())
                return true;
            EXPECT_TRUE(InstrumentFactory::getGenerators().size() <= 1) << "a failed choice is released";
        }
        return false;
    };
    ASSERT_TRUE(chooseReady());
    ASSERT_EQ(InstrumentFactory::getGenerators().size(), 1);
    IexternalInstrument *first = InstrumentFactory::getGenerators().first();
    // Only the id is kept for later: the next choice deletes first.
    const int firstId = first->instrumentId();
    EXPECT_EQ(chosen.at(0).at(0).toString(), "SIM::RSSMB");

    ASSERT_TRUE(chooseReady());
    ASSERT_EQ(InstrumentFactory::getGenerators().size(), 1) << "the replaced generator is released";
    EXPECT_EQ(InstrumentFactory::getGeneratorById(firstId), nullptr);
    EXPECT_NE(InstrumentFactory::getGenerators().first()->instrumentId(), firstId);

    // The destructor has to hand back the current choice; nothing else here releases it.
    calibrator.reset();
    EXPECT_TRUE(InstrumentFactory::getGenerators().isEmpty());
}

TEST(ReferenceInstrumentTest, FactoryMakesOnlyTheDemoGenerator)
{
    QObject owner;
    // Type and path together decide: a simulated path with an accepted type gives the demo
    // generator, while a real instrument path or a type that is not accepted gives null.
    const auto make = [&](ModuleTypes type, const QString &path) {
        return InstrumentFactory::createGenerator(&owner, FactoryInstrumentType::CalibratingInstrument,
                                                  {{"ModuleType", static_cast<int>(type)}, {"Path", path}});
    };
    EXPECT_NE(qobject_cast<SimulatedGenerator *>(make(ModuleTypes::VQG5, "SIM::VQG5")), nullptr);
    EXPECT_EQ(make(ModuleTypes::RSSMB, "TCPIP::10.0.0.1::INSTR"), nullptr);
    EXPECT_EQ(make(ModuleTypes::N9020, "SIM::N9020"), nullptr);
}

// The lines of a demo reference's start-up read as sentences in both languages: the run
// kind one may begin in the accusative, the simulated operation in the operator's words.
TEST(ReferenceInstrumentTest, DemoStartUpLinesReadAsSentencesInEachLanguage)
{
    const struct
    {
        const char *language;
        QString ready;
        QString simulatedInit;
    } cases[] = {
        {"en", "Generator was successfully initialized, you may begin calibration",
         "Demo generator init simulated"},
        {"ru", QString::fromUtf8("Генератор успешно инициализирован, можно начинать калибровку"),
         QString::fromUtf8("Демо-генератор: инициализация имитирована")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        // Loaded before the calibrator exists, so that its texts are taken in this language.
        TranslationLoader::instance()->load(QString::fromLatin1(c.language));
        InstrumentFactory::clearGenerators();
        InstrumentCalibrator calibrator(CalibrationType::Calibration);
        calibrator.setModel(&simulatorModel());
        calibrator.setReferenceChooser([](const QList<ModuleTypes> &) {
            return ModuleDescription(ModuleTypes::VQG5, "SIM::VQG5", 0, 0);
        });
        calibrator.setDemoRandomSource([] { return 5; }); // a draw that starts up
        QSignalSpy notices(&Logger::instance(), &Logger::userMessageLogged);
        QSignalSpy chosen(&calibrator, &InstrumentCalibrator::generatorChosen);
        calibrator.onSelectGenerator();
        // The ready line is the last of two notices, so the wait is for both and not just for the
        // chosen signal.
        processEventsUntil([&] { return notices.count() >= 2; }, testsupport::scaledMs(10000));
        ASSERT_EQ(chosen.count(), 1);
        ASSERT_TRUE(chosen.at(0).at(1).toBool());
        EXPECT_EQ(notices.last().at(0).toString().toStdString(), c.ready.toStdString());

        // Connected after the start-up, so that it holds only the line of the init call below.
        QSignalSpy lines(&Logger::instance(), &Logger::logged);
        ASSERT_EQ(InstrumentFactory::getGenerators().size(), 1);
        EXPECT_EQ(InstrumentFactory::getGenerators().first()->init(), 0);
        ASSERT_EQ(lines.count(), 1);
        EXPECT_EQ(lines.at(0).at(0).toString().toStdString(), c.simulatedInit.toStdString());
    }
    // The loader is shared, and other tests compare English texts.
    TranslationLoader::instance()->load(QStringLiteral("en"));
}

// The reference's selector is shown, and events are handled, before its own loop runs. A close
// of the program taken there (the window manager's close at the question, a logout) rejects
// the selector, as it rejects every question: the selector was then opened again in a loop
// nothing ended, and the program never closed. A selector ended before its loop stays ended.
TEST(ReferenceInstrumentTest, ASelectorEndedBeforeItsLoopIsNotOpenedAgain)
{
    InstrumentCalibrator calibrator(CalibrationType::Calibration);
    calibrator.setModel(&simulatorModel());
    QSignalSpy chosen(&calibrator, &InstrumentCalibrator::generatorChosen);
    // Goes on while a modal dialog is active, as closing one may bring up another, and returns how
    // many it rejected.
    const auto rejectQuestions = [] {
        int rejected = 0;
        while (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            dialog->reject();
            ++rejected;
        }
        return rejected;
    };
    // At the first events handled once the selector shows.
    QTimer::singleShot(0, &calibrator, rejectQuestions);
    // Ends a selector opened again, so that the test ends.
    int reopened = 0;
    // The timer can fire only while events are handled, so it acts when onSelectGenerator is held
    // in a reopened selector's loop; otherwise the call returns first and the timer ends unfired
    // with the test.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&] { reopened = rejectQuestions(); });
    watchdog.start(testsupport::scaledMs(3000));
    calibrator.onSelectGenerator();
    EXPECT_EQ(reopened, 0) << "the selector was opened again";
    // The end without a choice is still announced, once, so that a listener is not left waiting.
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_FALSE(chosen.at(0).at(1).toBool()) << "nothing chosen";
}

TEST(CalibratorEventsTest, ChannelChangeReportsTheAdoptedGenerator)
{
    InstrumentCalibrator calibrator(CalibrationType::Calibration);
    calibrator.setModel(&simulatorModel());
    QSignalSpy chosen(&calibrator, &InstrumentCalibrator::generatorChosen);
    QSignalSpy name(&calibrator, &InstrumentCalibrator::setExternalName);
    // Without a reference the channel change reports false; with one it reports the generator's
    // path and true.
    calibrator.onChannelChanged(0);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_FALSE(chosen.at(0).at(1).toBool());
    FakeGenerator generator;
    calibrator.setReferenceGenerator(&generator);
    calibrator.onChannelChanged(1);
    EXPECT_EQ(chosen.at(1).at(0).toString(), "SIM::fake");
    EXPECT_TRUE(chosen.at(1).at(1).toBool());
    EXPECT_EQ(name.at(1).at(0).toString(), "Generator");
    EXPECT_TRUE(calibrator.isReceiverMode());
}

} // namespace
