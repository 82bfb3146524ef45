/*
 * Exercises single instruments through the IInstrument interface: connecting and releasing
 * channels, the placement record, saving and restoring, and the tiles that stand for channels. The
 * base fixture makes one digitizer and borrows its first two channels, which tests connect to
 * modules or placeholders. Connections are checked both live, through connectedChannel, and as
 * recorded, through instrPlacementData, because the two can differ for a placeholder. The shared
 * log tells apart outcomes that return the same value. A second fixture adds an attenuator with
 * both its tiles for tests that exchange channels.
 */
#include "schemes/attenuatorinstrument.h"
#include "schemes/converterinstrument.h"
#include "schemes/instrumentplaceholderwidget.h"
#include "schemes/placeholderinstrument.h"
#include "schemes/reffreqsourceinstrument.h"

#include "schemetestsupport.h"

namespace {

class InstrumentTest : public SchemeTest
{
protected:
    void SetUp() override
    {
        digitizer = makeDigitizer();
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use the
        // digitizer and both channels without checking them again.
        ASSERT_NE(digitizer, nullptr);
        chan0 = digitizer->connectedChannel(0);
        chan1 = digitizer->connectedChannel(1);
        ASSERT_TRUE(chan0 && chan1);
    }

    IPrimaryInstrument *digitizer = nullptr;
    IChannel *chan0 = nullptr;
    IChannel *chan1 = nullptr;
};

TEST_F(InstrumentTest, ChannelNumberOutOfRangeChangesNothing)
{
    IInstrument *att = makeModule(ModuleTypes::ATT, "SIM::2::INSTR");
    // An attenuator has channels 0 and 1, so 2 is the first number above the range and -1 the
    // first below it.
    EXPECT_FALSE(att->connectToChannel(2, chan0));
    EXPECT_FALSE(att->disconnectChannel(-1));
    // One message from each of the two refused calls. The count is taken before
    // connectedChannel(2), so anything that look-up might log stays out of it.
    EXPECT_EQ(log.count(LoggerMessageType::Critical, "doesn't have chan with num:"), 2);
    EXPECT_EQ(att->connectedChannel(2), nullptr);
    EXPECT_TRUE(att->instrPlacementData().isEmpty());
    EXPECT_FALSE(att->isChanged());
}

TEST_F(InstrumentTest, RealModulesRecordPlacementAndPlaceholdersNever)
{
    const struct
    {
        const char *what;
        // Both instruments are created while the table is filled, so they exist side by side
        // during the whole loop.
        IInstrument *instr;
        bool recordsPlacement;
    } cases[] = {
        {"converter", makeModule(ModuleTypes::VXD12, "SIM::2::INSTR"), true},
        {"placeholder",
         InstrumentFactory::create(FactoryInstrumentType::Placeholder, {{"InstrumentType", 2}}), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // chan1 is used on instrument channel 0 so that the two numbers differ: the record must
        // then hold primary channel 1 under key 0, and mixing them up would show.
        ASSERT_TRUE(c.instr->connectToChannel(0, chan1));
        EXPECT_TRUE(c.instr->isChanged());
        EXPECT_EQ(c.instr->connectedChannel(0), chan1);
        EXPECT_EQ(c.instr->connectedChanNum(chan1), 0);
        const auto placements = c.instr->instrPlacementData().chans();
        // A placeholder reports the live connection just as a module does, but gets no entry for
        // it in its record.
        EXPECT_EQ(placements.contains(0), c.recordsPlacement);
        if (c.recordsPlacement) {
            EXPECT_EQ(placements.value(0).primaryChanNum, 1);
            EXPECT_EQ(placements.value(0).primaryDescription, digitizer->description());
        }
        // Reset here so that the next isChanged() shows the effect of the disconnect alone, not
        // what is left from the connect.
        c.instr->setChanged(false);
        ASSERT_TRUE(c.instr->disconnectChannel(0));
        EXPECT_TRUE(c.instr->isChanged());
        EXPECT_EQ(c.instr->connectedChannel(0), nullptr);
        EXPECT_TRUE(c.instr->instrPlacementData().isEmpty());
    }
}

TEST_F(InstrumentTest, RestoredPlaceholderKeepsItsRecordAndAnswersForEveryRecordedChannel)
{
    IInstrument *placeholder =
        InstrumentFactory::create(FactoryInstrumentType::Placeholder, {{"InstrumentType", 4}});
    InstrumentPlacementData record;
    // The record goes through serialize and deserialize first, so the placeholder is restored from
    // data that has already made a round trip.
    ASSERT_TRUE(record.deserialize(
        InstrumentPlacementData(
            QMap<int, ChanPlacementData>{{0, ChanPlacementData(0, 0, digitizer->description())},
                                         {1, ChanPlacementData(1, 1, digitizer->description())}})
            .serialize()));
    ASSERT_TRUE(placeholder->deserialize({{"InstrumentPlacementData", record.serialize()}}));
    ASSERT_TRUE(placeholder->connectToChannel(0, chan0));
    // Only channel 0 was connected, yet channel 1 answers with the same chan0, because the
    // restored record lists both channels.
    EXPECT_EQ(placeholder->connectedChannel(1), chan0);
    ASSERT_TRUE(placeholder->disconnectChannel(0));
    // Disconnecting leaves both restored entries in place, unlike a real module, whose entry goes
    // with the connection.
    EXPECT_EQ(placeholder->instrPlacementData().chans().size(), 2);
}

TEST_F(InstrumentTest, NullChannelDisconnectsAndUnknownChannelsAreReported)
{
    IInstrument *conv = makeModule(ModuleTypes::VXD4, "SIM::2::INSTR");
    ASSERT_TRUE(conv->connectToChannel(0, chan0));
    // Connecting a null channel is a request to disconnect. It succeeds and logs the same kind of
    // message as a release.
    EXPECT_TRUE(conv->connectToChannel(0, nullptr));
    EXPECT_EQ(conv->connectedChannel(0), nullptr);
    EXPECT_TRUE(log.has(LoggerMessageType::Info, "Disconnected instrumentChanNum: 0"));

    conv->setChanged(false);
    // Releasing a channel that is already free still returns true and sets the changed flag; only
    // the log message tells it from a real disconnect.
    EXPECT_TRUE(conv->disconnectChannel(0));
    EXPECT_TRUE(conv->isChanged());
    EXPECT_TRUE(log.has(LoggerMessageType::Info, "Couldn't disconnect instrumentChanNum: 0"));

    // Both failures are negative, so neither can be taken for a channel number: -2 for a null
    // channel, -3 for a channel that isn't connected to this instrument.
    EXPECT_EQ(conv->connectedChanNum(nullptr), -2);
    EXPECT_EQ(conv->connectedChanNum(chan1), -3);
}

TEST_F(InstrumentTest, SpareAndPlaceableFollowConnections)
{
    IInstrument *att = makeModule(ModuleTypes::ATT, "SIM::2::INSTR");
    IInstrument *placeholder =
        InstrumentFactory::create(FactoryInstrumentType::Placeholder, {{"InstrumentType", 2}});
    EXPECT_TRUE(att->hasSpareChannels());
    EXPECT_TRUE(att->isPlaceableOnScheme());
    // Having free channels doesn't make a module spare: with nothing connected, the attenuator
    // answers false and the placeholder true.
    EXPECT_FALSE(att->isSpare());
    EXPECT_TRUE(placeholder->isSpare());
    EXPECT_FALSE(placeholder->isPlaceableOnScheme());

    att->connectToChannel(0, chan0);
    // One of two channels is taken, so one is still free. Only the second connection uses up the
    // spare channels and makes the module no longer placeable.
    EXPECT_TRUE(att->hasSpareChannels());
    att->connectToChannel(1, chan1);
    EXPECT_FALSE(att->hasSpareChannels());
    EXPECT_FALSE(att->isPlaceableOnScheme());
    placeholder->connectToChannel(0, chan0);
    EXPECT_FALSE(placeholder->isSpare());
}

TEST_F(InstrumentTest, SaveableOnlyWithModulePath)
{
    EXPECT_FALSE(makeModule(ModuleTypes::VXD12, "")->isSaveable());
    EXPECT_TRUE(makeModule(ModuleTypes::VXD12, "SIM::2::INSTR")->isSaveable());
    EXPECT_FALSE(digitizer->description().isEmpty());
}

TEST_F(InstrumentTest, ConcreteModulesTakeRoleAndChannelsFromTheirKind)
{
    const struct
    {
        ModuleTypes kind;
        // Used only to label a failing row; the instrument itself is made from kind.
        int factoryKind;
        InstrumentType role;
        int chans;
    } cases[] = {
        {ModuleTypes::ATT, 8, InstrumentType::Attenuation, 2},
        {ModuleTypes::VFS6, 9, InstrumentType::ReferenceFrequencySource, 2},
        {ModuleTypes::VXD12, 10, InstrumentType::FrequencyTransfer, 1},
        {ModuleTypes::VXD4, 11, InstrumentType::FrequencyTransfer, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.factoryKind);
        IInstrument *instr = makeModule(c.kind, "SIM::5::INSTR");
        ASSERT_NE(instr, nullptr);
        EXPECT_EQ(instr->instrType(), c.role);
        EXPECT_EQ(instr->numChans(), c.chans);
        EXPECT_FALSE(instr->isPlaceholder());
        EXPECT_EQ(instr->displayName(), moduleTypeToDisplayString(c.kind));
        // A real module uses one text for both names, whereas a placeholder may have a name that
        // differs from its display name.
        EXPECT_EQ(instr->instrName(), instr->displayName());
    }
}

TEST_F(InstrumentTest, ModuleOfWrongKindHasUnknownRoleAndOneChannel)
{
    // The factory would choose RefFreqSourceInstrument for VFS6, so this mismatch is reached by
    // constructing the class directly.
    AttenuatorInstrument att(ModuleDescription(ModuleTypes::VFS6, "SIM::3::INSTR", 1, 1), 1000);
    EXPECT_EQ(att.instrType(), InstrumentType::Unknown);
    // Falls back to one channel, although attenuators and VFS6 modules have two each when class
    // and kind agree.
    EXPECT_EQ(att.numChans(), 1);
    // Exactly one message, even though both the role and the channel count have been asked for by
    // now.
    EXPECT_EQ(log.count(LoggerMessageType::Critical, "Module type is unknown or wrong!"), 1);
}

TEST_F(InstrumentTest, PlaceholderSavesOnlyWithModulePath)
{
    IInstrument *empty =
        InstrumentFactory::create(FactoryInstrumentType::Placeholder, {{"InstrumentType", 2}});
    EXPECT_TRUE(empty->serialize().isEmpty());

    auto params = moduleParams(ModuleTypes::VXD12, "SIM::2::INSTR");
    params.insert("InstrumentType", 2);
    IInstrument *keeping = InstrumentFactory::create(FactoryInstrumentType::Placeholder, params);
    const auto map = keeping->serialize();
    // Compared as sets, so the order of the keys doesn't matter but a missing or additional key
    // fails.
    EXPECT_EQ(
        QSet<QString>(map.keyBegin(), map.keyEnd()),
        (QSet<QString>{"ModuleDescription", "InstrumentType", "InstrumentName", "InstrumentPlacementData"}));
    // With nothing connected the record is still written, as an empty hash under its key rather
    // than left out.
    EXPECT_EQ(map.value("InstrumentPlacementData").toHash(),
              (QHash<QString, QVariant>{{"ConnectedChansData", QHash<QString, QVariant>()}}));
}

TEST_F(InstrumentTest, RestoringPlaceholderIgnoresUnknownKeysAndClearsChanged)
{
    IInstrument *conv = makeModule(ModuleTypes::VXD12, "SIM::2::INSTR");
    conv->connectToChannel(0, chan0);
    IInstrument *placeholder =
        InstrumentFactory::create(FactoryInstrumentType::Placeholder, {{"InstrumentType", 2}});
    // Set on purpose, so that the false seen after the restore must come from deserialize.
    placeholder->setChanged(true);
    // Drops the messages of the set-up steps, so the check for "Extra" sees only what follows.
    log.clear();
    auto saved = conv->serialize();
    saved.insert("Extra", 5);
    ASSERT_TRUE(placeholder->deserialize(saved));
    EXPECT_FALSE(placeholder->isChanged());
    // The placeholder takes over the converter's module description but keeps showing the name of
    // its role, not that of the module.
    EXPECT_EQ(placeholder->description(), conv->description());
    EXPECT_EQ(placeholder->instrPlacementData().chans().value(0).primaryChanNum, 0);
    EXPECT_EQ(placeholder->displayName(), instrumentTypeToDisplayString(InstrumentType::FrequencyTransfer));
    EXPECT_EQ(placeholder->numChans(), 1);
    EXPECT_FALSE(log.has(LoggerMessageType::Warning, "Extra"));
}

TEST_F(InstrumentTest, PlacementRecordRestoreRefusesNonNumericChannelKeysButKeepsIncompleteEntries)
{
    InstrumentPlacementData record;
    // The key "x" can't be read as a channel number, so the whole restore fails.
    EXPECT_FALSE(record.deserialize(
        {{"ConnectedChansData", QHash<QString, QVariant>{{"x", QHash<QString, QVariant>()}}}}));

    // The key "1" is a valid channel number, but "one" inside the entry is not. Such an entry is
    // kept and reported as Critical, while the restore as a whole still returns true.
    const QHash<QString, QVariant> entry{{"InstrChanNum", "one"}, {"PrimaryInstrChanNum", 1}};
    EXPECT_TRUE(record.deserialize({{"ConnectedChansData", QHash<QString, QVariant>{{"1", entry}}}}));
    EXPECT_TRUE(record.chans().contains(1));
    EXPECT_TRUE(log.has(LoggerMessageType::Critical,
                        "Not managed to deserialize ChanPlacementData for instr chan: 1"));
}

TEST_F(InstrumentTest, PlacementRecordTextAndRoundTrip)
{
    const ModuleDescription primary(ModuleTypes::VSA3, "SIM::1::INSTR", 1, 1);
    // The channel numbers are crossed, 0 to 1 and 1 to 0, so swapping the two fields or the two
    // entries would change the text.
    const InstrumentPlacementData record(QMap<int, ChanPlacementData>{{0, ChanPlacementData(0, 1, primary)},
                                                                      {1, ChanPlacementData(1, 0, primary)}});
    // Entries follow each other in ascending channel order, as QMap iterates, with no separator
    // between them.
    EXPECT_EQ(record.toString(), "InstrumentPlacementData(" + ChanPlacementData(0, 1, primary).toString() +
                                     ChanPlacementData(1, 0, primary).toString() + ")");
    InstrumentPlacementData restored;
    ASSERT_TRUE(restored.deserialize(record.serialize()));
    EXPECT_EQ(restored.serialize(), record.serialize());
}

TEST_F(InstrumentTest, PlaceholderAddressNamesTheConnectedPrimaryChannel)
{
    auto *placeholder = qobject_cast<PlaceholderInstrument *>(
        InstrumentFactory::create(FactoryInstrumentType::Placeholder, {{"InstrumentType", 2}}));
    // The text counts channels from 1. Once chan1 is connected, its number 1 is shown as "channel
    // 2".
    EXPECT_EQ(placeholder->instrumentAddress(0), "instrument connected to channel 1");
    placeholder->connectToChannel(0, chan1);
    EXPECT_EQ(placeholder->instrumentAddress(0), "instrument connected to channel 2");
    // The cast works for a converter too, so it can be asked through the same class; it answers
    // with its module address instead of a channel text.
    auto *conv = qobject_cast<PlaceholderInstrument *>(makeModule(ModuleTypes::VXD12, "SIM::7::INSTR"));
    EXPECT_EQ(conv->instrumentAddress(0), "SIM::7::INSTR");
}

TEST_F(InstrumentTest, SpareChannelIsTheLowestFreeOne)
{
    IInstrument *source = makeModule(ModuleTypes::VFS6, "SIM::2::INSTR");
    EXPECT_EQ(source->spareChanNum(), 0);
    // Channel 1 is taken first, so the answer must stay 0. A plain count of the connections would
    // give 1 here.
    source->connectToChannel(1, chan1);
    EXPECT_EQ(source->spareChanNum(), 0);
    source->connectToChannel(0, chan0);
    // -1 means that no channel is free, so callers must check for it before using the result as a
    // channel number.
    EXPECT_EQ(source->spareChanNum(), -1);
}

TEST_F(InstrumentTest, TilesAreMadeOnceWithTheirParametersAndRefreshedLater)
{
    IInstrument *att = makeModule(ModuleTypes::ATT, "SIM::2::INSTR");
    att->connectToChannel(0, chan1);
    ASSERT_TRUE(att->setupInstrumentWidgets());
    // Baseline for the second setup call, which must update the existing tiles and add none.
    const int widgetsAfterFirst = InstrumentWidgetFactory::getWidgets().size();
    // Channel 1 is the unconnected one, so this also shows that a tile is made for a free channel.
    auto *tile1 = qobject_cast<InstrumentPlaceholderWidget *>(att->instrWidget(1));
    ASSERT_NE(tile1, nullptr);
    EXPECT_EQ(tile1->instrumentId(), att->instrId());
    EXPECT_EQ(tile1->instrumentTitle(), "ATT");
    EXPECT_EQ(tile1->instrumentAddress(), "SIM::2::INSTR");
    EXPECT_FALSE(tile1->isPrimary());
    EXPECT_EQ(tile1->maxChans(), 2);
    EXPECT_FALSE(tile1->isPlaceholder());
    EXPECT_TRUE(tile1->iconPath().endsWith("/control/att_icon.svg"));
    EXPECT_EQ(tile1->instrumentChan(), 1);

    att->setDisplayName("Renamed");
    // The new name is expected on the tile after setup runs again, and on the same widget object
    // as before.
    ASSERT_TRUE(att->setupInstrumentWidgets());
    EXPECT_EQ(InstrumentWidgetFactory::getWidgets().size(), widgetsAfterFirst);
    EXPECT_EQ(tile1->instrumentTitle(), "Renamed");
    EXPECT_EQ(att->getChanWidgetId(1), tile1->widgetId());
}

TEST_F(InstrumentTest, PlaceholderTileUsesThePlaceholderIconAndRefusesNull)
{
    IInstrument *placeholder =
        InstrumentFactory::create(FactoryInstrumentType::Placeholder, {{"InstrumentType", 2}});
    ASSERT_TRUE(placeholder->setupInstrumentWidgets());
    auto *tile = qobject_cast<InstrumentPlaceholderWidget *>(placeholder->instrWidget(0));
    ASSERT_NE(tile, nullptr);
    EXPECT_TRUE(tile->iconPath().endsWith("/control/placeholder.svg"));
    EXPECT_TRUE(tile->isPlaceholder());
    // A null widget is refused and the tile already set for that channel stays.
    EXPECT_FALSE(placeholder->setInstrWidget(nullptr, 0));
    EXPECT_EQ(placeholder->instrWidget(0), tile);
    // This placeholder has a single channel, so index 1 is past its end and gives null.
    EXPECT_EQ(placeholder->instrWidget(1), nullptr);
}

TEST_F(InstrumentTest, DestroyedTileDropsOutOfTheLookUps)
{
    IInstrument *conv = makeModule(ModuleTypes::VXD12, "SIM::2::INSTR");
    ASSERT_TRUE(conv->setupInstrumentWidgets());
    ASSERT_TRUE(InstrumentWidgetFactory::clearWidgetById(conv->getChanWidgetId(0)));
    // The tile has to be really destroyed before the look-ups are checked, so pending deletions
    // are run first.
    runDeferredDeletes();
    EXPECT_EQ(conv->instrWidget(0), nullptr);
    // -1 stands for a channel without a tile.
    EXPECT_EQ(conv->getChanWidgetId(0), -1);
}

// Adds a two-channel attenuator whose tiles already exist but whose channels are still free; each
// test makes the connections it needs.
class AttenuatorSwapTest : public InstrumentTest
{
protected:
    void SetUp() override
    {
        // Must come first, since this override replaces the base SetUp that provides chan0 and
        // chan1.
        InstrumentTest::SetUp();
        att = makeModule(ModuleTypes::ATT, "SIM::2::INSTR");
        ASSERT_TRUE(att->setupInstrumentWidgets());
        tile0 = qobject_cast<InstrumentPlaceholderWidget *>(att->instrWidget(0));
        tile1 = qobject_cast<InstrumentPlaceholderWidget *>(att->instrWidget(1));
        ASSERT_TRUE(tile0 && tile1);
    }

    IInstrument *att = nullptr;
    InstrumentPlaceholderWidget *tile0 = nullptr;
    InstrumentPlaceholderWidget *tile1 = nullptr;
};

TEST_F(AttenuatorSwapTest, ChoosingTheOtherChannelExchangesBothConnections)
{
    att->connectToChannel(0, chan0);
    att->connectToChannel(1, chan1);
    att->setChanged(false);
    // Calls the selection slot directly with the new index. Tile 0 asks for channel 1, so chan0
    // moves from 0 to 1 and chan1 from 1 to 0.
    tile0->onChanSelectionCurrentIndexChanged(1);
    EXPECT_EQ(att->connectedChannel(1), chan0);
    EXPECT_EQ(att->connectedChannel(0), chan1);
    // The tiles stay the same objects and exchange their channel numbers, so each keeps showing
    // the connection it had.
    EXPECT_EQ(tile0->instrumentChan(), 1);
    EXPECT_EQ(tile1->instrumentChan(), 0);
    EXPECT_TRUE(att->isChanged());
    // The record must follow the exchange, otherwise saving would write the old placement.
    EXPECT_EQ(att->instrPlacementData().chans().value(1).primaryChanNum, 0);
    EXPECT_EQ(att->instrPlacementData().chans().value(0).primaryChanNum, 1);
}

TEST_F(AttenuatorSwapTest, ChoosingAFreeChannelMovesTheConnection)
{
    att->connectToChannel(0, chan0);
    tile0->onChanSelectionCurrentIndexChanged(1);
    EXPECT_EQ(att->connectedChannel(1), chan0);
    EXPECT_EQ(att->connectedChannel(0), nullptr);
    EXPECT_EQ(tile0->instrumentChan(), 1);
    // The other tile takes over the number that became free, even though nothing is connected
    // there, so no two tiles share a channel.
    EXPECT_EQ(tile1->instrumentChan(), 0);
}

TEST_F(AttenuatorSwapTest, OwnChannelAndUnconnectedChannelChangeNothing)
{
    tile0->onChanSelectionCurrentIndexChanged(0);
    EXPECT_TRUE(log.has(LoggerMessageType::Info, "Chan: 0 is already set"));
    // Valid indexes are 0 and 1, so 2 is the first one past the end.
    tile0->onChanSelectionCurrentIndexChanged(2);
    EXPECT_TRUE(log.has(LoggerMessageType::Critical, "doesn't have this chan!"));
    // The arguments are the new channel, then the old one. Channel 0 has no connection to move, so
    // the call stops with a message naming it.
    att->changeSelectedChannel(1, 0);
    EXPECT_TRUE(log.has(LoggerMessageType::Critical, "OldChannel is nullptr for chanNum: 0"));
    EXPECT_EQ(att->connectedChannel(1), nullptr);
}

} // namespace
