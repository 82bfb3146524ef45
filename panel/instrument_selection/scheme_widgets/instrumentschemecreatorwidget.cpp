/*
 * Reads back the id that InstrumentWidgetFactory stored on the tile as a dynamic property; a tile
 * without one reports -1.
 */
#include "instrument_selection/scheme_widgets/instrumentschemecreatorwidget.h"

#include "instrument_selection/scheme_widgets/instrumentwidgetfactory.h"

InstrumentSchemeCreatorWidget::InstrumentSchemeCreatorWidget(QWidget *parent) : QWidget(parent) {}

int InstrumentSchemeCreatorWidget::widgetId() const
{
    const QVariant id = property(InstrumentWidgetFactory::widgetIdPropertyName());
    return id.isValid() ? id.toInt() : -1;
}
