/*
 * Pins down what a digitizer gets from the interface and its data block when it implements little
 * more than the required operations. A small concrete class gives fixed answers for those
 * operations, and a fixture builds it on a logger that writes to a file of its own. The cases read
 * the defaults, change block fields through the engine's setters and search the log file for the
 * records this should leave.
 */
#include "oscInterface.h"

#include <gtest/gtest.h>

#include "messages.h"
#include "oscTestSupport.h"

using namespace signalAnalyzer;

namespace {

// A digitizer that provides only what the contract requires.
class MinimalOsc : public OscInterface, public OscData
{
public:
    // Both bases take the same logger; the channel count goes to the data block, where checkChan()
    // uses it as its bound.
    explicit MinimalOsc(Logger &logger, unsigned channels = 4)
        : OscInterface(logger), OscData(logger, channels)
    {
    }

    // Keeping the session in the block is what lets address() and isSameAddress() answer after
    // init.
    void init(const CarrierSession &session) override { m_session = session; }
    void start() override {}
    // Gives the block's own state, so setPaused() shows up here as OscState::Paused.
    int state() const override { return m_state; }
    void stop() override {}
    void close() override {}
    std::vector<MeasResult> readData() override { return {}; }
    double dt() const override { return 1e-9; }
    double T() const override { return 1.0; }
    const SettingGroup &configuration(int) const override { return m_settings; }
    void switchChan(int, bool) override {}
    bool isChannelOn(int) const override { return false; }
    void setTrigger(TriggerStart) override {}
    int bitsADC() const override { return 12; }
    bool updateSetting(const MsgSettingState &) override { return false; }
    std::string instrumentId() const override { return "minimal"; }
    bool setPeriod(double) override { return false; }
    bool setTime(double) override { return false; }
    // The object is its own data block, so changes made through data() are changes to the
    // digitizer itself.
    OscData *data() override { return this; }
    const OscData *data() const override { return this; }

    // Fields a real implementation fills in its constructor.
    void setLimits(double low, double high, double span)
    {
        m_freqLowLimit = low;
        m_freqHighLimit = high;
        m_freqSpanHighLimit = span;
    }
};

class OscContract : public ::testing::Test
{
protected:
    // Declared before osc: the digitizer is built with a reference to this logger, so the log must
    // be constructed first and destroyed last.
    oscTest::LogFile log{"oscContract"};
    MinimalOsc osc{log.logger()};
};

} // namespace

TEST_F(OscContract, DefaultsOfTheInterface)
{
    // The default is 0 although the block was built for 4 channels: maxChans() does not look at
    // the block unless a digitizer overrides it.
    EXPECT_EQ(osc.maxChans(), 0);
    EXPECT_EQ(osc.nsamples(), 100u);
    EXPECT_EQ(osc.readOffset(), 0u);
    EXPECT_EQ(osc.pauseAfterRead(true), 20);
    EXPECT_EQ(osc.pauseAfterRead(false), 10);
    EXPECT_DOUBLE_EQ(osc.pauseAfterStart(), 2.01); // 2 * T() + 0.01 through the virtual T()
    // The default self-test passes without writing a report, so the marker text must come through
    // unchanged.
    std::string report = "untouched";
    EXPECT_TRUE(osc.selftest(report));
    EXPECT_EQ(report, "untouched");
    EXPECT_EQ(osc.createDownConverter(), nullptr);
    EXPECT_TRUE(osc.frequencyRange().empty());
    EXPECT_FALSE(osc.settingsChanged());
    EXPECT_FALSE(osc.setCalibrationTable(CalibrationTableWithID{}));
    EXPECT_FALSE(osc.calibrationStart("kind"));
    EXPECT_FALSE(osc.calibrationStep("step"));
    EXPECT_FALSE(osc.calibrationFinish());
    EXPECT_FALSE(osc.setCalibrationReferenceFile("name", "path"));
    EXPECT_FALSE(osc.exportCalibrationFile(1, "path"));
    EXPECT_FALSE(osc.importCalibrationFile("path"));
    // The remaining optional operations do nothing and must not throw.
    osc.reset();
    osc.configure();
    osc.setReference(1);
    osc.setFrequencySpan(1e6, 0);
    osc.useCalibrations(true);
    osc.setRFfrequencyRange(1e6, 2e6);
}

TEST_F(OscContract, DataBlockStartsWithTheContractValues)
{
    EXPECT_DOUBLE_EQ(osc.dTmin(), 1e-9);
    EXPECT_DOUBLE_EQ(osc.dTmax(), 1e-6);
    EXPECT_EQ(osc.nsamplesMin(), 256u);
    // 100663296 is 96 * 1024 * 1024.
    EXPECT_EQ(osc.nsamplesMax(), 100663296u);
    EXPECT_EQ(osc.freqLowLimit(), 0.0);
    EXPECT_EQ(osc.freqHighLimit(), 0.0);
    EXPECT_EQ(osc.maxAmplitude(), 0.0);
    EXPECT_TRUE(osc.isContinious());
    EXPECT_FALSE(osc.isPaused());
    EXPECT_EQ(osc.state(), OscState::Stopped);
    EXPECT_FALSE(osc.canSetCalibrationTable());
    EXPECT_FALSE(osc.hasFlashCalibrations());
    EXPECT_TRUE(osc.calibrationsFromFlash().empty());
    EXPECT_EQ(osc.address().resource, "");
}

TEST_F(OscContract, SpanLimitFallsBackToTheInputBand)
{
    // A span limit of zero or less means that none was given, and the getter falls back to the
    // width of the input band: 2.5e8 - 1000 = 249999000. A positive limit, as 5e7 below, is
    // returned as it is.
    osc.setLimits(1000, 2.5e8, -1);
    EXPECT_DOUBLE_EQ(osc.freqSpanHighLimit(), 2.5e8 - 1000);
    osc.setLimits(1000, 2.5e8, 0.0);
    EXPECT_DOUBLE_EQ(osc.freqSpanHighLimit(), 2.5e8 - 1000);
    osc.setLimits(1000, 2.5e8, 5e7);
    EXPECT_DOUBLE_EQ(osc.freqSpanHighLimit(), 5e7);
}

TEST_F(OscContract, CheckChanBoundsByTheChannelCount)
{
    EXPECT_NO_THROW(osc.checkChan(0));
    EXPECT_NO_THROW(osc.checkChan(3));
    // With 4 channels the valid numbers are 0 to 3, so 4 is the first one past the end. The
    // exception carries the rejected number as a double.
    for (int bad : {4, -1, 100}) {
        try {
            osc.checkChan(bad);
            FAIL() << bad;
        } catch (const OutOfRangeException &e) {
            EXPECT_EQ(e.name(), "channel");
            EXPECT_EQ(e.value(), static_cast<double>(bad));
        }
    }
    MinimalOsc one(log.logger(), 1);
    EXPECT_NO_THROW(one.checkChan(0));
    EXPECT_THROW(one.checkChan(1), OutOfRangeException);
}

TEST_F(OscContract, CheckInterruptLeavesTheFlagAlone)
{
    EXPECT_FALSE(osc.checkInterrupt()); // no flag handed in yet

    auto flag = std::make_shared<std::atomic_flag>();
    // Cleared by hand, because before C++20 a default-constructed flag has an unspecified state.
    flag->clear();
    osc.setInterruptor(flag);
    EXPECT_FALSE(osc.checkInterrupt());
    // test_and_set() returns the value from before the call. Before C++20 a flag has no plain
    // read, so looking at it also sets it.
    EXPECT_FALSE(flag->test_and_set()); // still clear
    EXPECT_EQ(log.count("Oscilloscope checkInterrupt : true"), 0);

    // flag is now set by the test_and_set above
    EXPECT_TRUE(osc.checkInterrupt());
    EXPECT_TRUE(flag->test_and_set()); // still set
    // The one call that answered true left one record; the calls that answered false left none.
    EXPECT_EQ(log.count("Oscilloscope checkInterrupt : true"), 1);
}

TEST_F(OscContract, EngineSettersReachTheBlock)
{
    osc.setPaused();
    EXPECT_TRUE(osc.isPaused());
    EXPECT_EQ(osc.state(), OscState::Paused);
    // Cycle 0 turns continuous mode off and 1 turns it on again.
    osc.setCycle(0);
    EXPECT_FALSE(osc.isContinious());
    osc.setCycle(1);
    EXPECT_TRUE(osc.isContinious());

    CarrierSession session(InstrumentAddress("oscSim", "simulator::1", 0));
    osc.init(session);
    EXPECT_EQ(osc.address().resource, "simulator::1");
    EXPECT_EQ(osc.address().name, "oscSim");
    EXPECT_TRUE(osc.isSameAddress(InstrumentAddress("other", "simulator::2", 0))); // any two simulators
    EXPECT_FALSE(osc.isSameAddress(InstrumentAddress("VSA3", "PXI0::5", 0)));
}

TEST_F(OscContract, AddedSettingsAreUnsetAndOwnedByTheDigitizer)
{
    auto flag = std::make_unique<SettingBool>(Setting("LPF", "lowpass filter", ""));
    // This setting and the next get a value before they are added, so the loop below shows that
    // addSetting() marks them unset again. The enum is added without a value.
    flag->setState(SettingState(true)); // clears unset
    osc.addSetting(std::move(flag));
    auto level = std::make_unique<SettingDouble>(Setting("sim_F", "waveform frequency", ""));
    level->setChannel(2);
    level->setValue(5.0);
    osc.addSetting(std::move(level));
    auto choice = std::make_unique<SettingEnum>(Setting("meas_type", "measurement type", ""));
    osc.addSetting(std::move(choice));

    const SettingGroup &group = osc.configuration(0);
    for (const auto &holder : group.settings()) {
        EXPECT_TRUE(holder->isUnset()) << holder->shortName();
        EXPECT_EQ(group.getOwner(holder->shortName()), OwnerFixed) << holder->shortName();
    }
    EXPECT_TRUE(osc.hasSetting("sim_F", 2));
    // sim_F was bound to channel 2 and is not found for channel 1. LPF was given no channel and is
    // found for channel 3 as well.
    EXPECT_FALSE(osc.hasSetting("sim_F", 1));
    EXPECT_TRUE(osc.hasSetting("LPF", 3));
}

TEST(OscMetaInfo, DefaultRecordIsBlank)
{
    // The empty braces matter: they zero number fields that have no initializer of their own.
    OscMetaInfo info{};
    EXPECT_EQ(info.type, 0);
    EXPECT_EQ(info.name, "");
    EXPECT_EQ(info.channelCount, 0);
    EXPECT_EQ(info.userChannelCount, 0);
}
