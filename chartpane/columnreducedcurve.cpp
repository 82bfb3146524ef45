/*
 * Replaces the line drawing of QwtPlotCurve by one that first reduces the samples, then clips and
 * paints the polyline.
 */
#include "columnreducedcurve.h"

#include <qwt_clipper.h>
#include <qwt_painter.h>

#include <QPainter>

ColumnReducedCurve::ColumnReducedCurve(const QString &title) : QwtPlotCurve(title) {}

void ColumnReducedCurve::drawLines(QPainter *painter, const QwtScaleMap &xMap, const QwtScaleMap &yMap,
                                   const QRectF &canvasRect, int from, int to) const
{
    if (from > to || !data())
        return;
    // These cases need the full series, so the reducer is not run and drawnPoints() keeps its
    // earlier result.
    if (testCurveAttribute(Fitted) || brush().style() != Qt::NoBrush) {
        QwtPlotCurve::drawLines(painter, xMap, yMap, canvasRect, from, to);
        return;
    }
    // Refers to the reducer's own buffer, which the next reduce() overwrites.
    const QPolygonF &points =
        m_reducer.reduce(*data(), xMap, yMap, canvasRect, static_cast<size_t>(from), static_cast<size_t>(to));
    if (points.isEmpty())
        return;
    if (!testPaintAttribute(ClipPolygons)) {
        QwtPainter::drawPolyline(painter, points);
        return;
    }
    // Kept clear of the canvas edges by the pen, so that clipping draws no line along them.
    const qreal margin = qMax(qreal(1.0), pen().widthF());
    // A pen 3 pixels wide moves each edge out by 3, a pen of width 0 still by 1.
    const QRectF clipRect = canvasRect.adjusted(-margin, -margin, margin, margin);
    QwtPainter::drawPolyline(painter, QwtClipper::clipPolygonF(clipRect, points));
}
