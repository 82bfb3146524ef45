// Schemes of real modules against the real engine, which only knows its simulator.
#include "modelfixture.h"

#include "base/applicationoptions.h"
#include "engine/instrumentmodel.h"
#include "qtwaits.h"
#include "schemes/i_instrument_scheme.h"
#include "schemes/instrumentfactory.h"
#include "schemes/iprimaryinstrument.h"
#include "schemes/schemeconfiguration.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Sets demo mode in the cached options for one scope. The destructor writes the earlier options
// back, also when a failed ASSERT leaves the test early, so later tests do not inherit the mode.
class DemoMode
{
public:
    explicit DemoMode(bool on) : m_saved(load_from_cache())
    {
        Options options = m_saved;
        options.demoMode = on;
        save_to_cache(options);
    }
    ~DemoMode() { save_to_cache(m_saved); }

private:
    Options m_saved;
};

// A scheme with one digitizer module, which the engine does not drive.
void addDigitizerScheme(SchemeConfiguration &config)
{
    IInstrument *instrument = InstrumentFactory::create(
        FactoryInstrumentType::Instrument,
        {{"ModuleType", static_cast<int>(ModuleTypes::VSA3)}, {"Path", "PXI0::7::INSTR"}, {"Position", 0}});
    auto *primary = qobject_cast<IPrimaryInstrument *>(instrument);
    // ASSERT macros return from the enclosing function, which is why this helper returns void.
    ASSERT_NE(primary, nullptr);
    IInstrumentScheme *scheme = InstrumentFactory::createInstrScheme(
        FactoryInstrumentSchemeType::InstrumentScheme, {{"SkipPrimaryInstrCreation", true}});
    ASSERT_NE(scheme, nullptr);
    scheme->setPrimaryInstrument(primary);
    ASSERT_TRUE(config.appendNewInstrumentScheme(scheme));
}

// The count is the total since the spy was made, not the number of new signals, so a second load
// is awaited with 2. A count already reached skips the waiting. Running out of time is not
// reported here; the caller's checks have to notice it.
void waitForLoad(QSignalSpy &finished, int count)
{
    for (int i = 0; i < 4 && finished.count() < count; ++i)
        finished.wait(testsupport::scaledMs(10000));
    QCoreApplication::processEvents();
}

} // namespace

TEST(SchemeOnEngineTest, UnsupportedModuleFailsToLoadOutsideDemoMode)
{
    // Declared first and so destroyed last, after the scheme and the model.
    const FactoryObjectsRelease release;
    DemoMode demo(false);
    InstrumentModel model;
    QSignalSpy finished(&model, &InstrumentModel::schemeLoadFinished);
    QSignalSpy busyStart(&model, &InstrumentModel::resetModel);
    QSignalSpy messages(&model, &InstrumentModel::setMessage);
    model.setScheme(nullptr);
    // The null scheme brings up the simulator first, so that the refusal below has a running state
    // to preserve.
    waitForLoad(finished, 1);
    ASSERT_TRUE(model.isOk());
    ASSERT_TRUE(model.isSimulator());

    SchemeConfiguration scheme("digitizer", nullptr);
    addDigitizerScheme(scheme);
    busyStart.clear();
    EXPECT_TRUE(model.getConfigFromScheme(&scheme).empty());
    messages.clear();
    model.setScheme(&scheme);
    // The refusal happens within setScheme: with no waiting, the model is idle and the finished
    // count has already gone from 1 to 2. A failed load therefore also emits schemeLoadFinished,
    // but no resetModel.
    EXPECT_FALSE(model.isBusy());
    EXPECT_EQ(finished.count(), 2);
    EXPECT_TRUE(busyStart.isEmpty());
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.at(0).at(0).toString(), "invalid parameter unsupported instrument in configuration");
    // Still null from the first load; the refused scheme is not taken over.
    EXPECT_EQ(model.schemeConfig(), nullptr);
    EXPECT_TRUE(model.isOk());
    EXPECT_TRUE(model.isSimulator());
    EXPECT_FALSE(model.isVNA());
}

TEST(SchemeOnEngineTest, DemoModeRunsTheSimulatorForTheSameScheme)
{
    const FactoryObjectsRelease release;
    DemoMode demo(true);
    InstrumentModel model;
    SchemeConfiguration scheme("digitizer", nullptr);
    addDigitizerScheme(scheme);
    QSignalSpy finished(&model, &InstrumentModel::schemeLoadFinished);
    model.setScheme(&scheme);
    // An accepted load carries on after setScheme returns, so the model is busy until the finished
    // signal has been handled.
    EXPECT_TRUE(model.isBusy());
    waitForLoad(finished, 1);
    EXPECT_FALSE(model.isBusy());
    EXPECT_TRUE(model.isOk());
    EXPECT_TRUE(model.isSimulator());
    EXPECT_EQ(model.schemeConfig(), &scheme);
    // On the simulator no module counts as present.
    EXPECT_FALSE(model.haveInstrument(ModuleTypes::VSA3));
    EXPECT_EQ(model.calibrFsubscriptionName(), "frequency");
}

TEST(SchemeOnEngineTest, ReconfigurationReplacesTheEngineQuietly)
{
    DemoMode demo(true);
    InstrumentModel model;
    QSignalSpy finished(&model, &InstrumentModel::schemeLoadFinished);
    QSignalSpy messages(&model, &InstrumentModel::setMessage);
    model.setScheme(nullptr);
    waitForLoad(finished, 1);
    ASSERT_TRUE(model.isOk());
    SchemeConfiguration scheme("digitizer", nullptr);
    model.setScheme(&scheme);
    // Waits for 2 because the spy already holds the signal of the first load.
    waitForLoad(finished, 2);
    EXPECT_TRUE(model.isOk());
    EXPECT_TRUE(messages.isEmpty()) << messages.value(0).value(0).toString().toStdString();
    EXPECT_GT(model.channelCount(), 0);
}
