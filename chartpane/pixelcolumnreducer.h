#pragma once

#include "chartpane_export.h"

#include <qwt_series_data.h>

#include <QPolygonF>
#include <QRectF>

class QwtScaleMap;

// Reduces a series to what a plot can show: consecutive samples that fall into one pixel
// column of the canvas become their minimum and maximum, in the order they occur, so a
// trace of a million points is drawn as about two points per column and no peak is lost.
// Consecutive samples beyond the left or right edge of the canvas become the first and the
// last of them, so the line still leaves and enters the canvas at the right slope. The
// reduction always reads the whole series through the maps it is given: a zoomed view is
// reduced again from the full data. The output buffer is kept from one reduction to the
// next.
class CHARTPANE_EXPORT PixelColumnReducer
{
public:
    // The samples from..to of series in canvas coordinates, reduced. Samples with a
    // coordinate that is not finite are left out.
    const QPolygonF &reduce(const QwtSeriesData<QPointF> &series, const QwtScaleMap &xMap,
                            const QwtScaleMap &yMap, const QRectF &canvasRect, size_t from, size_t to);

    // The result of the last reduction.
    const QPolygonF &points() const { return m_points; }

private:
    enum class Place { None, Left, Inside, Right };

    void startGroup(Place place, long column, const QPointF &point);
    // Called for nearly every sample: kept in the header so that the loop inlines it.
    void addToGroup(const QPointF &point)
    {
        // The first minimum and the last maximum, as the engine's display decimator takes them.
        if (point.y() < m_low.y()) {
            m_low = point;
            m_lowIndex = m_count;
        }
        if (point.y() >= m_high.y()) {
            m_high = point;
            m_highIndex = m_count;
        }
        m_last = point;
        ++m_count;
    }
    void flushGroup();

    QPolygonF m_points;
    Place m_place = Place::None;
    long m_column = 0;
    // Inside the canvas: the column's extremes and their places in the group.
    QPointF m_low;
    QPointF m_high;
    int m_lowIndex = 0;
    int m_highIndex = 0;
    // Beyond an edge: the first and the last sample there.
    QPointF m_first;
    QPointF m_last;
    int m_count = 0;
};
