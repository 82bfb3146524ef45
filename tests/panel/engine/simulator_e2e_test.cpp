// The instrument model and the engine owner on the real engine with its simulator.
#include "engine/instrument.h"
#include "engine/instrumentmodel.h"
#include "engine/restarter.h"

#include "exceptions.h"
#include "qtwaits.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace signalAnalyzer;

namespace {

// Numbers the simulator addresses from 1, so simulatorConfig(2) holds instruments 1 and 2. The
// numbers have to differ: two entries with the same address are refused by setConfiguration, as
// the test of the refused configuration shows. Nothing but the address is set here, so a setting
// found in the configuration later was added by other code.
ProducerConfig simulatorConfig(int instruments)
{
    ProducerConfig config;
    for (int i = 0; i < instruments; ++i) {
        InstrumentConfiguration instrument;
        instrument.setAddress(InstrumentAddress("oscSim", "simulator", i + 1), 0);
        config.add(instrument);
    }
    return config;
}

// Ticks like the drive widget until the model reports progress or time runs out.
bool tickUntilProgress(InstrumentModel &model)
{
    // The spy lives for one call only, so progress from an earlier measurement does not count, and
    // it is connected before the first tick so that progress reported within that tick is seen.
    QSignalSpy progress(&model, &InstrumentModel::progressTick);
    return testsupport::tickUntil([&] { model.onUpdateSignal(); }, [&] { return !progress.isEmpty(); });
}

} // namespace

TEST(InstrumentOwnerTest, DefaultSettingsReachEveryInstrument)
{
    ProducerConfig config = simulatorConfig(2);
    Instrument::instance()->addDefaultSettings(config);
    int seen = 0;
    for (auto *cfg = config.top(); cfg; cfg = ProducerConfig::next(cfg), ++seen) {
        const SettingState state = cfg->impl()->settingStateMap().get("update_at_scan_finish", 0);
        EXPECT_TRUE(state.isEqual(SettingState(false)));
    }
    // Without this count an empty configuration would pass, since the loop body would never run.
    EXPECT_EQ(seen, 2);
}

TEST(InstrumentOwnerTest, SimulatorStartsAndAConfigurationReplacesIt)
{
    // The owner is reached through static calls and outlives a single test, so the reset drops an
    // engine that an earlier test may have left.
    Instrument::reset();
    Instrument::setSimulator(signalAnalyzer::Options());
    EXPECT_TRUE(Instrument::errorMessage().isEmpty());
    EXPECT_TRUE(Instrument::sa().getConfiguration().isSimulator());
    EXPECT_GT(Instrument::sa().channelCount(), 0);

    // No reset comes before this call: the configuration has to take the place of the simulator
    // that is already running.
    Instrument::setConfiguration(simulatorConfig(1), signalAnalyzer::Options());
    const ProducerConfig running = Instrument::sa().getConfiguration();
    // Fatal, because top() is dereferenced on the next line.
    ASSERT_FALSE(running.empty());
    EXPECT_TRUE(running.top()->settingVal("update_at_scan_finish", 1).isEqual(SettingState(false)));
}

// From the first start the engine's log lies in "logs" beside its working directory, and
// none is made in the folder the program was started from.
TEST(InstrumentOwnerTest, SimulatorLogLiesBesideTheWorkingDirectoryFromTheFirstStart)
{
    QTemporaryDir data;
    QTemporaryDir startFolder;
    ASSERT_TRUE(data.isValid() && startFolder.isValid());
    ASSERT_TRUE(QDir(data.path()).mkpath(QStringLiteral("calibrations")));
    ASSERT_TRUE(QDir(data.path()).mkpath(QStringLiteral("logs")));
    const QString previous = QDir::currentPath();
    // The current directory belongs to the whole process, which is why the previous one is kept
    // for restoring.
    ASSERT_TRUE(QDir::setCurrent(startFolder.path()));

    Instrument::reset();
    signalAnalyzer::Options options;
    // With the data folder at /tmp/x the working directory is /tmp/x/calibrations/, and the log is
    // expected in its sibling, /tmp/x/logs/instruments.log.
    options.workingDirectory = (data.path() + QStringLiteral("/calibrations/")).toStdString();
    Instrument::setSimulator(options);
    const bool inStartFolder = QFileInfo::exists(startFolder.filePath(QStringLiteral("instruments.log")));
    const bool inLogs = QFileInfo::exists(data.filePath(QStringLiteral("logs/instruments.log")));
    // The engine is dropped and the old directory restored before the expectations and before the
    // temporary folders are removed at the end of the test. Later tests would otherwise run in a
    // folder that is gone.
    Instrument::reset();
    QDir::setCurrent(previous);

    EXPECT_TRUE(Instrument::errorMessage().isEmpty());
    EXPECT_FALSE(inStartFolder);
    EXPECT_TRUE(inLogs);
}

TEST(InstrumentOwnerTest, RefusedConfigurationPassesToTheCallerAndTheNextOneRuns)
{
    Instrument::reset();
    Instrument::setSimulator(signalAnalyzer::Options());
    // Both entries carry address number 1, unlike those from simulatorConfig.
    ProducerConfig duplicate;
    for (int i = 0; i < 2; ++i) {
        InstrumentConfiguration instrument;
        instrument.setAddress(InstrumentAddress("oscSim", "simulator", 1), 0);
        duplicate.add(instrument);
    }
    EXPECT_THROW(Instrument::setConfiguration(duplicate, signalAnalyzer::Options()), InvObjectException);
    // Again without a reset: the exception must leave the owner able to start the next
    // configuration.
    ASSERT_NO_THROW(Instrument::setConfiguration(simulatorConfig(2), signalAnalyzer::Options()));
    const ProducerConfig running = Instrument::sa().getConfiguration();
    ASSERT_NE(running.top(), nullptr);
    // A second entry shows that both instruments of the new configuration run, not the single
    // simulator from before the refusal.
    EXPECT_NE(ProducerConfig::next(running.top()), nullptr);
}

class SimulatorModelTest : public ::testing::Test
{
protected:
    void configure()
    {
        // Loading must end after setScheme returns: wait() counts only signals that arrive while
        // it runs the event loop.
        QSignalSpy finished(&model, &InstrumentModel::schemeLoadFinished);
        model.setScheme(nullptr);
        ASSERT_TRUE(finished.wait(testsupport::scaledMs(20000)));
        // Lets calls queued during the load run before the test looks at the model.
        QCoreApplication::processEvents();
    }

    InstrumentModel model;
};

TEST_F(SimulatorModelTest, NullSchemeRunsTheSimulator)
{
    configure();
    EXPECT_TRUE(model.isOk());
    EXPECT_FALSE(model.isBusy());
    EXPECT_TRUE(model.isSimulator());
    EXPECT_EQ(model.activeChannel(), 1);
    EXPECT_GT(model.channelCount(), 0);
    // The tick on the simulator never asks the hardware state.
    QSignalSpy titles(&model, &InstrumentModel::idMessage);
    model.checkState();
    EXPECT_TRUE(titles.isEmpty());
}

TEST_F(SimulatorModelTest, MeasuresSinglyAndCycling)
{
    configure();
    // Progress comes only while something is processed.
    SubscriptionOrder spectrum = model.subscribeData("spectrum", 1);
    ASSERT_FALSE(spectrum.isEmpty());
    // The mode is chosen before the start, so the run below begins as a cycle.
    model.onCycle(true);
    model.onStart();
    ASSERT_TRUE(model.isStarted());
    EXPECT_TRUE(model.isStartedCycle());
    EXPECT_TRUE(tickUntilProgress(model));
    {
        // The restarter is created and destroyed while the model measures, and the stop that
        // follows must still end the measurement.
        Restarter restarter(&model);
    }
    model.onStop();
    EXPECT_FALSE(model.isStarted());

    model.onCycle(false);
    model.onStart();
    ASSERT_TRUE(model.isStarted());
    EXPECT_FALSE(model.isStartedCycle());
    EXPECT_TRUE(tickUntilProgress(model));
    model.onStop();
    EXPECT_FALSE(model.isStarted());
    EXPECT_TRUE(model.isOk());
    // Takes the order by reference and empties it, so the same object tells whether it still
    // stands for a subscription.
    model.unsubscribeData(spectrum);
    EXPECT_TRUE(spectrum.isEmpty());
}

TEST_F(SimulatorModelTest, SettingEditReachesTheEngine)
{
    configure();
    const SettingHolder before = model.info("Fcenter");
    ASSERT_TRUE(before);
    // Taken relative to the current centre, so the edit is a real change whatever value the
    // simulator starts with.
    const double wanted = before->state().doubleValue + 1e6;
    model.updateSetting<double>("Fcenter", wanted);
    const SettingHolder after = model.info("Fcenter");
    ASSERT_TRUE(after);
    EXPECT_NEAR(after->state().doubleValue, wanted, 1.0);
    // The value is checked on both roads, the setting read through info() and the model's own
    // state; each may differ from the request by 1.0.
    EXPECT_NEAR(model.state("Fcenter").doubleValue, wanted, 1.0);
}
