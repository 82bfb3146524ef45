/*
 * Shows the plot position under a left-button drag as text beside the cursor. The rubber band
 * decides the text: a line band shows only the coordinate that the line marks, other bands show
 * both in the units set through the two scale setters.
 */
#include "widgets/plot/simpleplotpicker.h"

#include <qwt_picker_machine.h>

#include <QPen>
#include <QWidget>

SimplePlotPicker::SimplePlotPicker(int xAxis, int yAxis, QwtPicker::RubberBand rubberBand,
                                   QwtPicker::DisplayMode trackerMode, QWidget *canvas)
    : QwtPlotPicker(xAxis, yAxis, rubberBand, trackerMode, canvas)
{
    setMousePattern(QwtEventPattern::MouseSelect1, Qt::LeftButton, Qt::NoModifier);
    setStateMachine(new QwtPickerDragPointMachine());
    // The canvas must not be null. Its text colour is read once, here.
    setTrackerPen(QPen(canvas->palette().color(QPalette::WindowText)));
}

void SimplePlotPicker::setUnitScaleX(const UnitScale &scale)
{
    m_unitScaleX = scale;
}

void SimplePlotPicker::setUnitScaleY(const UnitScale &scale)
{
    m_unitScaleY = scale;
}

QwtText SimplePlotPicker::trackerTextF(const QPointF &pos) const
{
    QString text;
    switch (rubberBand()) {
    case HLineRubberBand:
        // Four significant digits, so 1234567 is shown as 1.235e+06.
        text = QString::asprintf("%.4g", pos.y());
        break;
    case VLineRubberBand:
        text = QString::asprintf("%.4g", pos.x());
        break;
    default:
        text = QString("%1,%2")
                   .arg(m_unitScaleX.formatValue(pos.x()).simplified(),
                        m_unitScaleY.formatValue(pos.y()).simplified())
                   .simplified();
        break;
    }
    return QwtText(text);
}
