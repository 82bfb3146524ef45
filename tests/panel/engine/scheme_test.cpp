/*
 * Runs InstrumentModel on the fake engine and checks how it loads a scheme, watches the hardware
 * and saves settings. Most tests first call configureHardware, which loads a stored hash in demo
 * mode and waits until the model runs it as hardware. They then change what the fake engine
 * answers, or make its calls throw, and trigger a state check, a load or a save. The outcome is
 * read from the recorder's signals and messages, the engine's call counts and the model's own
 * state.
 */
#include "modelfixture.h"

#include "engine/devicesettingshash.h"
#include "exceptions.h"
#include "qtwaits.h"
#include "schemes/i_instrument_scheme.h"
#include "schemes/instrumentfactory.h"
#include "schemes/iprimaryinstrument.h"
#include "schemes/schemeconfiguration.h"

using namespace signalAnalyzer;

namespace {

// A stored hash with one digitizer that is not the simulator.
VariantHash hardwareHash(int activeChannel = 1)
{
    // The top-level "instrument_1" holds the device address, while the one inside "page_1" holds
    // that page's settings. The key "F0_1" is F0 on channel 1, and "d: 4.000000" reads back as the
    // number 4.0.
    return VariantHash{
        {"instrument_1", VariantHash{{"osc", DeviceSettingsHash::addressEntry(
                                                 InstrumentAddress("oscSim", "PXI0::5::INSTR", 0), 0)}}},
        {"page_1",
         VariantHash{{"name", "IQ"},
                     {"instrument_1", VariantHash{{"settings", VariantHash{{"F0_1", "d: 4.000000"}}}}}}},
        {"activeChannel", activeChannel},
        {"gridViewCollection", VariantHash{{"grid", VariantHash{{"rows", 2}}}}},
    };
}

} // namespace

class SchemeModelTest : public ModelTest
{
protected:
    // Demo mode with stored simulator settings naming real hardware: the model runs
    // it as hardware (not the simulator), which is what state checks need.
    void configureHardware()
    {
        engine->demo = true;
        scheme.setSimulatorSettings(hardwareHash());
        // QSignalSpy::wait only returns true for a signal that arrives during the wait. The helper
        // therefore relies on the load finishing after setScheme has returned.
        QSignalSpy finished(model.get(), &InstrumentModel::schemeLoadFinished);
        model->setScheme(&scheme);
        ASSERT_TRUE(finished.wait(testsupport::scaledMs(5000)));
        QCoreApplication::processEvents();
        ASSERT_TRUE(model->isOk());
        ASSERT_FALSE(model->isSimulator());
    }

    // Belongs to the fixture, so a test that calls SetUp in a loop keeps using the same scheme
    // from pass to pass.
    SchemeConfiguration scheme{"bench", nullptr};
};

TEST_F(SchemeModelTest, StoredHardwareRunsWithItsSettings)
{
    configureHardware();
    EXPECT_EQ(engine->count("setConfiguration"), 1);
    EXPECT_EQ(engine->count("setSimulator"), 0);
    EXPECT_EQ(model->schemeConfig(), &scheme);
    // The page's settings reach the engine when its content is restored, so this call has to come
    // before F0 is read.
    model->restoreInstrumentState(IqContent);
    EXPECT_TRUE(engine->applied().top()->settingVal("F0", 1).isEqual(SettingState(4.0)));
}

TEST_F(SchemeModelTest, DemoSchemeWithoutStoredSettingsRunsTheSimulator)
{
    engine->demo = true;
    QSignalSpy finished(model.get(), &InstrumentModel::schemeLoadFinished);
    model->setScheme(&scheme);
    ASSERT_TRUE(finished.wait(testsupport::scaledMs(5000)));
    EXPECT_TRUE(model->isOk());
    EXPECT_TRUE(model->isSimulator());
    EXPECT_EQ(model->schemeConfig(), &scheme);
    EXPECT_EQ(engine->count("setSimulator"), 1);
}

TEST_F(SchemeModelTest, RefusedStoredConfigurationFallsBackToTheSimulatorSilently)
{
    // The hook throws only for setConfiguration, which leaves the engine calls of the simulator
    // fallback working.
    engine->onCall = [](const std::string &call) {
        if (call == "setConfiguration")
            throw InvParameterException("unsupported instrument in configuration");
    };
    engine->demo = true;
    scheme.setSimulatorSettings(hardwareHash());
    QSignalSpy finished(model.get(), &InstrumentModel::schemeLoadFinished);
    model->setScheme(&scheme);
    ASSERT_TRUE(finished.wait(testsupport::scaledMs(5000)));
    EXPECT_TRUE(model->isOk());
    EXPECT_TRUE(model->isSimulator());
    EXPECT_TRUE(recorder->messages.isEmpty());
}

TEST_F(SchemeModelTest, TwentyTicksWithoutDataThenOneCheck)
{
    configureHardware();
    engine->clearCalls();
    // Twenty ticks stay below the limit and the twenty-first asks for the hardware state.
    for (int i = 0; i < 20; ++i)
        model->onUpdateSignal();
    EXPECT_EQ(engine->count("hardwareState"), 0);
    model->onUpdateSignal();
    EXPECT_EQ(engine->count("hardwareState"), 1);
    // Accepted data restarts the count.
    for (int i = 0; i < 20; ++i)
        model->onUpdateSignal();
    // Arrives after twenty more ticks. Without the restart the next tick would be the twenty-first
    // and raise the count to 2; with it, the two ticks that follow count as one and two.
    model->setDataAccepted();
    model->onUpdateSignal();
    model->onUpdateSignal();
    EXPECT_EQ(engine->count("hardwareState"), 1);
}

TEST_F(SchemeModelTest, HardwareStates)
{
    struct Case
    {
        const char *what;
        State state;
        bool demo;
        bool okAfter;
        QString titleEnd;
    };
    // State 6 appears twice to show that demo mode decides its outcome: not ok outside demo, ok
    // within it. The title ending follows the same split.
    const Case cases[] = {
        {"lost", 5, true, false, " not connected"},
        {"unknown outside demo", 6, false, false, " not connected"},
        {"unknown in demo", 6, true, true, ", demo mode"},
        {"running in demo", 1, true, true, ", demo mode"},
        {"running", 1, false, true, ""},
    };
    for (const Case &c : cases) {
        // The framework has already run SetUp before the test body and runs TearDown after it.
        // Both must therefore cope with being called twice in a row, here and in the other looping
        // tests.
        SetUp();
        configureHardware();
        engine->hardware = c.state;
        // Has to follow configureHardware, which switches demo mode on itself.
        engine->demo = c.demo;
        recorder->clear();
        model->checkState();
        EXPECT_EQ(model->isOk(), c.okAfter) << c.what;
        ASSERT_EQ(recorder->titles.size(), 1) << c.what;
        EXPECT_TRUE(recorder->titles[0].endsWith(c.titleEnd)) << c.what;
        // A message is shown exactly in the cases where the model stops being ok.
        EXPECT_EQ(recorder->messages.size(), c.okAfter ? 0 : 1) << c.what;
        TearDown();
    }
}

TEST_F(SchemeModelTest, StateCheckFailures)
{
    struct Case
    {
        const char *what;
        std::function<void()> fail;
        bool okAfter;
        QString message;
    };
    // Exceptions of the engine's own types are shown and leave the model ok, while a plain
    // std::runtime_error takes it out of the ok state.
    const Case cases[] = {
        {"channel", [] { throw ChannelException(1, "osc", "gone"); }, true, "Channel 1 not present"},
        {"engine", [] { throw TimeoutException("state"); }, true, "timeout expired"},
        {"other", [] { throw std::runtime_error("driver crashed"); }, false, ""},
    };
    for (const Case &c : cases) {
        SetUp();
        configureHardware();
        // Installed only after the configuration, so the exception comes from the state check
        // under test and not from loading.
        engine->onCall = [&](const std::string &call) {
            if (call == "hardwareState")
                c.fail();
        };
        recorder->clear();
        model->checkState();
        EXPECT_EQ(model->isOk(), c.okAfter) << c.what;
        // A row with an empty message compares the recorded messages with themselves, so it
        // accepts whatever text was shown; only isOk counts for it.
        const QStringList expected = c.message.isEmpty() ? recorder->messages : QStringList{c.message};
        EXPECT_EQ(recorder->messages, expected) << c.what;
        TearDown();
    }
}

TEST_F(SchemeModelTest, StoppedHardwareStopsTheDrive)
{
    configureHardware();
    // The drive must be running first, so that the stop command can be put down to the state
    // check.
    model->onStart();
    engine->hardware = 0;
    recorder->clear();
    model->checkState();
    EXPECT_TRUE(recorder->names.contains("stopCommand"));
}

TEST_F(SchemeModelTest, FailedLoadKeepsEverything)
{
    configureHardware();
    model->saveInstrumentState(SpectrumContent);
    // Taken after saving the spectrum page, so the comparison below also covers settings that
    // exist only in the model.
    const VariantHash before = model->serialize();

    // Outside demo mode a stored hash for other hardware and a scheme without
    // usable connections cannot be loaded.
    engine->demo = false;
    SchemeConfiguration other("other", nullptr);
    // Channel 2 instead of the running channel 1, so that a hash applied in part would show up in
    // activeChannel().
    other.setDeviceSettings(hardwareHash(2));
    recorder->clear();
    engine->clearCalls();
    model->setScheme(&other);
    QCoreApplication::processEvents();
    // The finished signal is the only one sent: a refused load must not make the views reset or
    // redraw.
    EXPECT_EQ(recorder->names, QStringList{"schemeLoadFinished"});
    EXPECT_FALSE(model->isBusy());
    EXPECT_EQ(model->schemeConfig(), &scheme);
    EXPECT_EQ(model->activeChannel(), 1);
    EXPECT_EQ(model->serialize(), before);
    EXPECT_EQ(engine->count("reset"), 0);

    QSignalSpy saved(model.get(), &InstrumentModel::saveDeviceSettings);
    // The save still goes out under "bench", so the refused scheme cannot receive the running
    // scheme's settings.
    model->onSaveSchemes();
    ASSERT_EQ(saved.count(), 1);
    EXPECT_EQ(saved.at(0).at(0).toString(), "bench");
}

TEST_F(SchemeModelTest, SavingOnTheStartPageKeepsItsConfiguration)
{
    configureHardware();
    model->setContentWidget(InstrumentSelectionContent);
    QSignalSpy saved(model.get(), &InstrumentModel::saveDeviceSettings);
    model->onSaveSchemes();
    ASSERT_EQ(saved.count(), 1);
    const VariantHash hash = saved.at(0).at(1).value<VariantHash>();
    QStringList pages;
    // Pages are numbered from 1 without gaps; the loop ends at the first missing number.
    for (int i = 1; hash.contains(QString("page_%1").arg(i)); ++i)
        pages << hash.value(QString("page_%1").arg(i)).toHash().value("name").toString();
    EXPECT_FALSE(pages.contains("InstrumentSelectionWidget")) << "the start page keeps no settings";
    EXPECT_TRUE(pages.contains("IQ"));

    model->setContentWidget(SettingsContent);
    // The engine now reports another resource address, and saving from an ordinary page must still
    // emit once more.
    engine->configuration = FakeEngine::configWithResource("PXI0::9::INSTR");
    model->onSaveSchemes();
    ASSERT_EQ(saved.count(), 2);
}

TEST_F(SchemeModelTest, ModuleKindsOfTheRunningScheme)
{
    struct Case
    {
        ModuleTypes primary;
        bool vna;
        const char *frequency;
        const char *amplitude;
    };
    // The subscription names depend on the kind of primary module: a VNA uses the "IQ_" pair, the
    // other module the plain names.
    const Case cases[] = {
        {ModuleTypes::VNX8, true, "IQ_frequency", "IQ_RMS"},
        {ModuleTypes::VSA4, false, "frequency", "amplitude"},
    };
    for (const Case &c : cases) {
        // Made anew in each pass and declared first, so it is destroyed after that pass has torn
        // everything down.
        const FactoryObjectsRelease release;
        SetUp();
        IInstrument *instrument = InstrumentFactory::create(
            FactoryInstrumentType::Instrument,
            {{"ModuleType", static_cast<int>(c.primary)}, {"Path", "PXI0::2::INSTR"}, {"Position", 0}});
        auto *primary = qobject_cast<IPrimaryInstrument *>(instrument);
        ASSERT_NE(primary, nullptr);
        IInstrumentScheme *instrumentScheme = InstrumentFactory::createInstrScheme(
            FactoryInstrumentSchemeType::InstrumentScheme, {{"SkipPrimaryInstrCreation", true}});
        instrumentScheme->setPrimaryInstrument(primary);
        scheme.appendNewInstrumentScheme(instrumentScheme);
        configureHardware();
        EXPECT_TRUE(model->haveInstrument(c.primary));
        EXPECT_FALSE(model->haveInstrument(ModuleTypes::VSC9));
        EXPECT_EQ(model->isVNA(), c.vna);
        EXPECT_EQ(model->calibrFsubscriptionName(), c.frequency);
        EXPECT_EQ(model->calibrAsubscriptionName(), c.amplitude);
        // The scheme outlives the pass. Left in place, the first module would still be there when
        // the second one is checked.
        scheme.removeInstrumentScheme(instrumentScheme);
        TearDown();
    }
}
