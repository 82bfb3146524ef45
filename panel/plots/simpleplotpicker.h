#pragma once

#include "base/unitscale.h"

#include <qwt_plot_picker.h>

// Crosshair picker of the plot canvas; a left-button press, drag and release picks
// one point, and the tracker shows the mouse position in the plot's units.
class SimplePlotPicker : public QwtPlotPicker
{
    Q_OBJECT

public:
    SimplePlotPicker(int xAxis, int yAxis, QwtPicker::RubberBand rubberBand,
                     QwtPicker::DisplayMode trackerMode, QWidget *canvas);

    void setUnitScaleX(const UnitScale &scale);
    void setUnitScaleY(const UnitScale &scale);

    bool eventFilter(QObject *object, QEvent *event) override;
    // What the cursor reads at a point of the plot: its frequency (or time) and level.
    QString readingAt(const QPointF &pos) const;

protected:
    QwtText trackerTextF(const QPointF &pos) const override;

private:
    UnitScale m_unitScaleX;
    UnitScale m_unitScaleY;
};
