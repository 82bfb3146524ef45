/*
 * Keeps a trace as one vector of points, merges each incoming block into it and answers lookups by
 * x, by y or between points. setData turns away unusable blocks, carries out a reset left pending
 * by setX0, then has setDataReplace append the block, rewrite points in place or rebuild the tail.
 * The binary searches rely on ascending x, so blocks must arrive already ordered.
 */
#include "plots/irregular_plot_data.h"

#include "base/funchelpers.h"
#include "logger.h"
#include "measureCore.h"

#include <algorithm>
#include <cmath>

namespace {

float single(double x)
{
    return static_cast<float>(x);
}

// Index of the first point whose x (in single precision) is not below x.
std::vector<QPointF>::iterator firstNotBelow(std::vector<QPointF> &points, double x)
{
    // Near 1e9 a float steps by 64, so a stored 1e9 and an incoming 1e9 + 10 count as the same
    // abscissa.
    const float limit = single(x);
    return std::lower_bound(points.begin(), points.end(), limit,
                            [](const QPointF &p, float v) { return single(p.x()) < v; });
}

} // namespace

size_t IrregularPlotData::size() const
{
    return m_points.size();
}

QPointF IrregularPlotData::sample(size_t i) const
{
    return i < m_points.size() ? m_points[i] : QPointF(0.0, 0.0);
}

QRectF IrregularPlotData::boundingRect() const
{
    return QRectF(0.0, 0.0, 0.0, 0.0);
}

int IrregularPlotData::pointIndex(Qt::Axis axis, const QPointF &point, double tolerance) const
{
    if (axis == Qt::XAxis) {
        const double from = point.x() - tolerance;
        auto it = std::lower_bound(m_points.cbegin(), m_points.cend(), from,
                                   [](const QPointF &p, double v) { return p.x() < v; });
        // One candidate is enough: if the first point at or above from lies too far right, all
        // later ones do too. The first match wins, not the nearest: with x of 10 and 20, looking
        // for 19 within 10 gives index 0.
        if (it != m_points.cend() && std::fabs(it->x() - point.x()) <= tolerance)
            return static_cast<int>(it - m_points.cbegin());
        return -1;
    }
    if (axis == Qt::YAxis) {
        for (size_t i = 0; i < m_points.size(); ++i) {
            if (std::fabs(m_points[i].y() - point.y()) <= tolerance)
                return static_cast<int>(i);
        }
    }
    return -1;
}

void IrregularPlotData::alloc(unsigned count)
{
    if (count > 0)
        m_points.resize(count, QPointF(0.0, 0.0));
    else
        reset();
}

int IrregularPlotData::dataType() const
{
    return 1;
}

void IrregularPlotData::setX0(double)
{
    // The value itself is not needed, as points carry their own x. The old points stay readable
    // until the next accepted block replaces them.
    m_resetPending = true;
}

void IrregularPlotData::reset()
{
    m_points.clear();
}

int IrregularPlotData::closePointIndex(Qt::LayoutDirection direction, const QPointF &point) const
{
    const double x = point.x();
    if (direction == Qt::LeftToRight) {
        auto it = std::upper_bound(m_points.cbegin(), m_points.cend(), x,
                                   [](double v, const QPointF &p) { return v < p.x(); });
        return it == m_points.cend() ? -1 : static_cast<int>(it - m_points.cbegin());
    }
    auto it = std::lower_bound(m_points.cbegin(), m_points.cend(), x,
                               [](const QPointF &p, double v) { return p.x() < v; });
    return it == m_points.cbegin() ? -1 : static_cast<int>(it - m_points.cbegin()) - 1;
}

QPointF IrregularPlotData::interpolatedPoint(const QPointF &point) const
{
    if (m_points.empty())
        return QPointF(0.0, 0.0);
    if (m_points.size() == 1)
        return m_points.front();
    const int i = closePointIndex(Qt::LeftToRight, point);
    if (i == 0)
        return m_points.front();
    if (i < 0)
        return m_points.back();
    // Here i is at least 1 and x lies from point i - 1 up to, but not including, point i, so the
    // two abscissas differ even among duplicates.
    return funcHelpers::interpolatePointByY(m_points[i - 1], m_points[i], point);
}

size_t IrregularPlotData::dataSize() const
{
    return m_points.size();
}

QPointF IrregularPlotData::dataSample(unsigned index) const
{
    return sample(index);
}

bool IrregularPlotData::setData(const IPlotData::PlotData &data)
{
    if (!data.points) {
        Logger::instance().critical("PointData is nullptr in PlotData", LOGGER_LOCATION);
        return false;
    }
    if (data.count == 0)
        return false;
    // Clearing comes after the checks, so a rejected block leaves both the stored points and the
    // pending reset untouched.
    if (m_resetPending) {
        m_resetPending = false;
        m_points.clear();
    }
    setDataReplace(data);
    return true;
}

void IrregularPlotData::setDataReplace(const IPlotData::PlotData &data)
{
    auto lo = firstNotBelow(m_points, data.points[0].x);
    if (lo == m_points.end()) {
        appendPoints(data.count, data.points);
        return;
    }
    const float hiX = single(data.points[data.count - 1].x + 1e-6);
    auto hi = std::upper_bound(m_points.begin(), m_points.end(), hiX,
                               [](float v, const QPointF &p) { return v < single(p.x()); });
    // With stored x of 1, 2, 3, 4 and a block at 2, 3, lo is at 2 and hi at 4: two points for two,
    // rewritten in place while 1 and 4 stay.
    if (hi - lo == static_cast<std::ptrdiff_t>(data.count)) {
        replacePoints(data.count, data.points, lo);
        return;
    }
    // Appending keeps x ascending only if no point at or above the block's start remains.
    m_points.erase(lo, m_points.end());
    appendPoints(data.count, data.points);
}

void IrregularPlotData::appendPoints(unsigned count, const signalAnalyzer::Point *points)
{
    m_points.reserve(m_points.size() + count);
    for (unsigned i = 0; i < count; ++i)
        m_points.emplace_back(points[i].x, points[i].y);
}

void IrregularPlotData::replacePoints(unsigned count, const signalAnalyzer::Point *points,
                                      std::vector<QPointF>::iterator first)
{
    for (unsigned i = 0; i < count; ++i, ++first) {
        first->setX(points[i].x);
        first->setY(points[i].y);
    }
}
