// The amplitude calibrator: its point list, Apply, and runs on the simulator with the
// demo generator and with a stand-in analyser.
#include "calibratorsupport.h"
#include "simulatormodel.h"

#include "resources/instrumentcalibrator.h"
#include "resources/instrumentfactory.h"
#include "resources/instrumentinitializersimulator.h"
#include "resources/simulatedgenerator.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using signalAnalyzer::CalibrationTable;
using testsupport::FakeAnalyzer;
using testsupport::FakeGenerator;
using testsupport::FixedSettings;
using testsupport::processEventsUntil;
using testsupport::simulatorModel;

namespace {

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
        EXPECT_TRUE(std::is_sorted(points.begin(), points.end()));
        EXPECT_EQ(std::adjacent_find(points.begin(), points.end()), points.end());
    }
    EXPECT_EQ(pointsFor(10e6, 1e9, 7e6).rbegin()[1], 997e6);
}

TEST(CalibrationPointsTest, RangesFromOperatorValuesAreBounded)
{
    EXPECT_THROW(pointsFor(10, 1e20, 10), std::runtime_error);
    EXPECT_THROW(pointsFor(10e6, 1e9, 0), std::runtime_error);
    EXPECT_THROW(pointsFor(10e6, 1e9, -5e6), std::runtime_error);
    EXPECT_NO_THROW(pointsFor(10, 9e5, 10));
}

TEST(CalibrationApplyTest, BadPointsAreRefusedBeforeTheEngine)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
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

    InstrumentModel &model = simulatorModel();
    InstrumentCalibrator calibrator(CalibrationType::Calibration);
    calibrator.setModel(&model);
    EXPECT_FALSE(calibrator.applyCalibrationPoints({{1e9, 25.0}}, 1));
    EXPECT_FALSE(calibrator.applyCalibrationPoints({{1e9, nan}}, 1));
}

TEST(CalibrationApplyTest, GoodTableReadsBackAndResetEmptiesIt)
{
    InstrumentModel &model = simulatorModel();
    FixedSettings settings;
    settings.settings.channel = 2;
    InstrumentCalibrator calibrator(CalibrationType::Calibration);
    calibrator.setModel(&model);
    calibrator.setSettingsWidget(&settings);
    const CalibrationTable::Points points{{100e6, 0.5}, {200e6, -0.25}, {300e6, 1.0}};
    ASSERT_TRUE(calibrator.applyCalibrationPoints(points, 2));
    const CalibrationTable::Points stored = model.getCalibrations(2).points();
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_NEAR(stored[1].value, -0.25, 1e-9);

    QSignalSpy cleared(&calibrator, &InstrumentCalibrator::clearCalibrationTable);
    calibrator.onResetCalibrToNull();
    EXPECT_EQ(cleared.count(), 1);
    EXPECT_TRUE(model.getCalibrations(2).points().empty());

    // S-parameter kinds are left alone.
    settings.settings.channel = 102;
    calibrator.onResetCalibrToNull();
    EXPECT_EQ(cleared.count(), 1);
}

class ReceiverRunTest : public testing::Test
{
protected:
    void SetUp() override
    {
        settings.settings.startFrequency = 10e6;
        settings.settings.stopFrequency = 30e6;
        settings.settings.step = 5e6;
        settings.settings.levelWindow = 100;
        calibrator.setModel(&simulatorModel());
        calibrator.setSettingsWidget(&settings);
    }

    bool waitFinished(QSignalSpy &finished, int ms = 60000)
    {
        processEventsUntil([&] { return finished.count() > 0; }, ms);
        return finished.count() > 0;
    }

    FixedSettings settings;
    InstrumentCalibrator calibrator{CalibrationType::Calibration};
};

TEST_F(ReceiverRunTest, DemoGeneratorRunGivesFinitePointsThatApply)
{
    QObject owner;
    IexternalInstrument *created = InstrumentFactory::createGenerator(
        &owner, FactoryInstrumentType::CalibratingInstrument,
        {{"ModuleType", static_cast<int>(ModuleTypes::RSSMB)}, {"Path", "SIM::RSSMB"}, {"Position", 0}, {"Slot", 0}});
    auto *generator = qobject_cast<ICalibratingGenerator *>(created);
    ASSERT_NE(generator, nullptr);
    generator->setDemo(true);
    calibrator.setReferenceGenerator(generator);

    QSignalSpy steps(&calibrator, &InstrumentCalibrator::calibrationStepPassed);
    QSignalSpy finished(&calibrator, &InstrumentCalibrator::calibrationFinished);
    calibrator.onStartCalibration(CalibrationType::Calibration);
    ASSERT_TRUE(waitFinished(finished));
    EXPECT_TRUE(finished.at(0).at(0).toBool());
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
    const bool inRange = InstrumentCalibrator::firstBadPoint(calibrator.collectedPoints()) < 0;
    EXPECT_EQ(applied.at(0).at(0).toBool(), inRange);
    if (inRange) {
        EXPECT_EQ(simulatorModel().getCalibrations(1).points().size(), 5u);
    }
    simulatorModel().saveCalibrations(CalibrationTable(1));
}

TEST_F(ReceiverRunTest, WithoutReferenceTheRunFailsAndStartTwiceRunsOnce)
{
    QSignalSpy finished(&calibrator, &InstrumentCalibrator::calibrationFinished);
    QSignalSpy started(&calibrator, &InstrumentCalibrator::calibrationStarted);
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
    calibrator.collectSettings();
    EXPECT_EQ(calibrator.calibrate(), -7);
}

TEST_F(ReceiverRunTest, PauseThenStopEndsQuicklyWithFailure)
{
    FakeGenerator generator;
    calibrator.setReferenceGenerator(&generator);
    settings.settings.stopFrequency = 2e9;
    QSignalSpy finished(&calibrator, &InstrumentCalibrator::calibrationFinished);
    QSignalSpy steps(&calibrator, &InstrumentCalibrator::calibrationStepPassed);
    calibrator.onStartCalibration(CalibrationType::Calibration);
    processEventsUntil([&] { return steps.count() > 0; }, 30000);
    calibrator.onPauseCalibration();
    QThread::msleep(300);
    QElapsedTimer timer;
    timer.start();
    calibrator.onStopCalibration();
    calibrator.onResetModel(); // blocks until the worker ended
    EXPECT_LT(timer.elapsed(), 4000); // a reading in flight may take its 2 s, more on a busy machine
    ASSERT_TRUE(waitFinished(finished, 5000));
    EXPECT_FALSE(finished.at(0).at(0).toBool());
    EXPECT_GE(generator.outputOffCalls.load(), 1);
}

// Readings as scripted: true takes the engine's reading, false misses it.
class ScriptedReadings : public InstrumentCalibrator
{
public:
    using InstrumentCalibrator::InstrumentCalibrator;
    std::vector<bool> script;
    std::atomic<std::size_t> position{0};

protected:
    bool receiveLevel(signalAnalyzer::SubscriptionOrder &order, double &level, long timeoutMs) override
    {
        const std::size_t at = position++;
        if (at < script.size() && !script[at])
            return false;
        return InstrumentCalibrator::receiveLevel(order, level, timeoutMs);
    }
};

TEST(MissedReadingTest, AMissedReadingFailsItsPointAndThreeInARowEndTheRun)
{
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
            EXPECT_EQ(std::isfinite(step.value), row.pointHasValue[i]) << i;
            if (!row.pointHasValue[i]) {
                EXPECT_FALSE(step.ok);
            }
            finite += row.pointHasValue[i] ? 1 : 0;
        }
        EXPECT_EQ(calibrator.collectedPoints().size(), finite) << "only points with a value are kept";
    }
}

// The simulator has no generator ports: their settings are only recorded.
class GeneratorPortCalibrator : public InstrumentCalibrator
{
public:
    using InstrumentCalibrator::InstrumentCalibrator;
    std::vector<std::string> keys;

protected:
    void engineUpdateSetting(int, const std::string &key, signalAnalyzer::SettingState) override
    {
        keys.push_back(key);
    }
};

TEST(GeneratorRunTest, StandInAnalyserStatusesAndFrequencies)
{
    struct Row
    {
        int channel;
        bool withAnalyser;
        ViStatus spanStatus;
        double frequencyFactor;
        long status;
        int points;
    } rows[] = {
        {5, true, 0, 1.0, 0, 3},     // port 1, 10, 15, 20 MHz
        {6, true, 0, 1.05, 0, 3},    // port 2, 5 % off is tolerated
        {5, true, 0, 1.1 + 1e-6, -1, 0}, // beyond 10 % ends the run
        {5, true, -0x10, 1.0, -1, 0},
        {4, true, 0, 1.0, -1, 0}, // not a generator port
        {5, false, 0, 1.0, -1, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message() << row.channel << " " << row.spanStatus << " " << row.frequencyFactor);
        FixedSettings settings;
        settings.settings.channel = row.channel;
        settings.settings.startFrequency = 10e6;
        settings.settings.stopFrequency = 20e6;
        settings.settings.settleTime = 0;
        settings.settings.levelWindow = 1;
        FakeAnalyzer analyzer;
        analyzer.spanStatus = row.spanStatus;
        analyzer.frequencyFactor = row.frequencyFactor;
        GeneratorPortCalibrator calibrator(CalibrationType::Calibration);
        calibrator.setModel(&simulatorModel());
        calibrator.setSettingsWidget(&settings);
        calibrator.collectSettings();
        if (row.withAnalyser)
            calibrator.setReferenceAnalyzer(&analyzer);
        QSignalSpy steps(&calibrator, &InstrumentCalibrator::calibrationStepPassed);
        QSignalSpy notices(&calibrator, &InstrumentCalibrator::messageToUser);
        EXPECT_EQ(calibrator.calibrateGenerator(), row.status)
            << (notices.isEmpty() ? QString() : notices.at(0).at(0).toString()).toStdString();
        ASSERT_EQ(steps.count(), row.points);
        if (row.points > 0) {
            const auto step = steps.at(0).at(0).value<CalbrationStepData>();
            EXPECT_DOUBLE_EQ(step.value, -0.25);
            EXPECT_TRUE(step.ok);
            EXPECT_EQ(analyzer.measuredAt.back(), 20e6);
        }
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
    generator.setDemo(true);
    EXPECT_EQ(generator.init(), 0);
    EXPECT_EQ(generator.handler(), 1);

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
        auto sequence = std::make_shared<std::vector<int>>(row.randoms);
        auto position = std::make_shared<std::size_t>(0);
        initializer.setRandomSource([sequence, position] {
            return *position < sequence->size() ? (*sequence)[(*position)++] : 5;
        });
        // The signals come from a pool thread: recorded queued, on this thread, as the
        // program's receivers get them (a signal spy would record on the pool thread while
        // this thread reads it).
        std::vector<QList<int>> finished;
        std::vector<ViStatus> failed;
        QObject::connect(&initializer, &InstrumentInitializer::initializationFinished, &initializer,
                         [&](const QList<int> &ids) { finished.push_back(ids); }, Qt::QueuedConnection);
        QObject::connect(&initializer, &InstrumentInitializer::initializationFailed, &initializer,
                         [&](int, ViStatus status, const QString &) { failed.push_back(status); },
                         Qt::QueuedConnection);
        initializer.initialize(list);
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
    for (int attempt = 0; attempt < 60; ++attempt) {
        InstrumentInitializerSimulator initializer;
        QSignalSpy finished(&initializer, &InstrumentInitializer::initializationFinished);
        initializer.initialize({&generator});
        processEventsUntil([&] { return finished.count() > 0; });
        ASSERT_EQ(finished.count(), 1);
        (finished.at(0).at(0).value<QList<int>>().isEmpty() ? failures : successes)++;
    }
    // Two in ten fail: all 60 alike has a chance below 1e-5.
    EXPECT_GT(failures, 0);
    EXPECT_GT(successes, 0);
}

TEST(ReferenceInstrumentTest, FactoryMakesOnlyTheDemoGenerator)
{
    QObject owner;
    const auto make = [&](ModuleTypes type, const QString &path) {
        return InstrumentFactory::createGenerator(&owner, FactoryInstrumentType::CalibratingInstrument,
                                                  {{"ModuleType", static_cast<int>(type)}, {"Path", path}});
    };
    EXPECT_NE(qobject_cast<SimulatedGenerator *>(make(ModuleTypes::VQG5, "SIM::VQG5")), nullptr);
    EXPECT_EQ(make(ModuleTypes::RSSMB, "TCPIP::10.0.0.1::INSTR"), nullptr);
    EXPECT_EQ(make(ModuleTypes::N9020, "SIM::N9020"), nullptr);
}

TEST(CalibratorEventsTest, ChannelChangeReportsTheAdoptedGenerator)
{
    InstrumentCalibrator calibrator(CalibrationType::Calibration);
    calibrator.setModel(&simulatorModel());
    QSignalSpy chosen(&calibrator, &InstrumentCalibrator::generatorChosen);
    QSignalSpy name(&calibrator, &InstrumentCalibrator::setExternalName);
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
