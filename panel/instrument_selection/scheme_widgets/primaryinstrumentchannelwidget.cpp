/*
 * Stacks the instrument tiles of one channel vertically and remembers them in m_widgets. The list
 * holds QPointers because a tile can be destroyed elsewhere; such entries turn null and are left
 * out when the tiles are listed.
 */
#include "instrument_selection/scheme_widgets/primaryinstrumentchannelwidget.h"

#include <QVBoxLayout>

#include <logger.h>

PrimaryInstrumentChannelWidget::PrimaryInstrumentChannelWidget(QWidget *parent)
    : QWidget(parent), m_layout(new QVBoxLayout(this))
{
}

void PrimaryInstrumentChannelWidget::appendInstrumentWidget(QWidget *widget)
{
    if (!widget) {
        Logger::instance().critical(QStringLiteral("Widget is nullptr!"), LOGGER_LOCATION);
        return;
    }
    widget->setParent(this);
    // A repeated tile is not listed twice, but it is still added to the layout again, which moves
    // it to the bottom.
    if (m_widgets.contains(widget))
        Logger::instance().warning(QStringLiteral("InstrumentWidget: %1 - is already on chan widget: %2")
                                       .arg(widget->objectName(), objectName()),
                                   LOGGER_LOCATION);
    else
        m_widgets.append(widget);
    m_layout->addWidget(widget);
    // Needed because setParent() hides a widget when its parent changes.
    widget->show();
}

void PrimaryInstrumentChannelWidget::removeChannelWidget(QWidget *widget)
{
    m_layout->removeWidget(widget);
    if (!widget)
        return;
    widget->setParent(nullptr);
    m_widgets.removeAll(widget);
}

QList<QWidget *> PrimaryInstrumentChannelWidget::instrumentWidgets() const
{
    QList<QWidget *> widgets;
    for (const QPointer<QWidget> &widget : m_widgets)
        if (widget)
            widgets.append(widget);
    return widgets;
}
