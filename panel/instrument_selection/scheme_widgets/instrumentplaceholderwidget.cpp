/*
 * Holds the state of one instrument tile: ids, address, selection and channel. Channel numbers are
 * zero-based and checked against m_maxChans, which starts at 1, so a larger count must be set
 * before any channel but 0 is accepted. Setting the channel from code only stores it, whereas a
 * choice in the selector is also passed on to the instrument.
 */
#include "instrument_selection/scheme_widgets/instrumentplaceholderwidget.h"

#include "instrument_selection/scheme_widgets/instrumentwidgetfactory.h"
#include "interfaces/iinstrument.h"
#include "resources/instrumentfactory.h"

#include <logger.h>

InstrumentPlaceholderWidget::InstrumentPlaceholderWidget(const QHash<QString, QVariant> &params, QWidget *parent)
    : QWidget(parent), m_params(params)
{
}

int InstrumentPlaceholderWidget::widgetId() const
{
    // The id lives in a dynamic property under the factory's name; until that is set the tile
    // reports -1.
    const QVariant id = property(InstrumentWidgetFactory::widgetIdPropertyName());
    return id.isValid() ? id.toInt() : -1;
}

void InstrumentPlaceholderWidget::setInstrumentAddress(const QString &address)
{
    m_address = address;
}

void InstrumentPlaceholderWidget::setChannel(int chan)
{
    // An index out of range leaves the current channel as it was.
    if (chan < 0 || chan >= m_maxChans) {
        Logger::instance().critical(
            QStringLiteral("Can't set chan: %1 - chanSelection_comboBox doesn't have such chan!").arg(chan),
            LOGGER_LOCATION);
        return;
    }
    m_chan = chan;
}

void InstrumentPlaceholderWidget::setSelected(bool selected)
{
    // Signals only real changes, so repeating the same state does not notify listeners again.
    if (m_selected == selected)
        return;
    m_selected = selected;
    emit widgetSelectionChanged(selected, widgetId());
}

InstrumentSelectionData InstrumentPlaceholderWidget::getInstrumentSelectionData() const
{
    return InstrumentSelectionData(m_instrumentId, m_schemeId, m_chan);
}

QString InstrumentPlaceholderWidget::toString() const
{
    return QStringLiteral("InstrumentPlaceholderWidget (name: %1, widgetId: %2, instrumentId: %3, "
                          "instrumentChan: %4, schemeId: %5)")
        .arg(objectName())
        .arg(widgetId())
        .arg(m_instrumentId)
        .arg(m_chan)
        .arg(m_schemeId);
}

void InstrumentPlaceholderWidget::onChanSelectionCurrentIndexChanged(int index)
{
    if (index < 0 || index >= m_maxChans) {
        Logger::instance().critical(
            QStringLiteral("Can't set chan: %1 - chanSelection_comboBox doesn't have this chan!").arg(index),
            LOGGER_LOCATION);
        return;
    }
    // Choosing the current channel again ends here and does not reach the instrument.
    if (index == m_chan) {
        Logger::instance().info(
            QStringLiteral("Chan: %1 is already set for InstrumentPlaceholderWidget: %2").arg(index).arg(toString()),
            LOGGER_LOCATION);
        return;
    }
    // Looked up on first use and then kept; the QPointer turns null when the instrument is
    // destroyed, which makes the next change look it up again.
    if (!m_instrument)
        m_instrument = InstrumentFactory::getInstrumentById(m_instrumentId);
    if (m_instrument)
        m_instrument->changeSelectedChannel(index, m_chan);
    else
        Logger::instance().critical(
            QStringLiteral("Cannot change chan index properly - instrument instance is nullptr!"), LOGGER_LOCATION);
    // Updated last, because the call above needs the previous channel as its second argument.
    m_chan = index;
}
