/*
 * Drives one InstrumentScheme through having no primary instrument, receiving one, exchanging it
 * and giving it up, then checks the creator tile that offers a new scheme. Most of what a scheme
 * reports comes from its primary: name, change state and saved form follow whichever instrument
 * was last passed to setPrimaryInstrument. A scheme id travels the other way, from the scheme down
 * to the primary and its channels. The display frame is bound separately and is filled and shown
 * once a primary is there.
 */
#include "schemes/instrument_scheme.h"
#include "schemes/instrument_scheme_creator.h"
#include "schemes/instrument_scheme_creator_widget.h"
#include "schemes/instrumentschemedisplaywidget.h"

#include <QPointer>
#include <QSignalSpy>

#include "schemetestsupport.h"

namespace {

using SchemeObjectTest = SchemeTest;

TEST_F(SchemeObjectTest, SchemeWithoutPrimary)
{
    InstrumentScheme scheme(3);
    EXPECT_EQ(scheme.schemeName(), "Empty scheme");
    EXPECT_TRUE(scheme.isSpare());
    EXPECT_FALSE(scheme.isChanged());
    // Both lists come from the primary, so without one they are empty rather than an error;
    // reading a value back is the case that fails and logs.
    EXPECT_TRUE(scheme.getInitializationList().isEmpty());
    EXPECT_TRUE(scheme.serialize().isEmpty());
    EXPECT_EQ(scheme.toString(),
              "InstrumentScheme (schemeId: 3, primaryInstr: nullptr, schemeName: Empty scheme)");
    EXPECT_FALSE(scheme.deserializeValue("x", QHash<QString, QVariant>()));
    EXPECT_TRUE(log.has(LoggerMessageType::Critical, "Primary instrument is nullptr!"));
}

TEST_F(SchemeObjectTest, ExchangingThePrimaryMovesTheSchemeId)
{
    InstrumentScheme scheme(3);
    IPrimaryInstrument *p = makeDigitizer("SIM::1::INSTR");
    IPrimaryInstrument *q = makeDigitizer("SIM::2::INSTR");
    // setPrimaryInstrument hands back the instrument it displaced, so the first call answers
    // nullptr and the later ones answer p and q.
    EXPECT_EQ(scheme.setPrimaryInstrument(p), nullptr);
    EXPECT_EQ(scheme.schemeName(), "Instrument scheme");
    EXPECT_EQ(p->schemeId(), 3);
    // The id has to reach the channels as well as the instrument itself.
    EXPECT_EQ(p->connectedChannel(1)->schemeId(), 3);
    EXPECT_FALSE(scheme.isSpare());

    EXPECT_EQ(scheme.setPrimaryInstrument(q), p);
    // A displaced primary and its channels go back to -1, the id of an instrument on no scheme,
    // while q takes over 3.
    EXPECT_EQ(p->schemeId(), -1);
    EXPECT_EQ(p->connectedChannel(0)->schemeId(), -1);
    EXPECT_EQ(q->schemeId(), 3);

    EXPECT_EQ(scheme.setPrimaryInstrument(nullptr), q);
    EXPECT_EQ(scheme.schemeName(), "Empty scheme");
    EXPECT_EQ(q->schemeId(), -1);
}

TEST_F(SchemeObjectTest, ChangeStateIsThePrimarys)
{
    InstrumentScheme scheme(4);
    IPrimaryInstrument *p = makeDigitizer();
    scheme.setPrimaryInstrument(p);
    EXPECT_TRUE(scheme.isChanged());
    // Clearing through the scheme clears the primary too. It also gives a clean start, so the
    // change seen after the next connection can come from that connection alone.
    scheme.setChanged(false);
    EXPECT_FALSE(p->isChanged());
    p->connectedChannel(0)->connectInstrumentToChan(0, makeModule(ModuleTypes::VXD12, "SIM::2::INSTR"));
    EXPECT_TRUE(scheme.isChanged());
}

TEST_F(SchemeObjectTest, SavedFormIsOneEntryUnderThePrimarysName)
{
    InstrumentScheme scheme(5);
    IPrimaryInstrument *placeholder = qobject_cast<IPrimaryInstrument *>(
        InstrumentFactory::create(FactoryInstrumentType::PrimaryPlaceholder));
    scheme.setPrimaryInstrument(placeholder);
    // A placeholder primary still leaves the scheme spare, and a spare scheme has nothing to save.
    EXPECT_TRUE(scheme.isSpare());
    EXPECT_TRUE(scheme.serialize().isEmpty());

    IPrimaryInstrument *digitizer = makeDigitizer();
    scheme.setPrimaryInstrument(digitizer);
    const auto saved = scheme.serializeScheme();
    // Must stop the test on failure, since keys().at(0) below is out of range for an empty hash.
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved.keys().at(0), digitizer->serializableObjectName());
    EXPECT_EQ(saved.value(saved.keys().at(0)).toHash(), digitizer->serialize());
    EXPECT_EQ(scheme.serializableSchemeName(),
              "InstrumentScheme (schemeId: 5, primaryInstr: VSA3, schemeName: Instrument scheme)");

    // The entry saved by scheme 5 is read into scheme 6, so restoring does not depend on equal
    // ids. The target is a placeholder that takes over the digitizer's description and name.
    InstrumentScheme restored(6);
    IPrimaryInstrument *target = qobject_cast<IPrimaryInstrument *>(
        InstrumentFactory::create(FactoryInstrumentType::PrimaryPlaceholder));
    restored.setPrimaryInstrument(target);
    ASSERT_TRUE(restored.deserializeScheme(saved));
    EXPECT_EQ(target->description(), digitizer->description());
    EXPECT_EQ(target->instrName(), "VSA3");
    // Reading stored values does not count as a change by the user.
    EXPECT_FALSE(target->isChanged());
}

TEST_F(SchemeObjectTest, FrameBindingAndDisplayOnExchange)
{
    InstrumentScheme scheme(7);
    QWidget plain;
    // A widget that is not an InstrumentSchemeDisplayWidget is refused.
    EXPECT_FALSE(scheme.setInstrumentSchemeWidget(&plain));
    auto *frame = qobject_cast<InstrumentSchemeDisplayWidget *>(
        InstrumentWidgetFactory::create(InstrumentWidgetType::InstrumentSchemeDisplay));
    ASSERT_TRUE(scheme.setInstrumentSchemeWidget(frame));
    EXPECT_EQ(frame->instrumentScheme(), &scheme);
    // With no primary there is nothing to display, so binding alone leaves the frame hidden.
    EXPECT_FALSE(frame->isVisible());

    IPrimaryInstrument *p = makeDigitizer("SIM::1::INSTR");
    scheme.setPrimaryInstrument(p);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(frame->isAncestorOf(p->instrWidget(0)));
    // Showing the channels made their placeholders and frames.
    EXPECT_EQ(p->connectedChannel(0)->chanInstruments().size(), 1);
    EXPECT_NE(p->connectedChannel(1)->channelWidget(), nullptr);

    // QPointer turns null if the exchange destroys the tile, so the check below accepts either a
    // deleted tile or one taken out of the frame, without touching freed memory.
    QPointer<QWidget> firstTile = p->instrWidget(0);
    IPrimaryInstrument *second = makeDigitizer("SIM::2::INSTR");
    scheme.setPrimaryInstrument(second);
    EXPECT_TRUE(!firstTile || firstTile->parentWidget() == nullptr);
    EXPECT_TRUE(frame->isAncestorOf(second->instrWidget(0)));
    EXPECT_TRUE(frame->isVisible());
    // Passing nullptr is a valid unbinding and answers true, unlike the plain widget above.
    EXPECT_TRUE(scheme.setInstrumentSchemeWidget(nullptr));
    EXPECT_EQ(scheme.instrumentSchemeWidget(), nullptr);
}

TEST_F(SchemeObjectTest, SchemeCreatorIsAPrimaryPlaceholderWithOneTileAndNoSavedForm)
{
    auto *creator = qobject_cast<InstrumentSchemeCreator *>(
        InstrumentFactory::create(FactoryInstrumentType::InstrumentSchemeCreator));
    ASSERT_NE(creator, nullptr);
    EXPECT_EQ(creator->instrType(), InstrumentType::InstrSchemeCreator);
    EXPECT_TRUE(creator->isPlaceholder());
    EXPECT_TRUE(creator->isPrimary());
    EXPECT_EQ(creator->numChans(), 0);
    EXPECT_FALSE(creator->isPlaceableOnScheme());
    // No tile exists before setupInstrumentWidgets, hence -1. Afterwards channel 5 answers with
    // the id of the single tile, although numChans is 0.
    EXPECT_EQ(creator->getChanWidgetId(5), -1);
    EXPECT_TRUE(creator->serialize().isEmpty());
    EXPECT_FALSE(creator->deserializeValue("ModuleDescription", QVariant()));

    ASSERT_TRUE(creator->setupInstrumentWidgets());
    // Counted after the first setup, so that a second setup creating another tile would show as a
    // larger number.
    const int widgets = InstrumentWidgetFactory::getWidgets().size();
    ASSERT_TRUE(creator->setupInstrumentWidgets());
    EXPECT_EQ(InstrumentWidgetFactory::getWidgets().size(), widgets);
    auto *tile = qobject_cast<InstrumentSchemeCreatorWidget *>(creator->instrWidget(0));
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(creator->getChanWidgetId(5), tile->widgetId());

    // The spy listens to the creator while the tile emits, which proves that the creator passes
    // the tile's signal on.
    QSignalSpy clicked(creator, &InstrumentSchemeCreator::createNewSchemeClicked);
    emit tile->createNewSchemeClicked();
    EXPECT_EQ(clicked.count(), 1);

    QWidget plain;
    EXPECT_FALSE(creator->setInstrWidget(&plain, 0));
    // A refused widget must leave the existing tile in place.
    EXPECT_EQ(creator->instrWidget(0), tile);
}

} // namespace
