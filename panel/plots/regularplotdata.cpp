#include "plots/regularplotdata.h"

#include "base/funchelpers.h"
#include "mathHelpers.h"

#include <QDebug>

#include <cfloat>
#include <climits>
#include <cmath>

namespace {

// floor(a / b + 0.5); a quotient outside the int range (an unset x0, a zero step)
// gives the smallest int instead of an undefined conversion.
int roundedIndex(double a, double b)
{
    const double q = std::floor(a / b + 0.5);
    if (!(q >= static_cast<double>(INT_MIN) && q <= static_cast<double>(INT_MAX)))
        return INT_MIN;
    return static_cast<int>(q);
}

// Whether a block's step is another than the picture's, not the same one rounded otherwise: a
// window's new step differs by a sample period at least, far more than this.
bool anotherStep(double step, double pictureStep)
{
    return std::fabs(step - pictureStep) > 1e-9 * pictureStep;
}

} // namespace

RegularPlotData::RegularPlotData() : m_x0(DBL_MAX) {}

size_t RegularPlotData::size() const
{
    return m_size;
}

QPointF RegularPlotData::sample(size_t i) const
{
    const double x = xvalue(static_cast<unsigned>(i));
    return i < m_size ? QPointF(x, static_cast<double>(m_values[i])) : QPointF(x, 0.0);
}

QRectF RegularPlotData::boundingRect() const
{
    return QRectF(0.0, 0.0, 0.0, 0.0);
}

int RegularPlotData::pointIndex(Qt::Axis axis, const QPointF &point, double tolerance) const
{
    if (axis == Qt::XAxis) {
        const double r = std::remainder(point.x() - m_x0, m_dx);
        return tolerance >= std::fabs(r) ? xindex(point.x()) : -1;
    }
    if (axis == Qt::YAxis) {
        for (size_t i = 0; i < m_values.size(); ++i) {
            if (std::fabs(static_cast<double>(m_values[i]) - point.y()) <= tolerance)
                return static_cast<int>(i);
        }
    }
    return -1;
}

void RegularPlotData::alloc(unsigned count)
{
    if (count > 0)
        m_values.resize(count, 0.0f);
    else
        m_values.clear();
    reset();
}

int RegularPlotData::dataType() const
{
    return 0;
}

void RegularPlotData::setX0(double x0)
{
    // The abscissa asked for last wins: one asked for before and not yet taken must not place
    // the next block by another start.
    m_x0Changed = !signalAnalyzer::isEqualFloating(x0, m_x0);
    m_newX0 = x0;
}

void RegularPlotData::reset()
{
    m_size = 0;
    if (m_dxAuto)
        m_dx = -1.0;
    qDebug() << "RegularPlotData::reset, _dx:" << m_dx;
}

int RegularPlotData::closePointIndex(Qt::LayoutDirection direction, const QPointF &point) const
{
    const int i = xindex(point.x());
    switch (direction) {
    case Qt::LeftToRight:
        return i + 1;
    case Qt::RightToLeft:
        return i - 1;
    default:
        return i;
    }
}

QPointF RegularPlotData::interpolatedPoint(const QPointF &point) const
{
    if (m_size == 0)
        return QPointF(point.x(), 0.0);
    if (m_values.size() == 1)
        return QPointF(point.x(), static_cast<double>(m_values[0]));
    // Clamped to the filled samples: outside them the nearest filled value holds.
    const QPointF first = sample(0);
    const QPointF last = sample(m_size - 1);
    if (point.x() <= first.x())
        return QPointF(point.x(), first.y());
    if (point.x() >= last.x())
        return QPointF(point.x(), last.y());
    const unsigned i = static_cast<unsigned>(xindex(point.x()));
    const QPointF s = sample(i);
    if (s.x() > point.x())
        return funcHelpers::interpolatePointByY(sample(i - 1), s, point);
    return funcHelpers::interpolatePointByY(s, sample(i + 1), point);
}

size_t RegularPlotData::dataSize() const
{
    return m_size;
}

QPointF RegularPlotData::dataSample(unsigned index) const
{
    return sample(index);
}

bool RegularPlotData::setData(const IPlotData::PlotData &data)
{
    if (m_values.empty())
        alloc(data.count);
    if (m_x0Changed) {
        m_x0 = m_newX0;
        m_x0Changed = false;
        reset();
    }
    if (m_dxAuto && m_dx < 0.0) {
        m_dx = data.dx;
        m_size = 0;
        qDebug() << "dx = " << data.dx << " x0 " << data.x0;
    }
    // A negative index compares as a huge unsigned one: the block is dropped.
    const unsigned q = static_cast<unsigned>(roundedIndex(data.x0 - m_x0, data.dx));
    const size_t length = m_values.size();
    if (q >= length) {
        qDebug() << "ERR : RegularPlotData : " << q << " > " << length;
        return true;
    }
    // A block on another step (a graph's time window made longer or shorter, and its reduction
    // with it) begins the picture afresh: the samples kept lie on the former step, and drawn on
    // the new one they would stand stretched beside the new pass. Also a block that lands past
    // the picture's start, as one does when the window changes in the middle of a record: the
    // samples before it are a gap until the next pass fills them.
    if (m_size > 0 && m_dx > 0.0 && anotherStep(data.dx, m_dx))
        m_size = 0;
    m_dx = data.dx;
    unsigned n = data.count;
    if (n > length - q) {
        if (q > 0) {
            n = static_cast<unsigned>(length - q);
        } else {
            alloc(n);
            m_size = 0;
        }
    }
    if (m_size < m_values.size() && q > m_size) {
        std::fill(m_values.begin() + m_size, m_values.begin() + q, gapValue);
        qDebug() << m_x0 + data.dx * m_size << " !!!!!!!!! " << data.x0 << " size " << n << " dx " << data.dx;
    }
    if (n > 0 && data.values)
        std::copy(data.values, data.values + n, m_values.begin() + q);
    m_size = std::max(m_size, q + n);
    return true;
}

int RegularPlotData::xindex(double x) const
{
    if (m_size == 0)
        return -1;
    int i = roundedIndex(x - m_x0, m_dx);
    if (i < 0)
        i = 0;
    if (i >= static_cast<int>(m_size))
        i = static_cast<int>(m_size) - 1;
    return i;
}

double RegularPlotData::xvalue(unsigned i) const
{
    return m_x0 + static_cast<double>(i) * m_dx;
}

void RegularPlotData::setDx(double dx)
{
    if (dx > 0.0)
        m_dx = dx;
}

void RegularPlotData::setXscale(double x0, double dx)
{
    m_x0 = x0;
    m_dx = dx;
    m_dxAuto = false;
    m_size = 0;
}

void RegularPlotData::setDxAuto(bool on)
{
    m_dxAuto = on;
    if (on)
        m_dx = -1.0;
}

double RegularPlotData::maxWidth() const
{
    return m_dx * static_cast<double>(m_values.size());
}
