/*
 * Checks the adapter that the engine uses to drive a digitizer, with a mock digitizer behind it,
 * and the factory that builds such adapters by name. The adapter takes ownership of the digitizer,
 * passes operations on to it and works on the data block the digitizer returns from data(). The
 * fixture uses a strict mock, so a mocked call that a case did not expect fails that case. The
 * factory cases use real objects instead: the simulator is built directly, and other names are
 * looked up as plug-in libraries.
 */
#include "instruments/oscilloscope/oscilloscope.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "messages.h"
#include "oscTestSupport.h"

using namespace signalAnalyzer;
using ::testing::_;
using ::testing::Return;
using ::testing::ReturnRef;

namespace {

// The operations are mocked but the data block is real: limits, settings and flags run through
// true OscData code, and expectations are needed for the operations alone.
class MockOsc : public OscInterface, public OscData
{
public:
    // The optional pointer lets a test see the destructor run; with null nothing is recorded.
    MockOsc(Logger &logger, bool *destroyed = nullptr)
        : OscInterface(logger), OscData(logger, 4), m_destroyed(destroyed)
    {
    }
    // The flag is written during destruction, so it has to outlive the mock.
    ~MockOsc() override
    {
        if (m_destroyed)
            *m_destroyed = true;
    }

    MOCK_METHOD(void, init, (const CarrierSession &), (override));
    MOCK_METHOD(void, reset, (), (override));
    MOCK_METHOD(void, configure, (), (override));
    MOCK_METHOD(void, start, (), (override));
    MOCK_METHOD(int, state, (), (const, override));
    MOCK_METHOD(void, stop, (), (override));
    MOCK_METHOD(void, close, (), (override));
    MOCK_METHOD(std::vector<MeasResult>, readData, (), (override));
    MOCK_METHOD(int, maxChans, (), (const, override));
    MOCK_METHOD(double, dt, (), (const, override));
    MOCK_METHOD(double, T, (), (const, override));
    MOCK_METHOD(void, setReference, (ReferenceType), (override));
    MOCK_METHOD(double, pauseAfterStart, (), (const, override));
    MOCK_METHOD(const SettingGroup &, configuration, (int), (const, override));
    MOCK_METHOD(void, switchChan, (int, bool), (override));
    MOCK_METHOD(bool, isChannelOn, (int), (const, override));
    MOCK_METHOD(void, setFrequencySpan, (double, double), (override));
    MOCK_METHOD(size_t, readOffset, (), (const, override));
    MOCK_METHOD(size_t, nsamples, (), (const, override));
    MOCK_METHOD(bool, selftest, (std::string &), (const, override));
    MOCK_METHOD(DconvInterface *, createDownConverter, (), (const, override));
    MOCK_METHOD(std::vector<float>, frequencyRange, (), (const, override));
    MOCK_METHOD(int, pauseAfterRead, (bool), (const, override));
    MOCK_METHOD(void, setTrigger, (TriggerStart), (override));
    MOCK_METHOD(int, bitsADC, (), (const, override));
    MOCK_METHOD(bool, updateSetting, (const MsgSettingState &), (override));
    MOCK_METHOD(bool, settingsChanged, (), (const, override));
    MOCK_METHOD(std::string, instrumentId, (), (const, override));
    MOCK_METHOD(bool, setPeriod, (double), (override));
    MOCK_METHOD(bool, setTime, (double), (override));
    MOCK_METHOD(bool, setCalibrationTable, (const CalibrationTableWithID &), (override));
    MOCK_METHOD(void, useCalibrations, (bool), (override));
    MOCK_METHOD(bool, calibrationStart, (std::string), (override));
    MOCK_METHOD(bool, calibrationStep, (std::string), (override));
    MOCK_METHOD(bool, calibrationFinish, (), (override));
    MOCK_METHOD(bool, setCalibrationReferenceFile, (std::string, std::string), (override));
    MOCK_METHOD(bool, exportCalibrationFile, (int, const std::string &), (override));
    MOCK_METHOD(bool, importCalibrationFile, (const std::string &), (override));
    MOCK_METHOD(void, setRFfrequencyRange, (double, double), (override));
    // Left unmocked, so the adapter may ask for the block as often as it needs without an
    // expectation under the strict mock.
    OscData *data() override { return this; }
    const OscData *data() const override { return this; }

    // What a hardware digitizer would set up in its constructor.
    void addFlashTable(int channel, const std::string &id, double frequency)
    {
        // The id and the channel are what setInstrumentId() goes by later: a table of the same
        // channel with a different id is dropped.
        CalibrationTableWithID entry;
        entry.id = id;
        entry.table.setChannel(channel);
        entry.table.addPoint({frequency, 1.0});
        m_flashCalibrations.push_back(entry);
        // The flag is a field apart from the list, so it is set along with it.
        m_hasFlashCalibrations = true;
    }
    // The values differ from those the block starts with, for example 512 samples against 256 and
    // 2e-9 against 1e-9 for the step, so a getter that gave a default would be noticed.
    void setFieldsForTest()
    {
        m_freqLowLimit = 10;
        m_freqHighLimit = 1e9;
        m_freqSpanHighLimit = 5e8;
        m_maxAmplitude = 2.5;
        m_nsamplesMin = 512;
        m_nsamplesMax = 1 << 20;
        m_dTmin = 2e-9;
        m_dTmax = 4e-6;
        m_canSetCalibrationTable = true;
    }
    // These three give the tests a view of block fields that the adapter's setters write.
    const std::string &rootPath() const { return m_rootPath; }
    unsigned blockSize() const { return m_blockSize; }
    const std::shared_ptr<std::atomic_flag> &interruptor() const { return m_interruptor; }

private:
    bool *m_destroyed;
};

class OscilloscopeAdapter : public ::testing::Test
{
protected:
    // The mock is built from log and destroyed, and osc is built from the mock, so the order of
    // the members below matters. On the way out osc goes first and deletes the mock while the
    // logger and the flag still exist.
    OscilloscopeAdapter() : mock(new ::testing::StrictMock<MockOsc>(log.logger(), &destroyed)), osc(mock) {}

    oscTest::LogFile log{"oscilloscopeAdapter"};
    bool destroyed = false;
    ::testing::StrictMock<MockOsc> *mock; // owned by osc
    Oscilloscope osc;
};

} // namespace

// The expectations come first, since gMock wants them set before the calls they cover. The answers
// are unusual values, such as 7 channels where the block has 4, so a matching result must come
// from the mock. An expectation that no call meets is reported when the adapter deletes the mock
// at the end.
TEST_F(OscilloscopeAdapter, ForwardsEveryOperation)
{
    CarrierSession session(InstrumentAddress("VSA3", "PXI0::3", 0));
    // The wildcard accepts any session and the action checks the resource, so the session type
    // needs no equality operator.
    EXPECT_CALL(*mock, init(_)).WillOnce([](const CarrierSession &s) { EXPECT_EQ(s.resource, "PXI0::3"); });
    EXPECT_CALL(*mock, reset());
    EXPECT_CALL(*mock, configure());
    EXPECT_CALL(*mock, start());
    EXPECT_CALL(*mock, state()).WillOnce(Return(3));
    EXPECT_CALL(*mock, stop());
    EXPECT_CALL(*mock, close());
    std::vector<MeasResult> blocks(2);
    // Marking the second block lets the check below see that contents and order came through, not
    // just the count.
    blocks[1].setX0(0.5);
    EXPECT_CALL(*mock, readData()).WillOnce(Return(blocks));
    EXPECT_CALL(*mock, maxChans()).WillOnce(Return(7));
    EXPECT_CALL(*mock, dt()).WillOnce(Return(2e-9));
    EXPECT_CALL(*mock, T()).WillOnce(Return(0.25));
    EXPECT_CALL(*mock, setReference(1));
    EXPECT_CALL(*mock, pauseAfterStart()).WillOnce(Return(0.75));
    SettingGroup group;
    // ReturnRef hands out this very group, so comparing addresses below shows that no copy was
    // made on the way.
    EXPECT_CALL(*mock, configuration(2)).WillOnce(ReturnRef(group));
    EXPECT_CALL(*mock, switchChan(3, true));
    EXPECT_CALL(*mock, isChannelOn(2)).WillOnce(Return(true));
    EXPECT_CALL(*mock, setFrequencySpan(7e7, 1e6));
    EXPECT_CALL(*mock, readOffset()).WillOnce(Return(1234u));
    EXPECT_CALL(*mock, nsamples()).WillOnce(Return(5678u));
    // The report is an output parameter. The action fills it to show that the caller's own string
    // travels through the adapter, along with the false result.
    EXPECT_CALL(*mock, selftest(_)).WillOnce([](std::string &report) {
        report = "bad ADC";
        return false;
    });
    EXPECT_CALL(*mock, createDownConverter()).WillOnce(Return(nullptr));
    EXPECT_CALL(*mock, frequencyRange()).WillOnce(Return(std::vector<float>{1.0f, 2.0f}));
    EXPECT_CALL(*mock, pauseAfterRead(false)).WillOnce(Return(0));
    EXPECT_CALL(*mock, setTrigger(_)).WillOnce([](TriggerStart t) { EXPECT_EQ(t.intParam3, 9); });
    EXPECT_CALL(*mock, bitsADC()).WillOnce(Return(16));
    EXPECT_CALL(*mock, updateSetting(_)).WillOnce([](const MsgSettingState &m) {
        EXPECT_EQ(m.name, "T");
        return true;
    });
    EXPECT_CALL(*mock, settingsChanged()).WillOnce(Return(true));
    EXPECT_CALL(*mock, instrumentId()).WillOnce(Return("VSA3 #12"));
    // The doubles are matched exactly, which holds as long as the adapter passes them on without
    // arithmetic.
    EXPECT_CALL(*mock, setPeriod(4e-9)).WillOnce(Return(true));
    EXPECT_CALL(*mock, setTime(0.5)).WillOnce(Return(true));
    EXPECT_CALL(*mock, setCalibrationTable(_)).WillOnce(Return(true));
    EXPECT_CALL(*mock, useCalibrations(false));
    EXPECT_CALL(*mock, calibrationStart("amplitude")).WillOnce(Return(true));
    EXPECT_CALL(*mock, calibrationStep("open")).WillOnce(Return(true));
    EXPECT_CALL(*mock, calibrationFinish()).WillOnce(Return(true));
    EXPECT_CALL(*mock, setCalibrationReferenceFile("open", "/x/open.s1p")).WillOnce(Return(true));
    EXPECT_CALL(*mock, exportCalibrationFile(2, "/x/out.txt")).WillOnce(Return(true));
    EXPECT_CALL(*mock, importCalibrationFile("/x/in.txt")).WillOnce(Return(true));
    EXPECT_CALL(*mock, setRFfrequencyRange(1e6, 2e9));

    osc.init(session);
    osc.reset();
    osc.configure();
    osc.start();
    EXPECT_EQ(osc.state(), 3);
    osc.stop();
    osc.close();
    auto read = osc.readData();
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[1].x0(), 0.5);
    EXPECT_EQ(osc.maxChans(), 7);
    EXPECT_EQ(osc.dt(), 2e-9);
    EXPECT_EQ(osc.T(), 0.25);
    osc.setReference(1);
    EXPECT_EQ(osc.pauseAfterStart(), 0.75);
    EXPECT_EQ(&osc.configuration(2), &group);
    osc.switchChan(3, true);
    EXPECT_TRUE(osc.isChannelOn(2));
    osc.setFrequencySpan(7e7, 1e6);
    EXPECT_EQ(osc.readOffset(), 1234u);
    EXPECT_EQ(osc.nsamples(), 5678u);
    std::string report;
    EXPECT_FALSE(osc.selftest(report));
    EXPECT_EQ(report, "bad ADC");
    EXPECT_EQ(osc.createDownConverter(), nullptr);
    EXPECT_EQ(osc.frequencyRange(), (std::vector<float>{1.0f, 2.0f}));
    EXPECT_EQ(osc.pauseAfterRead(false), 0);
    TriggerStart trigger;
    trigger.intParam3 = 9;
    osc.setTrigger(trigger);
    EXPECT_EQ(osc.bitsADC(), 16);
    EXPECT_TRUE(osc.updateSetting(MsgSettingState(0, "T", SettingState(0.5))));
    EXPECT_TRUE(osc.settingsChanged());
    EXPECT_EQ(osc.instrumentId(), "VSA3 #12");
    EXPECT_TRUE(osc.setPeriod(4e-9));
    EXPECT_TRUE(osc.setTime(0.5));
    EXPECT_TRUE(osc.setCalibrationTable(CalibrationTableWithID{}));
    osc.useCalibrations(false);
    EXPECT_TRUE(osc.calibrationStart("amplitude"));
    EXPECT_TRUE(osc.calibrationStep("open"));
    EXPECT_TRUE(osc.calibrationFinish());
    EXPECT_TRUE(osc.setCalibrationReferenceFile("open", "/x/open.s1p"));
    EXPECT_TRUE(osc.exportCalibrationFile(2, "/x/out.txt"));
    EXPECT_TRUE(osc.importCalibrationFile("/x/in.txt"));
    osc.setRFfrequencyRange(1e6, 2e9);
    // The mock has two bases, so the cast selects the address of its OscData part, which is what
    // data() returns.
    EXPECT_EQ(osc.data(), static_cast<OscData *>(mock));
    // The cast to const selects the const overload of data().
    EXPECT_EQ(static_cast<const Oscilloscope &>(osc).data(), static_cast<const OscData *>(mock));
}

TEST_F(OscilloscopeAdapter, WorksOnTheOwnedDataBlock)
{
    // The case sets no expectations, so under the strict mock it also shows that none of these
    // adapter calls goes through a mocked operation. Values written to the block here appear
    // through the adapter at once.
    mock->setFieldsForTest();
    EXPECT_EQ(osc.freqLowLimit(), 10);
    EXPECT_EQ(osc.freqHighLimit(), 1e9);
    EXPECT_EQ(osc.freqSpanHighLimit(), 5e8);
    EXPECT_EQ(osc.maxAmplitude(), 2.5);
    EXPECT_EQ(osc.nsamplesMin(), 512u);
    EXPECT_EQ(osc.nsamplesMax(), 1u << 20);
    EXPECT_EQ(osc.dTmin(), 2e-9);
    EXPECT_EQ(osc.dTmax(), 4e-6);
    EXPECT_TRUE(osc.canSetCalibrationTable());

    osc.setRootPath("/data/work/");
    EXPECT_EQ(mock->rootPath(), "/data/work/");
    osc.setBlockSize(4096);
    EXPECT_EQ(mock->blockSize(), 4096u);
    auto flag = std::make_shared<std::atomic_flag>();
    osc.setInterruptor(flag);
    EXPECT_EQ(mock->interruptor(), flag);
    // Ending continuous mode does not pause the digitizer; that takes setPaused().
    osc.setCycle(0);
    EXPECT_FALSE(osc.isContinious());
    EXPECT_FALSE(osc.isPaused());
    osc.setPaused();
    EXPECT_TRUE(osc.isPaused());

    // Asked before and after the setting is added, so the adapter must look at the current
    // settings of the block.
    EXPECT_FALSE(osc.hasSetting("LPF", 1));
    mock->addSetting(std::make_unique<SettingBool>(Setting("LPF", "lowpass filter", "")));
    EXPECT_TRUE(osc.hasSetting("LPF", 1));

    EXPECT_EQ(osc.address().resource, "");
    osc.writeLog("adapter record", 42);
    // The log puts a space between the text and the value, so the search covers both as one
    // string.
    EXPECT_EQ(log.count(" adapter record 42"), 1);
}

TEST_F(OscilloscopeAdapter, CountsSwitchedOnChannels)
{
    // WillRepeatedly leaves the number of calls open, so usedChans() is free to ask for the bound
    // once or at each turn. Channels count from 0; of the 4 only channel 1 is off, which leaves 3.
    EXPECT_CALL(*mock, maxChans()).WillRepeatedly(Return(4));
    EXPECT_CALL(*mock, isChannelOn(0)).WillRepeatedly(Return(true));
    EXPECT_CALL(*mock, isChannelOn(1)).WillRepeatedly(Return(false));
    EXPECT_CALL(*mock, isChannelOn(2)).WillRepeatedly(Return(true));
    EXPECT_CALL(*mock, isChannelOn(3)).WillRepeatedly(Return(true));
    EXPECT_EQ(osc.usedChans(), 3);
}

TEST_F(OscilloscopeAdapter, FlashCalibrationsByChannelAndIdentity)
{
    mock->addFlashTable(1, "A", 1e9);
    mock->addFlashTable(2, "B", 2e9);
    EXPECT_TRUE(osc.hasFlashCalibrations());

    // The lookup goes by channel. Channel 3 has no table, and an empty one comes back instead of
    // an error.
    CalibrationTable second = osc.flashCalibrations(2);
    EXPECT_EQ(second.channel(), 2);
    ASSERT_EQ(second.points().size(), 1u);
    EXPECT_EQ(second.points()[0].frequency, 2e9);
    EXPECT_TRUE(osc.flashCalibrations(3).points().empty());

    // The id given for channel 1 agrees with its table, so nothing is dropped and no record is
    // written.
    osc.setInstrumentId(1, "A");
    osc.setInstrumentId(3, "Z"); // no table for the channel
    EXPECT_EQ(osc.calibrationsFromFlash().size(), 2u);
    EXPECT_EQ(log.count("Oscilloscope: drop calibr for"), 0);

    // Channel 2 now has the id C while its table carries B, so that table is dropped and the log
    // names the old id. The table of channel 1 stays.
    osc.setInstrumentId(2, "C");
    EXPECT_EQ(log.count("Oscilloscope: drop calibr for  B"), 1);
    auto left = osc.calibrationsFromFlash();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].id, "A");
    EXPECT_TRUE(osc.flashCalibrations(2).points().empty());
}

TEST_F(OscilloscopeAdapter, OwnsTheDigitizer)
{
    bool gone = false;
    // A second adapter with a flag of its own, because the fixture's adapter cannot be destroyed
    // inside a case.
    auto other = std::make_unique<Oscilloscope>(new MockOsc(log.logger(), &gone));
    EXPECT_FALSE(gone);
    // This is the reset of unique_ptr, which destroys the adapter, and not the digitizer's own
    // reset() operation.
    other.reset();
    EXPECT_TRUE(gone);
    // A null digitizer is refused by the constructor with an exception.
    EXPECT_THROW(Oscilloscope(nullptr), InvObjectException);
}

TEST(OscilloscopeFactory, SimulatorIsBuiltDirectly)
{
    oscTest::LogFile log("oscilloscopeFactorySim");
    std::unique_ptr<Oscilloscope> osc = Oscilloscope::create("oscSim", log.logger());
    ASSERT_TRUE(osc);
    EXPECT_EQ(osc->instrumentId(), "simulator");
    EXPECT_EQ(osc->maxChans(), 4);
    // The simulator starts with its channels off, and switching one on raises the count from 0 to
    // 1.
    EXPECT_EQ(osc->usedChans(), 0);
    osc->switchChan(1, true);
    EXPECT_EQ(osc->usedChans(), 1);
    EXPECT_EQ(log.count("Can't load plugin"), 0);

    // The record is obtained by name alone, with no digitizer object and no logger.
    OscMetaInfo info = Oscilloscope::metaInfo("oscSim");
    EXPECT_EQ(info.type, 3);
    EXPECT_EQ(info.name, "simulator");
    EXPECT_EQ(info.channelCount, 4);
    EXPECT_EQ(info.userChannelCount, 4);
}

TEST(OscilloscopeFactory, OtherNamesGoThroughThePluginLoader)
{
    oscTest::LogFile log("oscilloscopeFactoryPlugin");
    // The comparison with the simulator's name is exact.
    try {
        Oscilloscope::create("OscSim", log.logger());
        FAIL() << "no such plug-in library";
    } catch (const InitializeException &e) {
        // The exception keeps the name as it was asked for, capitals included, and has no detail;
        // the reason for the failure is not to be found in it.
        EXPECT_EQ(e.object(), "OscSim");
        EXPECT_EQ(e.detail(), "");
    }
    EXPECT_EQ(log.count("Can't load plugin for  OscSim"), 1);

    // Unlike create(), metaInfo() answers a missing library with a blank record instead of an
    // exception, so a caller has to look at the contents to notice it.
    OscMetaInfo info = Oscilloscope::metaInfo("NoSuchDigitizer");
    EXPECT_EQ(info.type, 0);
    EXPECT_EQ(info.name, "");
    EXPECT_EQ(info.channelCount, 0);
    EXPECT_EQ(info.userChannelCount, 0);
}
