/*
 * Drives the shared InstrumentSelector by mouse presses on scheme tiles and by calls to
 * onFoundInstrumentSelected, then checks where the module ended up and which signals were sent.
 * With true as second argument the call stands for an operator's pick and needs a tile selected
 * beforehand. With false the selector finds the place itself from the records in the configuration
 * given to setCurrentScheme. The selector comes from instance() and outlives a test, so selection,
 * current configuration and spy counts have to be reset wherever a stale value would matter.
 */
#include "schemes/instrumentplaceholderwidget.h"
#include "schemes/instrumentschemedisplaywidget.h"
#include "schemes/instrumentselector.h"

#include <QMouseEvent>
#include <QSignalSpy>

#include <memory>

#include "schemetestsupport.h"

namespace {

// The operator's click on a tile, which toggles its selection.
void clickTile(InstrumentPlaceholderWidget *tile)
{
    // The press goes to the child with this object name and not to the tile itself. If that object
    // is renamed, findChild returns null and no click reaches the tile.
    QWidget *contents = tile->findChild<QWidget *>("contents_widget");
    // Only a press is sent, without a release, so these tests rely on the selection toggling at
    // the press.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // sendEvent delivers before it returns, so the event may live on the stack and callers can
    // check selection and signals on the next line.
    QCoreApplication::sendEvent(contents, &press);
}

// Fixture that listens to four selector signals. The spies are built anew for each test, so counts
// start at zero although the selector itself is kept between tests.
class InstrumentSelectorTest : public SchemeTest
{
protected:
    void SetUp() override
    {
        selector = InstrumentSelector::instance();
        selected = std::make_unique<QSignalSpy>(selector, &InstrumentSelector::schemeInstrumentSelected);
        deselectRow = std::make_unique<QSignalSpy>(selector, &InstrumentSelector::deselectTableInstrument);
        removeRow =
            std::make_unique<QSignalSpy>(selector, &InstrumentSelector::removeInstrFromFoundInstrumentsTable);
        rename = std::make_unique<QSignalSpy>(selector, &InstrumentSelector::autoChangeCurrentConfigName);
    }

    void TearDown() override
    {
        // Clears the selection with the same values that mean "nothing selected" elsewhere, id -1
        // and false, so the next test does not start with a tile of this one.
        selector->onInstrumentWidgetSelectionChanged(false, -1);
        SchemeTest::TearDown();
    }

    // Shows the scheme in a frame, as the start page does, so that every instrument has tiles.
    static IInstrumentScheme *displayed(IInstrumentScheme *scheme)
    {
        QObject *frame = InstrumentWidgetFactory::create(InstrumentWidgetType::InstrumentSchemeDisplay);
        // EXPECT and not ASSERT here, because a fatal assertion can only be used in a function
        // returning void and this one returns the scheme.
        EXPECT_TRUE(scheme->setInstrumentSchemeWidget(qobject_cast<QWidget *>(frame)));
        EXPECT_TRUE(qobject_cast<InstrumentSchemeDisplayWidget *>(frame)->displayInstrumentScheme());
        return scheme;
    }

    // Gives nullptr when the instrument has no widget for chan or the widget is of another class,
    // so a test that may meet this asserts on the result first.
    static InstrumentPlaceholderWidget *tileOf(IInstrument *instr, int chan = 0)
    {
        return qobject_cast<InstrumentPlaceholderWidget *>(instr->instrWidget(chan));
    }

    // First instrument on a channel of the primary, or nullptr when the channel is empty. The
    // scheme must have a primary and the primary must have that channel, as both are dereferenced
    // unchecked.
    static IInstrument *onChannel(IInstrumentScheme *scheme, int chan)
    {
        return scheme->primaryInstrument()->connectedChannel(chan)->chanInstruments().value(0);
    }

    // A configuration read back from the saved form of config.
    static std::unique_ptr<SchemeConfiguration> reread(SchemeConfiguration *config)
    {
        // deserialize expects the saved data nested under the configuration name, while serialize
        // returns only the inner part, so the outer map is built here. The caller owns the result
        // and must keep it alive while the selector uses it.
        auto restored = std::make_unique<SchemeConfiguration>(config->configName());
        EXPECT_TRUE(restored->deserialize({{config->configName(), config->serialize()}}));
        for (IInstrumentScheme *scheme : restored->instrumentSchemes())
            displayed(scheme);
        return restored;
    }

    // Not owned; this is the shared instance.
    InstrumentSelector *selector = nullptr;
    std::unique_ptr<QSignalSpy> selected;
    std::unique_ptr<QSignalSpy> deselectRow;
    std::unique_ptr<QSignalSpy> removeRow;
    std::unique_ptr<QSignalSpy> rename;
};

TEST_F(InstrumentSelectorTest, SelectionDataRecord)
{
    // A record is empty when its scheme id is -1, even though it names instrument 3. The same
    // instrument with scheme id 1 is not empty.
    const InstrumentSelectionData data(3, -1, 0);
    EXPECT_TRUE(data.isEmpty());
    EXPECT_EQ(data.toString(), "InstrSelectionData (InstrID: 3, SchemeID: -1, ChanNum: 0)");
    EXPECT_FALSE(InstrumentSelectionData(3, 1, 0).isEmpty());
    EXPECT_TRUE(InstrumentSelectionData().isEmpty());
}

TEST_F(InstrumentSelectorTest, FoundRowWithoutSelectedTileDoesNothing)
{
    // The module exists but no tile was clicked, so there is nothing to replace. The log is
    // cleared after the module is made, so that only messages from the call itself count.
    IInstrument *conv = makeModule(ModuleTypes::VXD12, "SIM::2::INSTR");
    log.clear();
    EXPECT_FALSE(selector->onFoundInstrumentSelected(conv->instrId(), true));
    EXPECT_FALSE(log.has(LoggerMessageType::Critical, ""));
    // The row must stay in the table, since the module was not placed.
    EXPECT_EQ(removeRow->count(), 0);
}

// Follows one channel through a refused module, an accepted one and a replacement of a real module
// by another.
TEST_F(InstrumentSelectorTest, OperatorPlacesAModuleOfTheSelectedTilesType)
{
    IInstrumentScheme *scheme = displayed(makeDigitizerScheme("SIM::1::INSTR"));
    IInstrument *placeholder = onChannel(scheme, 0);
    InstrumentPlaceholderWidget *tile = tileOf(placeholder);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->schemeId(), scheme->schemeId());

    clickTile(tile);
    // ASSERT guards the next line, because last() on an empty spy is not allowed.
    ASSERT_EQ(selected->count(), 1);
    EXPECT_EQ(selected->last(), (QList<QVariant>{placeholder->instrId(), true}));

    IInstrument *att = makeModule(ModuleTypes::ATT, "SIM::5::INSTR");
    // The tile waits for a frequency converter, so an attenuator is refused. The refusal also
    // drops the selection, which is why the tile is clicked again before the next attempt.
    EXPECT_FALSE(selector->onFoundInstrumentSelected(att->instrId(), true));
    EXPECT_TRUE(log.has(LoggerMessageType::Warning, "these instruments have different types!"));
    // The pair -1 and false announces that nothing is selected any more.
    EXPECT_EQ(selected->last(), (QList<QVariant>{-1, false}));
    EXPECT_FALSE(tile->isSelected());

    clickTile(tile);
    IInstrument *conv = makeModule(ModuleTypes::VXD12, "SIM::2::INSTR");
    EXPECT_TRUE(selector->onFoundInstrumentSelected(conv->instrId(), true));
    EXPECT_EQ(onChannel(scheme, 0), conv);
    // The signal carries the id of the placed module, so exactly its row leaves the table.
    EXPECT_EQ(removeRow->last(), QList<QVariant>{conv->instrId()});
    EXPECT_EQ(deselectRow->count(), 0); // a placeholder made room
    EXPECT_EQ(selector->selectedSchemeInstrument(), nullptr);
    EXPECT_TRUE(selector->selectionData().isEmpty());
    // The module received a tile with the scheme's id during placement, without the scheme being
    // displayed again. The next click depends on that.
    EXPECT_EQ(tileOf(conv)->schemeId(), scheme->schemeId());

    // Replacing the real converter by another one frees the first for the table again.
    clickTile(tileOf(conv));
    // VXD4 is another model than VXD12 but is accepted in its place: the check compares the
    // instrument role, not the model.
    IInstrument *other = makeModule(ModuleTypes::VXD4, "SIM::3::INSTR");
    EXPECT_TRUE(selector->onFoundInstrumentSelected(other->instrId(), true));
    // Unlike the placeholder above, a real module had to leave, and this signal reports it.
    EXPECT_EQ(deselectRow->last(), QList<QVariant>{true});
    EXPECT_EQ(onChannel(scheme, 0), other);
}

// At most one tile is selected: clicking the second deselects the first, and clicking the second
// again leaves none selected.
TEST_F(InstrumentSelectorTest, SelectingAnotherTileMovesTheSelection)
{
    IInstrumentScheme *scheme = displayed(makeDigitizerScheme("SIM::1::INSTR"));
    InstrumentPlaceholderWidget *first = tileOf(onChannel(scheme, 0));
    InstrumentPlaceholderWidget *second = tileOf(onChannel(scheme, 1));
    clickTile(first);
    clickTile(second);
    EXPECT_FALSE(first->isSelected());
    EXPECT_TRUE(second->isSelected());
    // The tile state and the selector's own record are checked separately, because both have to
    // follow the click.
    EXPECT_EQ(selector->selectedSchemeInstrument(), onChannel(scheme, 1));
    EXPECT_EQ(selected->last(), (QList<QVariant>{onChannel(scheme, 1)->instrId(), true}));

    clickTile(second);
    EXPECT_EQ(selector->selectedSchemeInstrument(), nullptr);
    EXPECT_EQ(selected->last(), (QList<QVariant>{-1, false}));
}

// Makes a placement fail after the type check has passed, by selecting a placeholder that is
// connected to no channel.
TEST_F(InstrumentSelectorTest, FailedOperatorPlacementAnswersFalse)
{
    IInstrumentScheme *scheme = displayed(makeDigitizerScheme("SIM::1::INSTR"));
    // A placeholder tile on the scheme whose placeholder stands on no channel.
    IInstrument *loose =
        InstrumentFactory::create(FactoryInstrumentType::Placeholder, {{"InstrumentType", 2}});
    ASSERT_TRUE(loose->setupInstrumentWidgets());
    // The tile needs a scheme id of its own here, because the placeholder was never put on the
    // scheme that would have given it one.
    tileOf(loose)->setSchemeId(scheme->schemeId());
    clickTile(tileOf(loose));
    ASSERT_EQ(selector->selectedSchemeInstrument(), loose);

    // InstrumentType 2 above is the frequency transfer role, which VXD12 also has, so the call
    // gets as far as looking for the channel.
    IInstrument *conv = makeModule(ModuleTypes::VXD12, "SIM::2::INSTR");
    EXPECT_FALSE(selector->onFoundInstrumentSelected(conv->instrId(), true));
    EXPECT_TRUE(log.has(LoggerMessageType::Critical, "channel instance is nullptr!"));
    // After a failure the row stays in the table, but the selection is dropped just as after a
    // success.
    EXPECT_EQ(removeRow->count(), 0);
    EXPECT_EQ(selector->selectedSchemeInstrument(), nullptr);
}

TEST_F(InstrumentSelectorTest, PrimaryOnASchemeWithoutPrimaryCountsAsPlaced)
{
    // The scheme is created without its primary, and the placeholder below is linked to it only by
    // the scheme id on its tile. Placement therefore has no old primary to take out and still has
    // to succeed.
    IInstrumentScheme *bare = InstrumentFactory::createInstrScheme(
        FactoryInstrumentSchemeType::InstrumentScheme, {{"SkipPrimaryInstrCreation", true}});
    IInstrument *standIn = InstrumentFactory::create(FactoryInstrumentType::PrimaryPlaceholder);
    ASSERT_TRUE(standIn->setupInstrumentWidgets());
    tileOf(standIn)->setSchemeId(bare->schemeId());
    clickTile(tileOf(standIn));

    IPrimaryInstrument *digitizer = makeDigitizer();
    EXPECT_TRUE(selector->onFoundInstrumentSelected(digitizer->instrId(), true));
    EXPECT_EQ(bare->primaryInstrument(), digitizer);
    EXPECT_EQ(removeRow->last(), QList<QVariant>{digitizer->instrId()});
}

// A rename is announced only when the configuration holds exactly one scheme and its name is not
// fixed. Each row after the first breaks one of these two conditions.
TEST_F(InstrumentSelectorTest, OperatorPrimaryRenamesOnlyAFreeOneSchemeConfiguration)
{
    const struct
    {
        const char *what;
        int schemes;
        bool locked;
        bool renamed;
    } cases[] = {{"one free scheme", 1, false, true},
                 {"two schemes", 2, false, false},
                 {"fixed name", 1, true, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The spy belongs to the fixture and is shared by all rows, so the count of the previous
        // row must go.
        rename->clear();
        SchemeConfiguration config("Auto");
        config.setConfigName("Auto", c.locked);
        IInstrumentScheme *scheme =
            displayed(InstrumentFactory::createInstrScheme(FactoryInstrumentSchemeType::InstrumentScheme));
        config.appendNewInstrumentScheme(scheme);
        // The second scheme only raises the number of schemes; the click and the placement still
        // happen on the first.
        if (c.schemes > 1)
            config.appendNewInstrumentScheme(
                InstrumentFactory::createInstrScheme(FactoryInstrumentSchemeType::InstrumentScheme));
        selector->setCurrentScheme(&config);

        clickTile(tileOf(scheme->primaryInstrument()));
        IPrimaryInstrument *digitizer = makeDigitizer();
        EXPECT_TRUE(selector->onFoundInstrumentSelected(digitizer->instrId(), true));
        EXPECT_EQ(scheme->primaryInstrument(), digitizer);
        // The digitizer is placed in every row. Only the rename signal differs.
        EXPECT_EQ(rename->count(), c.renamed ? 1 : 0);
        if (c.renamed) {
            EXPECT_EQ(rename->last(), QList<QVariant>{"VSA3 config"});
        }
        // config is destroyed at the end of this turn, so the shared selector must let go of its
        // pointer before that.
        selector->setCurrentScheme(nullptr);
    }
}

// Saves a configuration with two schemes, reads it back as placeholders, and then offers the real
// modules one by one without any tile being selected.
TEST_F(InstrumentSelectorTest, AutomaticPlacementPutsFoundModulesBackWhereTheyStood)
{
    std::unique_ptr<SchemeConfiguration> saved(makeLabConfig());
    auto config = reread(saved.get());
    const auto schemes = config->instrumentSchemes();
    ASSERT_EQ(schemes.size(), 2);
    selector->setCurrentScheme(config.get());

    // The path is written in lower case on purpose: the saved place must be found whatever the
    // case of the path.
    IPrimaryInstrument *first = makeDigitizer("sim::1::instr");
    IInstrument *conv = makeModule(ModuleTypes::VXD12, "SIM::2::INSTR", -1, 2);
    IPrimaryInstrument *second = makeDigitizer("SIM::3::INSTR");
    // Secondary modules are offered after the primaries.
    EXPECT_TRUE(selector->onFoundInstrumentSelected(second->instrId(), false));
    // The second digitizer was offered before the first, and each still reaches its own scheme.
    // Only the converter has to wait, because its place is a channel of a digitizer.
    EXPECT_TRUE(selector->onFoundInstrumentSelected(first->instrId(), false));
    EXPECT_TRUE(selector->onFoundInstrumentSelected(conv->instrId(), false));

    EXPECT_EQ(schemes.at(0)->primaryInstrument(), first);
    EXPECT_EQ(schemes.at(1)->primaryInstrument(), second);
    // The first digitizer took the restored channels, the converter went back to channel 0.
    EXPECT_EQ(onChannel(schemes.at(0), 0), conv);
    EXPECT_EQ(conv->connectedChannel(0)->chanNumber(), 0);
    EXPECT_EQ(removeRow->count(), 3);
    EXPECT_EQ(rename->count(), 0);
    // The list follows the schemes and not the order of placement: first scheme with its
    // converter, then the second, although second was placed earliest.
    EXPECT_EQ(config->getInitializationList(), (QList<IInstrument *>{first, conv, second}));

    // A real primary is never replaced, and an unknown module finds no place.
    EXPECT_FALSE(selector->onFoundInstrumentSelected(makeDigitizer("SIM::1::INSTR")->instrId(), false));
    EXPECT_FALSE(selector->onFoundInstrumentSelected(makeDigitizer("SIM::7::INSTR")->instrId(), false));
    // Finding no place is an ordinary result of automatic placement, so it is logged as Info and
    // not as Critical.
    EXPECT_TRUE(log.has(LoggerMessageType::Info,
                        "Exception occured on scheme instrument replacement: Couldn't find proper "
                        "scheme for replacingInstr:"));
}

// Two preconditions of automatic placement, each with its own critical message: a current
// configuration, and an id that belongs to an existing instrument.
TEST_F(InstrumentSelectorTest, AutomaticPlacementNeedsAConfiguration)
{
    EXPECT_FALSE(selector->onFoundInstrumentSelected(makeDigitizer()->instrId(), false));
    EXPECT_TRUE(log.has(LoggerMessageType::Critical, "the scheme is nullptr!"));
    SchemeConfiguration config("C");
    selector->setCurrentScheme(&config);
    EXPECT_FALSE(selector->onFoundInstrumentSelected(987654, false));
    EXPECT_TRUE(log.has(LoggerMessageType::Critical, "Replacing instr is nullptr!"));
}

// The attenuator has two channels, and each is tried on its own. With a placeholder on both
// digitizer channels both connect. With one placeholder, channel 0 connects and channel 1 finds no
// place.
TEST_F(InstrumentSelectorTest, TwoChannelModuleIsTriedOncePerInstrumentChannel)
{
    const struct
    {
        const char *what;
        bool recordedOnBothChannels;
        int connections;
    } cases[] = {{"both channels", true, 2}, {"one channel", false, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        removeRow->clear();
        log.clear();
        SchemeConfiguration config("Att");
        IInstrumentScheme *scheme = makeDigitizerScheme("SIM::1::INSTR");
        config.appendNewInstrumentScheme(scheme);
        selector->setCurrentScheme(&config);
        IPrimaryInstrument *digitizer = scheme->primaryInstrument();
        const ModuleDescription attModule(ModuleTypes::ATT, "SIM::4::INSTR", -1, 4);
        // The record names both digitizer channels in both rows. Only the number of placeholders
        // carrying it changes, so the second row looks for a place that is not there.
        const InstrumentPlacementData record(
            QMap<int, ChanPlacementData>{{0, ChanPlacementData(0, 0, digitizer->description())},
                                         {1, ChanPlacementData(1, 1, digitizer->description())}});
        // As a restored file leaves it: a placeholder with the module's record on each channel it stood on.
        for (int chan = 0; chan < (c.recordedOnBothChannels ? 2 : 1); ++chan) {
            // Type, path, position and slot equal those of the module made below, which lets the
            // selector match the placeholder to it.
            auto params = moduleParams(attModule.type, attModule.path, attModule.position, attModule.slot);
            params.insert("InstrumentType", static_cast<int>(InstrumentType::Attenuation));
            IInstrument *placeholder = InstrumentFactory::create(FactoryInstrumentType::Placeholder, params);
            ASSERT_TRUE(placeholder->deserialize({{"InstrumentPlacementData", record.serialize()}}));
            ASSERT_TRUE(placeholder->setupInstrumentWidgets());
            // The first argument is the instrument's own channel. Each placeholder stands for one
            // connection, so both use their channel 0, even the one on digitizer channel 1.
            ASSERT_TRUE(digitizer->connectedChannel(chan)->connectInstrumentToChan(0, placeholder));
        }

        IInstrument *att = makeModule(attModule.type, attModule.path, attModule.position, attModule.slot);
        // One connected channel is enough for true, so the result alone does not tell whether the
        // module is fully placed.
        EXPECT_TRUE(selector->onFoundInstrumentSelected(att->instrId(), false));
        EXPECT_EQ(att->connectedChannel(0), digitizer->connectedChannel(0));
        EXPECT_EQ(att->connectedChannel(1), c.connections == 2 ? digitizer->connectedChannel(1) : nullptr);
        // The row leaves the table only once both channels are connected; with one still free the
        // module stays on offer.
        EXPECT_EQ(removeRow->count(), c.connections == 2 ? 1 : 0);
        EXPECT_EQ(log.has(LoggerMessageType::Info, "Exception occured on scheme instrument replacement"),
                  c.connections == 1);
        selector->setCurrentScheme(nullptr);
    }
}

// Deleting a placeholder's tile releases the placeholder and leaves the channel empty. Deleting a
// real module's tile keeps the module in the factory and puts an empty placeholder in its place.
TEST_F(InstrumentSelectorTest, DeletingTiles)
{
    IInstrumentScheme *scheme = displayed(makeDigitizerScheme("SIM::1::INSTR", "SIM::2::INSTR"));
    IInstrument *conv = onChannel(scheme, 0);
    IInstrument *placeholder = onChannel(scheme, 1);
    ASSERT_FALSE(conv->isPlaceholder());
    ASSERT_TRUE(placeholder->isPlaceholder());

    // The tile's own signal is emitted directly in place of the operator's delete action.
    emit tileOf(placeholder)->widgetDeletionRequested(tileOf(placeholder)->widgetId(), true);
    // The pointer is only compared from here on, since the placeholder has been released and must
    // not be dereferenced.
    EXPECT_FALSE(InstrumentFactory::getInstruments().contains(placeholder));
    EXPECT_TRUE(scheme->primaryInstrument()->connectedChannel(1)->chanInstruments().isEmpty());

    // Selected first, so that the deletion also has to clear the selection.
    clickTile(tileOf(conv));
    emit tileOf(conv)->widgetDeletionRequested(tileOf(conv)->widgetId(), true);
    IInstrument *replacement = onChannel(scheme, 0);
    ASSERT_NE(replacement, nullptr);
    EXPECT_TRUE(replacement->isPlaceholder());
    // The new placeholder remembers nothing of the deleted module, in contrast to those left when
    // a primary is taken out.
    EXPECT_TRUE(replacement->description().isEmpty());
    EXPECT_TRUE(InstrumentFactory::getInstruments().contains(conv));
    EXPECT_EQ(selector->selectedSchemeInstrument(), nullptr);
    EXPECT_EQ(deselectRow->last(), QList<QVariant>{true});
}

// Taking out a primary frees the modules on its channels too. Each place keeps a placeholder with
// the description of what stood there, which is what automatic placement needs to put the modules
// back.
TEST_F(InstrumentSelectorTest, PrimaryLeavesWithPlaceholdersThatRememberTheModules)
{
    IInstrumentScheme *scheme = displayed(makeDigitizerScheme("SIM::1::INSTR", "SIM::2::INSTR"));
    IPrimaryInstrument *digitizer = scheme->primaryInstrument();
    IInstrument *conv = onChannel(scheme, 0);
    selector->replaceInstrumentWithPlaceholder(digitizer->instrId());

    IPrimaryInstrument *standIn = scheme->primaryInstrument();
    ASSERT_NE(standIn, digitizer);
    EXPECT_TRUE(standIn->isPlaceholder());
    EXPECT_EQ(standIn->description(), digitizer->description());
    // Scheme id -1 means the digitizer stands on no scheme, while the factory still holds it for
    // later use.
    EXPECT_EQ(digitizer->schemeId(), -1);
    EXPECT_TRUE(InstrumentFactory::getInstruments().contains(digitizer));
    IInstrument *kept = onChannel(scheme, 0);
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(kept->isPlaceholder());
    EXPECT_EQ(kept->description(), conv->description());
    EXPECT_EQ(conv->connectedChannel(0), nullptr);
}

} // namespace
