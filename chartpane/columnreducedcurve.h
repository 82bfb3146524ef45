#pragma once

#include "chartpane_export.h"
#include "pixelcolumnreducer.h"

#include <qwt_plot_curve.h>

// A line curve that draws its series reduced to the pixel columns of the canvas (see
// PixelColumnReducer): the painter gets about two points per column however long the series
// is, and every replot, zoom or pan reduces the full series again. Fitted or filled curves
// are drawn by QwtPlotCurve as they are.
class CHARTPANE_EXPORT ColumnReducedCurve : public QwtPlotCurve
{
public:
    explicit ColumnReducedCurve(const QString &title = QString());

    // The points handed to the painter at the last drawing, before clipping.
    const QPolygonF &drawnPoints() const { return m_reducer.points(); }

protected:
    void drawLines(QPainter *painter, const QwtScaleMap &xMap, const QwtScaleMap &yMap,
                   const QRectF &canvasRect, int from, int to) const override;

private:
    mutable PixelColumnReducer m_reducer;
};
