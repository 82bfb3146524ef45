/*
 * Drives the factory through its static calls and checks what it returns, keeps in its collections
 * and logs. Objects are created from a kind and a parameter map, then found again by id or by
 * matching parameters. Clearing takes an object out of its collection at once but deletes it only
 * when deferred deletes run, so tests that follow a deletion hold a QPointer and call
 * runDeferredDeletes. Ids keep growing within a process, which is why they are compared with each
 * other and not with fixed numbers.
 */
#include "schemes/i_instrument_scheme.h"

#include <QPointer>

#include "schemetestsupport.h"

namespace {

using InstrumentFactoryTest = SchemeTest;

TEST_F(InstrumentFactoryTest, RealInstrumentClassFollowsTheModuleType)
{
    const struct
    {
        ModuleTypes type;
        const char *className;
    } cases[] = {
        {ModuleTypes::VSC9, "OSCInstrument"},        {ModuleTypes::VSC8, "OSCInstrument"},
        {ModuleTypes::VSA3, "OSCInstrument"},        {ModuleTypes::VSA4, "OSCInstrument"},
        {ModuleTypes::ATT, "AttenuatorInstrument"},  {ModuleTypes::VFS6, "RefFreqSourceInstrument"},
        {ModuleTypes::VXD12, "ConverterInstrument"}, {ModuleTypes::VXD4, "ConverterInstrument"},
        {ModuleTypes::VNX8, "VNAinstrument"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.className);
        IInstrument *instr = makeModule(c.type, "SIM::1::INSTR", 2, 3);
        ASSERT_NE(instr, nullptr);
        // Qt's meta-object gives the name of the actual class, so the concrete instrument headers
        // aren't needed here. A subclass without Q_OBJECT would report its base class instead.
        EXPECT_STREQ(instr->metaObject()->className(), c.className);
        EXPECT_EQ(instr->description(), ModuleDescription(c.type, "SIM::1::INSTR", 2, 3));
        EXPECT_TRUE(InstrumentFactory::getInstruments().contains(instr));
    }
}

TEST_F(InstrumentFactoryTest, KindsWithoutInstrumentClassGiveNothing)
{
    for (int type : {0, 1, 6, 7, 13, 14, 15, 16}) {
        SCOPED_TRACE(type);
        // The second message below is the same in each pass, so without clearing, an earlier pass
        // could satisfy the check.
        log.clear();
        EXPECT_EQ(makeModule(static_cast<ModuleTypes>(type), "SIM::1::INSTR"), nullptr);
        // Two warnings are expected: one names the module type that has no class, the other the
        // factory kind, which stays 2 for every row.
        EXPECT_TRUE(log.has(LoggerMessageType::Warning, QString("Wrong ModuleType: %1").arg(type)));
        EXPECT_TRUE(log.has(LoggerMessageType::Warning, "Can't create instr for type: 2"));
    }
    log.clear();
    EXPECT_EQ(InstrumentFactory::create(FactoryInstrumentType::CalibratingInstrument), nullptr);
    EXPECT_TRUE(log.has(LoggerMessageType::Warning, "Wrong FactoryInstrumentType: 4"));
    EXPECT_TRUE(log.has(LoggerMessageType::Warning, "Can't create instr for type: 4"));
    // None of the failed attempts may leave an entry behind in the collection.
    EXPECT_TRUE(InstrumentFactory::getInstruments().isEmpty());
}

TEST_F(InstrumentFactoryTest, NoCalibratingGeneratorIsMade)
{
    QObject parent;
    // Three refusals follow, each getting further: a wrong factory kind, the right kind without a
    // module type, and the right kind with a module type that still gives no generator.
    EXPECT_EQ(InstrumentFactory::createGenerator(&parent, FactoryInstrumentType::Instrument, {}), nullptr);
    EXPECT_TRUE(log.has(LoggerMessageType::Warning, "Wrong FactoryInstrumentType: 2"));
    // Cleared between the calls so that each message is known to come from the call just before
    // it.
    log.clear();
    EXPECT_EQ(InstrumentFactory::createGenerator(&parent, FactoryInstrumentType::CalibratingInstrument, {}),
              nullptr);
    EXPECT_TRUE(
        log.has(LoggerMessageType::Warning, "ModuleType ain't set in params for calibrator creation"));
    EXPECT_TRUE(log.has(LoggerMessageType::Warning, "Can't create calibrating generator with params:"));
    log.clear();
    EXPECT_EQ(InstrumentFactory::createGenerator(&parent, FactoryInstrumentType::CalibratingInstrument,
                                                 moduleParams(ModuleTypes::RSSMB, "GPIB::1::INSTR")),
              nullptr);
    EXPECT_TRUE(log.has(LoggerMessageType::Warning, "Can't create calibrating generator with params:"));
}

TEST_F(InstrumentFactoryTest, IdsGrowPerKindAndAreNeverReused)
{
    IInstrument *a = InstrumentFactory::create(FactoryInstrumentType::Placeholder, {{"InstrumentType", 2}});
    const int first = a->instrId();
    ASSERT_TRUE(InstrumentFactory::clearInstrumentById(first));
    IInstrument *b = InstrumentFactory::create(FactoryInstrumentType::Placeholder, {{"InstrumentType", 2}});
    // The first id is free again by now, yet the counter moves on, so an old id can't come to mean
    // a different instrument.
    EXPECT_EQ(b->instrId(), first + 1);

    IChannel *chan = InstrumentFactory::createInstrChannel(
        FactoryInstrumentChannelType::PrimaryInstrumentChannel, {{"ChanNum", 3}});
    // The channel number comes from the ChanNum parameter and is 0 without it. It is independent
    // of the id, which the factory assigns.
    EXPECT_EQ(chan->chanNumber(), 3);
    IChannel *chan2 =
        InstrumentFactory::createInstrChannel(FactoryInstrumentChannelType::PrimaryInstrumentChannel);
    EXPECT_EQ(chan2->chanId(), chan->chanId() + 1);
    EXPECT_EQ(chan2->chanNumber(), 0);

    // A scheme takes one scheme id and one instrument id, for its primary placeholder.
    IInstrumentScheme *scheme =
        InstrumentFactory::createInstrScheme(FactoryInstrumentSchemeType::InstrumentScheme);
    ASSERT_NE(scheme->primaryInstrument(), nullptr);
    // With first as the starting id, b has first + 1 and the primary gets first + 2.
    EXPECT_EQ(scheme->primaryInstrument()->instrId(), b->instrId() + 1);
    EXPECT_TRUE(scheme->primaryInstrument()->isPlaceholder());
    EXPECT_TRUE(InstrumentFactory::getInstruments().contains(scheme->primaryInstrument()));
    EXPECT_EQ(scheme->primaryInstrument()->schemeId(), scheme->schemeId());
    IInstrumentScheme *bare = InstrumentFactory::createInstrScheme(
        FactoryInstrumentSchemeType::InstrumentScheme, {{"SkipPrimaryInstrCreation", true}});
    // The scheme counter moves by one per scheme, whether or not a primary is created with it.
    EXPECT_EQ(bare->schemeId(), scheme->schemeId() + 1);
    EXPECT_EQ(bare->primaryInstrument(), nullptr);
    // The list keeps the order of creation.
    EXPECT_EQ(InstrumentFactory::getInstrSchemes(), (QList<IInstrumentScheme *>{scheme, bare}));
}

TEST_F(InstrumentFactoryTest, PlaceholderNameDefaultsToItsRole)
{
    IInstrument *unnamed =
        InstrumentFactory::create(FactoryInstrumentType::Placeholder, {{"InstrumentType", 2}});
    // Without an InstrumentName both texts come from the role, but they aren't the same: only the
    // instrument name ends in "instrument".
    EXPECT_EQ(unnamed->instrName(), "Frequency transfer instrument");
    EXPECT_EQ(unnamed->displayName(), "Frequency transfer");
    EXPECT_TRUE(unnamed->description().isEmpty());
    IInstrument *named = InstrumentFactory::create(FactoryInstrumentType::Placeholder,
                                                   {{"InstrumentType", 4}, {"InstrumentName", "Bench ATT"}});
    EXPECT_EQ(named->instrName(), "Bench ATT");
    EXPECT_EQ(named->instrType(), InstrumentType::Attenuation);
}

TEST_F(InstrumentFactoryTest, LookUps)
{
    IInstrument *instr = makeModule(ModuleTypes::VXD12, "SIM::2::INSTR", 1, 1);
    EXPECT_EQ(InstrumentFactory::getInstrumentById(instr->instrId()), instr);
    log.clear();
    // -1 is treated as "no id" and answered without a message, while an id that merely doesn't
    // exist is logged at Debug level.
    EXPECT_EQ(InstrumentFactory::getInstrumentById(-1), nullptr);
    EXPECT_FALSE(log.has(LoggerMessageType::Debug, "not found!"));
    // An offset of 1000 is far above the ids given out so far, so nothing can match.
    EXPECT_EQ(InstrumentFactory::getInstrumentById(instr->instrId() + 1000), nullptr);
    EXPECT_TRUE(log.has(LoggerMessageType::Debug, "not found!"));
    EXPECT_EQ(InstrumentFactory::getChannelById(-1), nullptr);
    EXPECT_EQ(InstrumentFactory::getInstrSchemeById(12345), nullptr);

    // The address is compared without regard to case, so "sim::2::instr" finds the module made
    // with "SIM::2::INSTR".
    EXPECT_EQ(
        InstrumentFactory::checkExistingInstrument(moduleParams(ModuleTypes::VXD12, "sim::2::instr", 1, 1)),
        instr);
    // Only the first of the two trailing numbers differs, 2 instead of 1, and that is enough to
    // make it another module.
    EXPECT_EQ(
        InstrumentFactory::checkExistingInstrument(moduleParams(ModuleTypes::VXD12, "SIM::2::INSTR", 2, 1)),
        nullptr);
    // Puts an instrument created without any parameters into the collection, so that empty
    // parameters have something they could wrongly match.
    InstrumentFactory::create(FactoryInstrumentType::PrimaryPlaceholder);
    EXPECT_EQ(InstrumentFactory::checkExistingInstrument({}), nullptr);
}

TEST_F(InstrumentFactoryTest, ReleasedObjectsGoWhenTheEventLoopTurns)
{
    QPointer<IInstrument> instr = makeModule(ModuleTypes::VXD12, "SIM::2::INSTR");
    QPointer<IChannel> chan =
        InstrumentFactory::createInstrChannel(FactoryInstrumentChannelType::PrimaryInstrumentChannel);
    // Clearing only takes the objects out of the collections. Both pointers are still valid right
    // after it and become null once the deferred deletes have run.
    ASSERT_TRUE(InstrumentFactory::clearInstrument(instr));
    ASSERT_TRUE(InstrumentFactory::clearChannelById(chan->chanId()));
    EXPECT_FALSE(InstrumentFactory::getInstruments().contains(instr));
    EXPECT_FALSE(InstrumentFactory::getChannels().contains(chan));
    EXPECT_FALSE(instr.isNull());
    EXPECT_FALSE(chan.isNull());
    runDeferredDeletes();
    EXPECT_TRUE(instr.isNull());
    EXPECT_TRUE(chan.isNull());
}

TEST_F(InstrumentFactoryTest, ReleasingUnknownOrNullObjects)
{
    EXPECT_FALSE(InstrumentFactory::clearInstrument(nullptr));
    EXPECT_TRUE(log.has(LoggerMessageType::Critical, "Can't clear an empty instrument!"));
    EXPECT_FALSE(InstrumentFactory::clearInstrumentById(424242));
    EXPECT_TRUE(log.has(LoggerMessageType::Critical, "Can't find instrument by id: 424242"));
    EXPECT_FALSE(InstrumentFactory::clearSchemeById(424242));
    EXPECT_TRUE(log.has(LoggerMessageType::Critical, "Can't find instrumentScheme by id: 424242"));

    IInstrument *stray = makeModule(ModuleTypes::VXD12, "SIM::2::INSTR");
    QPointer<IInstrument> watch = stray;
    ASSERT_TRUE(InstrumentFactory::clearInstrument(stray));
    // The second call may still use stray because its deletion is only pending. Running the
    // deferred deletes between the two calls would leave the pointer dangling.
    EXPECT_TRUE(InstrumentFactory::clearInstrument(stray));
    // Clearing an instrument that is no longer in the collection counts as success and gives a
    // warning, whereas a null pointer or an unknown id fails.
    EXPECT_TRUE(log.has(LoggerMessageType::Warning, "is not present in the instrument collection!"));
    runDeferredDeletes();
    EXPECT_TRUE(watch.isNull());
}

TEST_F(InstrumentFactoryTest, ReleasingASchemeReleasesItsPrimary)
{
    IInstrumentScheme *scheme =
        InstrumentFactory::createInstrScheme(FactoryInstrumentSchemeType::InstrumentScheme);
    // Taken before the scheme is cleared, since the primary is reached through the scheme. The
    // QPointer then shows when the primary is gone.
    QPointer<IPrimaryInstrument> primary = scheme->primaryInstrument();
    ASSERT_TRUE(InstrumentFactory::clearSchemeById(scheme->schemeId()));
    EXPECT_TRUE(InstrumentFactory::getInstrSchemes().isEmpty());
    EXPECT_FALSE(InstrumentFactory::getInstruments().contains(primary.data()));
    runDeferredDeletes();
    EXPECT_TRUE(primary.isNull());

    IInstrumentScheme *bare = InstrumentFactory::createInstrScheme(
        FactoryInstrumentSchemeType::InstrumentScheme, {{"SkipPrimaryInstrCreation", true}});
    // A scheme without a primary has nothing more to release, and that must not count as a
    // failure.
    EXPECT_TRUE(InstrumentFactory::clearInstrScheme(bare));
}

// The close releases the instruments first and the schemes later (when the start page goes):
// each scheme then reported its primary as missing, twice on the terminal.
TEST_F(InstrumentFactoryTest, SchemesReleasedAfterTheirInstrumentsWarnOfNothing)
{
    IInstrumentScheme *scheme =
        InstrumentFactory::createInstrScheme(FactoryInstrumentSchemeType::InstrumentScheme);
    ASSERT_NE(scheme->primaryInstrument(), nullptr);
    // This order is the point of the test: the primary has already left the collection when its
    // scheme is cleared. Deferred deletes haven't been run in between.
    InstrumentFactory::clearInstruments();
    // Only messages logged while the schemes are being cleared matter below.
    log.clear();
    InstrumentFactory::clearSchemes();
    EXPECT_FALSE(log.has(LoggerMessageType::Critical, "Can't find instrument"));
    EXPECT_FALSE(log.has(LoggerMessageType::Warning, "Not managed to properly clear primaryInstr"));
    EXPECT_TRUE(InstrumentFactory::getInstrSchemes().isEmpty());
    runDeferredDeletes();
}

} // namespace
