/*
 * Works out new axis ranges from gestures and never touches a plot. The functions for the x axis
 * keep no state. The y drag does: press stores the range and the scale in pixels, and each rangeAt
 * call starts from those, not from the range before, so moves don't add up. A press must therefore
 * come before rangeAt.
 */
#include "plots/axiszoom.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double wheelDivisor = 40.0;
constexpr double wheelModifierStep = 20.0;

// Slows the y axis drag zoom down for small ranges.
double getSlowDownK(double range)
{
    // Grows slowly with the range: 0 gives about 0.85, 9 gives 1 and 8649 gives 2.
    return std::log10(std::sqrt(range) + 7.0);
}

} // namespace

namespace axisZoom {

Range wheelStep(double low, double high, bool forward, Qt::KeyboardModifiers modifiers)
{
    double divisor = wheelDivisor;
    if (modifiers & Qt::ShiftModifier)
        divisor -= wheelModifierStep;
    if (modifiers & Qt::ControlModifier)
        divisor += wheelModifierStep;
    const double step = (high - low) / divisor;
    if (forward)
        return {low + step, high - step};
    return {low - step, high + step};
}

std::optional<Range> shifted(double low, double high, double fromX, double toX, bool limited, double xMin,
                             double xMax)
{
    double w = high - low;
    // The place of toX as a fraction of the axis. On 0 to 100 with fromX 80 and toX 50, t is 0.5
    // and the new range is 30 to 130.
    const double t = (toX - low) / w;
    if (t < 0.0 || t > 1.0 || fromX < low || fromX > high)
        return std::nullopt;
    double newLo = fromX - t * w;
    if (limited) {
        if (xMin > newLo) {
            // Pinned to xMin, the range is narrowed so that fromX still lands at t: for 0 to 100,
            // fromX 20, toX 50 and xMin 0 it becomes 0 to 40.
            newLo = xMin;
            // A target at the very edge gives no width to keep: take the allowed range.
            w = t > 0.0 ? std::max(0.1 * w, (fromX - xMin) / t) : xMax - xMin;
        } else if (newLo + w > xMax) {
            if (t < 1.0) {
                // The mirrored case: the right end is pinned to xMax and the width follows from
                // the part right of toX.
                w = std::max(0.1 * w, (xMax - fromX) / (1.0 - t));
                newLo = xMax - w;
            } else {
                newLo = xMin;
                w = xMax - xMin;
            }
        }
    }
    return Range{newLo, newLo + w};
}

} // namespace axisZoom

void AxisDragZoom::setMinRange(int axis, double minRange)
{
    if (axis < 0)
        return;
    // Axes skipped on the way get -1, which rangeAt reads as no limit.
    while (m_minRanges.size() <= axis)
        m_minRanges.append(-1.0);
    m_minRanges[axis] = minRange;
}

void AxisDragZoom::press(const QPointF &pt, double low, double high, int axisHeight)
{
    m_pressLow = low;
    m_pressHigh = high;
    m_pressPoint = pt;
    m_pixelsPerUnit = axisHeight / (m_pressHigh - m_pressLow);
    m_dragging = true;
}

std::optional<axisZoom::Range> AxisDragZoom::rangeAt(int axis, const QPointF &pt)
{
    const double range = m_pressHigh - m_pressLow;
    if (range < 0.0) {
        m_dragging = false;
        return std::nullopt;
    }
    const double minRange = axis < m_minRanges.size() ? m_minRanges[axis] : -1.0;
    const double k = std::fabs(getSlowDownK(range));
    // Pixel y grows downwards, so dragging up gives a positive d and narrows the range. For 0 to
    // 100 on 200 pixels, 20 pixels up give 10 times 1.23, so about 12.3 to 87.7.
    const double d = (m_pressPoint.y() - pt.y()) / m_pixelsPerUnit * k;
    const double newLo = m_pressLow + d;
    const double newHi = m_pressHigh - d;
    const double newRange = newHi - newLo;
    if (range / 100.0 > newRange || newRange < 0.0 || (minRange > 0.0 && minRange > newRange)) {
        m_dragging = false;
        return std::nullopt;
    }
    return axisZoom::Range{newLo, newHi};
}
