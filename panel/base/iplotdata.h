#pragma once

#include <QPointF>
#include <Qt>

#include <cstddef>

namespace signalAnalyzer {
struct Point;
}

// The sample store behind one plot curve.
class IPlotData
{
public:
    // Input of setData; points into data owned by the caller for the duration of the call.
    // Array results fill values, count, x0 and dx (points null); point lists fill points
    // and count (values null, x0 = dx = 0).
    struct PlotData
    {
        PlotData(const float *values, unsigned count, const signalAnalyzer::Point *points, double x0,
                 double dx)
            : values(values), count(count), points(points), x0(x0), dx(dx)
        {
        }

        const float *values;
        unsigned count;
        const signalAnalyzer::Point *points;
        double x0;
        double dx;
    };

    virtual ~IPlotData();

    // The stored sample at the point's x within tolerance, else the interpolated point.
    virtual QPointF precisePointValue(const QPointF &point, double tolerance) const;
    // The middle sample when more than two are stored, else (0, 0).
    virtual QPointF middlePoint() const;

    // Index of the sample matching the point on that axis within tolerance; -1 when none.
    virtual int pointIndex(Qt::Axis axis, const QPointF &point, double tolerance) const = 0;
    virtual void alloc(unsigned count) = 0;
    virtual int dataType() const = 0;
    virtual void setX0(double x0) = 0;
    virtual void reset() = 0;
    virtual int closePointIndex(Qt::LayoutDirection direction, const QPointF &point) const = 0;
    virtual QPointF interpolatedPoint(const QPointF &point) const = 0;
    virtual size_t dataSize() const = 0;
    virtual QPointF dataSample(unsigned index) const = 0;
    virtual bool setData(const PlotData &data) = 0;
};
