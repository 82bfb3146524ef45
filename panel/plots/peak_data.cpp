/*
 * Follows one peak from list to list: a point inside the epsilon box becomes its new value and the
 * old one is kept as previous, while a point outside changes nothing and returns false. Attached
 * markers are counted separately.
 */
#include "plots/peak_data.h"

#include <QVariant>

#include <cmath>

namespace {

QString pointText(const QPointF &p)
{
    return QString("QPointF(%1,%2)").arg(p.x()).arg(p.y());
}

} // namespace

PeakData::PeakData(int index, int channel, const QPointF &value, const QPointF &epsilon, CurveData *curve)
    : m_index(index), m_channel(channel), m_value(value), m_epsilon(epsilon), m_curve(curve)
{
}

bool PeakData::isNear(const QPointF &p) const
{
    // Both comparisons are strict, so a zero epsilon on either axis matches nothing, not even the
    // same point.
    return m_epsilon.x() > std::fabs(p.x() - m_value.x()) && m_epsilon.y() > std::fabs(p.y() - m_value.y());
}

bool PeakData::updateCoordinate(const QPointF &p)
{
    if (!isNear(p))
        return false;
    m_previousValue = m_value;
    m_value = p;
    return true;
}

void PeakData::setHasConnectedMarker(bool on)
{
    if (on) {
        ++m_connectedMarkers;
        m_hasConnectedMarker = true;
        return;
    }
    --m_connectedMarkers;
    // Surplus releases stop at zero, so the next attached marker counts as one.
    if (m_connectedMarkers <= 0) {
        m_hasConnectedMarker = false;
        m_connectedMarkers = 0;
    }
}

QString PeakData::toString() const
{
    return QString("PeakData(ind:%1,chan:%2,val:%3,eps:%4)")
        .arg(m_index)
        .arg(m_channel)
        .arg(pointText(m_value), pointText(m_epsilon));
}

void PeakData::convertY(const std::function<double(double)> &convert)
{
    m_value.setY(convert(m_value.y()));
    // Converted too, so both values stay in one unit.
    m_previousValue.setY(convert(m_previousValue.y()));
}
