// The scheme widgets: their factory, the instrument tile, the channel frame, the
// create-scheme tile and the scheme frame.
#include "startpagetestsupport.h"

#include "schemes/instrument_scheme.h"
#include "schemes/instrument_scheme_creator_widget.h"
#include "schemes/instrumentschemedisplaywidget.h"
#include "schemes/instrumentwidgetfactory.h"
#include "schemes/primaryinstrumentchannelwidget.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

class WidgetFactoryTest : public SchemeTest
{
};

// Creates one widget of each kind and checks that a single counter numbers them all, and that the
// id can be read back from the factory, the object name and the property alike.
TEST_F(WidgetFactoryTest, IdsRunAcrossAllKindsAndLiveInNameAndProperty)
{
    const InstrumentWidgetType kinds[] = {
        InstrumentWidgetType::InstrumentPlaceholder, InstrumentWidgetType::PrimaryInstrumentChannel,
        InstrumentWidgetType::InstrumentSchemeDisplay, InstrumentWidgetType::InstrumentSchemeCreator};
    // Runs parallel to kinds: entry i is the class expected for kinds[i], so both arrays have to
    // keep the same order and length.
    const char *classNames[] = {"InstrumentPlaceholderWidget", "PrimaryInstrumentChannelWidget",
                                "InstrumentSchemeDisplayWidget", "InstrumentSchemeCreatorWidget"};
    int previous = -1;
    for (int i = 0; i < 4; ++i) {
        QWidget *widget = InstrumentWidgetFactory::create(kinds[i]);
        ASSERT_NE(widget, nullptr);
        EXPECT_STREQ(widget->metaObject()->className(), classNames[i]);
        const int id = InstrumentWidgetFactory::getWidgetId(widget);
        // The first widget has no predecessor to compare with, as previous is still -1. If it gets
        // id 5, the other three have to get 6, 7 and 8.
        if (previous > 0) {
            EXPECT_EQ(id, previous + 1);
        }
        previous = id;
        // The name is the class name, two underscores and the id, such as
        // "InstrumentPlaceholderWidget__5".
        EXPECT_EQ(widget->objectName(), QString("%1__%2").arg(classNames[i]).arg(id));
        EXPECT_EQ(widget->property("InstrumentWidget_id").toInt(), id);
        // The factory hands the widget out without a parent; whoever places it in a layout or
        // frame gives it one.
        EXPECT_EQ(widget->parent(), nullptr);
        EXPECT_EQ(InstrumentWidgetFactory::getWidgetById(id), widget);
    }
    // An unknown kind makes nothing and uses up no id.
    EXPECT_EQ(InstrumentWidgetFactory::create(InstrumentWidgetType(7)), nullptr);
    EXPECT_TRUE(log.has(LoggerMessageType::Warning, "Can't create widget for type: 7"));
    QWidget *next = InstrumentWidgetFactory::create(InstrumentWidgetType::InstrumentSchemeCreator);
    EXPECT_EQ(InstrumentWidgetFactory::getWidgetId(next), previous + 1);
    EXPECT_EQ(InstrumentWidgetFactory::getWidgetById(-1), nullptr);
}

// Ownership decides what the factory may delete: a widget with a parent belongs to that parent and
// is only forgotten, one without is deleted later by the event loop. The QPointers turn null when
// their widget is destroyed, which shows the moment of deletion.
TEST_F(WidgetFactoryTest, OnlyParentlessWidgetsAreDeletedAndOnlyThroughTheEventLoop)
{
    QWidget holder;
    QPointer<QWidget> parented =
        InstrumentWidgetFactory::create(InstrumentWidgetType::PrimaryInstrumentChannel);
    parented->setParent(&holder);
    QPointer<QWidget> loose = InstrumentWidgetFactory::create(InstrumentWidgetType::InstrumentSchemeDisplay);
    QPointer<QWidget> byId = InstrumentWidgetFactory::create(InstrumentWidgetType::InstrumentSchemeCreator);

    // The entry leaves the registry at once, while the object lives on until the deferred deletes
    // run. Code still holding the pointer in between doesn't find it in the registry any more.
    EXPECT_TRUE(InstrumentWidgetFactory::clearWidgetById(InstrumentWidgetFactory::getWidgetId(byId)));
    EXPECT_FALSE(InstrumentWidgetFactory::getWidgets().contains(byId));
    EXPECT_FALSE(byId.isNull()); // scheduled, not yet gone
    EXPECT_FALSE(InstrumentWidgetFactory::clearWidgetById(9999));
    EXPECT_TRUE(log.has(LoggerMessageType::Critical, "Can't find widget by id: 9999"));

    // The registry ends up empty although one widget survives: the parented one is dropped from it
    // with a log entry instead of being deleted.
    InstrumentWidgetFactory::clearWidgets();
    EXPECT_TRUE(log.has(LoggerMessageType::Info, "it has a parent!"));
    EXPECT_TRUE(InstrumentWidgetFactory::getWidgets().isEmpty());
    runDeferredDeletes();
    EXPECT_TRUE(byId.isNull());
    EXPECT_TRUE(loose.isNull());
    EXPECT_FALSE(parented.isNull());
}

// Here the widget dies through its Qt parent, not through the factory, and the registry still has
// to lose the entry; otherwise a lookup by id would return a dangling pointer.
TEST_F(WidgetFactoryTest, RegistryNeverHoldsADeletedWidget)
{
    auto *holder = new QWidget;
    QWidget *tile = InstrumentWidgetFactory::create(InstrumentWidgetType::InstrumentPlaceholder);
    // Read before the delete, since the tile can't be asked for its id afterwards. Below, the old
    // pointer serves only as an address to search for.
    const int id = InstrumentWidgetFactory::getWidgetId(tile);
    tile->setParent(holder);
    delete holder;
    EXPECT_EQ(InstrumentWidgetFactory::getWidgetById(id), nullptr);
    EXPECT_FALSE(InstrumentWidgetFactory::getWidgets().contains(tile));
}

// ---- instrument tile ---------------------------------------------------------------------

class TileTest : public SchemeTest
{
protected:
    // Makes a tile through the factory, as the parameters are applied there. The keys left out of
    // params fall to the tile's defaults, which several cases below rely on.
    static InstrumentPlaceholderWidget *tile(const QHash<QString, QVariant> &params)
    {
        return qobject_cast<InstrumentPlaceholderWidget *>(
            InstrumentWidgetFactory::create(InstrumentWidgetType::InstrumentPlaceholder, params));
    }
    // Finds a part of the tile by its object name and gives null if there is none. The callers use
    // the result directly, so renaming a part in the tile breaks these tests.
    static QWidget *child(QWidget *tile, const char *name) { return tile->findChild<QWidget *>(name); }
};

TEST_F(TileTest, ParametersShapeTheChannelSelector)
{
    struct Case
    {
        QHash<QString, QVariant> params;
        bool selectorShown;
        int items;
        int channel;
    };
    // One channel leaves nothing to choose, so the selector is hidden; two show it. The last two
    // rows differ only in IsPrimary: given as false it shows the selector even with no items,
    // while a tile without parameters hides it.
    const Case cases[] = {
        {{{"IsPrimary", false}, {"MaxChans", 1}}, false, 1, 0},
        {{{"IsPrimary", false}, {"MaxChans", 2}}, true, 2, 0},
        {{{"IsPrimary", false}, {"MaxChans", 2}, {"SelectedChannel", 1}}, true, 2, 1},
        {{{"IsPrimary", false}}, true, 0, 0},
        {{}, false, 0, 0},
    };
    for (const Case &c : cases) {
        InstrumentPlaceholderWidget *t = tile(c.params);
        // isVisible is true only if the widgets around the part are shown too, so without this
        // call each selector would count as hidden.
        t->show();
        auto *combo = t->findChild<QComboBox *>("chanSelection_comboBox");
        EXPECT_EQ(child(t, "chanSelection_widget")->isVisible(), c.selectorShown) << c.params.size();
        EXPECT_EQ(combo->count(), c.items);
        EXPECT_EQ(t->instrumentChan(), c.channel);
        // The second entry, index 1, reads "2": the tile stores channels from 0 and shows them
        // from 1.
        if (c.items == 2) {
            EXPECT_EQ(combo->itemText(1), "2");
        }
    }
}

TEST_F(TileTest, PrimaryAndPlaceholderLooksDecideDeleteButtonAndHeight)
{
    struct Case
    {
        bool primary;
        bool placeholder;
        bool deleteShown;
        int minimumHeight;
    };
    // Only an ordinary instrument, neither primary nor placeholder, offers the delete button. The
    // primary tile is the low one, with a minimum of 80 against 130 for the others.
    const Case cases[] = {{true, false, false, 80}, {false, false, true, 130}, {false, true, false, 130}};
    for (const Case &c : cases) {
        InstrumentPlaceholderWidget *t = tile({{"IsPrimary", c.primary}, {"IsPlaceholder", c.placeholder}});
        t->show();
        EXPECT_EQ(child(t, "deleteInstrument_widget")->isVisible(), c.deleteShown);
        EXPECT_EQ(t->minimumHeight(), c.minimumHeight);
        EXPECT_EQ(child(t, "frame")->property("is_instrument_placeholder_prop").toBool(), c.placeholder);
    }
}

// Follows one placeholder tile through clicks and outside calls. A click flips the selection and
// emits the new state with the widget's id; setSelected changes the look only.
TEST_F(TileTest, ClickTogglesSelectionAndTheAddressLine)
{
    InstrumentPlaceholderWidget *t = tile({{"IsPlaceholder", true}, {"InstrumentAddress", "VXD12"}});
    // Alone here: the selector would drop the selection of a tile without instrument.
    QObject::disconnect(t, nullptr, InstrumentSelector::instance(), nullptr);
    auto *address = t->findChild<QLabel *>("instrAddress_label");
    EXPECT_EQ(address->text(), "not selected");
    QSignalSpy selection(t, &InstrumentPlaceholderWidget::widgetSelectionChanged);

    clickTile(t);
    EXPECT_EQ(selection.last(), (QList<QVariant>{true, t->widgetId()}));
    EXPECT_EQ(address->text(), "Select VXD12");
    EXPECT_TRUE(child(t, "frame")->property("is_widget_selected_prop").toBool());
    clickTile(t);
    EXPECT_EQ(selection.last(), (QList<QVariant>{false, t->widgetId()}));
    EXPECT_EQ(address->text(), "not selected");

    // From outside: the look follows, nothing is emitted.
    selection.clear();
    // Set twice on purpose: the call states a value and doesn't toggle, so the tile stays selected
    // after the second one.
    t->setSelected(true);
    t->setSelected(true);
    EXPECT_TRUE(t->isSelected());
    EXPECT_EQ(address->text(), "Select VXD12");
    EXPECT_TRUE(selection.isEmpty());

    // A tile with a real instrument shows its address at once, without being selected.
    InstrumentPlaceholderWidget *real =
        tile({{"IsPlaceholder", false}, {"InstrumentAddress", "SIM::2::INSTR"}});
    EXPECT_EQ(real->findChild<QLabel *>("instrAddress_label")->text(), "SIM::2::INSTR");
}

TEST_F(TileTest, DeleteButtonAsksForReplacementWhateverTheSelection)
{
    InstrumentPlaceholderWidget *t = tile({{"IsPlaceholder", false}});
    QSignalSpy deletion(t, &InstrumentPlaceholderWidget::widgetDeletionRequested);
    QTest::mouseClick(t->findChild<QPushButton *>("CloseButton"), Qt::LeftButton);
    ASSERT_EQ(deletion.size(), 1);
    // The tile was never clicked, yet the second argument is true: it doesn't mirror the
    // selection.
    EXPECT_EQ(deletion.last(), (QList<QVariant>{t->widgetId(), true}));
}

TEST_F(TileTest, ChannelChoicesReachTheInstrumentOnlyWhenTheyChangeSomething)
{
    IInstrument *att = makeModule(ModuleTypes::ATT, "SIM::2::INSTR");
    InstrumentPlaceholderWidget *t = tile({{"InstrumentId", att->instrId()}, {"MaxChans", 2}});
    // Building the tile already applies channel 0, which the instrument tile holds by default, so
    // this message is logged once before the test sets anything.
    EXPECT_EQ(log.count(LoggerMessageType::Info, "Chan: 0 is already set"), 1);

    // With two channels the valid values are 0 and 1, so 2 is the first one refused, and the tile
    // keeps channel 0.
    t->setChannel(2);
    EXPECT_TRUE(log.has(LoggerMessageType::Critical,
                        "Can't set chan: 2 - chanSelection_comboBox doesn't have such chan!"));
    EXPECT_EQ(t->instrumentChan(), 0);

    // The slot is called directly, because the combo box itself could never report index 5 with
    // two entries.
    t->onChanSelectionCurrentIndexChanged(5);
    EXPECT_TRUE(log.has(LoggerMessageType::Critical, "doesn't have this chan!"));
    t->onChanSelectionCurrentIndexChanged(-1); // a cleared selector: nothing to do
    EXPECT_EQ(t->instrumentChan(), 0);

    // The operator picks "2": the instrument is asked to swap, the tile records channel 1.
    t->findChild<QComboBox *>("chanSelection_comboBox")->setCurrentIndex(1);
    EXPECT_EQ(t->instrumentChan(), 1);
    // The log collects over the whole test, so this check has to stand before the orphan tile
    // below, which does log that message.
    EXPECT_FALSE(log.has(LoggerMessageType::Critical, "instrument instance is nullptr"));

    // No instrument has this id. The choice is reported as undeliverable, but the tile records
    // channel 1 all the same.
    InstrumentPlaceholderWidget *orphan = tile({{"InstrumentId", 9999}, {"MaxChans", 2}});
    orphan->findChild<QComboBox *>("chanSelection_comboBox")->setCurrentIndex(1);
    EXPECT_TRUE(log.has(LoggerMessageType::Warning, "Instr is nullptr for id: 9999"));
    EXPECT_TRUE(log.has(LoggerMessageType::Critical, "instrument instance is nullptr"));
    EXPECT_EQ(orphan->instrumentChan(), 1);
}

TEST_F(TileTest, ThemesColourTheTileByItsState)
{
    struct Case
    {
        const char *theme;
        bool placeholder;
        bool selected;
        QColor colour;
    };
    // Each theme gives three colours: placeholder, instrument, and selected instrument. The
    // selected rows differ from the ones above them only in the selection, so it has to change the
    // background.
    const Case cases[] = {
        {":/stylesheets/light_large.theme", true, false, QColor("#f0f0f0")},
        {":/stylesheets/light_large.theme", false, false, QColor("#90CAF9")},
        {":/stylesheets/light_large.theme", false, true, QColor("#90ffff")},
        {":/stylesheets/dark_large.theme", true, false, QColor("#737373")},
        {":/stylesheets/dark_large.theme", false, false, QColor("#14a4b4")},
        {":/stylesheets/dark_large.theme", false, true, QColor("#24c4d4")},
    };
    for (const Case &c : cases) {
        applyTheme(c.theme);
        InstrumentPlaceholderWidget *t = tile({{"IsPlaceholder", c.placeholder}, {"IsPrimary", true}});
        t->setSelected(c.selected);
        t->resize(220, 100);
        QWidget *frame = child(t, "frame");
        // grab renders the tile into a pixmap without it being shown on the screen, so the resize
        // above is what gives it its size.
        const QImage image = t->grab().toImage();
        // Inside the frame, left of the centred title, where only the background shows.
        const QPoint probe = frame->geometry().topLeft() + QPoint(6, frame->height() / 2);
        // name() gives "#rrggbb", so the comparison leaves out the alpha channel and a failure
        // prints readable colours.
        EXPECT_EQ(image.pixelColor(probe).name(), c.colour.name())
            << c.theme << " " << c.placeholder << c.selected;
    }
    // The style sheet belongs to the whole application and would otherwise carry over into the
    // tests that run next.
    qApp->setStyleSheet(QString());
}

// ---- channel frame and create-scheme tile ------------------------------------------------

TEST_F(SchemeTest, ChannelFrameTitlesAndKeepsEachTileOnce)
{
    auto *frame = qobject_cast<PrimaryInstrumentChannelWidget *>(
        InstrumentWidgetFactory::create(InstrumentWidgetType::PrimaryInstrumentChannel, {{"ChannelId", 4}}));
    // The id comes from the parameters and is separate from the channel number: after
    // setChanNum(0) the title reads "Channel 1", while the id is still 4.
    EXPECT_EQ(frame->channelId(), 4);
    EXPECT_EQ(frame->channelTitle(), "Chan title");
    frame->setChanNum(0);
    EXPECT_EQ(frame->channelTitle(), "Channel 1");
    EXPECT_EQ(frame->toString(),
              QString("PrimaryInstrumentChannelWidget (widgetId: %1, chanId: 4, chanWidgets: )")
                  .arg(frame->widgetId()));

    frame->appendInstrumentWidget(nullptr);
    EXPECT_TRUE(log.has(LoggerMessageType::Critical, "Widget is nullptr!"));
    QWidget *tile = InstrumentWidgetFactory::create(InstrumentWidgetType::InstrumentPlaceholder);
    frame->appendInstrumentWidget(tile);
    // The second append of the same tile is refused with a warning, so the list holds it once and
    // a later removal leaves no stale entry.
    frame->appendInstrumentWidget(tile);
    EXPECT_EQ(frame->instrumentWidgets(), QList<QWidget *>{tile});
    EXPECT_EQ(log.count(LoggerMessageType::Warning, "is already on chan widget"), 1);
    EXPECT_TRUE(frame->isAncestorOf(tile));

    // This tile is a child of the frame but was never appended. Removing it still detaches it from
    // the frame and leaves the list of appended tiles as it was.
    QWidget *stranger = InstrumentWidgetFactory::create(InstrumentWidgetType::InstrumentPlaceholder);
    stranger->setParent(frame);
    frame->removeChannelWidget(stranger);
    EXPECT_EQ(stranger->parent(), nullptr);
    EXPECT_EQ(frame->instrumentWidgets(), QList<QWidget *>{tile});

    // Removal detaches and hides the tiles but doesn't delete them, so the tile can still be
    // examined here and placed elsewhere.
    frame->removeChannelWidgets();
    EXPECT_TRUE(frame->instrumentWidgets().isEmpty());
    EXPECT_EQ(tile->parent(), nullptr);
    EXPECT_TRUE(tile->isHidden());
}

TEST_F(SchemeTest, CreateSchemeTileReportsEachClickOnce)
{
    auto *creator = qobject_cast<InstrumentSchemeCreatorWidget *>(
        InstrumentWidgetFactory::create(InstrumentWidgetType::InstrumentSchemeCreator));
    // The spy counts emissions, so a button connected twice would show up as 2.
    QSignalSpy clicked(creator, &InstrumentSchemeCreatorWidget::createNewSchemeClicked);
    QTest::mouseClick(creator->findChild<QPushButton *>("createNewScheme_pushButton"), Qt::LeftButton);
    EXPECT_EQ(clicked.size(), 1);
}

// ---- scheme frame ------------------------------------------------------------------------

TEST_F(SchemeTest, SchemeFrameShowsPrimaryAndOneFramePerChannel)
{
    IInstrumentScheme *scheme = makeDigitizerScheme("SIM::1::INSTR");
    auto *frame = qobject_cast<InstrumentSchemeDisplayWidget *>(
        InstrumentWidgetFactory::create(InstrumentWidgetType::InstrumentSchemeDisplay));
    // Binds scheme and frame; displaying depends on it, as the frame takes the tiles and the name
    // from its scheme.
    ASSERT_TRUE(scheme->setInstrumentSchemeWidget(frame));
    const int widgetsBefore = InstrumentWidgetFactory::getWidgets().size();
    ASSERT_TRUE(frame->displayInstrumentScheme());
    QStringList titles;
    for (auto *chanFrame : frame->findChildren<PrimaryInstrumentChannelWidget *>())
        titles << chanFrame->channelTitle();
    // Sorted so that the check doesn't depend on the order in which the frames are found.
    titles.sort();
    EXPECT_EQ(titles, (QStringList{"Channel 1", "Channel 2"}));
    EXPECT_TRUE(frame->isAncestorOf(scheme->primaryInstrument()->instrWidget(0)));
    EXPECT_EQ(frame->schemeNameText(), scheme->schemeName());

    // A second display reuses the channel frames.
    const int widgetsAfterFirst = InstrumentWidgetFactory::getWidgets().size();
    EXPECT_GT(widgetsAfterFirst, widgetsBefore);
    // The registry's size shows the reuse: new channel frames made by a second display would raise
    // the count.
    ASSERT_TRUE(frame->displayInstrumentScheme());
    EXPECT_EQ(InstrumentWidgetFactory::getWidgets().size(), widgetsAfterFirst);

    QSignalSpy deleteClicked(frame, &InstrumentSchemeDisplayWidget::deleteSchemeClicked);
    QTest::mouseClick(frame->findChild<QPushButton *>("CloseButton"), Qt::LeftButton);
    // The signal carries the scheme's id and false. The click only reports the wish; the scheme is
    // still there and is used further on.
    EXPECT_EQ(deleteClicked.last(), (QList<QVariant>{scheme->schemeId(), false}));

    QPointer<QWidget> primaryTile = scheme->primaryInstrument()->instrWidget(0);
    // Removing takes the scheme off the display but keeps the binding: the primary tile loses its
    // parent and the frame hides, yet the display call below works without binding again.
    ASSERT_TRUE(frame->removeInstrumentScheme());
    EXPECT_EQ(frame->schemeNameText(), "No scheme");
    EXPECT_EQ(primaryTile->parent(), nullptr);
    EXPECT_TRUE(frame->isHidden());
    ASSERT_TRUE(frame->displayInstrumentScheme());
    EXPECT_EQ(frame->schemeNameText(), scheme->schemeName());
}

// Covers two refusals: a frame with no scheme bound to it, which can neither display nor remove,
// and a frame whose scheme has no primary instrument. Each returns false and logs why.
TEST_F(SchemeTest, UnboundOrPrimarylessFrameRefusesWithItsReason)
{
    auto *frame = qobject_cast<InstrumentSchemeDisplayWidget *>(
        InstrumentWidgetFactory::create(InstrumentWidgetType::InstrumentSchemeDisplay));
    EXPECT_FALSE(frame->displayInstrumentScheme());
    EXPECT_TRUE(
        log.has(LoggerMessageType::Critical, "InstrumentScheme ain't set on InstrumentSchemeDisplayWidget"));
    EXPECT_TRUE(log.has(LoggerMessageType::Critical, "for instrScheme: nullptr"));
    EXPECT_FALSE(frame->removeInstrumentScheme());

    IInstrumentScheme *empty = InstrumentFactory::createInstrScheme(
        FactoryInstrumentSchemeType::InstrumentScheme, {{"SkipPrimaryInstrCreation", true}});
    ASSERT_TRUE(empty->setInstrumentSchemeWidget(frame));
    // Drops the messages of the first refusal, so that the two checked below can only come from
    // the second.
    log.clear();
    EXPECT_FALSE(frame->displayInstrumentScheme());
    EXPECT_TRUE(log.has(LoggerMessageType::Critical, "can't display it"));
    EXPECT_TRUE(log.has(LoggerMessageType::Critical, "Not managed to display primaryInstr"));
}

// A scheme created without parameters starts with a placeholder as its primary instrument.
// Displaying it succeeds, unlike the scheme without a primary, but the channel area stays hidden.
TEST_F(SchemeTest, PlaceholderPrimaryShowsNoChannelArea)
{
    IInstrumentScheme *scheme =
        InstrumentFactory::createInstrScheme(FactoryInstrumentSchemeType::InstrumentScheme);
    auto *frame = qobject_cast<InstrumentSchemeDisplayWidget *>(
        InstrumentWidgetFactory::create(InstrumentWidgetType::InstrumentSchemeDisplay));
    ASSERT_TRUE(scheme->setInstrumentSchemeWidget(frame));
    ASSERT_TRUE(frame->displayInstrumentScheme());
    // isHidden looks at the area's own state, whereas isVisible would also be false if just the
    // frame around it weren't shown.
    EXPECT_TRUE(frame->findChild<QWidget *>("instrumentChannels_frame")->isHidden());
}

} // namespace
