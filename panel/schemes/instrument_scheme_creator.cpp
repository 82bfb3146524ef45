/*
 * Runs a primary instrument that exists only to carry a tile and report clicks on it.
 * setupInstrumentWidgets() gets the tile from the widget factory, links its click signal to the
 * instrument's own signal and stores it through setInstrWidget(). The channel steps are empty and
 * nothing is serialized.
 */
#include "schemes/instrument_scheme_creator.h"

#include "schemes/instrument_scheme_creator_widget.h"
#include "schemes/instrumentwidgetfactory.h"

#include <logger.h>

InstrumentSchemeCreator::InstrumentSchemeCreator(const ModuleDescription &description, int id,
                                                 QObject *parent)
    : IPrimaryInstrument(description, id, parent)
{
    // Virtual calls in a constructor don't reach a derived class; the qualified name makes that
    // plain.
    InstrumentSchemeCreator::detectType();
}

InstrumentSchemeCreator::~InstrumentSchemeCreator()
{
    Logger::instance().info(QStringLiteral("~InstrumentSchemeCreator() called"), LOGGER_LOCATION);
}

// This makes IInstrument::isPlaceableOnScheme() answer false, whatever the channel count.
bool InstrumentSchemeCreator::isPlaceholder() const
{
    return true;
}

QWidget *InstrumentSchemeCreator::instrWidget(int)
{
    return m_creatorWidget;
}

bool InstrumentSchemeCreator::setInstrWidget(QWidget *widget, int)
{
    if (!widget) {
        Logger::instance().info(QStringLiteral("Setting InstrumentSchemeCreator's widget to nullptr"),
                                LOGGER_LOCATION);
        m_creatorWidget = nullptr;
        return true;
    }
    auto *tile = qobject_cast<InstrumentSchemeCreatorWidget *>(widget);
    if (!tile) {
        Logger::instance().critical(QStringLiteral("Widget has an unknown type!"), LOGGER_LOCATION);
        return false;
    }
    m_creatorWidget = tile;
    return true;
}

int InstrumentSchemeCreator::getChanWidgetId(int)
{
    return m_creatorWidget ? m_creatorWidget->widgetId() : -1;
}

// No instrument channel is ever on offer, and -1 lies outside the valid range.
int InstrumentSchemeCreator::spareChanNum() const
{
    return -1;
}

bool InstrumentSchemeCreator::setupInstrumentWidgets()
{
    // Keeps repeated calls from building a second tile.
    if (m_creatorWidget)
        return true;
    auto *tile = qobject_cast<InstrumentSchemeCreatorWidget *>(
        InstrumentWidgetFactory::create(InstrumentWidgetType::InstrumentSchemeCreator));
    // Signal to signal: a click on the tile is emitted again by the instrument, so listeners
    // needn't know the tile.
    if (tile)
        connect(tile, &InstrumentSchemeCreatorWidget::createNewSchemeClicked, this,
                &InstrumentSchemeCreator::createNewSchemeClicked);
    // setInstrWidget() accepts null as a reset and returns true, so the second test is what
    // reports a tile that couldn't be made.
    return setInstrWidget(tile, 0) && tile;
}

void InstrumentSchemeCreator::detectType()
{
    m_instrType = InstrumentType::InstrSchemeCreator;
}

void InstrumentSchemeCreator::createChannels() {}

void InstrumentSchemeCreator::initChannels() {}

void InstrumentSchemeCreator::clearChannels() {}

QHash<QString, QVariant> InstrumentSchemeCreator::serialize() const
{
    return {};
}

bool InstrumentSchemeCreator::deserializeValue(const QString &, const QVariant &)
{
    return false;
}

QString InstrumentSchemeCreator::serializableObjectName() const
{
    return QString();
}

QString InstrumentSchemeCreator::serializableClassName() const
{
    return QString();
}
