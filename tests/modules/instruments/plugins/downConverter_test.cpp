/*
 * Checks the adapter over a down-converter plug-in: what it decides itself, what it passes on and
 * what it reads from the plug-in's data block. A fake plug-in object records the calls and stays
 * reachable through a raw pointer, so a case can compare the request with what arrived. The last
 * case loads a real shared library by module name.
 */
#include "instruments/plugins/downConverter.h"

#include "engineLogger.h"
#include "fakeDconv.h"

#include <gtest/gtest.h>

#include <memory>

using namespace signalAnalyzer;
using fakeplugin::FakeDconv;

namespace {

class DownConverterTest : public ::testing::Test
{
protected:
    // m_fake is declared before m_adapter, so the object exists when the adapter takes it over.
    DownConverterTest() : m_fake(new FakeDconv), m_adapter(m_fake)
    {
        m_fake->data().RFstep = 1e6;
        m_fake->data().effectiveBandwidth = 4e6;
    }

    FakeDconv *m_fake; // owned by the adapter
    DownConverter m_adapter;
};

} // namespace

TEST_F(DownConverterTest, EffectiveBandwidthOnlyNarrows)
{
    m_adapter.setEffectiveBandwidth(3e6);
    EXPECT_EQ(m_adapter.effectiveBandwidth(), 3e6);
    // 5e6 is wider than the current 3e6, so the call is ignored without an exception.
    m_adapter.setEffectiveBandwidth(5e6);
    EXPECT_EQ(m_adapter.effectiveBandwidth(), 3e6);
    // With an RF step of 1e6, 4e5 is refused while 5e5, half the step, is accepted below. A
    // refused value leaves the old one in place.
    EXPECT_THROW(m_adapter.setEffectiveBandwidth(4e5), InvParameterException);
    EXPECT_EQ(m_adapter.effectiveBandwidth(), 3e6);
    m_adapter.setEffectiveBandwidth(5e5);
    EXPECT_EQ(m_adapter.effectiveBandwidth(), 5e5);
}

TEST_F(DownConverterTest, DirectConnectionCallsThePluginOnChangeOnly)
{
    // Not open: refused, nothing recorded.
    EXPECT_THROW(m_adapter.setDirectConnection(true), InvObjectException);
    EXPECT_EQ(m_fake->directCalls, 0);
    EXPECT_EQ(m_fake->data().connection, 0);

    m_adapter.init(InstrumentAddress("VXD12", "PXI0::5", 0));
    m_adapter.setDirectConnection(true);
    m_adapter.setDirectConnection(true);
    // Two equal requests make one plug-in call. The recorded connection is 0 until a request
    // succeeds, then 1 for direct and 2 for not direct.
    EXPECT_EQ(m_fake->directCalls, 1);
    EXPECT_EQ(m_fake->data().connection, 1);
    m_adapter.setDirectConnection(false);
    EXPECT_EQ(m_fake->directCalls, 2);
    EXPECT_EQ(m_fake->data().connection, 2);
}

TEST_F(DownConverterTest, ForwardsAndReadsTheBlock)
{
    EXPECT_EQ(&m_adapter.configuration(1), &m_adapter.configuration(2));
    std::string report = "untouched";
    EXPECT_TRUE(m_adapter.selftest(report));
    EXPECT_EQ(report, "untouched");

    m_adapter.init(InstrumentAddress("VXD12", "PXI0::5", 2));
    EXPECT_EQ(m_adapter.address().resource, "PXI0::5");
    EXPECT_EQ(m_adapter.state(), 5);
    m_adapter.setIF(70e6);
    m_adapter.setAtten(10.0);
    m_adapter.setRF(1e9);
    m_adapter.setOscChannel(3);
    EXPECT_EQ(m_adapter.intermidiateFrequency(), 70e6);
    EXPECT_EQ(m_adapter.atten(), 10.0);
    EXPECT_EQ(m_fake->rf, 1e9);
    EXPECT_EQ(m_fake->data().oscChannel, 3);
    EXPECT_EQ(m_adapter.instrumentId(), "fake dconv");
    EXPECT_FALSE(m_adapter.hasSetting("attenuation", 1));
    m_adapter.close();
    EXPECT_THROW(m_adapter.checkSession(), InvObjectException);
}

TEST(DownConverterCreate, FromPluginLibrary)
{
    Logger logger("", "");
    // ./plugin/fakedconv.so, built by the test tree.
    std::unique_ptr<DownConverter> converter(DownConverter::create("FakeDconv", logger));
    ASSERT_NE(converter, nullptr);
    EXPECT_EQ(converter->instrumentId(), "fake dconv");

    try {
        DownConverter::create("NoSuchDconv", logger);
        ADD_FAILURE() << "no exception";
    } catch (InitializeException const &e) {
        EXPECT_EQ(e.object(), "NoSuchDconv");
    }
}
