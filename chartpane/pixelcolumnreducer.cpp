/*
 * Thins a series for drawing: consecutive samples in one pixel column form a group, of which the
 * low and high points are kept in series order. reduce() adds each finite sample to the open group
 * or starts a new one, which flushes the group before it. Samples beside the canvas are grouped
 * too and leave their first and last point, so lines crossing the edge keep their direction.
 */
#include "pixelcolumnreducer.h"

#include <qwt_scale_map.h>

#include <cmath>

const QPolygonF &PixelColumnReducer::reduce(const QwtSeriesData<QPointF> &series, const QwtScaleMap &xMap,
                                            const QwtScaleMap &yMap, const QRectF &canvasRect, size_t from,
                                            size_t to)
{
    // clear() keeps the capacity: the buffer is allocated once for a canvas size.
    m_points.clear();
    // No sample has this place, so the first one is sure to start a group.
    m_place = Place::None;
    const size_t size = series.size();
    if (size == 0 || from > to)
        return m_points;
    if (to >= size)
        to = size - 1;
    const double left = canvasRect.left();
    const long columns = std::lround(std::ceil(canvasRect.width()));
    for (size_t i = from; i <= to; ++i) {
        const QPointF sample = series.sample(i);
        const QPointF point(xMap.transform(sample.x()), yMap.transform(sample.y()));
        // Left out without a gap: the points on either side are joined.
        if (!std::isfinite(point.x()) || !std::isfinite(point.y()))
            continue;
        // With left at 0, an x of 12.7 falls into column 12. The range is checked as a double,
        // since a far offset might not fit a long.
        const double offset = std::floor(point.x() - left);
        Place place = Place::Inside;
        long column = 0;
        if (offset < 0.0)
            place = Place::Left;
        else if (offset >= static_cast<double>(columns))
            place = Place::Right;
        else
            column = static_cast<long>(offset);
        if (place == m_place && column == m_column)
            addToGroup(point);
        else
            startGroup(place, column, point);
    }
    // No later group follows to flush the last one.
    flushGroup();
    m_place = Place::None;
    return m_points;
}

void PixelColumnReducer::startGroup(Place place, long column, const QPointF &point)
{
    flushGroup();
    m_place = place;
    m_column = column;
    m_low = m_high = m_first = m_last = point;
    m_lowIndex = m_highIndex = 0;
    m_count = 1;
}

void PixelColumnReducer::flushGroup()
{
    switch (m_place) {
    case Place::None:
        return;
    case Place::Left:
    case Place::Right:
        m_points.append(m_first);
        if (m_count > 1)
            m_points.append(m_last);
        return;
    case Place::Inside:
        // One point is both extremes, so it is written once.
        if (m_lowIndex == m_highIndex) {
            m_points.append(m_low);
        } else if (m_lowIndex < m_highIndex) {
            m_points.append(m_low);
            m_points.append(m_high);
        } else {
            m_points.append(m_high);
            m_points.append(m_low);
        }
        return;
    }
}
