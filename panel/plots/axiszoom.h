#pragma once

#include <QList>
#include <QPointF>
#include <Qt>

#include <optional>
#include <utility>

// The arithmetic of a plot's zoom and pan gestures: a range for each step of a gesture, which
// the plot then asks for (the x axis, through setting edits) or takes (the y axis).
namespace axisZoom {

using Range = std::pair<double, double>;

// The x range one wheel step asks for: narrower (forward) or wider by the width over 40, over 20
// with Shift, over 60 with Ctrl.
Range wheelStep(double low, double high, bool forward, Qt::KeyboardModifiers modifiers);

// The x range that brings the value fromX to the place of toX; none when either lies off the
// axis. While a measurement cycles (limited) the range stays within xMin .. xMax, narrowed
// where it must, to a tenth of its width at least.
std::optional<Range> shifted(double low, double high, double fromX, double toX, bool limited, double xMin,
                             double xMax);

} // namespace axisZoom

// The y axis zoomed by a vertical drag on it, about its middle, slower for small ranges.
class AxisDragZoom
{
public:
    // The smallest range a drag may leave on the axis; none (-1) unless set.
    void setMinRange(int axis, double minRange);
    void press(const QPointF &pt, double low, double high, int axisHeight);
    bool dragging() const { return m_dragging; }
    void stop() { m_dragging = false; }
    // The range a drag to pt asks for; none, and the drag ends, where the range would be too
    // small, inverted or below the axis's smallest.
    std::optional<axisZoom::Range> rangeAt(int axis, const QPointF &pt);

private:
    QPointF m_pressPoint;
    bool m_dragging = false;
    double m_pressLow = 0.0;
    double m_pressHigh = 0.0;
    double m_pixelsPerUnit = 0.0;
    QList<double> m_minRanges;
};
