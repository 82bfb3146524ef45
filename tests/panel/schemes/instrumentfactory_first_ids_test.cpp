/*
 * Checks that the factory numbers instruments, channels and schemes separately, each from 1, and
 * doesn't hand out a cleared id again.
 */
#include "schemes/i_instrument_scheme.h"

#include "schemetestsupport.h"

namespace {

// Runs alone in its process: the factory's counters start there.
TEST(InstrumentFactoryFirstIdsTest, EachKindCountsFromOne)
{
    IInstrument *instr =
        InstrumentFactory::create(FactoryInstrumentType::Placeholder, {{"InstrumentType", 2}});
    IChannel *chan =
        InstrumentFactory::createInstrChannel(FactoryInstrumentChannelType::PrimaryInstrumentChannel);
    // Without this flag the scheme would create a primary instrument with id 2, and the last
    // placeholder below would get 3.
    IInstrumentScheme *scheme = InstrumentFactory::createInstrScheme(
        FactoryInstrumentSchemeType::InstrumentScheme, {{"SkipPrimaryInstrCreation", true}});
    EXPECT_EQ(instr->instrId(), 1);
    EXPECT_EQ(chan->chanId(), 1);
    EXPECT_EQ(scheme->schemeId(), 1);

    ASSERT_TRUE(InstrumentFactory::clearInstrumentById(1));
    EXPECT_EQ(InstrumentFactory::create(FactoryInstrumentType::Placeholder)->instrId(), 2);
    InstrumentFactory::clearSchemes();
    InstrumentFactory::clearInstruments();
    InstrumentFactory::clearChannels();
    runDeferredDeletes();
}

} // namespace
