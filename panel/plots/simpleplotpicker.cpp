#include "plots/simpleplotpicker.h"

#include <qwt_picker_machine.h>
#include <qwt_plot.h>
#include <qwt_scale_widget.h>

#include <QEvent>
#include <QPen>
#include <QWidget>

SimplePlotPicker::SimplePlotPicker(int xAxis, int yAxis, QwtPicker::RubberBand rubberBand,
                                   QwtPicker::DisplayMode trackerMode, QWidget *canvas)
    : QwtPlotPicker(xAxis, yAxis, rubberBand, trackerMode, canvas)
{
    setMousePattern(QwtEventPattern::MouseSelect1, Qt::LeftButton, Qt::NoModifier);
    setStateMachine(new QwtPickerDragPointMachine());
    setTrackerPen(QPen(canvas->palette().color(QPalette::WindowText)));
    setTrackerFont(canvas->font());
    // A zoom or a new span changes the text under a pointer at rest, which moves no mouse:
    // the label is measured and shown again whenever an axis changes.
    if (QwtPlot *chart = plot()) {
        for (const int axis : {xAxis, yAxis}) {
            if (QwtScaleWidget *scale = chart->axisWidget(axis))
                connect(scale, &QwtScaleWidget::scaleDivChanged, this, [this] { updateDisplay(); });
        }
    }
}

bool SimplePlotPicker::eventFilter(QObject *object, QEvent *event)
{
    // The label is painted in the font the theme gives the canvas, which arrives only when
    // the canvas is polished; measured in another font it would overrun the canvas edge.
    if (object == parentWidget() && event->type() == QEvent::FontChange)
        setTrackerFont(parentWidget()->font());
    return QwtPlotPicker::eventFilter(object, event);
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
    switch (rubberBand()) {
    case HLineRubberBand:
        return QwtText(QString::asprintf("%.4g", pos.y()));
    case VLineRubberBand:
        return QwtText(QString::asprintf("%.4g", pos.x()));
    default:
        return QwtText(readingAt(pos));
    }
}

QString SimplePlotPicker::readingAt(const QPointF &pos) const
{
    // Qwt asks for the text several times per pointer move (to measure, mask and paint the
    // label); fresh copies of the scales give each position one text, where the scales' own
    // prefix hysteresis would let the painted text outgrow the measured one.
    UnitScale x = m_unitScaleX;
    UnitScale y = m_unitScaleY;
    // Read as the markers read: each value with its unit, a comma and a blank between.
    return QString("%1, %2").arg(x.formatValue(pos.x()).simplified(), y.formatValue(pos.y()).simplified());
}
