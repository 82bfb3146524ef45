/*
 * Checks instruments that head a scheme: digitizers with two channels, a network analyser with
 * none, and the placeholder that stands in for a primary read from a file. The tests follow the
 * channels from creation through saving and restoring to their handover from a placeholder to the
 * real digitizer. Along the way they check that scheme ids and change flags pass between primary,
 * channels and modules. Channels start empty and receive placeholders only by init or by a
 * restore, so the order of these calls matters.
 */
#include "schemes/instrumentplaceholderwidget.h"
#include "schemes/oscinstrument.h"
#include "schemes/primaryplaceholderinstrument.h"

#include "schemetestsupport.h"

namespace {

// Fixture with helpers for the two starting points used most: an empty primary placeholder and a
// saved digitizer.
class PrimaryInstrumentTest : public SchemeTest
{
protected:
    IPrimaryInstrument *makePrimaryPlaceholder(const QHash<QString, QVariant> &params = {})
    {
        // The factory returns the general instrument type; the cast gives nullptr if the created
        // object is not a primary.
        return qobject_cast<IPrimaryInstrument *>(
            InstrumentFactory::create(FactoryInstrumentType::PrimaryPlaceholder, params));
    }

    // A digitizer with a converter on channel 0, as a saved file holds it.
    QHash<QString, QVariant> savedDigitizerWithConverter()
    {
        IPrimaryInstrument *digitizer = makeDigitizer("SIM::1::INSTR");
        // init puts a placeholder on the channel, and the next line needs it as the instrument to
        // replace. Channel 1 is left without init, so it is empty when the digitizer is saved.
        digitizer->connectedChannel(0)->init();
        IInstrument *placeholder = digitizer->connectedChannel(0)->chanInstruments().value(0);
        digitizer->connectedChannel(0)->replaceInstrument(makeModule(ModuleTypes::VXD12, "SIM::2::INSTR"),
                                                          placeholder, -1);
        return digitizer->serialize();
    }
};

TEST_F(PrimaryInstrumentTest, DigitizerHasTwoChannelsAndJoinsAScheme)
{
    IPrimaryInstrument *digitizer = makeDigitizer();
    EXPECT_EQ(digitizer->instrType(), InstrumentType::Primary);
    EXPECT_EQ(digitizer->channels().keys(), (QList<int>{0, 1}));
    EXPECT_EQ(digitizer->connectedChannel(1)->primaryInstr(), digitizer);
    // A new digitizer belongs to no scheme, which makes it spare and placeable. Setting a scheme
    // id ends both.
    EXPECT_EQ(digitizer->schemeId(), -1);
    EXPECT_TRUE(digitizer->isSpare());
    EXPECT_TRUE(digitizer->isPlaceableOnScheme());
    EXPECT_TRUE(digitizer->connectedChannel(0)->chanInstruments().isEmpty());

    // The flag is cleared first, so that the check at the end proves that setSchemeId raised it.
    digitizer->setChanged(false);
    digitizer->setSchemeId(2);
    EXPECT_FALSE(digitizer->isSpare());
    EXPECT_FALSE(digitizer->isPlaceableOnScheme());
    EXPECT_EQ(digitizer->connectedChannel(0)->schemeId(), 2);
    EXPECT_EQ(digitizer->connectedChannel(1)->schemeId(), 2);
    EXPECT_TRUE(digitizer->isChanged());
}

// The flag travels both ways: connecting a module marks the primary as changed, and clearing the
// primary clears the channel and the module on it.
TEST_F(PrimaryInstrumentTest, ChangeOfAModuleOnAChannelReachesThePrimary)
{
    IPrimaryInstrument *digitizer = makeDigitizer();
    digitizer->setChanged(false);
    IInstrument *conv = makeModule(ModuleTypes::VXD12, "SIM::2::INSTR");
    ASSERT_TRUE(digitizer->connectedChannel(1)->connectInstrumentToChan(0, conv));
    EXPECT_TRUE(digitizer->isChanged());
    digitizer->setChanged(false);
    EXPECT_FALSE(conv->isChanged());
    EXPECT_FALSE(digitizer->connectedChannel(1)->isChanged());
}

// Having no channels is valid for a primary. The saved map then lacks ChannelsData altogether, and
// restoring accepts this and creates none.
TEST_F(PrimaryInstrumentTest, NetworkAnalyserHasNoChannelsAndRestoresWithoutChannels)
{
    IPrimaryInstrument *vna =
        qobject_cast<IPrimaryInstrument *>(makeModule(ModuleTypes::VNX8, "SIM::9::INSTR"));
    ASSERT_NE(vna, nullptr);
    EXPECT_EQ(vna->instrType(), InstrumentType::Primary);
    EXPECT_EQ(vna->numChans(), 0);
    const auto map = vna->serialize();
    EXPECT_FALSE(map.contains("ChannelsData"));
    EXPECT_EQ(map.value("InstrumentName").toString(), "VNX-8");

    IPrimaryInstrument *placeholder = makePrimaryPlaceholder();
    ASSERT_TRUE(placeholder->deserialize(map));
    EXPECT_EQ(placeholder->numChans(), 0);
    EXPECT_EQ(placeholder->description(), vna->description());
    EXPECT_TRUE(placeholder->isPlaceholder());
}

// Without a path the saved form is empty, for a placeholder and for a real digitizer alike.
TEST_F(PrimaryInstrumentTest, PrimaryWithoutPathSavesNothing)
{
    EXPECT_TRUE(makePrimaryPlaceholder()->serialize().isEmpty());
    EXPECT_TRUE(makeDigitizer("")->serialize().isEmpty());
}

TEST_F(PrimaryInstrumentTest, SavedFormHoldsOnlyChannelsWithSaveableModules)
{
    const auto map = savedDigitizerWithConverter();
    const auto channels = map.value("ChannelsData").toHash();
    EXPECT_EQ(channels.value("NumberOfChans").toInt(), 2);
    // One entry is the count and the other is channel 0. The count stays 2 although channel 1 has
    // nothing to save, which lets a restore create the missing one.
    ASSERT_EQ(channels.size(), 2);
    QString chanKey;
    // The channel's key contains an id given at run time, so it is searched for and only its
    // beginning is compared.
    for (const QString &key : channels.keys())
        if (key != "NumberOfChans")
            chanKey = key;
    EXPECT_TRUE(chanKey.startsWith("Channel(m_chanNum: 0, m_id: "));
    // The channel number is also stored inside the entry.
    EXPECT_EQ(channels.value(chanKey).toHash().value("ChanNumber").toInt(), 0);
    EXPECT_EQ(map.value("InstrumentType").toInt(), 1);
}

// The saved data counts two channels but holds only channel 0. Channel 0 comes back with a
// placeholder describing the converter, and channel 1 is created with an empty placeholder.
TEST_F(PrimaryInstrumentTest, MissingChannelsBelowTheCountComeBackEmptyWithPlaceholders)
{
    const auto saved = savedDigitizerWithConverter();
    IPrimaryInstrument *restored = makePrimaryPlaceholder();
    // Set before the restore to show at the end that reading saved data leaves the primary
    // unchanged.
    restored->setChanged(true);
    ASSERT_TRUE(restored->deserialize(saved));
    ASSERT_EQ(restored->channels().keys(), (QList<int>{0, 1}));

    const auto chan0 = restored->connectedChannel(0)->chanInstruments();
    ASSERT_EQ(chan0.size(), 1);
    EXPECT_TRUE(chan0.at(0)->isPlaceholder());
    EXPECT_EQ(chan0.at(0)->description(), ModuleDescription(ModuleTypes::VXD12, "SIM::2::INSTR", 1, 1));
    // The placeholder also remembers which primary channel the converter stood on, not just which
    // module it was.
    EXPECT_EQ(chan0.at(0)->instrPlacementData().chans().value(0).primaryChanNum, 0);

    const auto chan1 = restored->connectedChannel(1)->chanInstruments();
    ASSERT_EQ(chan1.size(), 1);
    EXPECT_TRUE(chan1.at(0)->isPlaceholder());
    EXPECT_TRUE(chan1.at(0)->description().isEmpty());
    EXPECT_EQ(restored->connectedChannel(1)->primaryInstr(), restored);
    EXPECT_FALSE(restored->isChanged());
}

TEST_F(PrimaryInstrumentTest, BadCountsAndChannelNumbersAreRefusedAtOnce)
{
    // A valid channel, so the row without a count can fail for the missing count only.
    const QHash<QString, QVariant> chan0{{"ChanNumber", 0},
                                         {"ChannelInstruments", QHash<QString, QVariant>()}};
    const struct
    {
        const char *what;
        QHash<QString, QVariant> channelsData;
        const char *message;
    } cases[] = {
        {"no count", {{"c", chan0}}, "NumberOfChans for primaryInstr is unknown or invalid"},
        {"negative count", {{"NumberOfChans", -1}}, "NumberOfChans for primaryInstr is unknown or invalid"},
        {"text count", {{"NumberOfChans", "two"}}, "NumberOfChans for primaryInstr is unknown or invalid"},
        {"count 17", {{"NumberOfChans", 17}}, "NumberOfChans for primaryInstr is unknown or invalid"},
        {"count 2e9", {{"NumberOfChans", 2e9}}, "NumberOfChans for primaryInstr is unknown or invalid"},
        {"no channel number",
         {{"NumberOfChans", 2}, {"c", QHash<QString, QVariant>{{"ChannelInstruments", 1}}}},
         "Can't deserialize chanNum from chanData:"},
        {"channel 16",
         {{"NumberOfChans", 2}, {"c", QHash<QString, QVariant>{{"ChanNumber", 16}}}},
         "Can't deserialize chanNum from chanData:"},
        {"channel 2e9",
         {{"NumberOfChans", 2}, {"c", QHash<QString, QVariant>{{"ChanNumber", 2e9}}}},
         "Can't deserialize chanNum from chanData:"},
    };
    // Bad data must be refused before anything is built: the primary ends with no channels, and
    // the factory holds as many as before the call. Count 17 is just over the limit and channel 16
    // just past the last number, 15. The value 2e9 still fits an int, so a plain conversion check
    // would let it through.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        IPrimaryInstrument *primary = makePrimaryPlaceholder();
        const int channelsBefore = InstrumentFactory::getChannels().size();
        EXPECT_FALSE(primary->deserialize({{"ChannelsData", c.channelsData}}));
        EXPECT_TRUE(log.has(LoggerMessageType::Critical, c.message));
        EXPECT_EQ(primary->numChans(), 0);
        EXPECT_EQ(InstrumentFactory::getChannels().size(), channelsBefore);
    }
}

TEST_F(PrimaryInstrumentTest, SixteenChannelsAreTheMostAFileMayAskFor)
{
    IPrimaryInstrument *primary = makePrimaryPlaceholder();
    // No channel is described, only counted, so all sixteen are created from the count alone.
    ASSERT_TRUE(primary->deserialize({{"ChannelsData", QHash<QString, QVariant>{{"NumberOfChans", 16}}}}));
    EXPECT_EQ(primary->numChans(), 16);
}

TEST_F(PrimaryInstrumentTest, RestoringAgainEmptiesTheChannelAndRemovesItsTiles)
{
    const auto saved = savedDigitizerWithConverter();
    IPrimaryInstrument *restored = makePrimaryPlaceholder();
    ASSERT_TRUE(restored->deserialize(saved));
    IInstrument *first = restored->connectedChannel(0)->chanInstruments().value(0);
    // The old placeholder is given a tile first, so that the second restore has to cope with a
    // widget as well as the instrument.
    ASSERT_TRUE(first->setupInstrumentWidgets());
    ASSERT_TRUE(restored->deserialize(saved));
    // The placeholder that had a tile was released and a fresh one took its place.
    EXPECT_FALSE(InstrumentFactory::getInstruments().contains(first));
    const auto instruments = restored->connectedChannel(0)->chanInstruments();
    ASSERT_EQ(instruments.size(), 1);
    EXPECT_NE(instruments.at(0), first);
    EXPECT_EQ(instruments.at(0)->description(), ModuleDescription(ModuleTypes::VXD12, "SIM::2::INSTR", 1, 1));
}

// Runs through the answers of getChannelsFromOtherPrimaryInstr: refusal for null and for a source
// without channels, true without a handover for another kind of module, and the real handover
// last.
TEST_F(PrimaryInstrumentTest, TakingChannelsFromAnotherPrimary)
{
    IPrimaryInstrument *digitizer = makeDigitizer("SIM::1::INSTR");
    IPrimaryInstrument *restored = makePrimaryPlaceholder(moduleParams(ModuleTypes::VSA3, "sim::1::instr"));
    ASSERT_TRUE(restored->deserialize(savedDigitizerWithConverter()));
    // Kept from before the handover, so both primaries can be compared with it afterwards.
    const auto restoredChannels = restored->channels();

    EXPECT_FALSE(digitizer->getChannelsFromOtherPrimaryInstr(nullptr));
    EXPECT_TRUE(log.has(LoggerMessageType::Critical, "otherPrimary is nullptr!"));

    IPrimaryInstrument *otherKind = makePrimaryPlaceholder(moduleParams(ModuleTypes::VNX8, "SIM::9::INSTR"));
    // A different kind is not an error, so the answer is true with a note in the log. Callers
    // cannot conclude from true that channels were taken.
    EXPECT_TRUE(digitizer->getChannelsFromOtherPrimaryInstr(otherKind));
    EXPECT_TRUE(log.has(LoggerMessageType::Info, "module types are different!"));

    // Cleared so that the missing message two checks below refers to this call only.
    log.clear();
    IPrimaryInstrument *emptyPlaceholder =
        makePrimaryPlaceholder(moduleParams(ModuleTypes::VSA3, "SIM::3::INSTR"));
    // A placeholder without channels is refused quietly, while a real digitizer without channels
    // is refused with a critical message.
    EXPECT_FALSE(digitizer->getChannelsFromOtherPrimaryInstr(emptyPlaceholder));
    EXPECT_FALSE(log.has(LoggerMessageType::Critical, "it has no channels!"));
    IPrimaryInstrument *emptyReal = makeDigitizer("SIM::4::INSTR");
    emptyReal->clearChannels();
    EXPECT_FALSE(digitizer->getChannelsFromOtherPrimaryInstr(emptyReal));
    EXPECT_TRUE(log.has(LoggerMessageType::Critical, "it has no channels!"));

    digitizer->setChanged(false);
    EXPECT_TRUE(digitizer->getChannelsFromOtherPrimaryInstr(restored));
    EXPECT_EQ(digitizer->channels(), restoredChannels);
    // The source still lists the channels after the handover, so for now both primaries refer to
    // the same ones.
    EXPECT_EQ(restored->channels(), restoredChannels);
    EXPECT_TRUE(digitizer->isChanged());
}

TEST_F(PrimaryInstrumentTest, InitializationListHoldsEachRealModuleOnceAfterThePrimary)
{
    IPrimaryInstrument *digitizer = makeDigitizer();
    IChannel *chan0 = digitizer->connectedChannel(0);
    IChannel *chan1 = digitizer->connectedChannel(1);
    chan0->init();
    chan1->init();
    IInstrument *conv = makeModule(ModuleTypes::VXD12, "SIM::2::INSTR");
    IInstrument *att = makeModule(ModuleTypes::ATT, "SIM::3::INSTR");
    ASSERT_TRUE(chan0->replaceInstrument(conv, chan0->chanInstruments().value(0), -1));
    // The attenuator joins the converter on channel 0 and is also connected to channel 1 below. It
    // must appear once in the list, at its first place, after the converter.
    ASSERT_TRUE(chan0->connectInstrumentToChan(0, att));
    ASSERT_TRUE(chan1->connectInstrumentToChan(1, att));
    // The placeholder that init put on channel 1 is still there but is left out, as is a primary
    // that is itself a placeholder in the check below.
    EXPECT_EQ(digitizer->getInitializationList(), (QList<IInstrument *>{digitizer, conv, att}));

    IPrimaryInstrument *placeholder = makePrimaryPlaceholder();
    EXPECT_TRUE(placeholder->getInitializationList().isEmpty());
}

TEST_F(PrimaryInstrumentTest, PrimaryPlaceholderTile)
{
    IPrimaryInstrument *placeholder = makePrimaryPlaceholder();
    EXPECT_EQ(placeholder->displayName(), "Primary");
    EXPECT_EQ(placeholder->instrName(), "Primary");
    ASSERT_TRUE(placeholder->setupInstrumentWidgets());
    auto *tile = qobject_cast<InstrumentPlaceholderWidget *>(placeholder->instrWidget(0));
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->instrumentAddress(), "primary instrument from list");
    EXPECT_TRUE(tile->iconPath().endsWith("/control/primary_placeholder.svg"));
    EXPECT_TRUE(tile->isPrimary());
    // The placeholder has one tile for the whole instrument, so even channel 7, which does not
    // exist, gives the id of that tile.
    EXPECT_EQ(placeholder->getChanWidgetId(7), tile->widgetId());

    // A repeated call succeeds, and keeps the existing tile instead of making a second.
    ASSERT_TRUE(placeholder->setupInstrumentWidgets());
    EXPECT_TRUE(log.has(LoggerMessageType::Info, "already has a widget - skipping widget creation"));
    EXPECT_EQ(placeholder->instrWidget(0), tile);

    placeholder->setSchemeId(4);
    EXPECT_EQ(tile->schemeId(), 4);
    QWidget plain;
    // Only a tile widget is accepted. Passing nullptr is allowed and detaches the tile, after
    // which the widget id is -1.
    EXPECT_FALSE(placeholder->setInstrWidget(&plain, 0));
    EXPECT_TRUE(placeholder->setInstrWidget(nullptr, 0));
    EXPECT_EQ(placeholder->getChanWidgetId(0), -1);
}

TEST_F(PrimaryInstrumentTest, DigitizerOfAWrongKindKeepsUnknownRoleAndItsChannels)
{
    // An attenuator kind does not belong in a digitizer. The constructor reports it and leaves the
    // role Unknown, but still creates both channels.
    OSCInstrument wrong(ModuleDescription(ModuleTypes::ATT, "SIM::1::INSTR", 1, 1), 999);
    EXPECT_EQ(wrong.instrType(), InstrumentType::Unknown);
    EXPECT_EQ(wrong.numChans(), 2);
    EXPECT_TRUE(log.has(LoggerMessageType::Critical, "Module type is unknown or wrong!"));
    // The object lives on the stack, so its channels are removed while it still exists.
    wrong.clearChannels();
}

TEST_F(PrimaryInstrumentTest, InitChannelsSkipsAMissingChannel)
{
    auto *osc = qobject_cast<OSCInstrument *>(makeDigitizer());
    osc->clearChannels();
    // A count of 1 leaves the digitizer with channel 0 only, one fewer than it normally has.
    ASSERT_TRUE(osc->deserialize({{"ChannelsData", QHash<QString, QVariant>{{"NumberOfChans", 1}}}}));
    ASSERT_EQ(osc->numChans(), 1);
    // The missing channel 1 is reported and skipped, and channel 0 ends with a single instrument.
    osc->initChannels();
    EXPECT_TRUE(log.has(LoggerMessageType::Critical, "Chan: 1 is missing"));
    EXPECT_EQ(osc->connectedChannel(0)->chanInstruments().size(), 1);

    // Brings the digitizer back to both channels. A further call finds them in place and only logs
    // that it skips the creation.
    osc->createChannels();
    EXPECT_EQ(osc->channels().keys(), (QList<int>{0, 1}));
    osc->createChannels();
    EXPECT_TRUE(log.has(LoggerMessageType::Info, "skipping new chans creation"));
}

} // namespace
