/*
 * Checks how a channel table numbers the channels of several instruments. Each test starts from
 * two instruments of four channels, added in a fixed order, so channels 1 to 4 belong to the first
 * and 5 to 8 to the second. Lookups are then tried in both directions, outside the range, through
 * a copy and after clearing.
 */
#include <gtest/gtest.h>

#include "dataProcessor/subscription/channelsInfo.h"
#include "exceptions.h"

using namespace signalAnalyzer;

namespace {

class ChannelsInfoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        info.add(4, first, flag0);
        info.add(4, second, flag1);
    }

    actor::Mbox first = actor::makeMailbox();
    actor::Mbox second = actor::makeMailbox();
    std::shared_ptr<std::atomic_flag> flag0 = std::make_shared<std::atomic_flag>();
    std::shared_ptr<std::atomic_flag> flag1 = std::make_shared<std::atomic_flag>();
    ChannelsInfo info;
};

TEST_F(ChannelsInfoTest, NumberingAcrossInstruments)
{
    EXPECT_EQ(info.size(), 8);
    EXPECT_EQ(info.ninstruments(), 2);
    // Channel 6 is the second one of the second instrument: 6 - 4 = 2.
    EXPECT_EQ(info.instrumentChannel(6), 2);
    EXPECT_EQ(info.instrumentChannel(3), 3);
    EXPECT_EQ(info.instrumentChannel(11), 3); // beyond all: u - count
    EXPECT_EQ(info.firstInstrumentChannel(0), 1);
    EXPECT_EQ(info.firstInstrumentChannel(1), 5);
    // Two instruments have the indices 0 and 1; index 2 gives the channel where a third would
    // begin, 4 + 4 + 1.
    EXPECT_EQ(info.firstInstrumentChannel(2), 9);
    EXPECT_EQ(info.findChannel(second), 5);
    // Channels count from 1, which leaves 0 free to mean "not found".
    EXPECT_EQ(info.findChannel(actor::makeMailbox()), 0);
    EXPECT_EQ(info.mbox(4), first);
    EXPECT_EQ(info.mbox(5), second);
    EXPECT_EQ(info.allChannels(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(ChannelsInfoTest, MissingChannels)
{
    for (int u : {0, 9}) {
        EXPECT_THROW(info.mbox(u), ChannelException) << u;
        EXPECT_FALSE(info.hasMbox(u)) << u;
        EXPECT_THROW(info.channelInterruptor(u), OutOfRangeException) << u;
    }
    // Null instead of an exception; counted from 0, index 8 is one past the last channel, 7.
    EXPECT_EQ(info.findMbox(8), nullptr);
}

TEST_F(ChannelsInfoTest, InterruptFlagsPerInstrumentSharedByCopies)
{
    EXPECT_NE(info.channelInterruptor(4), info.channelInterruptor(5));
    EXPECT_EQ(info.channelInterruptor(1), info.channelInterruptor(4));
    ChannelsInfo copy = info;
    EXPECT_EQ(copy.channelInterruptor(7), info.channelInterruptor(7));
    EXPECT_EQ(copy.channelInterruptor(7), flag1);
}

TEST_F(ChannelsInfoTest, ClearStartsAgain)
{
    info.clear();
    EXPECT_TRUE(info.empty());
    EXPECT_EQ(info.ninstruments(), 0);
    info.add(2, second, flag1);
    EXPECT_EQ(info.allChannels(), (std::vector<int>{0, 1}));
    EXPECT_EQ(info.mbox(1), second);
}

} // namespace
