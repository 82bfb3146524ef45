/*
 * Checks how a primary instrument's channel manages the instruments connected to it. The channel
 * fills each missing required type with a placeholder, lets real modules take the placeholders'
 * places, and saves only the real ones. Around that, the tests cover refused connections and
 * replacements, the changed flag, restoring from saved values, and the scheme id and tiles handed
 * on to the connected instruments. Many refusals are checked twice, by the return value and by the
 * logged message.
 */
#include "schemes/instrumentplaceholderwidget.h"
#include "schemes/primaryinstrumentchannel.h"
#include "schemes/primaryinstrumentchannelwidget.h"

#include "schemetestsupport.h"

namespace {

class ChannelTest : public SchemeTest
{
protected:
    // Each test gets a fresh digitizer and works on its channel 0. If the cast fails, the fatal
    // check in SetUp keeps the test body from running with a null chan.
    void SetUp() override
    {
        digitizer = makeDigitizer();
        chan = qobject_cast<PrimaryInstrumentChannel *>(digitizer->connectedChannel(0));
        ASSERT_NE(chan, nullptr);
    }

    // Makes a placeholder that is not yet connected to a channel. The factory takes the type as a
    // plain int, hence the cast.
    IInstrument *placeholder(InstrumentType type = InstrumentType::FrequencyTransfer)
    {
        return InstrumentFactory::create(FactoryInstrumentType::Placeholder,
                                         {{"InstrumentType", static_cast<int>(type)}});
    }

    IPrimaryInstrument *digitizer = nullptr;
    PrimaryInstrumentChannel *chan = nullptr;
};

TEST_F(ChannelTest, InitMakesTheMissingPlaceholderOnce)
{
    EXPECT_EQ(chan->requiredTypes(), (QList<InstrumentType>{InstrumentType::FrequencyTransfer}));
    chan->init();
    const auto instruments = chan->chanInstruments();
    ASSERT_EQ(instruments.size(), 1);
    EXPECT_TRUE(instruments.at(0)->isPlaceholder());
    EXPECT_EQ(instruments.at(0)->instrType(), InstrumentType::FrequencyTransfer);
    EXPECT_EQ(instruments.at(0)->instrName(), "Frequency transfer instrument");
    // The link is kept on both sides: the channel lists the instrument, and the instrument names
    // the channel under its own channel index.
    EXPECT_EQ(instruments.at(0)->connectedChannel(0), chan);
    EXPECT_TRUE(chan->isChanged());
    chan->setChanged(false);
    EXPECT_FALSE(chan->isChanged());

    // The required type is now covered, so a repeated init() adds nothing and only logs that no
    // placeholder is needed.
    chan->init();
    EXPECT_EQ(chan->chanInstruments().size(), 1);
    EXPECT_TRUE(log.has(LoggerMessageType::Info, "placeholder ain't needed for type: Frequency transfer"));
}

TEST_F(ChannelTest, PlaceholderOfATypeNotRequiredIsNotMade)
{
    chan->initPlaceholder(InstrumentType::Attenuation);
    EXPECT_TRUE(chan->chanInstruments().isEmpty());
    EXPECT_TRUE(log.has(LoggerMessageType::Warning, "Type: Attenuation - ain't in the requiredTypes list!"));
}

// Both modules count as frequency transfer, which is required once. Connecting the second is not
// refused; the surplus is reported only when the need for a placeholder is checked, and the answer
// is then false.
TEST_F(ChannelTest, TooManyInstrumentsOfARequiredTypeAreReported)
{
    ASSERT_TRUE(chan->connectInstrumentToChan(0, makeModule(ModuleTypes::VXD12, "SIM::2::INSTR")));
    ASSERT_TRUE(chan->connectInstrumentToChan(0, makeModule(ModuleTypes::VXD4, "SIM::3::INSTR")));
    EXPECT_FALSE(chan->checkPlaceholderNeededForType(InstrumentType::FrequencyTransfer));
    EXPECT_TRUE(
        log.has(LoggerMessageType::Critical,
                "Type: Frequency transfer - was found in instrument list 2 times but in the required list it "
                "appears only 1 times!"));
}

// A duplicate or a null pointer is answered with false and leaves the list as it was.
TEST_F(ChannelTest, SameInstrumentIsConnectedOnce)
{
    IInstrument *conv = makeModule(ModuleTypes::VXD12, "SIM::2::INSTR");
    ASSERT_TRUE(chan->connectInstrumentToChan(0, conv));
    EXPECT_FALSE(chan->connectInstrumentToChan(0, conv));
    EXPECT_EQ(chan->chanInstruments().size(), 1);
    EXPECT_FALSE(chan->connectInstrumentToChan(0, nullptr));
    EXPECT_FALSE(chan->disconnectInstrument(nullptr));
}

// The changed flag is observed through a second instrument: marking the channel also marks the
// instruments connected to it. So the bystander becomes changed when a real module comes or goes,
// and stays unmarked when a placeholder does.
TEST_F(ChannelTest, OnlyRealModulesMarkTheChannelItself)
{
    const struct
    {
        const char *what;
        bool real;
    } cases[] = {{"placeholder", false}, {"module", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        IInstrument *instr = c.real ? makeModule(ModuleTypes::VXD12, "SIM::2::INSTR") : placeholder();
        IInstrument *bystander = makeModule(ModuleTypes::ATT, "SIM::5::INSTR");
        ASSERT_TRUE(chan->connectInstrumentToChan(1, bystander));
        // Connecting the bystander, itself a real module, has just marked the channel; without
        // this reset the placeholder case would start out changed.
        chan->setChanged(false);
        ASSERT_TRUE(chan->connectInstrumentToChan(0, instr));
        EXPECT_EQ(bystander->isChanged(), c.real);
        chan->setChanged(false);
        ASSERT_TRUE(chan->disconnectInstrument(instr));
        EXPECT_EQ(bystander->isChanged(), c.real);
        EXPECT_FALSE(chan->disconnectInstrument(instr));
        // Leaves the channel empty, so the next case can connect its own bystander.
        chan->disconnectInstrument(bystander);
    }
}

TEST_F(ChannelTest, ReplacingPlaceholderByModuleUsesItsSpareChannel)
{
    chan->init();
    IInstrument *old = chan->chanInstruments().value(0);
    IInstrument *att = makeModule(ModuleTypes::ATT, "SIM::2::INSTR");
    // Occupies the module's channel 0. With -1 as the index, the replacement below has to pick a
    // free channel of the module by itself, which leaves channel 1.
    att->connectToChannel(0, digitizer->connectedChannel(1));
    chan->setChanged(false);
    EXPECT_EQ(chan->replaceInstrument(att, old, -1), old);
    EXPECT_EQ(att->connectedChannel(1), chan);
    EXPECT_EQ(chan->chanInstruments(), (QList<IInstrument *>{att}));
    // The replaced instrument is handed back to the caller alive, with its link to the channel
    // cleared.
    EXPECT_EQ(old->connectedChannel(0), nullptr);
    EXPECT_TRUE(chan->isChanged());
}

TEST_F(ChannelTest, ReplacingPlaceholderByPlaceholderLeavesTheChannelUnmarked)
{
    chan->init();
    IInstrument *first = chan->chanInstruments().value(0);
    IInstrument *second = placeholder();
    chan->setChanged(false);
    EXPECT_EQ(chan->replaceInstrument(second, first, 0), first);
    // Only the instruments' own flags moved; a channel without instruments reports its own.
    chan->disconnectInstrument(second);
    // The channel is empty by now, so this reads its own flag. Neither the swap of placeholders
    // nor taking out the last one has set it.
    EXPECT_FALSE(chan->isChanged());
}

// Four refusals: an instrument that does not fit this channel, a null replacement, a null old
// instrument, and an old instrument that is not connected here. Each returns null, and the final
// check shows that the original placeholder kept its place throughout.
TEST_F(ChannelTest, ReplacementRefusals)
{
    chan->init();
    IInstrument *old = chan->chanInstruments().value(0);
    EXPECT_EQ(chan->replaceInstrument(makeDigitizer("SIM::8::INSTR"), old, -1), nullptr);
    EXPECT_TRUE(log.has(LoggerMessageType::Critical, "can't be connected to chan"));
    EXPECT_EQ(chan->replaceInstrument(nullptr, old, -1), nullptr);
    EXPECT_EQ(chan->replaceInstrument(placeholder(), nullptr, -1), nullptr);
    EXPECT_EQ(chan->replaceInstrument(placeholder(), placeholder(), -1), nullptr);
    EXPECT_TRUE(log.has(LoggerMessageType::Critical, "not connected to the chan"));
    EXPECT_EQ(chan->chanInstruments(), (QList<IInstrument *>{old}));
}

// Placeholders are left out because init() can make them again from the required types.
TEST_F(ChannelTest, ChannelWithOnlyPlaceholdersSavesNothing)
{
    chan->init();
    EXPECT_TRUE(chan->serialize().isEmpty());
}

TEST_F(ChannelTest, SavedModulesComeBackIntoThePlaceholders)
{
    chan->init();
    IInstrument *conv = makeModule(ModuleTypes::VXD12, "SIM::2::INSTR");
    chan->replaceInstrument(conv, chan->chanInstruments().value(0), -1);
    const auto saved = chan->serialize();
    EXPECT_EQ(saved.value("ChanNumber").toInt(), 0);
    // Saved instruments are keyed by their toString() text, next to the channel's number.
    EXPECT_TRUE(saved.value("ChannelInstruments").toHash().contains(conv->toString()));

    PrimaryInstrumentChannel *other =
        qobject_cast<PrimaryInstrumentChannel *>(digitizer->connectedChannel(1));
    // Has to come before deserialize(): a saved entry is matched by type to an instrument already
    // connected, so without a placeholder there would be nothing to take its place.
    other->init();
    ASSERT_TRUE(other->deserialize(saved));
    // The number comes from the saved values, which were taken from channel 0, although they were
    // loaded into another channel.
    EXPECT_EQ(other->chanNumber(), 0);
    EXPECT_EQ(other->chanInstruments().value(0)->description(), conv->description());
}

// The first entry has a valid type number, but no instrument of that type is connected. In the
// other two the type is missing or is text, and both are reported with the same message.
TEST_F(ChannelTest, RestoreRefusals)
{
    chan->init();
    const struct
    {
        const char *what;
        QHash<QString, QVariant> entry;
        const char *message;
    } cases[] = {
        {"type not required", {{"InstrumentType", 4}}, "Connected instrument not found for type: 4"},
        {"no type", {{"InstrumentName", "x"}}, "has no InstrumentType field or it's invalid!"},
        {"text type", {{"InstrumentType", "converter"}}, "has no InstrumentType field or it's invalid!"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The last two cases expect the same message, so an entry left over from the previous case
        // would satisfy the check.
        log.clear();
        EXPECT_FALSE(
            chan->deserialize({{"ChannelInstruments", QHash<QString, QVariant>{{"entry", c.entry}}}}));
        EXPECT_TRUE(log.has(LoggerMessageType::Critical, c.message));
    }
}

TEST_F(ChannelTest, UnknownNamesAreIgnoredAndABadNumberFails)
{
    EXPECT_TRUE(chan->deserialize({{"Colour", 1}}));
    EXPECT_TRUE(log.has(LoggerMessageType::Warning, "unknown valueName: Colour"));
    // Set to 1 first so that the outcome is visible: a number that cannot be read does not keep
    // the old value but leaves 0, and the call fails.
    chan->setChanNumber(1);
    EXPECT_FALSE(chan->deserialize({{"ChanNumber", "first"}}));
    EXPECT_EQ(chan->chanNumber(), 0);
}

TEST_F(ChannelTest, SchemeIdReachesModulesAndLeavingASchemeKeepsOnlyPlaceholders)
{
    chan->init();
    IInstrument *att = makeModule(ModuleTypes::ATT, "SIM::2::INSTR");
    // The tiles must exist before the scheme id is set, since the id is read back from the tile.
    ASSERT_TRUE(att->setupInstrumentWidgets());
    ASSERT_TRUE(chan->connectInstrumentToChan(1, att));
    chan->setSchemeId(5);
    EXPECT_EQ(qobject_cast<InstrumentPlaceholderWidget *>(att->instrWidget(1))->schemeId(), 5);

    // An id of -1 means leaving the scheme: the real module is disconnected, while the placeholder
    // made by init() stays.
    chan->setSchemeId(-1);
    EXPECT_EQ(chan->chanInstruments().size(), 1);
    EXPECT_TRUE(chan->chanInstruments().at(0)->isPlaceholder());
    EXPECT_EQ(att->connectedChannel(1), nullptr);
}

TEST_F(ChannelTest, FrameTakesTheTilesOfConnectedModules)
{
    QWidget plain;
    // A widget that is not a channel frame is refused, whereas null is accepted at the end of the
    // test and takes the frame away.
    EXPECT_FALSE(chan->setChannelWidget(&plain));
    auto *frame = qobject_cast<PrimaryInstrumentChannelWidget *>(
        InstrumentWidgetFactory::create(InstrumentWidgetType::PrimaryInstrumentChannel));
    ASSERT_TRUE(chan->setChannelWidget(frame));
    EXPECT_EQ(chan->channelWidget(), frame);

    IInstrument *conv = makeModule(ModuleTypes::VXD12, "SIM::2::INSTR");
    ASSERT_TRUE(conv->setupInstrumentWidgets());
    // Set before the module is connected, so the tile has to receive the id on connecting and not
    // from a later setSchemeId().
    chan->setSchemeId(3);
    ASSERT_TRUE(chan->connectInstrumentToChan(0, conv));
    auto *tile = qobject_cast<InstrumentPlaceholderWidget *>(conv->instrWidget(0));
    EXPECT_EQ(frame->instrumentWidgets(), (QList<QWidget *>{tile}));
    EXPECT_EQ(tile->parentWidget(), frame);
    EXPECT_EQ(tile->schemeId(), 3);

    ASSERT_TRUE(chan->disconnectInstrument(conv));
    EXPECT_TRUE(frame->instrumentWidgets().isEmpty());
    // Without a parent, the tile is no longer deleted along with the frame and can be placed
    // elsewhere; its scheme id is back at -1.
    EXPECT_EQ(tile->parentWidget(), nullptr);
    EXPECT_EQ(tile->schemeId(), -1);
    EXPECT_TRUE(chan->setChannelWidget(nullptr));
}

} // namespace
