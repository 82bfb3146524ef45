/*
 * Builds two point lookups on the storage primitives that subclasses implement.
 */
#include "base/iplotdata.h"

IPlotData::~IPlotData() = default;

QPointF IPlotData::precisePointValue(const QPointF &point, double tolerance) const
{
    const int index = pointIndex(Qt::XAxis, point, tolerance);
    if (index < 0)
        return interpolatedPoint(point);
    return dataSample(static_cast<unsigned>(index));
}

QPointF IPlotData::middlePoint() const
{
    const size_t size = dataSize();
    // Integer division picks the upper middle: 3 samples give index 1, 4 give index 2.
    if (size > 2)
        return dataSample(static_cast<unsigned>(size / 2));
    return QPointF(0, 0);
}
